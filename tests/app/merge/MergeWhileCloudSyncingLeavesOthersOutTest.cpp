// While cloud sync is on, a merge that answers Yes to "Import just your own
// data?" takes the user's own sessions of the file and nothing of anyone
// else's: no session, and no team member made for the sessions it left out
// (a member made here would reach the team's lists and the cloud).
#include "app/Shell.h"
#include "tests/app/WithShell.h"
#include "tests/sync/datafile/CloudDataFileFixture.h"
#include "tests/support/WaitUntil.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

class MergeWhileCloudSyncing : public WithShell<CloudDataFileFixture> {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        app->Prefs->UserName = QStringLiteral("Ann Smith");
    }
    void TearDown() override {
        delete win.data();
        File::SetAskerForTests({});
        app->Prefs->WinPrefSyncCloud = false;
        app->Dravik->CurrentUserID = 0;
        DataFileFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    QTemporaryDir dir;
    QPointer<MergeWin> win;
};

}  // namespace

// M13 (added after the first cases ran): the user's own file from another
// computer holds, beside the user's session, one of Dana Lee's that was
// merged into it there, in a project of its own and in the user's project.
TEST_F(MergeWhileCloudSyncing, NoSessionAndNoMemberOfAnotherPersonComesIn) {
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    const QString laptopFile = dir.filePath(QStringLiteral("laptop.bwd"));
    app->Prefs->FilePath = FolderItem(laptopFile);
    File::SetAskerForTests([this](const QString& m, bool) { return dialogs.asked << m, true; });
    {
        auto ann = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        auto laptop = newProject(QStringLiteral("Laptop Work"));
        auto site = newProject(QStringLiteral("Dana Site"));
        laptop->AddSession(Date::now(), 3600, QStringLiteral("ann on the laptop"), nullptr, Currency(), Currency(),
                           QStringLiteral("S-ANN-1"), true, false, ann, false, QString(), true, false);
        laptop->AddSession(Date::now(), 1800, QStringLiteral("dana in ann's project"), nullptr, Currency(),
                           Currency(), QStringLiteral("S-DANA-1"), true, false, dana, false, QString(), true, false);
        site->AddSession(Date::now(), 2700, QStringLiteral("dana on her site"), nullptr, Currency(), Currency(),
                         QStringLiteral("S-DANA-2"), true, false, dana, false, QString(), true, false);
        File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
        ASSERT_TRUE(File::SaveFile());
    }
    eraseStores();
    newProject(QStringLiteral("Design"));
    auto me = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    me->UID = QStringLiteral("42");
    app->EmployeeKeeper->MemberKeysChanged();
    app->Dravik->CurrentUserID = 42;
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_EQ(app->EmployeeKeeper->GetCurrentEmployee(), me);
    const int membersBefore = int(app->EmployeeKeeper->GetAllEmployees().size());

    win = MergeWin::ShowShared();
    win->DragBox->ReceiveFolder(FolderItem(laptopFile));
    ASSERT_EQ(win->DragBox->count(), 1) << dialogs.asked.join(" | ").toStdString();
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Yes};
    win->MergeBut->click();
    EXPECT_TRUE(waitUntil([&] { return win.isNull(); })) << dialogs.asked.join(" | ").toStdString();

    QStringList sessions;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible())
            sessions << s->Comment() + QStringLiteral(" by ") + (s->Employee() ? s->Employee()->GetName() : "-");
    EXPECT_EQ(sessions, QStringList{QStringLiteral("ann on the laptop by Ann Smith")});
    QStringList members;
    for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
        members << m->GetName();
    EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true)) << members.join(", ").toStdString();
    EXPECT_EQ(int(app->EmployeeKeeper->GetAllEmployees().size()), membersBefore) << members.join(", ").toStdString();
    app->SyncKeyKeeper->EraseAll();
    eraseStores();
}
