// Sync Now, Download All From Cloud, Backup Database, Resync With Calendar,
// Remove Duplicates and the help commands that open windows.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/CloudResync.h"
#include "app/menubar/MenuBar1.h"
#include "core/WindowMakers.h"
#include "platform/UserFolders.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <sqlite3.h>

namespace {

// The preferences and tips windows as the commands see them.
class PagedWindow : public QWidget {
    Q_OBJECT
public:
    // Commands land here in call order. The bool is formatted as a number, so
    // PressButton("tbSync", true) is kept as "PressButton tbSync 1".
    QStringList calls;
    // Q_INVOKABLE makes the method callable by name through Qt's meta-object, so a caller can
    // reach it holding just a QWidget. It needs Q_OBJECT above and the .moc include at the end of
    // the file.
    Q_INVOKABLE void PressButton(const QString& item, bool select) {
        calls << QStringLiteral("PressButton %1 %2").arg(item).arg(select);
    }
    Q_INVOKABLE void AdvancePastTutorial() { calls << QStringLiteral("AdvancePastTutorial"); }
};

class Maintenance : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        // Borrowed from app, which keeps ownership; TearDown has to finish with it before the base
        // class tears down.
        d = app->Dravik.get();
        ASSERT_NE(d, nullptr);
        for (const QString& name : {WindowMakers::kPreferences, WindowMakers::kTipsWizard}) {
            // The maker builds its window on the first request and returns the same one
            // afterwards. It captures name by value because the loop variable is gone by the time
            // a command asks, and this because the windows live in the fixture.
            WindowMakers::Register(name, [this, name](const WindowMakers::Request&) {
                if (!windows.contains(name))
                    windows.insert(name, new PagedWindow);
                return windows.value(name);
            });
        }
    }
    void TearDown() override {
        // The limit is static, so a test that shortens it would otherwise shorten it for the tests
        // that follow.
        CloudResync::TimeLimitMs = CloudResync::kDefaultTimeLimitMs;
        // The makers go before the windows are deleted: they capture this fixture and would hand
        // out dangling pointers from the hash.
        WindowMakers::Unregister(WindowMakers::kPreferences);
        WindowMakers::Unregister(WindowMakers::kTipsWizard);
        qDeleteAll(windows);
        // Null when the ASSERT in SetUp failed, since GoogleTest still runs TearDown then.
        if (d) {
            d->SyncInProgress = false;
            d->CloseDB();
            d->CurrentUserID = 0;
        }
        if (other)
            sqlite3_close(other);
        // Guarded: deleting one window may take others with it.
        QList<QPointer<QWidget>> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                mains << w;
        // A window already destroyed along with an earlier one reads as null here, and deleting
        // null does nothing.
        for (const QPointer<QWidget>& w : mains)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    // Signed in to cloud sync with a local sync database holding one row.
    void signIn() {
        dbPath = dir->path() + QStringLiteral("/cloud.sqlite");
        QString error;
        ASSERT_TRUE(d->OpenDB(dbPath, &error)) << error.toStdString();
        // The table is there to be counted: one row after sign-in is the base for the row counts
        // in the backup test.
        d->DB.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        d->DB.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        // The signed-in state is written straight into the fields, without a sign-in request; the
        // assertion at the end confirms that the controller accepts it as signed in.
        d->CurrentUserID = 7;
        d->mCurrentUserName = QStringLiteral("ann@example.org");
        d->mCurrentUserPassword = QStringLiteral("pw");
        app->Prefs->WinPrefSyncCloud = true;
        ASSERT_TRUE(d->isLoggedIn());
    }
    // A second connection keeps the write-ahead log and its index on disk
    // when the controller closes its own.
    void holdLogFiles() {
        // SQLite removes both log files when the last connection closes. Without this extra
        // connection they would vanish by themselves, and the check that the download deletes them
        // would prove nothing.
        ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES (2)", nullptr, nullptr, nullptr), SQLITE_OK);
        // These files exist only in write-ahead mode, so the two checks also confirm that the
        // database runs in it.
        ASSERT_TRUE(QFileInfo::exists(dbPath + "-wal"));
        ASSERT_TRUE(QFileInfo::exists(dbPath + "-shm"));
    }
    // Null until a command has opened that window; looking it up doesn't create it.
    PagedWindow* window(const QString& name) { return windows.value(name); }

    DravikBase* d = nullptr;
    QString dbPath;
    sqlite3* other = nullptr;
    // Owned by the fixture and keyed by maker name, so a window outlives the command that opened
    // it and its calls can be read afterwards.
    QHash<QString, PagedWindow*> windows;
};

