// The real BellwickSync against the stand-in sync server: the first download,
// a session travelling from the records to a second copy and back (edit and
// delete), and a table of faults, each ending with the next cycles bringing
// the records, the local database and the server level ("nothing lost").
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsFiles.h"
#include "devtools/DravikDebugWindow.h"
#include "devtools/ProjectTableChecks.h"
#include "devtools/StressThreads.h"
#include "devtools/SyncAutoTests.h"
#include "sync/cloud/LocalSyncDB.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace {

class CloudEndToEnd : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        auto me = std::make_shared<cEmployee>();
        me->UID = "77";
        me->FullName = "Ann Cloud";
        app->EmployeeKeeper->AddEmployee(me);
        app->Prefs->WinPrefSyncCloud = true;
        app->SetStageCode(App::kFinalStage);
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        dravik = app->Dravik.get();

        server.setProgram(QStringLiteral("python3"));
        server.setArguments({TestFiles::fixtures(QStringLiteral("../servers/sync_server.py")), QStringLiteral("--state"),
                             state.path(), QStringLiteral("--lifetime"), QStringLiteral("240")});
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(server.waitForReadyRead(20000));
        const QByteArray line = server.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("PORT ")) << line.toStdString();
        base = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line.mid(5));
        QFile schema(TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json")));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        ASSERT_EQ(admin("/admin/create?db=bellwick",
                        "{\"schema\":" + schema.readAll() +
                            ",\"users\":[[\"ann@example.org\",\"pw\",true],[\"bo@example.org\",\"pw\",true]],"
                            // The two members' rows, as the account brings them:
                            // a project row from the cloud is read against them.
                            "\"rows\":{\"t1\":[" +
                            member(1, 77, "Ann", "ann@example.org") + "," + member(2, 88, "Bo", "bo@example.org") +
                            "]}}"),
                  "created");

        dravik->Settings.SyncServer = base;
        dravik->Settings.HelperPath = realHelper();
        dravik->HelperKillGraceMs = 500;
        removeDB(DravikBase::LocalDBPath(user));
        ASSERT_TRUE(dravik->OpenDBForUser(user, QStringLiteral("pw"), 77));
        ASSERT_TRUE(dravik->ReSyncFlag) << "made by a first download";
        dravik->PauseSyncing = false;
        peek.emplace(DravikBase::LocalDBPath(user));
        bPath = dir.filePath("b.dat");
    }
    void TearDown() override {
        if (dravik->SyncThreadRunning())
            dravik->SyncHelperKill();
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        QCoreApplication::processEvents();
        dravik->DB.close();
        dravik->Settings = DravikBase::CloudSettings();
        peek.reset();
        removeDB(DravikBase::LocalDBPath(user));
        ModuleMsgBoxThreadSafe::setPresenter({});
        server.kill();
        server.waitForFinished();
        CloudRecordsFixture::TearDown();
    }
    static QByteArray member(int n, int id, const char* first, const char* email) {
        const QJsonObject row{{"rid", QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0'))},
                              {"cols", QJsonObject{{"employee_id", n}, {"guid", id}, {"first", first},
                                                   {"last", "Cloud"}, {"email", email}, {"zuser_id", id}}}};
        return QJsonDocument(row).toJson(QJsonDocument::Compact);
    }
    static QString realHelper() { return TestFiles::binaryDir() + QStringLiteral("/src/BellwickSync"); }
    static void removeDB(const QString& p) {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(p + QString::fromLatin1(s));
    }

    QByteArray admin(const QString& path, const QByteArray& body = {}) {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray out = reply->readAll();
        delete reply;
        return out;
    }
    // guid=notes of the live session rows on the server, sorted.
    QStringList serverSessions() {
        QStringList out;
        for (const QJsonValue& v : QJsonDocument::fromJson(admin("/admin/dump?db=bellwick&tbl=t5")).array()) {
            const QJsonObject cols = v.toObject().value("cols").toObject();
            out << cols.value("guid").toString() + "=" + cols.value("notes").toString();
        }
        out.sort();
        return out;
    }
    QStringList localSessions(syncdb::Peek& p) {
        QStringList out = p.rows("SELECT guid || '=' || notes FROM session");
        out.sort();
        return out;
    }
    // The sessions of the records that the cloud knows of.
    QStringList recordSessions(const QStringList& guids) {
        QStringList out;
        for (const QString& g : guids) {
            const QString uid = g.section('=', 0, 0);
            auto s = app->SessionKeeper->GetSession(uid);
            if (s)
                out << uid + "=" + s->Comment();
        }
        out.sort();
        return out;
    }
    void expectNothingLost(const char* when) {
        SCOPED_TRACE(when);
        const QStringList server = serverSessions();
        EXPECT_EQ(localSessions(*peek), server);
        EXPECT_EQ(recordSessions(server), server);
    }

    bool cycle() {
        dravik->SyncNow();
        if (!dravik->SyncThreadRunning())
            return false;
        const bool ended = waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000);
        flush();
        return ended;
    }
    // One run of the helper for the second copy, as another device would.
    QString runB(const QString& program = realHelper()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {bPath, "bellwick", base, "bo@example.org"});
        p.write("pw");
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAll());
    }
    std::shared_ptr<Session> writeSession(const QString& notes) {
        if (!project) {
            project = newProject("Cloud project");
            EXPECT_TRUE(dravik->WriteToLocalDB(project));
        }
        auto s = newSession(project, 600, notes);
        EXPECT_TRUE(dravik->WriteToLocalDB(s));
        return s;
    }

    DravikBase* dravik = nullptr;
    QString user = QStringLiteral("ann@example.org");
    QTemporaryDir state;
    QTemporaryDir dir;
    QProcess server;
    QString base;
    QString bPath;
    std::optional<syncdb::Peek> peek;
    std::shared_ptr<Project> project;
};

