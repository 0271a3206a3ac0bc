// Sessions written to events and read back across the daylight-saving
// changes of two zones: the wall-clock times survive, and events another
// program made at 09:00 on the change days come in at 09:00.
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <ctime>

namespace {

// Stands still at a set moment; offsets come from the system zone (TZ).
class ZoneClock : public Clock {
public:
    explicit ZoneClock(qint64 nowSecs) : mNow(nowSecs) {}
    qint64 nowMSecsSinceEpoch() const override { return mNow * 1000; }
    int localOffsetSecondsAt(qint64 secs) const override { return mSystem.localOffsetSecondsAt(secs); }

private:
    SystemClock mSystem;
    qint64 mNow;
};

// The moment a wall-clock time of the system zone names.
qint64 momentOf(QDate day, int hour, int minute = 0) {
    return QDateTime(day, QTime(hour, minute), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
}

// That wall-clock time as the program holds it (the zone's offset then).
Date localDate(QDate day, int hour, int minute = 0) {
    const qint64 moment = momentOf(day, hour, minute);
    const int offset = QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromSecsSinceEpoch(moment, Qt::UTC));
    return Date::fromUnixSeconds(double(moment), offset / 3600.0);
}

QString wallClock(const Date& d) {
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(d.Year())
        .arg(d.Month(), 2, 10, QLatin1Char('0'))
        .arg(d.Day(), 2, 10, QLatin1Char('0'))
        .arg(d.Hour(), 2, 10, QLatin1Char('0'))
        .arg(d.Minute(), 2, 10, QLatin1Char('0'));
}

class CalendarDaylightSaving : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        store = MemoryCalendarStore::Create();
        store->PutCalendar("K-WORK", "Work");
        store->SetCalendarTakes("K-WORK", true, false);
        ALCalendarKit::detail::UseStoreForTests(store);
        keeper = std::make_shared<CalendarKeeper>();
        app->CalendarKeeper = keeper;
        shed = newProject("Garden Shed");
        shed->SetCalendar("Work", QString(), false, true, false, Date::now());
        work = keeper->GetiCal("Work");
    }
    void TearDown() override {
        settle();
        keeper->EraseAll();
        app->CalendarKeeper.reset();
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        ThreadKeeper::RestartThreads();
        CloudRecordsFixture::TearDown();
    }
    void settle() {
        EXPECT_TRUE(waitUntil([&] { return work->WritesRunning() == 0; }, 10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<MemoryCalendarStore> store;
    std::shared_ptr<CalendarKeeper> keeper;
    std::shared_ptr<CalMac> work;
    std::shared_ptr<Project> shed;
};

// An event another program made for whole days (dates without times) is
// skipped as all-day on every day of the zone the test runs in, also on the
// days of the clock changes, which last 23 or 25 hours (half an hour less or
// more at Lord Howe); an event of 25 hours at set times is a session.
TEST_F(CalendarDaylightSaving, AnAllDayEventIsNoSessionOnTheDaysTheClocksChange) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    scopedClock.reset();
    scopedClock.emplace(std::make_shared<ZoneClock>(momentOf(QDate(2029, 6, 1), 12)));
    QStringList shown;
    ModuleMsgBoxThreadSafe::setPresenter([&](const QString& message) { shown << message; });
    int n = 0;
    for (const ClockEdge& edge : edges) {
        const QDate day = QDate::fromString(QString::fromLatin1(edge.at).left(10), Qt::ISODate);
        for (const QDate first : {day.addDays(-1), day}) {
            SCOPED_TRACE(QStringLiteral("whole day %1 (%2)").arg(first.toString(Qt::ISODate), QLatin1String(edge.name))
                             .toStdString());
            MemoryCalendarStore::EventValues v;
            v.uid = QStringLiteral("ALL-DAY-%1").arg(++n);
            v.calendarUid = "K-WORK";
            v.title = "Holiday";
            v.allDay = true;
            v.start = Date::fromUnixSeconds(double(momentOf(first, 0)), 0);
            v.end = Date::fromUnixSeconds(double(momentOf(first.addDays(1), 0)), 0);
            store->PutEvent(v);
            CalALEvent e(*store->EventWithUID(v.uid, std::nullopt), work);
            EXPECT_TRUE(e.IsAllDay());
            EXPECT_FALSE(e.IsPlainTimed());
            EXPECT_TRUE(work->ExternalEventChange(e)) << "dealt with: skipped";
            EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(v.uid), nullptr)
                << "no session of " << e.GetDuration() << " seconds";
        }
    }
    EXPECT_TRUE(waitUntil([&] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }, 10000));
    ModuleMsgBoxThreadSafe::setPresenter({});
    ASSERT_EQ(shown.size(), 1) << "the all-day message, once";
    EXPECT_TRUE(shown.first().startsWith("Bellwick did not import an all day event from the calendar Work."));

    // 25 hours at set times, across the night the clocks go back where the
    // zone has one, lasts no whole days.
    MemoryCalendarStore::EventValues v;
    v.uid = QStringLiteral("LONG");
    v.calendarUid = "K-WORK";
    v.title = "Long shift";
    const qint64 start = localTextMs(QString::fromLatin1(edges.first().at)) / 1000 - 3 * 3600;
    v.start = Date::fromUnixSeconds(double(start), 0);
    v.end = Date::fromUnixSeconds(double(start + 25 * 3600), 0);
    store->PutEvent(v);
    const CalALEvent timed(*store->EventWithUID(v.uid, std::nullopt), work);
    EXPECT_FALSE(timed.IsAllDay());
    EXPECT_TRUE(timed.IsPlainTimed());
}

