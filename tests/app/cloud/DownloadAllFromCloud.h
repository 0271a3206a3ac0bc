#pragma once

// Two computers of one account, this one with the shell, where a case runs
// Download All From Cloud the way a user does: the command, Ann typing her
// password, "Resync complete", and the cycles after it.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "app/CloudResync.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/CurrentFile.h"

#include <QScopeGuard>

class DownloadAllFromCloud : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        scopedDialogs.emplace(&dialogs);
    }
    void TearDown() override {
        dravik->ShowLoginDialog = nullptr;
        scopedDialogs.reset();
        WithShell<TwoComputers>::TearDown();
    }
    // Runs the download to its end and two cycles after it, each of which
    // must leave syncing running and the status up to date. lastCycleStalls:
    // the server answers nothing to the cycle the download runs first, past
    // the download's time limit.
    void downloadAll(bool lastCycleStalls = false) {
        dravik->ShowLoginDialog = [this](bool) {
            DravikBase::LoginDialogResult typed;
            typed.Cancelled = false;
            typed.UserName = user.name;
            typed.Password = user.password;
            return typed;
        };
        dialogs.answers = {UserDialogs::Answer::Action};
        dialogs.asked.clear();
        const int limitBefore = CloudResync::TimeLimitMs;
        const auto restoreLimit = qScopeGuard([limitBefore] { CloudResync::TimeLimitMs = limitBefore; });
        if (lastCycleStalls) {
            CloudResync::TimeLimitMs = 1500;
            server.request("/admin/fault", "{\"stall\": 120}");
        }
        ASSERT_TRUE(shellApp().FullCloudResync());
        if (CloudResync* resync = CloudResync::Running()) {
            bool finished = false;
            QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
            ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        }
        ASSERT_FALSE(dialogs.asked.isEmpty());
        ASSERT_EQ(dialogs.asked.last().toStdString(), "Resync complete");
        ASSERT_TRUE(dravik->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_FALSE(dravik->PauseSyncing);
        EXPECT_TRUE(app->Prefs->LastCloudSyncMessage.startsWith(QStringLiteral("Up to date as of ")))
            << app->Prefs->LastCloudSyncMessage.toStdString();
    }
    // Both computers hold exactly these records named "D9 ...", the other
    // after one more sync; the other computer then stops.
    void expectOnBoth(const QStringList& expected) {
        ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("D9 "), expected, 180));
        stopOther();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
};
