#include "model/stores/LiveRecord.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QSet>

namespace LiveRecord {

std::shared_ptr<void> Follow(const QString& uid, const std::function<std::shared_ptr<void>(const QString&)>& held,
                             const std::function<QString(const QString&)>& successor) {
    QString at = uid;
    QSet<QString> seen;
    for (int step = 0; step <= kMaxSteps && !at.isEmpty(); ++step) {
        if (auto record = held(at))
            return record;
        seen.insert(at.toCaseFolded());
        const QString next = successor(at);
        if (!next.isEmpty() && seen.contains(next.toCaseFolded())) {
            Debug::Warning(QStringLiteral("LiveRecord: the successors of ") + uid +
                               QStringLiteral(" come back to ") + next,
                           3);
            return nullptr;
        }
        at = next;
    }
    if (!at.isEmpty())
        Debug::Warning(QStringLiteral("LiveRecord: the successors of ") + uid + QStringLiteral(" go on past ") +
                           QString::number(kMaxSteps) + QStringLiteral(" steps"),
                       3);
    return nullptr;
}

namespace {

App* app() {
    return App::instance();
}

}  // namespace

// ---- projects

std::shared_ptr<Project> ProjectOf(const ProjectKeeper_o& store, const QString& uid) {
    return std::static_pointer_cast<Project>(Follow(
        uid,
        [&store](const QString& u) -> std::shared_ptr<void> {
            auto p = store.FindProjectByUID(u);
            return p && !p->Deleted() ? p : nullptr;
        },
        [&store](const QString& u) { return store.ReplacementUID(u); }));
}

std::shared_ptr<Project> Of(const ProjectKeeper_o& store, const std::shared_ptr<Project>& held) {
    if (!held)
        return nullptr;
    // The usual case answers without a walk.
    if (!held->Deleted() && store.FindProjectByUID(held->UID()) == held)
        return held;
    return ProjectOf(store, held->UID());
}

std::shared_ptr<Project> Of(const std::shared_ptr<Project>& held) {
    App* a = app();
    if (!a || !a->ProjectKeeper)
        return held && !held->Deleted() ? held : nullptr;
    return Of(*a->ProjectKeeper, held);
}

std::shared_ptr<Project> ProjectOf(const QString& uid) {
    App* a = app();
    return a && a->ProjectKeeper ? ProjectOf(*a->ProjectKeeper, uid) : nullptr;
}

// ---- categories

std::shared_ptr<Category> CategoryOf(const CatKeeper_o& store, const QString& uid) {
    return std::static_pointer_cast<Category>(Follow(
        uid,
        [&store](const QString& u) -> std::shared_ptr<void> {
            auto c = store.FindCategoryByUID(u);
            return c && !c->Deleted() ? c : nullptr;
        },
        [&store](const QString& u) { return store.ReplacementUID(u); }));
}

std::shared_ptr<Category> Of(const CatKeeper_o& store, const std::shared_ptr<Category>& held) {
    if (!held)
        return nullptr;
    if (!held->Deleted() && store.FindCategoryByUID(held->UID()) == held)
        return held;
    return CategoryOf(store, held->UID());
}

std::shared_ptr<Category> Of(const std::shared_ptr<Category>& held) {
    App* a = app();
    if (!a || !a->CatKeeper)
        return held && !held->Deleted() ? held : nullptr;
    return Of(*a->CatKeeper, held);
}

std::shared_ptr<Category> CategoryOf(const QString& uid) {
    App* a = app();
    return a && a->CatKeeper ? CategoryOf(*a->CatKeeper, uid) : nullptr;
}

// ---- clients: a client is never merged; another record may take its UID

std::shared_ptr<Client> ClientOf(const ClientKeeper& store, const QString& uid) {
    return std::static_pointer_cast<Client>(Follow(
        uid,
        [&store](const QString& u) -> std::shared_ptr<void> {
            auto c = store.Get(u);
            return c && !c->Deleted ? c : nullptr;
        },
        [](const QString&) { return QString(); }));
}

std::shared_ptr<Client> Of(const ClientKeeper& store, const std::shared_ptr<Client>& held) {
    if (!held)
        return nullptr;
    if (!held->Deleted && store.Get(held->UID()) == held)
        return held;
    return ClientOf(store, held->UID());
}

std::shared_ptr<Client> Of(const std::shared_ptr<Client>& held) {
    App* a = app();
    if (!a || !a->ClientKeeper)
        return held && !held->Deleted ? held : nullptr;
    return Of(*a->ClientKeeper, held);
}

// ---- team members: removed ones leave the store; a UID may change

std::shared_ptr<cEmployee> MemberOf(const cEmployeeKeeper& store, const QString& uid) {
    return std::static_pointer_cast<cEmployee>(Follow(
        uid, [&store](const QString& u) -> std::shared_ptr<void> { return store.GetEmployeeByUID(u); },
        [&store](const QString& u) { return store.ChangedUID(u); }));
}

std::shared_ptr<cEmployee> Of(const cEmployeeKeeper& store, const std::shared_ptr<cEmployee>& held) {
    if (!held)
        return nullptr;
    if (store.GetEmployeeByUID(held->UID) == held)
        return held;
    return MemberOf(store, held->UID);
}

std::shared_ptr<cEmployee> Of(const std::shared_ptr<cEmployee>& held) {
    App* a = app();
    if (!a || !a->EmployeeKeeper)
        return held;
    return Of(*a->EmployeeKeeper, held);
}

}  // namespace LiveRecord
