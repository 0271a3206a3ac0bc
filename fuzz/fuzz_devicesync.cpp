// Received device sync documents: any text is parsed within the bounds or
// refused, and a parsed one goes through every step's checks and is applied
// to a few records (an existing category, project, session and expense, so
// that both the new and the existing paths are taken) without a crash, a
// leak or undefined behaviour.
#include "core/App.h"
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
#include "platform/SystemLog.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/XMLParser.h"

#include <QCoreApplication>
#include <QTemporaryDir>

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
    static QTemporaryDir home;
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    static QCoreApplication qapp(*argc, *argv);
    // Thousands of sync-log lines a second would only fill the system log.
    SystemLog::setSink([](int, const QString&) {});
    static App app;
    gApp = &app;
    app.Prefs = std::make_shared<Preferences_o>();
    app.Prefs->UserName = QStringLiteral("Fuzz");
    app.Prefs->WinPrefsSyncWifi = true;
    app.Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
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
    File::FileLoaded = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    records();
    XMLParser reader(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), nullptr, nullptr, 0);
    reader.RunHere();
    empty();
    return 0;
}
