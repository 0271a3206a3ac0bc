// The phone sends its rounded length and what its last rounding added; we
// keep the length without that rounding and round it by our own settings
// in totals and money, and send the unrounded length back. Rounding here is
// "up to 15 minutes" and the phone's rate 60 an hour, so money in whole
// units equals rounded minutes.
#include "tests/sync/device/DeviceSyncFixture.h"

class PhoneRoundingHereAndBack : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
        roundBy(QStringLiteral("up"), 15);
    }
    void roundBy(const QString& mode, int64_t minutes) {
        app->Prefs->Rounding = mode;
        app->Prefs->RoundIncr = minutes;
        app->Prefs->RoundWhenUnder = QStringLiteral("down");
        app->Prefs->FixBounds();
    }
    QByteArray phoneSession(const QByteArray& uid, qint64 duration, qint64 lastRound, const char* doNotRound,
                            qint64 lastModified) const {
        const QByteArray mark = doNotRound ? "<doNotRound>" + QByteArray(doNotRound) + "</doNotRound>" : QByteArray();
        return "<s uid=\"" + uid + "\"><notes>n</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><rate>60</rate><date>" + QByteArray::number(nowUnix(-7200)) + "</date><duration>" +
               QByteArray::number(duration) + "</duration><lastRound>" + QByteArray::number(lastRound) +
               "</lastRound>" + mark + "<lastModified>" + QByteArray::number(lastModified) + "</lastModified></s>";
    }
    // The "s" element for uid in the document the phone is sent from since;
    // empty when it is not there.
    QByteArray sentBack(const QString& uid, qint64 since) const {
        const QByteArray xml = myXMLDocSync(Date::fromUnixSeconds(double(since), 0), QStringLiteral("Phone")).ToXML();
        const qsizetype at = xml.indexOf("<s uid=\"" + uid.toUtf8() + "\"");
        if (at < 0)
            return {};
        return xml.mid(at, xml.indexOf("</s>", at) - at);
    }
    static QByteArray field(const QByteArray& element, const QByteArray& name) {
        const qsizetype open = element.indexOf("<" + name + ">");
        if (open < 0)
            return "(none)";
        const qsizetype from = open + name.size() + 2;
        return element.mid(from, element.indexOf("</" + name + ">", from) - from);
    }
    std::shared_ptr<Project> acme;
};

// R1 R2 R3 R5 R6 R7
TEST_F(PhoneRoundingHereAndBack, LengthsKeptUnroundedAndRoundedHere) {
    const struct {
        const char* name;
        qint64 duration, lastRound;
        const char* doNotRound;  // null: left out
        int64_t stored;          // seconds
        bool exempt;
        int64_t rounded;  // seconds, by our rounding
        int64_t money;    // whole units
        const char* sentMark;
    } rows[] = {
        {"R1 rounded up on the phone", 3600, 600, "false", 3000, false, 3600, 60, "False"},
        {"R3 rounded down on the phone", 2700, -300, "false", 3000, false, 3600, 60, "False"},
        {"R1 not rounded there, rounded here", 3000, 0, nullptr, 3000, false, 3600, 60, "False"},
        {"R5 marked not to round", 3000, 0, "true", 3000, true, 3000, 50, "True"},
        {"R6 rounded there, then marked not to round", 3600, 600, "TRUE", 3000, true, 3000, 50, "True"},
        {"R1 a rounding that hits our increment", 3000, 600, "false", 2400, false, 2700, 45, "False"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray uid = "S-rounding-" + QByteArray::number(++n);
        const QByteArray document = doc({}, {}, phoneSession(uid, row.duration, row.lastRound, row.doNotRound, nowUnix(-60)));
        // R2: the phone sends the same element again in its next sync (a tie
        // is applied again); the rounding is taken off the received length
        // each time, never off what we hold.
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            apply(document);
            flush();
            const auto s = app->SessionKeeper->GetSession(QString::fromUtf8(uid));
            ASSERT_TRUE(s);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.stored);
            EXPECT_EQ(s->DoNotRound(), row.exempt);
            EXPECT_EQ(s->GetTimeRounded(), row.rounded);
            EXPECT_EQ(s->GetMoney(true, false), Currency::fromUnits(row.money));
            // R7: the phone is sent our unrounded length and the mark.
            const QByteArray back = sentBack(s->UID, 0);
            ASSERT_FALSE(back.isEmpty());
            EXPECT_EQ(field(back, "duration"), QByteArray::number(row.stored));
            EXPECT_EQ(field(back, "doNotRound").toLower(), QByteArray(row.sentMark).toLower());
        }
    }
}

