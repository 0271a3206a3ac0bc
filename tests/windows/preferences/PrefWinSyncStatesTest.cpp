/*
 * Checks the numbered states that StateTransition runs and the page choice made by PressButton. A
 * state may change the page shown, the stored Wi-Fi and cloud modes, the sign-in and the devices'
 * permission to sync, so the tests compare these together after each step. The table tests open a
 * new window for each row and set the modes again, because a row can turn them off or close the
 * window. Sign-in is simulated by replacing dravik->ShowLoginDialog, whose function runs in the
 * middle of the transition.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"
#include "core/App.h"
#include "windows/preferences/Toolbar1.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Added to the label of the mode a page stands for; the labels of the other modes stay bare.
const QString kCheck = QStringLiteral(" \u2713");

using PrefWinStates = PrefWinFixture;

// Each state from a cloud-signed-in start: the page, the two modes, whether
// the account was signed out and what the state shows.
TEST_F(PrefWinStates, StateTable) {
    struct Row {
        int state;
        bool cloudBefore;
        int page;  // -1: the page before stays
        bool wifiAfter, cloudAfter, signedOutAfter;
    };
    // States 3 and 8 appear with cloud on and off: they sign out only if cloud mode was on. Row
    // {8, true} therefore ends on the Wi-Fi introduction with both modes off and the account
    // signed out; Wi-Fi itself is turned on later, by state 10. State 11 turns cloud mode on even
    // if it was off. The values 5 and -1 stand for numbers without an effect and must leave
    // everything as it was.
    const Row rows[] = {
        {0, true, Pref_win::kCloudIntroPage, false, true, false},
        {3, true, Pref_win::kNoSyncPage, false, false, true},
        {3, false, Pref_win::kNoSyncPage, false, false, false},
        {8, true, Pref_win::kWifiIntroPage, false, false, true},
        {8, false, Pref_win::kWifiIntroPage, false, false, false},
        {11, false, Pref_win::kCloudAccountPage, false, true, false},
        {5, true, -1, false, true, false},
        {-1, true, -1, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " cloud " << row.cloudBefore);
        setModes(false, row.cloudBefore);
        rememberAccount();
        auto device = addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes);
        Pref_win* w = open();
        // Starts from a page outside sync, so that the rows with page -1 show that the page was
        // really left alone.
        w->PressButton(QStringLiteral("tbGeneral"), true);
        const int before = w->Page();
        w->StateTransition(row.state);
        EXPECT_EQ(w->Page(), row.page < 0 ? before : row.page);
        EXPECT_EQ(bool(app->Prefs->WinPrefsSyncWifi), row.wifiAfter);
        EXPECT_EQ(bool(app->Prefs->WinPrefSyncCloud), row.cloudAfter);
        EXPECT_EQ(signedOut(), row.signedOutAfter);
        // Only "sync off" stops the devices.
        EXPECT_EQ(device->SyncAllowed, row.state == 3 ? int(SyncDevice::No) : int(SyncDevice::Yes));
        if (row.state == 0) {
            EXPECT_FALSE(w->lblWhatAboutiCloud->isHidden());
            EXPECT_FALSE(w->cWhatAboutICloud->isHidden());
        }
        if (row.state == 8) {
            EXPECT_FALSE(w->lblSyncProsCons->isHidden());
            EXPECT_FALSE(w->btnStartWifi->isHidden());
            // The mark appears although the stored Wi-Fi mode is still off at this point: it shows
            // the mode the page is about, not the preference.
            EXPECT_EQ(w->ModeLabel(Pref_win::kWifiIntroPage, 1)->text(), QStringLiteral("WiFi") + kCheck);
            EXPECT_EQ(w->ModeLabel(Pref_win::kWifiIntroPage, 0)->text(), QStringLiteral("None"));
        }
        if (row.state == 11) {
            EXPECT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as ann@example.org"));
            EXPECT_EQ(w->lblCloud3->text(), QStringLiteral("Cloud") + kCheck);
        }
        delete w;
        // The next row adds a device under the same key, so this one has to go first.
        app->SyncKeyKeeper->EraseAll();
    }
}

// The header is built afresh: a later sign-in as another user names that one.
TEST_F(PrefWinStates, CloudAccountHeaderNamesTheCurrentUser) {
    Pref_win* w = open();
    w->StateTransition(11);
    dravik->mCurrentUserName = QStringLiteral("bob@example.org");
    // Leaves the account page and comes back. The second state 11 has to read the user name again
    // and must not reuse the header built for the first.
    w->StateTransition(3);
    w->StateTransition(11);
    EXPECT_EQ(w->lCloudSignedInHeader->text(), QStringLiteral("You're signed in as bob@example.org"));
}

TEST_F(PrefWinStates, WifiStartAsksAboutEachDeviceOrShowsTheInstructions) {
    setModes(false, true);
    Pref_win* w = open();
    // No device has been added yet, so state 10 has nobody to ask about and shows the instructions
    // instead. Action is the dialog's main button and opens no page.
    dialogs.answers = {UserDialogs::Answer::Action};
    w->StateTransition(10);
    EXPECT_EQ(w->Page(), Pref_win::kWifiSyncPage);
    EXPECT_EQ(w->lblWiFi1->text(), QStringLiteral("WiFi") + kCheck);
    EXPECT_TRUE(w->lUsingBellwickOnIPhone->isHidden());
    // State 10 is the step that turns Wi-Fi on, and it turns cloud off and signs out in the same
    // go.
    EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi);
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_TRUE(signedOut());
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].message,
              QStringLiteral("To start syncing, please select this computer on your mobile device"));
    EXPECT_EQ(dialogs.dialogs[0].alternateCaption, QStringLiteral("Troubleshooting Tips"));
    EXPECT_FALSE(dialogs.dialogs[0].cancelShown);
    EXPECT_TRUE(shell.openedUrls.isEmpty());

    // "Troubleshooting Tips" opens the help page.
    dialogs.answers = {UserDialogs::Answer::Alternate};
    w->StateTransition(10);
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_TRUE(shell.openedUrls[0].toString().endsWith(QStringLiteral("/dev/help/wifi-sync-troubleshooting/")));

    // Two devices after a sync off: one resumed, the other kept at 0.
    auto phone = addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes);
    auto pad = addDevice(QStringLiteral("k2"), QStringLiteral("Pad"), SyncDevice::Yes);
    // State 3 sets both devices to No, which gives state 10 something to ask about. The answers
    // are used in the order of the questions: No goes to Phone and Yes to Pad.
    w->StateTransition(3);
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::No, UserDialogs::Answer::Yes};
    w->StateTransition(10);
    EXPECT_EQ(dialogs.asked, (QStringList{QStringLiteral("Resume syncing with Phone?"),
                                          QStringLiteral("Resume syncing with Pad?")}));
    EXPECT_EQ(phone->SyncAllowed, int(SyncDevice::No));
    EXPECT_EQ(pad->SyncAllowed, int(SyncDevice::Yes));
}

TEST_F(PrefWinStates, SignOutQuestion) {
    struct Row {
        UserDialogs::Answer answer;
        bool signedOutAfter, closedAfter;
        int page;
    };
    // Cancel changes nothing. Both other answers sign out and show the no-sync page, but only
    // "Sign out completely" also closes the window. Its page can still be read after that, because
    // the object lives until the delete at the end of the loop.
    const Row rows[] = {
        {UserDialogs::Answer::Cancel, false, false, Pref_win::kCloudAccountPage},
        {UserDialogs::Answer::Alternate, true, false, Pref_win::kNoSyncPage},  // Work offline
        {UserDialogs::Answer::Action, true, true, Pref_win::kNoSyncPage},      // Sign out completely
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.answer));
        // Set again for each row, since a row that signs out also turns cloud mode off.
        setModes(false, true);
        rememberAccount();
        signInToCloud();
        Pref_win* w = open();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        // Drops the question recorded by the row before, so that the count of one below belongs to
        // this click.
        dialogs.dialogs.clear();
        dialogs.answers = {row.answer};
        // No data file to save here: the store fixture is not a file.
        File::FileLoaded = false;
        w->btnCloudLogout->click();
        ASSERT_EQ(dialogs.dialogs.size(), 1);
        EXPECT_EQ(dialogs.dialogs[0].message, QStringLiteral("Do you want to sign out?"));
        EXPECT_EQ(dialogs.dialogs[0].actionCaption, QStringLiteral("Sign out completely"));
        EXPECT_EQ(dialogs.dialogs[0].alternateCaption, QStringLiteral("Work offline"));
        EXPECT_EQ(signedOut(), row.signedOutAfter);
        // Cloud mode and the sign-in go together: the mode stays on only if the user did not sign
        // out.
        EXPECT_EQ(bool(app->Prefs->WinPrefSyncCloud), !row.signedOutAfter);
        EXPECT_EQ(w->WindowHasBeenClosed, row.closedAfter);
        EXPECT_EQ(w->Page(), row.page);
        delete w;
    }
}

TEST_F(PrefWinStates, CancelledSignInLeavesTheIntroductionUsable) {
    setModes(false, true);
    Pref_win* w = open();
    w->StateTransition(0);
    int prompts = 0;
    bool wheelWhileAsked = false;
    // Takes the place of the login dialog and returns an empty result, which the window treats as
    // a failed sign-in. It is called while the window waits for the answer, the only moment at
    // which the wait wheel and the disabled buttons can be observed.
    dravik->ShowLoginDialog = [&](bool) {
        ++prompts;
        wheelWhileAsked = !w->pwCloudLogin->isHidden() && !w->OKBut->isEnabled() && !w->btnContinueCloud->isEnabled();
        return DravikBase::LoginDialogResult{};
    };
    w->btnContinueCloud->click();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(wheelWhileAsked);
    EXPECT_TRUE(signedOut());
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    // Stored when the attempt starts and not taken back when it fails.
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage, QStringLiteral("Prepping first sync..."));
    ASSERT_FALSE(dialogs.asked.isEmpty());
    EXPECT_TRUE(dialogs.asked.last().startsWith(
        QStringLiteral("We couldn't sign you in. If you keep having trouble, we're happy to help at ")));
    // After the failure the user is still on the introduction, and the controls locked during the
    // wait work again, so another try is possible.
    EXPECT_EQ(w->Page(), Pref_win::kCloudIntroPage);
    EXPECT_TRUE(w->pwCloudLogin->isHidden());
    EXPECT_TRUE(w->OKBut->isEnabled());
    EXPECT_TRUE(w->btnContinueCloud->isEnabled());
    EXPECT_TRUE(w->btnCloudLogout->isEnabled());
}

// The window closed (and gone) while the sign-in dialog waits is not touched.
TEST_F(PrefWinStates, WindowClosedDuringSignIn) {
    Pref_win* w = open();
    // QPointer turns null when the object is destroyed, so the last line can tell that the window
    // is gone without touching it.
    QPointer<Pref_win> guard(w);
    dravik->ShowLoginDialog = [&](bool) {
        w->close();
        // The window is destroyed while its own StateTransition is still on the call stack.
        // Whatever that method does after the dialog returns must first find out whether the
        // window still exists, as any use of a member would be undefined behaviour.
        delete w;
        return DravikBase::LoginDialogResult{};
    };
    w->StateTransition(13);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(PrefWinStates, AfterCloseNoRequestChangesAnything) {
    setModes(true, true);
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbGeneral"), true);
    w->close();
    ASSERT_TRUE(w->WindowHasBeenClosed);
    // close() marks the window as closed but does not destroy it here, so late requests can still
    // reach it. Every state is expected to do nothing, including those that would otherwise turn
    // modes off or ask a question.
    for (int state : {0, 3, 8, 10, 11, 12, 13})
        w->StateTransition(state);
    EXPECT_EQ(w->Page(), 0);
    EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi);
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(signedOut());
    EXPECT_TRUE(dialogs.asked.isEmpty());
    // The next request for the window makes a new one.
    EXPECT_NE(Pref_win::Instance(), w);
}

TEST_F(PrefWinStates, MissingControllerDropsOnlyTheSignIns) {
    setModes(false, true);
    Pref_win* w = open();
    app->Dravik.reset();
    // State 13 is the sign-in. Without a controller it has to stop before it shows the wheel,
    // locks the buttons or stores the "Prepping first sync..." message; otherwise the window would
    // wait for an answer that cannot come.
    w->StateTransition(13);
    EXPECT_TRUE(w->pwCloudLogin->isHidden());
    EXPECT_TRUE(w->OKBut->isEnabled());
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage, QString());
    // Turning sync off still works without the controller: the page and the stored mode change,
    // and only the sign-out is left out.
    w->StateTransition(3);
    EXPECT_EQ(w->Page(), Pref_win::kNoSyncPage);
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(signedOut());
    setModes(false, true);
    w->StateTransition(8);
    EXPECT_EQ(w->Page(), Pref_win::kWifiIntroPage);
    // Here state 8 differs from state 3: it shows its page but leaves cloud mode on.
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(signedOut());
}

// The Sync page opens on the page the two stored modes give.
TEST_F(PrefWinStates, SyncPageChoice) {
    struct Row {
        bool wifi, cloud;
        int page;
        bool wifiAfter, cloudAfter, signedOutAfter;
    };
    // Both modes on is not a valid pair. Opening the page settles it by turning both off and
    // signing out, with the same result as having chosen no sync. The other three pairs are kept
    // as stored. With both modes off the account stays signed in, since there is nothing to
    // settle.
    const Row rows[] = {
        {false, false, Pref_win::kNoSyncPage, false, false, false},
        {true, true, Pref_win::kNoSyncPage, false, false, true},
        {true, false, Pref_win::kWifiSyncPage, true, false, false},
        {false, true, Pref_win::kCloudAccountPage, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "wifi " << row.wifi << " cloud " << row.cloud);
        setModes(row.wifi, row.cloud);
        rememberAccount();
        signInToCloud();
        // Ask differs from both Yes and No, so any state that changed the device's permission
        // would show.
        auto device = addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Ask);
        Pref_win* w = open();
        w->PressButton(QStringLiteral("tbSync"), true);
        EXPECT_EQ(w->Page(), row.page);
        EXPECT_EQ(bool(app->Prefs->WinPrefsSyncWifi), row.wifiAfter);
        EXPECT_EQ(bool(app->Prefs->WinPrefSyncCloud), row.cloudAfter);
        EXPECT_EQ(signedOut(), row.signedOutAfter);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sync"));
        EXPECT_EQ(w->Content->height(), Pref_win::kSyncHeight);
        EXPECT_EQ(app->Prefs->WinPrefsCurrentPrefPane, QStringLiteral("tbSync"));
        EXPECT_EQ(w->PrefToolbar->PushedName(), QStringLiteral("tbSync"));
        if (row.page == Pref_win::kWifiSyncPage) {
            // No state ran: the devices keep their answers.
            EXPECT_EQ(device->SyncAllowed, int(SyncDevice::Ask));
            EXPECT_EQ(w->ModeLabel(Pref_win::kWifiSyncPage, 1)->text(), QStringLiteral("WiFi") + kCheck);
        }
        delete w;
        app->SyncKeyKeeper->EraseAll();
    }
}

// The page a state or another toolbar item shows stays shown: the choice is
// made only when the Sync page is opened.
TEST_F(PrefWinStates, PagesShownByStatesStay) {
    setModes(true, false);
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbSync"), true);
    ASSERT_EQ(w->Page(), Pref_win::kWifiSyncPage);
    // Shows the cloud introduction while the stored mode is still Wi-Fi, so the page and the
    // preferences disagree on purpose.
    w->StateTransition(0);
    EXPECT_EQ(w->Page(), Pref_win::kCloudIntroPage);
    w->PressButton(QStringLiteral("tbNotifications"), false);
    EXPECT_EQ(w->Page(), 10);
    // The content height follows the page, so it differs from the height of the Sync page checked
    // below.
    EXPECT_EQ(w->Content->height(), 398);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Notifications"));
    // The toolbar's own buttons open pages too.
    w->PrefToolbar->tbSync->trigger();
    // Opening Sync again chooses afresh from the stored modes. State 0 did not change them, so the
    // Wi-Fi page returns and not the introduction shown before.
    EXPECT_EQ(w->Page(), Pref_win::kWifiSyncPage);
    EXPECT_EQ(w->width(), Pref_win::kWidth);
    EXPECT_EQ(w->Content->size(), QSize(Pref_win::kWidth, Pref_win::kSyncHeight));
    // The tips window reaches the Menu Bar page by name through the meta-object.
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "PressButton", Qt::DirectConnection,
                                          Q_ARG(QString, QStringLiteral("tbMenuBar")), Q_ARG(bool, true)));
    // A direct connection runs the call before invokeMethod returns, so the page can be checked at
    // once. As the method is found by name and argument types at run time, renaming PressButton or
    // changing its parameters would still compile and fail only when run.
    EXPECT_EQ(w->Page(), 4);
    // The title is not derived from the button name: tbMenuBar is titled "Tray", while the stored
    // pane keeps the button name.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tray"));
    EXPECT_EQ(w->PrefToolbar->PushedName(), QStringLiteral("tbMenuBar"));
    EXPECT_EQ(app->Prefs->WinPrefsCurrentPrefPane, QStringLiteral("tbMenuBar"));
    // An unknown name changes nothing.
    w->PressButton(QStringLiteral("tbNothing"), true);
    EXPECT_EQ(w->Page(), 4);
    EXPECT_EQ(app->Prefs->WinPrefsCurrentPrefPane, QStringLiteral("tbMenuBar"));
}

}  // namespace
