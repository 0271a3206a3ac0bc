// A launch with cloud sync on and no account remembered asks for the
// password in the sign-in window, and the program goes on meanwhile: a data
// file double-clicked then (a second copy hands it over) is opened behind
// the window, the user agreeing there to turn cloud sync off for it. The
// launch must leave that file open as the user asked: signing in afterwards
// would take the account over the file and send its every record up, and a
// launch that goes on as if nothing were open would switch cloud sync back
// on and close the file again.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/sync/SyncDatabase.h"

#include <QFile>

namespace {

enum class AtTheWindow { SignsIn, Cancels };

class AFileHandedOverBehindTheLaunchSignIn : public CloudShellFixture,
                                             public ::testing::WithParamInterface<AtTheWindow> {
public:
    QString other() const { return dir->path() + QStringLiteral("/Other.bwd"); }
};

// Cases A1 (the user signs in) and A2 (the user cancels the window).
TEST_P(AFileHandedOverBehindTheLaunchSignIn, LeavesThatFileOpenAndTheAccountOutOfIt) {
    readyToSignIn();
    loadNewFile();
    // Other.bwd: Work.bwd with a project of its own.
    {
        auto own = std::make_shared<Project>(QStringLiteral("Only in the other file"), QString());
        app->ProjectKeeper->AddNewProject(own, true, false);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(QFile::copy(dataPath(), other()));
        own->DeleteMe(false);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(File::SaveFile());
    }
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    File::SaveAndClose(false);
    ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
    const QByteArray otherOnDisk = bytesOf(other());

    // The next launch, Ann not remembered.
    nextLaunch();
    ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
    bool handedOver = false;
    d->ShowLoginDialog = [&](bool) {
        if (!handedOver) {
            handedOver = true;
            // "Turn off cloud sync?": Yes; anything the open asks more: its
            // first button.
            dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
            app->Event_OpenDocument(FolderItem(other()));
        }
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = GetParam() == AtTheWindow::Cancels;
        if (!typed.Cancelled) {
            typed.UserName = kAnn;
            typed.Password = standins::UserNamed(kAnn).password;
        }
        return typed;
    };
    app->Event_NewDocument();
    waitUntil([&] { return !d->SyncThreadRunning(); }, 60000);
    QCoreApplication::processEvents();
    d->ShowLoginDialog = nullptr;

    ASSERT_TRUE(handedOver) << "no sign-in window";
    EXPECT_TRUE(File::FileLoaded) << "the file the user opened was closed; asked: "
                                  << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), other());
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Only in the other file")));
    EXPECT_FALSE(d->isLoggedIn()) << "signed in over the file opened behind the sign-in window";
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud) << "cloud sync on again, though the user turned it off for the file";
    EXPECT_EQ(bytesOf(other()), otherOnDisk);
}

INSTANTIATE_TEST_SUITE_P(Answers, AFileHandedOverBehindTheLaunchSignIn,
                         ::testing::Values(AtTheWindow::SignsIn, AtTheWindow::Cancels),
                         [](const auto& info) { return info.param == AtTheWindow::SignsIn ? "SignsIn" : "Cancels"; });

}  // namespace
