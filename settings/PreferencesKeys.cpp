#include "settings/PreferencesKeys.h"

#include <QHash>

namespace PreferencesKeys {

namespace {

using P = Preferences_o;

std::vector<Row> makeWrittenRows() {
    return {
        {"PreferenceVersion", {}, Rule::Version},
        {"DefaultCategory", {}, Rule::DefaultCategory},
        {"RoundIncr", &P::RoundIncr},
        {"RoundIncrMinimum", &P::RoundIncrMinimum},
        {"Rounding", &P::Rounding},
        {"DefaultSessionNotesText", &P::SessionNotesText},
        {"DefaultProjectName", {}, Rule::DefaultProjectName},
        {"WeekStartDay", &P::WeekStartDay},
        {"WarnIdleTicks", &P::WarnIdleTicks},
        {"WarnMe", &P::WarnMe},
        {"StopOthers", &P::StopOthers},
        {"Mute", &P::Mute},
        {"msgHideSession", &P::msgHideSession},
        {"PathToLastDocument", {}, Rule::PathToLastDocument},
        {"MoneySymbol", &P::MoneySymbol},
        {"Backup", &P::Backup},
        {"TipsPage", &P::TipsPage},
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
        {"QuickStartWindow", &P::QuickStartWindow},
        {"InvoiceShowCats", &P::InvoiceShowCats},
        {"InvoiceMarkBilled", &P::InvoiceMarkBilled},
        {"InvoiceMakeNote", &P::InvoiceMakeNote},
        {"InvoiceShowNotes", &P::InvoiceShowNotes},
        {"MsgInvoiceShowHowEdit", &P::MsgInvoiceShowHowEdit},
        {"PathToInvoiceTemplate", {}, Rule::PathToInvoiceTemplate},
        {"BringAppToFront", &P::BringAppToFront},
        {"ReportWinleft", &P::ReportWinLeft},
        {"ReportWintop", &P::ReportWinTop},
        {"ReportWinWidth", &P::ReportWinWidth},
        {"ReportWinHeight", &P::ReportWinHeight},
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
        {"TaxRate1", &P::TaxRate1},
        {"TaxRate2", &P::TaxRate2},
        {"MsgDidNotImportAllDayCalendarEvent", &P::MsgDidNotImportAllDayCalendarEvent},
        {"MenuLetShowIcon", &P::MenuLetShowIcon},
        {"MenuLetNameMaxLengthEnabled", &P::MenuLetNameMaxLengthEnabled},
        {"MenuLetNameMaxLength", &P::MenuLetNameMaxLength},
        {"CheckUpdatesMode", &P::CheckUpdatesMode},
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
        {"BonjourPort", &P::BonjourPort},
        {"UserUID", &P::UserUID},
        {"ExportIncludeUID", &P::ExportIncludeUID},
        {"WinPrefSyncCloud", &P::WinPrefSyncCloud, Rule::WinPrefSyncCloud},
        {"WinPrefsSyncWifi", &P::WinPrefsSyncWifi},
        {"InvoiceDefaultDurationFormat", &P::InvoiceDefaultDurationFormat},
        {"OutlookSync", &P::OutlookSync},
        {"ShowVersion2Window", &P::ShowVersion2Window},
        {"LastProjectColorUsed", &P::LastProjectColorUsed},
        {"ShowDurationAs", &P::ShowDurationAs},
        {"NotificationURLSAlreadyShown", &P::NotificationURLSAlreadyShown},
        {"CloudLoginRememberMe", &P::CloudLoginRememberMe},
        {"CloudLoginCachedUserName", &P::CloudLoginCachedUserName},
        {"CloudLoginCachedUserID", &P::CloudLoginCachedUserID},
        {"CloudSyncIdleTime", &P::CloudSyncIdleTime},
        {"InvoiceNumber", &P::InvoiceNumber},
        {"BackupLastHourly", {}, Rule::BackupLastHourly},
        {"BackupLastDaily", {}, Rule::BackupLastDaily},
        {"BackupLastWeekly", {}, Rule::BackupLastWeekly},
        {"BackupLastMonthly", {}, Rule::BackupLastMonthly},
        {"Notifications_ShowWhenTiming", &P::Notifications_ShowWhenTiming},
        {"Notifications_ShowWhenNotTiming", &P::Notifications_ShowWhenNotTiming},
        {"Notifications_TimingDuration", &P::Notifications_TimingDuration},
        {"Notifications_NotTimingDuration", &P::Notifications_NotTimingDuration},
        {"Notifications_DisplayChangePrefDialog", &P::Notifications_DisplayChangePrefDialog},
        {"WindowAttribute", {}, Rule::WindowAttributes},
        {"BetaAltToolTipHover", &P::BetaAltToolTipHover},
        {"ColorAlternateRows", &P::ColorAlternateRows},
        {"EarlyAccessSplashShown", &P::EarlyAccessSplashShown},
        {"ShowChatter", &P::ShowChatter},
        {"ProjectNotesWindowLeft", &P::ProjectNotesWindowLeft},
        {"ProjectNotesWindowTop", &P::ProjectNotesWindowTop},
        {"ProjectNotesWindowHeight", &P::ProjectNotesWindowHeight},
        {"ProjectNotesWindowWidth", &P::ProjectNotesWindowWidth},
        {"RecentProject", {}, Rule::RecentProject},
        {"DateLastSessionStopped", {}, Rule::DateLastSessionStopped},
        {"LastSessionUserCreatedEndDate", {}, Rule::LastSessionUserCreatedEndDate},
        {"DateLastOpened", {}, Rule::DateLastOpened},
        {"ListBoxFontSize", {}, Rule::ListBoxFontSize},
        {"LastCloudSyncMessage", &P::LastCloudSyncMessage},
        {"BackupNumberToKeep", &P::BackupNumberToKeep},
        {"ShowRelativeDates", &P::ShowRelativeDates},
        {"LastReadAWSValue", &P::LastReadAWSValue, Rule::LastReadAWSValue},
        {"SyncNeededOnStartup", &P::SyncNeededOnStartup},
        {"AwayWindowLastMoveToProjectGUID", &P::AwayWindowLastMoveToProjectGUID},
        {"MsgDidNotImportRecurringCalendarEvent", &P::MsgDidNotImportRecurringCalendarEvent},
        {"DateWentIdleInSecondsSince1904", &P::DateWentIdleInSecondsSince1904},
        {"LaunchCount", &P::LaunchCount, Rule::LaunchCount},
        {"MacMenuLetTextSize", &P::MacMenuLetTextSize},
        {"DeviceSyncDocumentSizeCap", &P::DeviceSyncDocumentSizeCap, Rule::DeviceSyncDocumentSizeCap},
    };
}

}  // namespace

const std::vector<Row>& WrittenRows() {
    static const std::vector<Row> rows = makeWrittenRows();
    return rows;
}

const Row* FindForReading(const QString& key) {
    static const std::vector<Row> older = {
        {"RoundWhenUnder", &P::RoundWhenUnder},
        {"ReportWinShowPieGraph", &P::ReportWinShowGraph},
        {"WinPrefiPhoneSyncWhat", {}, Rule::WinPrefiPhoneSyncWhat},
        {"CloudLoginCachedUserPwd", {}, Rule::CloudLoginCachedUserPwd},
    };
    static const QHash<QString, const Row*> byKey = [] {
        QHash<QString, const Row*> map;
        for (const Row& row : WrittenRows())
            if (row.rule != Rule::WindowAttributes)  // a family of keys, matched by prefix
                map.insert(QString::fromLatin1(row.key).toLower(), &row);
        for (const Row& row : older)
            map.insert(QString::fromLatin1(row.key).toLower(), &row);
        return map;
    }();
    return byKey.value(key.toLower(), nullptr);
}

}  // namespace PreferencesKeys
