#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsDates.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileLifeCycle.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "sync/device/NetworkUtils.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/StaticURL.h"
#include "windows/devicesync/wXMLTest.h"
#include "windows/preferences/Toolbar1.h"
#include "windows/support/Open_Quit_win.h"
#include "windows/support/SupportAddresses.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

QPointer<Pref_win> Pref_win::sWindow;
const QString Pref_win::kSignedInHeader = QStringLiteral("You're signed in as <<username>>");

namespace {

const QString kCheck = QStringLiteral(" \u2713");

struct PaneInfo {
    const char* name;
    int page;
    const char* title;
};
// The toolbar items and the panels they show.
const PaneInfo kPanes[] = {
    {"tbGeneral", 0, "General"},   {"tbRounding", 1, "Rounding"}, {"tbBackups", 2, "Backups"},
    {"tbMenuBar", 3, "Menu Bar"},  {"tbUpdate", 4, "Update"},     {"tbSync", -1, "Sync"},
    {"tbNotifications", 10, "Notifications"},
};

App* app() {
    return App::instance();
}

// Places a control of a panel by window coordinates (the panel lies at 20, 20).
template <typename W>
W* place(W* widget, int left, int top, int width, int height) {
    widget->setGeometry(left - 20, top - 20, width, height);
    return widget;
}

QLabel* label(QWidget* panel, const QString& text, int left, int top, int width, int height,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool multiLine = false) {
    auto* l = place(new QLabel(text, panel), left, top, width, height);
    l->setAlignment(align);
    l->setWordWrap(multiLine);
    return l;
}

QLabel* link(QWidget* panel, const QString& text, int left, int top, int width, int height) {
    auto* l = label(panel, QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), left, top, width, height);
    l->setTextFormat(Qt::RichText);
    l->setOpenExternalLinks(false);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

QPushButton* button(QWidget* panel, const QString& text, int left, int top, int width, int height) {
    return place(new QPushButton(text, panel), left, top, width, height);
}

CanvasRetina* picture(QWidget* panel, const QString& name, int left, int top, int width, int height) {
    auto* c = place(new CanvasRetina(panel), left, top, width, height);
    c->Init(name);
    return c;
}

QString vendorPage(const QString& path) {
    const QString site = app() ? app()->VendorSite.Address : App::WebSite().Address;
    return site + path;
}

QString supportMail() {
    return app() ? app()->VendorSite.SupportMail : App::WebSite().SupportMail;
}

}  // namespace

Pref_win* Pref_win::Instance() {
    // A closed window waits for its deletion; the next one is made anew.
    if (!sWindow || sWindow->WindowHasBeenClosed)
        sWindow = new Pref_win;
    return sWindow;
}

Pref_win* Pref_win::Current() {
    return sWindow;
}

Pref_win::Pref_win(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Pref_win"));
    PrefToolbar = new Toolbar1(this);
    PrefToolbar->move(0, 0);
    PrefToolbar->resize(kWidth, PrefToolbar->sizeHint().height());
    Content = new QWidget(this);
    Content->setGeometry(0, PrefToolbar->height(), kWidth, kHeight);
    setFixedSize(kWidth, PrefToolbar->height() + kHeight);

    TabPanel1 = new QStackedWidget(Content);
    TabPanel1->setGeometry(20, 20, 512, 596);
    for (int i = 0; i < 12; ++i)
        TabPanel1->addWidget(new QWidget);
    OKBut = new QPushButton(QStringLiteral("OK"), Content);
    OKBut->setDefault(true);
    OKBut->setGeometry(kWidth - 100, kHeight - 40, 80, 22);
    connect(OKBut, &QPushButton::clicked, this, &QWidget::close);
    pwCloudLogin = new QLabel(QStringLiteral("\u25CC"), Content);
    pwCloudLogin->setGeometry(kWidth - 130, kHeight - 40, 16, 16);
    pwCloudLogin->hide();

    for (int p : {kWifiSyncPage, kWifiIntroPage, kCloudIntroPage, kCloudAccountPage, kNoSyncPage})
        buildModeRow(p);
    buildWifiSyncPage();
    buildWifiIntroPage();
    buildCloudIntroPage();
    buildCloudAccountPage();
    buildNoSyncPage();

    UpdateLastSynced = new QTimer(this);
    UpdateLastSynced->setInterval(1000);
    connect(UpdateLastSynced, &QTimer::timeout, this, &Pref_win::UpdateLastSyncedText);
    UpdateLastSynced->start();

    connect(TabPanel1, &QStackedWidget::currentChanged, this, [this] {
        AskUserAboutRounding();
        initSyncPrefs();
    });
    connect(PrefToolbar, &Toolbar1::Action, this, [this](const QString& name) { PressButton(name, false); });

    openHandlers();
    const QString pane = app() && app()->Prefs ? app()->Prefs->WinPrefsCurrentPrefPane : QString();
    PressButton(pane.isEmpty() ? QStringLiteral("tbGeneral") : pane, true);
}

