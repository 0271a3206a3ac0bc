#pragma once

#include <memory>

#include "platform/files/FolderItem.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class Button;
class cEmployee;
class CanvasRetina;
class Graph;
class HeldFields;
class MainWindow;
class ProjectsMenu_o;
class PushButtonAutoAdjust;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QStackedWidget;
class QTimer;
class StaticURL;
class Toolbar1;

// The preferences window: a toolbar of seven pages over the page panel
// TabPanel1 (12 panels), a separator and OK. Every control of every page is
// made from one table (ControlTable) in a fixed order; then each control's
// Open handler loads it, in the same order, and Init shows the page that was
// shown last. Handlers store each change in the preferences at once; closing
// writes the preferences file and refreshes the windows when a page asked.
//
// Panels: 0 General, 1 Rounding, 2 Backups, 3 graph colours (no button
// shows it), 4 Menu Bar, 5 Update, 6 Wi-Fi sync, 7 Wi-Fi introduction,
// 8 cloud introduction, 9 cloud account, 10 Notifications, 11 no sync.
//
// The Sync page moves between its panels through StateTransition. Which
// panel it opens on follows the two stored sync-mode preferences and is
// decided only when the Sync page is opened (PressButton "tbSync").
//
// One window at a time: Instance() makes it when none is open (App holds
// it); closing it destroys it, so the next one is made anew with every
// control's start-up values. Main thread only.
class Pref_win : public ProjectDisplayWin {
    Q_OBJECT
public:
    static constexpr int kWidth = 552;
    // The content height at creation, before a page is chosen.
    static constexpr int kHeight = 687;
    static constexpr int kSyncHeight = 613;
    static constexpr int kUnknownPageHeight = 609;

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

    // ---- the control table ----
    enum class Kind {
        PagePanel, Label, CheckBox, RadioButton, PushButton, AutoButton, TextField, PopupMenu, GroupBox, Slider,
        ScrollBar, Separator, Line, Canvas, ImageButton, Link, ProgressWheel, ProjectsMenu, RoundRectangle, Chart
    };
    enum Flag : unsigned {
        Hidden = 1u << 0,
        Disabled = 1u << 1,
        AlignRight = 1u << 2,
        AlignCenter = 1u << 3,
        MultiLine = 1u << 4,
        Bold = 1u << 5,
        SmallFont = 1u << 6,  // the small system font (11 points)
        Checked = 1u << 7,
        DefaultButton = 1u << 8,
        Italic = 1u << 9,
    };
    // One control: its name, class, parent (null: the page, or the window
    // for page -1), page (panel value, -1 the window), frame in window
    // coordinates, caption, help tag, flags, a class-specific number
    // (maximum length of a text field) and the Open handler.
    struct ControlRow {
        const char* name;
        Kind kind;
        const char* parent;
        int page;
        int left, top, width, height;
        const char16_t* text;
        const char16_t* help;
        unsigned flags;
        int extra;
        void (Pref_win::*open)();
    };
    static const std::vector<ControlRow>& ControlTable();
    // The control of that name, or null.
    QWidget* Control(const QString& name) const { return mControls.value(name); }
    template <typename W>
    W* Control(const QString& name) const {
        return qobject_cast<W*>(Control(name));
    }
    // The names of the controls in the order they were made.
    QStringList ControlNames() const { return mOrder; }

    // ---- operations ----
    // Shows the page of a toolbar item ("tbGeneral", "tbSync", ...; letter
    // case ignored), stores its name in WinPrefsCurrentPrefPane and, with
    // push, pushes the toolbar's button. Empty names do nothing; unknown
    // names give the height 609 and a warning.
    Q_INVOKABLE void PressButton(const QString& name, bool push);
    void Init();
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
    // After a rounding change: offers to round the sessions exempt from
    // rounding, refreshes all windows and announces the preferences.
    void AskUserAboutRounding();
    void UpdateWindowsWhenDone() { UpdateWindows = true; }
    // The default-project popup's choice (never null: NilObjectException).
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;

    // The window's events.
    void Event_Open();
    bool Event_CancelClose();
    void Event_Close();
    void TabPanel1_Change();
    void TabPanel1_Close();

