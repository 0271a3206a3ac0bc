#pragma once

// The loaded program of IdleFixture, whose away windows are the program's own
// windows: the idle poll is driven tick by tick over an in-memory idle time,
// and the windows that open are found on screen.
#include "tests/app/away/AwayWindowsOnScreen.h"
#include "tests/app/idle/IdleFixture.h"

#include "model/session/AwayAnsweredElsewhere.h"
#include "platform/files/FolderItem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include <QPointer>

class AwayFixture : public IdleFixture {
public:
    // The tables of the tests reach these.
    using IdleFixture::advance;
    using IdleFixture::keeper;
    using IdleFixture::tick;
    using IdleFixture::timing;
    using IdleFixture::web;

    // A home of its own: the preferences file of one test is not the next's.
    ScopedHome home;

    void SetUp() override {
        IdleFixture::SetUp();
        app->Prefs->WarnMe = true;
        app->Prefs->WarnIdleTicks = 18000;  // 300 seconds
        app->Prefs->StopOthers = 0;  // several timers may run at once
        keeper().MakeAwayWindow = &Away_win::Make;
        hearAnswersFromElsewhere();
    }
    // Cloud rows that say an absence was answered on another computer reach
    // the keeper in use (the start-up wired the one it made).
    static void hearAnswersFromElsewhere() {
        AwayAnsweredElsewhere() = [](const std::shared_ptr<Session>& session, const Date& closedAt) {
            if (App* a = App::instance(); a && a->IdleKeeper)
                a->IdleKeeper->WindowWasClosedRemotely(session, closedAt);
        };
    }
    void TearDown() override {
        deleteAwayWindows();
        IdleFixture::TearDown();
    }
    // A keeper of its own again (after a new start), its windows real.
    void reinstallKeeper() {
        installKeeper();
        keeper().MakeAwayWindow = &Away_win::Make;
        hearAnswersFromElsewhere();
    }
    // The user works at the computer for that long, seen by a poll every
    // minute.
    void work(qint64 seconds) {
        for (; seconds >= 60; seconds -= 60)
            tick(0, 60);
        if (seconds > 0)
            tick(0, double(seconds));
    }
    // The user is seen at the computer, leaves for that long and comes back.
    void absence(double seconds) {
        tick(0, 0);
        tick(seconds, seconds);
        tick(0, 0);
    }
    // A Web session timed through `worked` seconds of work, then the user
    // away for `away` seconds and back.
    std::shared_ptr<Session> timedThenAway(qint64 worked, double away) {
        auto s = timing(web, 0);
        work(worked);
        absence(away);
        return s;
    }
    // What waits on the session bus and on the sessions' own buses.
    void deliver() {
        for (int round = 0; round < 3; ++round) {
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                s->Bus()->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
        }
    }
    // The only away window on screen; a failure when there is another count.
    Away_win* onlyWindow() {
        const auto list = awayWindows();
        EXPECT_EQ(list.size(), 1);
        return list.size() == 1 ? list.first() : nullptr;
    }
    // The data file saved, closed and opened again, as the next run opens it.
    void saveAndReopen() {
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    // The program quits (its quit sequence), `later` seconds pass and it
    // starts again on the same home and data file, reading its preferences.
    // With cloud sync on at the quit (keepTimers) the timers run on through
    // it; the next start opens the file without signing in.
    void quitAndStartAgain(qint64 later, bool keepTimers = true) {
        app->Prefs->WinPrefSyncCloud = keepTimers;
        EXPECT_FALSE(app->Event_CancelClose());
        deleteAwayWindows();
        advance(double(later));
        startNewShell();
        app->Prefs->Read();
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->FilePath = FolderItem(dataPath());
        app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
};