QWidget* Pref_win::page(int index) const {
    return TabPanel1->widget(index);
}

int Pref_win::Page() const {
    return TabPanel1->currentIndex();
}

Button* Pref_win::ModeButton(int p, int mode) const {
    return (p >= 0 && p < 12 && mode >= 0 && mode < 3) ? mModeButtons[p][mode] : nullptr;
}

QLabel* Pref_win::ModeLabel(int p, int mode) const {
    return (p >= 0 && p < 12 && mode >= 0 && mode < 3) ? mModeLabels[p][mode] : nullptr;
}

void Pref_win::buildModeRow(int p) {
    static const char* pictures[3] = {"Cancel264.png", "WifiSymbol64", "CloudSync64"};
    static const char* captions[3] = {"None", "WiFi", "Cloud"};
    static const int lefts[3] = {145, 242, 340};
    QWidget* panel = page(p);
    for (int mode = 0; mode < 3; ++mode) {
        auto* b = place(new Button(panel), lefts[mode], 28, 64, 64);
        b->Init(QString::fromLatin1(pictures[mode]), QString(), QString(), QString(), false, false, false, QString());
        connect(b, &Button::ButtonPushed, this, [this, p, mode] { ModeButtonPushed(p, mode); });
        mModeButtons[p][mode] = b;
        QString caption = QString::fromLatin1(captions[mode]);
        if ((p == kCloudIntroPage && mode == 2) || (p == kNoSyncPage && mode == 0))
            caption += kCheck;
        mModeLabels[p][mode] = label(panel, caption, lefts[mode], 96, 64, 20, Qt::AlignCenter);
    }
}

