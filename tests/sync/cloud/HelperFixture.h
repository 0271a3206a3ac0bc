#pragma once

// Records with the cloud sync controller of a program that has signed in,
// the real sync helper, and syncing let run: for tests against the stand-in
// sync server.

#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

class HelperFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        auto me = std::make_shared<cEmployee>();
        me->UID = "77";
        me->FullName = "Ann Cloud";
        app->EmployeeKeeper->AddEmployee(me);
        app->Prefs->WinPrefSyncCloud = true;
        app->SetStageCode(App::kFinalStage);
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        dravik = app->Dravik.get();
        dravik->Settings.HelperPath = TestFiles::binaryDir() + QStringLiteral("/src/BellwickSync");
    }
    void TearDown() override {
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        dravik->DB.close();
        dravik->Settings = DravikBase::CloudSettings();
        ModuleMsgBoxThreadSafe::setPresenter({});
        CloudRecordsFixture::TearDown();
    }
    // Opens the account (a first download) and lets syncing run.
    void signIn(const QString& base, const QString& user = QStringLiteral("ann@example.org"),
                const QString& password = QStringLiteral("pw"), int64_t id = 77) {
        dravik->Settings.SyncServer = base;
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, id));
        dravik->PauseSyncing = false;
    }
    // One cycle; true when it ran to its end and succeeded.
    bool cycle() {
        dravik->SyncNow();
        if (!dravik->SyncThreadRunning())
            return false;
        const bool ended = waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000);
        flush();
        return ended && !dravik->LastSyncFailed;
    }
    DravikBase* dravik = nullptr;
};
