#include "sync/cloud/SyncKeeper.h"

#include "core/App.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace SyncKeeper {

bool LoginInProcess = false;

bool IsGUIDPartOfSampleData(const QString& uid) {
    return !uid.isEmpty() && SampleDataGUIDs.contains(uid.toCaseFolded());
}

void RemoveSampleDataGUIDS() {
    App* app = App::instance();
    if (!app)
        return;
    if (app->CatKeeper)
        app->CatKeeper->RemoveSampleDataGUIDS();
    if (app->ProjectKeeper)
        app->ProjectKeeper->RemoveSampleDataGUIDS();
    if (app->SessionKeeper)
        app->SessionKeeper->RemoveSampleDataGUIDS();
}

}  // namespace SyncKeeper
