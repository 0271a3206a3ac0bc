// Changes made while a cycle runs, a sign-out that turns cloud sync off
// before it ends, and the server down for that cycle and for the one the
// sign-out owed: nothing reaches the account then. The account's next
// sign-in here, with the program still running or after a quit and a new
// start, must still bring every change to the other computer, each record
// once and as it stood at the sign-out. Two whole programs, the real sync
// helper and the stand-ins.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class WhatASignOutKeptBehindAServerDown : public TwoComputers {};

struct Round {
    const char* id;
    bool quitFirst;   // a quit and a new start before the sign-in
};

QStringList named(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace(QStringLiteral("%1"), prefix);
    return out;
}

TEST_F(WhatASignOutKeptBehindAServerDown, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by WhatASignOutKeptBehindAServerDown.TheNextSignInSendsItOnce";
    serveAsOther();
}

TEST_F(WhatASignOutKeptBehindAServerDown, TheNextSignInSendsItOnce) {
    if (isOther())
        GTEST_SKIP();
    const Round rounds[] = {{"c14-", false}, {"c15-", true}};
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const Round& r : rounds)
        onThis(named({"category|%1Cat|1000", "project|%1Work", "session|%1a|%1Work|%1Cat",
                      "session|%1gone|%1Work|%1Cat"},
                     r.id));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("WhatASignOutKeptBehindAServerDown.OtherComputer"));
    ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});

    qint64 seconds = 100;
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.id);
        const QString prefix = QString::fromLatin1(r.id);
        // The pull stalls, then every request fails: the server went down.
        at(seconds);
        server.request("/admin/script",
                       "[{\"stall\": 3}, {\"status\": 503}, {\"status\": 503}, {\"status\": 503}, "
                       "{\"status\": 503}, {\"status\": 503}, {\"status\": 503}, {\"status\": 503}]");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        onThis(named({"notes|%1a|%1b", "session|%1new|%1Work|%1Cat", "delete|%1gone", "category-rate|%1Cat|2500"},
                     prefix));
        flush();
        ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
        dravik->Logout(false, true);
        flush();
        ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";
        ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000))
            << "what the sign-out kept was never taken";
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();
        EXPECT_TRUE(dravik->LastSyncFailed) << "the server was down, yet the cycle succeeded";
        server.request("/admin/script", "[]");
        const QStringList before =
            onOther({QStringLiteral("at|%1").arg(seconds + 10), "sync", "describe|" + prefix});
        EXPECT_EQ(before.join('\n').toStdString(),
                  "synced\ncategory Cat 1000\nproject Work\nsession a|Work|Cat|1000|open\n"
                  "session gone|Work|Cat|1000|open")
            << "the changes reached the account through a server that was down";

        at(seconds + 20);
        app->Prefs->WinPrefSyncCloud = true;
        if (r.quitFirst) {
            quit();
            ASSERT_NO_FATAL_FAILURE(startAgain());
        } else {
            ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        }
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QStringList want{"category Cat 2500", "project Work", "session b|Work|Cat|2500|open",
                               "session new|Work|Cat|2500|open"};
        EXPECT_EQ(recordsNamed(prefix).join('\n').toStdString(), want.join('\n').toStdString()) << "this computer";
        const QStringList there =
            onOther({QStringLiteral("at|%1").arg(seconds + 30), "sync", "describe|" + prefix});
        EXPECT_EQ(there.join('\n').toStdString(), ("synced\n" + want.join('\n')).toStdString())
            << "the other computer";
        seconds += 100;
    }
    stopOther();
}

}  // namespace
