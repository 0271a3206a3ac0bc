#pragma once

// A headless program made by its own Init over a data file of its own (the
// life-cycle fixture), with the stand-in account service and sync server up
// and Ann's local sync database gone; signed out again and cleaned up after.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsSecretStore.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/sync/cloud/StandIns.h"
#include "windows/cloud/wSignInProgress.h"

#include <QApplication>

class CloudShellFixture : public LifeCycleFixture {
public:
    static inline const QString kAnn = QStringLiteral("ann@example.org");
    static inline const QString kBo = QStringLiteral("bo@example.org");  // the other account, where a case needs one

    void SetUp() override {
        LifeCycleFixture::SetUp();
        ASSERT_TRUE(accounts.start());
        ASSERT_TRUE(syncServer.start());
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        d = app->Dravik.get();
        removeDB();
        removeDB(kBo);
    }
    void TearDown() override {
        // A stand-in that did not start failed SetUp before the controller
        // was taken: there is no sync to wind down, and the run goes on.
        if (d) {
            d->ShowLoginDialog = {};
            windDownSync();
        }
        // The progress window of a sign-in through the sign-in window goes a
        // moment after it; not after the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<wSignInProgress*>(w))
                delete w;
        removeDB();
        removeDB(kBo);
        Utils::SecretStore::ForgetPassword(kAnn);
        Utils::SecretStore::ForgetPassword(kBo);
        SyncKeeper::LastLoggedInUserName.clear();
        ModuleMsgBoxThreadSafe::setPresenter({});
        LifeCycleFixture::TearDown();
    }
    // No cycle running and none asked for.
    bool settled() {
        return waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000);
    }
    // How many sessions with these notes the sync server holds.
    int onServer(const QString& notes) {
        int n = 0;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            if (cols.value("notes").toString() == notes)
                ++n;
        return n;
    }
    void windDownSync() {
        if (d->SyncThreadRunning())
            d->SyncHelperKill();
        waitUntil([&] { return !d->SyncThreadRunning(); }, 20000);
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        QCoreApplication::processEvents();
        // No cycle starts on the way out (the sign-out asks for one when
        // changes wait for upload): one running while the application goes
        // would hand its rows to windows whose settings are gone.
        d->PauseSyncing = true;
        d->DB.close();
        d->Logout(true, true);
        d->mCurrentUserName.clear();
        d->Settings = DravikBase::CloudSettings();
    }
    // The controller pointed at the stand-ins, out of safe mode, as a
    // final build that remembers no account.
    void readyToSignIn() {
        standins::PointAt(*d, accounts, syncServer);
        app->SafeMode = false;
        app->SetStageCode(App::kFinalStage);
        app->Prefs->CloudLoginRememberMe = false;
    }
    // The next launch over the same home: the sync wound down, a new
    // program pointed at the stand-ins.
    void nextLaunch() {
        windDownSync();
        startAgain();
        d = app->Dravik.get();
        readyToSignIn();
    }
    // The sign-in window, whenever it comes, answered with Ann's account
    // and password, "Remember me" unticked.
    void annAnswersTheSignIn() {
        d->ShowLoginDialog = [](bool) {
            DravikBase::LoginDialogResult r;
            r.Cancelled = false;
            r.UserName = kAnn;
            r.Password = standins::UserNamed(kAnn).password;
            return r;
        };
    }
    // Signed in as Ann with a project "Cloud work", cycles started only by
    // what a case asks of the shell or the controller.
    void signedInAndHeldStill() {
        ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
        ASSERT_TRUE(d->isLoggedIn());
        d->PauseSyncing = false;
        // The periodic timer held still.
        if (d->mTimer)
            d->mTimer->stop();
        // Cases that move the clock on with nobody at the keyboard: the idle
        // watcher would take that for an absence and open the away window,
        // which none of them answers and which outlived the test (the leak
        // check failed one run in a dozen).
        app->Prefs->WarnMe = false;
        project = std::make_shared<Project>(QStringLiteral("Cloud work"), QString());
        app->ProjectKeeper->AddNewProject(project, true, false);
    }
    // As settled, the change notices still queued delivered first, as the
    // program's own loop delivers them, so that a change just made goes up.
    bool settledAfterChanges() {
        return waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning() && !d->SyncNowPending();
        }, 60000);
    }
    // Signed in as `user` with the stand-in's password, Yes to "Switch
    // users?", the sign-in's cycles over. Call under ASSERT_NO_FATAL_FAILURE.
    void signInAs(const QString& user) {
        dialogs.answers = {UserDialogs::Answer::Yes};
        ASSERT_TRUE(d->Login(user, standins::UserNamed(user).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
        ASSERT_TRUE(settledAfterChanges());
        ASSERT_EQ(d->mCurrentUserName, user);
    }
    // Sessions of these notes in the account's own database file; -1 when
    // it cannot be read.
    static int inDatabaseOf(const QString& user, const QString& notes) {
        LocalSyncDB db;
        QString error;
        if (!db.open(DravikBase::LocalDBPath(user), &error, 10000))
            return -1;
        const DBResult r = db.exec(QStringLiteral("SELECT count(*) FROM session WHERE notes = ?"),
                                   {SQLiteValue::ofText(notes)});
        return r.ok() ? int(r.firstInteger()) : -1;
    }
    // The sessions of "Web" that are loaded, as "notes seconds", sorted.
    QStringList webLoaded() const {
        QStringList out;
        if (File::FileLoaded && app->SessionKeeper)
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Deleted() && !s->Invisible() && s->myProject() &&
                    s->myProject()->Name() == QStringLiteral("Web"))
                    out << s->Comment() + QLatin1Char(' ') + QString::number(s->DurationNotIncludingRunningTimer());
        out.sort();
        return out;
    }
    // The account's sync database, with the files SQLite keeps beside it.
    static void removeDB(const QString& account) {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(account) + QString::fromLatin1(s));
    }
    static void removeDB() { removeDB(kAnn); }

    standins::AccountService accounts;
    standins::SyncServer syncServer;
    DravikBase* d = nullptr;
    std::shared_ptr<Project> project;  // "Cloud work", once signed in and held still
};
