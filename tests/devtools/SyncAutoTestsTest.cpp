// The sync test window's automatic tests on their threads, the random
// project updates, and both beside other writers of the same connection.
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/DravikDebugWindow.h"
#include "devtools/ProjectTableChecks.h"
#include "devtools/RandomProjectUpdates.h"
#include "platform/desktop/UserDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>
#include <thread>

namespace {

// Runs the window's automatic tests on a SQLite file in a temporary directory and checks what they
// leave behind. A button click starts a test thread that works through the application's DB
// object; finished() waits for it, texts() then reads the lines it logged, and peek looks at the
// same file from outside. The step hook, the counts and the error handler are reached through
// static calls, so they outlast a single test. That is why TearDown first waits for the threads
// and then resets these, before it deletes the window and closes the database.
class SyncAutoTests : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        // The server's schema with the menu order column the test rows set.
        peek->exec("ALTER TABLE project ADD COLUMN view_order INTEGER");
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        app->Dravik->CurrentUserID = 77;
        window = new DravikDebugWindow;
        // With the timer stopped, the window's update runs when texts() calls it, at a point the
        // test chooses.
        window->UIUpdateTimer->stop();
        // The handler notes which thread it runs on and the text of a RuntimeException; other
        // exceptions leave an entry in handedOn but no text. It captures the fixture and so must
        // be removed before the fixture goes.
        DevThreadKeeper::SetUnhandledErrorHandlerForTests([this](const std::exception_ptr& e) {
            handedOn << (QThread::currentThread() == qApp->thread());
            try {
                std::rethrow_exception(e);
            } catch (const RuntimeException& r) {
                handedOnTexts << r.Message();
            } catch (...) {
            }
        });
    }
    void TearDown() override {
        // This wait comes first because a running test still uses the window, the database and the
        // hooks that the next lines take away.
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 60000));
        DevThreadKeeper::SetUnhandledErrorHandlerForTests({});
        SyncAutoTestThread::StepHookForTests() = {};
        SyncAutoTestThread::CountsForTests() = {};
        DevThreadKeeper::ResetForTests();
        delete window;
        app->Dravik->CurrentUserID = 0;
        app->Dravik->CloseDB();
        CloudRecordsFixture::TearDown();
    }
    // Every line the window shows, without its time stamp.
    QStringList texts() {
        window->UIUpdateTimer_Action();
        QStringList out;
        // The time stamp takes the first 22 characters of a line. If its width changes, the text
        // comparisons in these tests fail.
        for (int i = 0; i < window->lbMessages->count(); ++i)
            out << window->lbMessages->item(i)->text().mid(22);
        return out;
    }
    // Returns false on a timeout instead of failing by itself, so callers wrap it in an assertion.
    bool finished(SyncAutoTestThread& t, int timeoutMs = 60000) {
        return waitUntil([&] { return !t.IsRunning(); }, timeoutMs);
    }
    int64_t count(const QString& sql) {
        return peek->one(sql).toLongLong();
    }
    // Calculates from the table as it is at the moment of the call, so it is comparable with a
    // logged checksum only once the writers of that table have stopped. The error text is dropped.
    QString checksum() {
        QString error;
        return ProjectTableChecks::CalculateCRCfromProjectTable(app->Dravik->DB, &error);
    }

    // Declared before peek and so destroyed after it: the directory is removed when peek is
    // already gone.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    DravikDebugWindow* window = nullptr;
    ScriptedUserDialogs dialogs;
    // Holds the address of dialogs and must stay declared after it, so that it is destroyed first.
    ScopedUserDialogs scopedDialogs{&dialogs};
    QList<bool> handedOn;
    QStringList handedOnTexts;
};

// Draws answered from a script, the kind and position draws recorded.
struct ScriptedDraw {
    std::deque<int64_t> values;
    QList<QPair<int64_t, int64_t>> asked;
    // The returned function keeps a pointer to this object, which must stay in place while the
    // function is used. When the script runs out it answers with the lower bound, but still
    // records the request, so a draw too many shows up in asked.
    RandomProjectUpdates::Draw draw() {
        return [this](int64_t low, int64_t high) {
            asked << qMakePair(low, high);
            if (values.empty())
                return low;
            const int64_t v = values.front();
            values.pop_front();
            return v;
        };
    }
};

}  // namespace

