// The Sync pages of the preferences window: the mode rows, the state
// machine that moves between the five sync panels, and their controls.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsDates.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileClosing.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/RecoveryJournal.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "sync/device/NetworkUtils.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/StaticURL.h"
#include "windows/devicesync/wXMLTest.h"
#include "windows/preferences/Toolbar1.h"
#include "windows/support/Open_Quit_win.h"
#include "windows/support/SupportAddresses.h"
#include "ui/ShellCommands.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

const QString Pref_win::kSignedInHeader = QStringLiteral("You're signed in as <<username>>");

namespace {

const QString kCheck = QStringLiteral(" \u2713");

App* app() {
    return App::instance();
}

// The paired devices' dates were moved here (every phone owed its whole set
// again): no record change tells the recovery journal of it, so it is told,
// or a kill before the next save forgets what the user asked for and the
// phones go on getting only their changes.
void devicesOwedAgain() {
    if (App* a = app(); a && a->FileKeeper)
        if (RecoveryJournal* journal = a->FileKeeper->Journal())
            journal->NoteFileChanged();
}

// The mode rows: [page][None, WiFi, Cloud] button and label names.
struct ModeRow {
    int page;
    const char* buttons[3];
    const char* labels[3];
};
const ModeRow kModeRows[] = {
    {6, {"btnNoSync1", "btnWiFiSync1", "btnCloudSync1"}, {"lblNone1", "lblWiFi1", "lblCloud1"}},
    {7, {"btnNoSync", "btnWiFiSync", "btnCloudSync"}, {"lblNone", "lblWiFi", "lblCloud"}},
    {8, {"btnNoSync2", "btnWiFiSync2", "btnCloudSync2"}, {"lblNone2", "lblWiFi2", "lblCloud2"}},
    {9, {"btnNoSync3", "btnWiFiSync3", "btnCloudSync3"}, {"lblNone3", "lblWiFi3", "lblCloud3"}},
    {11, {"btnNoSync4", "btnWiFiSync4", "btnCloudSync4"}, {"lblNone4", "lblWiFi4", "lblCloud4"}},
};

const ModeRow* modeRow(int page) {
    for (const ModeRow& r : kModeRows)
        if (r.page == page)
            return &r;
    return nullptr;
}

QString vendorPage(const QString& path) {
    const QString site = app() ? app()->VendorSite.Address : App::WebSite().Address;
    return site + path;
}

QString supportMail() {
    return app() ? app()->VendorSite.SupportMail : App::WebSite().SupportMail;
}

}  // namespace

Button* Pref_win::ModeButton(int p, int mode) const {
    const ModeRow* r = modeRow(p);
    return r && mode >= 0 && mode < 3 ? Control<Button>(QString::fromLatin1(r->buttons[mode])) : nullptr;
}

QLabel* Pref_win::ModeLabel(int p, int mode) const {
    const ModeRow* r = modeRow(p);
    return r && mode >= 0 && mode < 3 ? Control<QLabel>(QString::fromLatin1(r->labels[mode])) : nullptr;
}