void Pref_win::buildWifiSyncPage() {
    QWidget* panel = page(kWifiSyncPage);
    lblWiFi1 = mModeLabels[kWifiSyncPage][1];
    label(panel, QStringLiteral("Sync to your mobile device locally"), 20, 134, 509, 51, Qt::AlignCenter, true);
    label(panel, QStringLiteral("Sync"), 41, 199, 100, 20);
    label(panel, QStringLiteral("Options"), 253, 199, 100, 20);
    rbAll = place(new QRadioButton(QStringLiteral("All projects"), panel), 57, 217, 201, 20);
    rbQuickStart = place(new QRadioButton(QStringLiteral("QuickStart menu projects only"), panel), 57, 239, 204, 20);
    auto* group = new QButtonGroup(panel);
    group->addButton(rbAll);
    group->addButton(rbQuickStart);
    rbAll->setChecked(true);
    cbInvoiced = place(new QCheckBox(QStringLiteral("Sync sessions marked Done"), panel), 274, 217, 238, 20);
    cbInvoiced->setChecked(true);
    cbShowXMLSync = place(new QCheckBox(QStringLiteral("Debug: Show Sync Communications "), panel), 274, 239, 245, 20);
    pbResync = button(panel, QStringLiteral("Do Full Sync..."), 57, 271, 131, 20);
    lLastSync = label(panel, QStringLiteral("Last sync:"), 63, 306, 205, 20);
    lViewSyncLog = link(panel, QStringLiteral("View sync log"), 350, 305, 131, 20);
    lViewSyncLog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    canvasSyncNotAvailable = picture(panel, QStringLiteral("infoicon_ongrey"), 39, 358, 18, 23);
    canvasSyncNotAvailable->hide();
    Label1211 = link(panel, QStringLiteral("Sync network is not available..."), 70, 360, 302, 26);
    Label1211->hide();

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
            Debug::WarningFor(QStringLiteral("Pref_win.rbQuickStart.Action"), 3, std::current_exception());
        }
    });
    connect(cbInvoiced, &QCheckBox::toggled, this, [this](bool on) {
        if (Freeze)
            return;
        try {
            if (app() && app()->Prefs)
                app()->Prefs->WinPrefiPhoneIncludeInvoiced = on;
            if (app() && app()->SyncKeyKeeper)
                app()->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
        } catch (...) {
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
    connect(Label1211, &QLabel::linkActivated, this, [this] { Label1211_Action(); });
    connect(lViewSyncLog, &QLabel::linkActivated, this, [this] { lViewSyncLog_Action(); });
}

void Pref_win::buildWifiIntroPage() {
    QWidget* panel = page(kWifiIntroPage);
    label(panel, QStringLiteral("Sync to your mobile devices locally"), 40, 142, 472, 56, Qt::AlignHCenter | Qt::AlignTop, true);
    const QString prosCons = QStringList{
        QStringLiteral("Pros"),
        QStringLiteral("   \u2022 Your records stays private"),
        QStringLiteral("   \u2022 Nothing is sent through the internet. No data is sent to us"),
        QStringLiteral("   \u2022 Fast"),
        QString(),
        QStringLiteral("Cons"),
        QStringLiteral("   \u2022 Won't sync to your other Mac/PCs"),
        QStringLiteral("   \u2022 Only syncs if both copies are open at the same time"),
        QStringLiteral("   \u2022 If you're away from your computer, it doesn't update"),
        QStringLiteral("   \u2022 Doesn\u2019t work on some networks"),
        QString()}.join(QLatin1Char('\n'));
    lblSyncProsCons = label(panel, prosCons, 40, 188, 482, 206, Qt::AlignLeft | Qt::AlignTop, true);
    lblSyncProsCons->hide();
    btnStartWifi = button(panel, QStringLiteral("Continue"), 236, 414, 80, 20);
    connect(btnStartWifi, &QPushButton::clicked, this, [this] { StateTransition(10); });
    picture(panel, QStringLiteral("infoicon_ongrey"), 289, 501, 21, 21);
    lHelpDesktopSync = place(new StaticURL(QStringLiteral("How to sync other computers?"), panel), 313, 500, 225, 20);
}

void Pref_win::buildCloudIntroPage() {
    QWidget* panel = page(kCloudIntroPage);
    label(panel, QStringLiteral("Easily sync all your devices"), 40, 142, 472, 56, Qt::AlignHCenter | Qt::AlignTop, true);
    const QString pros = QStringList{QStringLiteral("Pros"), QStringLiteral("   \u2022 Easy"),
                                     QStringLiteral("   \u2022 All your computers and mobile devices stay in sync"),
                                     QStringLiteral("   \u2022 Online backup "),
                                     QStringLiteral("   \u2022 Share projects with your team ")}
                             .join(QLatin1Char('\n'));
    lblCloudSyncProsCons = label(panel, pros, 40, 175, 482, 174, Qt::AlignLeft | Qt::AlignTop, true);
    btnContinueCloud = button(panel, QStringLiteral("Continue"), 228, 355, 80, 20);
    connect(btnContinueCloud, &QPushButton::clicked, this, [this] { StateTransition(13); });
    cWhatAboutICloud = picture(panel, QStringLiteral("infoicon_ongrey"), 364, 503, 21, 21);
    cWhatAboutICloud->hide();
    lblWhatAboutiCloud = link(panel, QStringLiteral("What about iCloud?"), 385, 501, 137, 20);
    lblWhatAboutiCloud->hide();
    connect(lblWhatAboutiCloud, &QLabel::linkActivated, this, [this] { lblWhatAboutiCloud_Action(); });
}

void Pref_win::buildCloudAccountPage() {
    QWidget* panel = page(kCloudAccountPage);
    lblCloud3 = mModeLabels[kCloudAccountPage][2];
    lCloudSignedInHeader = label(panel, kSignedInHeader, 40, 142, 472, 32, Qt::AlignCenter, true);
    label(panel,
          QStringLiteral("Sign in to your other devices as well.\nTo sign in on Bellwick for iPhone or iPad, tap the gear "
                         "symbol at the top of the main screen and then tap Cloud Sync."),
          40, 194, 465, 83, Qt::AlignCenter, true);
    pbGetiOSVersion = button(panel, QStringLiteral("Get Bellwick for iPhone/iPad"), 162, 316, 228, 20);
    connect(pbGetiOSVersion, &QPushButton::clicked, this, &Pref_win::OpenMobileAppPage);
    btnSyncNow = button(panel, QStringLiteral("Sync Now"), 46, 495, 80, 22);
    connect(btnSyncNow, &QPushButton::clicked, this, &Pref_win::btnSyncNow_Action);
    lLastCloudSync = label(panel, QStringLiteral("Sync Status: Up to date as of now"), 138, 513, 393, 38,
                           Qt::AlignRight | Qt::AlignTop, true);
    lLastCloudSync->installEventFilter(this);
    btnCloudLogout = button(panel, QStringLiteral("Sign Out"), 46, 525, 80, 22);
    connect(btnCloudLogout, &QPushButton::clicked, this, [this] { StateTransition(12); });
}

void Pref_win::buildNoSyncPage() {
    QWidget* panel = page(kNoSyncPage);
    label(panel, QStringLiteral("Sync all your time"), 40, 154, 472, 31, Qt::AlignCenter, true);
    label(panel, QStringLiteral("Choose Wifi or Cloud to get started"), 20, 187, 509, 20, Qt::AlignCenter);
    MobilePromo = picture(panel, QStringLiteral("iphone_promo"), 64, 345, 168, 211);
    lUsingBellwickOnIPhone =
        label(panel, QStringLiteral("Not using Bellwick on your \niPhone or iPad yet?\n\nSee what you're missing."), 233,
              385, 254, 93, Qt::AlignCenter, true);
    bShowMobileURL = button(panel, QStringLiteral("Find Out More..."), 283, 487, 144, 20);
    connect(bShowMobileURL, &QPushButton::clicked, this, &Pref_win::OpenMobileAppPage);
}

// What the controls set up when the window is made; nothing here stores a
// preference or touches a device.
void Pref_win::openHandlers() {
    Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
    Freeze = true;
    rbAll->setChecked(!(prefs ? prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load() : true));
    Freeze = false;
    Freeze = true;
    rbQuickStart->setChecked(prefs ? prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load() : true);
    Freeze = false;
    Freeze = true;
    cbInvoiced->setChecked(prefs ? prefs->WinPrefiPhoneIncludeInvoiced.load() : true);
    Freeze = false;
    if (app() && app()->StageCode() == App::kFinalStage)
        cbShowXMLSync->hide();
    Freeze = true;
    cbShowXMLSync->setChecked(false);
    Freeze = false;
    pbResync->setEnabled(prefs && prefs->WinPrefsSyncWifi);
    UpdateLastSyncedText();
    try {
        if (!NetworkUtils::BonjourIsOk()) {
            Label1211->show();
            canvasSyncNotAvailable->show();
            lLastSync->hide();
        }
    } catch (...) {
        Debug::WarningFor(QStringLiteral("Pref_win.Label1211.Open"), 3, std::current_exception());
    }
    lHelpDesktopSync->URL = vendorPage(QStringLiteral("/dev/help/computer-sync-via-a-shared-drive/"));
    lHelpDesktopSync->Setup();
}

void Pref_win::PressButton(const QString& name, bool push) {
    const PaneInfo* pane = nullptr;
    for (const PaneInfo& p : kPanes)
        if (name == QLatin1String(p.name))
            pane = &p;
    if (!pane)
        return;
    if (app() && app()->Prefs)
        app()->Prefs->WinPrefsCurrentPrefPane = name;
    if (push)
        PrefToolbar->Push(name);
    setWindowTitle(QString::fromLatin1(pane->title));
    const int height = pane->page < 0 ? kSyncHeight : kHeight;
    Content->resize(kWidth, height);
    OKBut->move(OKBut->x(), height - 40);
    pwCloudLogin->move(pwCloudLogin->x(), height - 37);
    setFixedSize(kWidth, PrefToolbar->height() + height);
    if (pane->page >= 0)
        showPage(pane->page);
    else
        applySyncPageChoice();
}

void Pref_win::showPage(int index) {
    TabPanel1->setCurrentIndex(index);
}

void Pref_win::setRowCaptions(int p, const QString& none, const QString& wifi, const QString& cloud) {
    mModeLabels[p][0]->setText(none);
    mModeLabels[p][1]->setText(wifi);
    mModeLabels[p][2]->setText(cloud);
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
        StateTransition(11);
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
    try {
        runState(state);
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
        if (prefs) {
            prefs->WinPrefSyncCloud = false;
            prefs->SetWinPrefsSyncWifi(false);
        }
        if (a && a->SyncKeyKeeper)
            a->SyncKeyKeeper->StopAllSyncing();
        if (prefs)
            prefs->Write();
        if (a && a->Dravik && cloudWasOn)
            signOut();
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
            DesktopShell::instance().openUrl(QUrl(vendorPage(QStringLiteral("/dev/help/wifi-sync-troubleshooting/"))));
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
        if (a->Dravik->PauseSyncing)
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
        if (app() && app()->SyncKeyKeeper)
            app()->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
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
            UserDialogs::instance().Message(QStringLiteral("Bonjour could not be started on this Mac. Please contact ") +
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
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.pbResync.Action"), 3, std::current_exception());
    }
}

bool Pref_win::Label1211_Action() {
    UserDialogs::instance().Message(QStringLiteral("Bonjour could not be started on this Mac."));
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
        a->mSyncNow();
}

void Pref_win::OpenMobileAppPage() {
    DesktopShell::instance().openUrl(QUrl(SupportAddresses::current().AppStorePage));
}

bool Pref_win::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lLastCloudSync) {
        QFont font = lLastCloudSync->font();
        switch (event->type()) {
        case QEvent::Enter:
            font.setUnderline(true);
            lLastCloudSync->setFont(font);
            lLastCloudSync->setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::Leave:
            font.setUnderline(false);
            lLastCloudSync->setFont(font);
            lLastCloudSync->setCursor(Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonPress:
            return lLastCloudSync_MouseDown();
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Pref_win::closeEvent(QCloseEvent* event) {
    WindowHasBeenClosed = true;
    UpdateLastSynced->stop();
    QWidget::closeEvent(event);
}
