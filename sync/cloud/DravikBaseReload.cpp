// Rebuilding the in-memory records from the local sync database.
#include "core/ShellRequests.h"
#include "model/stores/RecentProjects.h"
#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/Stores.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

bool DravikBase::ClearAndReload() {
    Debug::SyncLog(QStringLiteral("DravikBase.ClearAndReload - Resetting data"), 1);
    App* app = App::instance();
    if (!app || app->IsQuiting()) {
        File::FileLoaded = false;
        return false;
    }
    // The helper and the cycle's change detection use the database the reload
    // reads: the reload waits for the cycle's end (AfterCycleEnded runs it).
    if (SyncThreadRunning() || SyncInProgress) {
        ReloadAfterCycle = true;
        Debug::Warning(QStringLiteral("DravikBase.ClearAndReload waits for the running sync cycle"), 3);
        return false;
    }
    ReloadAfterCycle = false;
    // Edits that have not reached the local sync database yet would be lost
    // by the emptying and not come back with the reload: the change keeper's
    // waiting posts and the outbound queue are written first. When they
    // can't be, nothing is emptied.
    if (app->ChangeKeeper)
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    if (!FlushOutboundQueue()) {
        Debug::Warning(QStringLiteral("DravikBase.ClearAndReload could not write the waiting changes; "
                                      "nothing was reset"),
                       4);
        return false;
    }
    File::FileLoaded = false;

    // The database holds no row of a record deleted here: what the registry
    // knows of them (which the phones are told, and against which their copies
    // and merged files are checked) is the data file's own and outlives the
    // rebuild, as do the phones paired with the file.
    std::optional<QMap<QString, Date>> deletedHere;
    if (app->DeletedItems)
        deletedHere = app->DeletedItems->Get(Date());

    static const QStringList kStay = {QStringLiteral("wDebug"), QStringLiteral("Open_Quit_win"),
                                      QStringLiteral("Pref_win")};
    QList<QPointer<QWidget>> closing;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w && w->isVisible() && !kStay.contains(QString::fromLatin1(w->metaObject()->className())))
            closing << w;
    }
    for (const QPointer<QWidget>& w : closing)
        if (w)
            w->close();

    if (app->ProjectKeeper)
        app->ProjectKeeper->EraseAll();
    if (app->CatKeeper)
        app->CatKeeper->EraseAll();
    const ReloadErasers& above = ErasersAbove();
    if (above.CalendarLinks)
        above.CalendarLinks();
    if (app->SessionBroadcaster)
        app->SessionBroadcaster->EraseAll();
    if (app->SessionKeeper)
        app->SessionKeeper->EraseAll();
    if (app->EmployeeKeeper)
        app->EmployeeKeeper->EraseAll();
    if (app->Prefs)
        app->Prefs->EraseAll();
    if (app->CurrentFile)
        app->CurrentFile->EraseAll();
    if (app->DeletedItems)
        app->DeletedItems->EraseAll();
    if (app->ChangeKeeper)
        app->ChangeKeeper->EraseAll();
    if (above.RecentTimers)
        above.RecentTimers();
    if (app->RecentProjects) {
        // The recent projects come back from the records read again, each by
        // its UID (projects may share a name), in their order: otherwise the
        // quick-start menus lose them, and the next preferences file too.
        RecentProjects& recent = *app->RecentProjects;
        if (!recent.GetProjects().empty()) {
            QStringList names;
            QStringList uids;
            for (const auto& project : recent.GetProjects()) {
                if (!project)
                    continue;
                names << project->Name();
                uids << project->GetUID();
            }
            recent.ProjectNamesFromAppLaunch = names;
            recent.ProjectUIDsFromAppLaunch = uids;
        }
        recent.EraseAll();
    }
    if (app->ClientKeeper)
        app->ClientKeeper->EraseAll();

    LoadFromLocalDB();
    // A deletion stands unless the cloud holds the record live again.
    if (deletedHere && app->DeletedItems)
        for (auto it = deletedHere->constBegin(); it != deletedHere->constEnd(); ++it)
            if (!Stores::HoldsLiveRecord(*app, it.key()))
                app->DeletedItems->AddItem(it.key(), it.value());
    File::FileLoaded = true;
    // The rows come back in the database's order; the menus follow the menu
    // order the records carry, as after a start.
    if (app->CatKeeper)
        app->CatKeeper->ReorderCategoriesByMenuOrder();
    // The stores post their change notices only while a data file is loaded,
    // so none went out while they were rebuilt. What stays open (the
    // preferences' project popup, the menu-bar and Dock menus) would go on
    // offering the records it held before: one notice each, now.
    if (app->ProjectKeeper)
        app->ProjectKeeper->Update();
    if (app->CatKeeper)
        app->CatKeeper->Update();
    ShellRequests::Of().ShowWindowIfNoneOpen();
    return true;
}
