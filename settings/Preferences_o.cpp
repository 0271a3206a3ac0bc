/*
 * Gives the settings object its defaults, pulls loaded values back into range and tells interested
 * code about changes. The constructor makes an object usable in memory; SetDefaultPrefs goes
 * further and needs the application-support folder. After a load, FixBounds corrects the values,
 * and DamagedPrefs falls back to SetDefaultPrefs once the user has been told. At static
 * initialization a source is also registered through which core helpers read single settings
 * without knowing this class. The damage notice is shared by the whole process behind its own
 * mutex, while the device sync followers belong to the object.
 */
#include "settings/Preferences_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsPrefs.h"
#include "core/utils/UtilsUID.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"
#include "settings/PreferencesSupport.h"

#include <QLocale>
#include <QMutex>

const QString Preferences_o::kDamagedMessage = QStringLiteral(
    "Your preference file was damaged.  It has been repaired however your preferences have been "
    "reset to factory default.  Your data file is untouched but you will need to locate it.");

namespace {

// The helpers of core read the preferences through this, once the
// preferences are part of the program.
const bool prefsSourceInstalled = [] {
    // Looks the app up on each call instead of keeping a pointer: this initializer runs with the
    // program's static objects, when there may be no App yet. Until App and its Prefs exist, the
    // readers below answer nullopt and the caller has to choose a value itself.
    const auto prefs = []() -> Preferences_o* {
        App* app = App::instance();
        return app ? app->Prefs.get() : nullptr;
    };
    Utils::PrefsSource source;
    source.weekStartDay = [prefs]() -> std::optional<int> {
        if (const Preferences_o* p = prefs())
            return p->WeekStartDay.load();
        return std::nullopt;
    };
    source.showRelativeDates = [prefs]() -> std::optional<bool> {
        if (const Preferences_o* p = prefs())
            return p->ShowRelativeDates.load();
        return std::nullopt;
    };
    // The flag must be cleared before Write, because the file records cloud sync as off while it
    // is set. When it is already clear nothing is written, so a repeated call costs no file
    // access.
    source.endDontSaveUserLoggedIn = [prefs] {
        Preferences_o* p = prefs();
        if (p && p->DontSaveUserLoggedIn.load()) {
            p->DontSaveUserLoggedIn = false;
            p->Write();
        }
    };
    Utils::SetPrefsSource(std::move(source));
    return true;
}();

// A function-local static is built on first use, so the lock is ready even for a caller that runs
// during static initialization.
QMutex& noticeLock() {
    static QMutex lock;
    return lock;
}

// Hands out a reference to the shared notice, so the caller must hold noticeLock() for as long as
// it uses it.
Preferences_o::DamagedNotice& damagedNotice() {
    static Preferences_o::DamagedNotice notice;
    return notice;
}

bool equalsIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The system's name of the logged-in user.
QString loginName() {
    // USER comes first and LOGNAME only when that is empty. With neither set the result is empty,
    // which FixUserNameandInitials turns into "Anonymous".
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

}  // namespace

Preferences_o::Preferences_o() {
    // The defaults that need no folder: Read() (through SetDefaultPrefs) gives
    // the rest, so an object made for a test or a tool is usable at once.
    SetDefaultColumnWidths();
    // UserName and UserInitials are still empty here, so both are always filled, from the login
    // name where there is one.
    FixUserNameandInitials();
    UserUID = Utils::GetUID(QString());
    const Date now = Date::now();
    BackupLastHourly = BackupLastDaily = BackupLastWeekly = BackupLastMonthly = now;
    Date longAgo = now;
    // Only the year changes, which puts the last update check far in the past instead of leaving
    // the date unset.
    longAgo.SetYear(1);
    CheckUpdatesLastCheck = longAgo;
    try {
        ListBoxFontSize_DoesMoreThanOneRowFit = PreferencesSupport::TwoRowsFit(mListBoxFontSize.load());
    } catch (...) {
        // Comes first so that an exception it passes on leaves the constructor instead of being
        // taken for a missing GUI.
        rethrowIfEnding(std::current_exception());
        ListBoxFontSize_DoesMoreThanOneRowFit = false;  // nothing to measure with
    }
}

Preferences_o::~Preferences_o() = default;

void Preferences_o::SetDamagedNotice(DamagedNotice notice) {
    QMutexLocker lock(&noticeLock());
    damagedNotice() = std::move(notice);
}

// One try block spans the whole list, so the order matters: a throw leaves every setting after it
// at its previous value. What can fail on its own without harm to the rest has an inner try.
void Preferences_o::SetDefaultPrefs() {
    try {
        CloudLoginCachedUserID = -1;
        RoundIncr = 1;
        Rounding = QStringLiteral("down");
        RoundWhenUnder.clear();
        SessionNotesText = QStringLiteral("Current session notes...");
        WeekStartDay = 1;
        WarnIdleTicks = 18000;
        WarnMe = true;
        msgHideSession = true;
        StopOthers = 2;
        Mute = false;

        // Keeps a FilePath that names an existing item, so a reset does not by itself point the
        // program away from the user's data file.
        SetDefaultFilePath();

        const FolderItem support = Utils::GetApplicationSupportFolder();
        // Checked before child() is used on the folder. The throw ends in the handler at the
        // bottom, so the settings from the invoice template onwards are then not reset.
        if (support.isNil())
            throw NilObjectException(QStringLiteral("no application-support folder"));
        FilePathInvoiceTemplate = support.child(QStringLiteral("Invoice Templates")).child(QStringLiteral("Standard.rtf"));

        // A failing locale lookup costs only the symbol: the one held before stays, and "$" steps
        // in if that is blank.
        try {
            MoneySymbol = QLocale().currencySymbol(QLocale::CurrencySymbol);
        } catch (...) {
            rethrowIfEnding(std::current_exception());
        }
        if (MoneySymbol.trimmed().isEmpty())
            MoneySymbol = QStringLiteral("$");

        Backup = BackupCurrent = BackupDaily = BackupWeekly = BackupMonthly = true;
        BackupToSaveFolder = false;
        SetBackupPath(FolderItem());

        FilePathInvoiceSave = FolderItem();
        NewUser = true;
        TipsPage = 0;
        ShowTips = true;

        ReportWinShowByDay = ReportWinShowByMonth = ReportWinShowByWeek = false;
        ReportWinShowExpenses = ReportWinShowGrandTotal = ReportWinShowHidden = ReportWinShowSessions = true;
        ReportWinLeft = ReportWinTop = ReportWinWidth = ReportWinHeight = -1;
        ReportWinShowGraph = true;

        SetDefaultGraphColor();

        QuickStartWindow = 2;
        InvoiceShowCats = InvoiceMarkBilled = InvoiceMakeNote = InvoiceShowNotes = true;
        MsgInvoiceShowHowEdit = MsgDidNotImportFutureCalendarEvent = MsgDidNotImportAllDayCalendarEvent = true;
        MsgNotSupportCalRecurringEvents = MsgDidNotImportRecurringCalendarEvent = true;
        BringAppToFront = true;
        RemindMeTime = QStringLiteral("30");
        RemindMeText = QStringLiteral("Reminder!");
        RemindMeMinuteHourPopup = 0;

        SetDefaultColumnWidths();
        FixUserNameandInitials();

        Animate = true;
        LastJobNumber.clear();
        NewProjectWinAddJobNumberToName = true;
        NewProjectWinAddJobNumberToEnd = false;
        ProjectWinHideInvoicedSessions = false;
        HideHeaderRow = false;
        CalImportFutureEvents = false;
        CalRoundImportedEvents = true;
        MsgSaveAsNote = true;
        MenuLetShowName = MenuLetShowTime = true;
        TaxRate1 = 0;
        TaxRate2 = 0;
        MenuLetShowIcon = MenuLetNameMaxLengthEnabled = true;
        MenuLetNameMaxLength = 17;

        Date longAgo = Date::now();
        longAgo.SetYear(1);
        CheckUpdatesLastCheck = longAgo;
        CheckUpdatesMode = 2;

        ShowAllEmployeesInProjectWindow = true;
        ExportDefaultFolder = FolderItem();
        ExportDefaultFormat = 2;
        InvoiceDefaultDurationFormat = 0;
        ExportCombineDateAndTime = true;
        ExportMarkSessionsAsReported = false;
        WinExpenseDefaultToTaxable = true;
        WinPrefiPhoneSyncQuickStartProjectsOnly = true;
        WinPrefiPhoneIncludeInvoiced = true;
        WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
        InvoiceTemplatesHaveBeenMoved2 = false;
        MsgNeweriOSRequired = true;
        WinPrefiPhoneShowXML = false;
        XMLOutputOverride.clear();
        FileNeedsGremlinsRemoved = true;
        ShowBellwickiOSAd = true;
        BonjourPort = 0;

        UserUID = Utils::GetUID(QString());

        ExportIncludeUID = false;
        CloudSyncIdleTime = 30;
        OutlookSync = true;
        NumberOfRecentToDisplay = 7;
        ShowVersion2Window = true;

        WindowAttributes.clear();

        ShowDurationAs = 1;
        InvoiceNumber = QStringLiteral("1");
        ColorAlternateRows = true;

        const Date now = Date::now();
        BackupLastHourly = BackupLastDaily = BackupLastWeekly = BackupLastMonthly = now;

        WinPrefSyncCloud = false;
        WinPrefsSyncWifi = false;
        // 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB.
        DeviceSyncDocumentSizeCap = kDeviceSyncDocumentSizeCapDefault;
        ShowChatter = true;
        Notifications_ShowWhenTiming = Notifications_ShowWhenNotTiming = true;
        Notifications_TimingDuration = 30;
        Notifications_NotTimingDuration = 30;
        Notifications_DisplayChangePrefDialog = true;

        SetListBoxFontSize(11);

        BackupNumberToKeep = 20;
        ShowRelativeDates = true;
        LaunchCount = 1;
        ShowTaskBarTip = true;
        MacMenuLetTextSize = 12;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.SetDefaultPrefs"), 3, std::current_exception());
    }
}

// Sets both lists together; a caller that wants to keep one has to copy it first, as FixBounds
// does.
void Preferences_o::SetDefaultColumnWidths() {
    ColumnWidths = QStringLiteral("0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");
    ReportWinColumnWidths = QStringLiteral("0, 0, 22, 0, 150, 35, 140, 60, 65, 105, *");
}

void Preferences_o::SetDefaultFilePath() {
    if (FilePath.isNil() || !FilePath.exists())
        FilePath = GetDefaultSaveFolder().child(QStringLiteral("Bellwick Data.bwd"));
}

void Preferences_o::SetDefaultGraphColor() {
    GraphColorChange = 0.12;
    GraphStartColor = 0;
    GraphColorDarkness = 0.9;
}

// Compares the whole text without trimming: "Up" is accepted, while " up" and an empty text are
// not.
bool Preferences_o::IsRoundingMode(const QString& mode) {
    for (const char* known : {"none", "up", "down", "nearest", "dont"})
        if (mode.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Preferences_o::FixBounds(int version) {
    try {
        if (GraphStartColor.load() < 0)
            GraphStartColor = 0;
        // An empty list of widths falls back alone; every other setting read
        // stays as it was.
        if (ColumnWidths.isEmpty() || ReportWinColumnWidths.isEmpty() || version <= kFormatVersion) {
            // Both lists are copied before the defaults overwrite them, and the non-empty ones are
            // put back. For format version 16 or lower the copies are left empty on purpose, so
            // both lists take the defaults even if the file had filled them. With version 99999,
            // an empty ColumnWidths and a filled ReportWinColumnWidths, only the first changes.
            const QString main = version <= kFormatVersion ? QString() : QString(ColumnWidths);
            const QString report = version <= kFormatVersion ? QString() : QString(ReportWinColumnWidths);
            if (version > kFormatVersion)
                Debug::Warning(QStringLiteral("Preferences_o.FixBounds: empty column widths take the defaults"), 2);
            SetDefaultColumnWidths();
            if (!main.isEmpty())
                ColumnWidths = main;
            if (!report.isEmpty())
                ReportWinColumnWidths = report;
        }
        // The minute shows whether the bound needs moving: an end at 14:20 goes to the end of its
        // day, one at 23:59 stays.
        if (ReportWinDateEnd && ReportWinDateEnd->Minute() != 59)
            ReportWinDateEnd = Utils::GetDayEnd(*ReportWinDateEnd);
        if (ReportWinDateStart && ReportWinDateStart->Minute() != 0)
            ReportWinDateStart = Utils::GetDayStart(*ReportWinDateStart);
        if (equalsIgnoringCase(Rounding, QStringLiteral("dont")))
            Rounding = QStringLiteral("none");
        // Must come before the comparisons below, which know "none" but not the older "dont".
        if (equalsIgnoringCase(RoundWhenUnder, QStringLiteral("dont")))
            RoundWhenUnder = QStringLiteral("none");
        // Derives the minimum from the increment: with RoundIncr 15, "up" gives 15, and "down",
        // "none" or "nearest" give 0. Any other text, an empty one included, leaves the minimum as
        // it was.
        if (equalsIgnoringCase(RoundWhenUnder, QStringLiteral("up")))
            RoundIncrMinimum = RoundIncr.load();
        else if (equalsIgnoringCase(RoundWhenUnder, QStringLiteral("down")) ||
                 equalsIgnoringCase(RoundWhenUnder, QStringLiteral("none")) ||
                 equalsIgnoringCase(RoundWhenUnder, QStringLiteral("nearest")))
            RoundIncrMinimum = 0;
        if (ChangeRequiresWindowsToUpdate.load()) {
            // The update may run later than this call, so the lambda captures nothing and finds
            // the app when it runs.
            MainThread::runOrPost([] {
                if (App* app = App::instance())
                    app->UpdateAllWindows();
            });
            ChangeRequiresWindowsToUpdate = false;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Preferences_o.FixBounds"), 3, std::current_exception());
    }
}

// The order of the four steps counts. The name is settled first because the initials come from it,
// and "Anonymous" is filled in only after InitialsFor has run, so this call never makes initials
// out of that word. A name and initials already present are left alone.
void Preferences_o::FixUserNameandInitials() {
    // "NIL", in capitals, is what the oldest files hold for a name never set;
    // a person named Nil keeps the name.
    if (UserName.isEmpty() || UserName == QStringLiteral("NIL"))
        UserName = loginName();
    if (UserInitials.isEmpty())
        UserInitials = PreferencesRecords::InitialsFor(UserName);
    if (UserName.isEmpty())
        UserName = QStringLiteral("Anonymous");
    if (UserInitials.isEmpty())
        UserInitials = QStringLiteral("Anon");
}

void Preferences_o::EraseAll() {
    // The records go and, when the cloud data are read again, come back with
    // their UIDs: the default category's name and UID stay, as the default
    // project's do, so that the default is found again instead of becoming
    // "No Category".
    DefaultProject.reset();
    DefaultCat.reset();
    // Unlike the two defaults, no name or UID is kept here by which wProject could be found again.
    wProject.reset();
}

// Runs while a file is being read. The reset comes last, so values already taken from the damaged
// file are replaced as well.
void Preferences_o::DamagedPrefs() {
    DamagedNotice notice;
    {
        QMutexLocker lock(&noticeLock());
        // Copied under the lock and called after its release: the mutex is not recursive, so a
        // notice that itself calls SetDamagedNotice would otherwise deadlock.
        notice = damagedNotice();
    }
    if (notice)
        notice(kDamagedMessage);
    else
        ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(kDamagedMessage);
    Debug::Warning(QStringLiteral("Damaged Prefs. Reset"), 3);
    // The file being read is kept aside before anything replaces it.
    if (mSetAsideAs.isEmpty())
        mSetAsideAs = QStringLiteral("damaged");
    SetDefaultPrefs();
}

void Preferences_o::SetWinPrefsSyncWifi(bool on) {
    // exchange stores the new value and returns the old one in a single step. Setting true over
    // true ends here, and when followers are told, the flag already holds the new value.
    if (WinPrefsSyncWifi.exchange(on) == on)
        return;
    // A follower may add or remove followers while it is told.
    const auto followers = mSyncWifiFollowers;
    // Walks the copy, so a follower added during the round first hears of the next change, and one
    // removed during it is still called this time.
    for (const auto& f : followers)
        f.second(on);
}

// Numbers start at 1 and are not reused after removal, so 0 never names a follower. The follower
// is not told the current value on joining, and it must not be empty, since calling an empty
// std::function throws.
int Preferences_o::FollowWinPrefsSyncWifi(std::function<void(bool)> follower) {
    const int id = ++mNextSyncWifiFollower;
    mSyncWifiFollowers.emplace_back(id, std::move(follower));
    return id;
}

void Preferences_o::UnfollowWinPrefsSyncWifi(int id) {
    // A number that is not in the list removes nothing, so removing twice does no harm.
    std::erase_if(mSyncWifiFollowers, [id](const auto& f) { return f.first == id; });
}
