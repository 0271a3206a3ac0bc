// Copies of the user's own data file merged through the merge window while
// signed in: a copy this computer saved a while ago (as a backup holds it)
// and the other computer's own data file saved at the same moment. Both
// computers changed records after the copies were taken: deletions, edited
// notes, a tick, a project renamed, deleted and merged into another on the
// other computer. The copies are older than every one of those changes, so
// after both computers have synced twice each holds the changes and every
// merged record once: nothing deleted comes back, nothing changed reverts.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

#include <QPointer>
#include <QPushButton>

namespace {

class OwnCopiesMergedOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        app->Prefs->UserName = QStringLiteral("Ann Cloud");
        app->Prefs->UserInitials = QStringLiteral("AC");
        if (!app->CurrentFile)
            app->CurrentFile = std::make_shared<CurrentFile>();
        if (!app->SyncKeyKeeper)
            app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        File::FileLoaded = true;
        File::SetCurrentEmployee(QStringLiteral("Ann Cloud"), QStringLiteral("AC"));
    }
    void TearDown() override {
        delete win.data();
        TwoComputers::TearDown();
    }
    // The records of the moment written to a data file at `path`, as a
    // backup or the program's own save with cloud sync off writes them.
    QStringList saveCopy(const QString& path) {
        const FolderItem was = app->Prefs->FilePath;
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->FilePath = FolderItem(path);
        const bool saved = File::SaveFile();
        app->Prefs->FilePath = was;
        app->Prefs->WinPrefSyncCloud = true;
        return saved ? QStringList{} : QStringList{"failed: save-copy|" + path};
    }
    // start|<notes> starts the session's timer; timing|<notes> answers
    // "timing" or "stopped".
    QStringList carry(const QString& line) {
        if (line.startsWith(QLatin1String("save-copy|")))
            return saveCopy(line.section('|', 1));
        if (line.startsWith(QLatin1String("start|")) || line.startsWith(QLatin1String("timing|"))) {
            const auto s = sessionWithNotes(line.section('|', 1));
            if (!s)
                return {"no session: " + line};
            if (line.startsWith(QLatin1String("start|"))) {
                s->StartTiming(false);
                flush();
                return {};
            }
            return {s->IsTiming() ? "timing" : "stopped"};
        }
        return carryOut(line);
    }
    // The file at `path` merged through the window, the cloud-sync question
    // answered Yes. Call under ASSERT_NO_FATAL_FAILURE.
    void mergeThroughTheWindow(const QStringList& paths) {
        win = MergeWin::ShowShared();
        for (const QString& path : paths)
            win->DragBox->ReceiveFolder(FolderItem(path));
        ASSERT_EQ(win->DragBox->count(), paths.size()) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};
        win->MergeBut->click();
        ASSERT_TRUE(waitUntil([&] { return win.isNull(); })) << dialogs.asked.join(" | ").toStdString();
        flush();
    }

    ScriptedUserDialogs dialogs;
    QPointer<MergeWin> win;
};

}  // namespace

