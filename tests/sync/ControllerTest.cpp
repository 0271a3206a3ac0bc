// The one sync controller and its starting state.
#include "sync/cloud/DravikBase.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <type_traits>

TEST(Controller, OneInstanceWithItsStartingState) {
    std::shared_ptr<DravikBase> a = DravikBase::GetInstance();
    EXPECT_EQ(DravikBase::GetInstance(), a);
    // The class can't be default-constructed from outside, so the shared pointer from GetInstance
    // is the way to get one.
    static_assert(!std::is_default_constructible_v<DravikBase>, "only GetInstance makes one");

    EXPECT_TRUE(a->PauseSyncing);
    for (bool flag : {a->SyncInProgress.load(), a->PauseOutboundSyncing.load(), a->ShouldQuit.load(),
                      a->HaveLocalChangesToUpload.load(), a->LastSyncFailed.load(),
                      a->CurrentlyUploadingLocalChanges, a->SyncNowQueued, a->UserManualSignin})
        EXPECT_FALSE(flag);
    EXPECT_EQ(a->CurrentUserID, 0);
    EXPECT_FALSE(a->HasDB());
    EXPECT_TRUE(a->QueueSnapshot().empty());
    EXPECT_TRUE(a->EmployeesToNotify().empty());
    ASSERT_NE(a->MyBroadcaster, nullptr);
    ASSERT_NE(a->mTimer, nullptr);
    // QTimer counts in milliseconds, so this is a tick every ten seconds. It repeats and is
    // already running when the controller is handed out.
    EXPECT_EQ(a->mTimer->interval(), 10000);
    EXPECT_FALSE(a->mTimer->isSingleShot());
    EXPECT_TRUE(a->mTimer->isActive());

    // Released by everyone, the next call makes a fresh one.
    a->CurrentUserID = 5;
    // This was the test's only reference. GetInstance doesn't keep the object alive by itself, so
    // the 5 set above goes with it and the next call reads 0.
    a.reset();
    EXPECT_EQ(DravikBase::GetInstance()->CurrentUserID, 0);
}
