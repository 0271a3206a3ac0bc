// A quit that begins while a cycle hands the other computer's rows to the
// records: the buses take no posts once the quit has begun, so those rows
// never reach the records, and the data file is saved without them. The
// next start's sign-in reloads the records from the local sync database;
// it must bring them then, the other computer's deletions too, or this
// computer keeps (and sends back up) work the other one removed.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/support/WaitUntil.h"

#include <QFile>

namespace {

// The program's own quit sequence may take a quit back (a cycle must end
// first); so does the next start here.
class RestartableApp : public App {
public:
    using App::CancelQuiting;
};

class RowsDroppedByAQuit : public RecordsOnCloud {
protected:
    std::unique_ptr<App> makeApp() override { return std::make_unique<RestartableApp>(); }
    void SetUp() override {
        RecordsOnCloud::SetUp();
        // The helper applies the SQL it is given, as a pull writes rows, says
        // it ran, and waits while the test holds it.
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "if [ -f \"$d/sql\" ]; then sqlite3 '%1' < \"$d/sql\" || exit 3; rm \"$d/sql\"; fi\n"
                               "touch \"$d/ran\"\n"
                               "while [ -f \"$d/hold\" ]; do sleep 0.05; done\n"
                               "echo BWSYNCOK\n")
                    .arg(path)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    int64_t secondsOf(const std::shared_ptr<Project>& p) {
        int64_t seconds = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && s->myProject() == p)
                seconds += s->DurationNotIncludingRunningTimer();
        return seconds;
    }
};

// C21
TEST_F(RowsDroppedByAQuit, TheNextStartBringsThem) {
    auto apollo = newProject(QStringLiteral("Apollo"));
    auto gone = newSession(apollo, 1800, QStringLiteral("deleted there"));
    auto changed = newSession(apollo, 600, QStringLiteral("changed there"));
    ASSERT_NO_FATAL_FAILURE(written());
    const QString goneUID = gone->UID, changedUID = changed->UID;
    gone.reset();
    changed.reset();

    put("sql", QStringLiteral("DELETE FROM session WHERE guid = '%1'; UPDATE session SET duration = 2700, "
                              "last_modified = last_modified + 60 WHERE guid = '%2';")
                   .arg(goneUID, changedUID)
                   .toUtf8());
    put("hold", QByteArray());
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(helperDir.filePath("ran")); }, 20000));
    // The quit begins while the helper finishes; the cycle hands over its rows.
    app->SetQuiting();
    QFile::remove(helperDir.filePath("hold"));
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    ASSERT_EQ(secondsOf(apollo), 2400) << "the rows reached the records during the quit";

    // The next start: the sign-in's reload from the local sync database.
    static_cast<RestartableApp*>(app.get())->CancelQuiting();
    dravik->LoadFromLocalDB();
    flush();
    const auto back = app->SessionKeeper->GetSession(goneUID);
    EXPECT_TRUE(!back || back->Deleted()) << "deleted on the other computer, here after the restart";
    const auto now = app->SessionKeeper->GetSession(changedUID);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->DurationNotIncludingRunningTimer(), 2700);
    EXPECT_EQ(secondsOf(apollo), 2700) << "Apollo: 45 minutes, as on the other computer";
}

}  // namespace
