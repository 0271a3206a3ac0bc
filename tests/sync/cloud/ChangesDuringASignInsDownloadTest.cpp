// A sign-in that has to download the account's database first keeps the
// main loop turning while the helper runs: timers, a phone's sync and
// queued calls go on changing records meanwhile. What changes then is the
// user's newest work: it must come through the download, the reload of the
// records from the new database and the upload after it, onto the other
// computer of the account and into this computer's database. Also a first
// download the server refuses: the file's work waits for the next sign-in.
#include "tests/sync/cloud/TwoComputers.h"
#include "core/WindowMakers.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class ChangesDuringASignInsDownload : public TwoComputers {};

TEST_F(ChangesDuringASignInsDownload, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ChangesDuringASignInsDownload.StandOnBothComputers";
    serveAsOther();
}

// Sign-in's first download (aim of the round): an edit, a new session and a
// deletion made while the helper downloads.
TEST_F(ChangesDuringASignInsDownload, StandOnBothComputers) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(400));
    onThis({"project|FD Work", "category|FD Dev|5000", "session|FD kept|FD Work|FD Dev",
            "session|FD edited|FD Work|FD Dev", "session|FD deleted|FD Work|FD Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangesDuringASignInsDownload.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    // This computer's database of the account goes (as the reset after a
    // refused push does): signed out, the data file still open.
    WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return new QWidget; });
    dravik->ClearAndReloadOnConstraintError();
    WindowMakers::Unregister(WindowMakers::kPreferences);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
    ASSERT_FALSE(QFile::exists(DravikBase::LocalDBPath(user.name)));
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    ASSERT_EQ(onOther({"at|60", "session|FD there|FD Work|FD Dev", "sync"}).join('\n'), "synced");

    // The download's pull is answered late; once the helper has made the
    // database file, the records change.
    at(120);
    bool changedDuringTheSignIn = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (changedDuringTheSignIn || !QFile::exists(DravikBase::LocalDBPath(user.name)))
            return;
        changedDuringTheSignIn = true;
        watch.stop();
        onThis({"notes|FD edited|FD edited during the download", "session|FD new during the download|FD Work|FD Dev",
                "delete|FD deleted"});
    });
    watch.start();
    server.request("/admin/fault", "{\"delay\": 3}");
    File::FileLoaded = true;
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    watch.stop();
    ASSERT_TRUE(changedDuringTheSignIn) << "the main loop never turned during the download";
    at(150);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList want = {
        "category Dev 5000",
        "project Work",
        "session edited during the download|Work|Dev|5000|open",
        "session kept|Work|Dev|5000|open",
        "session new during the download|Work|Dev|5000|open",
        "session there|Work|Dev|5000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("FD "), want, 200));
    onThis({"quit-and-start"});
    EXPECT_EQ(recordsNamed("FD ").join('\n').toStdString(), want.join('\n').toStdString())
        << "after the next start, from the database alone";
    stopOther();
}

// Case S5: the server refuses the first download; the sign-in fails with
// nothing of the account's database left, and the next one brings both
// computers' work together.
TEST_F(ChangesDuringASignInsDownload, AFailedDownloadLeavesTheWorkForTheNextSignIn) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(400));
    onThis({"project|FF Work", "category|FF Dev|5000", "session|FF synced|FF Work|FF Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangesDuringASignInsDownload.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return new QWidget; });
    dravik->ClearAndReloadOnConstraintError();
    WindowMakers::Unregister(WindowMakers::kPreferences);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    onThis({"at|60", "session|FF made while signed out|FF Work|FF Dev"});
    ASSERT_EQ(onOther({"at|70", "session|FF there|FF Work|FF Dev", "sync"}).join('\n'), "synced");

    at(120);
    File::FileLoaded = true;
    app->Prefs->WinPrefSyncCloud = true;
    server.request("/admin/fault", "{\"status\": 500, \"when\": \"before\"}");
    EXPECT_FALSE(dravik->Login(user.name, user.password));
    EXPECT_FALSE(dravik->isLoggedIn());
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(), "Could not open local database");
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(DravikBase::LocalDBPath(user.name) + QLatin1String(suffix))) << suffix;
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn && !dravik->SyncThreadRunning(); }, 60000));
    flush();
    EXPECT_EQ(recordsNamed("FF ").join('\n').toStdString(),
              "category Dev 5000\nproject Work\nsession made while signed out|Work|Dev|5000|open\n"
              "session synced|Work|Dev|5000|open")
        << "the failed sign-in leaves the records";

    at(180);
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList want = {
        "category Dev 5000",
        "project Work",
        "session made while signed out|Work|Dev|5000|open",
        "session synced|Work|Dev|5000|open",
        "session there|Work|Dev|5000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("FF "), want, 240));
    stopOther();
}

}  // namespace
