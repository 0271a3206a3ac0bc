#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class Button;
class CanvasRetina;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class StaticURL;
class Toolbar1;

// The preferences window: a toolbar of seven pages over the page panel
// TabPanel1 (12 panels) and OK. Only the Sync pages are filled so far:
// panel 6 (Wi-Fi sync), 7 (Wi-Fi introduction), 8 (cloud introduction),
// 9 (cloud account) and 11 (no sync). The other panels are empty.
//
// The Sync page moves between its pages through StateTransition, which also
// sets the sync-mode preferences, stops or resumes paired devices and signs
// in and out of the cloud. Which page the Sync page opens on follows the
// two stored sync-mode preferences, and is decided only when the Sync page
// is opened (PressButton "tbSync"): a page a state has just shown stays.
//
// One window at a time: Instance() makes it when none is open; closing it
// destroys it, so the next one is made anew with every control's start-up
// values. Main thread only.
class Pref_win : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 552;
    static constexpr int kHeight = 687;
    static constexpr int kSyncHeight = 613;

    // The sync pages (values of TabPanel1).
    static constexpr int kWifiSyncPage = 6;
    static constexpr int kWifiIntroPage = 7;
    static constexpr int kCloudIntroPage = 8;
    static constexpr int kCloudAccountPage = 9;
    static constexpr int kNoSyncPage = 11;

    // The open window, made when there is none.
    static Pref_win* Instance();
    // The open window, or null.
    static Pref_win* Current();

    // Shows the page of a toolbar item ("tbGeneral", "tbSync", ...), stores
    // its name in WinPrefsCurrentPrefPane and, with push, pushes the
    // toolbar's button. Unknown names change nothing.
    Q_INVOKABLE void PressButton(const QString& name, bool push);
    // Moves the Sync page to the state of that number (0, 3, 8, 10, 11, 12,
    // 13); other numbers, and any request once the window was closed,
    // change nothing.
    void StateTransition(int state);
    // Runs after every page change of TabPanel1.
    void initSyncPrefs();
    // Rebuilds the last device sync line and the cloud status line.
    void UpdateLastSyncedText();
    // Every paired device takes all data at its next sync.
    void MarkFavoriteProjectsForIOS();
    void HelpHowToSync();
    // The rounding question asked on leaving the Rounding page; that page is
    // not part of this window yet, so there is nothing to ask.
    void AskUserAboutRounding() {}

    // Handlers of the Sync pages' controls (also reached by their clicks).
    void ModeButtonPushed(int page, int mode);  // mode 0 None, 1 WiFi, 2 Cloud
    void pbResync_Action();
    bool Label1211_Action();
    bool lViewSyncLog_Action();
    bool lblWhatAboutiCloud_Action();
    bool lLastCloudSync_MouseDown();
    void btnSyncNow_Action();
    void OpenMobileAppPage();

    // The page shown (TabPanel1's value).
    int Page() const;

    bool Freeze = false;
    bool WindowHasBeenClosed = false;

    Toolbar1* PrefToolbar = nullptr;
    // The window's area under the toolbar, 552 wide; the places of the
    // controls are given in its coordinates.
    QWidget* Content = nullptr;
    QStackedWidget* TabPanel1 = nullptr;
    QPushButton* OKBut = nullptr;
    QLabel* pwCloudLogin = nullptr;
    QTimer* UpdateLastSynced = nullptr;

    // The mode button rows, by page: [page][0 None, 1 WiFi, 2 Cloud].
    Button* ModeButton(int page, int mode) const;
    QLabel* ModeLabel(int page, int mode) const;

    // Wi-Fi sync page.
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbQuickStart = nullptr;
    QCheckBox* cbInvoiced = nullptr;
    QCheckBox* cbShowXMLSync = nullptr;
    QPushButton* pbResync = nullptr;
    QLabel* lLastSync = nullptr;
    QLabel* lViewSyncLog = nullptr;
    CanvasRetina* canvasSyncNotAvailable = nullptr;
    QLabel* Label1211 = nullptr;
    QLabel* lblWiFi1 = nullptr;
    // Wi-Fi introduction page.
    QLabel* lblSyncProsCons = nullptr;
    QPushButton* btnStartWifi = nullptr;
    StaticURL* lHelpDesktopSync = nullptr;
    // Cloud introduction page.
    QLabel* lblCloudSyncProsCons = nullptr;
    QPushButton* btnContinueCloud = nullptr;
    CanvasRetina* cWhatAboutICloud = nullptr;
    QLabel* lblWhatAboutiCloud = nullptr;
    // Cloud account page.
    QLabel* lCloudSignedInHeader = nullptr;
    QPushButton* pbGetiOSVersion = nullptr;
    QPushButton* btnSyncNow = nullptr;
    QLabel* lLastCloudSync = nullptr;
    QPushButton* btnCloudLogout = nullptr;
    QLabel* lblCloud3 = nullptr;
    // No-sync page.
    CanvasRetina* MobilePromo = nullptr;
    QLabel* lUsingBellwickOnIPhone = nullptr;
    QPushButton* bShowMobileURL = nullptr;

    static const QString kSignedInHeader;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Pref_win(QWidget* parent = nullptr);
    QWidget* page(int index) const;
    void buildModeRow(int page);
    void buildWifiSyncPage();
    void buildWifiIntroPage();
    void buildCloudIntroPage();
    void buildCloudAccountPage();
    void buildNoSyncPage();
    void openHandlers();
    void applySyncPageChoice();
    void showPage(int index);
    void setRowCaptions(int page, const QString& none, const QString& wifi, const QString& cloud);
    void signOut();
    void runState(int state);
    void wifiStart();
    void signOutQuestion();
    void cloudSignIn();

    Button* mModeButtons[12][3] = {};
    QLabel* mModeLabels[12][3] = {};
    static QPointer<Pref_win> sWindow;
};
