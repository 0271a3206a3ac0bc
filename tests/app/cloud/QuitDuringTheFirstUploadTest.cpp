// A quit before the first upload after a sign-in has ended: the preferences
// file then records cloud sync as off, so the next start opens the data file
// signed out. What the user changed while signed in must be in that file:
// with cloud sync on the quit writes no data file, and the next run would
// show the records as they were before the sign-in.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/session/Session.h"
#include "storage/datafile/FileClosing.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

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

// Case C18. The upload really running: it rests after every two sessions,
// and the quit comes during its first rest. The next start is signed out
// and opens the file; signing in once more sends every record, each once.
TEST_F(QuitDuringTheFirstUpload, TheNextSignInSendsWhatTheUploadHadNotSentEachOnce) {
    readyToSignIn();
    auto web = loadNewFile();
    for (int i = 0; i < 5; ++i)
        addSession(web, 600, QStringLiteral("u%1").arg(i));
    ASSERT_TRUE(File::SaveFile());
    app->ChangeKeeper->SetPauses({1, 60000, 1});
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(app->Prefs->DontSaveUserLoggedIn) << "the upload is still running";
    d->PauseSyncing = false;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    QStringList notes;
    for (const QJsonObject& cols : syncServer.rows("t5"))
        notes << cols.value("notes").toString();
    ASSERT_LT(notes.size(), 6) << "the quit comes before the upload's end";

    EXPECT_FALSE(app->Event_CancelClose());
    // Written by the quit; the wind-down need not wait for an upload that
    // ended with it.
    app->Prefs->DontSaveUserLoggedIn = false;
    windDownSync();
    startAgain();
    d = app->Dravik.get();
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud) << "the next start is signed out";
    app->Event_NewDocument();
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->PauseSyncing = false;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    notes.clear();
    for (const QJsonObject& cols : syncServer.rows("t5"))
        notes << cols.value("notes").toString();
    notes.sort();
    EXPECT_EQ(notes, QStringList({"u0", "u1", "u2", "u3", "u4", "work"}));
    QStringList shown;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible())
            shown << s->Comment();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"u0", "u1", "u2", "u3", "u4", "work"}));
}

}  // namespace
