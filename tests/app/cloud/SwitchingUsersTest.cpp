// Signing in as another account over a data file the last account used: Yes
// saves that file and puts it away, so its records stay on disk and none of
// them reach the new account's cloud; No leaves everything as it was.
#include "tests/app/cloud/CloudShellFixture.h"

#include "windows/support/Open_Quit_win.h"

#include <QJsonObject>

namespace {

class SwitchingUsers : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
    }
    // The notes of the session rows on the sync server.
    QStringList serverNotes() {
        QStringList notes;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            notes << cols["notes"].toString();
        return notes;
    }
    // The visible sessions with these notes: "notes|project|seconds".
    QStringList sessionsWith(const QString& notes) {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                out << s->Comment() + "|" + (s->myProject() ? s->myProject()->Name() : QString()) + "|" +
                           QString::number(s->DurationNotIncludingRunningTimer());
        return out;
    }
};

TEST_F(SwitchingUsers, TheOtherAccountsFileStaysWholeAndApart) {
    struct Row {
        const char* name;
        UserDialogs::Answer answer;
        bool signedIn;
    };
    const Row rows[] = {
        {"B1 switching", UserDialogs::Answer::Yes, true},
        {"B2 not switching", UserDialogs::Answer::No, false},
    };
    const QString bos = QStringLiteral("Bo's session");
    const QString line = bos + QStringLiteral("|Bo's work|600");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Bo's data file, last used with Bo's account.
        loadNewFile();
        auto work = std::make_shared<Project>(QStringLiteral("Bo's work"), QString());
        app->ProjectKeeper->AddNewProject(work, true, false);
        const QString uid = addSession(work, 600, bos)->UID;
        SyncKeeper::LastLoggedInUserName = QStringLiteral("bo@example.org");
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(dataPath());

        dialogs.asked.clear();
        dialogs.answers = {row.answer};
        EXPECT_EQ(d->Login(kAnn, standins::UserNamed(kAnn).password), row.signedIn);
        EXPECT_TRUE(askedAbout(QStringLiteral("Switch users?")));
        if (row.signedIn) {
            EXPECT_TRUE(sessionsWith(bos).isEmpty()) << "Ann sees only Ann's entries";
            ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
            d->PauseSyncing = false;
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
            EXPECT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
        } else {
            EXPECT_EQ(sessionsWith(bos), QStringList{line});
            EXPECT_TRUE(app->SessionKeeper->GetSession(uid));
            EXPECT_EQ(bytesOf(dataPath()), saved) << "the file is not touched";
        }
        EXPECT_FALSE(serverNotes().contains(bos)) << "nothing of Bo's reaches Ann's cloud";

        // Bo's file, opened again, holds Bo's session.
        d->PauseSyncing = true;
        d->Logout(false, true);
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false))
            << fileMessages.join('\n').toStdString();
        EXPECT_EQ(sessionsWith(bos), QStringList{line});
        File::CloseWithoutSaving(false);
        d->DB.close();
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
    }
}

}  // namespace

namespace {

// Yes to "Switch users?" puts the file away before the account is asked. When
// the sign-in then fails, no one's records are loaded: the user must not be
// left without their file and without any window to open it from. The file
// stays the one to open, whole, and the window for no open file offers it.
TEST_F(SwitchingUsers, ASignInThatFailsAfterTheSwitchLeavesAWayBackToTheFile) {
    struct Row {
        const char* name;
        QJsonObject reply;  // the account service's answer to the sign-in
    };
    const Row rows[] = {
        {"B6 the service fails", {{"status", 500}, {"body", "{}"}}},
        {"B7 the service names no account", {{"status", 200}, {"body", R"({"id": 0})"}}},
    };
    const QString bos = QStringLiteral("Bo's session");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        auto work = std::make_shared<Project>(QStringLiteral("Bo's work"), QString());
        app->ProjectKeeper->AddNewProject(work, true, false);
        addSession(work, 600, bos);
        SyncKeeper::LastLoggedInUserName = QStringLiteral("bo@example.org");
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(dataPath());
        app->NoFileWindow->hide();

        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};
        accounts.fault(row.reply);
        EXPECT_FALSE(d->Login(kAnn, standins::UserNamed(kAnn).password));
        ASSERT_TRUE(askedAbout(QStringLiteral("Switch users?")));
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_EQ(app->Prefs->FilePath.nativePath(), dataPath()) << "Bo's file is still the one to open";
        EXPECT_EQ(bytesOf(dataPath()), saved);
        EXPECT_TRUE(app->NoFileWindow->isVisible()) << "a window to open the file from";

        app->NoFileWindow->hide();
        ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString();
        EXPECT_EQ(sessionsWith(bos).size(), 1);
        File::CloseWithoutSaving(false);
        d->DB.close();
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
    }
}

}  // namespace