TEST_F(CloudEndToEnd, ASessionTravelsAndComesBackEditedAndDeleted) {
    auto s = writeSession("written on A");
    ASSERT_TRUE(cycle());
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    EXPECT_EQ(serverSessions(), QStringList({s->UID + "=written on A"}));

    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    syncdb::Peek b(bPath);
    EXPECT_EQ(localSessions(b), QStringList({s->UID + "=written on A"}));

    // Edited on B: A's cycle brings the change into A's records.
    b.exec(QStringLiteral("UPDATE session SET notes = 'edited on B', last_modified = last_modified + 100 "
                          "WHERE guid = '%1'")
               .arg(s->UID));
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    ASSERT_TRUE(cycle());
    EXPECT_FALSE(dravik->LastSyncFailed);
    EXPECT_EQ(s->Comment(), "edited on B");
    expectNothingLost("after the edit");

    // Deleted on B: gone from A's records.
    b.exec(QStringLiteral("DELETE FROM session WHERE guid = '%1'").arg(s->UID));
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    ASSERT_TRUE(cycle());
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), nullptr);
    EXPECT_TRUE(serverSessions().isEmpty());
}

// Notes longer than the cloud's field save and sync like short ones: the
// records and the data file keep all of them, the cloud its first 15,000.
TEST_F(CloudEndToEnd, ASessionWithLongNotesSavesAndSyncs) {
    const QString notes = QString(19990, QLatin1Char('n')) + QStringLiteral("0123456789");
    auto s = writeSession(notes);
    ASSERT_TRUE(cycle()) << "the cycle ends";
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    EXPECT_EQ(serverSessions(), QStringList({s->UID + "=" + notes.left(15000)}));
    EXPECT_EQ(s->Comment(), notes) << "the records keep the whole text";
}

