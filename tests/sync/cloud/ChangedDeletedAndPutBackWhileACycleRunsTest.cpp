// Sessions changed often, changed and deleted, deleted and put back while a
// sync cycle runs: the change keeper hands them to the cloud writer, which
// holds them until the cycle ends; afterwards the local sync database holds
// each in its last state, once.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "tests/support/WaitUntil.h"

namespace {

class ChangedDeletedAndPutBackWhileACycleRuns : public RecordsOnCloud {};

// K1-K3 during a cycle.
TEST_F(ChangedDeletedAndPutBackWhileACycleRuns, TheDatabaseHoldsEachSessionsLastState) {
    auto p = newProject(QStringLiteral("Site"));
    auto edited = newSession(p, 600, QStringLiteral("draft"));
    auto editedThenDeleted = newSession(p, 900, QStringLiteral("to go"));
    auto deletedAndBack = newSession(p, 1200, QStringLiteral("comes back"));
    auto backAndDeletedAgain = newSession(p, 1500, QStringLiteral("goes twice"));
    ASSERT_NO_FATAL_FAILURE(written());
    ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session")).toInt(), 4);

    helperSays("BWSYNCOK\n", 0, 2);
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 5000));
    edited->SetComment(QStringLiteral("draft 2"));
    flush();
    edited->SetComment(QStringLiteral("final notes"));
    editedThenDeleted->SetComment(QStringLiteral("to go, edited"));
    flush();
    editedThenDeleted->Delete(true, nullptr, true, false);
    deletedAndBack->Delete(true, nullptr, true, false);
    flush();
    deletedAndBack->UnDelete();
    backAndDeletedAgain->Delete(true, nullptr, true, false);
    flush();
    backAndDeletedAgain->UnDelete();
    flush();
    backAndDeletedAgain->Delete(true, nullptr, true, false);
    flush();
    ASSERT_TRUE(dravik->SyncThreadRunning()) << "the changes were made while the cycle ran";
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(written());

    EXPECT_EQ(peek->rows(QStringLiteral("SELECT notes || '|' || duration FROM session ORDER BY notes")),
              (QStringList{QStringLiteral("comes back|1200"), QStringLiteral("final notes|600")}))
        << newWarnings().toStdString();
    EXPECT_TRUE(app->DeletedItems->HaveUID(editedThenDeleted->UID));
    EXPECT_TRUE(app->DeletedItems->HaveUID(backAndDeletedAgain->UID));
    EXPECT_FALSE(app->DeletedItems->HaveUID(deletedAndBack->UID));
}

}  // namespace
