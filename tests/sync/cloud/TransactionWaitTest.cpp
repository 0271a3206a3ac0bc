// The write transaction's wait for a database another program holds: the
// sync thread retries past the busy time-out up to its limit, the main
// thread never waits longer than the busy time-out, and a begin that gives
// up leaves no lock behind.
#include "tests/sync/cloud/CloudFixture.h"

#include <QElapsedTimer>
#include <sqlite3.h>

#include <future>

namespace {

class TransactionWait : public CloudFixture {};

TEST_F(TransactionWait, SyncThreadRetriesMainThreadDoesNot) {
    sqlite3_busy_timeout(dravik->DB.handle(), 50);
    syncdb::Peek other(path);
    other.exec("BEGIN IMMEDIATE");

    // The main thread: refused within the busy time-out.
    QElapsedTimer took;
    took.start();
    const DBOutcome onMain = dravik->BeginTransaction();
    EXPECT_TRUE(onMain.error);
    EXPECT_EQ(onMain.code & 0xff, SQLITE_BUSY);
    EXPECT_LT(took.elapsed(), 2000);

    // The sync thread: still waiting when the other program lets go after
    // 1 s, twenty times its busy time-out; then it holds the transaction.
    took.restart();
    auto waiting = std::async(std::launch::async, [&] {
        const DBOutcome o = dravik->DB.begin(10000);
        const bool held = dravik->DB.inTransaction();
        if (!o.error)
            dravik->DB.commit();
        return std::make_pair(o, held);
    });
    QTest::qWait(1000);
    other.exec("COMMIT");
    const auto [outcome, held] = waiting.get();
    EXPECT_FALSE(outcome.error) << outcome.message.toStdString();
    EXPECT_TRUE(held);
    EXPECT_GE(took.elapsed(), 900);

    // Past its limit it gives up, and the lock is free for the next statement.
    other.exec("BEGIN IMMEDIATE");
    auto givesUp = std::async(std::launch::async, [&] { return dravik->DB.begin(300); });
    const DBOutcome gaveUp = givesUp.get();
    EXPECT_TRUE(gaveUp.error);
    other.exec("COMMIT");
    EXPECT_TRUE(dravik->DB.exec("INSERT INTO client (guid, name) VALUES ('L-after', 'x')").ok());
    EXPECT_EQ(peek->one("SELECT name FROM client WHERE guid = 'L-after'"), "x");
}

}  // namespace