// Computer B: A's commands, and save-copy|<path>.
TEST_F(OwnCopiesMergedOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of OwnCopiesMergedOnTwoComputers";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// M4 to M10: both copies merged in one import, the cloud-sync question
// answered Yes.
TEST_F(OwnCopiesMergedOnTwoComputers, TheChangesMadeSinceTheCopiesStandOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("OwnCopiesMergedOnTwoComputers.OtherComputer");

    at(50);
    onThis({"category|m46-Cat|1000", "project|m46-Site", "project|m46-Ren", "project|m46-Gone", "project|m46-Old",
            "session|m46-kept|m46-Site|m46-Cat", "session|m46-delA|m46-Site|m46-Cat",
            "session|m46-delB|m46-Site|m46-Cat", "session|m46-editA|m46-Site|m46-Cat",
            "session|m46-editB|m46-Site|m46-Cat", "session|m46-inRen|m46-Ren|m46-Cat",
            "session|m46-inGone|m46-Gone|m46-Cat", "session|m46-inOld|m46-Old|m46-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|100", "sync", "session|m46-fromB|m46-Site|m46-Cat", "sync"}),
              (QStringList{"synced", "synced"}));
    at(110);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // The copies, each of the whole account's records of this moment.
    at(150);
    const QString copyHere = files.filePath(QStringLiteral("Backup of this file.bwd"));
    const QString copyThere = files.filePath(QStringLiteral("The other computer's file.bwd"));
    ASSERT_EQ(saveCopy(copyHere), QStringList());
    ASSERT_EQ(onOther({"at|150", "save-copy|" + copyThere}), QStringList());

    at(200);
    onThis({"delete|m46-delA", "notes|m46-editA|m46-editA-new", "done|m46-kept"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList there = onOther({"at|210", "delete|m46-delB", "notes|m46-editB|m46-editB-new",
                                       "rename-project|m46-Ren|m46-Renamed", "delete-project|m46-Gone",
                                       "merge-project|m46-Old|m46-Site", "done|m46-fromB", "sync"});
    ASSERT_EQ(there, QStringList{"synced"});
    at(220);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList now = {"category Cat 1000",
                             "project Renamed",
                             "project Site",
                             "session editA-new|Site|Cat|1000|open",
                             "session editB-new|Site|Cat|1000|open",
                             "session fromB|Site|Cat|1000|done",
                             "session inOld|Site|Cat|1000|open",
                             "session inRen|Renamed|Cat|1000|open",
                             "session kept|Site|Cat|1000|done"};
    ASSERT_EQ(recordsNamed("m46-"), now) << "before the merge";

    at(300);
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow({copyHere, copyThere}));
    EXPECT_EQ(recordsNamed("m46-"), now) << "on A right after the merge";

    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 310));
    ASSERT_NO_FATAL_FAILURE(expectBothHold("m46-", now, 400));
    stopOther();
}

// M6 and M7 crossing (added after the first test ran): the other computer
// changes records of the copy and syncs while this computer has not yet
// heard; this computer then merges its copy, which holds the records as
// this computer still has them, and syncs. The merge changed nothing here,
// so the other computer's changes stand on both.
TEST_F(OwnCopiesMergedOnTwoComputers, ChangesThereNotYetHeardHereStandOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("OwnCopiesMergedOnTwoComputers.OtherComputer");

    at(50);
    onThis({"category|m46-Cat|1000", "project|m46-Site", "project|m46-Ren", "project|m46-Gone",
            "session|m46-notes|m46-Site|m46-Cat", "session|m46-tick|m46-Site|m46-Cat",
            "session|m46-del|m46-Site|m46-Cat", "session|m46-inRen|m46-Ren|m46-Cat",
            "session|m46-inGone|m46-Gone|m46-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    at(100);
    const QString copyHere = files.filePath(QStringLiteral("Backup of this file.bwd"));
    ASSERT_EQ(saveCopy(copyHere), QStringList());
    const QStringList there = onOther({"at|200", "sync", "notes|m46-notes|m46-notes-B", "done|m46-tick",
                                       "delete|m46-del", "rename-project|m46-Ren|m46-Renamed",
                                       "delete-project|m46-Gone", "sync"});
    ASSERT_EQ(there, (QStringList{"synced", "synced"}));

    at(300);
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow({copyHere}));

    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 310));
    ASSERT_NO_FATAL_FAILURE(expectBothHold("m46-",
                                           {"category Cat 1000", "project Renamed", "project Site",
                                            "session inRen|Renamed|Cat|1000|open",
                                            "session notes-B|Site|Cat|1000|open",
                                            "session tick|Site|Cat|1000|done"},
                                           400));
    stopOther();
}