    // Handlers of the Sync pages' controls (also reached by their clicks).
    void ModeButtonPushed(int page, int mode);  // mode 0 None, 1 WiFi, 2 Cloud
    void pbResync_Action();
    bool Label1211_Action();
    bool lViewSyncLog_Action();
    bool lblWhatAboutiCloud_Action();
    bool lLastCloudSync_MouseDown();
    void btnSyncNow_Action();
    void OpenMobileAppPage();
    void pbChangeName_Action();

    // The page shown (TabPanel1's value) and the height of the content
    // under the toolbar.
    int Page() const;
    int ContentHeight() const;

    // ---- window state ----
    bool Freeze = false;
    bool NameEdited = false;
    // Whose name and initials the General page loaded: the local user, or
    // the member of the account signed in then (see nameOwnerNow).
    QString NameOwner;
    // The team member the fields were loaded for, in the data file open
    // then; none when no file was open.
    std::weak_ptr<cEmployee> NameMember;
    bool nameMemberStillCurrent() const;
    bool OKtoChangeRounding = false;
    bool RoundingChanged = false;
    bool SyncableSettingsChanged = false;
    bool UpdateWindows = false;
    bool WindowHasBeenClosed = false;

    // Tests: runs inside PressButton once the panel is hidden (an error
    // thrown there is what a failing switch does).
    std::function<void()> PressButtonFault;

    Toolbar1* PrefToolbar = nullptr;
    // The window's area under the toolbar, 552 wide; the places of the
    // controls are given in its coordinates.
    QWidget* Content = nullptr;
    QStackedWidget* TabPanel1 = nullptr;
    QFrame* BottomSeperator = nullptr;
    PushButtonAutoAdjust* OKBut = nullptr;
    QLabel* pwCloudLogin = nullptr;
    QTimer* UpdateLastSynced = nullptr;

    // The mode button rows, by page: [page][0 None, 1 WiFi, 2 Cloud].
    Button* ModeButton(int page, int mode) const;
    QLabel* ModeLabel(int page, int mode) const;

    // General page.
    QLineEdit* NameField = nullptr;
    QLineEdit* InitalsField = nullptr;
    QPushButton* pbChangeName = nullptr;
    ProjectsMenu_o* DefaultProjPop = nullptr;
    QComboBox* WeeksPop = nullptr;
    QLabel* Label11 = nullptr;
    QComboBox* pmDurationType = nullptr;
    QComboBox* PopupMenu2 = nullptr;
    QCheckBox* ToTheFront = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* cbHideDone = nullptr;
    QCheckBox* cbHideOtherTeamMembers = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLabel* Label13 = nullptr;
    QCheckBox* cbChattiness = nullptr;
    QSlider* sFontSize = nullptr;
    QLabel* lFontSizeVariable = nullptr;
    QCheckBox* cbRelativeDates = nullptr;
    QCheckBox* cbOutlook1 = nullptr;
    QLabel* lOutlook1 = nullptr;
    QCheckBox* Animate = nullptr;

    // Backups page.
    QCheckBox* cbKeepBackups = nullptr;
    QCheckBox* cbKeepCurrent = nullptr;
    QCheckBox* cbKeepDay = nullptr;
    QCheckBox* cbKeepWeekly = nullptr;
    QCheckBox* cbKeepMonthly = nullptr;
    QLineEdit* tfNumberBackupsToKeep = nullptr;
    QLabel* FolderLocation = nullptr;
    QRadioButton* RadioBackupToBackupFolder = nullptr;
    QRadioButton* RadioBackupSame = nullptr;
    QRadioButton* RadioBackupSpecific = nullptr;
    PushButtonAutoAdjust* ChooseFolder = nullptr;
    PushButtonAutoAdjust* ChooseFolder1 = nullptr;

    // Menu Bar page.
    QLabel* GlobalIconExample = nullptr;
    QLabel* GlobalIconText = nullptr;
    QSlider* sTextSize = nullptr;
    QCheckBox* MenuBar1 = nullptr;
    QCheckBox* ShowTimeBox = nullptr;
    QCheckBox* MenuBar2 = nullptr;
    QCheckBox* MenuBar3 = nullptr;
    QLineEdit* Menubar4 = nullptr;
    QLabel* Menubar4b = nullptr;
    // The example title of the status item, and whether it shows.
    void UpdateGlobalIconExample();

