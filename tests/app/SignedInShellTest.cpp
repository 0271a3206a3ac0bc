// What the shell asks of a signed-in cloud sync: coming back to the program
// after longer than the sync period, and the new-day roll-over, each run a
// cycle of the real helper against the stand-in sync server and account
// service; signed out, neither syncs.
#include "tests/app/cloud/CloudShellFixture.h"

#include "app/CloudResync.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsSecretStore.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/sync/cloud/StandIns.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class SignedInShell : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(signedInAndHeldStill());
        // The period the sync controller reads from the server's properties.
        syncdb::Peek(DravikBase::LocalDBPath(kAnn))
            .exec(QStringLiteral("INSERT INTO global_properties (prop_name, prop_value) VALUES ('k_Sync_Frequency_Secs', '600')"));
    }

    // A new session, written to the local sync database and waiting there
    // for the next cycle's push.
    QString newWork(const QString& notes) {
        auto s = addSession(project, 600, notes);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return s->UID;
    }
    // The guids of the session rows the server holds.
    QStringList serverSessions() {
        QStringList out;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            out << cols.value("guid").toString();
        return out;
    }
    // True when the request started a cycle, which then ran to its end.
    bool cycleRan() {
        if (!d->SyncThreadRunning())
            return false;
        EXPECT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
        return true;
    }
    // Download All From Cloud, confirmed, Ann typing her password when the
    // sign-in window asks; it completes, she is signed in, and the records
    // it handed to the sync database have been taken in. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void downloadAllFromCloudAsAnn() {
        d->ShowLoginDialog = [](bool) {
            DravikBase::LoginDialogResult typed;
            typed.Cancelled = false;
            typed.UserName = kAnn;
            typed.Password = standins::UserNamed(kAnn).password;
            return typed;
        };
        dialogs.answers = {UserDialogs::Answer::Action};
        ASSERT_TRUE(app->FullCloudResync());
        if (CloudResync* resync = CloudResync::Running()) {
            bool finished = false;
            QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
            ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        }
        ASSERT_FALSE(dialogs.asked.isEmpty());
        ASSERT_EQ(dialogs.asked.last().toStdString(), "Resync complete");
        ASSERT_TRUE(d->isLoggedIn());
        // The sign-in hands every record to the sync database from a thread
        // of its own; the program's loop takes them in.
        ASSERT_TRUE(
            waitUntil([&] { return app->ChangeKeeper->SnapshotSizes() == QList<int>({0, 0, 0, 0, 0}); }, 30000));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        if (d->SyncThreadRunning())
            ASSERT_TRUE(cycleRan());
    }
    // Other.bwd, a data file of this user's written with cloud sync off,
    // holding a project of its own ("Only in the other file") that the open
    // one does not; its path in `path`. Call under ASSERT_NO_FATAL_FAILURE.
    void writeOtherFile(QString& path) {
        path = dir->path() + QStringLiteral("/Other.bwd");
        auto own = std::make_shared<Project>(QStringLiteral("Only in the other file"), QString());
        app->ProjectKeeper->AddNewProject(own, true, false);
        const FolderItem current = app->Prefs->FilePath;
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->FilePath = FolderItem(path);
        ASSERT_TRUE(File::SaveFile());
        app->Prefs->FilePath = current;
        app->Prefs->WinPrefSyncCloud = true;
        own->DeleteMe(false);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
};

}  // namespace