// M11 (added after the first tests ran): the other computer starts the timer
// of a session after the copy was taken; the copy, merged here, holds the
// session stopped. The timer runs on there, and the session stays once.
TEST_F(OwnCopiesMergedOnTwoComputers, ATimerStartedThereRunsOnAfterTheMerge) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("OwnCopiesMergedOnTwoComputers.OtherComputer");
    at(50);
    onThis({"category|m46-Cat|1000", "project|m46-Site", "session|m46-timed|m46-Site|m46-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QString copyHere = files.filePath(QStringLiteral("Backup of this file.bwd"));
    ASSERT_EQ(saveCopy(copyHere), QStringList());
    ASSERT_EQ(onOther({"at|100", "sync", "start|m46-timed", "sync", "timing|m46-timed"}),
              (QStringList{"synced", "synced", "timing"}));
    at(110);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    at(200);
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow({copyHere}));
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 210));
    ASSERT_TRUE(sessionWithNotes("m46-timed"));
    EXPECT_TRUE(sessionWithNotes("m46-timed")->IsTiming()) << "on A";
    EXPECT_EQ(onOther({"timing|m46-timed"}), QStringList{"timing"}) << "on B";
    ASSERT_NO_FATAL_FAILURE(expectBothHold("m46-", {"category Cat 1000", "project Site",
                                                    "session timed|Site|Cat|1000|open"}, 300));
    stopOther();
}

// M12 (added after the first tests ran): a file of the user's own from a
// computer that never synced, merged while this computer's cycle runs (its
// pull answered late). What the merge brought waits for the next cycle and
// reaches the other computer whole.
TEST_F(OwnCopiesMergedOnTwoComputers, AMergeWhileACycleRunsReachesTheOtherComputer) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    // The laptop's file, written before this computer signs in; its records
    // then leave this program, as they were never on this computer.
    const QString laptop = files.filePath(QStringLiteral("Laptop.bwd"));
    app->Prefs->WinPrefSyncCloud = false;
    at(20);
    onThis({"project|m46-Laptop", "category|m46-Field|4500", "session|m46-one|m46-Laptop|m46-Field",
            "session|m46-two|m46-Laptop|m46-Field"});
    ASSERT_EQ(saveCopy(laptop), QStringList());
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    flush();
    app->Prefs->WinPrefSyncCloud = true;

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("OwnCopiesMergedOnTwoComputers.OtherComputer");
    ASSERT_EQ(onOther({"at|40", "sync"}), QStringList{"synced"});
    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(1, [](int) { return true; }, [&](int) {
        ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow({laptop}));
    }));
    ASSERT_NO_FATAL_FAILURE(expectBothHold("m46-", {"category Field 4500", "project Laptop",
                                                    "session one|Laptop|Field|4500|open",
                                                    "session two|Laptop|Field|4500|open"}, 500));
    stopOther();
}

// M8 beside it, by name (added after the first tests ran): a file of the
// user's own from a computer that never synced holds a project "Renamed"
// and a category "Cat" of its own making; the other computer has meanwhile
// renamed the account's project "Ren" to "Renamed", and this computer has
// heard. The merge joins the project and the category of those names: one
// project and one category on both computers, each session once.
TEST_F(OwnCopiesMergedOnTwoComputers, AFilesProjectJoinsTheProjectRenamedThereToItsName) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    const QString laptop = files.filePath(QStringLiteral("Laptop.bwd"));
    app->Prefs->WinPrefSyncCloud = false;
    at(20);
    onThis({"project|m46-Renamed", "category|m46-Cat|1000", "session|m46-laptop|m46-Renamed|m46-Cat"});
    ASSERT_EQ(saveCopy(laptop), QStringList());
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    flush();
    app->Prefs->WinPrefSyncCloud = true;

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("OwnCopiesMergedOnTwoComputers.OtherComputer");
    at(50);
    onThis({"category|m46-Cat|1000", "project|m46-Ren", "session|m46-here|m46-Ren|m46-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|100", "sync", "rename-project|m46-Ren|m46-Renamed", "sync"}),
              (QStringList{"synced", "synced"}));
    at(110);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(recordsNamed("m46-"),
              (QStringList{"category Cat 1000", "project Renamed", "session here|Renamed|Cat|1000|open"}));

    at(200);
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow({laptop}));
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 210));
    ASSERT_NO_FATAL_FAILURE(expectBothHold("m46-", {"category Cat 1000", "project Renamed",
                                                    "session here|Renamed|Cat|1000|open",
                                                    "session laptop|Renamed|Cat|1000|open"}, 300));
    stopOther();
}