TEST_F(CloudEndToEnd, FaultsEndWithNothingLost) {
    struct Row {
        const char* name;
        std::function<void(CloudEndToEnd&)> inject;
    };
    const Row rows[] = {
        {"reply dropped after the server's commit",
         [](CloudEndToEnd& t) { t.admin("/admin/fault", "{\"drop_after_commit\": true}"); }},
        {"500 after commit",
         [](CloudEndToEnd& t) { t.admin("/admin/fault", "{\"status\": 500, \"when\": \"after\"}"); }},
        {"helper killed with SIGKILL mid-push",
         [](CloudEndToEnd& t) {
             t.admin("/admin/fault", "{\"stall\": 20}");
             QObject* killer = new QObject();
             QTimer* poll = new QTimer(killer);
             QObject::connect(poll, &QTimer::timeout, killer, [&t, killer] {
                 const int64_t pid = t.dravik->HelperPid();
                 if (pid > 0) {
                     QTest::qWait(300);
                     ::kill(pid_t(t.dravik->HelperPid() ? t.dravik->HelperPid() : pid), SIGKILL);
                     killer->deleteLater();
                 }
             });
             poll->start(20);
         }},
        {"a helper whose pull committed and then reported a failure",
         [](CloudEndToEnd& t) {
             const QString wrapper = t.dir.filePath("wrapper.sh");
             TestFiles::writeFile(wrapper, ("#!/bin/sh\n\"" + realHelper() + "\" \"$@\"\necho 'Error: 99 injected'\nexit 1\n")
                                               .toUtf8());
             QFile(wrapper).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             t.dravik->Settings.HelperPath = wrapper;
         }},
        {"a snapshot that cannot be made",
         [](CloudEndToEnd& t) { t.peek->exec("DROP TABLE IF EXISTS client_snapshot; CREATE VIEW client_snapshot AS SELECT 1"); }},
    };
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    syncdb::Peek b(bPath);
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ++n;
        // A change on each side, then the fault in A's cycle.
        auto mine = writeSession(QStringLiteral("A %1").arg(n));
        // Its own range of row ids: each copy numbers its new rows itself.
        b.exec(QStringLiteral("INSERT INTO session (session_id, guid, notes, project_guid, date, duration, employee_guid, "
                              "last_modified, zuser_id) VALUES (-%1, 'S-B-%1', 'B %1', '%2', 1773144000, 60, 77, 1773144000, 77)")
                   .arg(n)
                   .arg(project->UID()));
        ASSERT_TRUE(runB().contains("BWSYNCOK"));
        r.inject(*this);
        ASSERT_TRUE(cycle());
        EXPECT_TRUE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        // Mend what was broken; the next cycles level everything.
        dravik->Settings.HelperPath = realHelper();
        if (peek->one("SELECT type FROM sqlite_master WHERE name = 'client_snapshot'") == "view")
            peek->exec("DROP VIEW client_snapshot");
        for (int i = 0; i < 3 && (dravik->LastSyncFailed || i == 0); ++i)
            ASSERT_TRUE(cycle());
        EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        expectNothingLost(r.name);
        EXPECT_TRUE(serverSessions().contains(mine->UID + "=" + mine->Comment()));
        EXPECT_TRUE(serverSessions().contains(QStringLiteral("S-B-%1=B %1").arg(n)));
    }
}

