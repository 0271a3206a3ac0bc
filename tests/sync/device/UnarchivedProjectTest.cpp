// A project taken out of the archive: nothing of it changed while it was
// archived, so every paired phone's next sync starts from the beginning and
// the phone gets the project's sessions back.
#include "tests/sync/device/PeerFixture.h"

namespace {

class UnarchivedProject : public PeerFixture {};

}  // namespace

TEST_F(UnarchivedProject, EveryPairedPhonesNextSyncSendsEverythingAgain) {
    using namespace step;
    const qint64 now = nowUnix();
    File::FileLoaded = true;
    auto project = std::make_shared<Project>(QStringLiteral("Back from the archive"), QStringLiteral("P-back"));
    app->ProjectKeeper->AddNewProject(project, true, false);
    auto s = project->AddSession(Date::fromUnixSeconds(now - 90000, 0), 600, QStringLiteral("work from last year"),
                                 nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                 true, false);
    s->SetLastModified(Date::fromUnixSeconds(now - 90000, 0));
    project->SetArchived(true);
    for (const char* key : {"K-1", "K-2"}) {
        // Synced a minute ago, and nothing pending since.
        pair(QString::fromLatin1(key), QStringLiteral("Phone ") + QString::fromLatin1(key), SyncDevice::Yes)
            ->SetLastSynced(Date::fromUnixSeconds(now - 60, 0));
        ASSERT_GT(app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(key))->GetMinDateForNextSync(),
                  Date::fromUnixSeconds(now - 61, 0));
    }

    project->SetArchived(false);
    for (const char* key : {"K-1", "K-2"})
        EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(key))->GetMinDateForNextSync(), Date())
            << key;

    startServer();
    const PeerRun run =
        runPeer({hello(QStringLiteral("HelloAgainBWv1"), QStringLiteral("K-1"), QStringLiteral("Phone K-1")),
                 expect(QStringLiteral("HelloBWv1")), tellClock(), ask(now - 60)});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.received.contains("changesSince=\"0\"")) << run.received.toStdString();
    EXPECT_TRUE(run.received.contains("work from last year")) << run.received.toStdString();
    server.reset();
    flush();
}