TEST_F(SignedInShell, ComingBackAfterLongerThanTheSyncPeriodSyncsAtOnce) {
    struct Row {
        const char* name;
        qint64 away;
        bool syncs;
    };
    const Row rows[] = {
        {"away for exactly the period", 600, false},
        {"away one second longer", 601, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString uid = newWork(QString::fromLatin1(row.name));
        app->Event_Deactivate();
        advance(row.away);
        app->Event_Activate();
        EXPECT_EQ(app->LastTimeAwaySeconds, row.away);
        EXPECT_EQ(cycleRan(), row.syncs);
        EXPECT_EQ(serverSessions().contains(uid), row.syncs);
    }
}

TEST_F(SignedInShell, TheNewDayRollOverSyncsOnlyWhileSignedIn) {
    const QString first = newWork(QStringLiteral("late work"));
    app->NewDayCleanup(true);
    EXPECT_TRUE(cycleRan());
    EXPECT_TRUE(serverSessions().contains(first));

    // Cloud sync switched off: no longer signed in, so the roll-over asks
    // for nothing.
    const QString second = newWork(QStringLiteral("early work"));
    app->Prefs->WinPrefSyncCloud = false;
    ASSERT_FALSE(d->isLoggedIn());
    app->NewDayCleanup(true);
    EXPECT_FALSE(d->SyncThreadRunning());
    EXPECT_FALSE(d->SyncNowPending());
    EXPECT_FALSE(serverSessions().contains(second));
}

// 09r5-35: Remove Duplicates while signed in: the copy it removes leaves the
// local sync database and the server, and the next cycles do not bring it
// back; the one it keeps stays on both.
TEST_F(SignedInShell, ADuplicateRemovedStaysGoneAfterTheNextSyncs) {
    const QString a = newWork(QStringLiteral("the same call"));
    const QString b = newWork(QStringLiteral("the same call"));
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(cycleRan());
    ASSERT_TRUE(serverSessions().contains(a) && serverSessions().contains(b));
    const QString gone = std::min(a, b);
    const QString kept = std::max(a, b);

    dialogs.answers = {UserDialogs::Answer::Action};
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    ASSERT_FALSE(dialogs.asked.isEmpty());
    EXPECT_EQ(dialogs.asked.last().toStdString(), "Removed 1 duplicates.");
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const auto rows = [&](const QString& uid) {
        return syncdb::Peek(DravikBase::LocalDBPath(kAnn))
            .one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(uid));
    };
    EXPECT_EQ(rows(gone).toStdString(), "0") << "the lower UID goes";
    EXPECT_EQ(rows(kept).toStdString(), "1");

    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        advance(60);
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(cycleRan());
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(serverSessions().contains(gone));
        EXPECT_TRUE(serverSessions().contains(kept));
        EXPECT_EQ(rows(gone).toStdString(), "0");
        qsizetype left = 0;
        for (const auto& s : project->GetAllSessions())
            left += !s->Deleted() && s->Comment() == QStringLiteral("the same call");
        EXPECT_EQ(left, 1) << "one call in the records";
    }
}

// 09r5-37: Download All From Cloud promises to keep what is new here: a
// session already in the local sync database but not yet sent, and one made
// a moment before whose change still waits on the bus, are in the records
// and on the server after the resync, beside the one the server had.
TEST_F(SignedInShell, DownloadAllFromCloudKeepsWhatWasNotYetSent) {
    const QString synced = newWork(QStringLiteral("already on the server"));
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(cycleRan());
    ASSERT_TRUE(serverSessions().contains(synced));
    advance(60);
    const QString unsent = newWork(QStringLiteral("in the database, not sent"));
    const QString waiting = addSession(project, 600, QStringLiteral("made just before"))->UID;

    // The sign-in window asks again, and Ann types her password.
    ASSERT_NO_FATAL_FAILURE(downloadAllFromCloudAsAnn());
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(cycleRan());

    const auto inRecords = [&](const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted();
    };
    const QStringList onServer = serverSessions();
    for (const QString& uid : {synced, unsent, waiting}) {
        SCOPED_TRACE(uid.toStdString());
        EXPECT_TRUE(inRecords(uid));
        EXPECT_TRUE(onServer.contains(uid));
    }
    d->ShowLoginDialog = nullptr;
}