// Every day around both changes of both zones, with the program running in
// winter and in summer: the session's event holds the session's moment and
// reads back at the session's wall-clock times, and an outside event at 09:00
// reads at 09:00, on the change days too.
TEST_F(CalendarDaylightSaving, WallClockTimesSurviveTheChanges) {
    struct Zone {
        const char* name;
        QDate spring, autumn;  // the days the clocks change
    };
    const Zone zones[] = {
        {"Europe/Berlin", QDate(2026, 3, 29), QDate(2026, 10, 25)},
        {"America/New_York", QDate(2026, 3, 8), QDate(2026, 11, 1)},
    };
    // The program runs in winter and in summer: the current offset differs
    // from the one of half the days below.
    const QDate todays[] = {QDate(2026, 1, 15), QDate(2026, 7, 15)};
    for (const Zone& zone : zones) {
        ScopedTZ tz(zone.name);
        for (const QDate today : todays) {
            auto zoneClock = std::make_shared<ZoneClock>(momentOf(today, 12));
            scopedClock.reset();
            scopedClock.emplace(zoneClock);
            int n = 0;
            for (const QDate change : {zone.spring, zone.autumn}) {
                for (const QDate day : {change.addDays(-1), change, change.addDays(1)}) {
                    SCOPED_TRACE(QStringLiteral("%1, running on %2, day %3")
                                     .arg(zone.name, today.toString(Qt::ISODate), day.toString(Qt::ISODate))
                                     .toStdString());
                    // A session written to an event and read back.
                    const Date start = localDate(day, 9, 15);
                    auto s = shed->AddSession(start, 5400, QStringLiteral("session %1").arg(++n), nullptr, Currency(),
                                              Currency(), QString(), true, false, nullptr, false, QString(), true,
                                              false);
                    work->UpdateCalendarFromSession(s);
                    settle();
                    ASSERT_FALSE(s->iCalUID().isEmpty());
                    const auto stored = store->EventWithUID(s->iCalUID(), std::nullopt);
                    ASSERT_NE(stored, nullptr);
                    const CalALEvent back(*stored, work);
                    ASSERT_TRUE(back.StartDate && back.EndDate);
                    EXPECT_EQ(wallClock(*back.StartDate), wallClock(start));
                    EXPECT_EQ(wallClock(*back.EndDate), wallClock(localDate(day, 10, 45)));
                    EXPECT_EQ(stored->startDate()->UnixSeconds(), double(momentOf(day, 9, 15)))
                        << "the event holds the session's moment, so other programs show 09:15";

                    // An event another program made at 09:00 that day.
                    MemoryCalendarStore::EventValues v;
                    v.uid = QStringLiteral("OUT-%1-%2").arg(zone.name).arg(n);
                    v.calendarUid = "K-WORK";
                    v.title = "Made elsewhere";
                    v.start = Date::fromUnixSeconds(double(momentOf(day, 9)), 0);
                    v.end = Date::fromUnixSeconds(double(momentOf(day, 10)), 0);
                    store->PutEvent(v);
                    const CalALEvent outside(*store->EventWithUID(v.uid, std::nullopt), work);
                    ASSERT_TRUE(outside.StartDate);
                    EXPECT_EQ(wallClock(*outside.StartDate), wallClock(localDate(day, 9)));
                }
            }
        }
    }
}

