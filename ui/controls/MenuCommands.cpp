/*
 * Carries each menu command to its window and reports it to the observer, if one is installed. The
 * category commands go through note, which tries the opener first and tells the observer
 * afterwards; the project commands tell the observer first and then open their window. Nothing is
 * returned, so a caller does not learn whether a window opened.
 */
#include "ui/controls/MenuCommands.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "ui/main/ProjectMenuResponder.h"
#include "ui/ShellCommands.h"

#include <QWidget>

namespace MenuCommands {
namespace {

// A function-local static is made at first use, so it can be installed whatever the order of
// static initialisation.
std::function<void(const Call&)>& observer() {
    static std::function<void(const Call&)> installed;
    return installed;
}

std::function<bool(const Call&)>& opener() {
    static std::function<bool(const Call&)> installed;
    return installed;
}

void note(const Call& call) {
    // An opener that answers false is treated like none: the call is logged and still reaches the
    // observer.
    if (opener() && opener()(call)) {
        if (observer())
            observer()(call);
        return;
    }
    Debug::Msg(QStringLiteral("MenuCommands.") + call.command + QStringLiteral(": no window opens it"));
    if (observer())
        observer()(call);
}

}  // namespace

void ShowNewCategoryDialog(const std::shared_ptr<CatMaker>& maker) {
    note({QStringLiteral("NewCategoryDialog"), maker, nullptr, nullptr});
}

void ShowNewProjectDialog(const std::shared_ptr<ProjectMenuResponder>& responder,
                          const std::shared_ptr<Project>& project) {
    // Told before the dialog is made, so the command is seen even when Make gives null.
    if (observer())
        observer()({QStringLiteral("NewProjectDialog"), nullptr, responder, project});
    WindowMakers::Request request;
    request.responder = responder.get();
    request.project = project;
    // Modal, as the other record windows: the rest of the program waits
    // without a nested event loop.
    if (QWidget* dialog = WindowMakers::Make(WindowMakers::kNewProjectDialog, request)) {
        // The dialog reports to the responder, which may be the session
        // list's menu that nothing else holds once it has closed: it lives
        // as long as the dialog.
        QObject::connect(dialog, &QObject::destroyed, [kept = responder] { Q_UNUSED(kept); });
        // Set before show, since a changed modality does not take effect on a window already
        // visible.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
}

void EditCategoriesMenu() {
    note({QStringLiteral("EditCategoriesMenu"), nullptr, nullptr, nullptr});
}

void EditProjectMenu() {
    if (observer())
        observer()({QStringLiteral("EditProjectMenu"), nullptr, nullptr, nullptr});
    // Without an App the command ends here, with only the observer told.
    if (App* app = App::instance())
        ShellRequests::Of().mEditProjectMenu();
}

void EditProject(const std::shared_ptr<ProjectMenuResponder>& responder, const std::shared_ptr<Project>& project) {
    if (observer())
        observer()({QStringLiteral("EditProject"), nullptr, responder, project});
    if (App* app = App::instance())
        ShellCommands::Of().EditProject(responder.get(), project);
}

void setObserver(std::function<void(const Call&)> installed) {
    observer() = std::move(installed);
}

void setOpener(std::function<bool(const Call&)> installed) {
    opener() = std::move(installed);
}

}  // namespace MenuCommands
