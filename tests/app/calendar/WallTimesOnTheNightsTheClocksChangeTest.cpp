// Events whose times are wall-clock times (no zone named, so the computer's
// own, or a named zone) on the nights the clocks change: the hour shown twice
// is read as its first showing and the hour never shown at the offset before
// the change, as other calendar programs mean them; the program's own writes
// of such events read back at the moment they were written; and events added
// or moved in the calendar while the program was closed come in the same way.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QTimeZone>

namespace {

const QByteArray kBerlinZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

class WallTimesOnTheNightsTheClocksChange : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    void readAgain() {
        advance(60);
        auto l = work();
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        quiet();
    }
    void writeCalendarFile(const QString& name, const QByteArray& body) {
        writeText(root + QStringLiteral("/work/") + name + QStringLiteral(".ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n" + body + "END:VCALENDAR\r\n");
    }
    static QByteArray event(const char* uid, const QByteArray& times, const char* summary) {
        return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20260101T080000Z\r\n" + times +
               "SUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
    }
    static qint64 utc(int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch();
    }
    std::vector<std::shared_ptr<Session>> visible() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out.push_back(s);
        return out;
    }
    void forget(const QString& uid) {
        QFile::remove(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics"));
        EXPECT_FALSE(app->Event_CancelClose());
        startNewShell();
        QFile::remove(dataPath());
    }
};

// C1f, C2f: wall times with no zone are the computer's own. Each zone's
// repeated hour is read as its first showing (summer time) and its missing
// hour at the offset before the change, so the session starts when the
// person who typed the time meant and lasts as long as that.
TEST_F(WallTimesOnTheNightsTheClocksChange, FloatingTimesInTheHourShownTwiceOrNeverAreTheFirstShowing) {
    const struct {
        const char* id;
        const char* zone;
        qint64 now;  // GMT
        QByteArray times;
        qint64 start;  // GMT
        int64_t seconds;
    } rows[] = {
        // 02:30 CEST (00:30 GMT) to 02:45 CEST (00:45 GMT).
        {"C1f Berlin, autumn", "Europe/Berlin", utc(2026, 10, 26, 11, 0),
         "DTSTART:20261025T023000\r\nDTEND:20261025T024500\r\n", utc(2026, 10, 25, 0, 30), 900},
        // 02:30 at CET's offset (01:30 GMT) to 04:00 CEST (02:00 GMT).
        {"C2f Berlin, spring", "Europe/Berlin", utc(2026, 3, 30, 10, 0),
         "DTSTART:20260329T023000\r\nDTEND:20260329T040000\r\n", utc(2026, 3, 29, 1, 30), 1800},
        // 01:30 EDT (05:30 GMT) to 01:50 EDT (05:50 GMT).
        {"C1f New York, autumn", "America/New_York", utc(2026, 11, 2, 15, 0),
         "DTSTART:20261101T013000\r\nDTEND:20261101T015000\r\n", utc(2026, 11, 1, 5, 30), 1200},
        // 01:40 at Lord Howe's summer offset of +11:00 (14:40 GMT the day
        // before) to 01:55 at the same (14:55 GMT): its clocks go back half
        // an hour at 02:00.
        {"C1f Lord Howe, autumn", "Australia/Lord_Howe", utc(2026, 4, 6, 3, 0),
         "DTSTART:20260405T014000\r\nDTEND:20260405T015500\r\n", utc(2026, 4, 4, 14, 40), 900},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ zone(row.zone);
        const Shed made = makeShed();
        clock->setNow(row.now * 1000);
        const QByteArray uid = "floating-" + QByteArray::number(++n);
        writeCalendarFile(QString::fromLatin1(uid), event(uid.constData(), row.times, "Garden Shed night"));
        readAgain();
        const auto s = importedAs(QString::fromLatin1(uid));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), row.start);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        forget(QString::fromLatin1(uid));
    }
}

