// The team change signal with the program's own hooks, as the application
// builds its watcher: the value it last saw and the sync owed from the last
// run live in the program's preferences, a new value from the user's own
// copy turns the main window's spinner, and nothing is written without a
// data file or with cloud sync off.
#include "tests/sync/cloud/ChangeWatcherFixture.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "ui/main/MainWindow.h"
#include "ui/main/SyncSpinner.h"

#include <QApplication>

#include <thread>

using standins::ObjectStore;
using watcher::settle;

namespace {

class ChangeSignalInTheProgram : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        QString why;
        ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
        S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
        direct = std::make_unique<S3>(ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, ObjectStore::kBucket);
        app->Prefs->SyncNeededOnStartup = false;
    }
    void TearDown() override {
        if (w) {
            w->Shutdown();
            EXPECT_FALSE(w->WorkersRunning());
        }
        app->Dravik->SyncInProgress = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(top))
                delete main;
        S3::SetSecretSource({});
        CloudRecordsFixture::TearDown();
    }
    // A watcher with the program's own hooks.
    void makeWatcher() {
        w = std::make_unique<CloudChangeWatcher>(controller);
        w->ReadTimer()->stop();
        w->TeamWriteTimer()->stop();
        w->FirstReadTimer()->stop();
        CloudChangeWatcher::Account account;
        account.AccessKeyID = ObjectStore::kAccessKey;
        account.Region = QStringLiteral("us-east-1");
        account.Endpoint = store.endpoint;
        w->SetAccount(account);
    }
    // On a worker thread, as the read thread makes them; the program's hooks
    // hand some of their work to the main thread, so it keeps running.
    void offMain(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            work();
            done = true;
        });
        const bool finished = waitUntil([&] { return done.load(); }, 20000);
        t.join();
        settle();
        EXPECT_TRUE(finished);
    }
    void readOffMain() {
        offMain([this] { w->ReadFromAWS(); });
    }
    void put(int64_t id, const QString& value) {
        ASSERT_EQ(direct->StringUpload(QString::number(id) + "/status.txt", value), "200");
    }
    QString object(int64_t id) { return direct->StringDownload(QString::number(id) + "/status.txt"); }

    ObjectStore store;
    std::shared_ptr<watcher::FakeController> controller = std::make_shared<watcher::FakeController>();
    std::unique_ptr<CloudChangeWatcher> w;
    std::unique_ptr<S3> direct;
};

}  // namespace

// The kept value is the program's preference, both ways, and a new value
// from the user's own copy shows the spinner of an open main window; one
// from a team mate does not.
TEST_F(ChangeSignalInTheProgram, TheKeptValueAndTheSpinnerAreTheProgramsOwn) {
    auto* window = new MainWindow(newProject(QStringLiteral("Shared")));
    flush();
    auto* spinner = window->ControlAs<SyncSpinner>(QStringLiteral("Sync_Spinner"));
    ASSERT_NE(spinner, nullptr);
    app->Prefs->WinPrefSyncCloud = true;
    struct Row {
        const char* name;
        const char* kept;    // the preference at the read
        const char* stored;  // the object at the read
        int syncs;
        bool spins;
    };
    const Row rows[] = {
        {"the same value: nothing new", "55,p", "55,p", 0, false},
        {"the user's other copy", "55,p", "77,p", 1, true},
        {"a team mate", "77,p", "88,t", 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        spinner->Hide();
        app->Prefs->LastReadAWSValue = QString::fromLatin1(r.kept);
        makeWatcher();
        controller->syncNows = 0;
        // The sync the read asks for runs until the spinner has been seen.
        app->Dravik->SyncInProgress = true;
        put(1042, QString::fromLatin1(r.stored));
        readOffMain();
        EXPECT_EQ(controller->syncNows, r.syncs);
        EXPECT_EQ(w->LastReadAWSValue(), r.stored) << "read from the preference first";
        EXPECT_EQ(app->Prefs->LastReadAWSValue, r.stored) << "and kept in it";
        EXPECT_EQ(!spinner->isHidden(), r.spins);
        app->Dravik->SyncInProgress = false;
        w->Shutdown();
    }

    // The user's own write keeps its value in the preference, so the next
    // start does not sync on it.
    makeWatcher();
    w->DidUploadChangesToCloud();
    offMain([&] { w->SyncFinished({}); });
    const QString own = object(1042);
    ASSERT_TRUE(own.endsWith(QStringLiteral(",p"))) << own.toStdString();
    EXPECT_EQ(app->Prefs->LastReadAWSValue, own);
    w->Shutdown();
    makeWatcher();
    controller->syncNows = 0;
    readOffMain();
    EXPECT_EQ(controller->syncNows, 0);
}

// The sync owed from the last run is the program's preference: the first
// read clears it, asks for the sync and owes the own object after it.
TEST_F(ChangeSignalInTheProgram, TheSyncOwedFromTheLastRunIsReadFromThePreferences) {
    put(1042, QStringLiteral("5,p"));
    app->Prefs->LastReadAWSValue = QStringLiteral("5,p");
    app->Prefs->SyncNeededOnStartup = true;
    makeWatcher();
    readOffMain();
    EXPECT_EQ(controller->syncNows, 1);
    EXPECT_FALSE(app->Prefs->SyncNeededOnStartup);
    EXPECT_TRUE(w->NeedToNotifyServerWeHaveChanges());
    readOffMain();
    EXPECT_EQ(controller->syncNows, 1) << "asked once";
}

// No data file, or cloud sync switched off in the preferences: no object is
// written and the own write stays owed; with both, it is written.
TEST_F(ChangeSignalInTheProgram, WritesFollowTheDataFileAndTheCloudSetting) {
    put(1042, QStringLiteral("5,t"));
    app->Prefs->WinPrefSyncCloud = true;
    struct Row {
        const char* name;
        bool fileLoaded;
        bool cloudOn;
        bool written;
    };
    const Row rows[] = {
        {"no data file", false, true, false},
        {"cloud sync off", true, false, false},
        {"both", true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        makeWatcher();
        const QString before = object(1042);
        File::FileLoaded = r.fileLoaded;
        app->Prefs->WinPrefSyncCloud = r.cloudOn;
        w->DidUploadChangesToCloud();
        offMain([&] { w->SyncFinished({2077}); });
        File::FileLoaded = true;
        app->Prefs->WinPrefSyncCloud = true;
        EXPECT_EQ(object(1042) != before, r.written) << object(1042).toStdString();
        EXPECT_EQ(w->NeedToNotifyServerWeHaveChanges(), !r.written);
        w->Shutdown();
    }
}
