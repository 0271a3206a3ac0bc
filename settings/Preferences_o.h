#pragma once

#include "core/bus/BroadcastListener.h"
#include "core/changes/SyncableData.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Category;
class PrefsTextLines;
class Project;

// The settings object held in App.Prefs: every user setting as a plain
// member, with its default, the preferences file that keeps them between runs
// ("Bellwick Version 2 Preferences.plist" in the application-support folder,
// read with older fallbacks), the values derived from them, and the cloud row
// of the three rounding settings.
//
// Construction gives the defaults in memory and touches no file; Read() loads
// the preferences file over the defaults (App::Init calls it before anyone
// else uses the object). Setters never write the file: callers that change a
// setting call Write().
//
// Threads: the operations run on the main thread (Write called elsewhere hands
// itself over). Flags and numbers are atomics so that worker threads may read
// single settings; texts, dates, file references and records are main thread
// only.
class Preferences_o : public SyncableData,
                      public BroadcastListener,
                      public std::enable_shared_from_this<Preferences_o> {
public:
    Preferences_o();
    ~Preferences_o() override;
    Preferences_o(const Preferences_o&) = delete;
    Preferences_o& operator=(const Preferences_o&) = delete;

    // The newest format version of the preferences files this program reads
    // and the one it writes.
    static constexpr int kFormatVersion = 16;
    // The version the property-list reader and the cloud row pass to FixBounds.
    static constexpr int kPropertyListVersion = 99999;

    // ---- defaults and repairs ----

    // Gives every setting its default; the user's name and initials are only
    // filled when empty, and the settings the list below leaves out keep their
    // values. Makes a new UserUID each time. Creates the "Backups" folder of
    // the application-support folder. Errors are logged
    // ("Preferences_o.SetDefaultPrefs"); the steps done before stay.
    void SetDefaultPrefs();
    void SetDefaultColumnWidths();
    // FilePath becomes "Bellwick Data.bwd" in GetDefaultSaveFolder unless it
    // names an existing item.
    void SetDefaultFilePath();
    void SetDefaultGraphColor();
    // Puts loaded values back into range; version is the format version of what
    // was read (kPropertyListVersion for property lists and the cloud row).
    // Errors are logged ("Preferences_o.FixBounds").
    void FixBounds(int version = kPropertyListVersion);
    // Whether the text names a mode the sessions are rounded by ("dont" is
    // an older word for "none"), in any letter case. A file or row holding
    // another mode keeps the mode in use: the Rounding page would show it as
    // "None" while the minimum still applied, and the team's other computers
    // would refuse the row made from it.
    static bool IsRoundingMode(const QString& mode);
    // Fills an empty (or "NIL") user name from the login name, empty initials
    // from the name; "Anonymous" and "Anon" when there is nothing to take.
    void FixUserNameandInitials();
    // Forgets the default project and category and wProject (DefaultProjectName stays).
    void EraseAll();

    // How DamagedPrefs tells the user: the default queues a message box on the
    // main thread (ModuleMsgBoxThreadSafe). Tests install their own; an empty
    // function puts the default back.
    using DamagedNotice = std::function<void(const QString& message)>;
    static void SetDamagedNotice(DamagedNotice notice);
    static const QString kDamagedMessage;

    // ---- the preferences file ----

    // The application-support folder; nil when it can't be had.
    FolderItem GetPrefFolder() const;
    static QString GetPrefFileName();
    // The system's preferences folder ($XDG_CONFIG_HOME, under BELLWICK_HOME
    // when set), where older versions kept their files.
    static FolderItem GetSystemPrefFolder();

    // The whole property-list text of the settings in memory. Rebuilds
    // WindowAttributes from the open main windows first. Throws on failure
    // (after logging "Preferences_o.Write_GetXML exception").
    QString Write_GetXML();
    // Writes the preferences file through the safe writer, and the remembered
    // cloud password to the credential store (only when the user asked to be
    // remembered; otherwise a stored one is forgotten). Nothing while saving is
    // switched off (File::DontSave) or a bug report is being prepared; called
    // off the main thread it writes once later on the main thread. True when
    // the file now holds the settings (or the write was handed to the main
    // thread); false when nothing was written: saving off, a bug report, or a
    // failure, which is logged, never thrown. The file on disk is then the
    // one before.
    virtual bool Write();
    // Write, for a caller that saves on the user's behalf: a failure (not
    // saving switched off or a bug report) is also told to the user, once
    // until a write succeeds again (one command may write more than once).
    bool WriteForUser();
    static const QString kNotWrittenMessage;

    // Loads the settings: the defaults, then the first preferences file found
    // (current property list, the beta and version-1 property lists, the
    // current name in the system's preferences folder, the old text file),
    // then the remembered cloud password. Never throws: a damaged file gives
    // the defaults and one notice to the user.
    void Read();
    // Reads one property list whose whole text is `text`.
    void Read_XML(const QString& text);
    // Applies one name/value pair of a property list; false stops the read.
    bool Read_XML_ParseItem(const QString& name, const QString& value);
    // Reads the old line-per-value text file (format versions 1 to 16).
    void Read_Text(PrefsTextLines& lines);

    // ---- derived settings ----

    FolderItem GetBackupPath();
    void SetBackupPath(const FolderItem& folder);
    // The default category, else the store's "No Category" (a deleted default
    // counts as none). nullptr only when there is no category store.
    std::shared_ptr<Category> GetDefaultCat();
    void SetDefaultCat(const std::shared_ptr<Category>& cat);
    // Resolves DefaultCatName against the category store, unless the default
    // category is a record the store holds under that very name.
    void Recalc();
    std::shared_ptr<Project> GetDefaultProject();
    void SetDefaultProject(const std::shared_ptr<Project>& project);
    // "Bellwick" in the user's application-data folder, created when missing.
    FolderItem GetDefaultSaveFolder() const;
    // ":", " " or "." for ShowDurationAs 0, 1, 2 (anything else " ", logged).
    QString GetDurationSeparator() const;
    // With cloud sync on, the current team member's; otherwise the stored ones.
    QString GetUserName();
    // The moment an unanswered absence began, or none. A value from an older
    // file (wall-clock seconds only) is read with the zone's offset of that
    // moment, not of the present one.
    std::optional<Date> DateWentIdle() const;
    void SetDateWentIdle(const std::optional<Date>& moment);
    QString GetUserInitials();
    QString GetUserNameLocal() const { return UserName; }
    // Sets both unless both are equal to the stored ones (letter case ignored).
    void SetUserName(const QString& name, const QString& initials);
    // The saved attribute of main window `window` ("left", "top", ...), or an
    // invalid QVariant.
    QVariant GetWindowAttribute(int64_t window, const QString& name) const;
    void UpdateWindowAttributes();
    // How UpdateWindowAttributes learns the open main windows: the source adds
    // each main window's entries, rearmost first, under its number (0, 1, ...)
    // as prefix. Set by the main window code; none means no main window.
    using WindowAttributeSource = std::function<void(QMap<QString, QVariant>& attributes)>;
    static void SetWindowAttributeSource(WindowAttributeSource source);

    double ListBoxFontSize() const { return mListBoxFontSize.load(); }
    void SetListBoxFontSize(double size);

    // ---- cloud row (kind "PREF", UID "PREFERENCES") ----

    QString GetUID() override;
    std::shared_ptr<DataToFromSync> SyncExport() override;
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    void SyncImportReadElement(const QString& name, const QVariant& value);
    SyncableKind SyncKind() const override { return SyncableKind::Preferences; }
    // Announces the rounding settings to the change keeper.
    void Update();
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;

    // ---- the settings ----

    std::atomic<bool> Animate{true};
    QString AwayWindowLastMoveToProjectGUID;
    std::atomic<bool> Backup{true};
    std::atomic<bool> BackupCurrent{true};
    std::atomic<bool> BackupDaily{true};
    std::optional<Date> BackupLastDaily;
    std::optional<Date> BackupLastHourly;
    std::optional<Date> BackupLastMonthly;
    std::optional<Date> BackupLastWeekly;
    std::atomic<bool> BackupMonthly{true};
    std::atomic<int64_t> BackupNumberToKeep{20};
    // The backup folder's stored location (the absolute path in UTF-8).
    QByteArray BackupPath;
    std::atomic<bool> BackupToSaveFolder{false};
    std::atomic<bool> BackupWeekly{true};
    std::atomic<bool> BetaAltToolTipHover{false};
    std::atomic<int64_t> BonjourPort{0};
    std::atomic<bool> BringAppToFront{true};
    std::atomic<bool> CalImportEventsWhenFinished{false};
    std::atomic<bool> CalImportFutureEvents{false};
    std::atomic<bool> CalRoundImportedEvents{true};
    std::atomic<bool> ChangeRequiresWindowsToUpdate{false};
    std::optional<Date> CheckUpdatesLastCheck;
    std::atomic<int64_t> CheckUpdatesMode{2};
    std::atomic<int64_t> CloudLoginCachedUserID{-1};
    QString CloudLoginCachedUserName;
    // The cloud addresses, the connectivity probe, the download page and the
    // sync helper's path; "" keeps the program's built-in value.
    QString CloudSyncServer;
    QString CloudAppServer;
    QString CloudAccountWeb;
    QString CloudProbeURL;
    QString CloudProbeBody;
    QString CloudProbeName;
    QString CloudProbeAddress;
    QString CloudDownloadPage;
    QString CloudHelperPath;
    // The object store of the team change signal: no account ships with the
    // program; the installer or the user sets these (the secret itself is
    // kept in the credential store). An empty bucket is "bwsync".
    QString ObjectStoreAccessKeyID;
    QString ObjectStoreRegion;
    QString ObjectStoreEndpoint;
    QString ObjectStoreBucket;
    QString ObjectStoreCAFile;
    // In memory only; kept in the credential store while the user asks to be
    // remembered.
    QString CloudLoginCachedUserPwd;
    std::atomic<bool> CloudLoginRememberMe{false};
    std::atomic<int64_t> CloudSyncIdleTime{30};
    std::atomic<bool> ColorAlternateRows{true};
    QString ColumnWidths;
    QString ColumnWidthsDetails;
    QString ColumnWidthsSummary;
    QString ColumnWidthsSummaryAndDetails;
    QString ColumnWidthsSummaryWithBudget;
    std::atomic<bool> ConvertedFromBetaPrefsThisRun{false};
    // The start of an absence not yet answered: whole seconds since
    // 1904-01-01 on the wall clock of that moment (what older versions read),
    // and the same moment in seconds since 1904-01-01 00:00 GMT (0 when the
    // file came from an older version). Set and read through DateWentIdle.
    std::atomic<int64_t> DateWentIdleInSecondsSince1904{0};
    std::atomic<int64_t> DateWentIdleGMTSecondsSince1904{0};
    // The timers (their UIDs, blank-separated) whose question about that
    // absence was answered while another timer's stayed open: a start asks
    // it again of the others only. Emptied whenever the moment changes.
    QString DateWentIdleAnswered;
    std::shared_ptr<Category> DefaultCat;
    QString DefaultCatName;
    std::shared_ptr<Project> DefaultProject;
    QString DefaultProjectName;
    // Not stored. True from the start of the bulk announcement after a cloud
    // sign-in until it has announced everything; meanwhile the preferences
    // file records cloud sync as off.
    std::atomic<bool> DontSaveUserLoggedIn{false};
    std::atomic<bool> EarlyAccessSplashShown{false};
    std::atomic<bool> EditProjectWindowShowMore{false};
    std::atomic<bool> ExportCombineDateAndTime{true};
    FolderItem ExportDefaultFolder;
    std::atomic<int64_t> ExportDefaultFormat{2};
    std::atomic<bool> ExportIncludeUID{false};
    std::atomic<bool> ExportMarkSessionsAsReported{false};
    std::atomic<bool> FileNeedsGremlinsRemoved{true};
    FolderItem FilePath;
    FolderItem FilePathInvoiceSave;
    // The invoice template in use, or a folder of templates.
    FolderItem FilePathInvoiceTemplate;
    std::atomic<double> GraphColorChange{0.12};
    std::atomic<double> GraphColorDarkness{0.9};
    std::atomic<double> GraphStartColor{0};
    std::atomic<bool> HideHeaderRow{false};
    std::atomic<int64_t> InvoiceDefaultDurationFormat{0};
    std::atomic<bool> InvoiceMakeNote{true};
    std::atomic<bool> InvoiceMarkBilled{true};
    QString InvoiceNumber = QStringLiteral("1");
    std::atomic<bool> InvoiceShowCats{true};
    std::atomic<bool> InvoiceShowNotes{true};
    // True once the invoice templates were put into the application-support
    // folder (Utils::MoveInvoiceTemplates); start-up runs the move while false.
    std::atomic<bool> InvoiceTemplatesHaveBeenMoved2{false};
    QString LastCloudSyncMessage;
    QString LastJobNumber;
    // The text form of the project colour given out last (Colors::ColorText);
    // empty before the first.
    QString LastProjectColorUsed;
    QString LastReadAWSValue;
    std::optional<Date> LastSessionUserCreatedEndDate;
    std::atomic<int64_t> LaunchCount{1};
    std::atomic<bool> ListBoxFontSize_DoesMoreThanOneRowFit{false};
    std::atomic<int64_t> MacMenuLetTextSize{12};
    std::atomic<bool> MakeSaveFail{false};
    // The text beside the status-bar icon (Utils::GetMenuIconTitle): show the
    // name, cut it to MenuLetNameMaxLength characters, show the elapsed time.
    std::atomic<int> MenuLetNameMaxLength{17};
    std::atomic<bool> MenuLetNameMaxLengthEnabled{true};
    std::atomic<bool> MenuLetShowIcon{true};
    std::atomic<bool> MenuLetShowName{true};
    std::atomic<bool> MenuLetShowTime{true};
    std::atomic<double> mListBoxFontSize{11};
    QString MoneySymbol = QStringLiteral("$");
    std::atomic<bool> MsgDidNotImportAllDayCalendarEvent{true};
    std::atomic<bool> MsgDidNotImportFutureCalendarEvent{true};
    std::atomic<bool> MsgDidNotImportRecurringCalendarEvent{true};
    std::atomic<bool> msgHideSession{true};
    std::atomic<bool> MsgInvoiceShowHowEdit{true};
    std::atomic<bool> MsgNeweriOSRequired{true};
    std::atomic<bool> MsgNotSupportCalRecurringEvents{true};
    std::atomic<bool> MsgSaveAsNote{true};
    // Timer sounds off.
    std::atomic<bool> Mute{false};
    std::atomic<bool> NewProjectWinAddJobNumberToEnd{false};
    std::atomic<bool> NewProjectWinAddJobNumberToName{true};
    std::atomic<bool> NewUser{true};
    std::atomic<bool> Notifications_DisplayChangePrefDialog{true};
    std::atomic<int64_t> Notifications_NotTimingDuration{30};
    std::atomic<bool> Notifications_ShowWhenNotTiming{true};
    std::atomic<bool> Notifications_ShowWhenTiming{true};
    std::atomic<int64_t> Notifications_TimingDuration{30};
    QString NotificationURLSAlreadyShown;
    std::atomic<int64_t> NumberOfRecentToDisplay{7};
    std::atomic<bool> OutlookSync{true};
    std::atomic<int64_t> ProjectNotesWindowHeight{0};
    std::atomic<int64_t> ProjectNotesWindowLeft{0};
    std::atomic<int64_t> ProjectNotesWindowTop{0};
    std::atomic<int64_t> ProjectNotesWindowWidth{0};
    std::atomic<bool> ProjectWinHideInvoicedSessions{false};
    std::atomic<int64_t> QuickStartWindow{2};
    std::atomic<int64_t> RemindMeMinuteHourPopup{0};
    QString RemindMeText = QStringLiteral("Reminder!");
    QString RemindMeTime = QStringLiteral("30");
    QString ReportWinColumnWidths;
    std::optional<Date> ReportWinDateEnd;
    std::optional<Date> ReportWinDateStart;
    std::atomic<int64_t> ReportWinHeight{-1};
    std::atomic<int64_t> ReportWinLeft{-1};
    std::atomic<bool> ReportWinShowByCat{false};
    std::atomic<bool> ReportWinShowByDay{false};
    std::atomic<bool> ReportWinShowByEmployee{false};
    std::atomic<bool> ReportWinShowByMonth{false};
    std::atomic<bool> ReportWinShowByProject{false};
    std::atomic<bool> ReportWinShowByWeek{false};
    std::atomic<bool> ReportWinShowByYear{false};
    std::atomic<bool> ReportWinShowExpenses{true};
    std::atomic<bool> ReportWinShowGrandTotal{true};
    std::atomic<bool> ReportWinShowGraph{true};
    std::atomic<bool> ReportWinShowHidden{true};
    std::atomic<bool> ReportWinShowSessions{true};
    std::atomic<int64_t> ReportWinTop{-1};
    std::atomic<int64_t> ReportWinWidth{-1};
    // Rounding mode "none", "up", "down" or "nearest" (letter case ignored);
    // increment and minimum rounded duration in minutes; RoundWhenUnder "up"
    // raises durations under one increment to the increment (FixBounds keeps
    // RoundIncrMinimum in step with it).
    std::atomic<int64_t> RoundIncr{1};
    std::atomic<int64_t> RoundIncrMinimum{0};
    QString Rounding = QStringLiteral("down");
    QString RoundWhenUnder;
    QString SessionNotesText = QStringLiteral("Current session notes...");
    std::atomic<bool> ShowAllEmployeesInProjectWindow{true};
    std::atomic<bool> ShowBellwickiOSAd{true};
    std::atomic<bool> ShowChatter{true};
    std::atomic<int64_t> ShowDurationAs{1};
    std::atomic<bool> ShownTipsAlready{false};
    // Day labels say "Today" and "Yesterday".
    std::atomic<bool> ShowRelativeDates{true};
    std::atomic<bool> ShowTaskBarTip{true};
    std::atomic<bool> ShowTips{true};
    std::atomic<bool> ShowVersion2Window{true};
    // What starting or resuming a timer does to the current member's other
    // timers: 0 leaves them, 1 pauses them, 2 stops them.
    std::atomic<int64_t> StopOthers{2};
    std::atomic<bool> SyncNeededOnStartup{false};
    std::atomic<double> TaxRate1{0};
    std::atomic<double> TaxRate2{0};
    std::atomic<int64_t> TipsPage{0};
    QString UserInitials;
    QString UserName;
    QString UserUID;
    std::atomic<int64_t> WarnIdleTicks{18000};
    std::atomic<bool> WarnMe{true};
    std::atomic<int64_t> wCommentHeight{0};
    std::atomic<int64_t> wCommentTop{0};
    // First day of the week for week bounds and labels, 1 = Sunday .. 7 =
    // Saturday.
    std::atomic<int> WeekStartDay{1};
    std::atomic<int64_t> wHeight{0};
    // Saved attributes of the main windows: "<window number><attribute>".
    QMap<QString, QVariant> WindowAttributes;
    std::atomic<bool> WinExpenseDefaultToTaxable{true};
    std::atomic<bool> WinPrefiPhoneIncludeInvoiced{true};
    std::atomic<bool> WinPrefiPhoneShowXML{false};
    std::atomic<bool> WinPrefiPhoneSyncQuickStartProjectsOnly{true};
    QString WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    std::atomic<bool> WinPrefsSyncWifi{false};
    // Switches device sync: stores WinPrefsSyncWifi and, when the value
    // changed, tells every follower (the device sync server follows it).
    // Whatever switches device sync goes through here; storing the flag
    // itself tells no one. Main thread.
    void SetWinPrefsSyncWifi(bool on);
    // Adds a follower; the number returned removes it again.
    int FollowWinPrefsSyncWifi(std::function<void(bool on)> follower);
    void UnfollowWinPrefsSyncWifi(int id);
    // The largest device sync document taken in, from the network or a sync
    // folder, in bytes. Written to the file only when it differs from the
    // default.
    static constexpr int64_t kDeviceSyncDocumentSizeCapDefault = int64_t(64) << 20;
    std::atomic<int64_t> DeviceSyncDocumentSizeCap{kDeviceSyncDocumentSizeCapDefault};
    // Cloud sync switched on.
    std::atomic<bool> WinPrefSyncCloud{false};
    std::atomic<int64_t> wMinHeight{0};
    std::shared_ptr<Project> wProject;
    std::atomic<int64_t> wSessionBoxHeight{0};
    std::atomic<int64_t> wWidth{0};
    std::atomic<int64_t> wX{0};
    std::atomic<int64_t> wY{0};
    QString XMLOutputOverride;

private:
    // Tells the user the file was damaged, marks the file being read to be
    // kept aside (mSetAsideAs) and resets every setting.
    void DamagedPrefs();
    // One attempt of the search: true when the file was there and readable.
    bool tryPropertyList(const FolderItem& file);
    void applyDate(std::optional<Date>& target, const QString& value);
    // The moment setting a key of the file names (letter case ignored), or
    // nullptr.
    std::optional<Date>* momentSetting(const QString& key);
    // Moves a default category that was merged or replaced to the category
    // it goes on as; leaves it as it is otherwise.
    void followDefaultCat();
    // The same for the default project.
    void followDefaultProject();
    void storeCloudPassword();
    // Notes the three rounding settings as they now stand as the ones the
    // local sync database was last given or gave.
    void noteRoundingExchanged();

    std::vector<std::pair<int, std::function<void(bool)>>> mSyncWifiFollowers;
    int mNextSyncWifiFollower = 0;

    // Set while a file is read when it was refused as damaged or as written
    // by a newer version: the file is then kept aside before anything
    // replaces or removes it.
    QString mSetAsideAs;
    // The UIDs of the default category and project as the file named them,
    // for finding them once the records are loaded: a name alone may be
    // another record's too, or have lost a character XML can't hold.
    QString mDefaultCatUID;
    QString mDefaultProjectUID;
    // Older preference files whose settings this run took over. They are
    // removed only once the current file has been written, so that a crash
    // or a kill before the first save still finds them at the next start.
    QStringList mTakenOver;
    // The user has been told that the file could not be written, and no
    // write has succeeded since.
    bool mToldNotWritten = false;

    // What was last put into the credential store, so that a write that
    // changes nothing there costs no round trip.
    QString mStoredPwdUser;
    QString mStoredPwd;
    bool mStoredPwdKnown = false;

    // The rounding settings as last handed to the local sync database or
    // taken from it (none before the first read or exchange). A setting that
    // differs from it holds a change of this copy's that the database has
    // not seen yet.
    struct RoundingExchanged {
        QString mode;
        int64_t increment = 0;
        int64_t minimum = 0;
    };
    std::optional<RoundingExchanged> mRoundingExchanged;
    mutable QMutex mRoundingExchangedLock;
};
