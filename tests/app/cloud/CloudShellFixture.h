#pragma once

// A headless program made by its own Init over a data file of its own (the
// life-cycle fixture), with the stand-in account service and sync server up
// and Ann's local sync database gone; signed out again and cleaned up after.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsSecretStore.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/StandIns.h"

class CloudShellFixture : public LifeCycleFixture {
public:
    static inline const QString kAnn = QStringLiteral("ann@example.org");

    void SetUp() override {
        LifeCycleFixture::SetUp();
        ASSERT_TRUE(accounts.start());
        ASSERT_TRUE(syncServer.start());
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        d = app->Dravik.get();
        removeDB();
    }
    void TearDown() override {
        // A stand-in that did not start failed SetUp before the controller
        // was taken: there is no sync to wind down, and the run goes on.
        if (d)
            windDownSync();
        removeDB();
        Utils::SecretStore::ForgetPassword(kAnn);
        SyncKeeper::LastLoggedInUserName.clear();
        ModuleMsgBoxThreadSafe::setPresenter({});
        LifeCycleFixture::TearDown();
    }
    void windDownSync() {
        if (d->SyncThreadRunning())
            d->SyncHelperKill();
        waitUntil([&] { return !d->SyncThreadRunning(); }, 20000);
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        QCoreApplication::processEvents();
        // No cycle starts on the way out (the sign-out asks for one when
        // changes wait for upload): one running while the application goes
        // would hand its rows to windows whose settings are gone.
        d->PauseSyncing = true;
        d->DB.close();
        d->Logout(true, true);
        d->mCurrentUserName.clear();
        d->Settings = DravikBase::CloudSettings();
    }
    // The controller pointed at the stand-ins, out of safe mode, as a
    // final build that remembers no account.
    void readyToSignIn() {
        standins::PointAt(*d, accounts, syncServer);
        app->SafeMode = false;
        app->SetStageCode(App::kFinalStage);
        app->Prefs->CloudLoginRememberMe = false;
    }
    static void removeDB() {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(kAnn) + QString::fromLatin1(s));
    }

    standins::AccountService accounts;
    standins::SyncServer syncServer;
    DravikBase* d = nullptr;
};
