// The window shown while no data file is open: its buttons, keys and the one
// instance it keeps.
#include "tests/storage/datafile/LifeCycleFixture.h"

#include "tests/support/TestFiles.h"
#include "windows/support/Open_Quit_win.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

// The tests drive the app's single NoFileWindow through win(), calling its button handlers
// directly and reading the results from the requests that dialogs and shell recorded.
class NoFileOpen : public LifeCycleFixture {
protected:
    Open_Quit_win& win() { return *app->NoFileWindow; }
    // Both switches go on, because syncIsOff() needs both cleared and a handler that clears only
    // one must fail.
    void syncOn() {
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefSyncCloud = true;
    }
    bool syncIsOff() const { return !app->Prefs->WinPrefsSyncWifi && !app->Prefs->WinPrefSyncCloud; }
};

TEST_F(NoFileOpen, NewAndOpenTurnSyncOffEvenWhenCancelled) {
    win().ShowModal();
    syncOn();
    win().pbNew_Action();  // the save dialog is cancelled
    EXPECT_TRUE(syncIsOff());
    EXPECT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_TRUE(win().isVisible()) << "a failed New leaves the window";

    // New has just cleared the switches, so without this the check after Open would pass even if
    // Open left them alone.
    syncOn();
    // Visibility alone can't tell a window that was shown again from one that never hid, so the
    // count is compared too.
    const int shown = win().TimesShown;
    win().pbOpen_Action();  // the open dialog is cancelled
    EXPECT_TRUE(syncIsOff());
    EXPECT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_TRUE(win().isVisible());
    EXPECT_EQ(win().TimesShown, shown + 1) << "a failed Open shows the window again";
}

TEST_F(NoFileOpen, AFailedSignInSaysSoThenShowsTheWindow) {
    app->Prefs->CloudLoginRememberMe = true;
    win().ShowModal();
    bool hiddenWhileAsked = false;
    // Visibility has to be sampled while the message is up, since the window is back by the time
    // pbLogin_Action() returns. The flag starts false, so a message that never came fails the test
    // too.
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
    for (QWidget* w : {&first, &second}) {
        w->setObjectName(QStringLiteral("wSignInProgress"));
        w->show();
    }
    Open_Quit_win fresh;
    fresh.ShowModal();
    // Either widget may be the one closed: a sum of 2 means neither was, 0 means both were.
    EXPECT_EQ(int(first.isVisible()) + int(second.isVisible()), 1);
}

TEST_F(NoFileOpen, ASecondRequestBringsItForwardAndKeysDoWhatTheySay) {
    win().ShowModal();
    win().ShowModal();  // returns at once: no nested modal loop
    EXPECT_EQ(win().TimesShown, 2);
    EXPECT_TRUE(win().isModal() || win().windowModality() == Qt::ApplicationModal);
    QTest::keyClick(&win(), Qt::Key_Escape);
    EXPECT_TRUE(win().isVisible()) << "Escape does nothing";
    // With nothing requested so far, the single request counted below can only come from Return.
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
    win().activateWindow();
    win().pbOpen->setFocus();
    QTest::keyClick(&win(), Qt::Key_Return);
    EXPECT_EQ(dialogs.openRequests.size(), 1) << "Return presses Open...";
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    // Saving a pixmap doesn't create folders, so without this save() would return false on a fresh
    // build.
    QDir().mkpath(folder);
    EXPECT_TRUE(win().grab().save(folder + "/no-file-open.png"));
}

}  // namespace
