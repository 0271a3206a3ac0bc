// Two programs in two processes, each with its own throwaway home, signed in
// to one account through the stand-in account service, with the real helper
// and the stand-in sync server: a session, its project and its category made
// on A reach B's records; B's edit reaches A's; A's delete reaches B's. The
// server, both local sync databases and both programs' records end equal.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "storage/datafile/File.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/StandIns.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const char* const kPeerVariable = "BELLWICK_SIGNED_IN_PEER";

class SignedInPeer : public CloudRecordsFixture {
protected:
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
        dravik->Settings.HelperPath = TestFiles::binaryDir() + QStringLiteral("/src/BellwickSync");
        // No data file place: the save before a sign-in fails without asking.
        File::SetAskerForTests([](const QString&, bool) { return false; });
        SyncKeeper::LastLoggedInUserName.clear();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(DravikBase::LocalDBPath(QStringLiteral("ann@example.org")) + QString::fromLatin1(suffix));
    }
    void TearDown() override {
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        dravik->DB.close();
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        dravik->Settings = DravikBase::CloudSettings();
        ModuleMsgBoxThreadSafe::setPresenter({});
        File::SetAskerForTests({});
        CloudRecordsFixture::TearDown();
    }
    // Signs in through the account service (the first download makes the
    // local sync database) and lets syncing run.
    void signIn(const QString& syncBase, const QString& accountBase, const QString& password = QString()) {
        dravik->Settings.SyncServer = syncBase;
        dravik->Settings.CloudApp = accountBase;
        dravik->Settings.ProbeURL = accountBase + QStringLiteral("/ncsi.txt");
        dravik->Settings.ProbeName = QStringLiteral("localhost");
        dravik->Settings.ProbeAddress = QStringLiteral("127.0.0.1");
        const standins::User ann = standins::UserNamed(QStringLiteral("ann@example.org"));
        ASSERT_TRUE(dravik->Login(ann.name, password.isEmpty() ? ann.password : password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(dravik->isLoggedIn());
        ASSERT_FALSE(dravik->PauseSyncing);
        ASSERT_EQ(dravik->CurrentUserID, ann.id);
        // The full upload after a sign-in writes every record as it stood at
        // the sign-in; run alongside another device's edits it would send
        // older copies back over them, so the devices wait for it here.
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
        flush();
    }
    // The visible sessions (a project's own invisible ones don't travel) as "notes|project|category" lines, sorted.
    QStringList storeSessions() {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            out << s->Comment() + "|" + (s->myProject() ? s->myProject()->Name() : QString()) + "|" +
                       (s->CategoryField() ? s->CategoryField()->GetName() : QString());
        }
        out.sort();
        return out;
    }
    // The local sync database's sessions, the same way.
    QStringList dbSessions() {
        QStringList out;
        const DBResult r = dravik->DB.exec(
            "SELECT s.notes, ifnull(p.name, ''), ifnull(c.name, 'No Category') FROM session s LEFT JOIN project p ON "
            "p.guid = s.project_guid LEFT JOIN category c ON c.guid = s.category_guid");
        for (const auto& row : r.rows)
            out << row[0].toString() + "|" + row[1].toString() + "|" + row[2].toString();
        out.sort();
        return out;
    }
    // One cycle; true when it ran to its end and, with mustSucceed, succeeded.
    bool cycle(bool mustSucceed = true) {
        dravik->SyncNow();
        if (!dravik->SyncThreadRunning())
            return false;
        const bool ended = waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000);
        flush();
        return ended && (!mustSucceed || !dravik->LastSyncFailed);
    }
    std::shared_ptr<Session> sessionWithNotes(const QString& notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == notes)
                return s;
        return nullptr;
    }
    DravikBase* dravik = nullptr;
};

// The second program: runs only when the first starts it. It reports through
// files: each step's lines, then waits for the first program's word to go on.
TEST_F(SignedInPeer, SecondDevice) {
    const QStringList peer = qEnvironmentVariable(kPeerVariable).split('|');
    if (peer.size() != 3)
        GTEST_SKIP() << "started by SignedInPeer.TwoProgramsOneAccount";
    const QString dir = peer[1];
    signIn(peer[0], peer[2]);
    QStringList report;
    report << (cycle() ? "cycle ok" : "cycle failed");
    report << storeSessions().join(";");
    if (auto written = sessionWithNotes("written on A")) {
        advance(600);
        written->SetComment("edited on B");
        flush();
        report << (cycle() ? "pushed" : "push failed");
    }
    // Written whole under another name first: the first program reads a
    // step as soon as its name appears.
    const auto publish = [&](const QString& name) {
        TestFiles::writeFile(dir + "/" + name + ".part", report.join('\n').toUtf8());
        QFile::rename(dir + "/" + name + ".part", dir + "/" + name);
    };
    publish(QStringLiteral("step1"));
    report.clear();
    if (!waitUntil([&] { return QFile::exists(dir + "/go"); }, 60000))
        return;
    report << (cycle() ? "cycle ok" : "cycle failed");
    report << storeSessions().join(";") << dbSessions().join(";");
    publish(QStringLiteral("step2"));
}

