// Each cloud account's records live in a data file of their own: signing in
// as another account than the one the open file was last used with puts that
// file away whole, and what the new account does is saved elsewhere, never
// over a file that holds another account's records.
#include "tests/app/cloud/CloudShellFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/sync/SyncDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace {

class AccountDataFiles : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
    }

    // Ann's data file: the default records, "Web" with an hour of work, and
    // "Ann Only" with half an hour of "ann notes", last used with her account.
    void annsFile() {
        auto web = loadNewFile();
        auto only = std::make_shared<Project>(QStringLiteral("Ann Only"), QString());
        app->ProjectKeeper->AddNewProject(only, true, false);
        addSession(only, 1800, QStringLiteral("ann notes"));
        SyncKeeper::LastLoggedInUserName = kAnn;
        ASSERT_TRUE(File::SaveFile());
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    }
    // Signs in as `who`, answering the switch question with Yes.
    void switchTo(const QString& who) {
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};
        ASSERT_TRUE(d->Login(who, standins::UserNamed(who).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    // Work in the signed-in account's data: a project and a session of ten
    // minutes with these notes. Then the saves the program makes: the
    // auto-save while signed in, and one after signing out with cloud sync
    // off (as "Sign out completely" and quitting do).
    void workAndSave(const QString& project, const QString& notes) {
        auto p = std::make_shared<Project>(project, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        addSession(p, 600, notes);
        EXPECT_TRUE(File::SaveFileAndPrefs());
        d->Logout(false, true);
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_TRUE(File::SaveFileAndPrefs());
    }
    // The file as the next run reads it: its visible notes, sorted, and its
    // last cloud user after "|".
    QStringList readBack(const QString& path) {
        File::CloseWithoutSaving(false);
        SyncKeeper::LastLoggedInUserName.clear();
        EXPECT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << path.toStdString();
        QStringList out = visibleNotes();
        out << "|" + SyncKeeper::LastLoggedInUserName;
        File::CloseWithoutSaving(false);
        return out;
    }
    // The data files of the folder, but Ann's own.
    QStringList otherDataFiles() const {
        QStringList out;
        for (const QString& name : QDir(dir->path()).entryList({QStringLiteral("*.bwd")}, QDir::Files, QDir::Name))
            if (name != QFileInfo(dataPath()).fileName())
                out << dir->path() + QLatin1Char('/') + name;
        return out;
    }
};

// S1, S2: Yes to "Switch users?", work as Bo, save: both files read back
// whole, and so does a file of Ann's that bears Bo's name.
TEST_F(AccountDataFiles, SwitchingUsersLeavesTheOtherAccountsFileWhole) {
    ASSERT_NO_FATAL_FAILURE(annsFile());
    const QStringList annsRecords = {QStringLiteral("ann notes"), QStringLiteral("work"), QStringLiteral("|") + kAnn};
    const QString namedForBo = otherFile(QStringLiteral("Work (bo@example.org).bwd"), QStringLiteral("copy notes"));
    const QStringList annsCopy = {QStringLiteral("ann notes"), QStringLiteral("copy notes"), QStringLiteral("work"),
                                  QStringLiteral("|") + kAnn};

    ASSERT_NO_FATAL_FAILURE(switchTo(kBo));
    EXPECT_EQ(dialogs.asked.filter(QStringLiteral("Switch users?")),
              QStringList{QStringLiteral("Switch users?\n\nYou'll now see only entries from bo@example.org\n\n"
                                         "You can switch back at anytime by logging back in and no data will be lost.")});
    EXPECT_TRUE(visibleNotes().isEmpty()) << "Bo sees only Bo's entries";
    ASSERT_NO_FATAL_FAILURE(workAndSave(QStringLiteral("Bo Work"), QStringLiteral("bo notes")));
    const QString bosFile = loadedPath();

    EXPECT_EQ(readBack(dataPath()), annsRecords) << "Ann's file is as she left it";
    EXPECT_NE(bosFile, dataPath());
    EXPECT_EQ(QFileInfo(bosFile).absolutePath(), QFileInfo(dataPath()).absolutePath()) << "beside Ann's file";
    EXPECT_TRUE(QFileInfo(bosFile).fileName().contains(kBo)) << bosFile.toStdString();
    EXPECT_EQ(otherDataFiles(), (QStringList{bosFile, namedForBo}));
    EXPECT_EQ(readBack(bosFile), (QStringList{QStringLiteral("bo notes"), QStringLiteral("|") + kBo}));
    EXPECT_EQ(readBack(namedForBo), annsCopy);
}

// S5: from Bo's file back to Ann: Bo's file and Ann's first file stay whole.
TEST_F(AccountDataFiles, SwitchingBackWritesOverNeitherFile) {
    ASSERT_NO_FATAL_FAILURE(annsFile());
    ASSERT_NO_FATAL_FAILURE(switchTo(kBo));
    ASSERT_NO_FATAL_FAILURE(workAndSave(QStringLiteral("Bo Work"), QStringLiteral("bo notes")));
    const QString bosFile = loadedPath();

    ASSERT_NO_FATAL_FAILURE(switchTo(kAnn));
    EXPECT_TRUE(askedAbout(QStringLiteral("Switch users?")));
    ASSERT_NO_FATAL_FAILURE(workAndSave(QStringLiteral("Ann Later"), QStringLiteral("ann later")));
    const QString annsNewFile = loadedPath();

    EXPECT_NE(annsNewFile, bosFile);
    EXPECT_EQ(readBack(bosFile), (QStringList{QStringLiteral("bo notes"), QStringLiteral("|") + kBo}));
    EXPECT_EQ(readBack(dataPath()),
              (QStringList{QStringLiteral("ann notes"), QStringLiteral("work"), QStringLiteral("|") + kAnn}));
    const QStringList annLater = readBack(annsNewFile);
    EXPECT_TRUE(annLater.contains(QStringLiteral("ann later")));
    EXPECT_FALSE(annLater.contains(QStringLiteral("bo notes")));
    EXPECT_EQ(annLater.last(), QStringLiteral("|") + kAnn);
}

// S7: a switch whose sign-in then fails loads nobody's records: the path
// names the file put away again, and no new file is made.
TEST_F(AccountDataFiles, ASwitchThatFailsLeavesThePathOnTheFilePutAway) {
    ASSERT_NO_FATAL_FAILURE(annsFile());
    dialogs.answers = {UserDialogs::Answer::Yes};
    // An account without a cloud user id: refused after the switch.
    EXPECT_FALSE(d->Login(QStringLiteral("zero@example.org"), standins::UserNamed("zero@example.org").password));
    EXPECT_TRUE(askedAbout(QStringLiteral("Switch users?")));
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_TRUE(otherDataFiles().isEmpty());
    EXPECT_EQ(readBack(dataPath()),
              (QStringList{QStringLiteral("ann notes"), QStringLiteral("work"), QStringLiteral("|") + kAnn}));
}

// S8: signed out completely (the file saved and closed), another account
// signs in with no file open: a later save leaves Ann's file whole.
TEST_F(AccountDataFiles, AnotherAccountSigningInWithNoFileOpenLeavesTheClosedFileWhole) {
    ASSERT_NO_FATAL_FAILURE(annsFile());
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password));
    ASSERT_NO_FATAL_FAILURE(settle());
    d->Logout(true, true);
    ASSERT_NO_FATAL_FAILURE(settle());
    File::SaveAndClose();
    ASSERT_FALSE(File::FileLoaded);
    const QByteArray annsBytes = bytesOf(dataPath());

    ASSERT_TRUE(d->Login(kBo, standins::UserNamed(kBo).password));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(workAndSave(QStringLiteral("Bo Work"), QStringLiteral("bo notes")));
    const QString bosFile = loadedPath();

    EXPECT_EQ(bytesOf(dataPath()), annsBytes) << "Ann's file is as she left it";
    EXPECT_NE(bosFile, dataPath());
    const QStringList bos = readBack(bosFile);
    EXPECT_TRUE(bos.contains(QStringLiteral("bo notes")));
    EXPECT_EQ(bos.last(), QStringLiteral("|") + kBo);
}

