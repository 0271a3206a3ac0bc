// The user's own data file from a computer that never synced (a laptop kept
// offline), merged through the merge window on a computer signed in to the
// cloud: what the merge brings is the user's work like any other, so the
// account's other computer holds it after both sync: the project, its
// category and every session, with their rates. Two whole programs, the real
// sync helper and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace {

class MergedFileReachesTheOtherComputer : public TwoComputers {
protected:
    void TearDown() override {
        delete win.data();
        QLocale::setDefault(QLocale::c());
        TwoComputers::TearDown();
    }
    ScriptedUserDialogs dialogs;
    QPointer<MergeWin> win;
};

}  // namespace

// Computer B: carries out A's commands.
TEST_F(MergedFileReachesTheOtherComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of MergedFileReachesTheOtherComputer";
    serveAsOther();
}

// M15 (added after the first cases ran): the laptop's file holds project
// Laptop with category Field at 45.00 an hour and two sessions of ten
// minutes, all the user's. A merges it (the cloud-sync question answered
// Yes); after both sync, B holds exactly what A holds.
TEST_F(MergedFileReachesTheOtherComputer, ProjectCategoryAndSessionsAllArrive) {
    if (isOther())
        GTEST_SKIP();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ScopedUserDialogs installed(&dialogs);

    // The laptop's file, written before this computer signs in; its records
    // then leave this program, as they were never on this computer.
    const QString laptop = files.filePath(QStringLiteral("Laptop.bwd"));
    app->Prefs->UserName = QStringLiteral("Ann Cloud");
    app->Prefs->FilePath = FolderItem(laptop);
    app->Prefs->WinPrefSyncCloud = false;
    if (!app->CurrentFile)
        app->CurrentFile = std::make_shared<CurrentFile>();
    if (!app->SyncKeyKeeper)
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    File::FileLoaded = true;
    File::SetCurrentEmployee(QStringLiteral("Ann Cloud"), QStringLiteral("AC"));
    at(50);
    onThis({"project|mrg-Laptop", "category|mrg-Field|4500", "session|mrg-one|mrg-Laptop|mrg-Field",
            "session|mrg-two|mrg-Laptop|mrg-Field"});
    ASSERT_TRUE(File::SaveFile());
    ASSERT_EQ(recordsNamed("mrg-"), (QStringList{"category Field 4500", "project Laptop", "session one|Laptop|Field|4500|open",
                                                 "session two|Laptop|Field|4500|open"}));
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    flush();
    app->Prefs->FilePath = FolderItem();
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_EQ(recordsNamed("mrg-"), QStringList());

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("MergedFileReachesTheOtherComputer.OtherComputer");
    {
        const QStringList seen = onOther({"sync", "describe|mrg-"});
        ASSERT_EQ(seen, QStringList{"synced"}) << "nothing of the laptop's is in the cloud before the merge";
    }

    at(100);
    win = MergeWin::ShowShared();
    win->DragBox->ReceiveFolder(FolderItem(laptop));
    ASSERT_EQ(win->DragBox->count(), 1) << dialogs.asked.join(" | ").toStdString();
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Yes};
    win->MergeBut->click();
    ASSERT_TRUE(waitUntil([&] { return win.isNull(); })) << dialogs.asked.join(" | ").toStdString();
    flush();
    const QStringList merged = {"category Field 4500", "project Laptop", "session one|Laptop|Field|4500|open",
                                "session two|Laptop|Field|4500|open"};
    ASSERT_EQ(recordsNamed("mrg-"), merged) << "on A";

    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList seen = onOther({"sync", "describe|mrg-"});
    ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
    EXPECT_EQ(seen.mid(1), merged) << "on B";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed("mrg-"), merged) << "on A after B's sync";
    stopOther();
}
