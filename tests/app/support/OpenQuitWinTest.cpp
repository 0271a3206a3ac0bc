// The window shown while no data file is open: its buttons, keys and the one
// instance it keeps.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/TestFiles.h"
#include "windows/support/Open_Quit_win.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

// File dialogs that note whether any sync was still on when they came up.
class SyncNotingDialogs : public ScriptedUserDialogs {
public:
    // The state is noted before the request is passed on, so it is the one in force as the dialog
    // comes up. syncOn must be set by then, since calling an empty std::function throws.
    FolderItem ChooseOpen(const OpenFile& request) override {
        syncOnAtDialog << syncOn();
        return ScriptedUserDialogs::ChooseOpen(request);
    }
    FolderItem ChooseSave(const SaveFile& request) override {
        syncOnAtDialog << syncOn();
        return ScriptedUserDialogs::ChooseSave(request);
    }
    std::function<bool()> syncOn;
    // Open and save dialogs share this list, one entry for each, in the order they came up.
    QList<bool> syncOnAtDialog;
};

// A desktop whose appearance can't be read.
class FailingScheme : public ColourScheme::Source {
public:
    bool isDark() const override { throw RuntimeException(QStringLiteral("no appearance service")); }
};

class NoFileOpen : public LifeCycleFixture {
protected:
    // The source is set for the whole program, so a failing one left in place would reach the
    // following tests.
    void TearDown() override {
        ColourScheme::setSource(nullptr);
        LifeCycleFixture::TearDown();
    }
    Open_Quit_win& win() { return *app->NoFileWindow; }
    // Both kinds are turned on, so a button that turns off just one of them fails syncIsOff().
    void syncOn() {
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefSyncCloud = true;
    }
    bool syncIsOff() const { return !app->Prefs->WinPrefsSyncWifi && !app->Prefs->WinPrefSyncCloud; }
};

TEST_F(NoFileOpen, NewAndOpenTurnSyncOffBeforeTheirDialogsEvenWhenCancelled) {
    SyncNotingDialogs noting;
    noting.syncOn = [this] { return !syncIsOff(); };
    // Stands in for the fixture's own dialogs until the test ends. No answer is scripted, so both
    // requests come back cancelled.
    const ScopedUserDialogs scoped(&noting);
    win().ShowModal();
    syncOn();
    win().pbNew_Action();  // the save dialog is cancelled
    EXPECT_TRUE(syncIsOff());
    EXPECT_EQ(noting.saveRequests.size(), 1);
    EXPECT_TRUE(win().isVisible()) << "a failed New leaves the window";

    // New has just turned sync off; without this, Open would have nothing to turn off and its
    // check would prove nothing.
    syncOn();
    // The window is visible before and after the failed Open, so only the count can tell that it
    // was shown again.
    const int shown = win().TimesShown;
    win().pbOpen_Action();  // the open dialog is cancelled
    EXPECT_TRUE(syncIsOff());
    EXPECT_EQ(noting.openRequests.size(), 1);
    EXPECT_TRUE(win().isVisible());
    EXPECT_EQ(win().TimesShown, shown + 1) << "a failed Open shows the window again";
    EXPECT_EQ(noting.syncOnAtDialog, (QList<bool>{false, false})) << "off before each dialog came up";
}

TEST_F(NoFileOpen, AFailureWhileOpeningFallsBackToLocalNetworkSyncSignedOut) {
    ColourScheme::setSource(std::make_shared<FailingScheme>());
    // The opposite of the expected fallback, so both settings have to change for the test to pass.
    app->Prefs->WinPrefSyncCloud = true;
    app->Prefs->WinPrefsSyncWifi = false;
    // A remembered account, signed in.
    app->Prefs->CloudLoginRememberMe = true;
    app->Prefs->CloudLoginCachedUserName = QStringLiteral("ann@example.org");
    app->Dravik->CurrentUserID = 77;
    // The history may already hold warnings from earlier; cutting off its present length leaves
    // just those added by this opening.
    const QString before = Debug::WarningHistory();
    // Built once the failing source is in place, so that its opening meets the failure.
    Open_Quit_win fresh;
    fresh.ShowModal();
    EXPECT_TRUE(fresh.isVisible()) << "the window still offers its buttons";
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi);
    EXPECT_EQ(app->Dravik->CurrentUserID, 0) << "signed out";
    EXPECT_FALSE(app->Prefs->CloudLoginRememberMe);
    EXPECT_TRUE(app->Prefs->CloudLoginCachedUserName.isEmpty()) << "the remembered account forgotten";
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("Open_Quit_win.Open"));
    // The fallback turned this on; it goes off again before the fixture is torn down.
    app->Prefs->SetWinPrefsSyncWifi(false);
}

TEST_F(NoFileOpen, AFailedSignInSaysSoThenShowsTheWindow) {
    app->Prefs->CloudLoginRememberMe = true;
    win().ShowModal();
    bool hiddenWhileAsked = false;
    // Runs while the question is up, the only time the hidden window can be seen. The flag starts
    // false, so a question that is never asked fails the test as well.
    dialogs.onQuestion = [&](const QString&) { hiddenWhileAsked = !win().isVisible(); };
    win().pbLogin_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"We were unable to log you in."});
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_TRUE(win().isVisible());
    EXPECT_FALSE(app->Prefs->CloudLoginRememberMe);
}

TEST_F(NoFileOpen, ShowBackupsKeepsTheWindow) {
    win().ShowModal();
    win().pbBackups_Action();
    EXPECT_EQ(shell.openedFolders.size(), 1);
    EXPECT_TRUE(win().isVisible());
}

TEST_F(NoFileOpen, OpeningClosesOnlyTheFirstSignInProgressWindow) {
    QWidget first;
    QWidget second;
    // Both carry the same object name, by which the window finds them.
    for (QWidget* w : {&first, &second}) {
        w->setObjectName(QStringLiteral("wSignInProgress"));
        w->show();
    }
    Open_Quit_win fresh;
    fresh.ShowModal();
    // Which of the two counts as first is left open, so the visible ones are added up: 2 would
    // mean none was closed, 0 that both were.
    EXPECT_EQ(int(first.isVisible()) + int(second.isVisible()), 1);
}

TEST_F(NoFileOpen, ASecondRequestBringsItForwardAndKeysDoWhatTheySay) {
    win().ShowModal();
    // A nested loop would hold the test here for good, so reaching the next line is part of the
    // check.
    win().ShowModal();  // returns at once: no nested modal loop
    EXPECT_EQ(win().TimesShown, 2);
    EXPECT_TRUE(win().isModal() || win().windowModality() == Qt::ApplicationModal);
    QTest::keyClick(&win(), Qt::Key_Escape);
    EXPECT_TRUE(win().isVisible()) << "Escape does nothing";
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
    win().activateWindow();
    // The key is sent to the window and not to the button, so the window itself has to turn Return
    // into a press of the focused button.
    win().pbOpen->setFocus();
    QTest::keyClick(&win(), Qt::Key_Return);
    EXPECT_EQ(dialogs.openRequests.size(), 1) << "Return presses Open...";
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    // Saving doesn't create missing folders; mkpath does, and it succeeds when the folder is
    // already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(win().grab().save(folder + "/no-file-open.png"));
}

}  // namespace
