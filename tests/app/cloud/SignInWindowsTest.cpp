// The sign-in dialog's checks, the progress window's timing and the sync
// keeper's steps around a sign-in (backup, demonstration UIDs, mode switches,
// the constraint notice).
#include "tests/sync/CloudRecordsFixture.h"

#include "app/DemoData.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"
#include "windows/cloud/ModalDravikLoginWindow.h"
#include "windows/cloud/wSignInProgress.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Drives the sign-in dialog, the progress window and SyncKeeper's static steps directly, with
// scripted answers in place of message boxes and a recording shell in place of the browser. Dialog
// tests type into the real widgets, click, then read the dialog's public results; the SyncKeeper
// tests call its steps and look at files, preferences and the warning history. Much of the state
// is static and outlives a test, so SetUp starts from a cleared user name and a bookmark in the
// warning history, and TearDown undoes windows, makers, shell and sign-in flag before the base
// fixture goes.
class SignInWindows : public WithShell<CloudRecordsFixture> {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scoped.emplace(&dialogs);
        DesktopShell::setInstance(&shell);
        SyncKeeper::LastLoggedInUserName.clear();
        historyStart = Debug::WarningHistory().size();
    }
    // Runs in the reverse order of SetUp: the windows go first, while the scripted dialogs, the
    // shell and the base fixture they may still use are in place.
    void TearDown() override {
        // topLevelWidgets() returns its own list, so deleting a window inside the loop does not
        // disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<wSignInProgress*>(w) || qobject_cast<ModalDravikLoginWindow*>(w))
                delete w;
        // Done here rather than in the test that registers the maker, so that it also happens when
        // an ASSERT ends that test early.
        WindowMakers::Unregister(QStringLiteral("wSignInProgress"));
        // The shell is a member of this fixture; the global pointer to it must be gone before the
        // fixture is destroyed.
        DesktopShell::setInstance(nullptr);
        scoped.reset();
        SyncKeeper::LastLoggedInUserName.clear();
        SyncKeeper::LoginInProcess = false;
        CloudRecordsFixture::TearDown();
    }
    // Returns the text added since the bookmark. A test can move historyStart forward to look at
    // one step alone, as BackupBeforeSignIn does.
    QString newWarnings() const { return Debug::WarningHistory().mid(historyStart); }
    // Keeps a picture for a person to look at; no test compares it, so its outcome decides
    // nothing.
    static void save(QWidget& w, const QString& name) {
        const QString dir = TestFiles::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        w.grab().save(dir + QLatin1Char('/') + name);
    }

    ScriptedUserDialogs dialogs;
    // Optional so that the replacement starts in SetUp and ends in TearDown. It is given the
    // address of dialogs, which is declared before it and therefore outlives it.
    std::optional<ScopedUserDialogs> scoped;
    RecordingDesktopShell shell;
    qsizetype historyStart = 0;
};

