// "Dravik Test": the log, the sync notices, Synchronize, the progress wheel
// and the project-table buttons over a small local sync database.
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DravikDebugWindow.h"
#include "platform/desktop/UserDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <thread>

namespace {

// Exercises the sync test window: its message log, sync notices, progress wheel and project-table
// buttons. Messages are handed over with AddMessage or a sync notice and become rows of lbMessages
// at the next UIUpdateTimer_Action, so a test adds, ticks and then reads. The same timer shows and
// hides the wheel from SyncInProgress and TestIsRunning. No database is open at the start; the
// button test first checks the refusals and then opens one itself.
class DravikDebug : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        window = new DravikDebugWindow;
        window->UIUpdateTimer->stop();  // ticks by hand unless a test starts it
    }
    // The window goes before the database is closed. The sync flag is cleared here as well,
    // because an ASSERT that ends a test early can leave it set.
    void TearDown() override {
        delete window;
        app->Dravik->SyncInProgress = false;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < window->lbMessages->count(); ++i)
            out << window->lbMessages->item(i)->text();
        return out;
    }
    // The texts of the rows after their time stamps.
    QStringList texts() const {
        QStringList out;
        // A stamp such as "2024-01-31 12:00:00" takes 19 characters and " - " three more, so the
        // text begins at index 22.
        for (const QString& r : rows())
            out << r.mid(22);
        return out;
    }

    DravikDebugWindow* window = nullptr;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// Three threads add 10000 lines each while the test's own thread moves them into the list. Lines
// of different threads may mix freely, but each thread's lines must keep their order, with none
// lost or doubled.
TEST_F(DravikDebug, LinesFromManyThreadsAppearOnceInTheirOrder) {
    constexpr int kLines = 10000;
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i)
                window->AddMessage(QStringLiteral("%1:%2").arg(t).arg(i));
        });
    // Ticks while the writers may still be adding, so that taking lines out overlaps with putting
    // them in.
    for (int i = 0; i < 30; ++i) {
        window->UIUpdateTimer_Action();
        QThread::msleep(2);
    }
    for (auto& w : writers)
        w.join();
    // One more tick after the joins picks up lines added since the last one; without it the count
    // could fall short.
    window->UIUpdateTimer_Action();
    const QStringList all = texts();
    ASSERT_EQ(all.size(), 3 * kLines);
    // The next number expected from each thread. A lost line shows up as a number too high, a
    // repeated one as a number too low.
    int next[3] = {0, 0, 0};
    for (const QString& line : all) {
        const int t = line.section(':', 0, 0).toInt();
        ASSERT_EQ(line.section(':', 1, 1).toInt(), next[t]++) << "each thread's lines in order, once";
    }
    window->UIUpdateTimer_Action();
    EXPECT_EQ(window->lbMessages->count(), 3 * kLines) << "an empty tick adds no row";
}

TEST_F(DravikDebug, SyncNoticesAndSynchronize) {
    window->SyncBegin();
    // Set before SyncEnd, which reports it rounded to whole milliseconds: 1234.6 becomes 1235ms.
    app->Dravik->LastSyncDuration = 1234.6;
    // The line break is dropped from the result, giving "OKDone", so the notice stays on one row.
    window->SyncEnd(QStringLiteral("OK\nDone"));
    // There is no entry for inserts, and the notice must count that as 0 instead of leaving the
    // line out.
    ChangeSet changes;
    changes.insert("project_deletes", SyncRows(2));
    changes.insert("project_updates", SyncRows(3));
    window->UpdatesAvailable(changes);
    // Leaves no row in the log: the expected list ends with the updates line.
    window->ConstraintError("project", "P-1");
    window->UIUpdateTimer_Action();
    EXPECT_EQ(texts(), (QStringList{"Beginning Sync", "Ending Sync: Result = OKDone in 1235ms", "Changes Detected!!!",
                                    "-----Inserts: 0", "-----Deletes: 2", "-----Updates: 3"}));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d - Beginning Sync$")
                    .match(rows()[0])
                    .hasMatch())
        << rows()[0].toStdString();

    // During a sync nothing is asked of the controller.
    app->Dravik->SyncInProgress = true;
    EXPECT_EQ(window->Synchronize(), "");
    // Gives a queued request the chance to arrive before checking that none is pending.
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->Dravik->SyncNowPending());
    window->UIUpdateTimer_Action();
    EXPECT_EQ(texts().last(), "Can't perform operation, sync is already in progress");

    // The wheel follows a running test or sync within a tick.
    window->UIUpdateTimer->start();
    window->show();
    ASSERT_TRUE(waitUntil([&] { return window->ProgressWheel1->isVisible(); }, 3000));
    app->Dravik->SyncInProgress = false;
    ASSERT_TRUE(waitUntil([&] { return !window->ProgressWheel1->isVisible(); }, 3000));
    // Set with no sync running, so the wheel must follow this flag by itself.
    window->TestIsRunning = true;
    ASSERT_TRUE(waitUntil([&] { return window->ProgressWheel1->isVisible(); }, 3000));
    window->TestIsRunning = false;
}

