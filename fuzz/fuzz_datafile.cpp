// Data files from another person: the Import window's check of a dropped
// file (its first values, read no further than they go), then the whole file
// read as that window merges it into open data, then read again as a file
// opened by itself (which also reads the blocks a merge leaves alone: window
// settings, paired devices, deleted items, calendar events). Any text is read
// or refused with a message, without a crash, a hang, a leak or undefined
// behaviour, and a refused read leaves the open data as it was.
//
// The application is made once; the open data is made again for each input,
// so that every input meets the same records.
#include "fuzz/FuzzSupport.h"

#include "app/Shell.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/FolderItem.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "app/FileLifeCycle.h"
#include "core/text/ImportStyle.h"

#include <QDir>

#include <cstdint>
#include <memory>

namespace {

Shell* gApp = nullptr;
ListBoxFileDrop* gDropList = nullptr;
ScriptedUserDialogs* gDialogs = nullptr;
QString gPath;

std::shared_ptr<Preferences_o> freshPreferences() {
    auto prefs = std::make_shared<Preferences_o>();
    prefs->UserName = QStringLiteral("Ann Smith");
    prefs->UserInitials = QStringLiteral("AS");
    prefs->FilePath = FolderItem(FuzzSupport::Home() + QStringLiteral("/Work.bwd"));
    return prefs;
}

// The open data a merge meets: the records a new file starts with, a project
// of the user's own with an hour of work, and a category of the same name as
// one of the sample file's, so that merging finds records it already has.
void openData() {
    gApp->CatKeeper->GetNoCategory();
    gApp->EmployeeKeeper->GetCurrentEmployee();
    gApp->ProjectKeeper->CreateSampleProject();
    auto design = Category::make(QStringLiteral("Design"), Currency::fromRaw(600000), 0x336699, QString());
    gApp->CatKeeper->AddNewCategory(design, true);
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    gApp->ProjectKeeper->AddNewProject(web, true, false);
    web->AddSession(Date::fromUnixSeconds(1773000000, 0), 3600, QStringLiteral("work"), design, Currency(),
                    Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    File::FileLoaded = true;
}

void closeData() {
    File::EraseAllData();
    File::SetCurrentEmployee(QString(), QString());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv, true);
    static ScriptedUserDialogs dialogs;
    static RecordingDesktopShell shell;
    gDialogs = &dialogs;
    UserDialogs::setInstance(&dialogs);
    DesktopShell::setInstance(&shell);
    // Every question of the reader (an older format to update) is answered OK.
    File::SetAskerForTests([](const QString&, bool) { return true; });
    Shell& app = FuzzSupport::MakeApp();
    gApp = &app;
    app.Prefs = freshPreferences();
    app.Init(Shell::Options{false});
    static ListBoxFileDrop list;
    gDropList = &list;
    QDir(FuzzSupport::Home()).mkdir(QStringLiteral("In"));
    gPath = FuzzSupport::Home() + QStringLiteral("/In/Their Data.bwd");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzSupport::WriteFile(gPath, FuzzSupport::Bytes(data, size)))
        return 0;
    gDropList->CheckFileAndGetUserName(FolderItem(gPath));

    // Each read starts from preferences of their own: what one file's
    // settings set must not steer the next input.
    gApp->Prefs = freshPreferences();
    openData();
    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    File::ReadFile(gPath, merge, true);
    closeData();

    gApp->Prefs = freshPreferences();
    File::ReadFile(gPath, ImportStyle::Open(), false);
    closeData();

    FuzzSupport::Settle();
    gDialogs->asked.clear();
    gDialogs->boxButtons.clear();
    gDialogs->dialogs.clear();
    return 0;
}
