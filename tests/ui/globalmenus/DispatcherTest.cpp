#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/ui/ShellRecorder.h"

#include "core/diagnostics/Debug.h"
#include "ui/main/MainWindow.h"

#include <QApplication>

class Dispatcher : public WithShellRecorder<GlobalMenuFixture> {
protected:
    void choose(const QString& caption, const MenuTag& tag = MenuTag()) {
        app->GlobalMenu->MenuItemAction(caption, tag);
    }
    static MenuTag text(const char* t) { return MenuTag::Of(QString::fromLatin1(t)); }
    bool warned(const QString& text) { return Debug::WarningHistory().contains(text); }
    void TearDown() override {
        QList<QPointer<QWidget>> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                mains << w;
        for (const QPointer<QWidget>& w : mains)
            delete w.data();
        GlobalMenuFixture::TearDown();
    }
    LogCapture log;
};

TEST_F(Dispatcher, CaptionsStopPauseAndResumeTheNamedProjectsSession) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme);

    // The tag "PAUSE" plays no part; seven leading blanks are trimmed.
    choose(QStringLiteral("Pause Acme"), text("PAUSE"));
    EXPECT_TRUE(s->IsPaused());
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Selected Acme")));
    choose(QStringLiteral("resume acme"));
    EXPECT_TRUE(s->IsTiming());
    choose(QStringLiteral("       Stop Acme"));
    EXPECT_FALSE(s->IsTiming() || s->IsPaused()) << "no window shows Acme: the session itself stops";

    // "StopXAcme": the name is everything after the fifth character.
    auto s2 = timing(acme);
    choose(QStringLiteral("StopXAcme"));
    EXPECT_FALSE(s2->IsTiming());

    // Resume with neither a running nor a paused session: the failure warning.
    choose(QStringLiteral("Resume Acme"));
    EXPECT_TRUE(warned(QStringLiteral("EVENT: cGlobalMenu.MenuItemAction\n")) ||
                warned(QStringLiteral("EVENT: cGlobalMenu.MenuItemAction ")));
    EXPECT_FALSE(s2->IsTiming());
}

TEST_F(Dispatcher, ResumeWithARunningAndAPausedSessionTakesTheRunningOne) {
    app->Prefs->StopOthers = 0;
    auto acme = project(QStringLiteral("Acme"));
    auto paused = timing(acme);
    paused->Pause(true, true);
    auto running = timing(acme);
    choose(QStringLiteral("Resume Acme"));
    EXPECT_TRUE(running->IsTiming());
    EXPECT_TRUE(paused->IsPaused()) << "nothing changes";
}

TEST_F(Dispatcher, StopGoesThroughTheFrontmostWindowThatTimesTheProject) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme);
    auto idle = window(QStringLiteral("idle"), acme);
    auto front = window(QStringLiteral("front"), acme);
    front->IsRunning = true;
    auto back = window(QStringLiteral("back"), acme);
    back->IsPaused = true;

    struct Row {
        bool bringToFront;
        QStringList calls;
    };
    for (const Row& row : {Row{true, {"front.StopTiming", "front.Show"}}, Row{false, {"front.StopTiming"}}}) {
        calls.clear();
        app->Prefs->BringAppToFront = row.bringToFront;
        choose(QStringLiteral("Stop Acme"), text("STOP"));
        EXPECT_EQ(calls, row.calls) << "BringAppToFront " << row.bringToFront;
        EXPECT_TRUE(s->IsTiming()) << "the window stops it, not the dispatcher";
    }

    // No window times Acme: the session itself.
    front->IsRunning = back->IsPaused = false;
    calls.clear();
    choose(QStringLiteral("Stop Acme"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(s->IsTiming());
}

TEST_F(Dispatcher, StartAndNewSessionCommandsActOnWindows) {
    auto acme = project(QStringLiteral("Acme"));
    auto beta = project(QStringLiteral("Beta"));
    auto one = window(QStringLiteral("one"), acme);
    window(QStringLiteral("two"), beta);
    window(QStringLiteral("three"), acme);

    // One timer in one window: a second window on Acme starting too would
    // leave the first one's timer stopped at no time, stored in Acme.
    choose(QStringLiteral("Start Acme"), text("START"));
    EXPECT_EQ(calls, (QStringList{"one.StartTiming"}));
    calls.clear();
    one->IsPaused = true;
    choose(QStringLiteral("Start Acme"), text("START"));
    EXPECT_EQ(calls, (QStringList{"three.StartTiming"})) << "the window on Acme that times nothing";
    one->IsPaused = false;
    calls.clear();
    choose(QStringLiteral("Start..."), text(""));
    EXPECT_EQ(calls, (QStringList{"one.StopTiming", "one.StartTiming"})) << "only the frontmost";

    calls.clear();
    windows.clear();
    choose(QStringLiteral("Start..."));
    choose(QStringLiteral("Start Acme"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Selected ..")));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Selected Acme")));
}