TEST_F(Maintenance, SyncNowSyncsOnlyWhenSignedInElseShowsTheSyncPage) {
    loadNewFile();
    int spinners = 0;
    QObject::connect(app.get(), &Shell::syncSpinnerRequested, [&] { ++spinners; });

    // Local-network sync chosen, then cloud sync chosen but signed out.
    for (bool cloud : {false, true}) {
        SCOPED_TRACE(cloud ? "signed out" : "cloud sync off");
        app->Prefs->WinPrefSyncCloud = cloud;
        EXPECT_TRUE(MenuBar1::Route("FileSyncNow", -1, nullptr, nullptr));
        ASSERT_NE(window(WindowMakers::kPreferences), nullptr);
        EXPECT_TRUE(window(WindowMakers::kPreferences)->isVisible());
        // Taking the entry out lets the second round see its own call first. It also leaves the
        // list empty, so the last check of this test shows that a signed-in sync doesn't open the
        // page.
        EXPECT_EQ(window(WindowMakers::kPreferences)->calls.takeFirst(), "PressButton tbSync 1");
        EXPECT_FALSE(d->SyncNowPending());
        EXPECT_EQ(spinners, 0);
    }

    // Signed in, with syncing paused by an earlier error: the pause goes.
    signIn();
    d->PauseSyncing = true;
    d->SyncInProgress = true;  // the request then waits as one deferred call
    EXPECT_TRUE(app->mSyncNow());
    EXPECT_FALSE(d->PauseSyncing);
    EXPECT_TRUE(d->SyncNowPending());
    EXPECT_EQ(spinners, 1);
    EXPECT_TRUE(window(WindowMakers::kPreferences)->calls.isEmpty());
}

TEST_F(Maintenance, HelpWindowsOpenThroughTheRegistryOrFallBackToTheHelpPages) {
    EXPECT_TRUE(app->HelpiPhoneSync_Action());
    EXPECT_EQ(window(WindowMakers::kPreferences)->calls, QStringList{"PressButton tbSync 1"});
    EXPECT_TRUE(app->HelpTipsWizard_Action());
    EXPECT_EQ(window(WindowMakers::kTipsWizard)->calls, QStringList{"AdvancePastTutorial"});
    EXPECT_TRUE(window(WindowMakers::kTipsWizard)->isVisible());
    EXPECT_TRUE(shell.openedUrls.isEmpty());

    // With the makers gone the same two actions must still report success, but by opening a help
    // page each instead of a window.
    WindowMakers::Unregister(WindowMakers::kPreferences);
    WindowMakers::Unregister(WindowMakers::kTipsWizard);
    EXPECT_FALSE(app->MenuItemAvailable("HelpiPhoneSync")) << "disabled until the window exists";
    EXPECT_FALSE(app->MenuItemAvailable("HelpTipsWizard"));
    EXPECT_TRUE(app->HelpiPhoneSync_Action());
    EXPECT_TRUE(app->HelpTipsWizard_Action());
    ASSERT_EQ(shell.openedUrls.size(), 2);
    // The first address belongs to HelpiPhoneSync, which was called first.
    EXPECT_EQ(shell.openedUrls[0].toString(), app->VendorSite.Address + "/dev/help/");
}

TEST_F(Maintenance, DownloadAllFromCloudAsksAndNeedsASignIn) {
    loadNewFile();
    signIn();
    // Starts unpaused, so that a pause left behind by Cancel would show below.
    d->PauseSyncing = false;
    dialogs.answers = {UserDialogs::Answer::Cancel};
    EXPECT_TRUE(MenuBar1::Route("HelpBellwickCloudFullResync", -1, nullptr, nullptr));
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].message, "Resync with the cloud?");
    EXPECT_TRUE(dialogs.dialogs[0].explanation.contains("will be lost.\n\nResyncing can sometimes"));
    EXPECT_EQ(CloudResync::Running(), nullptr);
    EXPECT_FALSE(d->PauseSyncing) << "Cancel changes nothing";
    EXPECT_TRUE(d->HasDB());

    // Clearing the user is enough to count as signed out while the database stays open. Even with
    // the question answered by Action, the command must then leave both database and pause alone.
    d->CurrentUserID = 0;
    dialogs.answers = {UserDialogs::Answer::Action};
    EXPECT_TRUE(app->FullCloudResync());
    EXPECT_EQ(dialogs.asked.last(), "You must be logged in to resync");
    EXPECT_TRUE(d->HasDB());
    EXPECT_FALSE(d->PauseSyncing);
}

