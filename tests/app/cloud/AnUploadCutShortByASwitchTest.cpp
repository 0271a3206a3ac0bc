// The upload of every record after a sign-in runs on a thread of its own and
// rests between batches. Ann signs out while it rests and Bo signs in on
// this computer ("Switch users?" answered Yes): the records of Ann's file
// still waiting in that upload must not be written into Bo's account.
//
// The stand-in sync server keeps one database for all its users, so what
// Ann's own cycles pushed while she was signed in comes down to Bo as well;
// what must not happen is that a record of Ann's goes in or up under Bo.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/sync/SyncDatabase.h"

namespace {

class AnUploadCutShortByASwitch : public CloudShellFixture {
public:
    // Ann signed in over her file of six sessions, its upload resting 1.5 s
    // after every two; signed out from the Sync page, and Bo signs in.
    void switchWhileTheUploadRests() {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(kBo) + QString::fromLatin1(s));
        readyToSignIn();
        auto web = loadNewFile();
        for (int i = 0; i < 6; ++i)
            addSession(web, 600, QStringLiteral("ann's a%1").arg(i));
        ASSERT_TRUE(File::SaveFile());
        app->ChangeKeeper->SetPauses({1, 1500, 1});
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(app->Prefs->DontSaveUserLoggedIn) << "the upload is still running";
        // The main loop hands what the upload announced on, as the program's
        // own loop does; the sign-out's cycle writes it into Ann's database.
        settle(500);
        d->Logout(true, true);
        ASSERT_TRUE(waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning();
        }, 30000));
        // The sign-out ended the upload and kept its rest for Ann's next
        // sign-in: it no longer holds cloud sync off at the next launch.
        ASSERT_FALSE(app->Prefs->DontSaveUserLoggedIn) << "the ended upload still holds cloud sync off";
        pushedByAnn = annsOnTheServer();
        dialogs.answers = {UserDialogs::Answer::Yes};
        ASSERT_TRUE(d->Login(kBo, standins::UserNamed(kBo).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(askedAbout(QStringLiteral("Switch users?")));
        // Long enough for every rest of Ann's upload to end.
        settle(8000);
        waitUntil([&] { return !d->SyncThreadRunning(); }, 30000);
    }
    // The notes of Ann's sessions the server holds, sorted.
    QStringList annsOnTheServer() {
        QStringList notes;
        for (const QJsonObject& row : syncServer.rows("t5"))
            if (const QString n = row.value(QStringLiteral("notes")).toString(); n.startsWith(QStringLiteral("ann's")))
                notes << n;
        notes.sort();
        return notes;
    }
    QStringList pushedByAnn;  // by her own cycles, before Bo signed in
    void settle(int ms) {
        waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return false;
        }, ms);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
};

// Case C25 (B1). Of Ann's sessions, Bo's database holds only what her own
// cycles pushed before he signed in, and none goes up under his sign-in.
TEST_F(AnUploadCutShortByASwitch, AnnsRecordsStayOutOfBosAccount) {
    ASSERT_NO_FATAL_FAILURE(switchWhileTheUploadRests());

    QStringList inBos;
    {
        syncdb::Peek peek(DravikBase::LocalDBPath(kBo));
        inBos = peek.rows(QStringLiteral("SELECT notes FROM session WHERE notes LIKE 'ann''s%' ORDER BY notes"));
    }
    EXPECT_EQ(inBos, pushedByAnn) << "Ann's sessions in Bo's database: " << inBos.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(annsOnTheServer(), pushedByAnn) << "none of Ann's went up under Bo";
    QStringList shown;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(QStringLiteral("ann's")) &&
            !pushedByAnn.contains(s->Comment()))
            shown << s->Comment();
    EXPECT_TRUE(shown.isEmpty()) << "Bo sees Ann's sessions that never went up under her: "
                                 << shown.join(QStringLiteral(", ")).toStdString();
    // Ann's file, closed at the switch, holds all of hers.
    d->PauseSyncing = true;
    d->Logout(false, true);
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString();
    int annsInFile = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment().startsWith(QStringLiteral("ann's")))
            ++annsInFile;
    EXPECT_EQ(annsInFile, 6);
    File::CloseWithoutSaving(false);
    // Ann's upload ended with the close (the wind-down need not wait).
    app->Prefs->DontSaveUserLoggedIn = false;
}

// (B2) Ann signs in again over Bo's data ("Switch users?" Yes once more).
// All six of her sessions are hers to see, though her file, which holds
// them, is no longer the one the program opens: what her upload still owed
// at the sign-out waited for her account. She used to see two of them.
TEST_F(AnUploadCutShortByASwitch, AnnSigningInAgainSeesAllOfHerWork) {
    ASSERT_NO_FATAL_FAILURE(switchWhileTheUploadRests());
    d->Logout(true, true);
    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 30000));
    settle(200);
    QStringList shown;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(QStringLiteral("ann's")))
            shown << s->Comment();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"ann's a0", "ann's a1", "ann's a2", "ann's a3", "ann's a4", "ann's a5"}))
        << shown.join(QStringLiteral(", ")).toStdString();
    app->Prefs->DontSaveUserLoggedIn = false;
}

// (B3) Ann's upload, cut short by the switch, used to leave the flag that
// the first upload is still running set for the rest of the run, and with
// it the preferences file recorded cloud sync as off: Bo, signed in when
// quitting, started signed out.
TEST_F(AnUploadCutShortByASwitch, BoSignedInAtTheQuitStartsSignedIn) {
    ASSERT_NO_FATAL_FAILURE(switchWhileTheUploadRests());
    ASSERT_TRUE(d->isLoggedIn());
    EXPECT_FALSE(app->Event_CancelClose());
    windDownSync();
    startAgain();
    d = app->Dravik.get();
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "Bo was signed in at the quit";
}

}  // namespace
