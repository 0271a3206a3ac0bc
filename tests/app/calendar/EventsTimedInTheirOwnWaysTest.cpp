// Events other programs write with their own ways of telling time: wall
// times of a named zone over the nights the clocks change, a zone named as
// another calendar program names it (with its own rules), a zone of a fixed
// odd offset, times in GMT over the year's turn read far to the west, and a
// length in place of an end. And one event written twice into the folder,
// as a copying tool leaves it, which stays one session.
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

// The same rules under the name a mail program of another maker gives them.
const QByteArray kWesternEuropeZone =
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n";

// A zone no zone database knows: five and a half hours ahead all year.
const QByteArray kCustomZone =
    "BEGIN:VTIMEZONE\r\nTZID:Customized Time Zone\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nTZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

class EventsTimedInTheirOwnWays : public CalendarProgramFixture {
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
};

// A5, A6, A7, A8, B8: each event becomes one session of Garden Shed at the
// event's moment, as long as the event lasted, on the day the zone it is
// read in shows.
TEST_F(EventsTimedInTheirOwnWays, EachSessionStartsAtTheEventsMomentAndLastsAsLong) {
    const struct {
        const char* id;
        const char* zone;  // the zone the program runs in
        qint64 now;        // the clock, GMT
        QByteArray zones;  // the file's zone definitions
        QByteArray times;  // the event's DTSTART and DTEND or DURATION lines
        qint64 start;      // the session's moment, GMT
        int64_t seconds;
        int year, month, day, hour, minute;  // its wall clock where it is read
    } rows[] = {
        // 01:30 CEST (23:30 GMT the day before) to 04:30 CET (03:30 GMT):
        // the wall clock says three hours, four went by.
        {"A5 autumn night in Berlin's wall times", "Europe/Berlin", utc(2026, 10, 26, 11, 0), kBerlinZone,
         "DTSTART;TZID=Europe/Berlin:20261025T013000\r\nDTEND;TZID=Europe/Berlin:20261025T043000\r\n",
         utc(2026, 10, 24, 23, 30), 14400, 2026, 10, 25, 1, 30},
        // 01:30 CET (00:30 GMT) to 03:30 CEST (01:30 GMT): one hour.
        {"A6 spring night in Berlin's wall times", "Europe/Berlin", utc(2026, 3, 30, 10, 0), kBerlinZone,
         "DTSTART;TZID=Europe/Berlin:20260329T013000\r\nDTEND;TZID=Europe/Berlin:20260329T033000\r\n",
         utc(2026, 3, 29, 0, 30), 3600, 2026, 3, 29, 1, 30},
        // New Year's Eve 23:30 GMT, read in New York: 18:30 on the 31st.
        {"A7 the year's turn in GMT, read in New York", "America/New_York", utc(2027, 1, 3, 17, 0), QByteArray(),
         "DTSTART:20261231T233000Z\r\nDTEND:20270101T003000Z\r\n", utc(2026, 12, 31, 23, 30), 3600, 2026, 12, 31,
         18, 30},
        // 09:00 in the other maker's western Europe, summer: 07:00 GMT.
        {"A8 another maker's zone name, summer", "America/New_York", utc(2026, 7, 20, 12, 0), kWesternEuropeZone,
         "DTSTART;TZID=W. Europe Standard Time:20260715T090000\r\n"
         "DTEND;TZID=W. Europe Standard Time:20260715T100000\r\n",
         utc(2026, 7, 15, 7, 0), 3600, 2026, 7, 15, 3, 0},
        // The same in winter: 08:00 GMT.
        {"A8 another maker's zone name, winter", "America/New_York", utc(2026, 1, 20, 12, 0), kWesternEuropeZone,
         "DTSTART;TZID=W. Europe Standard Time:20260115T090000\r\n"
         "DTEND;TZID=W. Europe Standard Time:20260115T100000\r\n",
         utc(2026, 1, 15, 8, 0), 3600, 2026, 1, 15, 3, 0},
        // 09:30 at +05:30 is 04:00 GMT, 05:00 in Berlin.
        {"A8 a zone of its own at +05:30", "Europe/Berlin", utc(2026, 3, 10, 12, 0), kCustomZone,
         "DTSTART;TZID=Customized Time Zone:20260310T093000\r\nDTEND;TZID=Customized Time Zone:20260310T103000\r\n",
         utc(2026, 3, 10, 4, 0), 3600, 2026, 3, 10, 5, 0},
        // A length in place of an end: an hour and a half.
        {"B8 a duration, no end", "Europe/Berlin", utc(2026, 3, 10, 12, 0), QByteArray(),
         "DTSTART:20260309T080000Z\r\nDURATION:PT1H30M\r\n", utc(2026, 3, 9, 8, 0), 5400, 2026, 3, 9, 9, 0},
        // Two hours from 01:30 CEST over the autumn change: the wall clock
        // shows 02:30 CET at the end, one hour on.
        {"B8 a duration over the autumn night", "Europe/Berlin", utc(2026, 10, 27, 12, 0), kBerlinZone,
         "DTSTART;TZID=Europe/Berlin:20261025T013000\r\nDURATION:PT2H\r\n", utc(2026, 10, 24, 23, 30), 7200,
         2026, 10, 25, 1, 30},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ zone(row.zone);
        const Shed made = makeShed();
        clock->setNow(row.now * 1000);
        const QByteArray uid = "timed-" + QByteArray::number(++n);
        writeCalendarFile(QString::fromLatin1(uid),
                          row.zones + event(uid.constData(), row.times, "Garden Shed site visit"));
        readAgain();
        const auto s = importedAs(QString::fromLatin1(uid));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), row.start);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        Date local = s->TheDate();
        local.SetGMTOffset(
            QTimeZone(row.zone).offsetFromUtc(QDateTime::fromSecsSinceEpoch(row.start, QTimeZone::utc())) / 3600.0);
        EXPECT_EQ((QList<int>{local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute()}),
                  (QList<int>{row.year, row.month, row.day, row.hour, row.minute}));

        // A read after a save and the next start leaves it where it is.
        ASSERT_TRUE(File::SaveFile());
        EXPECT_FALSE(app->Event_CancelClose());
        startAgain();
        readAgain();
        const auto again = app->SessionKeeper->GetSessionbyCalUID(QString::fromLatin1(uid));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(qint64(again->TheDate().UnixSeconds()), row.start);
        EXPECT_EQ(again->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(visible().size(), 1u);

        QFile::remove(root + QStringLiteral("/work/") + QString::fromLatin1(uid) + QStringLiteral(".ics"));
        EXPECT_FALSE(app->Event_CancelClose());
        // The records go before the zone does.
        startNewShell();
        QFile::remove(dataPath());
    }
}

