// The sharing questions the stores ask of the local sync database: which
// projects a client or a category belongs to, and the signed-in member's
// rights there. UIDs and addresses match without regard to letter case.
#include "sync/cloud/DravikBase.h"

#include "sync/cloud/SqlStatement.h"

#include <QHash>

QStringList DravikBase::ProjectsLinkedToClient(const QString& clientUID) const {
    QStringList projects;
    if (!DB.isOpen())
        return projects;
    SqlStatement q(DB, "SELECT project_guid FROM project_available_clients WHERE client_guid = ? COLLATE NOCASE");
    q.bind(1, clientUID);
    while (q.step())
        projects << q.text(0).value_or(QString());
    return projects;
}

std::vector<std::optional<QString>> DravikBase::SeeRatesOnProjectsOfClient(
    const QString& clientUID) const {
    std::vector<std::optional<QString>> rights;
    if (!DB.isOpen())
        return rights;
    // The owner sees her own project's client whatever its team rows say of
    // her (a database without projects yet has no owner to ask about).
    bool owners = false;
    {
        SqlStatement projects(DB, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'project'");
        owners = projects.step();
    }
    QString sql = QStringLiteral(
        "SELECT pe.allowed_to_see_rates, pe.project_guid FROM project_available_clients AS pac "
        "JOIN proj2emp AS pe ON pe.project_guid = pac.project_guid COLLATE NOCASE "
        "WHERE pac.client_guid = ? COLLATE NOCASE AND pac.project_guid <> '' "
        "AND pe.email = ? COLLATE BW_MEMBER");
    if (owners)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM project AS p WHERE p.guid = pac.project_guid "
                              "COLLATE NOCASE AND p.zuser_id = ? AND p.zuser_id <> 0)");
    // In the order the rows were written, which a join does not keep by
    // itself: the later of two rows of hers on one project comes last.
    sql += QStringLiteral(" ORDER BY pe.rowid");
    const QByteArray text = sql.toUtf8();
    SqlStatement q(DB, text.constData());
    q.bind(1, clientUID);
    q.bind(2, AccountEmail);
    if (owners)
        q.bind(3, CurrentUserID);
    // A member listed twice on one project (her address in two letter
    // cases) holds the rights of her later row, as her own rights on the
    // project and her team window do: one right per linked project.
    QHash<QString, size_t> slotOf;
    while (q.step()) {
        const QString project = q.text(1).value_or(QString()).toLower();
        const auto slot = slotOf.constFind(project);
        if (slot == slotOf.cend()) {
            slotOf.insert(project, rights.size());
            rights.push_back(q.text(0));
        } else {
            rights[*slot] = q.text(0);
        }
    }
    return rights;
}

QStringList DravikBase::ProjectsOfferingCategory(const QString& categoryUID) const {
    QStringList projects;
    if (!DB.isOpen())
        return projects;
    SqlStatement q(DB,
                   "SELECT project_guid FROM project_available_categories "
                   "WHERE category_guid = ? COLLATE NOCASE");
    q.bind(1, categoryUID);
    while (q.step())
        projects << q.text(0).value_or(QString());
    return projects;
}

QStringList DravikBase::TeamProjectsOfferingCategory(const QString& categoryUID, QString* dbError) const {
    if (dbError)
        dbError->clear();
    QStringList projects;
    if (!DB.isOpen())
        return projects;
    try {
        SqlStatement q(DB,
                       "SELECT project.guid FROM project_available_categories "
                       "JOIN project ON project_available_categories.project_guid = project.guid COLLATE NOCASE "
                       "WHERE project_available_categories.category_guid = ? COLLATE NOCASE "
                       "AND project.zgroup_id IS NOT NULL AND project.zgroup_id <> 0");
        q.bind(1, categoryUID);
        while (q.step())
            projects << q.text(0).value_or(QString());
    } catch (const IOException& e) {
        if (dbError)
            *dbError = e.Message();
        return {};
    }
    return projects;
}

bool DravikBase::CategoryOfferedInProject(const QString& categoryUID,
                                          const QString& projectUID) const {
    if (!DB.isOpen())
        return false;
    SqlStatement q(DB, "SELECT COUNT(*) FROM project_available_categories "
                        "WHERE category_guid = ? COLLATE NOCASE AND project_guid = ? COLLATE NOCASE");
    q.bind(1, categoryUID);
    q.bind(2, projectUID);
    return q.step() && q.integer(0) != 0;
}

bool DravikBase::SessionsUseCategoryInProject(const QString& categoryUID,
                                              const QString& projectUID) const {
    if (!DB.isOpen())
        return false;
    SqlStatement q(DB, "SELECT 1 FROM session WHERE category_guid = ? COLLATE NOCASE "
                        "AND project_guid = ? COLLATE NOCASE LIMIT 1");
    q.bind(1, categoryUID);
    q.bind(2, projectUID);
    return q.step();
}
