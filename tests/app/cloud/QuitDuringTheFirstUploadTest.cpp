// A quit before the first upload after a sign-in has ended: the preferences
// file then records cloud sync as off, so the next start opens the data file
// signed out. What the user changed while signed in must be in that file:
// with cloud sync on the quit writes no data file, and the next run would
// show the records as they were before the sign-in.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/session/Session.h"
#include "storage/datafile/FileClosing.h"

namespace {

using QuitDuringTheFirstUpload = CloudShellFixture;

TEST_F(QuitDuringTheFirstUpload, ChangesMadeWhileSignedInAreInTheFileTheNextStartOpens) {
    readyToSignIn();
    const auto web = loadNewFile();
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn && !d->SyncThreadRunning(); }, 60000));
    QCoreApplication::processEvents();
    std::shared_ptr<Session> work;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment() == QStringLiteral("work"))
            work = s;
    ASSERT_TRUE(work);
    const QString uid = work->UID;

    // The upload of every record is taken as still running.
    app->Prefs->DontSaveUserLoggedIn = true;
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

}  // namespace
