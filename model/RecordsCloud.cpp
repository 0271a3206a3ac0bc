/*
 * Reaches the sync controller through the hooked Finder; a null app, an unset hook or an empty
 * function gives null.
 */
#include "model/RecordsCloud.h"

#include "core/Hook.h"

RecordsCloud* RecordsCloud::OfApp(const App* app) {
    const Finder* find = Hook<Finder>::Get();
    return app && find && *find ? (*find)(app) : nullptr;
}

std::shared_ptr<Broadcaster> RecordsCloud::IncomingRowsOf(const App* app) {
    const RecordsCloud* cloud = OfApp(app);
    return cloud ? cloud->IncomingRowsBus() : nullptr;
}
