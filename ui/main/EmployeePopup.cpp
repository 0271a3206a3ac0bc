/*
 * Runs a pop-up menu from building to result inside one constructor call. OfferedMembers picks and
 * sorts the members, the constructor turns them and the commands into actions that carry their
 * target as data, and MenuAction sends the chosen one to Assign or RunCommand. The sessions stay
 * in the caller's array and are reached through a pointer. An open menu keeps handling events, so
 * records can change meanwhile; members and sessions are therefore checked again after the choice.
 */
#include "ui/main/EmployeePopup.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/ShellCommands.h"

#include <QAction>
#include <QCollator>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QSet>

#include <algorithm>

const QString EmployeePopup::kAddTeamMember = QStringLiteral("Add Team Member to Project...");
const QString EmployeePopup::kEditTeam = QStringLiteral("Edit Team...");

namespace {

// An empty runner, the starting state, makes the constructor use QMenu::exec.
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

// With cloud sync on, the first session alone decides whose group is offered, even when the rest
// belong to other projects; Assign therefore tests each session's own project. Without a store the
// list is empty.
std::vector<std::shared_ptr<cEmployee>> EmployeePopup::OfferedMembers(const SessionArray& sessions) {
    App* app = App::instance();
    std::vector<std::shared_ptr<cEmployee>> members;
    if (!app || !app->EmployeeKeeper)
        return members;
    if (cloudSyncOn()) {
        const auto first = sessions.empty() ? nullptr : sessions.front();
        const auto project = first ? first->myProject() : nullptr;
        const int64_t group = project ? project->Group_id() : 0;
        const QStringList uids = app->Dravik ? app->Dravik->GetEmployeesForGroupID(group) : QStringList{};
        // A member held twice in the group (two of her rows) is one choice.
        QSet<QString> offered;
        for (const QString& uid : uids) {
            if (uid.isEmpty())
                continue;
            if (const auto member = app->EmployeeKeeper->GetEmployeeByUID(uid)) {
                // Tests the UID of the record found, not the id from the group, so two ids that
                // lead to one record count once.
                if (offered.contains(member->GetUID()))
                    continue;
                offered.insert(member->GetUID());
                members.push_back(member);
            } else {
                Debug::Msg(QStringLiteral("EmployeePopup.Constructor nil employeee for ID.  Likely new user invited "
                                          "who hasn't created an account  yet ") +
                           uid);
            }
        }
    } else {
        for (const auto& member : app->EmployeeKeeper->GetAllEmployees())
            if (member)
                members.push_back(member);
    }
    // As a reader of the user's language orders names ("Émile" with the E's,
    // not after "Zoë"), letter case aside first; names that differ only in
    // it by their text.
    const QCollator collator = NameCollator();
    std::stable_sort(members.begin(), members.end(),
                     [&collator](const std::shared_ptr<cEmployee>& x, const std::shared_ptr<cEmployee>& y) {
                         const QString a = x->GetName();
                         const QString b = y->GetName();
                         // "Anna" and "anna" tie in the collator, so the plain text decides and
                         // puts "Anna" first. Members with identical names keep their incoming
                         // order, because the sort is stable.
                         const int folded = collator.compare(a, b);
                         return folded != 0 ? folded < 0 : a < b;
                     });
    return members;
}

QStringList EmployeePopup::OfferedNames(const SessionArray& sessions) {
    QStringList names;
    for (const auto& member : OfferedMembers(sessions))
        names << member->GetName();
    return names;
}

EmployeePopup::EmployeePopup(SessionArray& sessions, int x, int y) : mySessions(&sessions) {
    QMenu menu;
    QAction* chosen = nullptr;
    try {
        // The title goes through MenuFriendlyName and need not equal the name, so the choice is
        // read from the data.
        for (const auto& member : OfferedMembers(sessions))
            menu.addAction(Utils::MenuFriendlyName(member->GetName()))->setData(QVariant::fromValue(member));
        AddSeperator(&menu);
        if (cloudSyncOn())
            menu.addAction(kAddTeamMember)->setData(int(Command::AddTeamMember));
        menu.addAction(kEditTeam)->setData(int(Command::EditTeam));
        // For y = 300 the menu's top is 300 - 5 - 6 = 289.
        const int top = y - kMenuHeightOffset - 6;
        chosen = runner() ? runner()(menu, x, top) : menu.exec(QPoint(x, top));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("EmployeePopup.Constructor"), 3, &e);
        return;
    }
    // A dismissed menu gives null. The action belongs to the local menu, so it has to be handled
    // before the constructor returns.
    if (chosen && !chosen->isSeparator())
        MenuAction(chosen);
}