// The server itself refuses A's push: B's account already holds a session
// under the guid that A sends, and the session table keeps guids unique. The
// real helper reports the server's own words; A resets its local sync
// database once the cycle has ended, says which session it was, and keeps
// every record.
TEST_F(CloudEndToEnd, DuplicateDataRefusedByTheServerResetsWithNothingLost) {
    QStringList boxes;
    ModuleMsgBoxThreadSafe::setPresenter([&boxes](const QString& m) { boxes << m; });
    auto first = writeSession("kept on A");
    ASSERT_TRUE(cycle());
    ASSERT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    auto s = writeSession("written on A");

    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    {
        syncdb::Peek b(bPath);
        b.exec(QStringLiteral("INSERT INTO session (guid, notes, project_guid, date, duration, employee_guid, "
                              "last_modified, zuser_id) VALUES ('%1', 'B owns it', 'P-B', 1773144000, 60, 88, "
                              "1773144000, 88)")
                   .arg(s->UID));
    }
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    // From now on the server keeps session guids unique.
    QJsonObject schema = QJsonDocument::fromJson(TestFiles::readFile(
                                                     TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json"))))
                             .object();
    QJsonObject tables = schema["tbls"].toObject();
    QJsonObject sessionTable = tables["t5"].toObject();
    QString guidColumn;
    const QJsonObject columns = sessionTable["cols"].toObject();
    for (auto it = columns.begin(); it != columns.end(); ++it)
        if (it.value().toObject()["name"].toString() == "guid")
            guidColumn = it.key();
    ASSERT_FALSE(guidColumn.isEmpty());
    sessionTable["uniques"] = QJsonObject{{"u1", QJsonObject{{guidColumn, QJsonValue()}}}};
    tables["t5"] = sessionTable;
    schema["tbls"] = tables;
    ASSERT_EQ(admin("/admin/set-schema?db=bellwick", QJsonDocument(schema).toJson()), "ok");

    const QString path = DravikBase::LocalDBPath(user);
    peek.reset();
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(dravik->mLastResult.contains("[dbo].[session]")) << dravik->mLastResult.toStdString();
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage, "Sync failed. You have items that already exist on another account.");
    EXPECT_TRUE(dravik->PauseSyncing);
    ASSERT_TRUE(waitUntil([&] { return !dravik->HasDB(); }, 10000));
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(path + suffix)) << suffix;
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(dravik->isLoggedIn());
    // Nothing lost: both sessions stay as they were.
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s);
    EXPECT_EQ(s->Comment(), "written on A");
    EXPECT_EQ(app->SessionKeeper->GetSession(first->UID), first);
    EXPECT_EQ(first->Comment(), "kept on A");
    ASSERT_TRUE(waitUntil([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_TRUE(boxes.first().contains("constraint error for session " + s->UID + " in project Cloud project."))
        << boxes.first().toStdString();
    // The server kept its own rows.
    EXPECT_TRUE(serverSessions().contains(s->UID + "=B owns it"));
    EXPECT_TRUE(serverSessions().contains(first->UID + "=kept on A"));
}

// Each copy numbers its new rows itself, so a row made on A and one made on B
// between two syncs carry the same integer key. The server numbers them
// apart; neither push is refused and both copies take the server's numbers.
TEST_F(CloudEndToEnd, RowsNumberedAlikeOnTwoCopiesBothArrive) {
    writeSession("A 1");
    ASSERT_TRUE(cycle());
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    syncdb::Peek b(bPath);
    auto mine = writeSession("A 2");
    b.exec(QStringLiteral("INSERT INTO session (guid, notes, project_guid, date, duration, employee_guid, "
                          "last_modified, zuser_id) VALUES ('S-B-2', 'B 2', '%1', 1773144000, 60, 77, 1773144000, 77)")
               .arg(project->UID()));
    ASSERT_EQ(b.one("SELECT session_id FROM session WHERE guid = 'S-B-2'"),
              peek->one("SELECT session_id FROM session WHERE guid = '" + mine->UID + "'"))
        << "both copies number their new row alike";
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    ASSERT_TRUE(cycle());
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    EXPECT_FALSE(dravik->PauseSyncing);
    EXPECT_TRUE(dravik->HasDB());
    expectNothingLost("after both pushes");
    EXPECT_TRUE(serverSessions().contains("S-B-2=B 2"));
    EXPECT_TRUE(serverSessions().contains(mine->UID + "=A 2"));
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    EXPECT_EQ(localSessions(b), serverSessions());
    // The integer keys: distinct on the server, and each copy holds the server's.
    QStringList serverKeys;
    for (const QJsonValue& v : QJsonDocument::fromJson(admin("/admin/dump?db=bellwick&tbl=t5")).array()) {
        const QJsonObject cols = v.toObject().value("cols").toObject();
        serverKeys << cols.value("guid").toString() + "#" + QString::number(cols.value("session_id").toInteger());
    }
    serverKeys.sort();
    QStringList keys = peek->rows("SELECT guid || '#' || session_id FROM session");
    keys.sort();
    EXPECT_EQ(keys, serverKeys);
    keys = b.rows("SELECT guid || '#' || session_id FROM session");
    keys.sort();
    EXPECT_EQ(keys, serverKeys);
    QSet<QString> numbers;
    for (const QString& k : serverKeys)
        numbers.insert(k.section('#', 1));
    EXPECT_EQ(numbers.size(), serverKeys.size());
}

// The full upload after a sign-in writes every record again as it stands.
// A record that its row already matches is not a change: B's newer edit,
// which A has not pulled yet, survives A's next push and reaches A.
TEST_F(CloudEndToEnd, RewritingUnchangedRecordsKeepsAnotherDevicesNewerEdit) {
    auto s = writeSession("written on A");
    ASSERT_TRUE(cycle());
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    {
        syncdb::Peek b(bPath);
        b.exec(QStringLiteral("UPDATE session SET notes = 'edited on B', last_modified = last_modified + 100 "
                              "WHERE guid = '%1'")
                   .arg(s->UID));
    }
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    ASSERT_EQ(serverSessions(), QStringList({s->UID + "=edited on B"}));

    // What the full upload does for each record.
    EXPECT_TRUE(dravik->WriteToLocalDB(project));
    EXPECT_TRUE(dravik->WriteToLocalDB(s));
    ASSERT_TRUE(cycle());
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    EXPECT_EQ(serverSessions(), QStringList({s->UID + "=edited on B"}));
    EXPECT_EQ(s->Comment(), "edited on B");
    expectNothingLost("after the rewrite");

    // A real edit still travels.
    s->SetComment("edited on A");
    EXPECT_TRUE(dravik->WriteToLocalDB(s));
    ASSERT_TRUE(cycle());
    EXPECT_EQ(serverSessions(), QStringList({s->UID + "=edited on A"}));
}

TEST_F(CloudEndToEnd, FirstDownloadFailuresLeaveNoFileBehind) {
    dravik->DB.close();
    const QString other = QStringLiteral("nobody@example.org");
    const QString p = DravikBase::LocalDBPath(other);
    // The stand-in knows no such user: the download fails.
    EXPECT_FALSE(dravik->OpenDBForUser(other, QStringLiteral("pw"), 5));
    for (const char* s : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(p + QString::fromLatin1(s))) << s;
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_TRUE(dravik->PauseSyncing);

    // A left-over journal of an earlier failed download is removed too.
    app->Prefs->WinPrefSyncCloud = true;
    TestFiles::writeFile(p + "-wal", "stale");
    TestFiles::writeFile(p + "-shm", "stale");
    EXPECT_FALSE(dravik->OpenDBForUser(other, QStringLiteral("pw"), 5));
    EXPECT_FALSE(QFile::exists(p + "-wal"));
    EXPECT_FALSE(QFile::exists(p + "-shm"));

    // The first account's file is opened as it is: no helper run.
    app->Prefs->WinPrefSyncCloud = true;
    dravik->ReSyncFlag = false;
    dravik->Settings.HelperPath = dir.filePath("no-such-helper");
    EXPECT_TRUE(dravik->OpenDBForUser(user, QStringLiteral("pw"), 77));
    EXPECT_FALSE(dravik->ReSyncFlag);
    EXPECT_EQ(dravik->mCurrentUserName, user);
}

}  // namespace

// The bulk change thread's random changes on A reach B through the real
// helper and the stand-in server: every row of the four kinds the changes
// touch is the same on both, deletions included.
TEST_F(CloudEndToEnd, ABulkStressRunReachesTheSecondCopyWithNothingLost) {
    app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(DravikBase::GetInstance()));
    project = newProject("Alpha");
    newProject("Beta");
    newCategory("Design", Currency::fromUnits(80));
    newCategory("Review", Currency::fromUnits(60));
    app->ClientKeeper->CreateClient("Acme");
    for (int i = 0; i < 6; ++i)
        newSession(i % 2 ? project : app->ProjectKeeper->FindProject("Beta"), 600 + i, QStringLiteral("seed %1").arg(i));
    const auto toServer = [&] {
        flush();
        dravik->FlushOutboundQueue();
        return cycle();
    };
    ASSERT_TRUE(toServer());

    StressRandom::SetSeedForTests(20260318);
    auto bulk = std::make_shared<BulkChangeThread>();
    bulk->MaxChanges = 40;
    bulk->SleepMilliseconds = 0;
    ASSERT_TRUE(bulk->Start());
    ASSERT_TRUE(waitUntil([&] { return !bulk->IsRunning(); }, 60000));
    StressRandom::SetSeedForTests(std::nullopt);
    EXPECT_EQ(bulk->StepCount.load(), 40);
    // The run may delete every record of a kind: one more of each keeps the
    // comparison below from passing on empty tables.
    auto last = newProject("Last project");
    last->SetClient(app->ClientKeeper->CreateClient("Last client"));
    newCategory("Last category", Currency::fromUnits(70));
    newSession(last, 900, QStringLiteral("last session"));
    ASSERT_TRUE(toServer());
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(runB().contains("BWSYNCOK"));

    syncdb::Peek b(bPath);
    const char* tables[][2] = {
        {"session", "guid || '|' || project_guid || '|' || duration || '|' || notes"},
        {"project", "guid || '|' || name || '|' || ifnull(icon_color, '') || '|' || ifnull(budget_hours, '') || '|' || "
                    "ifnull(client_guid, '') || '|' || ifnull(category_guid, '')"},
        {"category", "guid || '|' || name"},
        {"client", "guid || '|' || name"},
    };
    EXPECT_GT(peek->one("SELECT COUNT(*) FROM session").toInt(), 0);
    EXPECT_GT(peek->one("SELECT COUNT(*) FROM project").toInt(), 0);
    EXPECT_GT(peek->one("SELECT COUNT(*) FROM category").toInt(), 0);
    EXPECT_GT(peek->one("SELECT COUNT(*) FROM client").toInt(), 0);
    for (const auto& t : tables) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(t[1]), QString::fromLatin1(t[0]));
        QStringList mine = peek->rows(sql), theirs = b.rows(sql);
        mine.sort();
        theirs.sort();
        EXPECT_EQ(theirs, mine) << t[0];
    }
    // A's own records and its database agree: no change of the run was lost
    // on the way to the database.
    QStringList recorded;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible())
            recorded << s->GetUID();
    QStringList written = peek->rows("SELECT guid FROM session");
    recorded.sort();
    written.sort();
    EXPECT_EQ(written, recorded);
}

