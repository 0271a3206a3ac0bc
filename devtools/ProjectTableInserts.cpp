#include "devtools/ProjectTableInserts.h"

#include "core/App.h"
#include "core/text/Random_o.h"
#include "sync/cloud/LocalSyncDB.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace ProjectTableInserts {

namespace {

const QString kNoDatabase = QStringLiteral("No local sync database is open");

// One row; false (with the ERROR line) when the insert failed.
bool insertRow(LocalSyncDB& db, int n, int64_t userID, const Draw& draw, QStringList* lines) {
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString number = QString::number(n);
    const DBResult r = db.exec(
        QStringLiteral("INSERT INTO project (guid, last_modified, name, notes, view_order, zuser_id) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {SQLiteValue::ofText(kGuid), SQLiteValue::ofText(now),
         SQLiteValue::ofText(QStringLiteral("Dravik Test Project #") + number),
         SQLiteValue::ofText(QStringLiteral("Dravik Test note #") + number),
         SQLiteValue::ofText(QString::number(draw())), SQLiteValue::ofText(QString::number(userID))});
    if (r.ok())
        return true;
    lines->append(QStringLiteral("ERROR: ") + r.outcome.message);
    return false;
}

bool begin(LocalSyncDB& db, QStringList* lines) {
    if (!db.isOpen()) {
        lines->append(QStringLiteral("Error: Could not begin insert transaction: ") + kNoDatabase);
        return false;
    }
    const DBOutcome o = db.begin();
    if (o.error) {
        lines->append(QStringLiteral("Error: Could not begin insert transaction: ") + o.message);
        return false;
    }
    return true;
}

// A failed insert has rolled its transaction back already; what is still
// open is committed.
void finish(LocalSyncDB& db) {
    if (db.inTransaction())
        db.commit();
}

}  // namespace

Draw ApplicationDraw() {
    return [] {
        App* app = App::instance();
        if (app && app->GetRandom)
            return int64_t(app->GetRandom->Get(0, 1000));
        return int64_t(QRandomGenerator::global()->bounded(1001));
    };
}

Run InsertProjectRecords(LocalSyncDB& db, int64_t userID, const Draw& draw, int count) {
    Run run;
    if (!begin(db, &run.lines))
        return run;
    for (int n = 1; n <= count; ++n) {
        if (!insertRow(db, n, userID, draw, &run.lines)) {
            db.rollback();
            break;
        }
    }
    finish(db);
    run.reachedTheEnd = true;
    return run;
}

Run InsertRecsForTwoTestUsers(LocalSyncDB& db, bool signedIn, const Draw& draw) {
    Run run;
    if (!signedIn || !db.isOpen())
        return run;
    if (!begin(db, &run.lines))
        return run;
    for (int64_t user : {1, 2}) {
        for (int n = 1; n <= 10; ++n) {
            if (!insertRow(db, n, user, draw, &run.lines)) {
                // The rows of this group so far go; after a failure in the
                // first group the second runs without a transaction, each
                // row kept by itself.
                db.rollback();
                break;
            }
        }
    }
    finish(db);
    run.reachedTheEnd = true;
    return run;
}

}  // namespace ProjectTableInserts
