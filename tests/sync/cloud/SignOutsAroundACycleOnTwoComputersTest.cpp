// A change made just before a sign-out or while a cycle runs that a sign-out,
// a sign-in over it or a refused password meets: Work offline with nothing
// running, Work offline while the cycle runs, the Sync page's Continue
// (a sign-out and a sign-in) while the cycle runs, and a password changed on
// another device. In each the change must reach the other computer of the
// account, and stay on this one.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class SignOutsAroundACycle : public TwoComputers {
protected:
    // The cycle's pull is answered late, so that the test can act while the
    // cycle runs. Call it under ASSERT_NO_FATAL_FAILURE.
    void startASlowCycle(int seconds) {
        server.request("/admin/fault", QStringLiteral("{\"delay\": %1}").arg(seconds).toUtf8());
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    }
    void waitForTheSyncsToEnd(bool oneMoreFollows = false) {
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 120000));
        flush();
        // The sync a sign-out owes follows the running cycle as it ends.
        if (oneMoreFollows)
            waitUntil([&] { return dravik->SyncThreadRunning(); }, 5000);
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();
    }
};

TEST_F(SignOutsAroundACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by SignOutsAroundACycle.TheChangeReachesTheOtherComputer";
    // "password|<new>": the password was changed on another device, and the
    // user signs in here with the new one.
    serveAsOther([this](const QString& line) {
        if (line.startsWith(QLatin1String("password|"))) {
            signIn(server.base, accounts.base, line.section('|', 1));
            return HasFatalFailure() ? QStringList{"sign-in failed"} : QStringList{};
        }
        return carryOut(line);
    });
}

// Cases S1, S2, S4, the sign-in over a running cycle (after a sign-out, and
// without one, as a sign-in asked for by another window is) and Sign out
// completely while a cycle runs.
TEST_F(SignOutsAroundACycle, TheChangeReachesTheOtherComputer) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    for (const char* k : {"SO1", "SO2", "SO3", "SO4", "SO5", "SO6"})
        onThis({QStringLiteral("project|%1 Work").arg(QLatin1String(k)),
                QStringLiteral("category|%1 Dev|5000").arg(QLatin1String(k)),
                QStringLiteral("session|%1 draft|%1 Work|%1 Dev").arg(QLatin1String(k))});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("SignOutsAroundACycle.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    const auto heldThere = [&](const char* k, qint64 seconds) {
        return onOther({QStringLiteral("at|%1").arg(seconds), "sync", QStringLiteral("describe|%1 ").arg(QLatin1String(k))})
            .join('\n')
            .toStdString();
    };

    // S1: Work offline right after the change, nothing running.
    at(100);
    onThis({"notes|SO1 draft|SO1 edited before the sign-out"});
    dravik->Logout(true, true);
    ASSERT_NO_FATAL_FAILURE(waitForTheSyncsToEnd());
    EXPECT_EQ(heldThere("SO1", 130),
              "synced\ncategory Dev 5000\nproject Work\nsession edited before the sign-out|Work|Dev|5000|open");
    EXPECT_EQ(recordsNamed("SO1 ").join('\n').toStdString(),
              "category Dev 5000\nproject Work\nsession edited before the sign-out|Work|Dev|5000|open");
    at(150);
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));

    // S2: Work offline while the cycle runs, the change made during it.
    at(200);
    ASSERT_NO_FATAL_FAILURE(startASlowCycle(3));
    onThis({"notes|SO2 draft|SO2 edited during the cycle"});
    dravik->Logout(true, true);
    ASSERT_NO_FATAL_FAILURE(waitForTheSyncsToEnd(true));
    EXPECT_EQ(heldThere("SO2", 230),
              "synced\ncategory Dev 5000\nproject Work\nsession edited during the cycle|Work|Dev|5000|open");
    at(250);
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed("SO2 ").join('\n').toStdString(),
              "category Dev 5000\nproject Work\nsession edited during the cycle|Work|Dev|5000|open");

    // The Sync page's Continue while the cycle runs: a sign-out, then a
    // sign-in, which stops the running helper.
    at(300);
    ASSERT_NO_FATAL_FAILURE(startASlowCycle(3));
    onThis({"notes|SO3 draft|SO3 edited before signing in again"});
    dravik->Logout(true, true);
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_NO_FATAL_FAILURE(waitForTheSyncsToEnd());
    at(320);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(heldThere("SO3", 340),
              "synced\ncategory Dev 5000\nproject Work\nsession edited before signing in again|Work|Dev|5000|open");
    EXPECT_EQ(recordsNamed("SO3 ").join('\n').toStdString(),
              "category Dev 5000\nproject Work\nsession edited before signing in again|Work|Dev|5000|open");

    // A sign-in over the running cycle with no sign-out before it.
    at(360);
    ASSERT_NO_FATAL_FAILURE(startASlowCycle(3));
    onThis({"notes|SO6 draft|SO6 edited before a sign-in over the cycle"});
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_NO_FATAL_FAILURE(waitForTheSyncsToEnd());
    at(370);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(heldThere("SO6", 380),
              "synced\ncategory Dev 5000\nproject Work\nsession edited before a sign-in over the cycle|Work|Dev|5000|open");
    EXPECT_EQ(recordsNamed("SO6 ").join('\n').toStdString(),
              "category Dev 5000\nproject Work\nsession edited before a sign-in over the cycle|Work|Dev|5000|open");

    // S4: the password changed on another device; the cycle that meets it
    // signs out, and the change made while it ran waits for the new one.
    at(400);
    ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(QStringLiteral("changed-elsewhere-4")));
    QStringList boxes;
    ModuleMsgBoxThreadSafe::setPresenter([&boxes](const QString& m) { boxes << m; });
    ASSERT_NO_FATAL_FAILURE(startASlowCycle(2));
    onThis({"notes|SO4 draft|SO4 edited while the password was refused"});
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->isLoggedIn() && !boxes.isEmpty(); },
                          60000));
    flush();
    ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(), "Did you change your password? We couldn't sign you in.");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("You've been logged out."))) << boxes.first().toStdString();
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    at(450);
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base, QStringLiteral("changed-elsewhere-4")));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed("SO4 ").join('\n').toStdString(),
              "category Dev 5000\nproject Work\nsession edited while the password was refused|Work|Dev|5000|open");
    const QStringList there = onOther({"at|470", "password|changed-elsewhere-4", "sync", "describe|SO4 "});
    EXPECT_EQ(there.join('\n').toStdString(),
              "synced\ncategory Dev 5000\nproject Work\nsession edited while the password was refused|Work|Dev|5000|open");

    // "Sign out completely" while the cycle runs: the sign-out, then the
    // data file saved and closed, its records gone from memory.
    at(500);
    ASSERT_NO_FATAL_FAILURE(startASlowCycle(3));
    onThis({"notes|SO5 draft|SO5 edited before signing out completely"});
    dravik->Logout(true, true);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app->ClientKeeper->EraseAll();
    dravik->FileIsClosing();
    File::FileLoaded = false;
    ASSERT_NO_FATAL_FAILURE(waitForTheSyncsToEnd(true));
    EXPECT_EQ(heldThere("SO5", 530),
              "synced\ncategory Dev 5000\nproject Work\nsession edited before signing out completely|Work|Dev|5000|open");
    stopOther();
}

}  // namespace
