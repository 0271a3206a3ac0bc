// A team saved in the project team window reaches the sync server through
// the real helper: the team rows, and the project and its sessions under the
// new group; the team mate to tell reaches the change watcher, also when the
// change goes up only at a cycle after the one that failed.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/File.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/S3.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/ObjectStore.h"
#include "tests/sync/cloud/StandIns.h"
#include "tests/sync/cloud/WatcherOnTheStore.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the app's own objects, from the team window to the sync thread, against servers started
// inside each test, and checks results in the server's tables and the watcher's queue rather than
// in the app's state. Both tests keep one order: start the servers, put their addresses into the
// settings, log in, create data, flush, run a cycle, share through the window, flush and run
// another cycle. cycle() gives a verdict on one sync and dump() reads back what arrived. The
// fixture replaces message boxes and questions with scripted answers and begins without a local
// database for Ann.
class TeamEndToEnd : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        auto me = std::make_shared<cEmployee>();
        // This employee carries the same address the tests log in with, and that address also
        // names the local database removed below.
        me->UID = "77";
        me->FullName = "Ann Cloud";
        me->Email = "ann@example.org";
        app->EmployeeKeeper->AddEmployee(me);
        app->Prefs->WinPrefSyncCloud = true;
        app->SetStageCode(App::kFinalStage);
        // A presenter that does nothing keeps a message from waiting for a click; the asker below
        // likewise answers every question with false.
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        scopedDialogs.emplace(&dialogs);
        dravik = app->Dravik.get();
        dravik->Settings.HelperPath = TestFiles::binaryDir() + QStringLiteral("/src/BellwickSync");
        File::SetAskerForTests([](const QString&, bool) { return false; });
        SyncKeeper::LastLoggedInUserName.clear();
        // SQLite keeps recent writes in the -wal and -shm files beside the database, so all three
        // go together; a leftover journal must not meet a fresh database. A file that does not
        // exist is simply skipped.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(DravikBase::LocalDBPath(QStringLiteral("ann@example.org")) + QString::fromLatin1(suffix));
    }
    // The order matters: the sync thread gets up to 20 seconds to end before the database it works
    // with is closed, and the settings are reset only after that.
    void TearDown() override {
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        dravik->DB.close();
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        dravik->Settings = DravikBase::CloudSettings();
        ModuleMsgBoxThreadSafe::setPresenter({});
        File::SetAskerForTests({});
        scopedDialogs.reset();
        CloudRecordsFixture::TearDown();
    }
    // Runs one sync to its end. False covers three cases: the thread did not start, it ran longer
    // than 60 seconds, or it ended with LastSyncFailed set.
    bool cycle() {
        dravik->SyncNow();
        if (!dravik->SyncThreadRunning())
            return false;
        const bool ended = waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000);
        flush();
        return ended && !dravik->LastSyncFailed;
    }
    // A reply that is no JSON array comes back as an empty array, so a loop over it runs zero
    // times without failing; callers need a check of their own that the row was found.
    QJsonArray dump(standins::SyncServer& server, const char* table) {
        return QJsonDocument::fromJson(server.request(QStringLiteral("/admin/dump?db=bellwick&tbl=") + table)).array();
    }
    // Borrowed from app->Dravik, which keeps ownership; set in SetUp.
    DravikBase* dravik = nullptr;
    ScriptedUserDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and never outlives the object it was given.
    std::optional<ScopedUserDialogs> scopedDialogs;
};