// B4: one event in two files of the folder (a copy left beside it) is one
// session; an edit here and the reads after it make no second session and
// no third file.
TEST_F(EventsTimedInTheirOwnWays, AnEventWrittenTwiceInTheFolderIsOneSession) {
    ScopedTZ berlin("Europe/Berlin");
    const Shed made = makeShed();
    const QByteArray body = event("twice", "DTSTART:20260309T090000Z\r\nDTEND:20260309T100000Z\r\n",
                                  "Garden Shed visit");
    writeCalendarFile(QStringLiteral("twice"), body);
    writeCalendarFile(QStringLiteral("twice-copy"), body);
    readAgain();
    readAgain();

    const auto s = importedAs(QStringLiteral("twice"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(visible().size(), 1u);
    EXPECT_EQ(s->myProject(), made.shed);
    EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), utc(2026, 3, 9, 9, 0));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);

    s->SetComment(QStringLiteral("gutter"));
    for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
        advance(5);
        waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
    }
    quiet();
    readAgain();
    readAgain();
    EXPECT_EQ(visible().size(), 1u);
    EXPECT_EQ(s->Comment(), QStringLiteral("gutter"));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(eventFiles().size(), 2);
}

// C1, C2: wall times of Berlin that the clocks show twice (02:30 on the
// autumn night) or never (02:30 on the spring night), as other programs
// write them. A time shown twice is its first showing, summer time; a time
// never shown is read at the offset before the change, so 02:30 is 01:30
// GMT, which Berlin shows as 03:30.
TEST_F(EventsTimedInTheirOwnWays, C1_C2_WallTimesShownTwiceOrNeverAreReadAsOtherProgramsMeanThem) {
    const struct {
        const char* id;
        qint64 now;
        QByteArray times;
        qint64 start;  // GMT
        int64_t seconds;
        int hour, minute;  // Berlin's wall clock at the start
    } rows[] = {
        // 02:30 CEST (00:30 GMT) to 04:30 CET (03:30 GMT).
        {"C2 a start in the hour shown twice", utc(2026, 10, 26, 11, 0),
         "DTSTART;TZID=Europe/Berlin:20261025T023000\r\nDTEND;TZID=Europe/Berlin:20261025T043000\r\n",
         utc(2026, 10, 25, 0, 30), 3 * 3600, 2, 30},
        // 01:00 CEST (23:00 GMT) to 02:30 CEST (00:30 GMT).
        {"C2 an end in the hour shown twice", utc(2026, 10, 26, 11, 0),
         "DTSTART;TZID=Europe/Berlin:20261025T010000\r\nDTEND;TZID=Europe/Berlin:20261025T023000\r\n",
         utc(2026, 10, 24, 23, 0), 5400, 1, 0},
        // 02:30 at CET's offset (01:30 GMT) to 04:30 CEST (02:30 GMT).
        {"C1 a start in the hour never shown", utc(2026, 3, 30, 10, 0),
         "DTSTART;TZID=Europe/Berlin:20260329T023000\r\nDTEND;TZID=Europe/Berlin:20260329T043000\r\n",
         utc(2026, 3, 29, 1, 30), 3600, 3, 30},
        // 01:00 CET (00:00 GMT) to 02:30 at CET's offset (01:30 GMT).
        {"C1 an end in the hour never shown", utc(2026, 3, 30, 10, 0),
         "DTSTART;TZID=Europe/Berlin:20260329T010000\r\nDTEND;TZID=Europe/Berlin:20260329T023000\r\n",
         utc(2026, 3, 29, 0, 0), 5400, 1, 0},
    };
    ScopedTZ zone("Europe/Berlin");
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const Shed made = makeShed();
        clock->setNow(row.now * 1000);
        const QByteArray uid = "fold-" + QByteArray::number(++n);
        writeCalendarFile(QString::fromLatin1(uid), kBerlinZone + event(uid.constData(), row.times, "Garden Shed night"));
        readAgain();
        const auto s = importedAs(QString::fromLatin1(uid));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->myProject(), made.shed);
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), row.start);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        Date local = s->TheDate();
        local.SetGMTOffset(QTimeZone("Europe/Berlin").offsetFromUtc(
                               QDateTime::fromSecsSinceEpoch(row.start, QTimeZone::utc())) / 3600.0);
        EXPECT_EQ((QList<int>{local.Hour(), local.Minute()}), (QList<int>{row.hour, row.minute}));

        QFile::remove(root + QStringLiteral("/work/") + QString::fromLatin1(uid) + QStringLiteral(".ics"));
        EXPECT_FALSE(app->Event_CancelClose());
        startNewShell();
        QFile::remove(dataPath());
    }
}

