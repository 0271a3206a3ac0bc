#include "sync/cloud/DravikBase.h"

#include "app/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <sqlite3.h>

namespace {

// One prepared statement, finalized on every way out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : mDB(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_bind_text(mStmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail();
    }
    void bind(int index, std::optional<int64_t> value) {
        const int rc = value ? sqlite3_bind_int64(mStmt, index, *value) : sqlite3_bind_null(mStmt, index);
        if (rc != SQLITE_OK)
            fail();
    }
    // True while there is a row; throws on an error.
    bool step() {
        const int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    std::optional<QString> text(int column) const {
        if (sqlite3_column_type(mStmt, column) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column)));
    }
    int64_t integer(int column) const { return sqlite3_column_int64(mStmt, column); }

private:
    [[noreturn]] void fail() const { throw IOException(QString::fromUtf8(sqlite3_errmsg(mDB))); }

    sqlite3* mDB;
    sqlite3_stmt* mStmt = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw IOException(text);
    }
}

}  // namespace

DravikBase::DravikBase() : MyBroadcaster(std::make_shared<Broadcaster>()) {}

DravikBase::~DravikBase() {
    CloseDB();
}

bool DravikBase::OpenDB(const QString& path, QString* error) {
    CloseDB();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    mDB = db;
    return true;
}

void DravikBase::CloseDB() {
    if (mDB)
        sqlite3_close(mDB);
    mDB = nullptr;
}

bool DravikBase::isLoggedIn() const {
    App* app = App::instance();
    const bool syncOn = app && app->Prefs && app->Prefs->WinPrefSyncCloud;
    return syncOn && HasDB() && CurrentUserID != 0;
}

int64_t DravikBase::GetProjectOwnerByProjectGuid(const QString& projectUID) const {
    if (!mDB)
        return 0;
    try {
        Statement q(mDB, "SELECT zuser_id FROM project WHERE guid = ?");
        q.bind(1, projectUID);
        return q.step() ? q.integer(0) : 0;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetProjectOwnerByProjectGuid"), 3, &e);
        return 0;
    }
}

std::optional<DravikBase::Permissions> DravikBase::GetProjectPermissions(
    const QString& projectUID) const {
    if (!mDB)
        return std::nullopt;
    try {
        Statement q(mDB, "SELECT allowed_to_see_others, allowed_to_see_rates FROM proj2emp "
                         "WHERE project_guid = ? AND email = ? COLLATE NOCASE");
        q.bind(1, projectUID.trimmed());
        q.bind(2, AccountEmail);
        Permissions p;
        if (q.step()) {
            p.seeOthers = q.text(0).value_or(QString()) == QLatin1String("1");
            p.seeRates = q.text(1).value_or(QString()) == QLatin1String("1");
        }
        return p;
    } catch (const IOException& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetProjectPermissions DB error: ") +
                           QString::fromUtf8(e.what()),
                       3);
        return std::nullopt;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetProjectPermissions"), 3, &e);
        return std::nullopt;
    }
}

std::vector<DravikBase::TeamRow> DravikBase::GetEmailsForProject(const QString& projectUID) const {
    bool failed = false;
    return GetEmailsForProject(projectUID, &failed);
}

std::vector<DravikBase::TeamRow> DravikBase::GetEmailsForProject(const QString& projectUID,
                                                                 bool* failed) const {
    if (failed)
        *failed = false;
    if (!mDB)
        return {};
    try {
        Statement q(mDB,
                    "SELECT email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate "
                    "FROM proj2emp WHERE project_guid = ?");
        q.bind(1, projectUID.trimmed());
        std::vector<TeamRow> rows;
        while (q.step()) {
            TeamRow row;
            row.email = q.text(0).value_or(QString());
            row.groupId = q.integer(1);
            row.seeOthers = q.text(2).value_or(QString()) == QLatin1String("1");
            row.seeRates = q.text(3).value_or(QString()) == QLatin1String("1");
            row.rate = q.text(4);
            rows.push_back(row);
        }
        return rows;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetEmailsForProject"), 3, &e);
        if (failed)
            *failed = true;
        return {};
    }
}

void DravikBase::SetProjectEmployeeRate(const QString& projectUID, const QString& email,
                                        std::optional<Currency> rate) {
    if (!mDB)
        return;
    try {
        exec(mDB, "BEGIN");
        try {
            Statement q(mDB, "UPDATE proj2emp SET rate = ? WHERE project_guid = ? AND email = ? "
                             "COLLATE NOCASE");
            q.bind(1, rate ? std::optional<int64_t>(rate->toCentsRounded()) : std::nullopt);
            q.bind(2, projectUID.trimmed());
            q.bind(3, email);
            q.step();
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("DravikBase.SetProjectEmployeeRate error updating proj2emp: ") +
                               QString::fromUtf8(e.what()),
                           3);
        }
        exec(mDB, "COMMIT");
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.SetProjectEmployeeRate"), 3, &e);
        if (sqlite3_get_autocommit(mDB) == 0)
            sqlite3_exec(mDB, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

QString DravikBase::FindSession(quint64 unixDate, const QString& projectUID,
                               const QString& categoryUID, qint64 expenseCents,
                               const QString& notes, const QString& leaveOut) const {
    if (!mDB)
        return QString();
    try {
        Statement q(mDB, "SELECT guid FROM session WHERE date = ? AND project_guid = ? AND "
                         "category_guid = ? AND notes = ? AND (expense IS NULL OR expense = ?) "
                         "AND guid <> ? LIMIT 1");
        q.bind(1, std::optional<int64_t>(int64_t(unixDate)));
        q.bind(2, projectUID);
        q.bind(3, categoryUID);
        q.bind(4, notes);
        q.bind(5, std::optional<int64_t>(expenseCents));
        q.bind(6, leaveOut);
        return q.step() ? q.text(0).value_or(QString()) : QString();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.FindSession"), 3, &e);
        return QString();
    }
}

QStringList DravikBase::TeamProjectsOfferingCategory(const QString&, QString* dbError) const {
    if (dbError)
        dbError->clear();
    return {};
}

bool DravikBase::CheckColumnExists(const QString& table, const QString& column) const {
    if (!mDB)
        return false;
    try {
        Statement q(mDB, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
        q.bind(1, table);
        q.bind(2, column);
        return q.step();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.CheckColumnExists"), 3, &e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Queries of the records' cloud rows

int64_t DravikBase::GetCurrentEmployeeGUID() const {
    if (!mDB || AccountEmail.trimmed().isEmpty())
        throw RuntimeException(QStringLiteral("No current cloud user available"));
    Statement q(mDB, "SELECT guid FROM employee WHERE email = ? COLLATE NOCASE LIMIT 1");
    q.bind(1, AccountEmail.trimmed());
    if (!q.step() || !q.text(0))
        throw RuntimeException(QStringLiteral("User not found in employee table"));
    return q.integer(0);
}