void Pref_win::wireSync() {
    for (const ModeRow& r : kModeRows)
        for (int mode = 0; mode < 3; ++mode)
            connect(ModeButton(r.page, mode), &Button::ButtonPushed, this,
                    [this, p = r.page, mode] { ModeButtonPushed(p, mode); });

    connect(rbAll, &QRadioButton::toggled, this, [this](bool on) {
        if (Freeze || !on)
            return;
        try {
            if (app() && app()->Prefs)
                app()->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = !rbAll->isChecked();
            MarkFavoriteProjectsForIOS();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("Pref_win.rbAll.Action"), 3, std::current_exception());
        }
    });
    connect(rbQuickStart, &QRadioButton::toggled, this, [this](bool on) {
        if (Freeze || !on)
            return;
        try {
            if (app() && app()->Prefs)
                app()->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = rbQuickStart->isChecked();
            MarkFavoriteProjectsForIOS();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("Pref_win.rbQuickStart.Action"), 3, std::current_exception());
        }
    });
    connect(cbInvoiced, &QCheckBox::toggled, this, [this](bool on) {
        if (Freeze)
            return;
        try {
            if (app() && app()->Prefs)
                app()->Prefs->WinPrefiPhoneIncludeInvoiced = on;
            if (app() && app()->SyncKeyKeeper) {
                app()->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
                devicesOwedAgain();
            }
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("Pref_win.cbInvoiced.Action"), 3, std::current_exception());
        }
    });
    connect(cbShowXMLSync, &QCheckBox::toggled, this, [this](bool on) {
        if (Freeze)
            return;
        // The traffic window only shows documents while the preference is on,
        // so the box switches it for this run (it is never stored).
        if (on) {
            if (app() && app()->Prefs)
                app()->Prefs->WinPrefiPhoneShowXML = true;
            wXMLTest::ShowSyncCommunicationsBox(true);
        } else if (app() && app()->Prefs) {
            app()->Prefs->WinPrefiPhoneShowXML = false;
        }
    });
    connect(pbResync, &QPushButton::clicked, this, &Pref_win::pbResync_Action);
    connect(btnStartWifi, &QPushButton::clicked, this, [this] { StateTransition(10); });
    connect(btnContinueCloud, &QPushButton::clicked, this, [this] { StateTransition(13); });
    connect(pbGetiOSVersion, &QPushButton::clicked, this, &Pref_win::OpenMobileAppPage);
    connect(btnSyncNow, &QPushButton::clicked, this, &Pref_win::btnSyncNow_Action);
    connect(btnCloudLogout, &QPushButton::clicked, this, [this] { StateTransition(12); });
    connect(bShowMobileURL, &QPushButton::clicked, this, &Pref_win::OpenMobileAppPage);
    lLastCloudSync->installEventFilter(this);
    // The links handle their clicks themselves, so no address opens.
    for (StaticURL* l : {Label1211, lViewSyncLog, lblWhatAboutiCloud, Control<StaticURL>(QStringLiteral("Label121"))})
        l->installEventFilter(this);
    Control(QStringLiteral("Canvas1"))->installEventFilter(this);
}

void Pref_win::rbAll_Open() {
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    Freeze = true;
    rbAll->setChecked(!(prefs ? prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load() : true));
    Freeze = false;
}

void Pref_win::rbQuickStart_Open() {
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    Freeze = true;
    rbQuickStart->setChecked(prefs ? prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load() : true);
    Freeze = false;
}

void Pref_win::cbInvoiced_Open() {
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    Freeze = true;
    cbInvoiced->setChecked(prefs ? prefs->WinPrefiPhoneIncludeInvoiced.load() : true);
    Freeze = false;
}

void Pref_win::cbShowXMLSync_Open() {
    if (app() && app()->StageCode() == App::kFinalStage)
        cbShowXMLSync->hide();
    Freeze = true;
    cbShowXMLSync->setChecked(false);
    Freeze = false;
}

void Pref_win::pbResync_Open() {
    // Decided once, when the window opens.
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    pbResync->setEnabled(prefs && prefs->WinPrefsSyncWifi);
}

void Pref_win::lLastSync_Open() {
    UpdateLastSyncedText();
}