// R8: our rounding changed between two syncs changes only how the length
// is rounded here, not the length, and does not make the session a change
// to send again.
TEST_F(PhoneRoundingHereAndBack, OurRoundingChangedBetweenTwoSyncs) {
    apply(doc({}, {}, phoneSession("S-changed-rounding", 3600, 600, "false", nowUnix(-60))));
    flush();
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-changed-rounding"));
    ASSERT_TRUE(s);
    advance(60);
    const qint64 synced = nowUnix();
    advance(60);
    const struct {
        const char* mode;
        int64_t minutes;
        int64_t rounded;
    } rows[] = {{"up", 30, 3600}, {"up", 1, 3000}, {"down", 15, 2700}, {"nearest", 30, 3600}, {"none", 15, 3000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.mode).arg(row.minutes).toStdString());
        roundBy(QString::fromLatin1(row.mode), row.minutes);
        flush();
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3000);
        EXPECT_EQ(s->GetTimeRounded(), row.rounded);
        EXPECT_EQ(s->GetMoney(true, false), Currency::fromRaw(row.rounded * Currency::kScale / 60));
        EXPECT_TRUE(sentBack(s->UID, synced).isEmpty());
        EXPECT_EQ(field(sentBack(s->UID, 0), "duration"), "3000");
    }
}

// R9: a session rounded on the phone, then edited there: its later element
// replaces the length, again less what its last rounding added.
TEST_F(PhoneRoundingHereAndBack, ARoundedSessionEditedOnThePhone) {
    const struct {
        const char* name;
        qint64 duration, lastRound;
        int64_t stored, rounded;
    } rows[] = {
        {"edited to 75 minutes, no rounding", 4500, 0, 4500, 4500},
        {"edited, rounded up by 5 minutes", 4500, 300, 4200, 4500},
        {"edited shorter, rounded down", 1800, -120, 1920, 2700},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray uid = "S-edited-" + QByteArray::number(++n);
        apply(doc({}, {}, phoneSession(uid, 3600, 600, "false", nowUnix(-120))));
        flush();
        apply(doc({}, {}, phoneSession(uid, row.duration, row.lastRound, "false", nowUnix(-30))));
        flush();
        const auto s = app->SessionKeeper->GetSession(QString::fromUtf8(uid));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.stored);
        EXPECT_EQ(s->GetTimeRounded(), row.rounded);
        EXPECT_EQ(s->GetMoney(true, false), Currency::fromRaw(row.rounded * Currency::kScale / 60));
    }
}

// R10: the last rounding as text from the phone is the number
// it begins with; one element whose rounding cannot be (more than its whole
// length) costs only itself, the work before and after it in the document
// is applied.
TEST_F(PhoneRoundingHereAndBack, LastRoundingTextsAndOneThatCannotBe) {
    const struct {
        const char* name;
        QByteArray lastRound;
        int64_t stored;
    } rows[] = {
        {"a fraction", "600.9", 3000},   {"followed by letters", "600s", 3000}, {"no number", "abc", 3600},
        {"empty", "", 3600},             {"minus zero", "-0", 3600},            {"a fraction below 0", "-300.7", 3900},
    };
    QByteArray sessions;
    int n = 0;
    for (const auto& row : rows) {
        QByteArray element = phoneSession("S-text-" + QByteArray::number(++n), 3600, 0, "false", nowUnix(-60));
        element.replace("<lastRound>0</lastRound>", "<lastRound>" + row.lastRound + "</lastRound>");
        sessions += element;
        if (n == 3)
            sessions += phoneSession("S-cannot-be", 600, 900, "false", nowUnix(-60));
    }
    apply(doc({}, {}, sessions));
    flush();
    n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-text-%1").arg(++n));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.stored);
    }
    const auto bad = app->SessionKeeper->GetSession(QStringLiteral("S-cannot-be"));
    EXPECT_TRUE(!bad || bad->DurationNotIncludingRunningTimer() >= 0);
}