TEST_F(SignedInPeer, TwoProgramsOneAccount) {
    if (qEnvironmentVariableIsSet(kPeerVariable))
        GTEST_SKIP();
    standins::SyncServer server;
    ASSERT_TRUE(server.start());
    standins::AccountService accounts;
    ASSERT_TRUE(accounts.start());
    signIn(server.base, accounts.base);
    auto project = newProject("Shared work");
    auto design = newCategory("Design", Currency());
    newSession(project, 600, "written on A", design);
    auto doomed = newSession(project, 300, "to delete");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Program B: another process, another home.
    QTemporaryDir out;
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerVariable), server.base + "|" + out.path() + "|" + accounts.base);
    env.remove(QStringLiteral("BELLWICK_HOME"));
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SignedInPeer.SecondDevice"});
    auto peerLog = [&] { return peer.readAll().toStdString(); };
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(out.filePath("step1")); }, 90000)) << peerLog();
    EXPECT_EQ(TestFiles::readFile(out.filePath("step1")).toStdString(),
              "cycle ok\nto delete|Shared work|No Category;written on A|Shared work|Design\npushed")
        << peerLog();

    // B's edit reaches A; A deletes a session, and B sees it go.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(storeSessions().join(';').toStdString(), "edited on B|Shared work|Design;to delete|Shared work|No Category");
    doomed->Delete(false, nullptr, true, false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    TestFiles::writeFile(out.filePath("go"), "go");
    ASSERT_TRUE(peer.waitForFinished(90000)) << peerLog();
    EXPECT_EQ(peer.exitCode(), 0) << peerLog();
    const std::string both = "edited on B|Shared work|Design";
    EXPECT_EQ(TestFiles::readFile(out.filePath("step2")).toStdString(), "cycle ok\n" + both + "\n" + both)
        << peerLog();

    // Nothing lost: A's records, A's database and the server hold the same.
    EXPECT_EQ(storeSessions().join(';').toStdString(), both);
    EXPECT_EQ(dbSessions().join(';').toStdString(), both);
    const QJsonArray rows =
        QJsonDocument::fromJson(server.request("/admin/dump?db=bellwick&tbl=t5")).array();
    ASSERT_EQ(rows.size(), 1) << server.request("/admin/dump?db=bellwick&tbl=t5").toStdString();
    EXPECT_EQ(rows[0].toObject()["cols"].toObject()["notes"].toString().toStdString(), "edited on B");
}

// The second program of the fault table: signs in, then carries out the
// first program's commands one by one ("add <notes>": a new session in the
// shared project, then a cycle; "sync": a cycle; "signin <password>": a new
// sign-in, then a cycle; "quit"), answering each with
// its cycle's result, its visible sessions and its database's sessions.
TEST_F(SignedInPeer, CommandedDevice) {
    const QStringList peer = qEnvironmentVariable(kPeerVariable).split('|');
    if (peer.size() != 3)
        GTEST_SKIP() << "started by SignedInPeer.FaultsEndWithNothingLost";
    const QString dir = peer[1];
    signIn(peer[0], peer[2]);
    for (int k = 1;; ++k) {
        const QString name = dir + QStringLiteral("/cmd%1").arg(k);
        if (!waitUntil([&] { return QFile::exists(name); }, 120000))
            return;
        const QString command = QString::fromUtf8(TestFiles::readFile(name));
        if (command == "quit")
            return;
        if (command.startsWith("signin ")) {
            signIn(peer[0], peer[2], command.mid(7));
        } else if (command.startsWith("add ")) {
            newSession(app->ProjectKeeper->FindProjectByName("Shared work"), 60, command.mid(4));
            flush();
        }
        const bool ok = cycle() || cycle();
        const QString answer = dir + QStringLiteral("/done%1").arg(k);
        TestFiles::writeFile(answer + ".part", QString((ok ? "ok" : "failed") + QStringLiteral("\n") +
                                                       storeSessions().join(';') + "\n" + dbSessions().join(';'))
                                                   .toUtf8());
        QFile::rename(answer + ".part", answer);
    }
}

