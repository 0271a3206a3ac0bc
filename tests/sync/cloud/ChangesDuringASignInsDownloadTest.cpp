// A sign-in that has to download the account's database first keeps the
// main loop turning while the helper runs: timers, a phone's sync and
// queued calls go on changing records meanwhile. What changes then is the
// user's newest work: it must come through the download, the reload of the
// records from the new database and the upload after it, onto the other
// computer of the account and into this computer's database.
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

}  // namespace