TEST_F(TeamEndToEnd, ASavedTeamReachesTheServer) {
    standins::SyncServer server;
    ASSERT_TRUE(server.start());
    standins::AccountService accounts;
    ASSERT_TRUE(accounts.start());
    dravik->Settings.SyncServer = server.base;
    dravik->Settings.CloudApp = accounts.base;
    // The probe is pointed at the local account service and the loopback address, so no outside
    // network is needed.
    dravik->Settings.ProbeURL = accounts.base + QStringLiteral("/ncsi.txt");
    dravik->Settings.ProbeName = QStringLiteral("localhost");
    dravik->Settings.ProbeAddress = QStringLiteral("127.0.0.1");
    const standins::User ann = standins::UserNamed(QStringLiteral("ann@example.org"));
    ASSERT_TRUE(dravik->Login(ann.name, ann.password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    // A successful Login is not the end of signing in; the test goes on only once this flag has
    // been cleared.
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    flush();
    auto project = newProject("Shared work");
    auto session = newSession(project, 600, "before sharing");
    flush();
    // The project and session go up before they are shared, so the cycle after the save has to
    // change the group of rows the server already holds.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    AddEditProjectTeam window({project}, false);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    ASSERT_TRUE(window.pbOk->isEnabled()) << dialogs.asked.join('\n').toStdString();
    // The address is only typed, never added to the list by a button; OK itself must take it up.
    window.ccAddEditTeam1->txtEmailAddress->setText("bo@example.org");
    window.pbOk->click();
    ASSERT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();
    const int64_t group = project->Group_id();
    ASSERT_GT(group, 0);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList team;
    for (const QJsonValue& v : dump(server, "t9")) {
        const QJsonObject c = v.toObject()["cols"].toObject();
        if (c["project_guid"].toString() == project->UID())
            team << c["email"].toString() + "|" + QString::number(c["zgroup_id"].toInteger());
    }
    team.sort();
    const QString g = QString::number(group);
    EXPECT_EQ(team, QStringList({"ann@example.org|" + g, "bo@example.org|" + g}));
    // Without this flag a project missing from the dump would pass, as the group check inside the
    // loop would never run.
    bool projectSeen = false;
    for (const QJsonValue& v : dump(server, "t4")) {
        const QJsonObject c = v.toObject()["cols"].toObject();
        if (c["guid"].toString() == project->UID()) {
            projectSeen = true;
            EXPECT_EQ(c["zgroup_id"].toInteger(), group);
        }
    }
    EXPECT_TRUE(projectSeen);
    bool sessionSeen = false;
    for (const QJsonValue& v : dump(server, "t5")) {
        const QJsonObject c = v.toObject()["cols"].toObject();
        if (c["guid"].toString() == session->UID) {
            sessionSeen = true;
            EXPECT_EQ(c["zgroup_id"].toInteger(), group);
        }
    }
    EXPECT_TRUE(sessionSeen);
    // Bo's copy is to be told of the change.
    ASSERT_TRUE(dravik->ChangeWatcher);
    const std::vector<int64_t> told = dravik->ChangeWatcher->EmployeeIDsToWrite();
    const standins::User bo = standins::UserNamed(QStringLiteral("bo@example.org"));
    EXPECT_NE(std::find(told.begin(), told.end(), bo.id), told.end());
}

// A change to a shared project whose first cycle fails goes up with the next
// one: the team mate is told then, not forgotten with the failed cycle.
TEST_F(TeamEndToEnd, ATeamMateIsToldOfAChangeThatWentUpAfterAFailedCycle) {
    standins::SyncServer server;
    ASSERT_TRUE(server.start());
    standins::AccountService accounts;
    ASSERT_TRUE(accounts.start());
    standins::ObjectStore store;
    QString why;
    ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
    dravik->Settings.SyncServer = server.base;
    dravik->Settings.CloudApp = accounts.base;
    dravik->Settings.ProbeURL = accounts.base + QStringLiteral("/ncsi.txt");
    dravik->Settings.ProbeName = QStringLiteral("localhost");
    dravik->Settings.ProbeAddress = QStringLiteral("127.0.0.1");
    const standins::User ann = standins::UserNamed(QStringLiteral("ann@example.org"));
    const standins::User bo = standins::UserNamed(QStringLiteral("bo@example.org"));
    ASSERT_TRUE(dravik->ChangeWatcher);
    CloudChangeWatcher& watcher = *dravik->ChangeWatcher;
    // Named, so that it lasts to the end of the test, and declared after the store, so that it
    // goes before the store does.
    const WatcherOnTheStore onTheStore(watcher, store);
    ASSERT_TRUE(dravik->Login(ann.name, ann.password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    flush();
    auto project = newProject("Shared work");
    newSession(project, 600, "before sharing");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    {
        AddEditProjectTeam window({project}, false);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        window.ccAddEditTeam1->txtEmailAddress->setText("bo@example.org");
        window.pbOk->click();
        ASSERT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // The watcher tells Bo of the sharing, and its queue is empty again; the
    // own writes went through.
    const auto tick = [&] {
        // One round of the watcher: starts the writes and returns true once its workers are done,
        // false after 20 seconds.
        watcher.WriteOtherEmployees();
        return waitUntil([&] { return !watcher.WorkersRunning(); }, 20000);
    };
    ASSERT_TRUE(tick());
    ASSERT_TRUE(watcher.EmployeeIDsToWrite().empty());
    ASSERT_FALSE(watcher.NeedToNotifyServerWeHaveChanges());
    // A separate client reads Bo's status file straight from the store, so the checks don't rely
    // on what the watcher reports about itself.
    S3 direct(standins::ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, standins::ObjectStore::kBucket);
    const QString boKey = QString::number(bo.id) + QStringLiteral("/status.txt");
    const QString told = direct.StringDownload(boKey);
    ASSERT_TRUE(told.endsWith(",t")) << told.toStdString();

    // Ann renames the project; the server cannot be reached for a cycle.
    project->SetName(QStringLiteral("Shared work, renamed"));
    flush();
    // The rename must be pending before the failing cycle, or the later checks would prove nothing
    // about it surviving.
    ASSERT_FALSE(dravik->EmployeesToNotify().empty()) << "the rename is for Bo to hear of";
    dravik->Settings.SyncServer = QStringLiteral("http://127.0.0.1:1");
    EXPECT_FALSE(cycle());
    // cycle() is also false when no thread started or time ran out; this pins the cause to a sync
    // that failed.
    ASSERT_TRUE(dravik->LastSyncFailed);
    // The watcher gets a full round after the failure, so an unchanged file means it had nothing
    // to tell, not that it had no chance.
    ASSERT_TRUE(tick());
    EXPECT_EQ(direct.StringDownload(boKey), told) << "not told before the rename is up";

    // The next cycle gets the rename up: Bo is told.
    dravik->Settings.SyncServer = server.base;
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    bool renamedOnServer = false;
    for (const QJsonValue& v : dump(server, "t4")) {
        const QJsonObject c = v.toObject()["cols"].toObject();
        if (c["guid"].toString() == project->UID())
            renamedOnServer = c["name"].toString() == QStringLiteral("Shared work, renamed");
    }
    EXPECT_TRUE(renamedOnServer);
    // No edit was made since the failed cycle, so Bo's id can be here only because the pending
    // rename was carried over.
    const std::vector<int64_t> queued = watcher.EmployeeIDsToWrite();
    EXPECT_NE(std::find(queued.begin(), queued.end(), bo.id), queued.end());
    ASSERT_TRUE(tick());
    const QString now = direct.StringDownload(boKey);
    EXPECT_TRUE(now.endsWith(",t")) << now.toStdString();
    // Both texts end in ",t", so the ending alone could be the old file; only a difference shows
    // that it was written again.
    EXPECT_NE(now, told);
}

}  // namespace