// S4: the same account in another letter case, or none, asks nothing and
// keeps the file open as it is.
TEST_F(AccountDataFiles, TheSameAccountOrNoneAsksNothing) {
    for (const QString& last : {QStringLiteral("ANN@Example.ORG"), QString(), QStringLiteral("NIL")}) {
        SCOPED_TRACE(last.toStdString());
        ASSERT_NO_FATAL_FAILURE(annsFile());
        SyncKeeper::LastLoggedInUserName = last;
        dialogs.asked.clear();
        dialogs.answers.clear();
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password));
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_FALSE(askedAbout(QStringLiteral("Switch users?")));
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("ann notes")));
        EXPECT_EQ(loadedPath(), dataPath());
        d->Logout(false, true);
        ASSERT_NO_FATAL_FAILURE(settle());
        File::CloseWithoutSaving(false);
        d->DB.close();
        removeDB();
    }
}

// N2: Yes to cutting long notes: the cloud's copy keeps 15000 characters,
// counted as the question counts them (a character outside the BMP is one),
// and never half of one.
TEST_F(AccountDataFiles, LongNotesAreCutOnAWholeCharacter) {
    ASSERT_NO_FATAL_FAILURE(annsFile());
    auto only = app->ProjectKeeper->FindProject(QStringLiteral("Ann Only"));
    const QString notes = QString(14999, QLatin1Char('a')) + QString::fromUtf8("\U0001F600") + QStringLiteral("tail");
    const QString uid = addSession(only, 60, notes)->UID;
    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password));
    ASSERT_NO_FATAL_FAILURE(settle());
    syncdb::Peek peek(DravikBase::LocalDBPath(kAnn));
    const QString row = "SELECT notes FROM session WHERE guid = '" + uid + "'";
    // The full upload's last records reach the database through the bus.
    ASSERT_TRUE(waitUntil([&] { return !peek.rows(row).isEmpty(); }, 20000));
    const QString stored = peek.one(row);
    EXPECT_EQ(stored, QString(14999, QLatin1Char('a')) + QString::fromUtf8("\U0001F600")) << stored.size();
}