TEST_F(SyncAutoTests, TestOneAtFullSize) {
    window->btnStartAutoTest1->click();
    window->btnStartAutoTest1->click();  // while it runs: a line, no second run
    ASSERT_TRUE(finished(*window->AutoTest1Thread));
    EXPECT_FALSE(window->TestIsRunning.load());
    const QStringList lines = texts();
    EXPECT_EQ(lines.count("Test #1 is already running"), 1);
    const QStringList steps = {"Removing all records from local project table",
                               "Inserting 1000 records into local project table",
                               "Performing 1000 Random updates/deletes/inserts",
                               "Calculating CRC for comparison with other clients",
                               "Calculated MD5 Hash is: " + checksum(),
                               "MD5 Hash has been copied to your clipboard!",
                               "Test #1 Complete"};
    // Other lines may stand between the steps, so only the known ones are kept. Comparing the
    // whole list then catches a step that is missing, repeated or out of order.
    QStringList seen;
    for (const QString& l : lines)
        if (steps.contains(l))
            seen << l;
    EXPECT_EQ(seen, steps) << lines.join("\n").toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), checksum());
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "no box in a run without failures";
    // The first run's rows all carry the fixed guid and the owner.
    EXPECT_EQ(count("SELECT COUNT(*) FROM project WHERE guid <> 'P-ABC-DEF-GHI-JKL-MNO-PQR-STU-VWX-YZ' "
                    "OR zuser_id <> '77'"),
              0);
    const int64_t rows = count("SELECT COUNT(*) FROM project");
    // Random inserts and deletes move the count away from the 1000 starting rows by chance, so
    // only a loose lower bound is checked.
    EXPECT_GT(rows, 500);
    EXPECT_GT(count("SELECT COUNT(*) FROM project WHERE notes LIKE 'Inserted by AutoTest#1 at %'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM project WHERE notes LIKE 'Updated by AutoTest#1 at %'"), 0);
}

TEST_F(SyncAutoTests, WithoutADatabaseATestOnlySaysSo) {
    app->Dravik->CloseDB();
    for (QPushButton* b : {window->btnStartAutoTest1, window->btnStartAutoTest2, window->btnStartAutoTest3})
        b->click();
    ASSERT_TRUE(finished(*window->AutoTest1Thread) && finished(*window->AutoTest2Thread) &&
                finished(*window->AutoTest3Thread));
    // Exactly three equal lines: no test logged a step, and none was turned away as already
    // running.
    EXPECT_EQ(texts(), QStringList(3, ProjectTableChecks::kNoDatabase));
    EXPECT_FALSE(window->TestIsRunning.load());
    EXPECT_TRUE(handedOn.isEmpty());
    // Called directly instead of through a test thread, the same message arrives as a dialog, not
    // as a line in the window.
    window->DoRandomProjectUpdates(true);
    EXPECT_EQ(dialogs.asked, QStringList{ProjectTableChecks::kNoDatabase});
}

TEST_F(SyncAutoTests, ScaledServerAndPerformanceTests) {
    // Small counts keep the run short and make the expected totals easy to work out.
    auto& counts = SyncAutoTestThread::CountsForTests();
    counts.test2Passes = 2;
    counts.test2Iterations = 3;
    counts.test3Iterations = 2;
    counts.rows = 20;
    window->btnStartAutoTest2->click();
    ASSERT_TRUE(finished(*window->AutoTest2Thread));
    QStringList lines = texts();
    EXPECT_EQ(lines.count("===================> STRESS TEST ITERATION #3"), 2);
    // Each pass synchronizes once more than it has iterations: 3 + 1 = 4, times 2 passes = 8.
    EXPECT_EQ(lines.count("Syncronizing with cloud server"), 2 * 4);
    EXPECT_EQ(lines.count("Test #2 Complete"), 1);
    // The second pass alone leaves 3 times 20 = 60 rows; without the clearing there would be 120.
    EXPECT_EQ(count("SELECT COUNT(*) FROM project"), 3 * 20) << "each pass starts from an empty table";

    window->btnStartAutoTest3->click();
    ASSERT_TRUE(finished(*window->AutoTest3Thread));
    lines = texts();
    EXPECT_EQ(lines.count("===================> PERFORMANCE TEST ITERATION #2"), 1);
    // The measured numbers differ from run to run, so only the form of the lines is matched, one
    // of each kind for each of the two iterations.
    int inserts = 0, deletes = 0;
    for (const QString& l : lines) {
        inserts += QRegularExpression("^INSERT : \\d+$").match(l).hasMatch();
        deletes += QRegularExpression("^DELETE : \\d+$").match(l).hasMatch();
    }
    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(lines.last(), "Test #3 Complete");
    // Test 3 began with the 60 rows left by test 2, and these are gone as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM project"), 0);
}