TEST_F(Dispatcher, TagsDecideBeforeCaptions) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme);

    // A session tag: running pauses, paused continues (the shell continues
    // it in a main window), stopped logs the not-active warning.
    choose(QString(), MenuTag::Of(s));
    EXPECT_TRUE(s->IsPaused());
    EXPECT_TRUE(asked.isEmpty());
    choose(QString(), MenuTag::Of(s));
    EXPECT_EQ(asked, QStringList{"QuickStartProject session Acme"}) << "continued in a main window";
    s->StopTiming(true, true);
    choose(QString(), MenuTag::Of(s));
    EXPECT_TRUE(warned(QStringLiteral("cGlobalMenu.MenuItemAction: Menu item selected but session was not active")));
    EXPECT_EQ(asked.size(), 1) << "a stopped session is not continued";

    // "OPEN" with a Stop caption shows the program; nothing stops.
    auto s3 = timing(acme);
    choose(QStringLiteral("Stop Acme"), text("open"));
    EXPECT_TRUE(s3->IsTiming());
    choose(QStringLiteral("RECENT:"), text("PLACEHOLDER"));
    EXPECT_TRUE(warned(QStringLiteral("Placeholder called")));

    // A record deleted since the menu was built: nothing.
    MenuTag gone;
    {
        auto temporary = std::make_shared<Project>(QStringLiteral("Temp"), QString());
        gone = MenuTag::Of(temporary);
    }
    choose(QStringLiteral("Stop Acme"), gone);
    EXPECT_TRUE(s3->IsTiming()) << "the caption is not read either";

    choose(QStringLiteral("Stop"));
    EXPECT_TRUE(warned(QStringLiteral("cGlobalMenu.MenuItemAction no project found for \n")) ||
                warned(QStringLiteral("cGlobalMenu.MenuItemAction no project found for")));
    choose(QStringLiteral("Show the weather"));
    EXPECT_TRUE(warned(QStringLiteral("No action taken for menu item Show the weather")));
}

TEST_F(Dispatcher, NamesWithAmpersandsAndSharedNamesFindTheTimingProject) {
    auto rd = project(QStringLiteral("R&D"), true);
    auto s = timing(rd);
    app->GlobalMenu->UpdateMenus();

    // From the status menu: the action carries the caption as built.
    ASSERT_TRUE(app->GlobalMenu->MenuLet);
    QMenu* status = app->GlobalMenu->MenuLet->menu.get();
    QAction* pause = item(status, QStringLiteral("Pause R&&D"));
    ASSERT_NE(pause, nullptr) << listing(status).join('\n').toStdString();
    pause->trigger();
    EXPECT_TRUE(s->IsPaused());

    // From the notification-area menu, whose captions gain an access key.
    app->Prefs->MenuLetShowIcon = false;
    app->GlobalMenu->ClearCache();
    app->GlobalMenu->UpdateMenus();
    tray.Activate(TrayIcon::Reason::Context);
    ASSERT_TRUE(tray.ContextMenu);
    QAction* stop = item(tray.ContextMenu, QStringLiteral("&Stop R&&D"));
    ASSERT_NE(stop, nullptr) << listing(tray.ContextMenu).join('\n').toStdString();
    stop->trigger();
    EXPECT_FALSE(s->IsTiming() || s->IsPaused());

    // Two projects named Acme; the second one times.
    project(QStringLiteral("Acme"));
    auto second = project(QStringLiteral("Acme"));
    auto s2 = timing(second);
    choose(QStringLiteral("Pause Acme"));
    EXPECT_TRUE(s2->IsPaused());
    choose(QStringLiteral("Stop Acme"));
    EXPECT_FALSE(s2->IsPaused() || s2->IsTiming());
}

// C29, C32 beside the retroactive menu: the global menus' recent row of a
// timer, chosen after the timer was turned the way the row offered (paused
// or resumed elsewhere while the menu was up), leaves it so; a row built
// after the change still acts.
TEST_F(Dispatcher, ARecentRowChosenAfterItsTimerTurnedElsewhereLeavesIt) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme, 600);
    app->RecentProjects->AddProject(acme);

    auto row = MenuPictures::RecentRowOf(acme, QStringLiteral("StatusMenu"));
    ASSERT_TRUE(row && row->state == MenuPictures::RecentRow::State::Timing);
    s->Pause(true, true);
    choose(row->caption, row->tag);
    EXPECT_TRUE(s->IsPaused()) << "a timer paused elsewhere is not resumed by its Pause row";
    EXPECT_TRUE(asked.isEmpty());

    row = MenuPictures::RecentRowOf(acme, QStringLiteral("StatusMenu"));
    ASSERT_TRUE(row && row->state == MenuPictures::RecentRow::State::Paused);
    s->Resume(true, true);
    choose(row->caption, row->tag);
    EXPECT_TRUE(s->IsTiming()) << "a timer resumed elsewhere is not paused by its Resume row";

    row = MenuPictures::RecentRowOf(acme, QStringLiteral("StatusMenu"));
    choose(row->caption, row->tag);
    EXPECT_TRUE(s->IsPaused()) << "a row of the timer as it is pauses it";
    s->StopTiming(true, true);
}
