// Events of whole days and repeating events as other programs write them in
// shapes of their own: a day with no end, a day given as a length, several
// days over a night the clocks change, in zones whose clocks move by half an
// hour; series given by dates alone or with a day left out. None of them is
// time anyone worked, so none becomes a session. And an event whose end
// comes before its start never takes time off the totals.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QTimeZone>

namespace {

class WholeDaysAndSeriesInOtherShapes : public CalendarProgramFixture {
protected:
    // "Garden Shed" (GS-12) reads every event of Work.
    void bindShed() {
        clock->followSystemZone();
        app->CreateDefaultData();
        shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
        app->ProjectKeeper->AddNewProject(shed, true, false);
        shed->SetJobNumber(QStringLiteral("GS-12"));
        shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, true, Date::now());
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
    }
    void readAgain() {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        quiet();
    }
    std::vector<std::shared_ptr<Session>> visible() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out.push_back(s);
        return out;
    }
    static qint64 utcMs(int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toMSecsSinceEpoch();
    }

    std::shared_ptr<Project> shed;
};

// A1-A5: whole days in every shape stay out, in the zone they are read in,
// and leave their files as they were.
TEST_F(WholeDaysAndSeriesInOtherShapes, WholeDaysNeverBecomeSessions) {
    const struct {
        const char* id;
        const char* zone;
        qint64 nowMs;
        QByteArray times;
    } rows[] = {
        {"A1 one day", "Asia/Kathmandu", utcMs(2026, 12, 3, 6, 0),
         "DTSTART;VALUE=DATE:20261201\r\nDTEND;VALUE=DATE:20261202\r\n"},
        {"A2 a day with no end", "Europe/Berlin", utcMs(2026, 12, 3, 11, 0), "DTSTART;VALUE=DATE:20261201\r\n"},
        {"A2 a day with no end, far west", "America/New_York", utcMs(2026, 12, 3, 18, 0),
         "DTSTART;VALUE=DATE:20261201\r\n"},
        {"A5 a day given as a length", "Europe/Berlin", utcMs(2026, 12, 3, 11, 0),
         "DTSTART;VALUE=DATE:20261201\r\nDURATION:P1D\r\n"},
        {"A5 three days over Berlin's autumn night", "Europe/Berlin", utcMs(2026, 10, 28, 11, 0),
         "DTSTART;VALUE=DATE:20261024\r\nDTEND;VALUE=DATE:20261027\r\n"},
        // Lord Howe moves its clocks by half an hour: 23.5 and 24.5 hours.
        {"A3 Lord Howe's spring day", "Australia/Lord_Howe", utcMs(2026, 10, 5, 2, 0),
         "DTSTART;VALUE=DATE:20261004\r\nDTEND;VALUE=DATE:20261005\r\n"},
        {"A4 two days over Lord Howe's autumn night", "Australia/Lord_Howe", utcMs(2026, 4, 7, 2, 0),
         "DTSTART;VALUE=DATE:20260404\r\nDTEND;VALUE=DATE:20260406\r\n"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ zone(row.zone);
        if (n > 0) {
            startNewShell();
            File::FileLoaded = false;
        }
        clock->setNow(row.nowMs);
        bindShed();
        const QString uid = QStringLiteral("day-%1").arg(++n);
        writeEvent(uid, "SUMMARY:GS-12 site closed\r\n" + row.times);
        const QByteArray theirs = bytesOf(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics"));
        readAgain();
        const auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        EXPECT_EQ(s && !s->Deleted() ? s->GetTimeUnrounded() : -1, -1) << "a whole day is no time worked";
        EXPECT_EQ(visible().size(), 0u);
        EXPECT_EQ(bytesOf(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics")), theirs);
        QFile::remove(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics"));
        EXPECT_FALSE(app->Event_CancelClose());
    }
    startNewShell();
}

// C4, C5: a series given by dates alone, and a series with one day left
// out, are repeating events: no session for any of their days.
TEST_F(WholeDaysAndSeriesInOtherShapes, SeriesInOtherShapesStayOut) {
    ScopedTZ berlin("Europe/Berlin");
    clock->setNow(utcMs(2026, 12, 10, 11, 0));
    bindShed();
    const struct {
        const char* id;
        QByteArray lines;
    } rows[] = {
        {"C5 days given by dates", "DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\n"
                                   "RDATE:20261202T090000Z,20261203T090000Z\r\n"},
        {"C4 a daily series with a day left out", "DTSTART:20261201T130000Z\r\nDTEND:20261201T140000Z\r\n"
                                                  "RRULE:FREQ=DAILY;COUNT=4\r\nEXDATE:20261202T130000Z\r\n"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        writeEvent(QStringLiteral("series-%1").arg(++n), "SUMMARY:GS-12 standup\r\n" + row.lines);
    }
    readAgain();
    readAgain();
    QStringList made;
    for (const auto& s : visible())
        made << s->iCalUID() + QLatin1Char(' ') + s->TheDate().SQLDateTime();
    EXPECT_EQ(made.join(QStringLiteral(", ")), QString()) << "repeating events are no sessions";
}

// B5: an event that ends before it starts, as a broken file may say, takes
// no time off the totals.
TEST_F(WholeDaysAndSeriesInOtherShapes, AnEndBeforeTheStartTakesNoTimeOff) {
    ScopedTZ berlin("Europe/Berlin");
    clock->setNow(utcMs(2026, 12, 10, 11, 0));
    bindShed();
    writeEvent(QStringLiteral("backwards"),
               "SUMMARY:GS-12 survey\r\nDTSTART:20261209T100000Z\r\nDTEND:20261209T090000Z\r\n");
    readAgain();
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("backwards")), nullptr);
    EXPECT_EQ(visible().size(), 0u);
}

// C1, C2, C6: a day of a series moved in the calendar after the series was
// read becomes one session then, follows the next move, and when that day
// is later left out of the series the session stays; an edit of the session
// after that puts no cancelled day back into the series.
TEST_F(WholeDaysAndSeriesInOtherShapes, AMovedDayOfASeriesThenLeftOut) {
    ScopedTZ berlin("Europe/Berlin");
    clock->setNow(utcMs(2026, 12, 10, 11, 0));
    bindShed();
    const QString file = root + QStringLiteral("/work/standup.ics");
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n";
    const QByteArray master = "BEGIN:VEVENT\r\nUID:standup-c6\r\nDTSTAMP:20261130T080000Z\r\n"
                              "DTSTART:20261201T090000Z\r\nDTEND:20261201T100000Z\r\nRRULE:FREQ=DAILY;COUNT=5\r\n";
    const auto moved = [](const char* end, const char* modified) {
        return QByteArray("BEGIN:VEVENT\r\nUID:standup-c6\r\nDTSTAMP:20261130T080000Z\r\n"
                          "RECURRENCE-ID:20261203T090000Z\r\nDTSTART:20261203T130000Z\r\nDTEND:") +
               end + "\r\nLAST-MODIFIED:" + modified + "\r\nSUMMARY:GS-12 standup\r\nEND:VEVENT\r\n";
    };
    writeText(file, head + master + "SUMMARY:GS-12 standup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    readAgain();
    EXPECT_EQ(visible().size(), 0u) << "the series itself is no session";

    // C1: another program moves the third day to the afternoon.
    writeText(file, head + master + "SUMMARY:GS-12 standup\r\nEND:VEVENT\r\n" +
                        moved("20261203T150000Z", "20261204T080000Z") + "END:VCALENDAR\r\n");
    readAgain();
    ASSERT_EQ(visible().size(), 1u);
    const auto s = visible().front();
    EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), utcMs(2026, 12, 3, 13, 0) / 1000);
    EXPECT_EQ(s->GetTimeUnrounded(), 7200);

    // C2: and then an hour longer.
    advance(60);
    writeText(file, head + master + "SUMMARY:GS-12 standup\r\nEND:VEVENT\r\n" +
                        moved("20261203T160000Z", "20261210T110100Z") + "END:VCALENDAR\r\n");
    readAgain();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(visible().front(), s);
    EXPECT_EQ(s->GetTimeUnrounded(), 10800);

    // C6: the day is left out of the series; the session stays as it was.
    advance(60);
    writeText(file, head + master + "EXDATE:20261203T090000Z\r\nSUMMARY:GS-12 standup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    readAgain();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(s->GetTimeUnrounded(), 10800);
    const QByteArray leftOut = bytesOf(file);

    // The user's later note on the session: no day comes back to the series.
    advance(60);
    s->SetComment(QStringLiteral("kept for the invoice"));
    flushed(s);
    readAgain();
    const QByteArray after = bytesOf(file);
    EXPECT_FALSE(after.contains("RECURRENCE-ID")) << after.toStdString();
    EXPECT_TRUE(after.contains("EXDATE:20261203T090000Z")) << after.toStdString();
    EXPECT_TRUE(after.contains("RRULE:FREQ=DAILY;COUNT=5")) << after.toStdString();
    EXPECT_EQ(leftOut.count("BEGIN:VEVENT"), after.count("BEGIN:VEVENT"));
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(s->Comment(), QStringLiteral("kept for the invoice"));
    EXPECT_EQ(s->GetTimeUnrounded(), 10800);
    EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), utcMs(2026, 12, 3, 13, 0) / 1000);
}

// A7: a session of a whole day, from the computer's midnight, is written as
// the timed event it is (other programs show it at its hours, not as a day
// off), and reading the calendar again leaves the session as it was.
TEST_F(WholeDaysAndSeriesInOtherShapes, ASessionOfAWholeDayIsWrittenAtItsHours) {
    clock->setNow(utcMs(2026, 12, 10, 11, 0));
    bindShed();
    const qint64 midnight = QDateTime(QDate(2026, 12, 8), QTime(0, 0), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    const auto s = written(shed->AddSession(Date::fromUnixSeconds(double(midnight), 0), 86400,
                                            QStringLiteral("night shift"), nullptr, Currency(), Currency(), QString(),
                                            true, false, nullptr, false, QString(), true, false));
    quiet();
    const QString path = pathOf(s->iCalUID());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(bytesOf(path).contains("VALUE=DATE")) << bytesOf(path).toStdString();
    const QJsonObject ev = python(path);
    const auto gmt = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    EXPECT_EQ(ev.value(QStringLiteral("start")).toString(), gmt(midnight));
    EXPECT_EQ(ev.value(QStringLiteral("end")).toString(), gmt(midnight + 86400));
    advance(60);
    readAgain();
    ASSERT_EQ(visible().size(), 1u);
    EXPECT_EQ(s->GetTimeUnrounded(), 86400);
    EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), midnight);
    EXPECT_EQ(s->Comment(), QStringLiteral("night shift"));
}

// E6: an imported session cut short here, then its event given other notes
// or another title there: the time the user set stands (it is what gets
// billed), and the words from the calendar come in beside it. Whether the
// project writes to the calendar or only reads it.
TEST_F(WholeDaysAndSeriesInOtherShapes, ATimeSetHereStandsWhenTheEventsWordsChangeThere) {
    ScopedTZ berlin("Europe/Berlin");
    clock->setNow(utcMs(2026, 12, 10, 11, 0));
    const struct {
        const char* id;
        bool writes;
        const char* there;  // the event's lines after the other program's edit
        const char* notes;  // the session's notes after the next read
    } rows[] = {
        {"E6 only reads, notes there", false, "SUMMARY:GS-12 survey\r\nDESCRIPTION:north wall too\r\n",
         "GS-12 survey: north wall too"},
        {"E6 only reads, title there", false, "SUMMARY:GS-12 roof survey\r\nDESCRIPTION:first notes\r\n",
         "GS-12 roof survey: first notes"},
        {"E6 writes too, notes there", true, "SUMMARY:GS-12 survey\r\nDESCRIPTION:north wall too\r\n",
         "GS-12 survey: north wall too"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        if (n > 0) {
            startNewShell();
            File::FileLoaded = false;
        }
        bindShed();
        shed->SetCalendar(QStringLiteral("Work"), QString(), true, row.writes, true, Date::now());
        const QString uid = QStringLiteral("survey-%1").arg(++n);
        writeEvent(uid, "SUMMARY:GS-12 survey\r\nDESCRIPTION:first notes\r\nLAST-MODIFIED:20261209T120000Z\r\n"
                        "DTSTART:20261209T090000Z\r\nDTEND:20261209T100000Z\r\n");
        readAgain();
        const auto s = importedAs(uid);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->GetTimeUnrounded(), 3600);
        advance(60);
        s->SetTime(1800);
        flushed(s);
        ASSERT_EQ(s->GetTimeUnrounded(), 1800);

        advance(60);
        const QString file = pathOf(uid);
        ASSERT_FALSE(file.isEmpty());
        // The other program keeps the times it holds and changes the words.
        QByteArray text = bytesOf(file);
        const qsizetype from = text.indexOf("BEGIN:VEVENT");
        const qsizetype to = text.indexOf("END:VEVENT");
        QByteArray times;
        for (const QByteArray& line : text.mid(from, to - from).split('\n'))
            if (line.startsWith("DTSTART") || line.startsWith("DTEND"))
                times += line.trimmed() + "\r\n";
        QFile::remove(file);
        writeEvent(uid, QByteArray(row.there) + "LAST-MODIFIED:20261210T110300Z\r\n" + times);
        readAgain();
        ASSERT_EQ(visible().size(), 1u);
        EXPECT_EQ(s->GetTimeUnrounded(), 1800) << "the time set here";
        EXPECT_EQ(s->Comment(), QString::fromUtf8(row.notes));
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), utcMs(2026, 12, 9, 9, 0) / 1000);
        QFile::remove(pathOf(uid));
        EXPECT_FALSE(app->Event_CancelClose());
    }
    startNewShell();
}

}  // namespace
