/*
 * Regenerates the favourites part of the QuickStart menu and handles a choice from it.
 * UpdateQuickStartMenu fetches the menu through GlobalMenuLinks, removes what follows the fixed
 * entries and appends an action for each favourite, with its project in the action's data. When an
 * action triggers, the ChoiceStillOffered hook can stop it; otherwise Action resolves the tag and
 * asks ShellRequests to start the project.
 */
#include "integrations/globalmenus/QuickStartMenuItem.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace QuickStartMenuItem {

namespace {
// Entries at positions 0 to 3 belong to the menu itself; a fixed entry added or removed there
// needs this number changed, or the clean-up deletes the wrong actions.
constexpr int kFixedEntries = 4;
}

void UpdateQuickStartMenu() {
    App* app = App::instance();
    if (!app || app->IsQuiting())
        return;
    try {
        const auto& find = GlobalMenuLinks::QuickStartMenu();
        QMenu* menu = find ? find() : nullptr;
        if (!menu)
            throw NilObjectException(QStringLiteral("no QuickStartMenu"));
        const QList<QAction*> children = menu->actions();
        // Separators made for dividerFollows sit past the fixed entries too, so they go with the
        // old favourites.
        for (qsizetype i = children.size() - 1; i >= kFixedEntries; --i) {
            menu->removeAction(children[i]);
            delete children[i];
        }
        // Tested after the clean-up, so without a keeper the menu shows just its fixed entries and
        // no stale favourites.
        if (!app->ProjectKeeper)
            return;
        int n = 0;
        for (const auto& project : app->ProjectKeeper->GetFavoriteProjects()) {
            auto* entry = new QAction(GlobalMenuText::Display(project->Name()), menu);
            // The data keeps the name as written, while the visible text has its "&" doubled.
            entry->setData(QVariant::fromValue(MenuItemData{project->Name(), MenuTag::Of(project)}));
            if (n < 10)
                entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n)));
            ++n;
            // With the entry as context object, the connection ends when the entry is deleted by
            // the next update.
            QObject::connect(entry, &QAction::triggered, entry, [entry] {
                // A favourite chosen from the menu left open when a question
                // came up starts nothing behind the question.
                if (const auto& offered = GlobalMenuLinks::ChoiceStillOffered(); offered && !offered(entry))
                    return;
                Action(entry);
            });
            if (const auto& adopt = GlobalMenuLinks::AdoptQuickStartEntry())
                adopt(entry);
            menu->addAction(entry);
            if (project->dividerFollows()) {
                QAction* divider = menu->addSeparator();
                divider->setData(
                    QVariant::fromValue(MenuItemData{QStringLiteral("-"), MenuTag::Of(QStringLiteral("PLACEHOLDER"))}));
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("QuickStartMenuItem.UpdateQuickStartMenu"), 3, std::current_exception());
    }
}

// Returns true when nothing was started because the entry has no project tag or its project is
// gone; the second case also beeps.
bool Action(const QAction* entry) {
    const MenuItemData data = GlobalMenuText::DataOf(entry);
    if (data.tag.kind != MenuTag::Kind::Project) {
        Debug::Warning(QStringLiteral("QuickStartMenuItem.Action got unknown tag"), 3);
        return true;
    }
    // The entry's project, or the one it was merged into since.
    const auto project = data.tag.LiveProject();
    if (!project) {
        Debug::Warning(QStringLiteral("QuickStartMenuItem.Action: the entry's project was deleted"), 3);
        UserDialogs::instance().Beep();
        return true;
    }
    if (App* app = App::instance())
        ShellRequests::Of().QuickStartProject(project);
    return false;
}

}  // namespace QuickStartMenuItem
