// The timing reminders with a fake clock, frontmost state, idle time and
// sleep flag, and the in-memory notification service: when each reminder
// is posted, what it says, a wake, and the question after a click.
#include "tests/ui/main/RemindersFixture.h"

namespace {

TEST_F(Reminders, TheDecisionTable) {
    struct Row {
        const char* name;
        int state;  // 0 nothing, 1 timing Design, 2 paused Design
        int idleMinutes, timingMinutes;
        bool idleOn, front, sleep;
        double away;     // system idle seconds
        int64_t elapsed; // seconds after the clocks restarted
        QStringList posted;
    };
    const QString idleTitle = QStringLiteral("Not currently timing...|");
    const Row rows[] = {
        {"nothing timing, due", 0, 30, 30, true, false, false, 0, 1801, {idleTitle}},
        {"exactly the interval is not due", 0, 30, 30, true, false, false, 0, 1800, {}},
        {"idle interval 0", 0, 0, 30, true, false, false, 0, 5000, {}},
        {"idle reminder off", 0, 30, 30, false, false, false, 0, 5000, {}},
        {"frontmost", 0, 30, 30, true, true, false, 0, 5000, {}},
        {"asleep", 0, 30, 30, true, false, true, 0, 5000, {}},
        {"away since the clock restarted", 0, 30, 30, true, false, false, 5000, 5000, {}},
        {"paused counts as not timing", 2, 30, 30, true, false, false, 0, 1801,
         {"Not currently timing...|Stopped 30m ago (4:20 PM)"}},
        {"timing", 1, 30, 30, true, false, false, 0, 1801, {"Design being timed...|"}},
        {"timing, interval 0", 1, 30, 0, true, false, false, 0, 5000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        app->Prefs->Notifications_NotTimingDuration = row.idleMinutes;
        app->Prefs->Notifications_TimingDuration = row.timingMinutes;
        app->Prefs->Notifications_ShowWhenNotTiming = row.idleOn;
        std::shared_ptr<Session> s;
        if (row.state != 0)
            s = timing(design);
        if (row.state == 2)
            s->Pause(true, true);
        NotificationsCenter::ResetLastShown();
        frontmost = row.front;
        asleep = row.sleep;
        idle = row.away;
        advance(row.elapsed);
        EXPECT_EQ(tick(), row.posted);
        if (s)
            s->StopTiming(true, true);
    }
}

TEST_F(Reminders, ClocksBodiesAndTitles) {
    // A stop at 15:15 and a reminder at 16:20: the body tells how long ago.
    at(14, 0);
    auto s = timing(design);
    at(15, 15);
    s->StopTiming(true, true);
    NotificationsCenter::ResetLastShown();
    advance(65 * 60);  // 16:20: the intervals are time that passed
    const qint64 timingClock = NotificationsCenter::LastShownTiming();
    EXPECT_EQ(tick(), QStringList{"Not currently timing...|Stopped 1h 5m ago (3:15 PM)"});
    EXPECT_EQ(NotificationsCenter::LastShownTiming(), timingClock) << "the timing check is skipped in that tick";
    EXPECT_EQ(NotificationsCenter::LastShownNotTiming(), clock->nowMSecsSinceEpoch());

    // Less than a minute after a stop: 0m.
    at(17, 0);
    NotificationsCenter::ResetLastShown();
    advance(10 * 60);
    auto quick = timing(design);
    advance(30 * 60);  // 17:40
    quick->StopTiming(true, true);
    advance(30);
    EXPECT_EQ(tick(), QStringList{"Not currently timing...|Stopped 0m ago (5:40 PM)"});

    // A stop on an earlier date: no body.
    at(10, 0, 11);
    NotificationsCenter::ResetLastShown();
    advance(3600);
    EXPECT_EQ(tick(), QStringList{"Not currently timing...|"});

    // Three projects timing: their names joined with "and"; the idle clock
    // restarts, since something is timing.
    auto support = newProject(QStringLiteral("Support"));
    auto travel = newProject(QStringLiteral("Travel"));
    auto a = timing(design), b = timing(support), c = timing(travel);
    NotificationsCenter::ResetLastShown();
    advance(1801);
    EXPECT_EQ(tick(), QStringList{"Design and Support and Travel being timed...|"});
    EXPECT_EQ(NotificationsCenter::LastShownNotTiming(), clock->nowMSecsSinceEpoch());

    // A wake posts a due reminder at once, frontmost or not.
    advance(1801);
    frontmost = true;
    const auto before = service->shown.size();
    NotificationsCenter::WakeUpFromSleep();
    ASSERT_TRUE(waitUntil([&] { return service->shown.size() > before; }, 1000));
    EXPECT_EQ(service->shown.last().title, QStringLiteral("Design and Support and Travel being timed..."));
    for (const auto& t : {a, b, c})
        t->StopTiming(true, true);

    // Something times, but in a project of the extras menu, which the
    // title leaves out: the bare title, trimmed of its leading space.
    ASSERT_TRUE(app->ProjectKeeper->MenuAddExtra(QStringLiteral("Errands")));
    auto hidden = timing(newProject(QStringLiteral("Errands")));
    frontmost = false;
    NotificationsCenter::ResetLastShown();
    advance(1801);
    EXPECT_EQ(tick(), QStringList{"being timed...|"});
    hidden->StopTiming(true, true);
}

// The idle reminder tells when the last entry kept ended: an entry timed
// after it and deleted since, or cut short, does not count (case D7 of the
// timing controls).
TEST_F(Reminders, TheIdleReminderCountsFromTheLastEntryKept) {
    at(14, 0);
    auto kept = timing(design);
    at(15, 15);
    kept->StopTiming(true, true);
    auto later = timing(design);
    at(16, 0);
    later->StopTiming(true, true);
    later->Delete(true, nullptr, true, false);
    flush();
    NotificationsCenter::ResetLastShown();
    advance(20 * 60 + 1800 + 1);  // 16:50:01
    EXPECT_EQ(tick(), QStringList{"Not currently timing...|Stopped 1h 35m ago (3:15 PM)"});
}

// A reminder is due after its interval of time that passed: a wall clock
// set back does not hold it back for that long, one set forward does not
// bring it early.
TEST_F(Reminders, AWallClockSetByHandMovesNoReminder) {
    struct Row {
        const char* name;
        qint64 setBySeconds;  // the wall clock set by hand after the restart
        int64_t passed;       // then this much time passes
        bool due;
    };
    const Row rows[] = {
        {"set back two hours, then the interval", -7200, 1801, true},
        {"set forward two hours, a minute later", 7200, 60, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        at(16, 20);
        NotificationsCenter::ResetLastShown();
        clock->setNow(clock->nowMSecsSinceEpoch() + row.setBySeconds * 1000);
        advance(row.passed);
        EXPECT_EQ(tick(), row.due ? QStringList{"Not currently timing...|"} : QStringList{});
    }

    // A timer stopped at 16:00, the clock then set back to 14:30: no stop
    // "ago" that lies ahead.
    at(15, 0);
    auto s = timing(design);
    at(16, 0);
    s->StopTiming(true, true);
    NotificationsCenter::ResetLastShown();
    at(14, 30);
    advance(1801);
    EXPECT_EQ(tick(), QStringList{"Not currently timing...|"});
}

TEST_F(Reminders, AClickAsksUntilAnswered) {
    QPointer<QWidget> prefs;
    WindowMakers::Register(WindowMakers::kPreferences, [&](const WindowMakers::Request&) {
        prefs = new QWidget;
        prefs->setAttribute(Qt::WA_DeleteOnClose);
        return prefs.data();
    });
    dialogs->answers = {UserDialogs::Answer::Cancel};
    service->Click();
    ASSERT_EQ(dialogs->dialogs.size(), 1);
    EXPECT_EQ(dialogs->dialogs[0].message, QStringLiteral("Customize when you are reminded?"));
    EXPECT_EQ(dialogs->dialogs[0].explanation, QStringLiteral("Turn off notifications or change how often you see them."));
    EXPECT_TRUE(app->Prefs->Notifications_DisplayChangePrefDialog.load()) << "Cancel asks again next time";

    dialogs->answers = {UserDialogs::Answer::Alternate};
    service->Click();
    EXPECT_TRUE(dialogs->asked.contains(
        QStringLiteral("You can always change notifications later by choosing Edit->Preferences from the menu")));
    EXPECT_FALSE(app->Prefs->Notifications_DisplayChangePrefDialog.load());
    service->Click();
    EXPECT_EQ(dialogs->dialogs.size(), 2) << "answered: never asked again";

    app->Prefs->Notifications_DisplayChangePrefDialog = true;
    dialogs->answers = {UserDialogs::Answer::Action};
    service->Click();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_FALSE(app->Prefs->Notifications_DisplayChangePrefDialog.load());
    delete prefs.data();
}

}  // namespace
