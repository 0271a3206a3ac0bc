#pragma once

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include <memory>

// How the project, session and client stores are made: as the program makes
// them, listening to the record broadcasts, or plain.
enum class BenchStores { Listening, Plain };

// The services the records reach, as App::Init makes them, without log files
// or windows; the user is "Bench".
inline std::unique_ptr<App> makeBenchApp(BenchStores stores) {
    auto app = std::make_unique<App>();
    app->Prefs = std::make_shared<Preferences_o>();
    app->Prefs->UserName = QStringLiteral("Bench");
    app->ChangeKeeper = std::make_shared<ChangeKeeper>();
    app->Dravik = DravikBase::GetInstance();
    app->SessionBroadcaster = std::make_shared<Broadcaster>();
    app->EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
    app->CatKeeper = CatKeeper_o::Create();
    if (stores == BenchStores::Listening) {
        app->ProjectKeeper = ProjectKeeper_o::Create();
        app->SessionKeeper = cSessionKeeper::Create();
    } else {
        app->ProjectKeeper = std::make_shared<ProjectKeeper_o>();
        app->SessionKeeper = std::make_shared<cSessionKeeper>();
    }
    app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
    app->ClientKeeper = stores == BenchStores::Listening ? ClientKeeper::Create() : std::make_shared<ClientKeeper>();
    return app;
}