// 09r7-X4: Download All From Cloud while a timer runs: the session comes back
// from the server still timing from its own start, so stopping it half an
// hour after the resync gives the full hour; the resync neither stops it nor
// restarts it from the moment of the reload.
TEST_F(SignedInShell, DownloadAllFromCloudKeepsATimerRunningFromItsStart) {
    auto timed = addSession(project, 0, QStringLiteral("timed across the resync"));
    ASSERT_TRUE(timed);
    timed->StartTiming(false);
    ASSERT_TRUE(timed->IsTiming());
    const QString uid = timed->UID;
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(cycleRan());
    ASSERT_TRUE(serverSessions().contains(uid));
    advance(1800);

    ASSERT_NO_FATAL_FAILURE(downloadAllFromCloudAsAnn());

    const auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->Deleted());
    EXPECT_TRUE(again->IsTiming()) << "the timer still runs";
    advance(1800);
    again->StopTiming(true, false);
    EXPECT_EQ(again->GetTimeUnrounded(), 3600) << "timed from its own start, not from the reload";
    d->ShowLoginDialog = nullptr;
}

// A change made a moment before the quit still waits on the change keeper's
// bus when the quit begins: it reaches the local sync database, which is what
// the next start reads (the data file is not saved while cloud sync is on),
// however the quit comes: the Quit command, the Quit item of the status-bar
// and Dock menus (in the event loop, followed by what the program does once
// the loop has ended), also while a sync runs and the change waits behind
// it, or while outbound sync is paused, whose changes wait in memory. The
// rows a cycle brings reach the records before the quit writes the change
// over them: another copy's length and this copy's notes both stand.
namespace {

struct QuitWay {
    const char* name;
    bool fromTheMenus;
    bool outboundPaused;
    bool syncRuns;
    // The running cycle brings another copy's change of the session's
    // length, which the records have not taken when the quit writes.
    bool bringsALength;
    // A cycle's rows with that length were handed to the main thread and
    // wait on the sync controller's bus when the quit begins.
    bool rowsWaitOnTheBus;
};

class SignedInQuit : public SignedInShell, public ::testing::WithParamInterface<QuitWay> {};

}  // namespace

