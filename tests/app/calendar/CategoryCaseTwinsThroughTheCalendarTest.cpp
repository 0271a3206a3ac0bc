// Two categories whose names differ only in letter case ("Design" billed at
// 50, "design" at 90): a session's event names its own one, and reading the
// event again (moved or given new notes in the calendar, here or after the
// next start) leaves the session in the category it was in, whichever of the
// two was made first. The same holds when the session was put in its
// category on the paired phone or on the other computer. Events are read
// with python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/device/PairedPhoneSends.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class CategoryCaseTwins : public CalendarProgramFixture {
protected:
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    QString titleOf(const std::shared_ptr<Session>& s) const {
        return python(pathOf(s->iCalUID())).value("summary").toString();
    }
    static QByteArray stamp(qint64 later) {
        return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + later);
    }
    std::shared_ptr<Category> category(const QString& name, double rate, int colour) {
        auto c = Category::make(name, Currency::fromDouble(rate), colour, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    void readAgain() {
        advance(60);
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        const auto cal = keeper->GetiCal(QStringLiteral("Work"));
        ASSERT_TRUE(cal);
        cal->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    bool writtenWhen(const std::function<bool()>& done) {
        for (int i = 0; i < 4 && !done(); ++i) {
            advance(5);
            waitUntil(done, 5000);
        }
        return done();
    }
    // Another program gives the event these notes, marking it changed later
    // than the program's write.
    void notesThere(const QString& uid, const QString& notes) {
        const QString path = pathOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path, notes = sys.argv[1], sys.argv[2]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "if 'description' in ev: del ev['description']\n"
                                "ev.add('description', notes)\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2030, 1, 1, 12, 0, "
                                "tzinfo=datetime.timezone.utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, notes});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// C7: each twin made first and second; the session in one of them is written,
// then its event moved or given new notes in the calendar and read again.
TEST_F(CategoryCaseTwins, C7_AnEventReadAgainKeepsTheSessionsOwnTwin) {
    const Shed made = makeShed();
    made.design->SetRate(Currency::fromDouble(50));
    const auto lowerDesign = category(QStringLiteral("design"), 90, 0x445566);
    // The other pair is made lower case first.
    const auto lowerReview = category(QStringLiteral("review"), 30, 0x778899);
    const auto upperReview = category(QStringLiteral("Review"), 70, 0x99aabb);
    const struct Row {
        const char* id;
        std::shared_ptr<Category> held;
        bool notes;  // new notes there, else a move of two hours
        const char* title;
    } rows[] = {
        {"C7a made second, moved", lowerDesign, false, "Garden Shed \u2014 [design]  roof"},
        {"C7b made second, notes", lowerDesign, true, "Garden Shed \u2014 [design]  roof"},
        {"C7c made first, moved", made.design, false, "Garden Shed \u2014 [Design]  roof"},
        {"C7d made second of a pair made lower first, moved", upperReview, false, "Garden Shed \u2014 [Review]  roof"},
        {"C7e made second of a pair made lower first, notes", upperReview, true, "Garden Shed \u2014 [Review]  roof"},
        {"C7f made first of a pair made lower first, notes", lowerReview, true, "Garden Shed \u2014 [review]  roof"},
    };
    int n = 0;
    QMap<QString, QString> categoryOfEvent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = made.shed->AddSession(utc(2026, 3, 9, 7 + n++, 0), 3600, QStringLiteral("roof"), row.held,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                       true, false);
        ASSERT_TRUE(s);
        written(s);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(titleOf(s).toStdString(), row.title);
        const double start = s->TheDate().UnixSeconds();
        if (row.notes)
            notesThere(s->iCalUID(), QStringLiteral("roof and gutter"));
        else
            python(pathOf(s->iCalUID()), QStringLiteral("later"));
        readAgain();
        if (row.notes)
            EXPECT_EQ(s->Comment().toStdString(), "roof and gutter");
        else
            EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
        ASSERT_NE(s->TheCategory(), nullptr);
        EXPECT_EQ(s->TheCategory()->UID(), row.held->UID()) << "now in " << s->TheCategory()->Name().toStdString();
        categoryOfEvent.insert(s->iCalUID(), row.held->UID());
    }

    // After the next start each event moved once more is still its session's
    // own twin's.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    for (auto it = categoryOfEvent.begin(); it != categoryOfEvent.end(); ++it)
        python(pathOf(it.key()), QStringLiteral("later"));
    readAgain();
    for (auto it = categoryOfEvent.begin(); it != categoryOfEvent.end(); ++it) {
        const auto s = app->SessionKeeper->GetSessionbyCalUID(it.key());
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->TheCategory(), nullptr);
        EXPECT_EQ(s->TheCategory()->UID(), it.value())
            << titleOf(s).toStdString() << " now in " << s->TheCategory()->Name().toStdString();
    }
}

// C7g, C7h: a written session of "Design" is put in "design" on the paired
// phone or on the other computer; the event then names "design", and notes
// given to the event in the calendar keep the session there.
TEST_F(CategoryCaseTwins, C7g_ATwinChosenElsewhereIsTheOneTheEventKeeps) {
    const Shed made = makeShed();
    const auto lower = category(QStringLiteral("design"), 90, 0x445566);
    int n = 0;
    for (const bool phone : {true, false}) {
        SCOPED_TRACE(phone ? "C7g on the phone" : "C7h on the other computer");
        auto s = made.shed->AddSession(utc(2026, 3, 9, 8 + n++, 0), 3600, QStringLiteral("roof"), made.design,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                       true, false);
        ASSERT_TRUE(s);
        written(s);
        const QString event = s->iCalUID();
        ASSERT_FALSE(pathOf(event).isEmpty());
        const qint64 date = qint64(Utils::GetUnixTimeFromDate(s->TheDate()));
        if (phone) {
            ASSERT_TRUE(PairedPhoneSends(
                *app, stamp(120), {}, {},
                "<s uid=\"" + s->UID.toUtf8() + "\"><notes>roof</notes><projectUID>" + made.shed->UID().toUtf8() +
                    "</projectUID><categoryUID>" + lower->UID().toUtf8() + "</categoryUID><date>" +
                    QByteArray::number(date) + "</date><duration>3600</duration><rate>60</rate><lastRound>0" +
                    "</lastRound><doNotRound>false</doNotRound><lastModified>" + stamp(60) + "</lastModified></s>"));
        } else {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
            row->AddDataPublic(QStringLiteral("guid"), s->UID);
            row->AddDataPublic(QStringLiteral("project_guid"), made.shed->UID());
            row->AddDataPublic(QStringLiteral("category_guid"), lower->UID());
            row->AddDataPublic(QStringLiteral("employee_guid"), s->Employee()->UID);
            row->AddDataPublic(QStringLiteral("date"), QString::number(date));
            row->AddDataPublic(QStringLiteral("duration"), QStringLiteral("3600"));
            row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
            row->AddDataPublic(QStringLiteral("notes"), QStringLiteral("roof"));
            row->AddDataPublic(QStringLiteral("expense"), QVariant());
            ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
        }
        deliverPosts(*app);
        ASSERT_NE(s->TheCategory(), nullptr);
        ASSERT_EQ(s->TheCategory()->UID(), lower->UID()) << s->TheCategory()->Name().toStdString();
        EXPECT_TRUE(writtenWhen([&] { return titleOf(s).contains(QStringLiteral("[design]")); }))
            << titleOf(s).toStdString();

        // The phone's and the cloud's change are stamped a minute ahead of
        // the clock, so the calendar's change is stamped later still.
        // The writes the change asked for are done before the user turns to
        // the calendar.
        flushed(s);
        notesThere(event, QStringLiteral("roof and gutter"));
        readAgain();
        EXPECT_EQ(s->Comment().toStdString(), "roof and gutter");
        ASSERT_NE(s->TheCategory(), nullptr);
        EXPECT_EQ(s->TheCategory()->UID(), lower->UID()) << "now in " << s->TheCategory()->Name().toStdString();
    }
}

}  // namespace
