/*
 * Copies what the record stores hold at the moment of the call into plain lists of SyncableDataPtr
 * for a bulk reader. Each call looks the App up afresh and keeps nothing between calls, so a store
 * made later is picked up by the next one. The two lookups that start from a session cast it down
 * first and then ask the session itself.
 */
#include "model/stores/StoreSnapshotSource.h"

#include "core/App.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/category/ProjectAvailableCategory.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"

QList<SyncableDataPtr> StoreSnapshotSource::GetAllCategories() {
    QList<SyncableDataPtr> result;
    App* app = App::instance();
    // Archived categories too: sessions still name them and bill at their
    // rates, and a copy that never got one shows those sessions under
    // "No Category". The row carries the archived mark, so it stays put away
    // there as well.
    if (app && app->CatKeeper) {
        for (const auto& c : app->CatKeeper->GetAll())
            result << c;
    }
    return result;
}

QList<SyncableDataPtr> StoreSnapshotSource::GetAllProjects() {
    QList<SyncableDataPtr> result;
    App* app = App::instance();
    if (app && app->ProjectKeeper) {
        // The list shares ownership of the records and does not clone them: they live at least as
        // long as the list, and a later change to a record shows through it.
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            result << p;
    }
    return result;
}

QList<SyncableDataPtr> StoreSnapshotSource::GetAllSessions() {
    QList<SyncableDataPtr> result;
    App* app = App::instance();
    if (app && app->SessionKeeper) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            result << s;
    }
    return result;
}

QList<SyncableDataPtr> StoreSnapshotSource::GetAllClients() {
    QList<SyncableDataPtr> result;
    App* app = App::instance();
    if (app && app->ClientKeeper) {
        for (const auto& c : app->ClientKeeper->GetAll())
            result << c;
    }
    return result;
}

SyncableDataPtr StoreSnapshotSource::GetCurrentEmployee() {
    App* app = App::instance();
    // && binds tighter than ?:, so without an App the store is not touched and the result is null.
    return app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
}

SyncableDataPtr StoreSnapshotSource::EmployeeOf(const SyncableDataPtr& session) {
    // The cast gives null both for a null pointer and for a record of another type, so the one
    // test below covers both.
    const auto s = std::dynamic_pointer_cast<Session>(session);
    return s ? s->Employee() : nullptr;
}

SyncableDataPtr StoreSnapshotSource::GetProjectAvailableCategory(const SyncableDataPtr& session) {
    const auto s = std::dynamic_pointer_cast<Session>(session);
    return s ? s->GetProjectAvailableCategory() : nullptr;
}