void Pref_win::Label1211_Open() {
    try {
        if (!NetworkUtils::BonjourIsOk()) {
            Label1211->show();
            canvasSyncNotAvailable->show();
            lLastSync->hide();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.Label1211.Open"), 3, std::current_exception());
    }
    QPalette pal = Label1211->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    Label1211->setPalette(pal);
    Label1211->Setup();
    lViewSyncLog->Setup();
    lblWhatAboutiCloud->Setup();
}

void Pref_win::lHelpDesktopSync_Open() {
    lHelpDesktopSync->URL = vendorPage(QStringLiteral("/dev/help/computer-sync-via-a-shared-drive/"));
    lHelpDesktopSync->Setup();
}

void Pref_win::setRowCaptions(int p, const QString& none, const QString& wifi, const QString& cloud) {
    ModeLabel(p, 0)->setText(none);
    ModeLabel(p, 1)->setText(wifi);
    ModeLabel(p, 2)->setText(cloud);
}

void Pref_win::applySyncPageChoice() {
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    const bool wifi = prefs && prefs->WinPrefsSyncWifi;
    const bool cloud = prefs && prefs->WinPrefSyncCloud;
    if (wifi == cloud) {
        // Neither, or both: a contradiction resolved to no sync.
        StateTransition(3);
    } else if (wifi) {
        setRowCaptions(kWifiSyncPage, QStringLiteral("None"), QStringLiteral("WiFi") + kCheck, QStringLiteral("Cloud"));
        showPage(kWifiSyncPage);
    } else {
        // The labels of the Wi-Fi introduction, as the page switch has always
        // set them; state 11 marks the cloud account page's own.
        setRowCaptions(kWifiIntroPage, QStringLiteral("None"), QStringLiteral("WiFi"), QStringLiteral("Cloud") + kCheck);
        // Cloud sync stays on when the sign-in at start was refused or the
        // data file closed: the account page would then claim a sign-in and
        // offer Sign Out, so the introduction, whose Continue signs in,
        // shows instead.
        StateTransition(signedInToCloud() ? 11 : 0);
    }
}

bool Pref_win::signedInToCloud() const {
    App* a = app();
    return a && a->Dravik && a->Dravik->isLoggedIn();
}

void Pref_win::showSyncPageOfMode() {
    const int shown = Page();
    const bool onSyncPage = shown == kWifiSyncPage || shown == kWifiIntroPage || shown == kCloudIntroPage ||
                            shown == kCloudAccountPage || shown == kNoSyncPage;
    if (!onSyncPage)
        return;  // the next opening of the Sync page chooses its page anew
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    const bool wifi = prefs && prefs->WinPrefsSyncWifi;
    const bool cloud = prefs && prefs->WinPrefSyncCloud;
    // What the page shows, not what choosing a mode does: nothing is stored
    // and no one is signed in or out here.
    if (wifi == cloud) {
        showPage(kNoSyncPage);
    } else if (wifi) {
        setRowCaptions(kWifiSyncPage, QStringLiteral("None"), QStringLiteral("WiFi") + kCheck, QStringLiteral("Cloud"));
        showPage(kWifiSyncPage);
    } else if (!signedInToCloud()) {
        showPage(kCloudIntroPage);
    } else {
        QString header = kSignedInHeader;
        App* a = app();
        header.replace(QStringLiteral("<<username>>"), a && a->Dravik ? a->Dravik->mCurrentUserName : QString());
        lCloudSignedInHeader->setText(header);
        lblCloud3->setText(QStringLiteral("Cloud") + kCheck);
        showPage(kCloudAccountPage);
    }
}

void Pref_win::initSyncPrefs() {
    lblSyncProsCons->hide();
    // The page the stored modes give is chosen where the Sync page is opened
    // (PressButton), not here: here it would replace the page that a state
    // or another toolbar item has just shown.
}

void Pref_win::StateTransition(int state) {
    if (WindowHasBeenClosed)
        return;
    // The Sync page moved: it no longer follows the stored mode by itself.
    ++mSyncPageMoves;
    try {
        runState(state);
        // Sync off, Wi-Fi start and the cloud account leave the page of the
        // mode now stored: from here it follows the mode again, so that a
        // sign-out from elsewhere (a changed password, the data file
        // closing) takes away an account page that says "You're signed in".
        if ((state == 3 || state == 10 || state == 11) && mHeld && !WindowHasBeenClosed)
            mHeld->Note(QStringLiteral("SyncMode"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.StateTransition"), 3, std::current_exception());
    }
}

void Pref_win::signOut() {
    if (app() && app()->Dravik)
        app()->Dravik->Logout(true, true);
}

void Pref_win::runState(int state) {
    App* a = app();
    Preferences_o* prefs = a ? a->Prefs.get() : nullptr;
    switch (state) {
    case 0:
        showPage(kCloudIntroPage);
        lblWhatAboutiCloud->show();
        cWhatAboutICloud->show();
        break;
    case 3: {
        const bool cloudWasOn = prefs && prefs->WinPrefSyncCloud;
        // The sign-out goes first, while cloud sync is still on: the sync it
        // asks for sends the changes that wait. With cloud sync already off
        // that sync would not start, and the last work would stay in this
        // computer's database until the same account signs in here again.
        if (a && a->Dravik && cloudWasOn)
            signOut();
        if (prefs) {
            prefs->WinPrefSyncCloud = false;
            prefs->SetWinPrefsSyncWifi(false);
        }
        if (a && a->SyncKeyKeeper)
            a->SyncKeyKeeper->StopAllSyncing();
        if (prefs)
            prefs->Write();
        showPage(kNoSyncPage);
        update();
        break;
    }
    case 8:
        showPage(kWifiIntroPage);
        if (a && a->Dravik && prefs && prefs->WinPrefSyncCloud) {
            signOut();
            prefs->WinPrefSyncCloud = false;
        }
        lblSyncProsCons->show();
        btnStartWifi->show();
        setRowCaptions(kWifiIntroPage, QStringLiteral("None"), QStringLiteral("WiFi") + kCheck, QStringLiteral("Cloud"));
        update();
        break;
    case 10:
        wifiStart();
        break;
    case 11: {
        showPage(kCloudAccountPage);
        QString header = kSignedInHeader;
        header.replace(QStringLiteral("<<username>>"), a && a->Dravik ? a->Dravik->mCurrentUserName : QString());
        lCloudSignedInHeader->setText(header);
        lblCloud3->setText(QStringLiteral("Cloud") + kCheck);
        if (prefs) {
            prefs->WinPrefSyncCloud = true;
            prefs->SetWinPrefsSyncWifi(false);
        }
        update();
        break;
    }
    case 12:
        signOutQuestion();
        break;
    case 13:
        cloudSignIn();
        break;
    default:
        break;
    }
}

void Pref_win::wifiStart() {
    App* a = app();
    // Hidden for the rest of this window's life.
    lUsingBellwickOnIPhone->hide();
    showPage(kWifiSyncPage);
    lblWiFi1->setText(QStringLiteral("WiFi") + kCheck);
    SyncKeeper::SetSyncToWifi(true);
    SyncDeviceKeeper* devices = a ? a->SyncKeyKeeper.get() : nullptr;
    if (!devices || devices->GetNumberOfDevices() < 1) {
        UserDialogs::MessageDialog d;
        d.icon = UserDialogs::Icon::Note;
        d.message = QStringLiteral("To start syncing, please select this computer on your mobile device");
        d.explanation = QStringLiteral("Open Bellwick on your mobile device, press the gear icon on top of the main "
                                       "screen, choose Desktop Sync, Sync With and choose this computer.") +
                        QStringLiteral("\n\n") +
                        QStringLiteral("After that, it will keep syncing automatically in the background whenever "
                                       "both copies of Bellwick are open.");
        d.actionCaption = QStringLiteral("OK");
        d.alternateCaption = QStringLiteral("Troubleshooting Tips");
        d.cancelShown = false;
        if (UserDialogs::instance().Dialog(d) == UserDialogs::Answer::Alternate)
            DesktopShell::instance().openUrlOrTell(QUrl(vendorPage(QStringLiteral("/dev/help/wifi-sync-troubleshooting/"))));
        return;
    }
    for (const auto& device : devices->GetSyncDevices()) {
        const auto answer = UserDialogs::instance().Box(
            QStringLiteral("Resume syncing with ") + device->DisplayName + QStringLiteral("?"),
            UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo);
        if (answer == UserDialogs::Answer::Yes)
            device->SyncAllowed = 1;
    }
}
void Pref_win::signOutQuestion() {
    UserDialogs::MessageDialog d;
    d.icon = UserDialogs::Icon::Caution;
    d.message = QStringLiteral("Do you want to sign out?");
    d.explanation = QStringLiteral("You can keep working and your data will sync next time you sign in or sign out "
                                   "completely to let someone else sign in. ");
    d.actionCaption = QStringLiteral("Sign out completely");
    d.alternateCaption = QStringLiteral("Work offline");
    d.cancelShown = true;
    const auto answer = UserDialogs::instance().Dialog(d);
    if (answer == UserDialogs::Answer::Action) {
        runState(3);
        if (File::FileLoaded)
            File::SaveAndClose();
        close();
        if (App* a = app(); a && a->NoFileWindow)
            a->NoFileWindow->ShowModal();
    } else if (answer == UserDialogs::Answer::Alternate) {
        signOut();
        runState(3);
    }
}

void Pref_win::cloudSignIn() {
    App* a = app();
    if (!a || !a->Dravik)
        return;
    btnCloudLogout->setEnabled(false);
    btnContinueCloud->setEnabled(false);
    OKBut->setEnabled(false);
    pwCloudLogin->show();
    signOut();
    if (a->Prefs)
        a->Prefs->LastCloudSyncMessage = QStringLiteral("Prepping first sync...");
    // The sign-in waits in its own event loops; the window may be closed
    // and destroyed meanwhile.
    QPointer<Pref_win> self(this);
    const bool signedIn = a->Dravik->Login(QString(), QString());
    if (signedIn) {
        if (self)
            self->StateTransition(11);
    } else {
        UserDialogs::instance().Message(
            QStringLiteral("We couldn't sign you in. If you keep having trouble, we're happy to help at ") + supportMail());
    }
    if (!self || WindowHasBeenClosed)
        return;
    pwCloudLogin->hide();
    OKBut->setEnabled(true);
    btnContinueCloud->setEnabled(true);
    btnCloudLogout->setEnabled(true);
}

void Pref_win::ModeButtonPushed(int p, int mode) {
    static const int states[3] = {3, 8, 0};
    if (mode < 0 || mode > 2)
        return;
    if (p == kCloudAccountPage && mode != 2) {
        const auto answer = UserDialogs::instance().Box(
            QStringLiteral("Are you sure?\n\nThis will log you out of the Bellwick Cloud"), UserDialogs::Icon::Question,
            UserDialogs::Buttons::OkCancel);
        if (answer != UserDialogs::Answer::Ok)
            return;
    }
    StateTransition(states[mode]);
}

void Pref_win::UpdateLastSyncedText() {
    try {
        App* a = app();
        std::optional<Date> last;
        if (a && a->SyncKeyKeeper)
            last = a->SyncKeyKeeper->GetLastSync();
        const Date now = Date::now();
        QString device;
        if (!last) {
            device = QStringLiteral("None yet");
        } else if (last->Year() < 2010) {
            device = QStringLiteral("Sync pending...");
        } else {
            const QDate today(now.Year(), now.Month(), now.Day());
            const QDate day(last->Year(), last->Month(), last->Day());
            if (day == today)
                device = QStringLiteral("Today at ") + Utils::ShortTimeWorking(*last);
            else if (day == today.addDays(-1))
                device = QStringLiteral("Yesterday at ") + Utils::ShortTimeWorking(*last);
            else
                device = Utils::ShortDateWorking(*last) + QStringLiteral(" ") + Utils::ShortTimeWorking(*last);
        }
        lLastSync->setText(QStringLiteral("Last sync: ") + device);
        if (!a || !a->Dravik)
            throw std::runtime_error("no sync controller");
        QString cloud;
        const QString message = a->Prefs ? a->Prefs->LastCloudSyncMessage : QString();
        // A sync that signed the user out (a changed password, items of
        // another account) also pauses syncing, but a restart resumes nothing
        // then: its own status says why syncing stopped.
        if (a->Dravik->PauseSyncing && (a->Dravik->isLoggedIn() || message.isEmpty()))
            cloud = QStringLiteral("Sync is paused. Restart Bellwick to resume.");
        else if (!message.isEmpty())
            cloud = QStringLiteral("Sync status: ") + message;
        else
            cloud = QStringLiteral("Sync status: Sync has not yet started.");
        lLastCloudSync->setText(cloud);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.UpdateLastSyncedText"), 3, std::current_exception());
        lLastSync->clear();
    }
}

void Pref_win::MarkFavoriteProjectsForIOS() {
    try {
        if (app() && app()->SyncKeyKeeper) {
            app()->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
            devicesOwedAgain();
        }
    } catch (...) {
        Debug::WarningFor(QStringLiteral("Pref_win.MarkFavoriteProjectsForIOS"), 3, std::current_exception());
    }
}

void Pref_win::HelpHowToSync() {
    UserDialogs::instance().Message(
        QStringLiteral("To start syncing, please open Bellwick on your mobile device, then go into the Settings, choose "
                       "Desktop Sync, Sync With and choose this computer.") +
        QStringLiteral("\n\nAfter that, it will keep syncing automatically in the background."));
}

void Pref_win::pbResync_Action() {
    try {
        if (!NetworkUtils::BonjourIsOk()) {
            UserDialogs::instance().Message(QStringLiteral("Avahi (Bonjour) could not be started on this computer. Please contact ") +
                                            supportMail());
            return;
        }
        const QString text =
            QStringList{QStringLiteral("Ready to Sync Everything"),
                        QStringLiteral("This may restore data in some situations but is not required for normal "
                                       "syncing which happens automatically."),
                        QStringLiteral("Bellwick will synchronize all data the next time your iPhone/iPod/iPad "
                                       "connects."),
                        QStringLiteral("If nothing is syncing, this feature likely won't help.  Instead please Open "
                                       "Bellwick on your mobile device, then go into the Settings, choose Desktop "
                                       "Sync, Sync With and choose this computer.")}
                .join(QStringLiteral("\n\n"));
        if (UserDialogs::instance().Box(text, UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) !=
            UserDialogs::Answer::Ok)
            return;
        if (App* a = app(); a && a->SyncKeyKeeper) {
            a->SyncKeyKeeper->SetAllDevicesToAskForFullDataNextSync();
            Date zero;
            zero.SetTotalSeconds(0);
            a->SyncKeyKeeper->SetMinDateForNextSync(zero, QString());
            devicesOwedAgain();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.pbResync.Action"), 3, std::current_exception());
    }
}

bool Pref_win::Label1211_Action() {
    UserDialogs::instance().Message(QStringLiteral("Avahi (Bonjour) could not be started on this computer."));
    return true;
}

bool Pref_win::lViewSyncLog_Action() {
    if (app() && app()->SyncLogger)
        app()->SyncLogger->ShowFile();
    else
        UserDialogs::instance().Beep();
    return true;
}

bool Pref_win::lblWhatAboutiCloud_Action() {
    UserDialogs::MessageDialog d;
    d.icon = UserDialogs::Icon::Note;
    d.message = QStringLiteral("Why can't I use iCloud?");
    d.explanation =
        QStringList{QStringLiteral("iCloud is convenient because you probably already have an account. "
                                   "Unfortunately, it also has some limitations. "),
                    QStringLiteral("iCloud won't allow syncing for teams or Bellwick for Windows or Android."),
                    QStringLiteral("We want everyone to be on the same page and able to sync to any device you might "
                                   "have. So we decided to provide our own cloud that can do all of this. It costs us "
                                   "more money to operate but we think it's worth it.")}
            .join(QStringLiteral("\n\n"));
    d.actionCaption = QStringLiteral("Ok");
    d.cancelShown = false;
    UserDialogs::instance().Dialog(d);
    return true;
}

bool Pref_win::lLastCloudSync_MouseDown() {
    UserDialogs::instance().Message(lLastCloudSync->text());
    return false;
}

void Pref_win::btnSyncNow_Action() {
    if (App* a = app())
        ShellCommands::Of().mSyncNow();
}

void Pref_win::OpenMobileAppPage() {
    DesktopShell::instance().openUrlOrTell(QUrl(SupportAddresses::current().AppStorePage));
}
