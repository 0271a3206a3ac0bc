// Received device sync documents: any text is parsed within the bounds or
// refused, and a parsed one goes through every step's checks and is applied
// to a few records (categories, projects and sessions of every kind a
// deletion or an update treats apart: a ticked session, an archived project,
// a favourite, an expense) without a crash, a leak or undefined behaviour.
//
// The records are made again for each input that parses, so that every
// input meets the same ones; the application object and its stores are made
// once.
#include "fuzz/FuzzSupport.h"

#include "app/Shell.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/XMLParser.h"

#include <cstdint>
#include <memory>

namespace {

App* gApp = nullptr;

void deliver() {
    for (const auto& bus : {gApp->SessionBroadcaster, gApp->ChangeKeeper->GetBroadcaster(),
                            gApp->ProjectKeeper->myBroadcaster, gApp->CatKeeper->myBroadcaster,
                            gApp->Dravik->MyBroadcaster})
        bus->ProcessQueue(true);
}

void records() {
    auto none = Category::make(QStringLiteral("No Category"), Currency(), 0, QStringLiteral("C-none"));
    gApp->CatKeeper->NoCategory = none;
    gApp->CatKeeper->AddNewCategory(none, true);
    auto design = Category::make(QStringLiteral("Design"), Currency::fromRaw(855000), 0x336699, QStringLiteral("C-1"));
    gApp->CatKeeper->AddNewCategory(design, true);
    gApp->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("No Project"), QStringLiteral("P-0")),
                                       true, false);
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-1"));
    gApp->ProjectKeeper->AddNewProject(acme, true, false);
    acme->AddSession(Date::fromUnixSeconds(1773000000, 0), 3600, QStringLiteral("work"), design, Currency(),
                     Currency(), QStringLiteral("S-1"), true, false, nullptr, false, QString(), true, false);
    acme->AddExpense(Date::fromUnixSeconds(1773000000, 0), 0, QStringLiteral("taxi"), design,
                     Currency::fromRaw(123400), Currency(), QStringLiteral("E-1"), true, false, nullptr, false,
                     QString(), true);
    // Billed work and withdrawn projects are not the device's to delete.
    auto billed = acme->AddSession(Date::fromUnixSeconds(1772900000, 0), 1800, QStringLiteral("billed"), design,
                                   Currency(), Currency(), QStringLiteral("S-2"), true, false, nullptr, false,
                                   QString(), true, false);
    billed->SetTicked(true);
    auto old = std::make_shared<Project>(QStringLiteral("Old"), QStringLiteral("P-2"));
    gApp->ProjectKeeper->AddNewProject(old, true, false);
    old->SetArchived(true);
    auto side = std::make_shared<Project>(QStringLiteral("Side"), QStringLiteral("P-3"));
    gApp->ProjectKeeper->AddNewProject(side, true, false);
    side->SetMenuFavorite(true);
}

void empty() {
    deliver();
    gApp->SessionKeeper->EraseAll();
    gApp->ProjectKeeper->EraseAll();
    gApp->CatKeeper->EraseAll();
    gApp->DeletedItems->EraseAll();
    deliver();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv, false);
    App& app = FuzzSupport::MakeApp();
    gApp = &app;
    app.Prefs = std::make_shared<Preferences_o>();
    app.Prefs->UserName = QStringLiteral("Fuzz");
    app.Prefs->WinPrefsSyncWifi = true;
    app.Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    app.Prefs->WinPrefiPhoneIncludeInvoiced = false;
    app.Prefs->DeviceSyncDocumentSizeCap = 1 << 20;
    app.ChangeKeeper = std::make_shared<ChangeKeeper>();
    app.Dravik = DravikBase::GetInstance();
    app.SessionBroadcaster = std::make_shared<Broadcaster>();
    app.EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
    app.CatKeeper = CatKeeper_o::Create();
    app.ProjectKeeper = ProjectKeeper_o::Create();
    app.SessionKeeper = cSessionKeeper::Create();
    app.DeletedItems = std::make_shared<DeletedItemsKeeper>();
    app.ClientKeeper = ClientKeeper::Create();
    app.SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    // A paired device, so that a pass that reaches its end moves its dates.
    app.SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("Phone"));
    File::FileLoaded = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text = FuzzSupport::Bytes(data, size);
    // Most inputs are no XML: the reader refuses them before it reads a
    // record, so the records are made only for a text that parses (making
    // them took more time than reading most inputs).
    const bool parses = myXMLDocument::Parse(text).LastErrorCode() == 0;
    if (parses)
        records();
    XMLParser reader(text, gApp->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1")), nullptr, 0);
    reader.RunHere();
    if (parses)
        empty();
    FuzzSupport::Settle();
    return 0;
}
