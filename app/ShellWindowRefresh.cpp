// Refreshing the windows that show records of one kind after a change: the
// category lists and the team-member lists. The freeze that holds refreshes
// back while a batch of records changes is the registry's (core/App).
// Windows are touched on the main thread only: calls from worker threads are
// passed there.
#include "app/Shell.h"

#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ReportWin.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>

#include <QPointer>

void Shell::UpdateWindowswithCats() {
    if (!MainThread::isCurrent()) {
        QPointer<Shell> self(this);
        MainThread::post([self] {
            if (self)
                self->UpdateWindowswithCats();
        });
        return;
    }
    for (const QPointer<QWidget> w : WindowList()) {
        if (auto* report = qobject_cast<ReportWin*>(w.data()))
            report->UpdateCats();
        else if (auto* project = qobject_cast<ProjectWin*>(w.data()))
            project->UpdateCats();
    }
}

void Shell::UpdateWindowsWithNewEmployees() {
    try {
        // The file's owner: the user's own member when it bears the owner's
        // name (with cloud sync the member of the user's cloud id, whichever
        // other members share the name), else the one member that name picks.
        std::shared_ptr<cEmployee> member = EmployeeKeeper ? EmployeeKeeper->GetCurrentEmployee() : nullptr;
        if (EmployeeKeeper && (!member || member->GetName() != File::CurrentEmployeeName()))
            if (auto owner = EmployeeKeeper->GetEmployeeByName(File::CurrentEmployeeName()))
                member = owner;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (auto* report = qobject_cast<ReportWin*>(w))
                report->UpdateEmployees();
            else if (auto* project = qobject_cast<ProjectWin*>(w); project && member)
                project->SetCurrentEmployee(member);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.UpdateWindowsWithNewEmployees"), 3, std::current_exception());
    }
}
