// Records at the edges of what they hold, sent to the phone and sent back
// with a change of the phone's: every value our document writes is one our
// own reader takes again, so the phone's change is applied and nothing of
// the record is refused or cut.
#include "tests/sync/device/DeviceSyncFixture.h"

namespace {
constexpr int64_t kLongest = 3155760000;  // a hundred years, the longest time a session holds
}  // namespace

class OurDocumentAtItsLimits : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        app->Prefs->StopOthers = 0;
        web = newProject(QStringLiteral("Web"));
    }
    QByteArray build() { return myXMLDocSync(Date(), QStringLiteral("Ann's phone")).ToXML(); }
    // The "s" or "e" element of the record whose notes are given.
    static QByteArray elementWithNotes(const QByteArray& xml, const QByteArray& notes) {
        const qsizetype at = xml.indexOf("<notes>" + notes + "</notes>");
        if (at < 0)
            return {};
        const qsizetype start = std::max(xml.lastIndexOf("<s ", at), xml.lastIndexOf("<e ", at));
        const qsizetype end = xml.indexOf('>', xml.indexOf(xml.at(start + 1) == 's' ? "</s>" : "</e>", at));
        return xml.mid(start, end + 1 - start);
    }
    std::shared_ptr<Project> web;
};

// A1, A2: a running (or paused) session whose recorded time and running time
// together pass the longest time was sent with that sum as its length; the
// phone's copy sent back then held a length our reader refuses, and the
// phone's change of its notes was thrown away with it.
TEST_F(OurDocumentAtItsLimits, ASessionTimedPastTheLongestTimeTakesThePhonesChange) {
    const struct {
        const char* notes;
        int64_t recorded;
        bool running, pausedAfter;
        int64_t sent;  // the length the phone is given, after 90 s of timing
    } rows[] = {
        {"runs past the longest", kLongest - 30, true, false, kLongest},
        {"paused past the longest", kLongest - 30, true, true, kLongest},
        {"stopped at the longest", kLongest, false, false, kLongest},
        {"runs below the longest", kLongest - 600, true, false, kLongest - 510},
    };
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto& row : rows) {
        auto s = newSession(web, 0, QString::fromLatin1(row.notes));
        s->SetTime(row.recorded);
        if (row.running)
            s->StartTiming(false);
        sessions.push_back(s);
    }
    advance(90);
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].pausedAfter)
            sessions[i]->Pause(true, true);
    flush();

    QByteArray xml = build();
    advance(30);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notes);
        const QByteArray element = elementWithNotes(xml, row.notes);
        ASSERT_FALSE(element.isEmpty()) << xml.toStdString();
        EXPECT_TRUE(element.contains("<duration>" + QByteArray::number(row.sent) + "</duration>"))
            << element.toStdString();
        // The phone changes the notes (and so the last change) and sends the
        // rest as it was given.
        QByteArray changed = element;
        changed.replace("<notes>" + QByteArray(row.notes) + "</notes>",
                        "<notes>" + QByteArray(row.notes) + ", from the phone</notes>");
        const qsizetype from = changed.indexOf("<lastModified>") + 14;
        changed.replace(from, changed.indexOf("</lastModified>") - from, QByteArray::number(nowUnix(120)));
        xml.replace(element, changed);
    }
    const auto reader = apply(xml);
    flush();
    EXPECT_TRUE(reader->Refused.isEmpty()) << reader->Refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].notes);
        const auto& s = sessions[i];
        EXPECT_EQ(s->Comment(), QString::fromLatin1(rows[i].notes) + QStringLiteral(", from the phone"));
        // A timer here keeps its own length; stopped, the session holds what
        // it was timed to, up to the longest time.
        EXPECT_EQ(s->IsTiming() || s->IsPaused(), rows[i].running);
        if (s->IsTiming() || s->IsPaused())
            s->StopTiming(true, true);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(),
                  std::min(rows[i].recorded + (rows[i].running && !rows[i].pausedAfter ? 120 : 90), kLongest));
    }
}