    // Graph colours page (panel 3). No toolbar item shows it; its controls
    // are made and loaded with every other page's.
    QWidget* RoundRectangle1 = nullptr;
    Graph* TheGraph = nullptr;
    QSlider* ColorWildness = nullptr;
    QSlider* StartColor = nullptr;
    QSlider* Darkness = nullptr;
    QLabel* Wildness = nullptr;
    QLabel* HueText = nullptr;
    QLabel* ShadeText = nullptr;
    QPushButton* BevelButton1 = nullptr;
    // Feeds the example chart its seven sample slices, coloured from the
    // three colour settings.
    void SetGraphValues();
    void BevelButton1_Action();
    // Tests: shows panel 3, which the toolbar never selects.
    void ShowGraphColorsPageForTests();

    // Update page.
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QPushButton* PushButton1 = nullptr;
    // Notifications page.
    QCheckBox* cbNotTiming = nullptr;
    QLineEdit* tfNotTimingDuration = nullptr;
    QLabel* lNotMinutes = nullptr;
    QCheckBox* cbTiming = nullptr;
    QLineEdit* tfTimingDuration = nullptr;
    QLabel* lMinutes = nullptr;
    QCheckBox* cbAway = nullptr;
    QLineEdit* tfIdleMinutes = nullptr;
    QLabel* lHelpRemindMe = nullptr;

    // Rounding page.
    QGroupBox* RoundBox = nullptr;
    QRadioButton* UpRadio = nullptr;
    QRadioButton* DownRadio = nullptr;
    QRadioButton* NearestRadio = nullptr;
    QRadioButton* DontRadio = nullptr;
    QLineEdit* Increment_f = nullptr;
    QLineEdit* Increment_Min = nullptr;
    QGroupBox* MinRounding = nullptr;
    QLabel* ReapplyNote = nullptr;
    CanvasRetina* ReapplyIcon = nullptr;

    // Wi-Fi sync page.
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbQuickStart = nullptr;
    QCheckBox* cbInvoiced = nullptr;
    QCheckBox* cbShowXMLSync = nullptr;
    QPushButton* pbResync = nullptr;
    QLabel* lLastSync = nullptr;
    StaticURL* lViewSyncLog = nullptr;
    CanvasRetina* canvasSyncNotAvailable = nullptr;
    StaticURL* Label1211 = nullptr;
    QLabel* lblWiFi1 = nullptr;
    // Wi-Fi introduction page.
    QLabel* lblSyncProsCons = nullptr;
    QPushButton* btnStartWifi = nullptr;
    StaticURL* lHelpDesktopSync = nullptr;
    // Cloud introduction page.
    QLabel* lblCloudSyncProsCons = nullptr;
    QPushButton* btnContinueCloud = nullptr;
    CanvasRetina* cWhatAboutICloud = nullptr;
    StaticURL* lblWhatAboutiCloud = nullptr;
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
    void CreateControls();
    QWidget* makeControl(const ControlRow& row);
    void bindMembers();
    void wireFrame();
    void wireGeneral();
    void wireRounding();
    void wireSync();
    QWidget* page(int index) const;
    void resizePage(int height);
    void applySyncPageChoice();
    // True when the sync controller has somebody signed in to the cloud.
    bool signedInToCloud() const;
    void showPage(int index);
    void setRowCaptions(int page, const QString& none, const QString& wifi, const QString& cloud);
    void signOut();
    void runState(int state);
    void wifiStart();
    void signOutQuestion();
    void cloudSignIn();
    void roundingStored();
    static QList<MainWindow*> openMainWindows();