// The sync test window's server stress test and performance test, scaled
// down, against the stand-in server with the real helper: a second copy
// that syncs afterwards holds the same project table.
TEST_F(CloudEndToEnd, ScaledAutomaticTestsLeaveASecondCopyWithTheSameProjectTable) {
    // The cloud keeps a project's menu order among its private values, so the
    // server's project table has no column for it; the test windows' rows
    // name one, which only a database made for them has.
    peek->exec("ALTER TABLE project ADD COLUMN view_order INTEGER");
    auto& counts = SyncAutoTestThread::CountsForTests();
    counts.test2Passes = 2;
    counts.test2Iterations = 3;
    counts.test3Iterations = 2;
    counts.rows = 25;
    DravikDebugWindow window;
    window.UIUpdateTimer->stop();
    const auto checksumOf = [](LocalSyncDB& db) {
        QString error;
        const QString sum = ProjectTableChecks::CalculateCRCfromProjectTable(db, &error);
        EXPECT_EQ(error, "");
        return sum;
    };
    const auto settle = [&] {
        // The requests the test made may still run; then one more cycle.
        EXPECT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 60000));
        EXPECT_TRUE(cycle());
        EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    };
    for (int test : {2, 3}) {
        SCOPED_TRACE(test);
        SyncAutoTestThread& t = test == 2 ? *window.AutoTest2Thread : *window.AutoTest3Thread;
        ASSERT_TRUE(t.StartTest());
        ASSERT_TRUE(waitUntil([&] { return !t.IsRunning(); }, 120000));
        settle();
        ASSERT_TRUE(runB().contains("BWSYNCOK"));
        LocalSyncDB b;
        ASSERT_TRUE(b.open(bPath));
        EXPECT_EQ(checksumOf(b), checksumOf(dravik->DB));
        const int rows = test == 2 ? 3 * 25 : 0;  // each pass starts from an empty table
        EXPECT_EQ(peek->one("SELECT COUNT(*) FROM project").toInt(), rows);
        EXPECT_EQ(syncdb::Peek(bPath).one("SELECT COUNT(*) FROM project").toInt(), rows);
    }
    counts = {};
    window.UIUpdateTimer_Action();
}

