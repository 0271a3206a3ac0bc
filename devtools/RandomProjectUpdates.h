#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class LocalSyncDB;

// The data-integrity test's mix of random inserts, deletes and updates of the
// project table of the local sync database, in one transaction.
//
// The whole transaction, from BEGIN to its COMMIT or ROLLBACK, holds the
// connection's transaction lock, so no statement of the sync thread or the
// outbound writer lands in it, and its rollback never takes their rows with
// it. After a failed insert has rolled it back, each later statement takes
// the lock for itself. Nothing is shown while the lock is held: `tell` gets
// each message once the lock is let go (a failed insert's message after its
// rollback). Any thread.
namespace RandomProjectUpdates {

// A whole number from low to high, both included.
using Draw = std::function<int64_t(int64_t low, int64_t high)>;
// The application's random-number object.
Draw ApplicationDraw();

struct Outcome {
    int inserts = 0, deletes = 0, updates = 0;
    bool committed = false;
};

// `steps` steps (1000 from the test), each drawing its kind from 1 to 3:
// insert a row ("Dravik Test Project #<step>", owned by userID), delete or
// update (notes "Updated by AutoTest#1 at <unix seconds>") the row at a drawn
// position 1 to n - 1 of "SELECT * From project": the n-th row is never
// touched, and with fewer than two rows nothing is. Each step judges its own
// statement. With `done`, "Done!" is told after the commit or rollback.
Outcome DoRandomProjectUpdates(LocalSyncDB& db, int64_t userID, bool done, const Draw& draw,
                               const std::function<void(const QString&)>& tell, int steps = 1000);

}  // namespace RandomProjectUpdates
