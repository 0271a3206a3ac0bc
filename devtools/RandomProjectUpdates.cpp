#include "devtools/RandomProjectUpdates.h"

#include "core/App.h"
#include "core/text/Random_o.h"
#include "devtools/ProjectTableInserts.h"
#include "sync/cloud/LocalSyncDB.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace RandomProjectUpdates {

Draw ApplicationDraw() {
    return [](int64_t low, int64_t high) {
        App* app = App::instance();
        if (app && app->GetRandom)
            return int64_t(app->GetRandom->Get(low, high));
        return low + int64_t(QRandomGenerator::global()->bounded(quint64(high - low + 1)));
    };
}

namespace {

QString unixNow() {
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

// The project_id of the row at the drawn position (1 to n - 1) of the
// table's rows in the database's order; none with fewer than two rows.
std::optional<int64_t> pickRow(LocalSyncDB& db, const Draw& draw, DBOutcome* last) {
    const DBResult rows = db.exec(QStringLiteral("SELECT * From project"));
    *last = rows.outcome;
    if (!rows.ok())
        return std::nullopt;
    const int64_t n = int64_t(rows.rows.size());
    if (n < 2)
        return std::nullopt;
    const int64_t position = draw(1, n - 1);
    if (position < 1 || position > n)
        return std::nullopt;
    return rows.value(size_t(position - 1), QStringLiteral("project_id")).toLongLong();
}

}  // namespace

Outcome DoRandomProjectUpdates(LocalSyncDB& db, int64_t userID, bool done, const Draw& draw,
                               const std::function<void(const QString&)>& tell, int steps) {
    Outcome out;
    if (!db.isOpen()) {
        tell(QStringLiteral("Could not begin insert transaction: No local sync database is open"));
        return out;
    }
    const DBOutcome began = db.begin();
    if (began.error) {
        // A failed BEGIN leaves no transaction and no lock behind.
        tell(QStringLiteral("Could not begin insert transaction: ") + began.message);
        return out;
    }
    DBOutcome last;
    for (int step = 1; step <= steps; ++step) {
        switch (draw(1, 3)) {
        case 1: {
            const QString now = unixNow();
            const DBResult r = db.exec(
                QStringLiteral("INSERT INTO project (guid, last_modified, name, notes, view_order, zuser_id) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {SQLiteValue::ofText(ProjectTableInserts::kGuid), SQLiteValue::ofText(now),
                 SQLiteValue::ofText(QStringLiteral("Dravik Test Project #") + QString::number(step)),
                 SQLiteValue::ofText(QStringLiteral("Inserted by AutoTest#1 at ") + now),
                 SQLiteValue::ofText(QString::number(draw(0, 1000))), SQLiteValue::ofText(QString::number(userID))});
            last = r.outcome;
            if (r.ok()) {
                ++out.inserts;
            } else {
                // Rolled back first: the message comes once the lock is free.
                db.rollback();
                tell(r.outcome.message);
            }
            break;
        }
        case 2:
            if (const auto id = pickRow(db, draw, &last)) {
                last = db.exec(QStringLiteral("DELETE FROM project WHERE project_id = ?"),
                               {SQLiteValue::ofInteger(*id)})
                           .outcome;
                out.deletes += last.error ? 0 : 1;
            }
            break;
        default:
            if (const auto id = pickRow(db, draw, &last)) {
                last = db.exec(QStringLiteral("UPDATE project SET notes = ? WHERE project_id = ?"),
                               {SQLiteValue::ofText(QStringLiteral("Updated by AutoTest#1 at ") + unixNow()),
                                SQLiteValue::ofInteger(*id)})
                           .outcome;
                out.updates += last.error ? 0 : 1;
            }
            break;
        }
    }
    if (last.error) {
        db.rollback();
        tell(last.message);
    } else if (db.inTransaction()) {
        out.committed = !db.commit().error;
    }
    if (done)
        tell(QStringLiteral("Done!"));
    return out;
}

}  // namespace RandomProjectUpdates