TEST_F(Maintenance, DownloadAllFromCloudWaitsWithoutBlockingThenDeletesTheDatabaseAndItsLog) {
    loadNewFile();
    signIn();
    holdLogFiles();
    // Holds the resync in its waiting stage until the test clears the flag further down.
    d->SyncInProgress = true;
    dialogs.answers = {UserDialogs::Answer::Action};
    LogCapture log;
    ASSERT_TRUE(app->FullCloudResync()) << "the command returns at once";
    CloudResync* resync = CloudResync::Running();
    ASSERT_NE(resync, nullptr);
    EXPECT_TRUE(d->PauseSyncing);
    bool finished = false, result = false;
    // Connected before the event loop runs again, so that the end of the wait can't slip by
    // unnoticed.
    QObject::connect(resync, &CloudResync::finished, [&](bool r) {
        finished = true;
        result = r;
    });

    // The main thread goes on working while the cycle runs.
    int ticks = 0;
    // The ticker fires only if the event loop is being served, so a count above zero shows that
    // the wait doesn't block the main thread.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    ASSERT_TRUE(waitUntil([&] { return resync->Progress() && resync->Progress()->isVisible(); }, 5000))
        << "a long wait shows its progress";
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(d->HasDB()) << "nothing is deleted while a cycle runs";
    EXPECT_FALSE(finished);

    d->SyncInProgress = false;
    ASSERT_TRUE(waitUntil([&] { return finished; }, 5000));
    EXPECT_TRUE(result);
    EXPECT_FALSE(d->HasDB());
    // The empty suffix is the database file itself, followed by its log and the log's index.
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(dbPath + suffix)) << "left behind: " << suffix;
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(d->PauseSyncing);
    EXPECT_EQ(log.msgs().filter("App.FullCloudResync: User requested a full Bellwick resync").size(), 1);
    // Signing in again asks with the sign-in dialog, which nobody answers here.
    EXPECT_EQ(dialogs.asked.last(), "Error encountered while attempting cloud sign in");
    EXPECT_EQ(CloudResync::Running(), nullptr);
}

// A cycle that runs past the limit: the download gives up, says so, and
// leaves syncing as it found it (a pause kept silently would stop every
// later sync of this computer without a word).
TEST_F(Maintenance, DownloadAllFromCloudGivesUpAndSaysSoWhenTheCycleRunsOn) {
    loadNewFile();
    signIn();
    // Short enough for the limit to pass well within the five seconds waited below; TearDown
    // restores the default.
    CloudResync::TimeLimitMs = 300;
    d->PauseSyncing = false;  // syncing as a signed-in computer does
    d->SyncInProgress = true;
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->FullCloudResync());
    CloudResync* resync = CloudResync::Running();
    ASSERT_NE(resync, nullptr);
    // Starts as true, so the false expected below must have come from the signal.
    bool finished = false, result = true;
    QObject::connect(resync, &CloudResync::finished, [&](bool r) {
        finished = true;
        result = r;
    });
    // Counted before the wait, so that exactly one new message can be put down to giving up.
    const qsizetype asked = dialogs.asked.size();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 5000));
    EXPECT_FALSE(result);
    ASSERT_EQ(dialogs.asked.size(), asked + 1) << "the user is told";
    EXPECT_EQ(dialogs.asked.last(),
              "The sync in progress did not finish, so nothing was downloaded. Please try again later.");
    EXPECT_TRUE(d->HasDB());
    EXPECT_TRUE(QFileInfo::exists(dbPath));
    EXPECT_FALSE(d->PauseSyncing) << "the next cycles run as before";
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
}

