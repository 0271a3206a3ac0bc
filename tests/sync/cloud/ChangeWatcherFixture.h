/*
 * Runs a real CloudChangeWatcher against a local object store, with everything else it asks about
 * answered by the test. A test changes the World or the FakeController, starts a read, write or
 * tick by hand, and then looks at the counts, the preference and the stored objects. Workers hand
 * syncs and preference writes to the main thread as queued calls, so settle() has to run before
 * those results are checked. The answers are read from worker threads too, which is why most are
 * atomic or behind a mutex. The store and the secret source must be in place before the first
 * request, and the watcher is shut down before they go.
 */
#pragma once

// A change watcher with a controller stand-in and hooks of the test's own
// (clock, idle seconds, frontmost, sleep, preferences, spinner), talking to
// the test object store.

#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/S3.h"
#include "platform/RuntimeException.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/ObjectStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace watcher {

// The sync controller as the watcher sees it; records SyncNow.
class FakeController : public CloudChangeWatcher::Controller {
public:
    bool HasDB() const override { return db; }
    int64_t CurrentUserID() const override { return user; }
    bool isLoggedIn() const override { return loggedIn; }
    bool PauseSyncing() const override { return paused; }
    bool SyncInProgress() const override { return syncing; }
    // Locked because the watcher may read settings on a worker thread while the test changes them.
    // A name that isn't set gives a null string.
    QString GetGlobalProperty(const QString& name) override {
        QMutexLocker lock(&mLock);
        return props.value(name);
    }
    void SyncNow() override {
        ++syncNows;
        // The application object lives on the main thread, so this counts the calls that arrive on
        // any other. The count is kept apart so that a test can expect it to be zero.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++syncNowsOffMain;
        if (onSyncNow)
            onSyncNow();
    }
    int64_t GetCurrentEmployeeGUID() const override {
        // Zero stands for no current user and throws instead of being returned, so a test can
        // reach the watcher's handling of that failure.
        if (employee == 0)
            throw RuntimeException(QStringLiteral("No current cloud user available"));
        return employee;
    }
    QStringList GetEmployeesForGroupID(int64_t groupID) const override { return groups.value(groupID); }
    int64_t GetEmpByEmail(const QString& email) const override { return emails.value(email); }
    // A null value removes the property, as if the server had never sent it; an empty but non-null
    // string is stored. Test tables rely on this by passing nullptr for a missing setting.
    void setProperty(const QString& name, const QString& value) {
        QMutexLocker lock(&mLock);
        if (value.isNull())
            props.remove(name);
        else
            props.insert(name, value);
    }

    std::atomic<bool> db{true};
    std::atomic<int64_t> user{1042};
    std::atomic<bool> loggedIn{true};
    std::atomic<bool> paused{false};
    std::atomic<bool> syncing{false};
    std::atomic<int64_t> employee{1042};
    std::atomic<int> syncNows{0};
    std::atomic<int> syncNowsOffMain{0};
    std::function<void()> onSyncNow;
    // These two tables have no lock, so fill them before any worker runs. An unknown group gives
    // an empty list and an unknown address gives 0.
    QHash<int64_t, QStringList> groups;
    QHash<QString, int64_t> emails;

private:
    QMutex mLock;
    QHash<QString, QString> props;
};

// The program around the watcher.
struct World {
    // Guards the clock and the preference, which are not atomic.
    QMutex lock;
    // Time stands still until advance() moves it, so limits can be tested to the second: after
    // advance(3601) it is 10:00:01. A negative step sets the clock back.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    std::atomic<double> idle{0};
    std::atomic<bool> front{true};
    std::atomic<bool> sleeping{false};
    std::atomic<bool> prefs{true};
    std::atomic<bool> quitting{false};
    std::atomic<bool> bugReport{false};
    std::atomic<bool> avoidCPU{false};
    std::atomic<bool> fileLoaded{true};
    std::atomic<bool> cloudOn{true};
    QString lastValuePref;
    std::atomic<bool> syncNeeded{false};
    std::atomic<int> spinners{0};
    std::atomic<int> prefWritesOffMain{0};
    std::atomic<int64_t> nextRandom{1000};

    void advance(int seconds) {
        QMutexLocker l(&lock);
        now = now.addSecs(seconds);
    }
    QString pref() {
        QMutexLocker l(&lock);
        return lastValuePref;
    }
    void setPref(const QString& v) {
        QMutexLocker l(&lock);
        lastValuePref = v;
    }