void EmployeePopup::MenuAction(QAction* chosen) {
    if (!chosen)
        return;
    const QVariant tag = chosen->data();
    // A command item's int does not convert to a member pointer, so it yields null here and
    // reaches the integer test below. An item with neither kind of data does nothing.
    if (const auto held = tag.value<std::shared_ptr<cEmployee>>()) {
        // A member removed from the store since the menu was built takes no
        // sessions.
        if (const auto member = LiveRecord::Of(held)) {
            Assign(member);
        } else {
            Debug::Warning(QStringLiteral("EmployeePopup: the chosen member left the team"), 3);
            UserDialogs::instance().Beep();
        }
        return;
    }
    if (tag.typeId() == QMetaType::Int)
        RunCommand(Command(tag.toInt()));
}

void EmployeePopup::RunCommand(Command command) {
    App* app = App::instance();
    if (!app)
        return;
    SessionArray& sessions = *mySessions;
    try {
        if (command == Command::EditTeam) {
            ShellCommands::Of().mEditEmployeeMenu();
            return;
        }
        if (command == Command::AddTeamMember) {
            const auto first = sessions.empty() ? nullptr : sessions.front();
            const auto project = first ? first->myProject() : nullptr;
            if (!project)
                return;
            WindowMakers::Request request;
            request.project = project;
            if (QWidget* editor = WindowMakers::Make(WindowMakers::kNewProjectDialog, request)) {
                // show() can run code that deletes the editor, so the guard is asked before the
                // next use. EditTeam() is looked up by name because the maker returns a plain
                // QWidget; a widget without it just stays open.
                QPointer<QWidget> guard(editor);
                editor->show();
                // The editor saves the project and opens its team window.
                if (guard && editor->metaObject()->indexOfMethod("EditTeam()") >= 0)
                    QMetaObject::invokeMethod(editor, "EditTeam");
            }
        }
    } catch (const std::exception& e) {
        UserDialogs::instance().Beep();
        Debug::Warning(QStringLiteral("EmployeePopup.MenuAction"), 3, &e);
    }
}

// The lookup by UID must return this same object, so a newer record under the same UID is refused
// like a missing one. If an exception ends the loop, sessions already reassigned keep the new
// member and the rest stay as they were.
void EmployeePopup::Assign(const std::shared_ptr<cEmployee>& member) {
    App* app = App::instance();
    if (!app || !app->EmployeeKeeper)
        return;
    SessionArray& sessions = *mySessions;
    try {
        // The item carries its member; one removed from the store while the
        // menu was open is not assigned.
        if (!member || app->EmployeeKeeper->GetEmployeeByUID(member->GetUID()) != member) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Menu item ") + (member ? member->GetName() : QString()) +
                               QStringLiteral(" does not correspond to an actual employee."),
                           3);
            return;
        }
        const QString name = member->GetName();
        // Freezing starts at 12 sessions; 11 do not trigger it. The catch below unfreezes as well,
        // or an exception would leave the app frozen.
        if (sessions.size() > 11)
            app->Freeze = true;
        // One message covers the whole run: of five sessions with two in a project the member
        // isn't invited to, three are reassigned, two are skipped and the text appears once.
        bool refusalShown = false;
        for (const auto& session : sessions) {
            // A session deleted while the menu was open stays deleted.
            if (!session || session->Deleted())
                continue;
            const auto project = session->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("a session without a project"));
            // Group 0 takes the member without an invitation check, and so does a group project
            // when the member is the current user.
            if (project->Group_id() == 0 || member == app->EmployeeKeeper->GetCurrentEmployee()) {
                session->SetEmployee(member);
                continue;
            }
            // Read per session, because sessions can belong to different groups. Without a Dravik
            // object the list is empty and the session is refused.
            const QStringList invited =
                app->Dravik ? app->Dravik->GetEmployeesForGroupID(project->Group_id()) : QStringList{};
            if (invited.contains(member->GetUID())) {
                session->SetEmployee(member);
                continue;
            }
            if (!refusalShown) {
                refusalShown = true;
                UserDialogs::instance().Message(
                    QStringLiteral("Could not assign ") + name +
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
