// Two programs in two processes, each with its own throwaway home, signed in
// to one account through the stand-in account service, with the real helper
// and the stand-in sync server: a session, its project and its category made
// on A reach B's records; B's edit reaches A's; A's delete reaches B's. The
// server, both local sync databases and both programs' records end equal.
#include "tests/sync/cloud/TwoComputers.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>

namespace {

class SignedInPeer : public TwoComputers {
protected:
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
    // The other computer's answer to one command, its lines joined.
    QString command(const QString& text) { return onOther({text}).join('\n'); }
};

// The second program: runs only when the first starts it, and carries out
// its commands ("cycle", "sessions", "db-sessions", "edit|<seconds
// later>|<notes>|<new notes>", "push", and for the fault table "add
// <notes>": a new session in the shared project, then a cycle; "sync": a
// cycle; "signin <password>": a new sign-in, then a cycle; each of these
// three answered with its cycle's result, its visible sessions and its
// database's sessions).
TEST_F(SignedInPeer, SecondDevice) {
    if (!isOther())
        GTEST_SKIP() << "started by SignedInPeer.TwoProgramsOneAccount and SignedInPeer.FaultsEndWithNothingLost";
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (line == "cycle")
            return {cycle() ? "cycle ok" : "cycle failed"};
        if (line == "sessions")
            return {storeSessions().join(';')};
        if (line == "db-sessions")
            return {dbSessions().join(';')};
        if (f[0] == "edit") {
            const auto s = sessionWithNotes(f.value(2));
            if (!s)
                return {"no session " + f.value(2)};
            advance(f.value(1).toLongLong());
            s->SetComment(f.value(3));
            flush();
            return {};
        }
        if (line == "push")
            return {cycle() ? "pushed" : "push failed"};
        if (line.startsWith("signin ")) {
            signIn(server.base, accounts.base, line.mid(7));
        } else if (line.startsWith("add ")) {
            newSession(app->ProjectKeeper->FindProjectByName("Shared work"), 60, line.mid(4));
            flush();
        } else if (line != "sync") {
            ADD_FAILURE() << "no command " << line.toStdString();
            return {};
        }
        const bool ok = cycle() || cycle();
        return {ok ? "ok" : "failed", storeSessions().join(';'), dbSessions().join(';')};
    });
}

TEST_F(SignedInPeer, TwoProgramsOneAccount) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    auto project = newProject("Shared work");
    auto design = newCategory("Design", Currency());
    newSession(project, 600, "written on A", design);
    auto doomed = newSession(project, 300, "to delete");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Program B: another process, another home.
    startOther(QStringLiteral("SignedInPeer.SecondDevice"));
    EXPECT_EQ(onOther({"cycle", "sessions", "edit|600|written on A|edited on B", "push"}).join('\n').toStdString(),
              "cycle ok\nto delete|Shared work|No Category;written on A|Shared work|Design\npushed");

    // B's edit reaches A; A deletes a session, and B sees it go.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(storeSessions().join(';').toStdString(), "edited on B|Shared work|Design;to delete|Shared work|No Category");
    doomed->Delete(false, nullptr, true, false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const std::string both = "edited on B|Shared work|Design";
    EXPECT_EQ(onOther({"cycle", "sessions", "db-sessions"}).join('\n').toStdString(),
              "cycle ok\n" + both + "\n" + both);
    stopOther();

    // Nothing lost: A's records, A's database and the server hold the same.
    EXPECT_EQ(storeSessions().join(';').toStdString(), both);
    EXPECT_EQ(dbSessions().join(';').toStdString(), both);
    const QJsonArray rows =
        QJsonDocument::fromJson(server.request("/admin/dump?db=bellwick&tbl=t5")).array();
    ASSERT_EQ(rows.size(), 1) << server.request("/admin/dump?db=bellwick&tbl=t5").toStdString();
    EXPECT_EQ(rows[0].toObject()["cols"].toObject()["notes"].toString().toStdString(), "edited on B");
}

TEST_F(SignedInPeer, FaultsEndWithNothingLost) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    auto project = newProject("Shared work");
    newSession(project, 600, "start");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("SignedInPeer.SecondDevice"));
    auto serverNotes = [&] {
        QStringList notes;
        for (const QJsonObject& cols : server.rows("t5"))
            notes << cols["notes"].toString();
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
             ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(changed));
             const QStringList boxes = cycleThatSignsOut();
             EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(),
                       "Did you change your password? We couldn't sign you in.");
             ASSERT_FALSE(boxes.isEmpty());
             EXPECT_TRUE(boxes.first().startsWith("You've been logged out."));
             // Signed in again with the new password on both programs.
             signIn(server.base, accounts.base, changed);
             ASSERT_TRUE(command("signin " + changed).startsWith("ok\n")) << other.readAll().toStdString();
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
    ASSERT_TRUE(command("sync").startsWith("ok\n")) << other.readAll().toStdString();
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ++n;
        // A change on each side, then the fault in A's cycle. A takes B's
        // new row before making its own, so that the fault meets A's push
        // alone (rows made on both sides between syncs: CloudEndToEnd).
        ASSERT_TRUE(command(QStringLiteral("add B %1").arg(n)).startsWith("ok\n")) << other.readAll().toStdString();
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
    stopOther();
}

}  // namespace