    // The hooks keep a pointer to this World, so it must outlive the watcher and not be moved.
    CloudChangeWatcher::Hooks hooks() {
        CloudChangeWatcher::Hooks h;
        h.Now = [this] {
            QMutexLocker l(&lock);
            return now;
        };
        h.IdleSeconds = [this] { return idle.load(); };
        h.FrontMost = [this] { return front.load(); };
        h.Sleeping = [this] { return sleeping.load(); };
        h.PrefsExist = [this] { return prefs.load(); };
        h.IsQuiting = [this] { return quitting.load(); };
        h.BugReportOpen = [this] { return bugReport.load(); };
        h.AvoidCPU = [this] { return avoidCPU.load(); };
        h.FileLoaded = [this] { return fileLoaded.load(); };
        h.CloudSyncOn = [this] { return cloudOn.load(); };
        h.LastReadAWSValuePref = [this] { return pref(); };
        h.SetLastReadAWSValuePref = [this](const QString& v) {
            // A write from a worker is counted but still stored, so the value and the thread it
            // came from can be checked separately.
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++prefWritesOffMain;
            setPref(v);
        };
        h.SyncNeededOnStartup = [this] { return syncNeeded.load(); };
        h.ClearSyncNeededOnStartup = [this] { syncNeeded = false; };
        h.ShowSyncSpinner = [this] { ++spinners; };
        // Ignores the range asked for and counts up from 1000, which makes written values
        // predictable: the first own write is "1000,p" and the next "1001,p".
        h.Random = [this](int64_t, int64_t) { return nextRandom++; };
        return h;
    }
};

// Lets queued calls reach the main thread.
inline void settle() {
    // Several rounds, because handling one queued call may post another. A round ends when nothing
    // is pending or after about 20 ms. Call it on the main thread, whose events it handles.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline std::unique_ptr<CloudChangeWatcher> makeWatcher(const std::shared_ptr<FakeController>& controller, World& world,
                                                       const QString& endpoint, const QString& caFile) {
    auto w = std::make_unique<CloudChangeWatcher>(controller, world.hooks());
    // Ticks by hand.
    w->ReadTimer()->stop();
    w->TeamWriteTimer()->stop();
    w->FirstReadTimer()->stop();
    // Set after the timers are stopped, so that no tick makes a request the test didn't start.
    // Without an account the watcher isn't ready and sends nothing. The secret is not part of what
    // is filled in here; it comes from S3's secret source.
    CloudChangeWatcher::Account account;
    account.AccessKeyID = standins::ObjectStore::kAccessKey;
    account.Region = QStringLiteral("us-east-1");
    account.Endpoint = endpoint;
    account.CAFile = caFile;
    w->SetAccount(account);
    return w;
}

}  // namespace watcher

// The watcher of a test, the test object store and a client of its own that
// reads and writes the status objects directly.
class ChangeWatcher : public ::testing::Test {
protected:
    using ObjectStore = standins::ObjectStore;
    void SetUp() override {
        QString why;
        ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
        S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
        controller = std::make_shared<watcher::FakeController>();
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        direct = std::make_unique<S3>(ObjectStore::kAccessKey, "x", "us-east-1", store.endpoint, ObjectStore::kBucket);
    }
    void TearDown() override {
        // Null when the store failed to start and SetUp stopped there.
        if (w) {
            EXPECT_EQ(w->TransfersOnMainThread(), 0) << "no request on the main thread";
            w->Shutdown();
            EXPECT_FALSE(w->WorkersRunning());
        }
        S3::SetSecretSource({});
    }
    // A read on a worker thread, as the read thread makes it.
    void readOffMain() {
        std::thread([this] { w->ReadFromAWS(); }).join();
        watcher::settle();
    }
    void put(int64_t id, const QString& value) {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(direct->StringUpload(QString::number(id) + "/status.txt", value), "200");
    }
    QString object(int64_t id) { return direct->StringDownload(QString::number(id) + "/status.txt"); }
    // Counts the direct client's requests as well, so tests take the number just before the step
    // they measure and compare.
    int requests() const { return store.requests().size(); }
    bool waitWorkers() {
        // Waits up to 20 seconds for the workers to end, then delivers what they queued. The
        // result is false when one was still running at the deadline.
        const bool done = waitUntil([&] { return !w->WorkersRunning(); }, 20000);
        watcher::settle();
        return done;
    }

    ObjectStore store;
    watcher::World world;
    std::shared_ptr<watcher::FakeController> controller;
    std::unique_ptr<CloudChangeWatcher> w;
    std::unique_ptr<S3> direct;
};

