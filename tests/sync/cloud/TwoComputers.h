#pragma once

// Two whole programs signed in to one account, each with its own home and
// local sync database, the real sync helper and the stand-in servers. This
// process is computer A; computer B is the same test program started again
// (another process, another home) running a test of the suite that only
// serves: it carries out the lines of A's command files on its own records
// and answers in files. Both computers understand the same commands
// (carryOut), so a table names what each does in one language.
//
// Commands, one per line, the fields apart by '|'; records are named
// exactly, sessions by their notes:
//   at|<seconds>                      the clock, seconds past the start
//   project|<name>                    a new project
//   client|<name>                     a new client
//   project-client|<project>|<client> the project's client
//   category|<name>|<rate in cents>   a new category
//   session|<notes>|<project>|<category>   a new session of ten minutes
//   merge-project|<from>|<into>       the project manager's merge
//   delete-project|<name>
//   delete-category|<name>|<replacement>   none when empty
//   archive|<project>
//   move|<notes>|<project>            the session's project popup
//   category-rate|<name>|<cents>      Edit Category: a new rate, applied
//                                     to the category's sessions
//   rename-project|<name>|<new name>, rename-category|<name>|<new name>
//   done|<notes>                      Mark Done
//   delete|<notes>                    the session deleted
//   notes|<notes>|<new notes>
//   sync                              a cycle ("synced" / "sync failed")
//   describe|<prefix>                 the records whose names (notes) start
//                                     with the prefix, the prefix left out:
//                                     "category <name> <rate>", "client
//                                     <name>", "project <name>[ archived][ of
//                                     <client>]", "session
//                                     <notes>|<project>|<category>|<rate>|
//                                     done or open", sorted
//   log|<text>                        the sync log's lines holding the text
//   quit-and-start                    the program quits and starts again
// The other computer ends at "end", which has no answer.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/File.h"
#include "sync/cloud/SyncKeeper.h"
#include "sync/device/XMLParser.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/StandIns.h"

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class TwoComputers : public CloudRecordsFixture {
protected:
    static constexpr const char* kOtherVariable = "BELLWICK_TWO_COMPUTERS";

    // True in computer B's process.
    static bool isOther() { return qEnvironmentVariableIsSet(kOtherVariable); }

    // The account this program signs in to: Ann's on both computers.
    virtual standins::User signedInUser() const { return standins::UserNamed(QStringLiteral("ann@example.org")); }

    void SetUp() override {
        CloudRecordsFixture::SetUp();
        user = signedInUser();
        auto me = std::make_shared<cEmployee>();
        me->UID = QString::number(user.id);
        const QString local = user.name.section(QLatin1Char('@'), 0, 0);
        me->FullName = local.left(1).toUpper() + local.mid(1) + QStringLiteral(" Cloud");
        me->Email = user.name;
        app->EmployeeKeeper->AddEmployee(me);
        app->Prefs->WinPrefSyncCloud = true;
        app->SetStageCode(App::kFinalStage);
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        dravik = app->Dravik.get();
        // As the program's member store does: the members' rows reach it.
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->Settings.HelperPath = TestFiles::binaryDir() + QStringLiteral("/src/BellwickSync");
        // No data file place: the save before a sign-in fails without asking.
        File::SetAskerForTests([](const QString&, bool) { return false; });
        SyncKeeper::LastLoggedInUserName.clear();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(DravikBase::LocalDBPath(user.name) + QString::fromLatin1(suffix));
    }
    void TearDown() override {
        if (other.state() != QProcess::NotRunning) {
            other.kill();  // the process this test started, by its own handle
            other.waitForFinished(5000);
        }
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        dravik->DB.close();
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        dravik->Settings = DravikBase::CloudSettings();
        ModuleMsgBoxThreadSafe::setPresenter({});
        File::SetAskerForTests({});
        CloudRecordsFixture::TearDown();
    }

    // ---- computer A ----

    // The stand-ins, living long enough for the whole test, and A's sign-in.
    void startServersAndSignIn(int lifetimeSeconds = 900) {
        ASSERT_TRUE(server.start(lifetimeSeconds));
        ASSERT_TRUE(accounts.start(lifetimeSeconds));
        signIn(server.base, accounts.base);
    }
    // Computer B: this test program again, running the test that serves.
    void startOther(const QString& servingTest) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kOtherVariable), server.base + "|" + files.path() + "|" + accounts.base);
        env.remove(QStringLiteral("BELLWICK_HOME"));
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + servingTest});
    }
    // B carries out the lines; its answer's lines ("no answer: ..." when none came).
    QStringList onOther(const QStringList& lines) {
        const QString name = files.filePath(QStringLiteral("cmd%1").arg(++commands));
        TestFiles::writeFile(name + ".part", lines.join('\n').toUtf8());
        QFile::rename(name + ".part", name);
        const QString answer = files.filePath(QStringLiteral("done%1").arg(commands));
        if (!waitUntil([&] { return QFile::exists(answer) || other.state() == QProcess::NotRunning; }, 300000) ||
            !QFile::exists(answer))
            return QStringList{"no answer: " + QString::fromUtf8(other.readAll())};
        return QString::fromUtf8(TestFiles::readFile(answer)).split('\n', Qt::SkipEmptyParts);
    }
    void stopOther() {
        // Written aside and renamed, as every command is: B reads a command
        // file as soon as it exists, and a file it read still empty would be
        // no "end" but a command of no lines, answered, after which B waits
        // for the next one while this program waits for B to end.
        const QString name = files.filePath(QStringLiteral("cmd%1").arg(++commands));
        TestFiles::writeFile(name + ".part", "end");
        QFile::rename(name + ".part", name);
        ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(60000))
            << "the other computer did not end:\n" << other.readAll().toStdString();
        EXPECT_EQ(other.exitCode(), 0) << other.readAll().toStdString();
    }
    // A carries out the lines; the answers' lines.
    QStringList onThis(const QStringList& lines) {
        QStringList answer;
        for (const QString& line : lines)
            answer << carryOut(line);
        return answer;
    }

    // ---- computer B ----

    // The body of the serving test: signs in, then carries out each command
    // file until "end", line by line (carryOut, or the test's own commands).
    // With signInFirst false the sign-in is left to a command of the test's
    // own, so that this computer can change things before its first sync.
    void serveAsOther(const std::function<QStringList(const QString&)>& carry = {}, bool signInFirst = true) {
        const QStringList peer = qEnvironmentVariable(kOtherVariable).split('|');
        ASSERT_EQ(peer.size(), 3);
        const QString dir = peer[1];
        server.base = peer[0];
        accounts.base = peer[2];
        if (signInFirst)
            signIn(server.base, accounts.base);
        for (int k = 1;; ++k) {
            const QString name = dir + QStringLiteral("/cmd%1").arg(k);
            if (!waitUntil([&] { return QFile::exists(name); }, 600000))
                return;
            const QStringList lines = QString::fromUtf8(TestFiles::readFile(name)).split('\n', Qt::SkipEmptyParts);
            if (lines.value(0) == QLatin1String("end"))
                return;
            QStringList answer;
            for (const QString& line : lines)
                answer << (carry ? carry(line) : carryOut(line));
            if (HasFatalFailure())
                return;
            const QString done = dir + QStringLiteral("/done%1").arg(k);
            TestFiles::writeFile(done + ".part", answer.join('\n').toUtf8());
            QFile::rename(done + ".part", done);
        }
    }

    // ---- both ----

    // Signs in through the account service (the first download makes the
    // local sync database) and waits for the upload that follows.
    void signIn(const QString& syncBase, const QString& accountBase, const QString& password = QString()) {
        standins::User who = user;
        if (!password.isEmpty())
            who.password = password;
        signInAs(who, syncBase, accountBase);
    }
    void signInAs(const standins::User& who, const QString& syncBase, const QString& accountBase) {
        dravik->Settings.SyncServer = syncBase;
        dravik->Settings.CloudApp = accountBase;
        dravik->Settings.ProbeURL = accountBase + QStringLiteral("/ncsi.txt");
        dravik->Settings.ProbeName = QStringLiteral("localhost");
        dravik->Settings.ProbeAddress = QStringLiteral("127.0.0.1");
        dravik->AccountRequestTimeoutMs = 30000;
        ASSERT_TRUE(dravik->Login(who.name, who.password)) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(dravik->isLoggedIn());
        ASSERT_EQ(dravik->CurrentUserID, who.id);
        // The full upload after a sign-in writes every record as it stood
        // then; the other computer waits for it.
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
        flush();
    }
    // One cycle; true when it ran to its end and, with mustSucceed, succeeded.
    bool cycle(bool mustSucceed = true) {
        dravik->SyncNow();
        if (!dravik->SyncThreadRunning())
            return false;
        const bool ended = waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000);
        flush();
        return ended && (!mustSucceed || !dravik->LastSyncFailed);
    }
    void at(qint64 seconds) { clock->setNow(kStartMs + seconds * 1000); }
    // Both computers sync in turn, rounds times, the one named first first
    // each time; with otherAt, B's clock is set to otherAt + the round's
    // number of seconds before each of its syncs. Call it under
    // ASSERT_NO_FATAL_FAILURE.
    void syncInTurn(bool aFirst, int rounds, std::optional<qint64> otherAt = std::nullopt) {
        for (int round = 0; round < rounds; ++round) {
            if (aFirst)
                ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            QStringList lines;
            if (otherAt)
                lines << QStringLiteral("at|%1").arg(*otherAt + round);
            ASSERT_EQ(onOther(lines << QStringLiteral("sync")).join('\n'), "synced");
            if (!aFirst)
                ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        }
    }

    // A table of cases, each a change of its own record on this computer
    // (change(k)): those not made while a cycle runs go first, before this
    // computer's cycle; the others are made while a cycle runs, its pull
    // answered late; then three cycles settle both copies. Call it under
    // ASSERT_NO_FATAL_FAILURE.
    void changeBeforeAndWhileACycleRuns(int cases, const std::function<bool(int)>& whileItRuns,
                                        const std::function<void(int)>& change) {
        at(300);
        for (int k = 0; k < cases; ++k)
            if (!whileItRuns(k))
                change(k);
        flush();
        server.request("/admin/fault", "{\"delay\": 2}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        for (int k = 0; k < cases; ++k)
            if (whileItRuns(k))
                change(k);
        flush();
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
        flush();
        at(400);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    }
    // This computer, and the other after one more sync at `seconds`, hold
    // exactly these records of names beginning with the prefix. Call it
    // under ASSERT_NO_FATAL_FAILURE.
    void expectBothHold(const QString& prefix, const QStringList& want, qint64 seconds) {
        EXPECT_EQ(recordsNamed(prefix).join('\n').toStdString(), want.join('\n').toStdString()) << "this computer";
        const QStringList there = onOther({QStringLiteral("at|%1").arg(seconds), "sync", "describe|" + prefix});
        ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
        EXPECT_EQ(there.mid(1).join('\n').toStdString(), want.join('\n').toStdString()) << "the other computer";
    }
    // After a sync on the other computer: each case's record described here
    // (describeHere(k)) and there (by the other's command describe(k)) is
    // want(k), each labelled label(k). Call it under ASSERT_NO_FATAL_FAILURE.
    void expectOnBoth(int cases, const std::function<QString(int)>& describe,
                      const std::function<QString(int)>& describeHere, const std::function<std::string(int)>& want,
                      const std::function<std::string(int)>& label) {
        QStringList describing{"sync"};
        for (int k = 0; k < cases; ++k)
            describing << describe(k);
        const QStringList there = onOther(describing);
        ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
        for (int k = 0; k < cases; ++k) {
            SCOPED_TRACE(label(k));
            EXPECT_EQ(describeHere(k).toStdString(), want(k)) << "on A";
            EXPECT_EQ(there.value(k + 1).toStdString(), want(k)) << "on B";
        }
    }

    // The account's password changed on another device: on the account
    // service and the sync server. Call it under ASSERT_NO_FATAL_FAILURE.
    void changePasswordElsewhere(const QString& password) {
        const QByteArray body =
            "{\"name\": \"" + user.name.toUtf8() + "\", \"password\": \"" + password.toUtf8() + "\"}";
        ASSERT_EQ(accounts.request("/admin/password", body), "ok");
        ASSERT_EQ(server.request("/admin/password?db=bellwick", body), "ok");
    }
    // The cycle that meets a changed password, which signs this program
    // out; the message boxes it showed (none when it did not sign out).
    QStringList cycleThatSignsOut() {
        QStringList boxes;
        ModuleMsgBoxThreadSafe::setPresenter([&boxes](const QString& m) { boxes << m; });
        const bool ended = cycle(false);
        const bool out = ended && waitUntil([&] { return !dravik->isLoggedIn() && !boxes.isEmpty(); }, 10000);
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
        return out ? boxes : QStringList{};
    }

    // The quit of a signed-in program: what waits goes into the database,
    // which is all the next start reads; the records go with the process.
    void quit() {
        dravik->FlushAllQueuesAndClose();
        dravik->DB.close();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
    }
    // The next start: a controller that remembers nothing of the last run
    // but its database, signed in at launch, the records loaded from there.
    void startAgain() {
        dravik->ReSyncFlag = false;
        dravik->LastSyncFailed = false;
        dravik->HaveLocalChangesToUpload = false;
        dravik->CurrentUserID = 0;
        File::FileLoaded = false;
        signIn(dravik->Settings.SyncServer, dravik->Settings.CloudApp);
        File::FileLoaded = true;
    }

    std::shared_ptr<Project> projectNamed(const QString& name) { return app->ProjectKeeper->FindProject(name, true); }
    std::shared_ptr<Category> categoryNamed(const QString& name) {
        return app->CatKeeper->FindCategory(name, true, nullptr);
    }
    std::shared_ptr<Session> sessionWithNotes(const QString& notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                return s;
        return nullptr;
    }

    // A paired phone's document taken in here as the device sync reads it,
    // with every project offered to the phone: "applied", or why not.
    QStringList fromPhone(const QByteArray& xml) {
        if (!app->SyncKeyKeeper)
            app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        auto reader = std::make_shared<XMLParser>(xml, nullptr, nullptr, 0);
        reader->RunHere();
        flush();
        return {reader->Applied ? "applied" : "not applied: " + reader->Error};
    }

    // One command (see the top of this file); its answer lines.
    QStringList carryOut(const QString& line) {
        const QStringList f = line.split('|');
        const QString& verb = f[0];
        const auto arg = [&](int i) { return f.value(i); };
        const auto missing = [&](const char* what) {
            ADD_FAILURE() << "no " << what << " for: " << line.toStdString();
            return QStringList{"failed: " + line};
        };
        if (verb == "at") {
            at(arg(1).toLongLong());
        } else if (verb == "project") {
            newProject(arg(1));
        } else if (verb == "client") {
            if (!app->ClientKeeper->CreateClient(arg(1)))
                return missing("client");
        } else if (verb == "project-client") {
            const auto p = projectNamed(arg(1));
            const auto k = app->ClientKeeper->ClientNamed(arg(2)).record;
            if (!p || !k)
                return missing("project or client");
            p->SetClient(k);
        } else if (verb == "category") {
            newCategory(arg(1), Currency::fromCents(arg(2).toLongLong()));
        } else if (verb == "session") {
            const auto p = projectNamed(arg(2));
            const auto c = categoryNamed(arg(3));
            if (!p || !c)
                return missing("project or category");
            newSession(p, 600, arg(1), c);
        } else if (verb == "merge-project") {
            const auto from = projectNamed(arg(1));
            const auto into = projectNamed(arg(2));
            if (!from || !into)
                return missing("project");
            // As the project manager's Merge: the sessions move, then the
            // merged project goes with the other as its successor.
            for (const auto& s : from->GetAllSessions())
                if (!s->Invisible())
                    s->SetProject(into, false);
            app->ProjectKeeper->Delete(from, std::nullopt, true, into);
        } else if (verb == "delete-project") {
            const auto p = projectNamed(arg(1));
            if (!p)
                return missing("project");
            app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
        } else if (verb == "delete-category") {
            const auto c = categoryNamed(arg(1));
            const auto replacement = arg(2).isEmpty() ? nullptr : categoryNamed(arg(2));
            if (!c || (!arg(2).isEmpty() && !replacement))
                return missing("category");
            if (!app->CatKeeper->DeleteCategory(c, replacement))
                return missing("deletion");
        } else if (verb == "archive") {
            const auto p = projectNamed(arg(1));
            if (!p)
                return missing("project");
            p->SetArchived(true);
        } else if (verb == "move") {
            const auto s = sessionWithNotes(arg(1));
            const auto p = projectNamed(arg(2));
            if (!s || !p)
                return missing("session or project");
            s->SetProject(p, true);
        } else if (verb == "category-rate") {
            const auto c = categoryNamed(arg(1));
            if (!c)
                return missing("category");
            c->SetRate(Currency::fromCents(arg(2).toLongLong()));
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s->TheCategory() == c)
                    s->UpdateRate();
        } else if (verb == "rename-project") {
            const auto p = projectNamed(arg(1));
            if (!p)
                return missing("project");
            app->ProjectKeeper->RenameProject(p, arg(2));
        } else if (verb == "rename-category") {
            const auto c = categoryNamed(arg(1));
            if (!c)
                return missing("category");
            c->SetName(arg(2));
        } else if (verb == "done" || verb == "delete" || verb == "notes") {
            const auto s = sessionWithNotes(arg(1));
            if (!s)
                return missing("session");
            if (verb == "done")
                s->SetTicked(true);
            else if (verb == "delete")
                s->Delete(false, nullptr, true, false);
            else
                s->SetComment(arg(2));
        } else if (verb == "sync") {
            return {(cycle() || cycle()) ? "synced" : "sync failed: " + dravik->mLastResult};
        } else if (verb == "describe") {
            return recordsNamed(arg(1));
        } else if (verb == "log") {
            QStringList lines;
            for (const QString& l : syncLogText().split('\n'))
                if (l.contains(arg(1)))
                    lines << l;
            return lines;
        } else if (verb == "quit-and-start") {
            quit();
            startAgain();
        } else {
            return missing("command");
        }
        flush();
        return {};
    }

    // The records describe|<prefix> answers with.
    QStringList recordsNamed(const QString& prefix) {
        const auto own = [&](const QString& name) { return name.startsWith(prefix); };
        const auto cut = [&](const QString& name) { return own(name) ? name.mid(prefix.size()) : name; };
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (own(p->Name()))
                out << "project " + cut(p->Name()) + (p->Archived() ? " archived" : "") +
                           (p->Client() ? " of " + cut(p->Client()->Name()) : QString());
        for (const auto& k : app->ClientKeeper->GetAll())
            if (own(k->Name()))
                out << "client " + cut(k->Name());
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (own(c->Name()))
                out << "category " + cut(c->Name()) + " " + QString::number(c->Rate().toCentsRounded());
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible() || !own(s->Comment()))
                continue;
            out << "session " +
                       QStringList{cut(s->Comment()), s->myProject() ? cut(s->myProject()->Name()) : QString(),
                                   s->CategoryField() ? cut(s->CategoryField()->GetName()) : QString(),
                                   QString::number(s->Rate().toCentsRounded()), s->GetTicked() ? "done" : "open"}
                           .join('|');
        }
        out.sort();
        return out;
    }

    standins::User user;
    DravikBase* dravik = nullptr;
    standins::SyncServer server;
    standins::AccountService accounts;
    QTemporaryDir files;
    QProcess other;
    int commands = 0;
};