TEST_F(SignInWindows, DialogChecksItsInput) {
    // One row holds what is typed and what must come of it. A refused row expects empty userName
    // and passwordOut, because the dialog hands out nothing until it accepts.
    struct Row {
        const char* name;
        QString email, password;
        bool accepted;
        QString fieldAfter;       // the e-mail field after Sign In
        bool message;             // the too-short message
        QString focus;            // "email", "password" or "" (closed)
        QString userName, passwordOut;
    };
    // The length is counted before trimming: " abcd " has six characters, so it passes and comes
    // out as "abcd". Four blanks count as no password at all and get no too-short message. In the
    // C1 rows a character outside the BMP takes two UTF-16 units: "abcd" plus one is 5 characters
    // but 6 units and must be refused, as must the row with 4 characters in 6 units; the last has
    // 6 characters in 7 units and passes.
    const std::vector<Row> rows = {
        {"capitals and spaces", "  Ann@Example.ORG ", "secret1", true, "ann@example.org", false, "", "ann@example.org",
         "secret1"},
        {"only spaces", "   ", "secret1", false, "", false, "email", "", ""},
        {"no at sign", "ann.example.org", "secret1", false, "ann.example.org", false, "email", "", ""},
        {"no domain", "ann@", "secret1", false, "ann@", false, "email", "", ""},
        {"blank password", "ann@example.org", "    ", false, "ann@example.org", false, "password", "", ""},
        {"five characters", "ann@example.org", "12345", false, "ann@example.org", true, "password", "", ""},
        {"six characters", "ann@example.org", "123456", true, "ann@example.org", false, "", "ann@example.org",
         "123456"},
        {"padded four characters", "ann@example.org", " abcd ", true, "ann@example.org", false, "",
         "ann@example.org", "abcd"},
        {"capitals shown lower case though the password fails", " BO@X.ORG", "123", false, "bo@x.org", true,
         "password", "", ""},
        // Characters, not UTF-16 units: an emoji is one character of the six.
        {"C1 five characters, one outside the BMP", "ann@example.org", QString::fromUtf8("abcd\xF0\x9F\x98\x80"),
         false, "ann@example.org", true, "password", "", ""},
        {"C1 four characters, two outside the BMP", "ann@example.org",
         QString::fromUtf8("a\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "b"), false, "ann@example.org", true, "password", "", ""},
        {"C1 six characters, one outside the BMP", "ann@example.org", QString::fromUtf8("p\xC3\xA4\xF0\x9F\x98\x80ss1"),
         true, "ann@example.org", false, "", "ann@example.org", QString::fromUtf8("p\xC3\xA4\xF0\x9F\x98\x80ss1")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The scripted dialogs are shared by all rows, so what an earlier row left must go before
        // this one is counted.
        dialogs.asked.clear();
        dialogs.beeps = 0;
        ModalDravikLoginWindow dialog;
        dialog.show();
        dialog.txtUserName->setText(r.email);
        dialog.txtPassword->setText(r.password);
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, r.accepted);
        EXPECT_EQ(dialog.isVisible(), !r.accepted);
        // Cancelled is true until a sign-in is accepted, so a dialog left in some other way reads
        // as cancelled.
        EXPECT_EQ(dialog.Cancelled, !r.accepted);
        // The trimmed, lower-case address is written back into the field even when the sign-in is
        // refused.
        EXPECT_EQ(dialog.txtUserName->text(), r.fieldAfter);
        // A refusal beeps once whether or not a message comes with it.
        EXPECT_EQ(dialogs.beeps, r.accepted ? 0 : 1);
        // C2: the message says what is wrong with a short password.
        EXPECT_EQ(dialogs.asked.contains("Your password must be at least 6 characters long."), r.message)
            << dialogs.asked.join(" / ").toStdString();
        // focusWidget() names the child that last asked for the focus, so this holds even when the
        // test's window is not the active one.
        if (r.focus == "email")
            EXPECT_EQ(dialog.focusWidget(), dialog.txtUserName);
        if (r.focus == "password")
            EXPECT_EQ(dialog.focusWidget(), dialog.txtPassword);
        EXPECT_EQ(dialog.UserName, r.userName);
        EXPECT_EQ(dialog.Password, r.passwordOut);
        // The tick reaches RememberMe only on acceptance; after a refusal it still reads false
        // although the box is ticked.
        EXPECT_EQ(dialog.RememberMe, r.accepted) << "the box is ticked when it opens";
    }
}

TEST_F(SignInWindows, DialogFormsCancelAndCloseBox) {
    SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.org");
    {
        ModalDravikLoginWindow first;
        first.show();
        EXPECT_EQ(first.txtUserName->text(), "ann@example.org") << "the last user is filled in";
        EXPECT_FALSE(first.lblLoginErrorMsg->isVisible());
        EXPECT_EQ(first.size(), QSize(504, 204));
        EXPECT_EQ(first.windowTitle(), "Welcome! Please sign in to Bellwick");
        save(first, "sign-in-dialog.png");
        // Switched on beforehand, so that finding it on after close() means something. The Cancel
        // block below also relies on it still being on.
        app->Prefs->WinPrefSyncCloud = true;
        first.close();
        EXPECT_TRUE(first.Cancelled);
        EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the close box leaves cloud sync on";
    }
    {
        ModalDravikLoginWindow second(true);
        second.show();
        EXPECT_TRUE(second.lblLoginErrorMsg->isVisible());
        save(second, "sign-in-dialog-second.png");
        // Both values would pass the checks, so empty results afterwards show that Cancel drops
        // them, not that nothing was typed.
        second.txtUserName->setText("ann@example.org");
        second.txtPassword->setText("secret1");
        second.btnCancel->click();
        EXPECT_TRUE(second.Cancelled);
        EXPECT_TRUE(second.UserName.isEmpty());
        EXPECT_TRUE(second.Password.isEmpty());
        EXPECT_FALSE(app->Prefs->WinPrefSyncCloud) << "Cancel turns cloud sync off";
    }
    {
        // Safe mode warns each time it opens; the dialog stays usable.
        app->SafeMode = true;
        // The name set at the top of the test would otherwise be filled in, and the empty field
        // expected below would not be.
        SyncKeeper::LastLoggedInUserName.clear();
        ModalDravikLoginWindow safe;
        safe.show();
        EXPECT_TRUE(dialogs.asked.contains("Safe mode is on. Restart Bellwick first and then try signing in."));
        EXPECT_TRUE(safe.txtUserName->text().isEmpty());
        safe.txtUserName->setText("ann@example.org");
        safe.txtPassword->setText("secret1");
        safe.btnOK->click();
        EXPECT_FALSE(safe.Cancelled);
        app->SafeMode = false;
    }
    {
        ModalDravikLoginWindow pages;
        pages.show();
        pages.btnLostPassword->click();
        pages.btnCreateAccount->click();
        // An ASSERT, since the two lines after it index the list. The addresses are recorded in
        // the order of the clicks.
        ASSERT_EQ(shell.openedUrls.size(), 2);
        EXPECT_TRUE(shell.openedUrls[0].toString().endsWith("/forgotpassword"));
        EXPECT_TRUE(shell.openedUrls[1].toString().endsWith("/signup"));
        EXPECT_TRUE(dialogs.asked.contains("We'll open your browser so you can create an account."));
        EXPECT_TRUE(pages.isVisible());
    }
}

TEST_F(SignInWindows, ProgressWindowHidesLaterAfterSuccessAndAtOnceAfterFailure) {
    // The keeper finds its progress window through the maker registered under this name, so the
    // test has to supply one.
    WindowMakers::Register(QStringLiteral("wSignInProgress"),
                           [](const WindowMakers::Request&) { return new wSignInProgress; });
    // Stands for whatever windows are open when a sign-in starts.
    QWidget other;
    other.show();
    SyncKeeper::LoggingIn(false);
    EXPECT_TRUE(SyncKeeper::SignInProgressWindow.isNull()) << "no dialog, no progress window";
    SyncKeeper::LoggingIn(true);
    // A copy of its own, because JustLoggedIn() clears the keeper's pointer at once while the
    // window stays up a while longer. As a QPointer it turns null if the window is deleted, so the
    // wait below accepts hidden or deleted.
    QPointer<QWidget> progress = SyncKeeper::SignInProgressWindow;
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(other.isVisible()) << "the other windows close";
    save(*progress, "sign-in-progress.png");

    QElapsedTimer took;
    // Started before the call, so the measured time covers the whole delay.
    took.start();
    SyncKeeper::JustLoggedIn();
    EXPECT_TRUE(SyncKeeper::SignInProgressWindow.isNull());
    EXPECT_TRUE(waitUntil([&] { return !progress || !progress->isVisible(); }, 10000));
    // The 50 ms allow for a timer that fires slightly early. Lateness is bounded only by the 10
    // seconds of the wait above.
    EXPECT_GE(took.elapsed(), wSignInProgress::kHideLaterMs - 50);

    SyncKeeper::LoggingIn(true);
    progress = SyncKeeper::SignInProgressWindow;
    ASSERT_TRUE(progress);
    SyncKeeper::LoginFailed();
    // The test does not wait here, unlike after the success, so a hide left to a later timer would
    // fail the check.
    EXPECT_TRUE(!progress || !progress->isVisible()) << "at once";
}

// The save before the backup makes the second temporary file the backup's.
int gTemporaries = 0;
// Counts only the stage at which a temporary file appears: the save makes number 1, the backup
// number 2, and at 2 the coming rename is set to fail. The counter must be zero when the hook is
// installed.
void failSecondRename(SafeFileWriter::detail::Stage stage) {
    if (stage == SafeFileWriter::detail::Stage::TemporaryCreated && ++gTemporaries == 2)
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::Rename);
}

TEST_F(SignInWindows, BackupBeforeSignIn) {
    QTemporaryDir dir;
    const QString dataPath = dir.filePath("Bellwick Data.bwd");
    const QString backupPath = dir.filePath("Bellwick Data (backup prior to login).bwd");
    // Listed in lower case while the category below carries it in capitals, so the replacement
    // works only if the comparison ignores case.
    SyncKeeper::SampleDataGUIDs.insert(QStringLiteral("demo-c-901"));
    // Can be called again with the same UID once an earlier category has been given a new one.
    auto demo = [&] {
        auto c = Category::make(QStringLiteral("Demo"), Currency(), 0x112233, QStringLiteral("DEMO-C-901"));
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    };
    // Answers no to every question, so a save without a path finds no place to go.
    File::SetAskerForTests([](const QString&, bool) { return false; });
    newProject(QStringLiteral("Work"));
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();

    // The save fails (no place for the data file): no backup, UIDs stay.
    auto c = demo();
    SyncKeeper::AboutToLogin();
    EXPECT_TRUE(SyncKeeper::LoginInProcess);
    EXPECT_TRUE(newWarnings().contains("SyncKeeper.AboutToLogin failed to save prior to login. Backup aborted"));
    EXPECT_EQ(c->UID(), "DEMO-C-901");
    EXPECT_FALSE(QFile::exists(backupPath));

    // Saved: the backup is made through the safe writer, the UID replaced.
    app->Prefs->FilePath = FolderItem(dataPath);
    // The same call now gets past its save, and only then come the backup and the new UIDs.
    SyncKeeper::AboutToLogin();
    ASSERT_TRUE(QFile::exists(dataPath));
    ASSERT_TRUE(QFile::exists(backupPath));
    EXPECT_EQ(TestFiles::readFile(backupPath), TestFiles::readFile(dataPath));
    EXPECT_NE(c->UID(), "DEMO-C-901");
    EXPECT_TRUE(syncLogText().contains("Backed up prior to login. " + backupPath));

    // A copy failing mid-way keeps the older backup whole.
    TestFiles::writeFile(backupPath, "older backup", QDateTime::currentDateTime().addSecs(-3600));
    // Moves the bookmark, so that only warnings from the next call are seen.
    historyStart = Debug::WarningHistory().size();
    gTemporaries = 0;
    SafeFileWriter::detail::OnStageForTests(&failSecondRename);
    SyncKeeper::AboutToLogin();
    // The hook and the failing step are both global; left set, they would spoil the saves that
    // follow.
    SafeFileWriter::detail::OnStageForTests(nullptr);
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    EXPECT_EQ(TestFiles::readFile(backupPath), "older backup");
    EXPECT_TRUE(newWarnings().contains("Unable to make backup prior to login."));
    // The two are the data file and the backup.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";

    // An earlier backup dated after the data file (made while the clock ran
    // ahead) is replaced too: the data file was just saved. The
    // demonstration UIDs are replaced as well.
    auto d = demo();
    TestFiles::writeFile(backupPath, "backup dated ahead", QDateTime::currentDateTime().addSecs(3600));
    historyStart = Debug::WarningHistory().size();
    SyncKeeper::AboutToLogin();
    EXPECT_EQ(TestFiles::readFile(backupPath), TestFiles::readFile(dataPath));
    EXPECT_FALSE(newWarnings().contains("Unable to make backup prior to login."));
    EXPECT_NE(d->UID(), "DEMO-C-901");

    // No data file loaded: only the flag.
    SyncKeeper::LoginInProcess = false;
    // The flag was cleared and the backup is removed before the call, so the checks show what this
    // call does and not what an earlier one left.
    File::FileLoaded = false;
    QFile::remove(backupPath);
    SyncKeeper::AboutToLogin();
    EXPECT_TRUE(SyncKeeper::LoginInProcess);
    EXPECT_FALSE(QFile::exists(backupPath));
    // These statics outlast the test, so they are put back by hand.
    File::FileLoaded = true;
    File::SetAskerForTests({});
    SyncKeeper::SampleDataGUIDs.remove(QStringLiteral("demo-c-901"));
}

TEST_F(SignInWindows, DemonstrationIdentifiers) {
    DemoData::RegisterUIDs();
    const QStringList list = DemoData::UIDs();
    // first() and last() need a list that is not empty.
    ASSERT_GE(list.size(), 2);
    EXPECT_TRUE(SyncKeeper::IsGUIDPartOfSampleData(list.first()));
    EXPECT_TRUE(SyncKeeper::IsGUIDPartOfSampleData(list.last()));
    EXPECT_TRUE(SyncKeeper::IsGUIDPartOfSampleData(list.last().toLower()));
    EXPECT_FALSE(SyncKeeper::IsGUIDPartOfSampleData(QStringLiteral("S-NOT-IN-THE-LIST")));
    EXPECT_FALSE(SyncKeeper::IsGUIDPartOfSampleData(QString()));
    SyncKeeper::SetUserNameFromCloud(QStringLiteral("  Ann@Example.ORG "));
    // The same trimmed, lower-case form the dialog hands out.
    EXPECT_EQ(SyncKeeper::LastLoggedInUserName, "ann@example.org");
    SyncKeeper::EraseAll();
    EXPECT_TRUE(SyncKeeper::LastLoggedInUserName.isEmpty());
}

TEST_F(SignInWindows, SwitchingToNoneOrWifiSignsOut) {
    auto* dravik = app->Dravik.get();
    // Counts over both passes. The switch to none comes first and makes it 1; the Wi-Fi pass must
    // leave it at 1, so the order of the loop matters.
    int made = 0;
    WindowMakers::Register(WindowMakers::kPreferences, [&](const WindowMakers::Request&) {
        ++made;
        return new QWidget;
    });
    for (bool wifi : {false, true}) {
        SCOPED_TRACE(wifi ? "Wi-Fi" : "none");
        // Writes the signed-in state straight into the fields, so no account service is needed.
        dravik->CurrentUserID = 77;
        dravik->mCurrentUserName = QStringLiteral("ann@example.org");
        dravik->mCurrentUserPassword = QStringLiteral("pw");
        dravik->PauseSyncing = false;
        app->Prefs->WinPrefSyncCloud = true;
        // Starts as the opposite of what the pass expects, so the check at the end cannot hold
        // unless the switch changed it.
        app->Prefs->SetWinPrefsSyncWifi(!wifi);
        if (wifi)
            SyncKeeper::SetSyncToWifi(false);
        else
            SyncKeeper::SetSyncToNone(false);
        EXPECT_FALSE(dravik->isLoggedIn());
        EXPECT_TRUE(dravik->PauseSyncing);
        EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
        EXPECT_EQ(bool(app->Prefs->WinPrefsSyncWifi), wifi);
        EXPECT_EQ(made, 1) << "only the switch to none opens the preferences window";
    }
    // The maker refers to a local counter and must not stay registered after the test returns.
    WindowMakers::Unregister(WindowMakers::kPreferences);
    // Removes the plain QWidget the maker returned; comparing the meta-object leaves widgets of
    // Qt's derived classes alone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!qobject_cast<QDialog*>(w) && w->metaObject() == &QWidget::staticMetaObject)
            delete w;
}

TEST_F(SignInWindows, ConstraintNotice) {
    // Used up in order: the first notice is answered with Sign out, the second with More Info....
    dialogs.answers << UserDialogs::Answer::Action << UserDialogs::Answer::Alternate;
    SyncKeeper::NotifyConstraint(QString());
    SyncKeeper::NotifyConstraint(QStringLiteral("Project Apollo"));
    ASSERT_EQ(dialogs.dialogs.size(), 2);
    const QString words = "your supervisor hasn't given you permission to access yet";
    // Without a name the sentence simply ends; with one, " including Project Apollo" comes before
    // the full stop.
    EXPECT_TRUE(dialogs.dialogs[0].explanation.endsWith(words + "."));
    EXPECT_TRUE(dialogs.dialogs[1].explanation.endsWith(words + " including Project Apollo."));
    EXPECT_EQ(dialogs.dialogs[0].message, "Converting to cloud sync...");
    EXPECT_EQ(dialogs.dialogs[0].actionCaption, "Sign out");
    EXPECT_EQ(dialogs.dialogs[0].alternateCaption, "More Info...");
    EXPECT_FALSE(dialogs.dialogs[0].cancelShown);
    ASSERT_EQ(shell.openedUrls.size(), 1) << "only More Info... opens a page";
    EXPECT_TRUE(shell.openedUrls[0].toString().endsWith("/dev/blog/converting-to-team-sync/"));
}

}  // namespace