// C2, C3: a session begun at 00:30 on the day the clocks change and worked
// for three hours lasts three hours in its event, and an event another
// program made over the same hours comes in as three hours, with the program
// running in winter and in summer: the length is the time that passed, not
// the difference of the wall clocks (two or four hours).
TEST_F(CalendarDaylightSaving, ALengthAcrossTheChangeIsTheTimeThatPassed) {
    const struct {
        const char* name;
        QDate spring, autumn;
    } zones[] = {
        {"Europe/Berlin", QDate(2026, 3, 29), QDate(2026, 10, 25)},
        {"America/New_York", QDate(2026, 3, 8), QDate(2026, 11, 1)},
        // Half an hour each way, in the other half of the year.
        {"Australia/Lord_Howe", QDate(2026, 10, 4), QDate(2026, 4, 5)},
    };
    int n = 0;
    for (const auto& zone : zones) {
        ScopedTZ tz(zone.name);
        for (const QDate today : {QDate(2026, 1, 15), QDate(2026, 7, 15)}) {
            scopedClock.reset();
            scopedClock.emplace(std::make_shared<ZoneClock>(momentOf(today, 12)));
            for (const QDate change : {zone.spring, zone.autumn}) {
                SCOPED_TRACE(QStringLiteral("%1, running on %2, day %3")
                                 .arg(zone.name, today.toString(Qt::ISODate), change.toString(Qt::ISODate))
                                 .toStdString());
                const qint64 begin = momentOf(change, 0, 30);
                auto s = shed->AddSession(localDate(change, 0, 30), 3 * 3600, QStringLiteral("night %1").arg(++n),
                                          nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                          QString(), true, false);
                work->UpdateCalendarFromSession(s);
                settle();
                ASSERT_FALSE(s->iCalUID().isEmpty());
                const auto stored = store->EventWithUID(s->iCalUID(), std::nullopt);
                ASSERT_NE(stored, nullptr);
                EXPECT_EQ(stored->startDate()->UnixSeconds(), double(begin));
                EXPECT_EQ(stored->endDate()->UnixSeconds(), double(begin + 3 * 3600));

                MemoryCalendarStore::EventValues v;
                v.uid = QStringLiteral("NIGHT-%1").arg(n);
                v.calendarUid = "K-WORK";
                v.title = "Night shift";
                v.start = Date::fromUnixSeconds(double(begin), 0);
                v.end = Date::fromUnixSeconds(double(begin + 3 * 3600), 0);
                store->PutEvent(v);
                const CalALEvent outside(*store->EventWithUID(v.uid, std::nullopt), work);
                EXPECT_EQ(outside.GetDuration(), 3 * 3600);
            }
        }
    }
}

}  // namespace