// A client travels like the other records: made and linked to a project on
// A, renamed, made on B, and deleted on A, each reaching the other copy.
TEST_F(CloudEndToEnd, ClientsTravelBothWays) {
    app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(DravikBase::GetInstance()));
    const auto toServer = [&] {
        flush();
        EXPECT_TRUE(dravik->FlushOutboundQueue());
        const bool ran = cycle();
        EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        return ran;
    };
    auto acme = app->ClientKeeper->CreateClient("Acme");
    ASSERT_TRUE(acme);
    project = newProject("Alpha");
    project->SetClient(acme);
    ASSERT_TRUE(toServer());
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    syncdb::Peek b(bPath);
    EXPECT_EQ(b.rows("SELECT guid || '|' || name FROM client"), QStringList({acme->UID() + "|Acme"}));
    EXPECT_EQ(b.one(QStringLiteral("SELECT client_guid FROM project WHERE guid = '%1'").arg(project->UID())), acme->UID());
    EXPECT_EQ(b.rows("SELECT project_guid || '|' || client_guid FROM PROJECT_AVAILABLE_CLIENTS"),
              QStringList({project->UID() + "|" + acme->UID()}));

    acme->SetName("Acme Ltd.");
    ASSERT_TRUE(toServer());
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    EXPECT_EQ(b.rows("SELECT guid || '|' || name FROM client"), QStringList({acme->UID() + "|Acme Ltd."}));

    // Made on B: A's next cycle brings it into A's records.
    b.exec("INSERT INTO client (guid, name, zuser_id) VALUES ('CL-MADE-ON-B', 'Made on B', 88)");
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    ASSERT_TRUE(toServer());
    const auto fromB = app->ClientKeeper->Get("CL-MADE-ON-B");
    ASSERT_TRUE(fromB);
    EXPECT_EQ(fromB->Name(), "Made on B");

    // Deleted on A: gone from B, and the project there has no client.
    app->ClientKeeper->Delete(acme);
    ASSERT_TRUE(toServer());
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    EXPECT_EQ(b.rows("SELECT guid FROM client"), QStringList({"CL-MADE-ON-B"}));
    EXPECT_EQ(b.one(QStringLiteral("SELECT ifnull(client_guid, '') FROM project WHERE guid = '%1'").arg(project->UID())),
              "");
    EXPECT_TRUE(b.rows("SELECT client_guid FROM PROJECT_AVAILABLE_CLIENTS").isEmpty());
}

// A project's menu order is one of its private values: it travels in
// private_data, both ways, and the project table has no column for it.
TEST_F(CloudEndToEnd, AProjectsMenuOrderTravelsAsAPrivateValue) {
    app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(DravikBase::GetInstance()));
    project = newProject("Alpha");
    project->SetMenuOrder(7);
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    ASSERT_TRUE(cycle());
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    syncdb::Peek b(bPath);
    const QString order =
        QStringLiteral("SELECT prop_value FROM private_data WHERE guid = '%1' AND prop_name = 'view_order'")
            .arg(project->UID());
    EXPECT_EQ(b.one(order), "7");
    EXPECT_EQ(b.one("SELECT COUNT(*) FROM pragma_table_info('project') WHERE name = 'view_order'"), "0");

    b.exec(QStringLiteral("UPDATE private_data SET prop_value = '3' WHERE guid = '%1' AND prop_name = 'view_order'")
               .arg(project->UID()));
    ASSERT_TRUE(runB().contains("BWSYNCOK"));
    ASSERT_TRUE(cycle());
    EXPECT_EQ(project->MenuOrder(), 3);
    EXPECT_EQ(peek->one(order), "3");
}