// C17: a session of an event another program wrote in Berlin's wall times,
// moved here into the second showing of 02:15 on the autumn night (01:15
// GMT) or the first (00:15 GMT): the event then holds that moment, and the
// reads after the write leave the session there and as long as it was.
TEST_F(EventsTimedInTheirOwnWays, C17_ASessionMovedIntoTheHourShownTwiceStaysAtItsMoment) {
    ScopedTZ zone("Europe/Berlin");
    const struct {
        qint64 moved;
        const char* start;  // GMT, as python-icalendar reads the file
        const char* end;
    } rows[] = {
        {utc(2026, 10, 25, 1, 15), "2026-10-25 01:15", "2026-10-25 02:15"},
        {utc(2026, 10, 25, 0, 15), "2026-10-25 00:15", "2026-10-25 01:15"},
    };
    for (const auto& row : rows) {
        const qint64 moved = row.moved;
        SCOPED_TRACE(row.start);
        const Shed made = makeShed();
        clock->setNow(utc(2026, 10, 26, 11, 0) * 1000);
        writeCalendarFile(QStringLiteral("moved"),
                          kBerlinZone + event("moved",
                                              "DTSTART;TZID=Europe/Berlin:20261025T090000\r\n"
                                              "DTEND;TZID=Europe/Berlin:20261025T100000\r\n",
                                              "Garden Shed morning"));
        readAgain();
        const auto s = importedAs(QStringLiteral("moved"));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(qint64(s->TheDate().UnixSeconds()), utc(2026, 10, 25, 8, 0));

        // The start as Berlin's clock shows it then: 02:15 at +02:00 or at +01:00.
        s->SetTheDate(Date::fromUnixSeconds(
            double(moved),
            QTimeZone("Europe/Berlin").offsetFromUtc(QDateTime::fromSecsSinceEpoch(moved, QTimeZone::utc())) / 3600.0));
        for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        quiet();
        const auto stored = ALCalendarKit::GetStore()->EventWithUID(QStringLiteral("moved"), std::nullopt);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(qint64(stored->startDate()->UnixSeconds()), moved) << eventOf(QStringLiteral("moved")).toStdString();
        EXPECT_EQ(qint64(stored->endDate()->UnixSeconds()), moved + 3600);
        const QJsonObject outside = python(pathOf(QStringLiteral("moved")));
        EXPECT_EQ(outside.value(QStringLiteral("start")).toString(), QString::fromLatin1(row.start));
        EXPECT_EQ(outside.value(QStringLiteral("end")).toString(), QString::fromLatin1(row.end));
        readAgain();
        readAgain();
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), moved);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(visible().size(), 1u);

        QFile::remove(root + QStringLiteral("/work/moved.ics"));
        EXPECT_FALSE(app->Event_CancelClose());
        startNewShell();
        QFile::remove(dataPath());
    }
}

}  // namespace
