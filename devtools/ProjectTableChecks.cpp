#include "devtools/ProjectTableChecks.h"

#include "sync/cloud/LocalSyncDB.h"
#include "sync/cloud/SqlStatement.h"

#include <QCryptographicHash>

namespace ProjectTableChecks {

QString CountProjectRecords(LocalSyncDB& db, QString* error) {
    error->clear();
    if (!db.isOpen()) {
        *error = kNoDatabase;
        return QString();
    }
    const DBResult r = db.exec(QStringLiteral("SELECT COUNT(*) FROM project"));
    if (!r.ok()) {
        *error = r.outcome.message;
        return QString();
    }
    return QString::number(r.firstInteger());
}

QString CalculateCRCfromProjectTable(LocalSyncDB& db, QString* error) {
    error->clear();
    if (!db.isOpen()) {
        *error = kNoDatabase;
        return QString();
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    try {
        // The statement holds the connection's guard while it steps.
        SqlStatement q(db, "SELECT * FROM project ORDER BY project_id");
        while (q.step()) {
            QString joined;
            for (int column = 1; column <= 7; ++column)
                joined += q.text(column).value_or(QString());
            md5.addData(joined.toUtf8());
        }
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return QString();
    }
    return QString::fromLatin1(md5.result().toHex());
}

QString ClearProjectTable(LocalSyncDB& db) {
    if (!db.isOpen())
        return QStringLiteral("Delete failed: ") + kNoDatabase;
    const bool own = !db.inTransaction();
    if (own) {
        const DBOutcome begun = db.begin();
        if (begun.error)
            return QStringLiteral("Delete failed: ") + begun.message;
    }
    const DBResult r = db.exec(QStringLiteral("DELETE from project"));
    if (!r.ok()) {
        if (own)
            db.rollback();
        return QStringLiteral("Delete failed: ") + r.outcome.message;
    }
    if (own)
        db.commit();
    return QString();
}

QString VaccuumAndAnalyze(LocalSyncDB& db) {
    if (!db.isOpen())
        return QStringLiteral("VACUUM failed: ") + kNoDatabase;
    // Each statement waits for another thread's transaction and runs alone.
    const DBResult vacuum = db.exec(QStringLiteral("VACUUM"));
    if (!vacuum.ok())
        return QStringLiteral("VACUUM failed: ") + vacuum.outcome.message;
    const DBResult analyze = db.exec(QStringLiteral("ANALYZE"));
    if (!analyze.ok())
        return QStringLiteral("ANALYZE failed: ") + analyze.outcome.message;
    return QString();
}

}  // namespace ProjectTableChecks
