// Preferences files as start-up finds them: built as fuzz_prefsplist, the
// text is the current property list ("Bellwick Version 2 Preferences.plist"
// in the application-support folder); built as fuzz_prefstext
// (BW_FUZZ_PREFS_TEXT), it is the old line-per-value file of the oldest
// versions ("Bellwick Preferences" in the system preferences folder), which
// is read only when no property list is found. Either is read by the
// settings object's own Read, with its repairs of values out of bounds, its
// look-ups of the named project and category, and the copy it keeps of a
// file it can't use; any text is read or refused without a crash, a hang, a
// leak or undefined behaviour.
#include "fuzz/FuzzSupport.h"

#include "app/Shell.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/stores/RecentProjects.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/UserFolders.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include <QDir>

#include <cstdint>
#include <memory>

namespace {

App* gApp = nullptr;

QString fileForInput() {
#ifdef BW_FUZZ_PREFS_TEXT
    return UserFolders::systemPreferences() + QStringLiteral("/Bellwick Preferences");
#else
    return UserFolders::applicationSupport() + QStringLiteral("/Bellwick Version 2 Preferences.plist");
#endif
}

// Whatever a read left in either folder (a copy set aside, a file it did
// not take over) goes, so the next input finds only its own file.
void emptyFolders() {
    for (const QString& path : {UserFolders::applicationSupport(), UserFolders::systemPreferences()}) {
        QDir folder(path);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv, false);
    App& app = FuzzSupport::MakeApp();
    gApp = &app;
    app.ChangeKeeper = std::make_shared<ChangeKeeper>();
    app.DeletedItems = std::make_shared<DeletedItemsKeeper>();
    app.SessionBroadcaster = std::make_shared<Broadcaster>();
    app.Dravik = DravikBase::GetInstance();
    app.EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
    app.CatKeeper = CatKeeper_o::Create();
    app.ProjectKeeper = ProjectKeeper_o::Create();
    app.SessionKeeper = cSessionKeeper::Create();
    app.RecentProjects = std::make_shared<RecentProjects>();
    // The records a file may name as its default project and category.
    app.CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency(), 0, QStringLiteral("C-1")), true);
    app.ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Website"), QStringLiteral("P-1")),
                                     true, false);
    // A damaged file's notice would be a message box.
    Preferences_o::SetDamagedNotice([](const QString&) {});
    QDir().mkpath(UserFolders::applicationSupport());
    QDir().mkpath(UserFolders::systemPreferences());
    emptyFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzSupport::WriteFile(fileForInput(), FuzzSupport::Bytes(data, size)))
        return 0;
    auto prefs = std::make_shared<Preferences_o>();
    gApp->Prefs = prefs;
    prefs->Read();
    // A read preferences object listens to the sync controller's bus, which
    // holds it: each input's must go.
    gApp->Dravik->MyBroadcaster->DeRegister(prefs.get());
    gApp->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    gApp->Dravik->MyBroadcaster->ProcessQueue(true);
    gApp->ChangeKeeper->EraseAll();
    gApp->Prefs.reset();
    prefs.reset();
    emptyFolders();
    FuzzSupport::Settle();
    return 0;
}
