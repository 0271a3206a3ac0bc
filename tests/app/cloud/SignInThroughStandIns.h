#pragma once

// Signs a whole running program in to cloud sync against the stand-in
// account service and sync server, as the sign-in window does with
// "Remember me" off, and waits for the sign-in's own load and sync to end.
#include "core/App.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/StandIns.h"

#include <gtest/gtest.h>

namespace standins {

// Call it under ASSERT_NO_FATAL_FAILURE: a refused sign-in ends the test.
inline void SignInThroughStandIns(App& app, const AccountService& accounts, const SyncServer& sync,
                                  const QString& user) {
    DravikBase* d = app.Dravik.get();
    PointAt(*d, accounts, sync);
    app.SafeMode = false;
    app.SetStageCode(App::kFinalStage);
    app.Prefs->CloudLoginRememberMe = false;
    SyncKeeper::LastLoggedInUserName.clear();
    ASSERT_TRUE(d->Login(user, UserNamed(user).password));
    ASSERT_TRUE(File::FileLoaded) << "the sign-in loads the cloud's data";
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
}

}  // namespace standins