// C17f, C18f, C19: a session of an event another program wrote in wall
// times, moved here to either showing of the repeated hour or next to the
// missing one: the event file then holds that moment for other readers, and
// the reads after the write leave the session where it was put.
TEST_F(WallTimesOnTheNightsTheClocksChange, ASessionMovedNextToTheChangeStaysAtItsMomentInAWallTimeEvent) {
    const struct {
        const char* id;
        const char* zone;
        qint64 now;
        QByteArray zones;
        QByteArray times;  // the event as the other program wrote it
        qint64 moved;      // where the session is put, GMT
        const char* start;  // GMT, as python-icalendar reads the file after the write
        const char* end;
    } rows[] = {
        {"C17f first showing, floating", "Europe/Berlin", utc(2026, 10, 26, 11, 0), QByteArray(),
         "DTSTART:20261025T090000\r\nDTEND:20261025T100000\r\n", utc(2026, 10, 25, 0, 15), "2026-10-25 00:15",
         "2026-10-25 01:15"},
        {"C18f second showing, floating", "Europe/Berlin", utc(2026, 10, 26, 11, 0), QByteArray(),
         "DTSTART:20261025T090000\r\nDTEND:20261025T100000\r\n", utc(2026, 10, 25, 1, 15), "2026-10-25 01:15",
         "2026-10-25 02:15"},
        {"C18f second showing, floating, New York", "America/New_York", utc(2026, 11, 2, 15, 0), QByteArray(),
         "DTSTART:20261101T090000\r\nDTEND:20261101T100000\r\n", utc(2026, 11, 1, 6, 15), "2026-11-01 06:15",
         "2026-11-01 07:15"},
        // 01:45 CET to 03:45 CEST, over the hour never shown.
        {"C19 beside the missing hour, Berlin's zone", "Europe/Berlin", utc(2026, 3, 30, 10, 0), kBerlinZone,
         "DTSTART;TZID=Europe/Berlin:20260329T090000\r\nDTEND;TZID=Europe/Berlin:20260329T100000\r\n",
         utc(2026, 3, 29, 0, 45), "2026-03-29 00:45", "2026-03-29 01:45"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ zone(row.zone);
        const Shed made = makeShed();
        clock->setNow(row.now * 1000);
        const QByteArray uid = "put-" + QByteArray::number(++n);
        const QString name = QString::fromLatin1(uid);
        writeCalendarFile(name, row.zones + event(uid.constData(), row.times, "Garden Shed morning"));
        readAgain();
        const auto s = importedAs(name);
        ASSERT_NE(s, nullptr);

        // The start as the zone's clock shows it at that moment.
        const double offset =
            QTimeZone(row.zone).offsetFromUtc(QDateTime::fromSecsSinceEpoch(row.moved, QTimeZone::utc())) / 3600.0;
        s->SetTheDate(Date::fromUnixSeconds(double(row.moved), offset));
        flushed(s);
        const QJsonObject outside = python(pathOf(name));
        EXPECT_EQ(outside.value(QStringLiteral("start")).toString(), QString::fromLatin1(row.start))
            << eventOf(name).toStdString();
        EXPECT_EQ(outside.value(QStringLiteral("end")).toString(), QString::fromLatin1(row.end));
        readAgain();
        readAgain();
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), row.moved);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);

        // And after a save and the next start.
        ASSERT_TRUE(File::SaveFile());
        EXPECT_FALSE(app->Event_CancelClose());
        startAgain();
        readAgain();
        const auto again = app->SessionKeeper->GetSessionbyCalUID(name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(qint64(again->TheDate().UnixSeconds()), row.moved);
        EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(visible().size(), 1u);
        forget(name);
    }
}

// C14, C16: while the program is closed another program moves a known event
// into Berlin's repeated hour and adds a new one there; at the next start
// both sessions stand at the first showing, as long as the events are.
TEST_F(WallTimesOnTheNightsTheClocksChange, EventsMovedOrAddedIntoTheRepeatedHourWhileClosedComeInAtTheFirstShowing) {
    ScopedTZ zone("Europe/Berlin");
    makeShed();
    clock->setNow(utc(2026, 10, 24, 12, 0) * 1000);
    writeCalendarFile(QStringLiteral("known"),
                      kBerlinZone + event("known",
                                          "DTSTART;TZID=Europe/Berlin:20261024T090000\r\n"
                                          "DTEND;TZID=Europe/Berlin:20261024T100000\r\n",
                                          "Garden Shed survey"));
    readAgain();
    const auto known = importedAs(QStringLiteral("known"));
    ASSERT_NE(known, nullptr);
    ASSERT_EQ(qint64(known->TheDate().UnixSeconds()), utc(2026, 10, 24, 7, 0));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startNewShell();

    // Closed: the known event goes to 02:30-02:45 of the autumn night, a new
    // one is added at 02:10-02:40.
    writeCalendarFile(QStringLiteral("known"),
                      kBerlinZone + event("known",
                                          "DTSTART;TZID=Europe/Berlin:20261025T023000\r\n"
                                          "DTEND;TZID=Europe/Berlin:20261025T024500\r\n",
                                          "Garden Shed survey"));
    writeCalendarFile(QStringLiteral("added"),
                      kBerlinZone + event("added",
                                          "DTSTART;TZID=Europe/Berlin:20261025T021000\r\n"
                                          "DTEND;TZID=Europe/Berlin:20261025T024000\r\n",
                                          "Garden Shed night call"));
    clock->setNow(utc(2026, 10, 26, 9, 0) * 1000);
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    quiet();

    const struct {
        const char* id;
        const char* uid;
        qint64 start;
        int64_t seconds;
    } rows[] = {
        {"C14 moved while closed", "known", utc(2026, 10, 25, 0, 30), 900},
        {"C16 added while closed", "added", utc(2026, 10, 25, 0, 10), 1800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::shared_ptr<Session> s;
        waitUntil(
            [&] {
                s = app->SessionKeeper->GetSessionbyCalUID(QString::fromLatin1(row.uid));
                return s && qint64(s->TheDate().UnixSeconds()) == row.start;
            },
            20000);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), row.start);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
    }
    EXPECT_EQ(visible().size(), 2u);
}

}  // namespace
