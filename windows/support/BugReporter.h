#pragma once

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/FileLifeCycle.h"

#include <QString>

// The bug-report window, in the least form the application shell needs until
// the support windows arrive: the report is shown in a stop box headed "Help
// us fix this bug!", and dismissing it ends the run without saving. A second
// report while one is pending quits at once. Main thread.
namespace BugReporter {

inline void askToSend(const QString& errorText, const QString& report) {
    App* app = App::instance();
    if (!app || app->BuginProgress.exchange(true)) {
        File::QuitNow(true);
        return;
    }
    UserDialogs::MessageDialog dialog;
    dialog.icon = UserDialogs::Icon::Stop;
    dialog.message = QStringLiteral("Help us fix this bug!");
    dialog.explanation = errorText + QStringLiteral("\n\n") + report;
    dialog.actionCaption = QStringLiteral("Quit");
    dialog.cancelShown = false;
    UserDialogs::instance().Dialog(dialog);
    File::QuitNow(true);
}

// A crash report left by the previous run, offered at launch: noted only.
inline void ShowOnStartup(const QString& report) {
    Debug::Msg(QStringLiteral("The previous run ended without a clean quit:") + report);
}

}  // namespace BugReporter
