/*
 * Gives each test a signed-out application and takes its hooks down again afterwards. SetUp()
 * starts the two servers once, then reset() points the application's settings and callbacks at
 * this object's members; again() renews the application between table rows while the servers keep
 * running. A test queues its input in loginAnswers, dialogs and removeOthers, and reads the
 * outcome from shown, progressShown and the preferences. Several hooks are static and capture this
 * object, so cleanUp() has to run before the object goes away.
 */
#pragma once

// The sign-in tests' fixture: a headless application over the stand-in
// account service and sync server, signed out, with scripted dialogs.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsSecretStore.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/S3.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/cloud/ObjectStore.h"
#include "tests/sync/cloud/StandIns.h"
#include "windows/cloud/wSignInProgress.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace {

const QString kAnn = QStringLiteral("ann@example.org");
// Marker that reset() puts into LastCloudSyncMessage: a test that still finds it there knows that
// no new status was written.
const QString kBefore = QStringLiteral("(status before)");

class SignInFixture : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // Both servers start before reset(), which copies their base addresses into the settings.
        ASSERT_TRUE(accounts.start());
        ASSERT_TRUE(syncServer.start());
        reset();
    }
    void TearDown() override {
        cleanUp();
        CloudRecordsFixture::TearDown();
    }
    // A fresh application over the same stand-ins (each row of a table).
    void again() {
        // cleanUp() still uses the old application, so it goes before the base teardown; reset()
        // goes last because it needs the new one.
        cleanUp();
        CloudRecordsFixture::TearDown();
        CloudRecordsFixture::SetUp();
        reset();
    }
    void reset() {
        // Raw pointer into the application, fetched again on each reset() because again() replaces
        // the application.
        dravik = app->Dravik.get();
        // The program's team-member store takes the member rows that a
        // sign-in reads from the local database, as the application wires it
        // (the records fixture's plain store listens to nothing). Without
        // them no current member is found after the sign-in, and the first
        // record made then quits the program.
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        // The data file's other services, for the save before a sign-in.
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        shown.clear();
        loginAnswers.clear();
        progressShown = 0;
        dialogs.answers.clear();
        removeOthers = cEmployeeKeeper::RemoveOthersAnswer::RemoveOthers;
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        scoped.emplace(&dialogs);
        // No data file place: the save before the sign-in fails without asking.
        File::SetAskerForTests([](const QString&, bool) { return false; });
        // Reads the member when asked, so a test can change removeOthers after SetUp().
        cEmployeeKeeper::SetRemoveOthersAsker([this] { return removeOthers; });
        WindowMakers::Register(QStringLiteral("wSignInProgress"), [this](const WindowMakers::Request&) {
            ++progressShown;
            return new wSignInProgress;
        });
        dravik->Settings.CloudApp = accounts.base;
        dravik->Settings.SyncServer = syncServer.base;
        dravik->Settings.ProbeURL = accounts.base + QStringLiteral("/ncsi.txt");
        dravik->Settings.ProbeName = QStringLiteral("localhost");
        dravik->Settings.ProbeAddress = QStringLiteral("127.0.0.1");
        // This command exits at once with a failure status, so a helper started from this path
        // does no work.
        dravik->Settings.HelperPath = QStringLiteral("/bin/false");
        dravik->AccountRequestTimeoutMs = 30000;
        dravik->ShowLoginDialog = [this](bool secondary) {
            shown << (secondary ? QStringLiteral("second dialog") : QStringLiteral("first dialog"));
            // takeFirst() must not be called on an empty list, so an unscripted dialog gets a
            // default result. With one answer queued and two dialogs asked for, the second gets
            // the default, and shown lists both.
            if (loginAnswers.isEmpty())
                return DravikBase::LoginDialogResult{};
            return loginAnswers.takeFirst();
        };
        dravik->ShowServerProblemWindow = [this] { shown << QStringLiteral("server problem"); };
        signedOut();
        for (const standins::User& u : standins::Users())
            Utils::SecretStore::ForgetPassword(u.name);
        // Set after signedOut(), so that nothing the logout may write here replaces the marker.
        app->Prefs->LastCloudSyncMessage = kBefore;
        // Static state outlives the application object and would otherwise carry over from the
        // previous test or row.
        SyncKeeper::LastLoggedInUserName.clear();
        SyncKeeper::LoginInProcess = false;
    }
    void cleanUp() {
        // The sync thread has to end before the database is closed and its files are removed
        // below. Each wait gives up after 20 seconds.
        if (dravik->SyncThreadRunning())
            dravik->SyncHelperKill();
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        QCoreApplication::processEvents();
        dravik->ShowLoginDialog = {};
        dravik->ShowServerProblemWindow = {};
        dravik->DB.close();
        dravik->Settings = DravikBase::CloudSettings();
        for (const standins::User& u : standins::Users()) {
            removeDB(u.name);
            Utils::SecretStore::ForgetPassword(u.name);
        }
        WindowMakers::Unregister(QStringLiteral("wSignInProgress"));
        // The maker handed these windows out as raw pointers; any still open would remain into the
        // next row. The list is a copy, so deleting a window does not alter it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<wSignInProgress*>(w))
                delete w;
        cEmployeeKeeper::SetRemoveOthersAsker({});
        File::SetAskerForTests({});
        ModuleMsgBoxThreadSafe::setPresenter({});
        scoped.reset();
        SyncKeeper::LastLoggedInUserName.clear();
    }

    void signedOut() {
        dravik->DB.close();
        dravik->Logout(true, true);
        dravik->mCurrentUserName.clear();
        dravik->PauseSyncing = true;
        app->Prefs->CloudLoginCachedUserID = -1;
        app->SafeMode = false;
    }
    static void removeDB(const QString& user) {
        // SQLite keeps side files next to the database; a leftover "-wal" could be applied to a
        // new database of the same name. Removing a file that does not exist merely returns false.
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(user) + QString::fromLatin1(s));
    }
    // The user's local sync database, with the user's own employee row when
    // asked.
    static void makeDB(const QString& user, qint64 id, bool withEmployee = true) {
        removeDB(user);
        syncdb::make(DravikBase::LocalDBPath(user));
        if (withEmployee) {
            syncdb::Peek peek(DravikBase::LocalDBPath(user));
            // The first arg() fills both %1 places, the second %2: id 77 gives guid 77 and
            // zuser_id 77.
            peek.exec(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (%1, 'Ann', "
                                     "'Cloud', '%2', %1)")
                          .arg(id)
                          .arg(user));
        }
    }
    void remember(const QString& user, qint64 id) {
        app->Prefs->CloudLoginRememberMe = true;
        app->Prefs->CloudLoginCachedUserName = user;
        app->Prefs->CloudLoginCachedUserID = id;
        ASSERT_TRUE(Utils::SecretStore::StorePassword(user, standins::UserNamed(user).password));
    }
    static DravikBase::LoginDialogResult typed(const QString& user, const QString& password, bool rememberMe) {
        DravikBase::LoginDialogResult r;
        r.Cancelled = false;
        r.UserName = user;
        r.Password = password;
        r.RememberMe = rememberMe;
        return r;
    }

    DravikBase* dravik = nullptr;
    standins::AccountService accounts;
    standins::SyncServer syncServer;
    ScriptedUserDialogs dialogs;
    // Declared after dialogs, hence destroyed before it, as it is built on a pointer to dialogs.
    std::optional<ScopedUserDialogs> scoped;
    QList<DravikBase::LoginDialogResult> loginAnswers;
    QStringList shown;
    int progressShown = 0;
    cEmployeeKeeper::RemoveOthersAnswer removeOthers = cEmployeeKeeper::RemoveOthersAnswer::RemoveOthers;
};

}  // namespace