TEST_F(DravikDebug, TheProjectTableButtons) {
    // No database: a report, nothing else.
    for (QPushButton* b : {window->btnInsert, window->btnDeleteAll, window->btnCount, window->btnCalcCRC}) {
        dialogs.asked.clear();
        b->click();
        EXPECT_EQ(dialogs.asked, QStringList{"No local sync database is open"}) << b->objectName().toStdString();
    }
    dialogs.asked.clear();
    // This button answers with the login message where the others name the missing database.
    window->btnVacuumAnalyze->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Please Login First!!!"});

    QTemporaryDir dir;
    const QString path = dir.filePath("sync.db");
    syncdb::make(path);
    {
        // The inner block closes peek before the application opens the same file.
        syncdb::Peek peek(path);
        peek.exec("ALTER TABLE project ADD COLUMN view_order INTEGER");
    }
    ASSERT_TRUE(app->Dravik->OpenDB(path));
    app->Dravik->CurrentUserID = 1042;
    dialogs.asked.clear();
    window->btnInsert->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Done!"});
    window->btnCount->click();
    // A single click on Insert made all 1000 records.
    EXPECT_EQ(dialogs.asked.last(), "The Number of records in the project table is: \n\n1000");
    window->btnCalcCRC->click();
    // The checksum is read from the clipboard and then looked for in the dialog, so both must
    // carry the same text. An MD5 in hex has 32 digits.
    const QString sum = QGuiApplication::clipboard()->text();
    EXPECT_EQ(sum.size(), 32);
    EXPECT_EQ(dialogs.asked.last(),
              "Current MD5 Hash of Projects Table is: " + sum + "\n\nThis has been copied to your clipboard");
    window->btnDeleteAll->click();
    EXPECT_EQ(dialogs.asked.last(), "Complete!");
    window->btnCount->click();
    EXPECT_EQ(dialogs.asked.last(), "The Number of records in the project table is: \n\n0");
    // The user id is not reset by this fixture's TearDown, so the test does it.
    app->Dravik->CurrentUserID = 0;

    // The log follows every edge, the wheel the right one.
    window->show();
    window->resize(800, 700);
    // The list keeps 20 pixels to the left, right and bottom and starts at 293: 800 - 40 = 760
    // wide and 700 - 293 - 20 = 387 high. At 672 by 612 the same sums give 632 and 299.
    EXPECT_EQ(window->lbMessages->geometry(), QRect(20, 293, 760, 387));
    // The window is 800 - 672 = 128 wider than at its smaller size, so the wheel moves right by
    // 128 from 628. mapTo gives the position within the window even if the wheel sits in a nested
    // widget.
    EXPECT_EQ(window->ProgressWheel1->mapTo(window, QPoint(0, 0)).x(), 628 + 128);
    window->resize(672, 612);
    EXPECT_EQ(window->lbMessages->geometry(), QRect(20, 293, 632, 299));
    if (!qEnvironmentVariableIsEmpty("BELLWICK_SCREENSHOTS")) {
        window->AddMessage("Beginning Sync");
        window->UIUpdateTimer_Action();
        window->show();
        window->grab().save(qEnvironmentVariable("BELLWICK_SCREENSHOTS") + "/dravik-test.png");
    }
}
