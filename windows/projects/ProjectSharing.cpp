/*
 * Decides whether a project may be shared and looks up the e-mail address of a project's owner.
 * The check takes the project and its name first, then the sign-in, then the connection, and the
 * first failure ends it. Both functions reach the cloud object through the App instance and keep
 * no state between calls.
 */
#include "windows/projects/ProjectSharing.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/DravikBase.h"

namespace ProjectSharing {

bool isProjectValid(const std::shared_ptr<Project>& project) {
    try {
        auto tell = [](const QString& text) {
            UserDialogs::instance().Message(text);
            return false;
        };
        // Refused without a message, and before GetName is called through the pointer.
        if (!project)
            return false;
        const QString name = project->GetName();
        if (name.compare(QLatin1String("Untitled Project"), Qt::CaseInsensitive) == 0)
            return tell(QStringLiteral("Please name your project before sharing it."));
        if (name.compare(QLatin1String("No Project"), Qt::CaseInsensitive) == 0)
            return tell(QStringLiteral("The project named No Project is a default that can't be shared."));
        App* app = App::instance();
        DravikBase* dravik = app ? app->Dravik.get() : nullptr;
        // A missing App or cloud object counts as not signed in and falls through to the question
        // below.
        if (dravik && dravik->isLoggedIn()) {
            if (!dravik->isInternetAvailable())
                return tell(QStringLiteral("Please connect to the internet first."));
            return true;
        }
        // Signing in from here is not offered: whatever the answer, the
        // project is not shared now.
        UserDialogs::MessageDialog ask;
        ask.icon = UserDialogs::Icon::Note;
        ask.message = QStringLiteral("You need to sign in first before sharing.");
        ask.actionCaption = QStringLiteral("Sign in...");
        UserDialogs::instance().Dialog(ask);
        return false;
    } catch (...) {
        // Runs before the logging, so what it rethrows leaves this catch-all; any other exception
        // makes the answer false.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.isProjectValid"), 3, std::current_exception());
        return false;
    }
}

QString OwnerEmail(int64_t userNumber) {
    App* app = App::instance();
    if (!app || !app->Dravik)
        return QString();
    return app->Dravik->GetProjectOwnerEmailByEmpGUID(userNumber);
}

}  // namespace ProjectSharing