TEST_F(SyncAutoTests, AStepThatRaisesReachesTheHandlerOnTheMainThread) {
    // The hook is given the text of a step, so throwing here breaks the test off at its insert
    // step.
    SyncAutoTestThread::StepHookForTests() = [](const QString& line) {
        if (line.startsWith("Inserting"))
            throw RuntimeException(QStringLiteral("step failed"));
    };
    window->btnStartAutoTest1->click();
    ASSERT_TRUE(finished(*window->AutoTest1Thread));
    // The exception may reach the main thread after the test thread has ended, so it needs a wait
    // of its own.
    ASSERT_TRUE(waitUntil([&] { return !handedOn.isEmpty(); }));
    EXPECT_EQ(handedOn, QList<bool>{true}) << "on the main thread";
    EXPECT_EQ(handedOnTexts, QStringList{"step failed"});
    EXPECT_TRUE(window->TestIsRunning.load()) << "the rest of the test, its clearing included, is skipped";
    EXPECT_FALSE(texts().contains("Test #1 Complete"));
    window->TestIsRunning = false;
}

TEST_F(SyncAutoTests, RandomUpdatesAsATable) {
    peek->exec("INSERT INTO project (project_id, name, notes) VALUES (1, 'a', 'n'), (2, 'b', 'n'), (3, 'c', 'n')");
    LocalSyncDB& db = app->Dravik->DB;
    struct Step {
        // The first number picks the kind (1 insert, 2 delete, 3 update), the second the position
        // of the row or, for an insert, its view_order.
        std::vector<int64_t> draws;
        const char* after;  // name:notes of the rows afterwards, by project_id
    };
    QStringList told;
    const auto tell = [&](const QString& t) { told << t; };
    const auto rowsNow = [&] {
        // Seven characters are enough to recognize "Updated" and leave out the varying rest of the
        // note.
        return peek->rows("SELECT name, substr(notes, 1, 7) FROM project ORDER BY project_id").join(" ");
    };
    // The steps build on each other in one table, which goes from 3 rows to 2 and then 1. With a
    // single row the range 1 to n - 1 is empty, so delete and update do nothing.
    const Step steps[] = {
        {{2, 2}, "a|n c|n"},          // delete the 2nd of 3
        {{3, 1}, "a|Updated c|n"},    // update the 1st of 2 (the 2nd is never drawn)
        {{2, 1}, "c|n"},              // delete the 1st of 2
        {{2}, "c|n"},                 // one row: nothing, no position draw
        {{3}, "c|n"},
    };
    for (const Step& s : steps) {
        const int64_t n = count("SELECT COUNT(*) FROM project");
        ScriptedDraw d;
        d.values.assign(s.draws.begin(), s.draws.end());
        const auto out = RandomProjectUpdates::DoRandomProjectUpdates(db, 77, false, d.draw(), tell, 1);
        EXPECT_TRUE(out.committed);
        // Must stop the test on failure, because asked[1] is read next.
        ASSERT_EQ(d.asked.size(), int(s.draws.size())) << s.after;
        if (d.asked.size() > 1)
            EXPECT_EQ(d.asked[1], qMakePair(int64_t(1), n - 1)) << "positions 1 to n - 1";
        EXPECT_EQ(rowsNow(), QString::fromUtf8(s.after));
    }
    EXPECT_TRUE(told.isEmpty());

    // An insert carries its step's number; "Done!" after the commit.
    ScriptedDraw d;
    // Two inserts, each a kind followed by a view_order, so project #2 gets 7.
    d.values = {1, 500, 1, 7};
    int commits = 0;
    // SQLite calls the hook at each commit on this connection; returning 0 lets the commit go
    // ahead, another value would turn it into a rollback.
    sqlite3_commit_hook(db.handle(), [](void* n) { ++*static_cast<int*>(n); return 0; }, &commits);
    const auto out = RandomProjectUpdates::DoRandomProjectUpdates(db, 77, true, d.draw(), tell, 2);
    // Removed at once, since the hook points to the local counter.
    sqlite3_commit_hook(db.handle(), nullptr, nullptr);
    EXPECT_EQ(out.inserts, 2);
    EXPECT_EQ(commits, 1) << "one transaction";
    EXPECT_EQ(told, QStringList{"Done!"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM project WHERE name = 'Dravik Test Project #2' AND view_order = '7' "
                    "AND zuser_id = '77'"),
              1);
}

