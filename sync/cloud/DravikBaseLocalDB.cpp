// The per-user local sync database: its file name, the first download that
// makes it, and the connection's settings.
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/SyncDatabasePutBack.h"
#include "sync/cloud/TeamMatesOwed.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

#include <sqlite3.h>


QString DravikBase::SafeFileName(const QString& userName) {
    QString out;
    out.reserve(userName.size());
    for (const QChar c : userName) {
        const ushort u = c.unicode();
        // "%" is escaped too, so two different names never share a file.
        if (u < 0x20 || u == 0x7f || u == '/' || u == '\\' || u == '%')
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    // ".", ".." and a leading "." (a hidden file, or a way up).
    if (out.startsWith(QLatin1Char('.')))
        out.replace(0, 1, QStringLiteral("%2E"));
    if (out.isEmpty())
        out = QStringLiteral("%00");
    // A file name holds at most 255 bytes, and SQLite puts "-journal"
    // beside the database: past 243 bytes a name and its ".dat-journal"
    // cannot be made, so no account's database has such a name today. The
    // longest address (254 characters, more once escaped) gets there. Such a
    // name keeps its start, cut at a whole character, and ends in "%~" and a
    // digest of the whole name: every "%" of a name that fits is followed by
    // two hex digits, so no such name comes out alike, and two long names
    // differ in their digest. Names that fit keep their files.
    constexpr qsizetype kLongest = 255 - 12;
    if (out.toUtf8().size() > kLongest) {
        const QString tail = QStringLiteral("%~") +
                             QString::fromLatin1(
                                 QCryptographicHash::hash(userName.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
        out = Utils::CutToUtf8Bytes(out, kLongest - tail.size()) + tail;
    }
    return out;
}

QString DravikBase::LocalDBPath(const QString& userName) {
    return Utils::GetApplicationSupportFolder().nativePath() + QLatin1Char('/') + SafeFileName(userName) +
           QStringLiteral(".dat");
}

QString DravikBase::LocalDBFileName() const {
    return SafeFileName(mCurrentUserName) + QStringLiteral(".dat");
}

bool DravikBase::LocalDBNeedsDownload(const QString& path) {
    if (!QFile::exists(path))
        return true;
    // Only a file that SQLite reads as a database without a single table
    // counts: anything else (the helper's tables, a file that is no
    // database) is opened as before and answers for itself.
    sqlite3* db = nullptr;
    bool holdsNothing = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            holdsNothing = sqlite3_column_int64(st, 0) == 0;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return holdsNothing;
}

bool DravikBase::OpenDBForUser(const QString& userName, const QString& password, int64_t userID) {
    // The team mates still to be told of the account open until now (of
    // changes written before it signed out, or behind its failed cycle) are
    // that account's: the cycle that uploads its changes comes with its next
    // sign-in, and this account's cycles, which upload none of them, must
    // not take them. They wait with its pending records, under the kind its
    // next sign-in puts back on the list.
    if (!mCurrentUserName.isEmpty() && mCurrentUserName.compare(userName, Qt::CaseInsensitive) != 0) {
        const QJsonArray entries = TeamMatesOwed::Entries(
            TakeEmployeesToNotify(),
            ChangeWatcher ? ChangeWatcher->TakeEmployeeIDsOfUnsentChanges() : std::vector<int64_t>());
        if (!entries.isEmpty() &&
            !KeepPendingEntries(mCurrentUserName,
                                {QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))}))
            Debug::Warning(QStringLiteral("DravikBase.OpenDBForUser could not keep the team mates of ") +
                               mCurrentUserName,
                           4);
    }
    const QString path = LocalDBPath(userName);
    Debug::Msg(QStringLiteral("LocalDB file name for synchronization services is: ") + path);
    if (LocalDBNeedsDownload(path)) {
        // What an unfinished download left goes first, so that the helper
        // makes the account's database afresh.
        if (DB.isOpen() && QString::fromUtf8(sqlite3_db_filename(DB.handle(), "main")) == path)
            DB.close();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")}) {
            QFile f(path + suffix);
            if (f.exists() && !f.remove())
                Debug::Warning(QStringLiteral("Error removing temporary sync file: ") + QString::number(int(f.error())),
                               3);
        }
        HelperRun run;
        const QString output = DravikSyncWithProcess(userName, password, &run);
        if (HelperSucceeded(run)) {
            ReSyncFlag = true;
        } else {
            Debug::Warning(QStringLiteral("Synchronization Services Not Available: ") +
                               OutputForLog(output, password),
                           3);
            // The failed download's journal files go with it, or SQLite
            // could replay them into the next download's new file.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                          QStringLiteral("-journal")}) {
                QFile f(path + suffix);
                if (f.exists() && !f.remove())
                    Debug::Warning(QStringLiteral("Error removing temporary sync file: ") +
                                       QString::number(int(f.error())),
                                   3);
            }
            Logout(false, true);
            return false;
        }
    }
    QString error;
    if (!DB.open(path, &error, 10000)) {
        Debug::Warning(QStringLiteral("DravikBase.OpenDBForUser - Could not open local data store: ") + error, 3);
        return false;
    }
    if (!PrepareLocalDB())
        return false;
    // Rows a failed cycle committed that the records never took are still
    // marked in the database after a quit: the first gathering of this run
    // takes every row, as it would have in the run that failed.
    const DBResult unseen = DB.exec(QStringLiteral("SELECT 1 FROM synced_rows WHERE seen IS NOT NULL LIMIT 1"));
    if (unseen.ok() && !unseen.rows.empty())
        ReSyncFlag = true;
    QMutexLocker lock(&mCredentialLock);
    mCurrentUserName = userName;
    // The team queries find the signed-in member by this address.
    AccountEmail = userName;
    mCurrentUserPassword = password;
    CurrentUserID = userID;
    mSignedOutRowsUserID = 0;
    return true;
}

