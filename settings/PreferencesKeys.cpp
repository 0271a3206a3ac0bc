/*
 * Ties each key of the preferences file to the Preferences_o field behind it, the rule for its
 * special cases and the span of its numbers. Write_GetXML walks WrittenRows from top to bottom, so
 * the order of that table is the order of the file. FindForReading goes the other way, from a key
 * to its row, and also knows keys that have no row among the written ones. Both hand out rows from
 * static tables that are built on first use and not changed afterwards, so a row's address stays
 * good while the program runs.
 */
#include "settings/PreferencesKeys.h"

#include "core/utils/FieldRanges.h"

#include <QHash>

namespace PreferencesKeys {

namespace {

using P = Preferences_o;

// Spans of the number settings whose larger values would overflow what the
// program computes from them (minutes and ticks become seconds, counts make
// lists), or that no screen or clock has.
constexpr Utils::NumberRange kSeconds{0, 31622400};                // a year of seconds
// Shared by settings that have little in common, such as the tips page and the longest menu name;
// narrowing it for one of them narrows it for all.
constexpr Utils::NumberRange kCount{0, 10000};
// Used for the two tax rates. It reaches below zero, so a negative rate is within the span.
constexpr Utils::NumberRange kPercent{-1000, 1000};
// The values a 16-bit port number can take, zero included.
constexpr Utils::NumberRange kPort{0, 65535};
// Negative positions have to be allowed, because a window on a screen to the left of or above the
// main one has them. The same span serves widths and heights.
constexpr Utils::NumberRange kPixels{-1000000, 1000000};
// Gives both idle moments, the wall-clock one and the GMT one, the same span, so that neither can
// be in range where its partner would not be for want of an equal limit.
constexpr Utils::NumberRange kSince1904 = FieldRanges::kSecondsSince1904;

// Each row gives the key, the field, the rule and the span, in that order, and what a row omits
// falls back on the defaults of Row. An empty field means that the rule alone finds the value, so
// such a row needs a case in Write_GetXML that ends in continue. The spans play no part in
// writing, where a value goes out as it stands. DefaultCategoryUID must stay below
// DefaultCategory, whose case brings a merged default up to date first.
std::vector<Row> makeWrittenRows() {
    // The key strings are the file format: changing one cuts off the values already saved under
    // it. Several differ from their field, as "ReportWinleft" does from ReportWinLeft,
    // "RemindmeText" from RemindMeText and "DefaultSessionNotesText" from SessionNotesText, and
    // have to stay that way. UserName, UserInitials and WinPrefSyncCloud name a field and a rule
    // of their own; the writer follows the rule and does not get as far as the field.
    return {
        {"PreferenceVersion", {}, Rule::Version},
        {"DefaultCategory", {}, Rule::DefaultCategory},
        {"RoundIncr", &P::RoundIncr, Rule::Plain, FieldRanges::kRoundingMinutes},
        {"RoundIncrMinimum", &P::RoundIncrMinimum, Rule::Plain, FieldRanges::kRoundingMinimumMinutes},
        {"Rounding", &P::Rounding},
        {"DefaultSessionNotesText", &P::SessionNotesText},
        {"DefaultProjectName", {}, Rule::DefaultProjectName},
        {"WeekStartDay", &P::WeekStartDay, Rule::Plain, FieldRanges::kWeekDay},
        {"WarnIdleTicks", &P::WarnIdleTicks, Rule::Plain, FieldRanges::kIdleTicks},
        {"WarnMe", &P::WarnMe},
        {"StopOthers", &P::StopOthers, Rule::Plain, FieldRanges::kStopOthers},
        {"Mute", &P::Mute},
        {"msgHideSession", &P::msgHideSession},
        {"PathToLastDocument", {}, Rule::PathToLastDocument},
        {"MoneySymbol", &P::MoneySymbol},
        {"Backup", &P::Backup},
        {"TipsPage", &P::TipsPage, Rule::Plain, kCount},
        {"ShowTips", &P::ShowTips},
        {"ReportWinShowByDay", &P::ReportWinShowByDay},
        {"ReportWinShowByMonth", &P::ReportWinShowByMonth},
        {"ReportWinShowByWeek", &P::ReportWinShowByWeek},
        {"ReportWinShowByYear", &P::ReportWinShowByYear},
        {"ReportWinShowExpenses", &P::ReportWinShowExpenses},
        {"ReportWinShowGrandTotal", &P::ReportWinShowGrandTotal},
        {"ReportWinShowHidden", &P::ReportWinShowHidden},
        {"ReportWinShowSessions", &P::ReportWinShowSessions},
        {"GraphStartColor", &P::GraphStartColor},
        {"GraphColorChange", &P::GraphColorChange},
        {"GraphColorDarkness", &P::GraphColorDarkness},
        {"QuickStartWindow", &P::QuickStartWindow, Rule::Plain, FieldRanges::kQuickStartMode},
        {"InvoiceShowCats", &P::InvoiceShowCats},
        {"InvoiceMarkBilled", &P::InvoiceMarkBilled},
        {"InvoiceMakeNote", &P::InvoiceMakeNote},
        {"InvoiceShowNotes", &P::InvoiceShowNotes},
        {"MsgInvoiceShowHowEdit", &P::MsgInvoiceShowHowEdit},
        {"PathToInvoiceTemplate", {}, Rule::PathToInvoiceTemplate},
        {"BringAppToFront", &P::BringAppToFront},
        {"ReportWinleft", &P::ReportWinLeft, Rule::Plain, kPixels},
        {"ReportWintop", &P::ReportWinTop, Rule::Plain, kPixels},
        {"ReportWinWidth", &P::ReportWinWidth, Rule::Plain, kPixels},
        {"ReportWinHeight", &P::ReportWinHeight, Rule::Plain, kPixels},
        {"ReportWinShowByCat", &P::ReportWinShowByCat},
        {"ReportWinShowByEmployee", &P::ReportWinShowByEmployee},
        {"ReportWinShowByProject", &P::ReportWinShowByProject},
        {"ShowTaskBarTip", &P::ShowTaskBarTip},
        {"ReportWinDateStart", {}, Rule::ReportWinDateStart},
        {"ReportWinDateEnd", {}, Rule::ReportWinDateEnd},
        {"UserName", &P::UserName, Rule::UserName},
        {"UserInitials", &P::UserInitials, Rule::UserInitials},
        {"PathToBackups", {}, Rule::PathToBackups},
        {"BackupToSaveFolder", &P::BackupToSaveFolder},
        {"ColumnWidths", &P::ColumnWidths},
        {"ColumnWidthsDetails", &P::ColumnWidthsDetails},
        {"ColumnWidthsSummary", &P::ColumnWidthsSummary},
        {"ColumnWidthsSummaryAndDetails", &P::ColumnWidthsSummaryAndDetails},
        {"ColumnWidthsSummaryWithBudget", &P::ColumnWidthsSummaryWithBudget},
        {"ReportWinColumnWidths", &P::ReportWinColumnWidths},
        {"ReportWinShowGraph", &P::ReportWinShowGraph},
        {"RemindMeMinuteHourPopup", &P::RemindMeMinuteHourPopup},
        {"RemindmeText", &P::RemindMeText},
        {"RemindMeTime", &P::RemindMeTime},
        {"LastJobNumber", &P::LastJobNumber},
        {"NewProjectWinAddJobNumberToName", &P::NewProjectWinAddJobNumberToName},
        {"NewProjectWinAddJobNumberToEnd", &P::NewProjectWinAddJobNumberToEnd},
        {"ProjectWinHideInvoicedSessions", &P::ProjectWinHideInvoicedSessions},
        {"PathToLastSavedInvoice", {}, Rule::PathToLastSavedInvoice},
        {"MsgDidNotImportFutureCalendarEvent", &P::MsgDidNotImportFutureCalendarEvent},
        {"MsgNotSupportCalRecurringEvents", &P::MsgNotSupportCalRecurringEvents},
        {"MsgSaveAsNote", &P::MsgSaveAsNote},
        {"CalImportFutureEvents", &P::CalImportFutureEvents},
        {"CalRoundImportedEvents", &P::CalRoundImportedEvents},
        {"MenuLetShowName", &P::MenuLetShowName},
        {"MenuLetShowTime", &P::MenuLetShowTime},
        {"TaxRate1", &P::TaxRate1, Rule::Plain, kPercent},
        {"TaxRate2", &P::TaxRate2, Rule::Plain, kPercent},
        {"MsgDidNotImportAllDayCalendarEvent", &P::MsgDidNotImportAllDayCalendarEvent},
        {"MenuLetShowIcon", &P::MenuLetShowIcon},
        {"MenuLetNameMaxLengthEnabled", &P::MenuLetNameMaxLengthEnabled},
        {"MenuLetNameMaxLength", &P::MenuLetNameMaxLength, Rule::Plain, kCount},
        {"CheckUpdatesMode", &P::CheckUpdatesMode, Rule::Plain, FieldRanges::kUpdateCheckMode},
        {"CheckUpdatesLastCheck", {}, Rule::CheckUpdatesLastCheck},
        {"ShowAllEmployeesInProjectWindow", &P::ShowAllEmployeesInProjectWindow},
        {"ExportDefaultFolder", {}, Rule::ExportDefaultFolder},
        {"ExportDefaultFormat", &P::ExportDefaultFormat},
        {"ExportCombineDateAndTime", &P::ExportCombineDateAndTime},
        {"ExportMarkSessionsAsReported", &P::ExportMarkSessionsAsReported},
        {"WinExpenseDefaultToTaxable", &P::WinExpenseDefaultToTaxable},
        {"WinPrefsCurrentPrefPane", &P::WinPrefsCurrentPrefPane},
        {"BackupCurrent", &P::BackupCurrent},
        {"BackupDaily", &P::BackupDaily},
        {"BackupWeekly", &P::BackupWeekly},
        {"BackupMonthly", &P::BackupMonthly},
        {"InvoiceTemplatesHaveBeenMoved2", &P::InvoiceTemplatesHaveBeenMoved2},
        {"WinPrefiPhoneSyncQuickStartProjectsOnly", &P::WinPrefiPhoneSyncQuickStartProjectsOnly},
        {"WinPrefiPhoneIncludeInvoiced", &P::WinPrefiPhoneIncludeInvoiced},
        {"ShowBellwickiOSAd", &P::ShowBellwickiOSAd},
        {"BonjourPort", &P::BonjourPort, Rule::Plain, kPort},
        {"UserUID", &P::UserUID},
        {"ExportIncludeUID", &P::ExportIncludeUID},
        {"WinPrefSyncCloud", &P::WinPrefSyncCloud, Rule::WinPrefSyncCloud},
        {"WinPrefsSyncWifi", &P::WinPrefsSyncWifi},
        {"InvoiceDefaultDurationFormat", &P::InvoiceDefaultDurationFormat},
        {"OutlookSync", &P::OutlookSync},
        {"ShowVersion2Window", &P::ShowVersion2Window},
        {"LastProjectColorUsed", &P::LastProjectColorUsed},
        {"ShowDurationAs", &P::ShowDurationAs, Rule::Plain, FieldRanges::kDurationStyle},
        {"NotificationURLSAlreadyShown", &P::NotificationURLSAlreadyShown},
        {"CloudLoginRememberMe", &P::CloudLoginRememberMe},
        {"CloudLoginCachedUserName", &P::CloudLoginCachedUserName},
        {"CloudSyncServer", &P::CloudSyncServer, Rule::WrittenWhenSet},
        {"CloudAppServer", &P::CloudAppServer, Rule::WrittenWhenSet},
        {"CloudAccountWeb", &P::CloudAccountWeb, Rule::WrittenWhenSet},
        {"CloudProbeURL", &P::CloudProbeURL, Rule::WrittenWhenSet},
        {"CloudProbeBody", &P::CloudProbeBody, Rule::WrittenWhenSet},
        {"CloudProbeName", &P::CloudProbeName, Rule::WrittenWhenSet},
        {"CloudProbeAddress", &P::CloudProbeAddress, Rule::WrittenWhenSet},
        {"CloudDownloadPage", &P::CloudDownloadPage, Rule::WrittenWhenSet},
        {"CloudHelperPath", &P::CloudHelperPath, Rule::WrittenWhenSet},
        {"ObjectStoreAccessKeyID", &P::ObjectStoreAccessKeyID, Rule::WrittenWhenSet},
        {"ObjectStoreRegion", &P::ObjectStoreRegion, Rule::WrittenWhenSet},
        {"ObjectStoreEndpoint", &P::ObjectStoreEndpoint, Rule::WrittenWhenSet},
        {"ObjectStoreBucket", &P::ObjectStoreBucket, Rule::WrittenWhenSet},
        {"ObjectStoreCAFile", &P::ObjectStoreCAFile, Rule::WrittenWhenSet},
        {"CloudLoginCachedUserID", &P::CloudLoginCachedUserID},
        {"CloudSyncIdleTime", &P::CloudSyncIdleTime, Rule::Plain, kSeconds},
        {"InvoiceNumber", &P::InvoiceNumber},
        {"BackupLastHourly", {}, Rule::BackupLastHourly},
        {"BackupLastDaily", {}, Rule::BackupLastDaily},
        {"BackupLastWeekly", {}, Rule::BackupLastWeekly},
        {"BackupLastMonthly", {}, Rule::BackupLastMonthly},
        {"Notifications_ShowWhenTiming", &P::Notifications_ShowWhenTiming},
        {"Notifications_ShowWhenNotTiming", &P::Notifications_ShowWhenNotTiming},
        {"Notifications_TimingDuration", &P::Notifications_TimingDuration, Rule::Plain, FieldRanges::kReminderMinutes},
        {"Notifications_NotTimingDuration", &P::Notifications_NotTimingDuration, Rule::Plain,
         FieldRanges::kReminderMinutes},
        {"Notifications_DisplayChangePrefDialog", &P::Notifications_DisplayChangePrefDialog},
        {"WindowAttribute", {}, Rule::WindowAttributes},
        {"BetaAltToolTipHover", &P::BetaAltToolTipHover},
        {"ColorAlternateRows", &P::ColorAlternateRows},
        {"EarlyAccessSplashShown", &P::EarlyAccessSplashShown},
        {"ShowChatter", &P::ShowChatter},
        {"ProjectNotesWindowLeft", &P::ProjectNotesWindowLeft, Rule::Plain, kPixels},
        {"ProjectNotesWindowTop", &P::ProjectNotesWindowTop, Rule::Plain, kPixels},
        {"ProjectNotesWindowHeight", &P::ProjectNotesWindowHeight, Rule::Plain, kPixels},
        {"ProjectNotesWindowWidth", &P::ProjectNotesWindowWidth, Rule::Plain, kPixels},
        {"RecentProject", {}, Rule::RecentProject},
        {"RecentProjectUID", {}, Rule::RecentProjectUID},
        {"DateLastSessionStopped", {}, Rule::DateLastSessionStopped},
        {"DateLastSessionStoppedBy", {}, Rule::DateLastSessionStoppedBy},
        {"DateLastSessionStoppedByName", {}, Rule::DateLastSessionStoppedByName},
        {"LastSessionUserCreatedEndDate", {}, Rule::LastSessionUserCreatedEndDate},
        {"DateLastOpened", {}, Rule::DateLastOpened},
        {"ListBoxFontSize", {}, Rule::ListBoxFontSize},
        {"LastCloudSyncMessage", &P::LastCloudSyncMessage},
        {"BackupNumberToKeep", &P::BackupNumberToKeep, Rule::Plain, FieldRanges::kBackupsToKeep, true},
        {"ShowRelativeDates", &P::ShowRelativeDates},
        {"LastReadAWSValue", &P::LastReadAWSValue, Rule::LastReadAWSValue},
        {"SyncNeededOnStartup", &P::SyncNeededOnStartup},
        {"AwayWindowLastMoveToProjectGUID", &P::AwayWindowLastMoveToProjectGUID},
        {"MsgDidNotImportRecurringCalendarEvent", &P::MsgDidNotImportRecurringCalendarEvent},
        {"DateWentIdleInSecondsSince1904", &P::DateWentIdleInSecondsSince1904, Rule::Plain, kSince1904},
        {"DateWentIdleGMTSecondsSince1904", &P::DateWentIdleGMTSecondsSince1904, Rule::WrittenWhenSet, kSince1904},
        {"DateWentIdleAnswered", &P::DateWentIdleAnswered, Rule::WrittenWhenSet},
        {"LaunchCount", &P::LaunchCount, Rule::LaunchCount},
        {"MacMenuLetTextSize", &P::MacMenuLetTextSize, Rule::Plain, kCount},
        {"DeviceSyncDocumentSizeCap", &P::DeviceSyncDocumentSizeCap, Rule::DeviceSyncDocumentSizeCap},
        {"DefaultCategoryUID", {}, Rule::DefaultCategoryUID},
        {"DefaultProjectUID", {}, Rule::DefaultProjectUID},
    };
}

}  // namespace

// Returns the one shared table by reference. FindForReading keeps pointers to its elements, so it
// must stay a single constant vector and not be rebuilt for each call.
const std::vector<Row>& WrittenRows() {
    // A static local is initialised once, even when several threads make the first call together.
    static const std::vector<Row> rows = makeWrittenRows();
    return rows;
}

// Finds the row for a key met in a file, or returns null for a key it does not know, which the
// caller has to check. The keys of window attributes give null as well, since their row is left
// out of the map. The row says which field the value belongs to and which rule applies; nothing is
// stored here.
const Row* FindForReading(const QString& key) {
    // Keys that are understood but have no row among the written ones. "ReportWinShowPieGraph"
    // leads to the same field as "ReportWinShowGraph", so a value under either key ends up in one
    // setting. The GMT keys match the nine date settings that Write_GetXML passes to addMoment; a
    // tenth would need its key here, or its GMT entry would not be recognised.
    static const std::vector<Row> older = {
        {"RoundWhenUnder", &P::RoundWhenUnder},
        {"ReportWinShowPieGraph", &P::ReportWinShowGraph},
        {"WinPrefiPhoneSyncWhat", {}, Rule::WinPrefiPhoneSyncWhat},
        {"CloudLoginCachedUserPwd", {}, Rule::CloudLoginCachedUserPwd},
        {"CheckUpdatesLastCheckGMT", {}, Rule::MomentGMT},
        {"ReportWinDateStartGMT", {}, Rule::MomentGMT},
        {"ReportWinDateEndGMT", {}, Rule::MomentGMT},
        {"BackupLastHourlyGMT", {}, Rule::MomentGMT},
        {"BackupLastDailyGMT", {}, Rule::MomentGMT},
        {"BackupLastWeeklyGMT", {}, Rule::MomentGMT},
        {"BackupLastMonthlyGMT", {}, Rule::MomentGMT},
        {"DateLastSessionStoppedGMT", {}, Rule::MomentGMT},
        {"LastSessionUserCreatedEndDateGMT", {}, Rule::MomentGMT},
    };
    // Declared after the older rows because building the map reads them. It holds addresses of
    // rows in both vectors, which stay valid because the vectors are static and constant.
    static const QHash<QString, const Row*> byKey = [] {
        QHash<QString, const Row*> map;
        // Keys go in as lower case, so two keys in the tables must differ in more than their
        // capitals.
        for (const Row& row : WrittenRows())
            if (row.rule != Rule::WindowAttributes)  // a family of keys, matched by prefix
                map.insert(QString::fromLatin1(row.key).toLower(), &row);
        // Inserted second, so an older key equal to a written one would replace it in the map. No
        // key may therefore stand in both tables.
        for (const Row& row : older)
            map.insert(QString::fromLatin1(row.key).toLower(), &row);
        return map;
    }();
    // The key is lowered like those in the map, so "REPORTWINLEFT" and "ReportWinLeft" both become
    // "reportwinleft" and find the row spelled "ReportWinleft".
    return byKey.value(key.toLower(), nullptr);
}

}  // namespace PreferencesKeys
