// A push the server refused for duplicate data: what it names, the reset of
// the local sync database and the user's notice.
#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsMail.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "sync/cloud/SyncKeeper.h"

#include <QFile>
#include <QTimer>

#include <sqlite3.h>

namespace {

// The text between the first marker and the next end after it; empty when
// either is missing.
QString between(const QString& text, const QString& marker, QChar end) {
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype from = at + marker.size();
    const qsizetype to = text.indexOf(end, from);
    if (to < 0)
        return QString();
    return text.mid(from, to - from);
}

const QString kEnd = QStringLiteral("\n");

void appendSyncLog(const QString& line) {
    App* app = App::instance();
    if (app && app->SyncLogger)
        app->SyncLogger->Append(line, false);
}

}  // namespace

void DravikBase::ParseConstraintError(const QString& output, QString* table, QString* key) {
    *table = between(output, QStringLiteral("[dbo].["), QLatin1Char(']'));
    *key = between(output, QStringLiteral("The duplicate key value is ("), QLatin1Char(')'));
}

DravikBase::ConstraintFinding DravikBase::FindConstraint(const QString& output) {
    ConstraintFinding f;
    ParseConstraintError(output, &f.table, &f.key);
    f.projectName = DB.isOpen() ? GetProjectName(f.key) : QString();
    f.clientName = GetClientName(f.key);
    if (f.table.compare(QLatin1String("session"), Qt::CaseInsensitive) == 0 && DB.isOpen()) {
        const DBResult r = DB.exec(QStringLiteral("SELECT project_guid FROM session WHERE guid = ? LIMIT 1"),
                                   {SQLiteValue::ofText(f.key)});
        if (r.ok() && !r.rows.empty() && !r.rows.front().empty())
            f.sessionProjectGuid = r.rows.front().front().toString();
        f.sessionProjectShared = !f.sessionProjectGuid.isEmpty() && !GetEmailsForProject(f.sessionProjectGuid).empty();
    }
    return f;
}

QString DravikBase::NotifyConstraintSyncError(const ConstraintFinding& f) {
    App* app = App::instance();
    const QString head = QStringLiteral("UNIQUE CONSTRAINT ERROR IN TABLE: ") + f.table +
                         QStringLiteral(", WITH ROW IDENTIFIER: ") + f.key + QStringLiteral(" Project: ");
    QString name = f.projectName;
    if (f.table.compare(QLatin1String("session"), Qt::CaseInsensitive) == 0) {
        const std::shared_ptr<Session> s = app && app->SessionKeeper ? app->SessionKeeper->GetSession(f.key) : nullptr;
        const std::shared_ptr<Project> p = s ? s->myProject() : nullptr;
        if (p)
            name = p->GetName();
        Debug::SyncLog(QStringLiteral("Session ") + f.key + QStringLiteral(" for project ") + name +
                           QStringLiteral(" has not been shared to us."),
                       3);
        // A session that is not in the store takes the sharing notice: there
        // is no project to ask whether it is shared.
        // Whether the project has a team was read from the database in the
        // cycle: the reset has closed it by now.
        const bool shared = p && p->UID().compare(f.sessionProjectGuid, Qt::CaseInsensitive) == 0 &&
                            f.sessionProjectShared;
        if (s && p && !shared) {
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
                QStringLiteral("Bellwick was unable to sync") + kEnd + kEnd +
                QStringLiteral("Please try signing in again.") + kEnd + kEnd +
                QStringLiteral("If this error persists, please contact ") + Utils::SupportAddress() +
                QStringLiteral(". The error is a constraint error for session ") + s->GetUID() +
                QStringLiteral(" in project ") + name + QStringLiteral("."));
            return head + name;
        }
    }
    if (name.isEmpty() && !f.clientName.isEmpty() && app && app->ClientKeeper) {
        if (const std::shared_ptr<Client> client = app->ClientKeeper->Get(f.key)) {
            const auto projects = app->ClientKeeper->GetProjectsFromClient(client, true, false);
            if (!projects.empty() && projects.front())
                name = QStringLiteral(" the project ") + projects.front()->GetName();
        }
    }
    QString detail;
    if (!name.isEmpty()) {
        detail = name + kEnd + kEnd +
                 QStringLiteral("Please ask your supervisor to share with you any projects you've worked on together "
                                "including archived projects.  Alternatively, delete those projects.") +
                 kEnd + kEnd + QStringLiteral("When you're ready, sign in again to start syncing");
    } else if (const std::shared_ptr<Category> c =
                   app && app->CatKeeper ? app->CatKeeper->FindCategoryByUID(f.key) : nullptr) {
        detail = QStringLiteral("the category ") + c->GetName() + QStringLiteral(".") + kEnd + kEnd +
                 QStringLiteral("Please ask your supervisor to share with you a project which uses this category in "
                                "one of it's sessions.  Alternatively, delete this category.") +
                 kEnd + kEnd + QStringLiteral("When you're ready, sign in again to start syncing");
    }
    QTimer::singleShot(1, qApp, [detail] { SyncKeeper::NotifyConstraint(detail); });
    return head + detail;
}