TEST_F(SyncAutoTests, AFailedInsertRollsBackThenTellsAndLaterStepsStandAlone) {
    // The trigger refuses the second of three inserts, so there is one step before the failure and
    // one after it.
    peek->exec("CREATE TRIGGER refuse BEFORE INSERT ON project WHEN new.name = 'Dravik Test Project #2' "
               "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END");
    LocalSyncDB& db = app->Dravik->DB;
    QStringList told;
    bool lockFreeWhenTold = false;
    const auto tell = [&](const QString& t) {
        told << t;
        // Another thread's statement goes through at once: no lock is held.
        bool done = false;
        // Uses a second thread because a lock held by the calling thread might let that thread's
        // own statement through and prove nothing.
        std::thread other([&] { done = db.exec("INSERT INTO session (notes) VALUES ('other')").ok(); });
        other.join();
        // The first message sets the flag and later ones can only clear it, so it ends true only
        // if every attempt succeeded and at least one message came.
        lockFreeWhenTold = (told.size() == 1 || lockFreeWhenTold) && done;
    };
    ScriptedDraw d;
    d.values = {1, 0, 1, 0, 1, 0};
    const auto out = RandomProjectUpdates::DoRandomProjectUpdates(db, 77, true, d.draw(), tell, 3);
    EXPECT_EQ(told, (QStringList{"refused by a trigger", "Done!"}));
    EXPECT_TRUE(lockFreeWhenTold);
    EXPECT_FALSE(out.committed) << "nothing left to commit";
    EXPECT_EQ(peek->rows("SELECT name FROM project"), QStringList{"Dravik Test Project #3"})
        << "#1 rolled back with the transaction, #3 kept by itself";
    // These rows also show that the rollback was over before the first message; otherwise it would
    // have taken the first row with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM session WHERE notes = 'other'"), 2) << "one for each message";
}

TEST_F(SyncAutoTests, TestOneBesideOtherWritersOfTheConnection) {
    // A failed insert injected into the random updates on one run, none on
    // the other: the writers' rows stay either way.
    SyncAutoTestThread::CountsForTests().rows = 300;
    SyncAutoTestThread::CountsForTests().randomUpdates = 300;
    for (bool inject : {false, true}) {
        peek->exec("DELETE FROM session");
        peek->exec("DROP TRIGGER IF EXISTS refuse");
        // An insert is refused when it finds five "Inserted by" rows in the table. That is the
        // sixth such insert if none of the earlier rows has been updated or deleted by then.
        if (inject)
            peek->exec("CREATE TRIGGER refuse BEFORE INSERT ON project WHEN new.notes LIKE 'Inserted by%' "
                       "AND (SELECT COUNT(*) FROM project WHERE notes LIKE 'Inserted by%') >= 5 "
                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
        dialogs.asked.clear();
        LocalSyncDB& db = app->Dravik->DB;
        std::atomic<bool> testDone{false};
        // The sync thread's stand-in: whole transactions of its own.
        std::thread cycles([&] {
            // Goes on until the test has ended, but for at least 20 rounds, so a quick test still
            // meets enough transactions.
            for (int i = 0; !testDone.load() || i < 20; ++i) {
                // Without a transaction of its own the insert below could land in another
                // writer's, so the round is skipped.
                if (db.begin().error)
                    continue;
                db.exec("INSERT INTO session (notes) VALUES ('cycle')");
                db.commit();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        window->btnStartAutoTest1->click();
        // The outbound writer's stand-in on the main thread: single statements.
        for (int i = 0; i < 500; ++i) {
            // Each row gets its own number, so one lost to a rollback of the test's transaction
            // lowers the distinct count below 500.
            ASSERT_TRUE(db.exec("INSERT INTO session (notes) VALUES (?)", {SQLiteValue::ofText(QString::number(i))})
                            .ok());
            // Lets the main thread handle events now and then while the writes go on.
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        ASSERT_TRUE(finished(*window->AutoTest1Thread, 120000));
        testDone = true;
        // Both threads have ended from here on, so the counts and the checksum below read tables
        // that no longer change.
        cycles.join();
        EXPECT_EQ(count("SELECT COUNT(DISTINCT notes) FROM session WHERE notes NOT IN ('cycle')"), 500) << inject;
        EXPECT_GE(count("SELECT COUNT(*) FROM session WHERE notes = 'cycle'"), 20);
        // The checksum the test logged is the table's: nothing of the others
        // landed in it, and its own transactions are whole.
        const QStringList lines = texts();
        EXPECT_TRUE(lines.contains("Calculated MD5 Hash is: " + checksum())) << inject;
        // After the rollback the rows can reach five again and a later insert be refused too, so
        // the message is looked for without counting it.
        if (inject)
            EXPECT_TRUE(dialogs.asked.contains("injected failure"));
    }
}