bool DravikBase::PrepareLocalDB() {
    struct Step {
        const char* sql;
        const char* warning;
    };
    for (const Step& s : {Step{"PRAGMA foreign_keys = ON;", "Could not turn on foreign_keys: "},
                          Step{"PRAGMA recursive_triggers = ON;", "Could not turn on recursive_triggers: "},
                          Step{"PRAGMA journal_mode = WAL;", "Could not turn on WAL Mode: "}}) {
        const DBResult r = DB.exec(QString::fromLatin1(s.sql));
        if (!r.ok()) {
            Debug::Warning(QString::fromLatin1(s.warning) + r.outcome.message, 3);
            return false;
        }
    }
    const DBResult v = DB.exec(QStringLiteral("PRAGMA data_version"));
    if (v.ok() && !v.rows.empty())
        mLast_Data_Version = v.firstInteger();
    return true;
}

bool PutBackASyncDatabaseDeletedWhileOpen(DravikBase& d) {
    if (!d.DB.isOpen())
        return true;
    const char* name = sqlite3_db_filename(d.DB.handle(), "main");
    const QString path = name ? QString::fromUtf8(name) : QString();
    if (path.isEmpty() || !DravikBase::LocalDBNeedsDownload(path))
        return true;
    Debug::Warning(QStringLiteral("DravikBase: the local sync database went away while open; "
                                  "putting it back"),
                   3);
    const QString aside = path + QStringLiteral(".restoring");
    QFile::remove(aside);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
    const DBResult copied = d.DB.exec(QStringLiteral("VACUUM INTO ?"), {SQLiteValue::ofText(aside)});
    if (!copied.ok() || !QFile::rename(aside, path)) {
        QFile::remove(aside);
        return false;
    }
    QString error;
    if (!d.DB.open(path, &error, 10000)) {
        Debug::Warning(QStringLiteral("DravikBase - Could not open local data store again: ") + error, 3);
        return false;
    }
    return d.PrepareLocalDB();
}
