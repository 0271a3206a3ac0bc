/*
 * Drives a preferences window opened through the fixture and compares its sync labels, pages and
 * buttons with the stored preferences, the device dates and the recorded dialogs. Each test sets
 * modes, devices and service availability first and opens the window afterwards, because some
 * controls take their state only when the window is made. An answer is queued in dialogs.answers
 * before the click that asks for it, and what was asked is read from dialogs afterwards. Tests
 * that need a freshly built window delete the old one and open another.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"
#include "core/utils/UtilsDates.h"
#include "ui/controls/Button.h"
#include "ui/controls/StaticURL.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using PrefWinControls = PrefWinFixture;

// The two status lines on the test clock (1 January 2027, 10:00).
TEST_F(PrefWinControls, StatusDisplay) {
    // With the clock on 1 January, yesterday lies in another year. 31 December 23:30 is only ten
    // and a half hours before 10:00, yet it has to read "Yesterday", so the choice goes by
    // calendar day and not by elapsed hours or by year.
    clock->setNow(utcMs(2027, 1, 1, 10, 0));
    const Date today = utcDate(2027, 1, 1, 8, 5);
    const Date yesterday = utcDate(2026, 12, 31, 23, 30);
    // Same day and month as today but a year earlier: a comparison that left out the year would
    // call this "Today".
    const Date yearAgo = utcDate(2026, 1, 1, 8, 5);
    struct Row {
        const char* name;
        std::optional<Date> lastSync;  // none: no paired device
        QString expected;
    };
    // The wording turns on the year 2010. A device last synced on 31 December 2009 at 12:00 still
    // counts as never synced and reads "Sync pending...", while 1 January 2010 at 12:00 is shown
    // as a real date. Times are formatted with the Utils helpers, so the rows check which wording
    // is chosen and not how a time looks.
    const Row rows[] = {
        {"none", std::nullopt, QStringLiteral("Last sync: None yet")},
        {"never synced", Date(), QStringLiteral("Last sync: Sync pending...")},
        {"today", today, QStringLiteral("Last sync: Today at ") + Utils::ShortTimeWorking(today)},
        {"yesterday across the year end", yesterday,
         QStringLiteral("Last sync: Yesterday at ") + Utils::ShortTimeWorking(yesterday)},
        {"a year ago", yearAgo,
         QStringLiteral("Last sync: ") + Utils::ShortDateWorking(yearAgo) + QStringLiteral(" ") +
             Utils::ShortTimeWorking(yearAgo)},
        {"D1 the last day before 2010", utcDate(2009, 12, 31, 12, 0), QStringLiteral("Last sync: Sync pending...")},
        {"D1 the first day of 2010", utcDate(2010, 1, 1, 12, 0),
         QStringLiteral("Last sync: ") + Utils::ShortDateWorking(utcDate(2010, 1, 1, 12, 0)) + QStringLiteral(" ") +
             Utils::ShortTimeWorking(utcDate(2010, 1, 1, 12, 0))},
    };
    Pref_win* w = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one window and reuse the key k1, so the device of the row before is
        // removed first. A row without a date then really runs with no device.
        app->SyncKeyKeeper->EraseAll();
        if (row.lastSync)
            addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes)->SetLastSynced(*row.lastSync);
        w->UpdateLastSyncedText();
        EXPECT_EQ(w->lLastSync->text(), row.expected);
    }

    // An empty stored message is replaced by a fixed sentence; any other text is shown after the
    // "Sync status: " prefix.
    app->Prefs->LastCloudSyncMessage.clear();
    w->UpdateLastSyncedText();
    EXPECT_EQ(w->lLastCloudSync->text(), QStringLiteral("Sync status: Sync has not yet started."));
    app->Prefs->LastCloudSyncMessage = QStringLiteral("Up to date");
    w->UpdateLastSyncedText();
    EXPECT_EQ(w->lLastCloudSync->text(), QStringLiteral("Sync status: Up to date"));
    // Paused while signed in (signed out by the sync, the line gives the
    // sync's reason instead).
    const bool cloudWas = app->Prefs->WinPrefSyncCloud;
    // Cloud mode, a password and a user ID together make the signed-in case. The stored message is
    // still "Up to date" here, so the check shows that the pause text takes precedence over it.
    // The three values are put back afterwards so that the later checks do not run signed in.
    app->Prefs->WinPrefSyncCloud = true;
    dravik->mCurrentUserPassword = QStringLiteral("pw-ann-1");
    dravik->CurrentUserID = 77;
    dravik->PauseSyncing = true;
    w->UpdateLastSyncedText();
    EXPECT_EQ(w->lLastCloudSync->text(), QStringLiteral("Sync is paused. Restart Bellwick to resume."));
    dravik->mCurrentUserPassword.clear();
    dravik->CurrentUserID = 0;
    app->Prefs->WinPrefSyncCloud = cloudWas;

    // The timer follows the controller without being asked.
    dravik->PauseSyncing = false;
    // UpdateLastSyncedText is not called here: the label has to change through the window's own
    // timer, within three seconds.
    app->Prefs->LastCloudSyncMessage = QStringLiteral("Synced 3 items");
    EXPECT_TRUE(waitUntil([&] { return w->lLastCloudSync->text() == QStringLiteral("Sync status: Synced 3 items"); },
                          3000));

    // A missing controller empties the device line and keeps the cloud line.
    w->UpdateLastSynced->stop();
    // The device of the last row is still paired, so the empty device line below comes from the
    // missing controller and not from a missing device. The timer was stopped first, which leaves
    // the explicit call as the only update.
    app->Dravik.reset();
    w->UpdateLastSyncedText();
    EXPECT_EQ(w->lLastSync->text(), QString());
    EXPECT_EQ(w->lLastCloudSync->text(), QStringLiteral("Sync status: Synced 3 items"));

    // Under the pointer the status line reads as a link.
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and the font can be checked on the next line.
    QCoreApplication::sendEvent(w->lLastCloudSync, &enter);
    EXPECT_TRUE(w->lLastCloudSync->font().underline());
    EXPECT_EQ(w->lLastCloudSync->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w->lLastCloudSync, &leave);
    EXPECT_FALSE(w->lLastCloudSync->font().underline());

    // A click on the status line shows its whole text.
    dialogs.asked.clear();
    QTest::mouseClick(w->lLastCloudSync, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Sync status: Synced 3 items")});
}

// The cloud account page asks before leaving the cloud; every other row acts at once.
TEST_F(PrefWinControls, ModeButtons) {
    // setModes takes Wi-Fi first and cloud second. Both the mode and the sign-in have to be in
    // place before the Sync page is opened, or it would not open on the account page.
    setModes(false, true);
    signInToCloud();
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbSync"), true);
    ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);

    dialogs.answers = {UserDialogs::Answer::Cancel};
    // The second argument of ModeButton is the mode: 0 is none, 1 is Wi-Fi and 2 is cloud. A
    // cancelled question must leave both the page and the sign-in as they were.
    w->ModeButton(Pref_win::kCloudAccountPage, 0)->Press();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0], QStringLiteral("Are you sure?\n\nThis will log you out of the Bellwick Cloud"));
    EXPECT_EQ(w->Page(), Pref_win::kCloudAccountPage);
    EXPECT_FALSE(signedOut());

    // Cloud asks nothing and shows the introduction, although signed in.
    w->ModeButton(Pref_win::kCloudAccountPage, 2)->Press();
    // Still one question, the cancelled one from before.
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(w->Page(), Pref_win::kCloudIntroPage);
    EXPECT_FALSE(signedOut());

    // The cloud row has left the account page, so state 11 brings it back before the Wi-Fi row is
    // tried with Ok.
    w->StateTransition(11);
    dialogs.answers = {UserDialogs::Answer::Ok};
    w->ModeButton(Pref_win::kCloudAccountPage, 1)->Press();
    EXPECT_EQ(w->Page(), Pref_win::kWifiIntroPage);
    EXPECT_TRUE(signedOut());

    // Rows of the other pages, also for the mode already shown.
    dialogs.asked.clear();
    // Indexed by mode, so the target depends on the row pressed and not on the page that holds it.
    // The account page is left out of the loop because its rows may ask first.
    const int expected[3] = {Pref_win::kNoSyncPage, Pref_win::kWifiIntroPage, Pref_win::kCloudIntroPage};
    for (int page : {Pref_win::kWifiSyncPage, Pref_win::kWifiIntroPage, Pref_win::kCloudIntroPage, Pref_win::kNoSyncPage})
        for (int mode = 0; mode < 3; ++mode) {
            w->ModeButton(page, mode)->Press();
            EXPECT_EQ(w->Page(), expected[mode]) << page << " " << mode;
        }
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(PrefWinControls, FullResync) {
    auto phone = addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes);
    phone->SetLastSynced(utcDate(2026, 3, 1, 9, 0));
    phone->SetMinDateForNextSync(utcDate(2026, 3, 1, 9, 0));
    // Made with Wi-Fi off: disabled, and it stays so when Wi-Fi comes on.
    Pref_win* w = open();
    // Whether the button is enabled is settled when the window is made, which is why the window is
    // deleted and opened again before it is expected to be enabled.
    EXPECT_FALSE(w->pbResync->isEnabled());
    app->Prefs->SetWinPrefsSyncWifi(true);
    EXPECT_FALSE(w->pbResync->isEnabled());
    delete w;
    w = open();
    EXPECT_TRUE(w->pbResync->isEnabled());

    dialogs.answers = {UserDialogs::Answer::Cancel};
    w->pbResync->click();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].startsWith(QStringLiteral("Ready to Sync Everything\n\n")));
    // Cancel keeps the March date; only Ok below moves it to zero.
    EXPECT_GT(phone->GetMinDateForNextSync().TotalSeconds(), 0);

    dialogs.answers = {UserDialogs::Answer::Ok};
    w->pbResync->click();
    EXPECT_EQ(phone->GetMinDateForNextSync().TotalSeconds(), 0);
    // A last sync before 2010 is what the status line shows as "Sync pending...", so after a full
    // resync the device looks as if it had never synced.
    EXPECT_LT(phone->LastSynced().Year(), 2010);

    // Without DNS-SD: the support message instead, and the notice.
    dnssd.available = false;
    delete w;
    w = open();
    dialogs.asked.clear();
    w->pbResync->click();
    ASSERT_EQ(dialogs.asked.size(), 1);
    // Only the start is compared, which leaves the contact details open. The notice's own action
    // further down gives the same sentence without them.
    EXPECT_TRUE(dialogs.asked[0].startsWith(QStringLiteral("Avahi (Bonjour) could not be started on this computer. Please contact ")));
    EXPECT_FALSE(w->Label1211->isHidden());
    EXPECT_FALSE(w->canvasSyncNotAvailable->isHidden());
    EXPECT_TRUE(w->lLastSync->isHidden());
    EXPECT_TRUE(w->Label1211_Action());
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("Avahi (Bonjour) could not be started on this computer."));
}

TEST_F(PrefWinControls, LinksAndMobilePages) {
    Pref_win* w = open();
    EXPECT_TRUE(w->Label1211->isHidden());
    EXPECT_FALSE(w->lLastSync->isHidden());
    // No sync log yet: a beep, no browser.
    EXPECT_TRUE(w->lViewSyncLog_Action());
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_TRUE(w->lblWhatAboutiCloud_Action());
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].message, QStringLiteral("Why can't I use iCloud?"));
    EXPECT_EQ(dialogs.dialogs[0].actionCaption, QStringLiteral("Ok"));
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    EXPECT_TRUE(w->lHelpDesktopSync->URL.endsWith(QStringLiteral("/dev/help/computer-sync-via-a-shared-drive/")));
    w->bShowMobileURL->click();
    w->pbGetiOSVersion->click();
    ASSERT_EQ(shell.openedUrls.size(), 2);
    // Both buttons must lead to the same page, whatever its address is.
    EXPECT_EQ(shell.openedUrls[0], shell.openedUrls[1]);
    w->HelpHowToSync();
    EXPECT_TRUE(dialogs.asked.last().endsWith(
        QStringLiteral("\n\nAfter that, it will keep syncing automatically in the background.")));
}

// Opening stores nothing; each option stores its preference and moves every
// device's minimum date to the zero date.
TEST_F(PrefWinControls, MobileSyncOptions) {
    const Date march = utcDate(2026, 3, 1, 9, 0);
    auto phone = addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes);
    auto pad = addDevice(QStringLiteral("k2"), QStringLiteral("Pad"), SyncDevice::Yes);
    // A sync (its changes taken, then its end) clears the minimum date; a
    // later one is then taken.
    auto reset = [&] {
        // Gives both devices a date other than zero, so that a later move to zero can be seen.
        for (const auto& d : {phone, pad}) {
            d->ChangesTaken();
            d->SetLastSynced(march);
            d->SetMinDateForNextSync(march);
        }
    };
    auto moved = [&] {
        return phone->GetMinDateForNextSync().TotalSeconds() == 0 && pad->GetMinDateForNextSync().TotalSeconds() == 0;
    };
    reset();
    // Set before opening, since the stage decides whether the debug box is shown; the last part of
    // the test repeats this with the final stage.
    app->SetStageCode(1);
    Pref_win* w = open();
    EXPECT_TRUE(w->rbQuickStart->isChecked());
    EXPECT_FALSE(w->rbAll->isChecked());
    EXPECT_TRUE(w->cbInvoiced->isChecked());
    EXPECT_FALSE(w->cbShowXMLSync->isChecked());
    EXPECT_FALSE(w->cbShowXMLSync->isHidden());
    EXPECT_TRUE(app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly);
    EXPECT_TRUE(app->Prefs->WinPrefiPhoneIncludeInvoiced);
    // Filling the controls from the preferences must not count as a change by the user. If it did,
    // opening the window would already have moved these dates to zero.
    EXPECT_EQ(phone->GetMinDateForNextSync(), march);
    EXPECT_EQ(pad->GetMinDateForNextSync(), march);

    w->rbAll->click();
    EXPECT_FALSE(app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly);
    EXPECT_FALSE(w->rbQuickStart->isChecked());
    EXPECT_TRUE(moved());
    // Without this the dates would still be zero from the click before, and the next check would
    // pass even if the second button did nothing.
    reset();
    w->rbQuickStart->click();
    EXPECT_TRUE(app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly);
    EXPECT_TRUE(moved());
    reset();
    w->cbInvoiced->click();
    EXPECT_FALSE(app->Prefs->WinPrefiPhoneIncludeInvoiced);
    EXPECT_TRUE(moved());

    // Made again: the controls show the stored values.
    delete w;
    // The last click left the dates at zero. They are set again so that reopening with a stored
    // value other than the first one is also shown to move nothing.
    reset();
    w = open();
    EXPECT_FALSE(w->cbInvoiced->isChecked());
    EXPECT_EQ(phone->GetMinDateForNextSync(), march);

    w->cbShowXMLSync->click();
    EXPECT_TRUE(app->Prefs->WinPrefiPhoneShowXML);
    ASSERT_NE(wXMLTest::Current(), nullptr);
    EXPECT_TRUE(wXMLTest::Current()->isVisible());
    w->cbShowXMLSync->click();
    EXPECT_FALSE(app->Prefs->WinPrefiPhoneShowXML);
    // The debug box stores its preference and shows the test window, but unlike the sync options
    // it leaves the minimum dates alone.
    EXPECT_EQ(phone->GetMinDateForNextSync(), march);

    // A final release build hides the debug box.
    delete w;
    app->SetStageCode(App::kFinalStage);
    w = open();
    EXPECT_TRUE(w->cbShowXMLSync->isHidden());
    EXPECT_FALSE(w->cbShowXMLSync->isChecked());
}

// Pictures of the five pages for looking at (BELLWICK_GRAB_DIR names the folder).
TEST_F(PrefWinControls, GrabEachSyncPage) {
    setModes(true, false);
    app->Prefs->LastCloudSyncMessage = QStringLiteral("Up to date as of 10:00");
    dnssd.available = false;
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbSync"), true);
    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    auto grab = [&](const char* name, int state) {
        // A negative state photographs the page as it was opened; any other value runs that state
        // first.
        if (state >= 0)
            w->StateTransition(state);
        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        const QImage image = w->grab().toImage();
        EXPECT_EQ(image.width(), Pref_win::kWidth);
        // With the variable unset the folder is empty and nothing is written, but the transitions
        // and the width check still run.
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    };
    grab("wifi-sync", -1);
    grab("wifi-intro", 8);
    grab("cloud-intro", 0);
    grab("cloud-account", 11);
    grab("no-sync", 3);
    EXPECT_EQ(w->Page(), Pref_win::kNoSyncPage);
}

}  // namespace
