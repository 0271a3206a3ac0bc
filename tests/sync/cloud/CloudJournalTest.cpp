// With cloud sync on, the changes a run ended by a kill had not yet written
// to the local sync database (they waited in the outbound queue during a
// sync) come back: the journal kept them, the next start hands them to the
// sign-in, which writes them. What reached the database is not written again.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/client/Client.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/JournalFormat.h"
#include "storage/journal/JournalRecovery.h"
#include "storage/journal/RecoveryJournal.h"
#include "tests/support/TestFiles.h"

#include <QFile>

namespace {

class CloudJournal : public CloudFixture {
public:
    void SetUp() override {
        CloudFixture::SetUp();
        // As the program has them after a sign-in: the auto-save keeper
        // (the journal's) and the controller hear every change.
        app->FileKeeper = FileKeeper::Create();
        app->ChangeKeeper->BroadcastToMe(app->Dravik);
        journal().StartCloud(user);
        QFile::remove(DravikBase::PendingRecordsPath());
    }
    void TearDown() override {
        journal().Close(false);
        app->FileKeeper.reset();
        CloudFixture::TearDown();
    }
    RecoveryJournal& journal() { return *app->FileKeeper->Journal(); }
    JournalFormat::Contents journalNow() const {
        return JournalFormat::Read(TestFiles::readFile(RecoveryJournal::CloudPath()));
    }
    void heardAndWritten() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(journal().WriteNow());
    }
    // What a kill leaves of the queue: nothing.
    void queueLostAsInAKill() {
        dravik->KeepQueueForItsAccount();
        QFile::remove(DravikBase::PendingRecordsPath());
    }
    QString clientName(const QString& uid) {
        return peek->one(QStringLiteral("SELECT name FROM client WHERE guid = '%1'").arg(uid));
    }
};

TEST_F(CloudJournal, ChangesHeldInTheQueueComeBackWithTheNextSignIn) {
    ASSERT_TRUE(journal().IsOpen());
    EXPECT_EQ(journal().Path(), RecoveryJournal::CloudPath());
    dravik->SyncInProgress = true;
    const auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    heardAndWritten();
    ASSERT_EQ(dravik->QueueSnapshot().size(), 1u) << "a sync runs: the change waits";
    EXPECT_EQ(journalNow().header.account, user);
    EXPECT_EQ(journalNow().cloudEntries.size(), 1);
    queueLostAsInAKill();
    dravik->SyncInProgress = false;
    const QString uid = acme->UID();
    // The next start's stores are empty at its sign-in.
    app->ClientKeeper->EraseAll();

    const JournalRecovery::CloudOutcome outcome = JournalRecovery::RecoverCloud();
    EXPECT_EQ(outcome.changes, 1);
    EXPECT_FALSE(outcome.failed);
    EXPECT_FALSE(QFile::exists(RecoveryJournal::CloudPath())) << "handed over, the journal goes";
    const auto pending = DravikBase::ReadPendingRecords(user);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0], std::make_pair(QStringLiteral("Client"), uid));
    EXPECT_TRUE(dravik->WritePendingRecords(user));
    EXPECT_EQ(clientName(uid), "Acme");
}

TEST_F(CloudJournal, WhatReachedTheDatabaseIsNotBroughtBack) {
    // Heard while nothing waits: written at once, kept nowhere else.
    const auto first = app->ClientKeeper->CreateClient(QStringLiteral("Written at once"));
    heardAndWritten();
    EXPECT_TRUE(journalNow().cloudEntries.isEmpty());
    EXPECT_EQ(clientName(first->UID()), "Written at once");

    // Held during a sync, then written when it ends.
    dravik->SyncInProgress = true;
    const auto second = app->ClientKeeper->CreateClient(QStringLiteral("Held, then written"));
    heardAndWritten();
    EXPECT_EQ(journalNow().cloudEntries.size(), 1);
    dravik->SyncInProgress = false;
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    ASSERT_TRUE(journal().WriteNow());
    EXPECT_TRUE(journalNow().cloudEntries.isEmpty()) << "the journal notes that all were written";

    queueLostAsInAKill();
    const JournalRecovery::CloudOutcome outcome = JournalRecovery::RecoverCloud();
    EXPECT_EQ(outcome.changes, 0);
    EXPECT_TRUE(DravikBase::ReadPendingRecords(user).empty());
    EXPECT_EQ(clientName(second->UID()), "Held, then written");
}

TEST_F(CloudJournal, AJournalTheSignInCannotTakeStaysForTheNextStart) {
    dravik->SyncInProgress = true;
    app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    heardAndWritten();
    dravik->SyncInProgress = false;
    queueLostAsInAKill();
    // The file of pending records cannot be written: a folder stands there.
    QDir().mkpath(DravikBase::PendingRecordsPath());
    const JournalRecovery::CloudOutcome outcome = JournalRecovery::RecoverCloud();
    QDir(DravikBase::PendingRecordsPath()).removeRecursively();
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(journalNow().cloudEntries.size(), 1) << "nothing it held is lost";
}

}  // namespace