// A6, A8, beside it: the other numbers of our records at their edges (the largest
// rate and amount either way, menu orders far from the usual ones) come
// back from the phone as they went and are taken again.
TEST_F(OurDocumentAtItsLimits, MoneyAndMenuOrdersAtTheirEdgesTakeThePhonesChange) {
    const Currency largest = Currency::fromUnits(9999999999);
    auto dear = newCategory(QStringLiteral("Dearest"), largest);
    dear->SetMenuOrder(-3);
    auto last = newCategory(QStringLiteral("Far down"), Currency::fromRaw(123456789));  // 12345.6789
    last->SetMenuOrder(999999999);
    auto worked = newSession(web, 3600, QStringLiteral("at the largest rate"), dear);
    worked->SetRate(largest);
    const auto expense = [&](const char* notes, Currency amount) {
        return web->AddExpense(Date::now(), 0, QString::fromLatin1(notes), nullptr, amount, Currency(), QString(),
                               true, false, nullptr, false, QString(), true);
    };
    auto refund = expense("largest refund", Currency::fromUnits(-9999999999));
    auto bought = expense("largest purchase", largest);
    ASSERT_TRUE(refund && bought);
    flush();
    advance(60);

    QByteArray xml = build();
    for (const char* notes : {"at the largest rate", "largest refund", "largest purchase"}) {
        ASSERT_FALSE(elementWithNotes(xml, notes).isEmpty()) << notes << "\n" << xml.toStdString();
        xml.replace("<notes>" + QByteArray(notes) + "</notes>",
                    "<notes>" + QByteArray(notes) + ", from the phone</notes>");
    }
    // The phone renames the categories one second after ours were changed.
    const QByteArray ours = QByteArray::number(qint64(dear->LastModified().UnixSeconds()));
    xml.replace("<name>Dearest</name><rate>", "<name>Dearest of all</name><rate>");
    xml.replace("<name>Far down</name><rate>", "<name>Farther down</name><rate>");
    xml.replace("<lastModified>" + ours + "</lastModified><menuOrder>",
                "<lastModified>" + QByteArray::number(ours.toLongLong() + 1) + "</lastModified><menuOrder>");
    const auto reader = apply(xml);
    flush();
    EXPECT_TRUE(reader->Refused.isEmpty()) << reader->Refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();

    EXPECT_EQ(dear->Name(), QStringLiteral("Dearest of all"));
    EXPECT_EQ(dear->Rate(), largest);
    EXPECT_EQ(dear->MenuOrder(), -3);
    EXPECT_EQ(last->Name(), QStringLiteral("Farther down"));
    EXPECT_EQ(last->Rate(), Currency::fromRaw(123456789));
    EXPECT_EQ(last->MenuOrder(), 999999999);
    EXPECT_EQ(worked->Comment(), QStringLiteral("at the largest rate, from the phone"));
    EXPECT_EQ(worked->StoredRate(), largest);
    EXPECT_EQ(worked->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(refund->Comment(), QStringLiteral("largest refund, from the phone"));
    EXPECT_EQ(refund->ExpenseAmount(), Currency::fromUnits(-9999999999));
    EXPECT_EQ(bought->Comment(), QStringLiteral("largest purchase, from the phone"));
    EXPECT_EQ(bought->ExpenseAmount(), largest);
}

// A9: a session started before 1970 (the data file holds starts from 1904) goes
// to the phone with the start 0, and our reader takes no start of 0: the
// phone's change of the notes came back refused. It is taken, and the start
// that the phone could not be told stays ours.
TEST_F(OurDocumentAtItsLimits, ASessionStartedBefore1970TakesThePhonesChangeAndKeepsItsStart) {
    const Date moonWalk = Date::fromUnixSeconds(-14182940, 0);  // 1969-07-21 02:56:20 UTC
    auto old = newSession(web, 5400, QStringLiteral("walked on the moon"));
    old->SetDate(moonWalk);
    const Date justAfter = Date::fromUnixSeconds(3600, 0);  // 1970-01-01 01:00 UTC
    auto later = newSession(web, 600, QStringLiteral("an hour into 1970"));
    later->SetDate(justAfter);
    flush();
    advance(60);

    QByteArray xml = build();
    for (const char* notes : {"walked on the moon", "an hour into 1970"}) {
        SCOPED_TRACE(notes);
        const QByteArray element = elementWithNotes(xml, notes);
        ASSERT_FALSE(element.isEmpty()) << xml.toStdString();
        QByteArray changed = element;
        changed.replace("<notes>" + QByteArray(notes) + "</notes>", "<notes>" + QByteArray(notes) + ", twice</notes>");
        const qsizetype from = changed.indexOf("<lastModified>") + 14;
        changed.replace(from, changed.indexOf("</lastModified>") - from, QByteArray::number(nowUnix(30)));
        xml.replace(element, changed);
    }
    EXPECT_TRUE(elementWithNotes(xml, "walked on the moon, twice").contains("<date>0</date>"));
    EXPECT_TRUE(elementWithNotes(xml, "an hour into 1970, twice").contains("<date>3600</date>"));
    const auto reader = apply(xml);
    flush();
    EXPECT_TRUE(reader->Refused.isEmpty()) << reader->Refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(old->Comment(), QStringLiteral("walked on the moon, twice"));
    EXPECT_EQ(old->TheDate().UnixSeconds(), -14182940.0);
    EXPECT_EQ(old->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(later->Comment(), QStringLiteral("an hour into 1970, twice"));
    EXPECT_EQ(later->TheDate().UnixSeconds(), 3600.0);

    // A phone's own new session without a start is still refused.
    const auto again = apply(doc({}, {},
                                 "<s uid=\"S-phone-undated\"><notes>undated</notes><projectUID>" + web->UID().toUtf8() +
                                     "</projectUID><date>0</date><duration>60</duration><lastModified>" +
                                     QByteArray::number(nowUnix()) + "</lastModified></s>"));
    EXPECT_FALSE(app->SessionKeeper->GetSession(QStringLiteral("S-phone-undated")));
    EXPECT_EQ(again->Refused.size(), 1);
}

// L1: starts far ahead (past the 32-bit second counts, the last second of
// 9999) go to the phone as their plain digits, and the phone's change of the
// notes comes back taken, with the start as it was.
TEST_F(OurDocumentAtItsLimits, StartsFarAheadGoBothWaysWithTheirDigits) {
    const struct {
        const char* notes;
        qint64 start;
    } rows[] = {
        {"the last signed 32-bit second", 2147483647},
        {"the first second past it", 2147483648},
        {"past the unsigned 32-bit count", 4294967296},
        {"the last second of 9999", 253402300799},
    };
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto& row : rows) {
        auto s = newSession(web, 600, QString::fromLatin1(row.notes));
        s->SetDate(Date::fromUnixSeconds(double(row.start), 0));
        sessions.push_back(s);
    }
    flush();
    advance(60);

    QByteArray xml = build();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notes);
        const QByteArray element = elementWithNotes(xml, row.notes);
        ASSERT_FALSE(element.isEmpty()) << xml.toStdString();
        EXPECT_TRUE(element.contains("<date>" + QByteArray::number(row.start) + "</date>")) << element.toStdString();
        QByteArray changed = element;
        changed.replace("<notes>" + QByteArray(row.notes) + "</notes>",
                        "<notes>" + QByteArray(row.notes) + ", from the phone</notes>");
        const qsizetype from = changed.indexOf("<lastModified>") + 14;
        changed.replace(from, changed.indexOf("</lastModified>") - from, QByteArray::number(nowUnix(30)));
        xml.replace(element, changed);
    }
    const auto reader = apply(xml);
    flush();
    EXPECT_TRUE(reader->Refused.isEmpty()) << reader->Refused.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].notes);
        EXPECT_EQ(sessions[i]->Comment(), QString::fromLatin1(rows[i].notes) + QStringLiteral(", from the phone"));
        EXPECT_EQ(sessions[i]->TheDate().UnixSeconds(), double(rows[i].start));
        EXPECT_EQ(sessions[i]->DurationNotIncludingRunningTimer(), 600);
    }
}

// K3, left: a session started before 1970 goes to the phone with the start
// 0, the nearest the document's digits allow, so the phone shows it on
// 1 January 1970. Disabled: the document's time stamps carry no sign, and
// the phone's reader of a signed start is not known; a mend writes the
// negative seconds and changes ASessionStartedBefore1970... beside it.
TEST_F(OurDocumentAtItsLimits, DISABLED_ASessionStartedBefore1970IsShownToThePhoneAtItsStart) {
    auto old = newSession(web, 5400, QStringLiteral("walked on the moon"));
    old->SetDate(Date::fromUnixSeconds(-14182940, 0));  // 1969-07-21 02:56:20 UTC
    flush();
    const QByteArray element = elementWithNotes(build(), "walked on the moon");
    ASSERT_FALSE(element.isEmpty());
    EXPECT_TRUE(element.contains("<date>-14182940</date>")) << element.toStdString();
}