    // ---- Open handlers (in the table) ----
    void TopSeparator_Open();
    void Animate_Open();
    void NameField_Open();
    QString nameOwnerNow() const;
    void InitalsField_Open();
    void DefaultProjPop_Open();
    void WeeksPop_Open();
    void PopupMenu2_Open();
    void CheckBox1_Open();
    void EditField2_Open();
    void CheckBox3_Open();
    void pmDurationType_Open();
    void ToTheFront_Open();
    void cbHideDone_Open();
    void Label36_Open() {}
    void cbHideOtherTeamMembers_Open();
    void sFontSize_Open();
    void cbRelativeDates_Open();
    void cbChattiness_Open();
    void lOutlook1_Open();
    void cbOutlook1_Open();
    void RoundBox_Open();
    void ReapplyIcon_Open();
    void rbAll_Open();
    void rbQuickStart_Open();
    void lLastSync_Open();
    void pbResync_Open();
    void cbInvoiced_Open();
    void cbShowXMLSync_Open();
    void Label1211_Open();
    void lHelpDesktopSync_Open();
    void PictureOpen();  // the image buttons and canvases: their picture
    void UpdateRadios_Open();  // RadioButton1 to 4: the row's number is the mode
    void cbNotTiming_Open();
    void tfNotTimingDuration_Open();
    void cbTiming_Open();
    void tfTimingDuration_Open();
    void lHelpRemindMe_Open() {}
    void cbAway_Open();
    void tfIdleMinutes_Open();
    void wireNotifications();
    void wireBackups();
    void wireMenuBar();
    void wireGraphColors();
    void TheGraph_Open();
    void ColorWildness_Open();
    void StartColor_Open();
    void Darkness_Open();
    void Wildness_Open() {}
    void HueText_Open() {}
    void ShadeText_Open() {}
    void graphSlider_Open(QSlider* slider, double setting);
    void graphSlider_ValueChanged(QSlider* slider, int position);
    void GlobalIconExample_Open();
    void sTextSize_Open();
    void MenuBarBox_Open();  // MenuBar1, ShowTimeBox, MenuBar2, MenuBar3
    void Menubar4_Open();
    void cbKeepBackups_Open();
    void FolderLocation_Open();
    void RadioBackupToBackupFolder_Open();
    void tfNumberBackupsToKeep_Open();
    void setBackupDependants(bool enabled);
    void showBackupFolderName();
    FolderItem backupsFolder();
    void reminderBox_Action(QCheckBox* box, std::atomic<bool>& setting, QWidget* field, QWidget* label);
    void reminderDuration_TextChange(QLineEdit* field, std::atomic<int64_t>& setting);

    // ---- change handlers ----
    void NameField_TextChange();
    void InitalsField_TextChange();
    void WeeksPop_Change(int row);
    void pmDurationType_Change(int row);
    void PopupMenu2_Change(int row);
    void EditField2_TextChange();
    // Shows a stored value in its field whole, even when it is longer than
    // the `typedLength` characters the field takes as typed (a locale's or
    // an older file's currency symbol, a rounding of 1440 minutes): cut to
    // fit, it would be shown cut, and stored cut by the field's handler.
    static void showWhole(QLineEdit* field, const QString& text, int typedLength);
    // Makes the field take `characters` characters as typed, counting a
    // character beyond the basic plane once (the field's own length counts
    // UTF-16 units, and would keep only two of five emoji). A character
    // typed past the limit is refused, wherever the cursor stands.
    static void limitCharacters(QLineEdit* field, int characters);
    static constexpr int kMoneySymbolLength = 5;
    static constexpr int kRoundingMinutesLength = 3;
    static constexpr int kMenuNameLengthLength = 2;
    void cbHideDone_Action();
    void cbHideOtherTeamMembers_Action();
    void cbChattiness_Action();
    void sFontSize_ValueChanged(int value);
    void cbRelativeDates_Action();
    void ModeRadio_Action(QRadioButton* radio, const QString& mode);
    void tfIdleMinutes_LostFocus();
    void cbKeepBackups_Action();
    void sTextSize_ValueChanged(int position);
    void RadioBackupToBackupFolder_Action();
    void RadioBackupSame_Action();
    void RadioBackupSpecific_Action();
    void tfNumberBackupsToKeep_TextChange();
    void tfNumberBackupsToKeep_LostFocus();

public:
    void ChooseFolder_Action();
    void ChooseFolder1_Action();

private:
    void Increment_f_TextChange();
    void Increment_f_LostFocus();
    void Increment_Min_TextChange();

    // The controls that show a preference, held (HeldFields): each follows
    // its preference while the user has not changed it; the close writes
    // again what the user changed. Made once every control was opened.
    void holdFields();
    void holdPref(QWidget* control, std::function<QVariant()> stored, std::function<void(const QVariant&)> show,
                  std::function<void()> write);
    // The Sync page as the stored mode has it (no state is run: nothing is
    // stored, no one signed in or out), while a Sync page shows.
    void showSyncPageOfMode();
    HeldFields* mHeld = nullptr;
    // How often the Sync page moved between its pages.
    int mSyncPageMoves = 0;

    QHash<QString, QWidget*> mControls;
    QStringList mOrder;
    // The control whose Open handler runs (PictureOpen reads it).
    const ControlRow* mOpening = nullptr;
    int mToolbarHeight = 0;
};