TEST_P(SignedInQuit, AChangeWaitingAtTheQuitReachesTheSyncDatabase) {
    const QuitWay& way = GetParam();
    auto s = addSession(project, 600, QStringLiteral("first notes"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const QString uid = s->UID;
    const auto notes = [&] {
        return syncdb::Peek(DravikBase::LocalDBPath(kAnn))
            .one(QStringLiteral("SELECT notes FROM session WHERE guid = '%1'").arg(uid));
    };
    ASSERT_EQ(notes().toStdString(), "first notes");
    const auto length = [&] {
        return syncdb::Peek(DravikBase::LocalDBPath(kAnn))
            .one(QStringLiteral("SELECT duration FROM session WHERE guid = '%1'").arg(uid));
    };
    QTemporaryDir other;
    if (way.bringsALength) {
        // Another copy of Ann's account: the helper alone on a database of
        // its own takes the session and lengthens it to half an hour.
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(cycleRan());
        const QString otherDB = other.filePath(QStringLiteral("other.dat"));
        const auto otherSync = [&] {
            QProcess run;
            run.start(d->Settings.HelperPath, {otherDB, QStringLiteral("bellwick"), syncServer.base, kAnn});
            run.write(standins::UserNamed(kAnn).password.toUtf8());
            run.closeWriteChannel();
            const bool ended = run.waitForFinished(60000);
            const QByteArray said = run.readAllStandardOutput() + run.readAllStandardError();
            EXPECT_TRUE(said.contains("BWSYNCOK")) << said.toStdString();
            return ended && said.contains("BWSYNCOK");
        };
        ASSERT_TRUE(otherSync());
        syncdb::Peek(otherDB).exec(
            QStringLiteral("UPDATE session SET duration = 1800, last_modified = %1 WHERE guid = '%2'")
                .arg(kStartMs / 1000 + 60)
                .arg(uid));
        ASSERT_TRUE(otherSync());
        advance(120);
    }
    d->PauseOutboundSyncing = way.outboundPaused;
    // The user's edit, a minute after the session was last synced.
    advance(60);
    if (!way.syncRuns)
        s->SetComment(QStringLiteral("notes edited as the user quit"));
    if (way.outboundPaused) {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_EQ(d->QueueSnapshot().size(), 1u) << "held in memory by the pause";
    }
    if (way.syncRuns) {
        // The cycle's pull is answered late: the change waits behind it in
        // the outbound queue.
        syncServer.request(QStringLiteral("/admin/fault"), "{\"delay\": 2}");
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return d->SyncInProgress.load(); }, 10000));
        s->SetComment(QStringLiteral("notes edited as the user quit"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_EQ(d->QueueSnapshot().size(), 1u) << "queued behind the cycle";
    }
    if (way.rowsWaitOnTheBus) {
        // The end of a cycle: its helper committed another copy's length,
        // and the rows that changed since the cycle's snapshot are handed
        // over for the next delivery of the controller's bus.
        ASSERT_TRUE(d->CreateDBSnapShot());
        syncdb::Peek(DravikBase::LocalDBPath(kAnn))
            .exec(QStringLiteral("UPDATE session SET duration = 1800 WHERE guid = '%1'").arg(uid));
        const auto rows = d->GatherChanges();
        ASSERT_TRUE(rows.has_value());
        ASSERT_TRUE(d->BroadcastChanges(*rows, false));
        ASSERT_EQ(s->DurationNotIncludingRunningTimer(), 600) << "not delivered yet";
    }
    if (way.fromTheMenus) {
        // As the program runs: the menu's Quit in the event loop, and once
        // the loop has ended the quit sequence if it has not run yet.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(60000);
        QTimer::singleShot(0, qApp, [] { File::QuitNow(false); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        guard.stop();
        if (!app->QuitSequenceDone())
            app->Event_CancelClose();
    } else {
        EXPECT_FALSE(app->Event_CancelClose());
    }
    EXPECT_TRUE(app->QuitSequenceDone());
    EXPECT_EQ(notes().toStdString(), "notes edited as the user quit");
    EXPECT_EQ(length().toStdString(), way.bringsALength || way.rowsWaitOnTheBus ? "1800" : "600");
    EXPECT_TRUE(d->QueueSnapshot().empty());
    d->PauseOutboundSyncing = false;
}

INSTANTIATE_TEST_SUITE_P(Ways, SignedInQuit,
                         ::testing::Values(QuitWay{"TheQuitCommand", false, false, false, false, false},
                                           QuitWay{"TheStatusBarMenusQuit", true, false, false, false, false},
                                           QuitWay{"TheStatusBarMenusQuitWhileASyncRuns", true, false, true, false, false},
                                           QuitWay{"TheStatusBarMenusQuitWhileASyncBringsALength", true, false,
                                                   true, true, false},
                                           QuitWay{"TheQuitCommandWithACyclesRowsWaiting", false, false, false,
                                                   false, true},
                                           QuitWay{"OutboundSyncPaused", false, true, false, false, false}),
                         [](const ::testing::TestParamInfo<QuitWay>& info) { return std::string(info.param.name); });


// Added after the first cases were run, from the command's code: Download
// All From Cloud waits for the running cycle, and the program goes on
// meanwhile. A data file opened then, with "Turn off cloud sync?" answered
// Yes, leaves the account by the user's choice. The download was asked for
// the file that closed: it must neither sign the account back in over the
// file now open (whose every record would go up to the account) nor ask for
// a password; it says that nothing was downloaded.
TEST_F(SignedInShell, DownloadAllFromCloudLeavesAFileOpenedDuringItsWaitSignedOut) {
    QString other;
    ASSERT_NO_FATAL_FAILURE(writeOtherFile(other));
    int passwordsAsked = 0;
    d->ShowLoginDialog = [&](bool) {
        ++passwordsAsked;
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = false;
        typed.UserName = kAnn;
        typed.Password = standins::UserNamed(kAnn).password;
        return typed;
    };
    // A cycle whose pull is answered late: the download waits for it.
    syncServer.request(QStringLiteral("/admin/fault"), "{\"delay\": 2}");
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return d->SyncInProgress.load(); }, 10000));
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->FullCloudResync());
    QPointer<CloudResync> resync = CloudResync::Running();
    ASSERT_TRUE(resync) << "waits for the running cycle";
    bool finished = false;
    QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });

    // "Turn off cloud sync?" Yes, and the questions of the open after it.
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    ASSERT_TRUE(app->mFileOpen(FolderItem(other))) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    ASSERT_FALSE(d->isLoggedIn());
    const qsizetype asked = dialogs.asked.size();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));

    EXPECT_FALSE(d->isLoggedIn()) << "signed back in over the file opened meanwhile";
    EXPECT_EQ(passwordsAsked, 0);
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), other);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Only in the other file")));
    ASSERT_EQ(dialogs.asked.size(), asked + 1) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dialogs.asked.last().startsWith(QLatin1String("Nothing was downloaded")))
        << dialogs.asked.last().toStdString();
    d->ShowLoginDialog = nullptr;
}

