// A cycle fails (offline, the server refusing) with a change made during it
// waiting behind the cycle, and the program ends: the user quits while the
// cycle runs, or the program is killed right after it. A quit must end the
// program all the same, not wait for a server the user can't mend; either
// way the change must reach the other computer of the account after the
// next start, which reads only the database.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class AFailingCycleEndedByAQuitOrAKill : public TwoComputers {};

TEST_F(AFailingCycleEndedByAQuitOrAKill, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by AFailingCycleEndedByAQuitOrAKill.TheProgramEndsAndTheChangeArrives";
    serveAsOther();
}

// Cases K2 and K5, with the helper failing as offline and as refused by the
// server.
TEST_F(AFailingCycleEndedByAQuitOrAKill, TheProgramEndsAndTheChangeArrives) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* key;
        const char* helperSays;
        bool quit;  // a quit while the cycle runs; else a kill after it
    } rows[] = {
        {"QF1", "Error: 5 network_connection_failed", true},
        {"QF2", "Error 500 (sglib) the server refused the request", true},
        {"QF3", "Error: 5 network_connection_failed", false},
        {"QF4", "Error 500 (sglib) the server refused the request", false},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(400));
    for (const Row& r : rows)
        onThis({QStringLiteral("project|%1 Work").arg(QLatin1String(r.key)),
                QStringLiteral("category|%1 Dev|5000").arg(QLatin1String(r.key)),
                QStringLiteral("session|%1 draft|%1 Work|%1 Dev").arg(QLatin1String(r.key))});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("AFailingCycleEndedByAQuitOrAKill.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    const QString realHelper = dravik->Settings.HelperPath;
    qint64 t = 100;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const QString key = QLatin1String(r.key);
        at(t += 100);
        const QString script = files.filePath(key + QStringLiteral(".sh"));
        TestFiles::writeFile(script, QByteArray("#!/bin/sh\ncat > /dev/null\nsleep 2\necho '") + r.helperSays + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dravik->Settings.HelperPath = script;
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        onThis({"notes|" + key + " draft|" + key + " edited before the end"});
        if (r.quit) {
            bool quit = false;
            dravik->QuitApplication = [&quit] { quit = true; };
            dravik->ShouldQuit = true;  // Quit while the cycle runs
            EXPECT_TRUE(waitUntil([&] { return quit; }, 30000)) << "the program stayed open";
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 30000));
            dravik->QuitApplication = {};
            EXPECT_TRUE(dravik->LastSyncFailed);
            dravik->Settings.HelperPath = realHelper;
            // The process ends: the records go with it.
            onThis({"quit-and-start"});
        } else {
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 30000));
            EXPECT_TRUE(dravik->LastSyncFailed);
            dravik->Settings.HelperPath = realHelper;
            // Killed: nothing more is written.
            dravik->DB.close();
            app->SessionKeeper->EraseAll();
            app->ProjectKeeper->EraseAll();
            app->CatKeeper->EraseAll();
            app->ClientKeeper->EraseAll();
            ASSERT_NO_FATAL_FAILURE(startAgain());
        }
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QString want = "category Dev 5000\nproject Work\nsession edited before the end|Work|Dev|5000|open";
        EXPECT_EQ(recordsNamed(key + " ").join('\n').toStdString(), want.toStdString()) << "this computer";
        EXPECT_EQ(onOther({QStringLiteral("at|%1").arg(t + 50), "sync", "describe|" + key + " "}).join('\n').toStdString(),
                  ("synced\n" + want).toStdString())
            << "the other computer";
    }
    stopOther();
}

}  // namespace
