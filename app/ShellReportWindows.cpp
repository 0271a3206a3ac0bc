// The application's commands that open report windows.
#include "app/Shell.h"

#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportWin.h"
#include "storage/datafile/File.h"

// Turns menu actions into calls on ReportWin's makers. The two action handlers first check that a
// data file is loaded; with none they beep and return true without making a report.
// mReportsThisYear and mUninvoiced catch what their maker throws, offer it to rethrowIfEnding and
// then log it, while mSummaryReport passes its arguments on and catches nothing itself.
void Shell::mReportsThisYear() {
    try {
        ReportWin::MakeThisYearReport();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mReportsThisYear"), 3, std::current_exception());
    }
}

void Shell::mUninvoiced() {
    try {
        ReportWin::MakeUninvoicedReport();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mUninvoiced"), 3, std::current_exception());
        UserDialogs::instance().Beep();
    }
}

bool Shell::Report_Action() {
    if (!File::FileLoaded) {
        UserDialogs::instance().Beep();
        return true;
    }
    // This call logs its own ordinary failures, so true is returned even when no report could be
    // made.
    mReportsThisYear();
    return true;
}

bool Shell::ReportsCategorySummary_Action() {
    if (!File::FileLoaded) {
        UserDialogs::instance().Beep();
        return true;
    }
    mSummaryReport(QStringLiteral("category"), QStringLiteral("none"), nullptr);
    return true;
}

void Shell::mSummaryReport(const QString& first, const QString& second, const std::shared_ptr<Project>& project) {
    // The report's own steps log, beep and close on a failure.
    ReportWin::MakeSummaryReport(first, second, project);
}