// The repeated prompt after a wrong password, answered with another
// account's address: that is a switch of users as much as a first prompt
// typed so, and is asked about the same way. No: nobody is signed in, Ann's
// file stays open and whole and none of her records reach Bo's account.
// Yes: her file is put away whole, as on any switch.
TEST_F(AccountDataFiles, AnotherAccountTypedAtTheRepeatedPromptIsASwitchToo) {
    struct Case {
        const char* name;
        UserDialogs::Answer answer;
        bool signedIn;
    };
    const Case cases[] = {{"No", UserDialogs::Answer::No, false}, {"Yes", UserDialogs::Answer::Yes, true}};
    const QStringList annsRecords = {QStringLiteral("ann notes"), QStringLiteral("work"), QStringLiteral("|") + kAnn};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(annsFile());
        d->ShowLoginDialog = [](bool repeated) {
            DravikBase::LoginDialogResult typed;
            typed.Cancelled = !repeated;
            typed.UserName = kBo;
            typed.Password = standins::UserNamed(kBo).password;
            return typed;
        };
        dialogs.asked.clear();
        dialogs.answers = {c.answer};
        const bool signedIn = d->Login(kAnn, QStringLiteral("not her password"));
        d->ShowLoginDialog = {};
        EXPECT_EQ(signedIn, c.signedIn);
        EXPECT_TRUE(askedAbout(QStringLiteral("Switch users?\n\nYou'll now see only entries from bo@example.org")))
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        if (signedIn) {
            ASSERT_NO_FATAL_FAILURE(settle());
            EXPECT_FALSE(visibleNotes().contains(QStringLiteral("ann notes"))) << "Bo sees only Bo's entries";
            ASSERT_NO_FATAL_FAILURE(workAndSave(QStringLiteral("Bo Work"), QStringLiteral("bo notes")));
            EXPECT_NE(loadedPath(), dataPath());
        } else {
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_EQ(loadedPath(), dataPath());
            EXPECT_TRUE(visibleNotes().contains(QStringLiteral("ann notes")));
            EXPECT_FALSE(d->isLoggedIn());
        }
        if (QFile::exists(DravikBase::LocalDBPath(kBo))) {
            syncdb::Peek peek(DravikBase::LocalDBPath(kBo));
            EXPECT_FALSE(peek.rows(QStringLiteral("SELECT notes FROM session")).contains(QStringLiteral("ann notes")))
                << "Ann's session in Bo's account";
        }
        EXPECT_EQ(readBack(dataPath()), annsRecords) << "Ann's file is as she left it";
        d->PauseSyncing = true;
        d->DB.close();
        removeDB();
        removeDB(kBo);
    }
}

}  // namespace
