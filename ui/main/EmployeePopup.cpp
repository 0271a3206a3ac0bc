#include "ui/main/EmployeePopup.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>

#include <algorithm>

const QString EmployeePopup::kAddTeamMember = QStringLiteral("Add Team Member to Project...");
const QString EmployeePopup::kEditTeam = QStringLiteral("Edit Team...");

namespace {

EmployeePopup::Runner& runner() {
    static EmployeePopup::Runner r;
    return r;
}

bool cloudSyncOn() {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud;
}

// The vertical offset callers subtract when they place a pop-up menu.
constexpr int kMenuHeightOffset = 5;

}  // namespace

void EmployeePopup::setRunner(Runner r) {
    runner() = std::move(r);
}

void EmployeePopup::AddSeperator(QMenu* menu) {
    menu->addSeparator()->setText(QStringLiteral("-"));
}

QStringList EmployeePopup::OfferedNames(const SessionArray& sessions) {
    App* app = App::instance();
    QStringList names;
    if (!app || !app->EmployeeKeeper)
        return names;
    if (cloudSyncOn()) {
        const auto first = sessions.empty() ? nullptr : sessions.front();
        const auto project = first ? first->myProject() : nullptr;
        const int64_t group = project ? project->Group_id() : 0;
        const QStringList uids = app->Dravik ? app->Dravik->GetEmployeesForGroupID(group) : QStringList{};
        for (const QString& uid : uids) {
            if (uid.isEmpty())
                continue;
            if (const auto member = app->EmployeeKeeper->GetEmployeeByUID(uid))
                names << member->GetName();
            else
                Debug::Msg(QStringLiteral("EmployeePopup.Constructor nil employeee for ID.  Likely new user invited "
                                          "who hasn't created an account  yet ") +
                           uid);
        }
    } else {
        for (const auto& member : app->EmployeeKeeper->GetAllEmployees())
            if (member)
                names << member->GetName();
    }
    // Letter case aside first; names that differ only in it by their text.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

EmployeePopup::EmployeePopup(SessionArray& sessions, int x, int y) : mySessions(&sessions) {
    QString chosen;
    try {
        QMenu menu;
        for (const QString& name : OfferedNames(sessions))
            menu.addAction(name);
        AddSeperator(&menu);
        if (cloudSyncOn())
            menu.addAction(kAddTeamMember);
        menu.addAction(kEditTeam);
        const int top = y - kMenuHeightOffset - 6;
        if (runner()) {
            chosen = runner()(menu, x, top);
        } else if (QAction* picked = menu.exec(QPoint(x, top))) {
            chosen = picked->isSeparator() ? QStringLiteral("-") : picked->text();
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("EmployeePopup.Constructor"), 3, &e);
        return;
    }
    if (!chosen.isEmpty() && chosen != QLatin1String("-"))
        MenuAction(chosen);
}

void EmployeePopup::MenuAction(const QString& text) {
    App* app = App::instance();
    if (!app || !app->EmployeeKeeper)
        return;
    SessionArray& sessions = *mySessions;
    try {
        if (text.compare(kEditTeam, Qt::CaseInsensitive) == 0) {
            app->mEditEmployeeMenu();
            return;
        }
        if (text.compare(kAddTeamMember, Qt::CaseInsensitive) == 0) {
            const auto first = sessions.empty() ? nullptr : sessions.front();
            const auto project = first ? first->myProject() : nullptr;
            if (project) {
                WindowMakers::Request request;
                request.project = project;
                if (QWidget* editor = WindowMakers::Make(WindowMakers::kNewProjectDialog, request)) {
                    QPointer<QWidget> guard(editor);
                    editor->show();
                    // The editor saves the project and opens its team window.
                    if (guard && editor->metaObject()->indexOfMethod("EditTeam()") >= 0)
                        QMetaObject::invokeMethod(editor, "EditTeam");
                }
                return;
            }
        }
        const auto member = app->EmployeeKeeper->GetEmployeeByName(text);
        if (!member) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Menu item ") + text + QStringLiteral(" does not correspond to an actual employee."),
                           3);
            return;
        }
        if (sessions.size() > 11)
            app->Freeze = true;
        bool refusalShown = false;
        for (const auto& session : sessions) {
            if (!session)
                continue;
            const auto project = session->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("a session without a project"));
            if (project->Group_id() == 0) {
                session->SetEmployee(member);
                continue;
            }
            const auto again = app->EmployeeKeeper->GetEmployeeByName(text);
            if (!again) {
                Debug::Warning(QStringLiteral("EmployeePopup.MenuAction nil Employee"), 3);
                continue;
            }
            if (again == app->EmployeeKeeper->GetCurrentEmployee()) {
                session->SetEmployee(again);
                continue;
            }
            const QStringList invited =
                app->Dravik ? app->Dravik->GetEmployeesForGroupID(project->Group_id()) : QStringList{};
            if (invited.contains(again->GetUID())) {
                session->SetEmployee(again);
                continue;
            }
            if (!refusalShown) {
                refusalShown = true;
                UserDialogs::instance().Message(
                    QStringLiteral("Could not assign ") + text +
                    QStringLiteral(" to the session because they haven't been invited to the session's project.  "
                                   "Use Edit->Projects to edit the project and extend an invite first."));
            }
        }
        if (app->Freeze)
            app->Unfreeze(0);
    } catch (const std::exception& e) {
        UserDialogs::instance().Beep();
        Debug::Warning(QStringLiteral("EmployeePopup.MenuAction"), 3, &e);
        if (app->Freeze)
            app->Unfreeze(0);
    }
}
