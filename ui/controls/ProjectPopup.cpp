/*
 * Fills a menu with the projects and a few commands, schedules its opening and turns the chosen
 * entry into a dialog or a move of the sessions. Each entry carries its meaning in its data,
 * either a project pointer or a command text. A click arrives through Chosen and a project picked
 * elsewhere through SetCurrentProject; both end in MenuAction, which does the work.
 */
#include "ui/controls/ProjectPopup.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/HiddenMoney.h"
#include "ui/controls/MenuCommands.h"

#include <QAction>
#include <QMenu>

namespace {
// Marks the edit entry with a property, because its data is a project pointer just like that of a
// project row.
const char* const kEditThisEntry = "bellwickEditThisProject";
}

std::shared_ptr<ProjectPopup> ProjectPopup::Create(const Sessions& sessions, const std::shared_ptr<Project>& project,
                                                   QWidget* projectWindow, int x, int y) {
    // Creation takes two steps because Build calls shared_from_this(), which needs a shared_ptr
    // that already owns the object.
    std::shared_ptr<ProjectPopup> popup(new ProjectPopup());
    popup->Build(sessions, project, projectWindow, x, y);
    return popup;
}

void ProjectPopup::Build(const Sessions& sessions, const std::shared_ptr<Project>& project, QWidget* projectWindow,
                         int x, int y) {
    try {
        mySessions = sessions;
        myProjectWindow = projectWindow;
        App* app = App::instance();
        if (!app || !app->ProjectKeeper)
            throw NilObjectException();
        const auto projects = app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder();
        std::shared_ptr<Project> current = project;
        // The first session's project takes precedence for the check mark and the position, while
        // "Edit This Project..." still uses the project passed in.
        if (mySessions && !mySessions->empty() && mySessions->front())
            current = mySessions->front()->myProject();
        // Counts the rows down to and including the current project and the dividers above it.
        // With the current project third and a divider after the first, rows is 3 and dividers 1.
        // If the current project is not in the list, the whole list is counted.
        int rows = 0;
        int dividers = 0;
        bool met = false;
        for (const auto& p : projects) {
            if (!p)
                continue;
            QAction* item = AddItem(p->GetName(), QVariant::fromValue(p));
            if (!met) {
                ++rows;
                if (p == current) {
                    met = true;
                    // Several sessions may belong to different projects, so a check mark appears
                    // only for a single session or when no session list was given.
                    if (!mySessions || mySessions->size() == 1) {
                        item->setCheckable(true);
                        item->setChecked(true);
                    }
                }
            }
            if (p->dividerFollows()) {
                AddSeparator();
                if (!met)
                    ++dividers;
            }
        }
        AddSeparator();
        AddItem(QStringLiteral("New Project..."), QStringLiteral("NEW"));
        AddItem(QStringLiteral("Edit Menu..."), QStringLiteral("EDIT"));
        if (project)
            AddItem(QStringLiteral("Edit This Project..."), QVariant::fromValue(project))
                ->setProperty(kEditThisEntry, true);
        popAtX = x;
        // Screen y grows downwards, so subtracting the rise moves the menu up.
        popAtY = y - Rise(rows, dividers, y);
        ScheduleOpen(shared_from_this());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectPopup.Constructor"), 3, std::current_exception());
    }
}

void ProjectPopup::Chosen(QAction* action) {
    // An entry without the property yields an invalid QVariant, whose toBool() is false, so it
    // counts as a row.
    MenuAction(action->data(), action->property(kEditThisEntry).toBool() ? Entry::EditThisProject : Entry::Row);
}

void ProjectPopup::ApplyTo(const std::shared_ptr<Session>& session, const std::shared_ptr<Project>& project) {
    session->SetProject(project, true);
}

void ProjectPopup::MenuAction(const QVariant& tag, Entry entry) {
    try {
        if (tag.typeId() == QMetaType::QString) {
            const QString command = tag.toString();
            if (command.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0) {
                MenuCommands::ShowNewProjectDialog(shared_from_this(), nullptr);
                return;
            }
            if (command.compare(QLatin1String("EDIT"), Qt::CaseInsensitive) == 0) {
                MenuCommands::EditProjectMenu();
                return;
            }
        }
        const auto held = tag.value<std::shared_ptr<Project>>();
        // Data that holds no project pointer converts to an empty one, so a text that is neither
        // command also ends here.
        if (!held) {
            Debug::Warning(QStringLiteral("Unknown Menu in Project Popup"), 3);
            return;
        }
        // The menu was built before the store changed, maybe: an entry of a
        // project merged away acts on its successor, one of a deleted
        // project on nothing.
        const auto project = LiveRecord::Of(held);
        if (!project) {
            Debug::Warning(QStringLiteral("ProjectPopup: the chosen project was deleted"), 3);
            UserDialogs::instance().Beep();
            return;
        }
        // Comes before the sessions are looked at, so choosing to edit moves nothing.
        if (entry == Entry::EditThisProject) {
            MenuCommands::EditProject(nullptr, project);
            return;
        }
        // No list at all means the window itself takes the new project; an empty list goes on and
        // moves nothing. If the window is gone, the cast gives null and the choice has no effect.
        if (!mySessions) {
            if (auto* window = dynamic_cast<ProjectMenuResponder*>(myProjectWindow.data()))
                window->SetCurrentProject(project);
            return;
        }
        bool amountKept = false;
        InBatch(static_cast<int>(mySessions->size()), [&] {
            // A session deleted while the menu was open stays deleted, and
            // one of a file closed meanwhile is left alone.
            for (const auto& session : *mySessions) {
                if (!StillChangeable(session))
                    continue;
                // Out of a project whose money the member may not see: a
                // colleague's expense stays, a session bills by the rules
                // where it goes, never at the hidden rate.
                const bool reveals = HiddenMoney::RevealedBy(*session, project);
                if (reveals && HiddenMoney::AmountHidden(*session)) {
                    amountKept = true;
                    continue;
                }
                ApplyTo(session, project);
                // Whether the move reveals money was determined before it, while the session was
                // still in its old project. The project is compared again so that a session that
                // did not move keeps its billing.
                if (reveals && session->myProject() == project)
                    HiddenMoney::BillByTheRulesHere(*session);
            }
        });
        // Told after the loop, once, however many sessions stayed behind.
        if (amountKept)
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(HiddenMoney::OthersAmountsMessage());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("ProjectPopup.MenuAction"), 4);
    }
}

void ProjectPopup::SetAllProjects() {
    Debug::Warning(QStringLiteral("ProjectPopup.SetAllProjects not used"), 3);
}

void ProjectPopup::SetCurrentProject(const std::shared_ptr<Project>& project) {
    // Takes the same path as a clicked row, so the checks for merged or deleted projects and
    // hidden amounts apply here too; null is ignored.
    if (project)
        MenuAction(QVariant::fromValue(project), Entry::Row);
}
