#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class LocalSyncDB;

// The sync test window's bulk inserts into the project table of the local
// sync database: rows straight into the table, no record or sync writer
// involved. Each run holds the connection's transaction lock from its BEGIN
// to its COMMIT or ROLLBACK, so no other thread's statement lands inside it.
// Any thread; nothing is shown here.
namespace ProjectTableInserts {

inline const QString kGuid = QStringLiteral("P-ABC-DEF-GHI-JKL-MNO-PQR-STU-VWX-YZ");

struct Run {
    // The lines for the window's message list, in order.
    QStringList lines;
    // False only after a failed BEGIN (or no run at all): the "Done!" box is
    // then not shown.
    bool reachedTheEnd = false;
};

// view_order of each row: a whole number from 0 to 1000 (the application's
// random-number object unless given).
using Draw = std::function<int64_t()>;
Draw ApplicationDraw();

// `count` rows (1000 from the window) owned by userID, in one transaction.
Run InsertProjectRecords(LocalSyncDB& db, int64_t userID, const Draw& draw, int count = 1000);
// Ten rows owned by cloud user 1, then ten owned by 2; nothing when not
// signed in.
Run InsertRecsForTwoTestUsers(LocalSyncDB& db, bool signedIn, const Draw& draw);

}  // namespace ProjectTableInserts