bool DravikBase::DropRowTheServerHolds(const ConstraintFinding& finding) {
    struct PairTable {
        const char* table;
        const char* first;
        const char* second;
    };
    // The server's key of each table whose duplicates another copy's row
    // answers as well: a link's two UIDs, a private value's owner and name
    // (a value of the account made first on another copy, such as the
    // rounding settings two copies each made at their first sign-in), and a
    // team member's row of a project (two members who invited one person
    // before either synced).
    static const PairTable kPairs[] = {{"PROJECT_AVAILABLE_CATEGORIES", "project_guid", "category_guid"},
                                       {"PROJECT_AVAILABLE_CLIENTS", "project_guid", "client_guid"},
                                       {"private_data", "guid", "prop_name"},
                                       {"proj2emp", "project_guid", "email"}};
    const QStringList pair = finding.key.split(QLatin1Char(','));
    if (pair.size() != 2 || !DB.isOpen())
        return false;
    for (const PairTable& t : kPairs) {
        if (finding.table.compare(QLatin1String(t.table), Qt::CaseInsensitive) != 0)
            continue;
        const DBResult r = DB.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? COLLATE NOCASE AND %3 = ? "
                                                  "COLLATE NOCASE")
                                       .arg(QLatin1String(t.table), QLatin1String(t.first), QLatin1String(t.second)),
                                   {SQLiteValue::ofText(pair[0].trimmed()), SQLiteValue::ofText(pair[1].trimmed())});
        if (!r.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.DropRowTheServerHolds: ") + r.outcome.message, 3);
            return false;
        }
        return sqlite3_changes(DB.handle()) > 0;
    }
    return false;
}

void DravikBase::ClearAndReloadOnConstraintError() {
    Debug::Warning(QStringLiteral("DravikBase.ClearAndReloadOnConstraintError Needed to reload database."), 3);
    if (!isLoggedIn() || !DB.isOpen())
        return;
    SyncKeeper::SetSyncToNone(false);
    const QString path = QString::fromUtf8(sqlite3_db_filename(DB.handle(), "main"));
    DB.close();
    // The write-ahead log and its index go with the file, or SQLite would
    // replay them into the next sign-in's new download.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile f(path + suffix);
        if (!f.exists() || f.remove())
            continue;
        appendSyncLog(QStringLiteral("DravikBase.ClearAndReloadOnConstraintError: A constraint error occured on the "
                                     "server, but there was an error deleting the current localdb during reload - ") +
                      f.fileName());
        appendSyncLog(QStringLiteral("DravikBase.ClearAndReloadOnConstraintError: Error Code : ") +
                      QString::number(int(f.error())));
    }
}

void DravikBase::AfterCycleEnded() {
    std::optional<ConstraintFinding> finding;
    {
        QMutexLocker lock(&mConstraintLock);
        finding.swap(mPendingConstraint);
    }
    if (!finding) {
        // A reload asked for during the cycle.
        if (ReloadAfterCycle && !SyncThreadRunning() && DB.isOpen())
            ClearAndReload();
        SendWhatTheSignOutOwed();
        return;
    }
    // The reset signs out and deletes the database: nothing is sent after it.
    mOwedAfterSignOut.reset();
    ReloadAfterCycle = false;
    ClearAndReloadOnConstraintError();
    const QString line = NotifyConstraintSyncError(*finding);
    appendSyncLog(QStringLiteral("NotifyConstraintSyncError: ") + line);
}
