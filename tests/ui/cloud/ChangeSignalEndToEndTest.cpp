// The team change signal end to end over one object store: users 1042 and
// 2077 share a project, and a second copy of 1042 runs beside the first.
#include "tests/sync/cloud/ChangeWatcherFixture.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "ui/main/MainWindow.h"
#include "ui/main/SyncSpinner.h"

#include <QApplication>

using standins::ObjectStore;
using watcher::FakeController;
using watcher::World;
using watcher::settle;

namespace {

struct Copy {
    explicit Copy(int64_t user) {
        controller->user = user;
        controller->employee = user;
    }
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>();
    World world;
    std::unique_ptr<CloudChangeWatcher> watcher;
};

class ChangeSignalEndToEnd : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        QString why;
        ASSERT_TRUE(store.start(true, &why)) << why.toStdString();
        S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
        for (Copy* c : {&ann, &bob, &annAgain})
            c->watcher = watcher::makeWatcher(c->controller, c->world, store.endpoint, store.caFile);
        direct = std::make_unique<S3>(ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, ObjectStore::kBucket);
        direct->CAFile = store.caFile;
    }
    void TearDown() override {
        app->Dravik->SyncInProgress = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w))
                delete main;
        S3::SetSecretSource({});
        CloudRecordsFixture::TearDown();
    }
    QString object(int64_t id) { return direct->StringDownload(QString::number(id) + "/status.txt"); }
    static bool settled(Copy& c) {
        const bool done = waitUntil([&] { return !c.watcher->WorkersRunning(); }, 20000);
        settle();
        return done;
    }

    ObjectStore store;
    Copy ann{1042};
    Copy bob{2077};
    Copy annAgain{1042};
    std::unique_ptr<S3> direct;
};

}  // namespace

TEST_F(ChangeSignalEndToEnd, ThreeCopiesTellEachOtherToSync) {
    // Every copy has read the objects as they are.
    for (Copy* c : {&ann, &bob, &annAgain}) {
        c->watcher->ReadFromAWS();
        ASSERT_TRUE(settled(*c));
    }
    const int bobBefore = bob.controller->syncNows;
    const int annBefore = ann.controller->syncNows;
    const int againBefore = annAgain.controller->syncNows;

    // Ann's sync cycle uploads and ends, on the sync thread: her own object
    // is written at once.
    std::thread([&] {
        ann.watcher->DidUploadChangesToCloud();
        ann.watcher->SyncFinished({2077});
    }).join();
    settle();
    const QString annValue = object(1042);
    EXPECT_TRUE(annValue.endsWith(",p")) << annValue.toStdString();
    EXPECT_EQ(ann.watcher->LastReadAWSValue(), annValue);
    EXPECT_TRUE(object(2077).isEmpty()) << "the team mate waits for the tick";

    // Her team-write tick tells Bob.
    ann.watcher->WriteOtherEmployees();
    ASSERT_TRUE(settled(ann));
    EXPECT_TRUE(object(2077).endsWith(",t"));

    // Bob's next read asks for one sync and shows no spinner; Ann's own next
    // read asks for none.
    bob.watcher->ReadFromAWS();
    ASSERT_TRUE(settled(bob));
    EXPECT_EQ(bob.controller->syncNows, bobBefore + 1);
    EXPECT_EQ(bob.world.spinners, 0);
    ann.watcher->ReadFromAWS();
    ASSERT_TRUE(settled(ann));
    EXPECT_EQ(ann.controller->syncNows, annBefore);

    // Ann's second copy has a main window: it syncs, and the spinner turns
    // until the sync ends.
    auto* window = new MainWindow(newProject(QStringLiteral("Shared")));
    flush();
    auto* spinner = window->ControlAs<SyncSpinner>(QStringLiteral("Sync_Spinner"));
    annAgain.world.spinners = 0;
    annAgain.controller->onSyncNow = [this] {
        app->Dravik->SyncInProgress = true;
        QTimer::singleShot(600, [this] { app->Dravik->SyncInProgress = false; });
    };
    // The real application's spinner call for this copy.
    annAgain.watcher = std::make_unique<CloudChangeWatcher>(annAgain.controller, [&] {
        auto h = annAgain.world.hooks();
        h.ShowSyncSpinner = [this] { app->ShowSyncSpinner(); };
        return h;
    }());
    annAgain.watcher->ReadTimer()->stop();
    annAgain.watcher->TeamWriteTimer()->stop();
    annAgain.watcher->FirstReadTimer()->stop();
    CloudChangeWatcher::Account account;
    account.AccessKeyID = ObjectStore::kAccessKey;
    account.Region = "us-east-1";
    account.Endpoint = store.endpoint;
    account.CAFile = store.caFile;
    annAgain.watcher->SetAccount(account);
    annAgain.world.setPref("older,t");
    annAgain.watcher->ReadFromAWS();
    ASSERT_TRUE(waitUntil([&] { return !spinner->isHidden(); }, 20000)) << "the spinner shows";
    EXPECT_EQ(annAgain.controller->syncNows, againBefore + 1);
    EXPECT_EQ(annAgain.controller->syncNowsOffMain, 0);
    ASSERT_TRUE(waitUntil([&] { return spinner->Rotation >= 15; }, 3000)) << "and turns";
    ASSERT_TRUE(waitUntil([&] { return spinner->isHidden(); }, 5000)) << "until the sync ends";
    EXPECT_FALSE(app->Dravik->SyncInProgress);

    // All three quit with no thread left running.
    for (Copy* c : {&ann, &bob, &annAgain}) {
        EXPECT_EQ(c->watcher->TransfersOnMainThread(), 0);
        c->watcher->Shutdown();
        EXPECT_FALSE(c->watcher->WorkersRunning());
    }
}
