/*
 * Answers questions that concern several stores at once, working from the App it is handed and
 * holding no state. Each store pointer is tested before use, so the functions also work while only
 * some stores exist.
 */
#include "model/stores/Stores.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cSessionKeeper.h"

namespace Stores {

std::vector<std::shared_ptr<Broadcaster>> Buses(const App& app) {
    std::vector<std::shared_ptr<Broadcaster>> buses;
    // Absent stores put a null in this list, which the test below drops. The order is fixed:
    // projects, categories, recent projects, sessions, changes.
    for (const std::shared_ptr<Broadcaster>& bus :
         {app.ProjectKeeper ? app.ProjectKeeper->myBroadcaster : nullptr,
          app.CatKeeper ? app.CatKeeper->myBroadcaster : nullptr,
          app.RecentProjects ? app.RecentProjects->MyBroadcaster : nullptr, app.SessionBroadcaster,
          app.ChangeKeeper ? app.ChangeKeeper->GetBroadcaster() : nullptr})
        if (bus)
            buses.push_back(bus);
    return buses;
}

bool HoldsLiveRecord(const App& app, const QString& uid) {
    // Stops at the first store that knows the UID.
    return (app.ProjectKeeper && app.ProjectKeeper->FindProjectByUID(uid)) ||
           (app.CatKeeper && app.CatKeeper->FindCategoryByUID(uid)) ||
           (app.SessionKeeper && app.SessionKeeper->GetSession(uid)) || (app.ClientKeeper && app.ClientKeeper->Get(uid));
}

int TimingStatus(const App& app, std::shared_ptr<Session>& session) {
    if (!app.RecentProjects) {
        // Clears what the caller passed in, so that no session from an earlier call is taken for
        // the current one.
        session = nullptr;
        return 0;
    }
    return app.RecentProjects->GetTimingStatus(session);
}

}  // namespace Stores