TEST_F(Maintenance, BackupDatabaseWritesTheSameDesktopFile) {
    loadNewFile();
    const QString target = UserFolders::desktop() + "/DravikTestBackup.sqlite";
    // Clears a backup left by an earlier run, which could pass for the result of this one.
    QFile::remove(target);
    EXPECT_TRUE(MenuBar1::Route("HelpBellwickCloudTestLocalDbBackup", 1, nullptr, nullptr));
    EXPECT_EQ(dialogs.asked.last(), "Backup Failed!\n\nThere is no sync database to back up: Bellwick Cloud sync is "
                                    "off or not signed in.\n\nBackup file: " +
                                        target)
        << "no local sync database is open";

    signIn();
    for (int run = 0; run < 2; ++run) {
        // Sign-in left one row. Run 0 adds 10 and the copy holds 2 rows; run 1 adds 11 and it
        // holds 3. A stale first backup would still count 2.
        d->DB.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {SQLiteValue::ofInteger(10 + run)});
        EXPECT_TRUE(MenuBar1::Route("HelpBellwickCloudTestLocalDbBackup", 1, nullptr, nullptr));
        EXPECT_EQ(dialogs.asked.last(), "Backup Success!");
        sqlite3* copy = nullptr;
        ASSERT_EQ(sqlite3_open(target.toUtf8().constData(), &copy), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT count(*) FROM t", -1, &q, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(q, 0), 2 + run) << "the second backup replaces the first";
        // The statement is finalized first, because sqlite3_close refuses to close a connection
        // that still has one open.
        sqlite3_finalize(q);
        sqlite3_close(copy);
    }

    // A folder stands where the file goes: the copy can't be made there.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(MenuBar1::Route("HelpBellwickCloudTestLocalDbBackup", 1, nullptr, nullptr));
    // Only the start and end of the message are fixed here; the reason in between is left open.
    EXPECT_TRUE(dialogs.asked.last().startsWith("Backup Failed!\n\nThe ")) << dialogs.asked.last().toStdString();
    EXPECT_TRUE(dialogs.asked.last().endsWith("\n\nBackup file: " + target)) << dialogs.asked.last().toStdString();
    // The QFile::remove at the top of this test doesn't remove folders, so this one would block
    // the next run.
    QDir(target).removeRecursively();
}

TEST_F(Maintenance, ResyncWithCalendarExplainsWhenNoProjectUsesOne) {
    loadNewFile();
    EXPECT_TRUE(MenuBar1::Route("EditResynchiCal", -1, nullptr, nullptr));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0], "None of your projects currently integrate with a calendar.\n\nTo enable calendar "
                                "integration, please choose the menu item, Edit-->Edit This Project.");
}

TEST_F(Maintenance, RemoveDuplicatesKeepsOneOfEachAndReportsTheCount) {
    const auto web = loadNewFile();
    addSession(web, 600, QStringLiteral("same"));
    addSession(web, 600, QStringLiteral("same"));
    // Counted with both equal sessions in place: Cancel must leave this number, and the removal
    // must lower it by one.
    const qsizetype before = sessionCount();

    dialogs.answers = {UserDialogs::Answer::Cancel};
    EXPECT_TRUE(MenuBar1::Route("EditRemoveDuplicates", -1, nullptr, nullptr));
    EXPECT_EQ(sessionCount(), before) << "Cancel changes nothing";
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].alternateCaption, "Backup Now...");

    // Backup Now... cancelled at its save dialog: the removal still follows.
    // Every main window holds an empty placeholder session, and placeholders
    // of one project made in the same second are identical too: the windows
    // are opened a second apart so that only the two sessions above match.
    advance(1);
    auto* stale = new MainWindow(web);
    stale->show();
    advance(1);
    // Alternate picks the "Backup Now..." button.
    dialogs.answers = {UserDialogs::Answer::Alternate};
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    EXPECT_EQ(dialogs.saveRequests.size(), 1) << "the backup asked where to";
    EXPECT_EQ(sessionCount(), before - 1);
    EXPECT_EQ(dialogs.asked.last(), "Removed 1 duplicates.");
    int mainWindows = 0;
    // A closed window may still be listed, so a window counts here only if it is visible and not
    // marked closed.
    for (QWidget* w : app->WindowList())
        if (auto* m = qobject_cast<MainWindow*>(w); m && !m->WindowWasClosed && m->isVisible())
            ++mainWindows;
    EXPECT_EQ(mainWindows, 1) << "the windows closed, one new main window opened";

    // A second pass must find nothing, which also shows that the placeholder of the newly opened
    // window isn't taken for a duplicate.
    dialogs.answers = {UserDialogs::Answer::Action};
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    EXPECT_EQ(dialogs.asked.last(), "No duplicates were found.");
}

}  // namespace

#include "MaintenanceTest.moc"
