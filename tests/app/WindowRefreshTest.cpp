// The freeze: owed subtotal rows replayed one by one up to the limit, a full
// refresh beyond it or when a new batch starts, and everything on the main
// thread whoever ends the freeze.
#include "app/Shell.h"

#include "storage/datafile/File.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Checks how Shell holds back updates while Freeze is set: rows handed to AddFrozenSubtotal wait
// until Unfreeze either calls their Update or has allWindowsUpdateRequested emitted once instead.
// Row is the probe for the first way, counting its updates, noting the thread and running an
// optional callback in the middle of a replay. A QSignalSpy counts the full refreshes.
struct Row : Shell::FrozenSubtotal {
    explicit Row(std::function<void()> onUpdate = {}) : onUpdate(std::move(onUpdate)) {}
    void Update(bool rowNumberFirst) override {
        updates++;
        EXPECT_FALSE(rowNumberFirst);
        mainThread = QThread::currentThread() == qApp->thread();
        if (onUpdate)
            onUpdate();
    }
    int updates = 0;
    bool mainThread = false;
    std::function<void()> onUpdate;
};

class WindowRefresh : public ::testing::Test {
protected:
    // FileLoaded is static and outlives the fixture, so it is set for each test and cleared again;
    // UpdateAllWindows does nothing while it is false.
    void SetUp() override { File::FileLoaded = true; }
    void TearDown() override { File::FileLoaded = false; }
    Shell app;
};

// The limit counts notes, not distinct rows, as a single row is added repeatedly. 21 notes give 21
// updates and no refresh; 22 give no update and one refresh.
TEST_F(WindowRefresh, NotedRowsAreReplayedUpToTheLimitAndBeyondItOneFullRefresh) {
    struct Case {
        const char* name;
        int notes;  // requests noted while frozen
        bool fullRefresh;
    };
    const Case cases[] = {
        {"one row asking three times updates three times", 3, false},
        {"21 notes are replayed", Shell::kMostReplayedSubtotals, false},
        {"22 notes give one full refresh", Shell::kMostReplayedSubtotals + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so its count starts at zero although app is shared by the
        // cases.
        QSignalSpy refreshes(&app, &Shell::allWindowsUpdateRequested);
        auto row = std::make_shared<Row>();
        app.Freeze = true;
        for (int i = 0; i < c.notes; ++i)
            app.AddFrozenSubtotal(row);
        app.Unfreeze(0);
        EXPECT_FALSE(app.Freeze);
        EXPECT_EQ(row->updates, c.fullRefresh ? 0 : c.notes);
        EXPECT_EQ(refreshes.count(), c.fullRefresh ? 1 : 0);
        EXPECT_EQ(app.FrozenSubtotalCount(), 0);
    }
}

TEST_F(WindowRefresh, AFreezeBegunDuringTheReplayTurnsTheRestIntoOneFullRefresh) {
    QSignalSpy refreshes(&app, &Shell::allWindowsUpdateRequested);
    // The callback freezes again from inside the first row's Update. The replay notices before
    // reaching the second row, which is then covered by the one full refresh.
    auto first = std::make_shared<Row>([this] { app.Freeze = true; });
    auto second = std::make_shared<Row>();
    app.Freeze = true;
    app.AddFrozenSubtotal(first);
    app.AddFrozenSubtotal(second);
    app.Unfreeze(0);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(refreshes.count(), 1);
}

TEST_F(WindowRefresh, DelayedUnfreezeRunsOnceAfterTheLastCallAndNotAfterAFullRefresh) {
    auto row = std::make_shared<Row>();
    app.Unfreeze(50);  // not frozen: nothing armed
    app.Freeze = true;
    app.AddFrozenSubtotal(row);
    app.Unfreeze(200);
    // The later call replaces the pending countdown; neither call ends the freeze at once.
    app.Unfreeze(100);
    EXPECT_TRUE(app.Freeze) << "frozen until the countdown ends";
    EXPECT_TRUE(waitUntil([&] { return !app.Freeze; }, 5000));
    EXPECT_EQ(row->updates, 1);

    // A full refresh that came first leaves the countdown nothing to do.
    app.Freeze = true;
    app.AddFrozenSubtotal(row);
    app.Unfreeze(50);
    auto* window = new MainWindow(QStringLiteral("open"));
    window->show();
    app.UpdateAllWindows();
    EXPECT_FALSE(app.Freeze);
    EXPECT_EQ(app.FrozenSubtotalCount(), 0);
    // Waits well past the 50 ms countdown. Had it still replayed the row, updates would have risen
    // from 1 to 2.
    QTest::qWait(150);
    EXPECT_EQ(row->updates, 1);
    delete window;
}

TEST_F(WindowRefresh, AWorkerEndingTheFreezeHasTheReplayRunOnTheMainThread) {
    QSignalSpy refreshes(&app, &Shell::allWindowsUpdateRequested);
    auto row = std::make_shared<Row>();
    app.Freeze = true;
    std::thread worker([&] {
        app.AddFrozenSubtotal(row);
        app.Unfreeze(0);
        app.UpdateAllWindows();
    });
    // After the join the main thread has not yet run its event loop, so work passed to it is still
    // pending: the notes are already taken off the list, but no row is updated until waitUntil
    // lets events run.
    worker.join();
    EXPECT_EQ(row->updates, 0) << "nothing ran on the worker";
    EXPECT_EQ(app.FrozenSubtotalCount(), 0);
    EXPECT_TRUE(waitUntil([&] { return row->updates == 1 && refreshes.count() == 1; }, 5000));
    EXPECT_TRUE(row->mainThread);
    EXPECT_FALSE(app.Freeze);
}

TEST_F(WindowRefresh, NothingWithoutADataFileOrWhileQuitting) {
    QSignalSpy refreshes(&app, &Shell::allWindowsUpdateRequested);
    auto row = std::make_shared<Row>();
    app.Freeze = true;
    app.AddFrozenSubtotal(row);
    File::FileLoaded = false;
    app.UpdateAllWindows();
    // Loaded again, so that quitting alone holds back the second call. Both calls leave the freeze
    // and the owed row as they were.
    File::FileLoaded = true;
    app.SetQuiting();
    app.UpdateAllWindows();
    EXPECT_EQ(refreshes.count(), 0);
    EXPECT_TRUE(app.Freeze);
    EXPECT_EQ(app.FrozenSubtotalCount(), 1);
}

}  // namespace