TEST_F(SignedInPeer, FaultsEndWithNothingLost) {
    if (qEnvironmentVariableIsSet(kPeerVariable))
        GTEST_SKIP();
    standins::SyncServer server;
    ASSERT_TRUE(server.start());
    standins::AccountService accounts;
    ASSERT_TRUE(accounts.start());
    signIn(server.base, accounts.base);
    auto project = newProject("Shared work");
    newSession(project, 600, "start");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QTemporaryDir out;
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerVariable), server.base + "|" + out.path() + "|" + accounts.base);
    env.remove(QStringLiteral("BELLWICK_HOME"));
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SignedInPeer.CommandedDevice"});
    int k = 0;
    auto command = [&](const QString& text) {
        const QString name = out.filePath(QStringLiteral("cmd%1").arg(++k));
        TestFiles::writeFile(name + ".part", text.toUtf8());
        QFile::rename(name + ".part", name);
        const QString answer = out.filePath(QStringLiteral("done%1").arg(k));
        if (!waitUntil([&] { return QFile::exists(answer); }, 120000))
            return QStringLiteral("no answer");
        return QString::fromUtf8(TestFiles::readFile(answer));
    };
    auto serverNotes = [&] {
        QStringList notes;
        for (const QJsonValue& row : QJsonDocument::fromJson(server.request("/admin/dump?db=bellwick&tbl=t5")).array())
            notes << row.toObject()["cols"].toObject()["notes"].toString();
        notes.sort();
        return notes.join(';');
    };
    auto notesOf = [](const QStringList& sessions) {
        QStringList notes;
        for (const QString& s : sessions)
            notes << s.section('|', 0, 0);
        return notes.join(';');
    };

    struct Row {
        const char* name;
        bool cycleFails;
        std::function<void()> inject;
    };
    QProcess holder;
    const Row rows[] = {
        {"A quitting while a cycle runs with records queued", false,
         [&] {
             server.request("/admin/fault", "{\"stall\": 3}");
             dravik->HaveLocalChangesToUpload = true;
             dravik->SyncNow();
             ASSERT_TRUE(dravik->SyncThreadRunning());
             ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
             newSession(app->ProjectKeeper->FindProjectByName("Shared work"), 60, "A queued at quit");
             flush();
             ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "the record waits behind the cycle";
             bool quit = false;
             dravik->QuitApplication = [&quit] { quit = true; };
             dravik->ShouldQuit = true;
             ASSERT_TRUE(waitUntil([&] { return quit; }, 60000));
             dravik->QuitApplication = {};
             EXPECT_TRUE(dravik->QueueSnapshot().empty()) << "the quit wrote the queue";
         }},
        {"A's password changed on the service", false,
         [&] {
             const QString changed = QStringLiteral("pw-ann-changed");
             const QByteArray body = "{\"name\": \"ann@example.org\", \"password\": \"" + changed.toUtf8() + "\"}";
             ASSERT_EQ(accounts.request("/admin/password", body), "ok");
             ASSERT_EQ(server.request("/admin/password?db=bellwick", body), "ok");
             QStringList boxes;
             ModuleMsgBoxThreadSafe::setPresenter([&boxes](const QString& m) { boxes << m; });
             ASSERT_TRUE(cycle(false));
             EXPECT_TRUE(waitUntil([&] { return !dravik->isLoggedIn() && !boxes.isEmpty(); }, 10000));
             ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
             EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(),
                       "Did you change your password? We couldn't sign you in.");
             ASSERT_FALSE(boxes.isEmpty());
             EXPECT_TRUE(boxes.first().startsWith("You've been logged out."));
             // Signed in again with the new password on both programs.
             signIn(server.base, accounts.base, changed);
             ASSERT_TRUE(command("signin " + changed).startsWith("ok\n")) << peer.readAll().toStdString();
         }},
        {"500 before commit", true,
         [&] {
             server.request("/admin/fault", "{\"status\": 500, \"when\": \"before\"}");
         }},
        {"500 after commit", true,
         [&] {
             server.request("/admin/fault", "{\"status\": 500, \"when\": \"after\"}");
         }},
        {"reply dropped after the server's commit", true,
         [&] {
             server.request("/admin/fault", "{\"drop_after_commit\": true}");
         }},
        {"helper killed with SIGKILL mid-push", true,
         [&] {
             server.request("/admin/fault", "{\"stall\": 20}");
             QObject* killer = new QObject();
             QTimer* poll = new QTimer(killer);
             QObject::connect(poll, &QTimer::timeout, killer, [this, killer] {
                 const int64_t pid = dravik->HelperPid();
                 if (pid > 0) {
                     QTest::qWait(300);
                     ::kill(pid_t(dravik->HelperPid() ? dravik->HelperPid() : pid), SIGKILL);
                     killer->deleteLater();
                 }
             });
             poll->start(20);
         }},
        {"a server stall beyond the stall limit", false,
         [&] {
             // The reply never comes: the sync timer's next call, once the
             // cycle has run past the stall limit, ends the helper long
             // before the server would have answered.
             const auto stalls = [&] {
                 return QJsonDocument::fromJson(server.request("/admin/state"))["stalls"].toInt(-1);
             };
             const int stalledBefore = stalls();
             server.request("/admin/fault", "{\"stall\": 30}");
             QElapsedTimer took;
             took.start();
             dravik->SyncNow();
             ASSERT_TRUE(dravik->SyncThreadRunning());
             ASSERT_TRUE(waitUntil([&] { return stalls() == stalledBefore + 1; }, 15000));
             advance(dravik->StallLimitSeconds - 10);
             dravik->SyncNow();
             EXPECT_TRUE(dravik->SyncThreadRunning()) << "not yet past the limit";
             advance(11);
             dravik->SyncNow();
             ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 15000));
             flush();
             EXPECT_TRUE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
             EXPECT_LT(took.elapsed(), 25000);
         }},
        {"a server stall while the clock is set back a day", false,
         [&] {
             // A helper that hangs while the clock is set back by hand is
             // still ended once the stall limit has passed, not a day later.
             const auto stalls = [&] {
                 return QJsonDocument::fromJson(server.request("/admin/state"))["stalls"].toInt(-1);
             };
             const int stalledBefore = stalls();
             server.request("/admin/fault", "{\"stall\": 30}");
             dravik->SyncNow();
             ASSERT_TRUE(dravik->SyncThreadRunning());
             ASSERT_TRUE(waitUntil([&] { return stalls() == stalledBefore + 1; }, 15000));
             clock->setNow(clock->nowMSecsSinceEpoch() - 86400 * 1000LL);
             dravik->SyncNow();
             EXPECT_TRUE(dravik->SyncThreadRunning()) << "a clock set back is no stall";
             advance(dravik->StallLimitSeconds + 1);
             dravik->SyncNow();
             ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 15000));
             flush();
             EXPECT_TRUE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
         }},
        {"another process holding A's database write lock for 15 s", false,
         [&] {
             holder.setProgram(QStringLiteral("python3"));
             holder.setArguments({"-c",
                                  "import sqlite3, sys, time\n"
                                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                  "c.execute('BEGIN IMMEDIATE')\n"
                                  "print('held', flush=True)\n"
                                  "time.sleep(15)\n"
                                  "c.execute('COMMIT')\n",
                                  DravikBase::LocalDBPath(QStringLiteral("ann@example.org"))});
             holder.start();
             ASSERT_TRUE(waitUntil([&] { return holder.readAllStandardOutput().contains("held"); }, 10000))
                 << holder.readAllStandardError().toStdString();
             QElapsedTimer took;
             took.start();
             ASSERT_TRUE(cycle(false)) << dravik->mLastResult.toStdString();
             EXPECT_EQ(holder.state(), QProcess::NotRunning) << "the cycle waited for the lock";
             EXPECT_GE(took.elapsed(), 10000);
         }},
    };
    ASSERT_TRUE(command("sync").startsWith("ok\n")) << peer.readAll().toStdString();
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ++n;
        // A change on each side, then the fault in A's cycle. A takes B's
        // new row before making its own, so that the fault meets A's push
        // alone (rows made on both sides between syncs: CloudEndToEnd).
        ASSERT_TRUE(command(QStringLiteral("add B %1").arg(n)).startsWith("ok\n")) << peer.readAll().toStdString();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        newSession(project, 60, QStringLiteral("A %1").arg(n));
        flush();
        r.inject();
        if (r.cycleFails) {
            ASSERT_TRUE(cycle(false));
            EXPECT_TRUE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        }
        for (int i = 0; i < 3 && (dravik->LastSyncFailed || i == 0); ++i)
            ASSERT_TRUE(cycle(false)) << dravik->mLastResult.toStdString();
        ASSERT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        // B catches up; A, B and the server hold the same sessions.
        const QString b = command("sync");
        const QString a = storeSessions().join(';');
        EXPECT_EQ(b.toStdString(), ("ok\n" + a + "\n" + a).toStdString());
        EXPECT_EQ(dbSessions().join(';').toStdString(), a.toStdString());
        EXPECT_EQ(serverNotes().toStdString(), notesOf(storeSessions()).toStdString());
        EXPECT_TRUE(a.contains(QStringLiteral("A %1|").arg(n))) << a.toStdString();
        EXPECT_TRUE(a.contains(QStringLiteral("B %1|").arg(n))) << a.toStdString();
    }
    EXPECT_TRUE(storeSessions().join(';').contains("A queued at quit|"));
    // "quit" has no answer: the program ends.
    TestFiles::writeFile(out.filePath(QStringLiteral("cmd%1").arg(++k)), "quit");
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();
}

}  // namespace
