#include "sync/cloud/DravikBase.h"

#include "app/App.h"
#include "core/bus/Broadcaster.h"
#include "settings/Preferences_o.h"

DravikBase::DravikBase() : MyBroadcaster(std::make_shared<Broadcaster>()) {}

DravikBase::~DravikBase() = default;

bool DravikBase::isLoggedIn() const {
    App* app = App::instance();
    const bool syncOn = app && app->Prefs && app->Prefs->WinPrefSyncCloud;
    return syncOn && HasDB() && CurrentUserID != 0;
}

int64_t DravikBase::GetProjectOwnerByProjectGuid(const QString&) const {
    return 0;
}

std::optional<DravikBase::Permissions> DravikBase::GetProjectPermissions(const QString&) const {
    return std::nullopt;
}

std::vector<DravikBase::TeamRow> DravikBase::GetEmailsForProject(const QString&) const {
    return {};
}

QStringList DravikBase::TeamProjectsOfferingCategory(const QString&, QString* dbError) const {
    if (dbError)
        dbError->clear();
    return {};
}
