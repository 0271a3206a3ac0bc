// A quit before the first upload after a sign-in has ended: the preferences
// file then records cloud sync as off, so the next start opens the data file
// signed out. What the user changed while signed in must be in that file:
// with cloud sync on the quit writes no data file, and the next run would
// show the records as they were before the sign-in.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/session/Session.h"
#include "storage/datafile/FileClosing.h"

namespace {

class QuitDuringTheFirstUpload : public CloudShellFixture {
public:
    // Signed in over the loaded data file, its upload of every record taken
    // as still running; the file's session "work".
    void signedInWithTheUploadRunning(std::shared_ptr<Session>* work) {
        readyToSignIn();
        loadNewFile();
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn && !d->SyncThreadRunning(); }, 60000));
        QCoreApplication::processEvents();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == QStringLiteral("work"))
                *work = s;
        ASSERT_TRUE(*work);
        app->Prefs->DontSaveUserLoggedIn = true;
    }
};

TEST_F(QuitDuringTheFirstUpload, ChangesMadeWhileSignedInAreInTheFileTheNextStartOpens) {
    std::shared_ptr<Session> work;
    ASSERT_NO_FATAL_FAILURE(signedInWithTheUploadRunning(&work));
    const QString uid = work->UID;
    work->SetComment(QStringLiteral("changed while signed in"));
    QCoreApplication::processEvents();
    d->PauseSyncing = true;

    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud) << "the next start is signed out";
    ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString()
                                                                        << dialogs.asked.join('\n').toStdString();
    const auto reopened = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Comment(), QStringLiteral("changed while signed in"));
    File::CloseWithoutSaving(false);
}

// Closing the file then, with a data file that can't be written: the user is
// asked, as with cloud sync off, before the records go.
TEST_F(QuitDuringTheFirstUpload, AFailedSaveIsAskedAboutBeforeTheRecordsGo) {
    std::shared_ptr<Session> work;
    ASSERT_NO_FATAL_FAILURE(signedInWithTheUploadRunning(&work));
    work->SetComment(QStringLiteral("changed while signed in"));
    QCoreApplication::processEvents();
    d->PauseSyncing = true;
    app->Prefs->FilePath = FolderItem(dir->path() + QStringLiteral("/no such folder/Work.bwd"));
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Other};
    EXPECT_TRUE(File::SaveAndClose(false));
    EXPECT_TRUE(askedAbout(QStringLiteral("Your data could not be saved."))) << dialogs.asked.join("|").toStdString();
    app->Prefs->DontSaveUserLoggedIn = false;
}

}  // namespace
