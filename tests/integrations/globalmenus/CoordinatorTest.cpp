/*
 * Checks when the menu coordinator rebuilds the QuickStart menu, the window icon and the status
 * face, and when it leaves them alone. Tests change sessions or projects, send a post or call an
 * update method, then read the rebuild counts through since(). Each reading moves the baseline, so
 * an expectation covers just the steps after the previous reading and the order of steps matters.
 */
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"

#include "core/diagnostics/Debug.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/NotificationObserver.h"

class Coordinator : public GlobalMenuFixture {
protected:
    cGlobalMenu& menus() { return *app->GlobalMenu; }
    // Rebuilds of the QuickStart menu, the window icon and the status face
    // since the last call.
    QString since() {
        // A copy, so the baseline stays put while the counters go on. Counts going from 1 1 1 to 1
        // 2 2 give "0 1 1".
        const auto now = menus().Rebuilds;
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(now.quickStart - last.quickStart)
                                 .arg(now.dock - last.dock)
                                 .arg(now.status - last.status);
        last = now;
        return text;
    }
    QVariant post(const std::shared_ptr<Session>& s) { return QVariant::fromValue(s); }
    QVariant projectList() { return QVariant::fromValue(app->ProjectKeeper); }
    cGlobalMenu::Counts last;
};

TEST_F(Coordinator, RebuildsOnlyWhatTheStateHashAsksFor) {
    auto acme = project(QStringLiteral("Acme"));
    // Never started, so posting it below leaves the hash at "0".
    auto idle = newSession(acme, 60);
    menus().UpdateMenus();
    EXPECT_EQ(since(), "1 1 1") << "the first update after load rebuilds all";
    EXPECT_EQ(menus().LastSessionStateHash, "0");

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* rebuilt;
        const char* hash;  // nullptr: not checked
    };
    // Declared outside the table because the second step fills it and later steps post it through
    // their reference captures.
    std::shared_ptr<Session> s;
    // The rows depend on each other and must stay in this order. The number before the name in the
    // hash is 10 at 0 and at 30 timed seconds and becomes 160 at 60, which is why the post at 30
    // seconds rebuilds nothing.
    const Step steps[] = {
        {"posts while nothing times", [&] { menus().ReceiveBC(post(idle)); menus().ReceiveBC(post(idle)); }, "0 0 0",
         "0"},
        {"a session starts", [&] { s = timing(acme); menus().ReceiveBC(post(s)); }, "0 1 1", "10Acme"},
        {"the same minute", [&] { advance(30); menus().ReceiveBC(post(s)); }, "0 0 0", "10Acme"},
        {"the minute post", [&] { advance(30); menus().ReceiveBC(post(s)); }, "0 1 1", "160Acme"},
        {"a project-list post", [&] { menus().ReceiveBC(projectList()); }, "1 1 1", "160Acme"},
        {"a case-only rename", [&] { acme->SetName(QStringLiteral("ACME")); menus().ReceiveBC(post(s)); }, "0 0 0",
         nullptr},
        {"a rename", [&] { acme->SetName(QStringLiteral("Acme Ltd")); menus().ReceiveBC(post(s)); }, "0 1 1",
         "160Acme Ltd"},
        {"an update with nothing changed", [&] { menus().UpdateMenus(); }, "0 0 0", nullptr},
        {"ClearCache", [&] { menus().ClearCache(); menus().UpdateMenus(); }, "1 1 1", nullptr},
        {"AppearanceChanged", [&] { menus().AppearanceChanged(); }, "1 1 1", nullptr},
        {"EraseAll alone", [&] { menus().EraseAll(); }, "0 0 0", nullptr},
        {"the next update after EraseAll", [&] { menus().ReceiveBC(post(s)); }, "0 1 1", nullptr},
        {"no file", [&] { File::FileLoaded = false; menus().ClearCache(); menus().UpdateMenus(); File::FileLoaded = true; },
         "0 0 0", ""},
    };
    for (const Step& step : steps) {
        step.act();
        // Called for every row, even those expecting no rebuild, as it also sets the baseline for
        // the next.
        EXPECT_EQ(since(), step.rebuilt) << step.what;
        if (step.hash)
            EXPECT_EQ(menus().LastSessionStateHash, step.hash) << step.what;
    }
}

TEST_F(Coordinator, FreezeQuittingAndUnknownData) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme);
    app->Freeze = true;
    EXPECT_TRUE(menus().ReceiveBC(post(s)));
    // An integer is not data the menus know, yet while frozen it gets the same true as a session
    // and no rebuild.
    EXPECT_TRUE(menus().ReceiveBC(QVariant(42)));
    EXPECT_EQ(since(), "0 0 0");
    app->Freeze = false;

    EXPECT_FALSE(menus().ReceiveBC(QVariant(QStringLiteral("hello"))));
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("GlobalMenu.ReceiveBC received unknown data of type") +
                                                 QString::number(QMetaType::QString)));
    EXPECT_EQ(since(), "0 0 0");

    // The session began before the freeze, and its start is caught up by this first post after it.
    // False is the answer to a handled post as well as to unknown data, so the counts and the
    // warning tell them apart.
    EXPECT_FALSE(menus().ReceiveBC(post(s)));
    EXPECT_EQ(since(), "0 1 1");
    // Kept so the last check can show that there was a hash for ClearCache to clear.
    const QString hash = menus().LastSessionStateHash;
    app->SetQuiting();
    menus().ClearCache();
    menus().UpdateMenus();
    EXPECT_EQ(since(), "0 0 0");
    EXPECT_EQ(menus().LastSessionStateHash, "") << "the cleared hash stays as it was left";
    EXPECT_FALSE(hash.isEmpty());
}

TEST_F(Coordinator, AppearanceNoticeAndTheSessionBusReachTheMenus) {
    auto acme = project(QStringLiteral("Acme"));
    flush();
    // Discards the rebuilds caused by making the project, leaving the session start alone to be
    // counted.
    since();
    auto s = timing(acme);
    flush();
    EXPECT_EQ(since(), "0 1 1") << "the session bus delivers the start";
    EXPECT_EQ(tray.ToolTip, "Acme 0:00");
}

TEST_F(Coordinator, TheThemeNoticeUpdatesWithoutForcingARebuild) {
    app->IdleKeeper = std::make_shared<IdleKeeper>();
    auto s = timing(project(QStringLiteral("Acme")));
    menus().UpdateMenus();
    // The menus are now up to date and counted, so the first notice meets an unchanged state.
    since();
    LogCapture log;
    NotificationObserver observer;
    observer.GotNotification(QStringLiteral("AppleInterfaceThemeChangedNotification"));
    EXPECT_EQ(since(), "0 0 0") << "an unchanged state rebuilds nothing";
    EXPECT_TRUE(log.msgs().contains("Theme Change Detected"));
    advance(60);
    // The lower-case spelling is recognised too. A minute has passed, and the QuickStart menu is
    // rebuilt as well, which a session post at a new minute does not do.
    observer.GotNotification(QStringLiteral("appleinterfacethemechangednotification"));
    EXPECT_EQ(since(), "1 1 1") << "a changed state catches up";
    app->IdleKeeper.reset();
}
