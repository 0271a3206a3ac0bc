// A new session or expense started from the session list.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/Expense_Win.h"

#include <QItemSelectionModel>

// Walks the lines from the top and stops at the first one whose session is this very object; an
// equal copy would not match. False means no line holds it, and then neither the selection nor the
// editor is touched.
bool SessionBox_o::selectSessionAndEditNotes(const std::shared_ptr<Session>& session) {
    ::SafetyLock::Hold hold(SafetyLock);
    for (int row = 0; row < ListCount(); ++row) {
        if (GetSession(row) != session)
            continue;
        Model()->settleMoves();
        // Select without Clear adds the line to the selection, so lines already selected stay so.
        if (QItemSelectionModel* selection = selectionModel())
            selection->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EditComments(row, -1);
        return true;
    }
    Debug::Msg(QStringLiteral("The session passed to Sessionbox.Selectrow was not found."));
    return false;
}

// The project is settled in steps: the given one as it lives on, else the default from the
// preferences, else entry 1 of myProjects. Every refusal and every swallowed failure returns null,
// so callers must test the result.
std::shared_ptr<Session> SessionBox_o::CreateNewSession(const std::shared_ptr<Project>& given,
                                                         const std::shared_ptr<Category>& category) {
    try {
        // A project of the list merged away or deleted since the list was
        // filled takes no new session: its successor does, or none.
        FollowProjects(true);
        // Counted only after FollowProjects, which can leave the list with fewer projects than it
        // was filled with.
        if (GetTotalProjects() == 0) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Tried to create a new session but listbox had no projects"), 3);
            return nullptr;
        }
        const Date now = Date::now();
        // A given project and category (a row's, say) as they live on now.
        std::shared_ptr<Project> project = given ? LiveRecord::Of(given) : nullptr;
        // A given project that is gone ends the call here; falling through to the default would
        // file the session under a project nobody chose.
        if (given && !project) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Tried to create a new session in a project that was deleted"), 3);
            return nullptr;
        }
        if (!project) {
            App* app = App::instance();
            if (app && app->Prefs)
                project = app->Prefs->GetDefaultProject();
            // The default counts only if this list has it and it is still live. The null test
            // comes first, so the other two get a real project.
            if (!project || !HaveProject(project) || !LiveRecord::IsLive(project))
                project = myProjects.at(1);
        }
        if (!project) {
            Debug::Warning(QStringLiteral("Tried to create a new project in sessionbox but box had no projects"), 3);
            return nullptr;
        }
        // A category deleted with nothing in its place: the project's default.
        const auto liveCategory = category ? LiveRecord::Of(category) : nullptr;
        const auto session = project->AddSession(now, 0, QString(), liveCategory, Currency(), Currency(), QString(),
                                                 true, true, nullptr, false, QString(), true, false);
        if (!session)
            return nullptr;
        // The line must exist before the next call, which finds the session by searching the
        // lines. Its answer is ignored: the session is returned even when no line shows it.
        AddSession(session);
        selectSessionAndEditNotes(session);
        return session;
    } catch (...) {
        // Runs first, as it may throw again; the warning and the null result are only for
        // exceptions it lets pass.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.CreateNewSession"), 3, std::current_exception());
        return nullptr;
    }
}

// Only the first selected session counts: with three selected, the window opens with the project
// and date of the first. With none selected it gets entry 1 of myProjects and no date.
void SessionBox_o::CreateNewExpense() {
    try {
        FollowProjects(true);
        if (GetTotalProjects() == 0) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Tried to create a new expense but listbox had no projects"), 3);
            return;
        }
        const auto selected = selectedSessionsForCommands();
        if (selected.empty()) {
            Expense_Win::Open(myProjects.at(1), std::nullopt);
            return;
        }
        const auto project = LiveRecord::Of(selected.front()->myProject());
        if (!project) {
            UserDialogs::instance().Beep();
            Debug::Warning(QStringLiteral("Tried to create a new expense in a project that was deleted"), 3);
            return;
        }
        // A copy of the start: the window never changes the session's date.
        const Date date = selected.front()->TheDate();
        Expense_Win::Open(project, date);
    } catch (const std::exception& e) {
        rethrowIfEnding(std::current_exception());
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:FileNewExpense"));
    }
}