namespace {

// Case C2: Download All From Cloud waits for the running cycle and the user
// quits meanwhile. The quit goes on (nothing was queued for the sync
// database) and saves; the wait then ends with the sync database still in
// its place, no sign-in asked for and nothing said after the quit.
TEST_F(SignedInShell, DownloadAllFromCloudDeletesNothingAfterAQuitBegunDuringItsWait) {
    int passwordsAsked = 0;
    d->ShowLoginDialog = [&](bool) {
        ++passwordsAsked;
        return DravikBase::LoginDialogResult{};
    };
    const QString db = DravikBase::LocalDBPath(kAnn);
    ASSERT_TRUE(QFile::exists(db));
    syncServer.request(QStringLiteral("/admin/fault"), "{\"delay\": 2}");
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return d->SyncInProgress.load(); }, 10000));
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->FullCloudResync());
    QPointer<CloudResync> resync = CloudResync::Running();
    ASSERT_TRUE(resync) << "waits for the running cycle";
    bool finished = false;
    QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
    const qsizetype asked = dialogs.asked.size();

    const bool postponed = app->Event_CancelClose();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
    EXPECT_TRUE(QFile::exists(db)) << "the sync database was deleted during the quit (postponed: " << postponed
                                   << ")";
    EXPECT_EQ(passwordsAsked, 0);
    EXPECT_EQ(dialogs.asked.size(), asked) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    d->ShowLoginDialog = nullptr;
}

}  // namespace

namespace {

// Case C4, added after reading the command's code: Download All From Cloud
// has deleted the sync database and signs in again, and the sign-in window
// asks for the password. Behind it, a data file is double-clicked and opened
// (no account is signed in then, so nothing asks). The password typed then
// was asked for the cloud data the user asked to download: it must not take
// the account over the file open now, whose every record would go up to it.
TEST_F(SignedInShell, DownloadAllFromCloudSignsNoFileOpenedBehindItsSignInWindowIn) {
    QString other;
    ASSERT_NO_FATAL_FAILURE(writeOtherFile(other));
    bool openedBehind = false;
    d->ShowLoginDialog = [&](bool) {
        if (!openedBehind) {
            openedBehind = true;
            dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
            app->Event_OpenDocument(FolderItem(other));
        }
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = false;
        typed.UserName = kAnn;
        typed.Password = standins::UserNamed(kAnn).password;
        return typed;
    };
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->FullCloudResync());
    if (CloudResync* resync = CloudResync::Running()) {
        bool finished = false;
        QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    }
    waitUntil([&] { return !d->SyncThreadRunning(); }, 60000);
    ASSERT_TRUE(openedBehind) << "no sign-in window";
    ASSERT_FALSE(dialogs.asked.isEmpty());
    EXPECT_TRUE(dialogs.asked.last().startsWith(QLatin1String("Nothing was downloaded")))
        << dialogs.asked.last().toStdString();
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), other);
    EXPECT_FALSE(d->isLoggedIn()) << "signed in over the file opened behind the sign-in window";
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Only in the other file")));
    d->ShowLoginDialog = nullptr;
}

}  // namespace
