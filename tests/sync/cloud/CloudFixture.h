#pragma once

// A signed-in controller over a local sync database made from the schema
// fixture, and a stand-in helper: a small shell program that records its
// arguments, standard input, environment and command line, prints a given
// text, may sleep, and exits with a given status.

#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

class CloudFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        dravik = app->Dravik.get();
        app->Prefs->WinPrefSyncCloud = true;
        // The signed-in member: without one no session can be made.
        auto me = std::make_shared<cEmployee>();
        me->UID = "77";
        me->FullName = "Ann Cloud";
        app->EmployeeKeeper->AddEmployee(me);
        app->SetStageCode(App::kFinalStage);
        user = QStringLiteral("ann@example.org");
        path = DravikBase::LocalDBPath(user);
        removeDB(path);
        syncdb::make(path);
        peek.emplace(path);
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        dravik->PauseSyncing = false;
        dravik->HelperKillGraceMs = 500;
        dravik->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
        writeHelper();
        dravik->Settings.HelperPath = helperDir.filePath("helper.sh");
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { boxes << m; });
        // No question ever waits for a person.
        scopedDialogs.emplace(&dialogs);
        historyStart = Debug::WarningHistory().size();
    }
    // What a cycle does after the helper ran: gather the database's changes
    // and broadcast them.
    bool sync() {
        const std::optional<ChangeSet> changes = dravik->GatherChanges();
        if (!changes)
            return false;
        const bool posted = dravik->NotifyObservers(1, QString(), changes);
        flush();
        return posted;
    }
    // Bo (501) owns "Shared" (P-shared, team group 9), shared by the team rows
    // `teamRows` (the columns of `teamColumns`); a first download brings it,
    // the project is stored in `shared`. Call under ASSERT_NO_FATAL_FAILURE.
    void downloadBosSharedProject(const QString& teamRows, std::shared_ptr<Project>& shared,
                                  const QString& teamColumns = QStringLiteral(
                                      "project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates")) {
        peek->exec("INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('P-shared', 'Shared', 501, 9)");
        peek->exec(QStringLiteral("INSERT INTO proj2emp (%1) VALUES %2").arg(teamColumns, teamRows));
        dravik->ReSyncFlag = true;
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        ASSERT_TRUE(sync());
        shared = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-shared"));
        ASSERT_TRUE(shared);
    }
    void TearDown() override {
        // The cycle in flight ends before the stores go.
        if (dravik->SyncThreadRunning())
            dravik->SyncHelperKill();
        waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000);
        QCoreApplication::processEvents();
        ModuleMsgBoxThreadSafe::setPresenter({});
        scopedDialogs.reset();
        dravik->DB.close();
        dravik->Settings = DravikBase::CloudSettings();
        peek.reset();
        removeDB(path);
        CloudRecordsFixture::TearDown();
    }
    static void removeDB(const QString& p) {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(p + QString::fromLatin1(s));
    }

    void writeHelper() {
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "d=$(dirname \"$0\")\n"
                "cat > \"$d/stdin\"\n"
                "printf '%s\\n' \"$@\" > \"$d/args\"\n"
                "env > \"$d/env\"\n"
                "tr '\\0' '\\n' < /proc/$$/cmdline > \"$d/cmdline\"\n"
                "echo $$ > \"$d/pid\"\n"
                "[ -f \"$d/out\" ] && cat \"$d/out\"\n"
                "[ -f \"$d/sleep\" ] && exec sleep \"$(cat \"$d/sleep\")\"\n"
                "exit \"$(cat \"$d/status\" 2>/dev/null || echo 0)\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the stand-in prints, how long it sleeps afterwards, its status.
    void helperSays(const QByteArray& out, int status = 0, int sleepSeconds = 0) {
        put("out", out);
        put("status", QByteArray::number(status));
        if (sleepSeconds > 0)
            put("sleep", QByteArray::number(sleepSeconds));
        else
            QFile::remove(helperDir.filePath("sleep"));
    }
    void put(const QString& name, const QByteArray& bytes) {
        QFile f(helperDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray helperFile(const QString& name) const {
        QFile f(helperDir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString newWarnings() const { return Debug::WarningHistory().mid(historyStart); }
    QString status() const { return app->Prefs->LastCloudSyncMessage; }

    // Runs one cycle through SyncNow and waits for its end.
    bool cycle(int timeoutMs = 20000) {
        dravik->SyncNow();
        if (!dravik->SyncThreadRunning())
            return false;
        return waitUntil([&] { return !dravik->SyncThreadRunning(); }, timeoutMs);
    }

    DravikBase* dravik = nullptr;
    QString user;
    QString password = QStringLiteral("s3cr\"et pw");
    QString path;
    std::optional<syncdb::Peek> peek;
    QTemporaryDir helperDir;
    QStringList boxes;
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
    qsizetype historyStart = 0;
};
