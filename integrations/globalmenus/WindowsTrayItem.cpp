/*
 * Runs the tray icon's context menu, which is filled anew each time it is about to open. Show
 * hands the icon and the still empty menu to the tray; on aboutToShow, Build reads the timing
 * state, the favourites and the recent projects and adds the items. AddMenuItem stores caption and
 * tag in each action and connects it to Event_Action, which passes both to the application's
 * GlobalMenu. Failures while adding items are logged, so one bad part does not cost the user the
 * rest of the menu.
 */
#include "integrations/globalmenus/WindowsTrayItem.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/MenuPictures.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/stores/Stores.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/TrayIcon.h"

#include <QAction>
#include <QMenu>

namespace {

MenuTag textTag(const char* text) {
    return MenuTag::Of(QString::fromLatin1(text));
}

}  // namespace

WindowsTrayItem::WindowsTrayItem() : menu(std::make_unique<QMenu>()) {
    // Building at opening time means no timer event or project change has to update the menu. The
    // lambda uses this object, which owns the menu and so outlives the connection.
    QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(), [this] { Build(menu.get()); });
}

WindowsTrayItem::~WindowsTrayItem() {
    TrayIcon* tray = TrayIcon::current();
    // The destructor body runs before the menu member is destroyed, so the tray lets go of the
    // menu while it still exists.
    if (tray && tray->Available())
        tray->SetContextMenu(nullptr);
}

void WindowsTrayItem::Show() {
    TrayIcon& tray = TrayIcon::instance();
    if (!tray.Available())
        return;
    tray.SetIcon(MenuPictures::Named(QStringLiteral("globalbtn_playgrey")));
    tray.SetToolTip(QStringLiteral("Click for Bellwick QuickStart menu"));
    tray.SetContextMenu(menu.get());
    // Comes last, so the icon appears with its picture, tooltip and menu already set.
    tray.SetVisible(true);
}

void WindowsTrayItem::Build(QMenu* root) {
    // Deletes the actions of the previous opening, which the menu owns, together with their
    // connections. Pointers returned by AddMenuItem are therefore good only until the next build.
    root->clear();
    App* app = App::instance();
    if (!app)
        return;
    std::shared_ptr<Session> session;
    // Fills in session as well as returning the state: below, 1 offers to pause and 2 to resume.
    // Any other value adds no commands for a session.
    const int state = Stores::TimingStatus(*app, session);
    Debug::Msg(QStringLiteral("WINDOWS MENULET updating with ") + QString::number(state));
    const MenuTag placeholder = textTag("PLACEHOLDER");
    // A heading: disabled, so it cannot be chosen, and tagged as a placeholder.
    AddMenuItem(QStringLiteral("QUICKSTART:"), false, root, &placeholder, {}, {});
    if (app->ProjectKeeper) {
        for (const auto& p : app->ProjectKeeper->GetFavoriteProjects()) {
            const MenuTag tag = MenuTag::Of(p);
            AddMenuItem(QStringLiteral("  ") + p->Name(), true, root, &tag, MenuPictures::ProjectIcon(*p),
                        QStringLiteral("project"));
            if (p->dividerFollows())
                AddDivider(root);
        }
    }
    AddDivider(root);
    AddRecent(root);
    // Has its own try block so that a failure here still leaves the items below, among them the
    // one that exits. For a project Alpha, state 1 gives "Stop Alpha" and "Pause Alpha", state 2
    // "Stop Alpha" and "Resume Alpha".
    try {
        if (state == 1 || state == 2) {
            // The name is needed for the caption alone; the command finds its target through the
            // session in the tag, so a missing project just leaves the caption without a name.
            const auto project = session ? session->myProject() : nullptr;
            const QString name = project ? project->Name() : QString();
            const MenuTag stop = MenuTag::Of(QStringLiteral("STOP"), session);
            AddMenuItem(QStringLiteral("Stop ") + name, true, root, &stop, {}, {});
            if (state == 1) {
                const MenuTag pause = MenuTag::Of(QStringLiteral("PAUSE"), session);
                AddMenuItem(QStringLiteral("Pause ") + name, true, root, &pause, {}, {});
                AddDivider(root);
            } else {
                const MenuTag resume = MenuTag::Of(QStringLiteral("RESUME"), session);
                AddMenuItem(QStringLiteral("Resume ") + name, true, root, &resume, {}, {});
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("WindowsTrayItem.Action"), 3, std::current_exception());
    }
    const MenuTag edit = textTag("EDIT"), remind = textTag("REMIND"), open = textTag("OPEN"), quit = textTag("QUIT");
    AddMenuItem(QStringLiteral("Edit QUICKSTART List..."), true, root, &edit, {}, {});
    AddMenuItem(QStringLiteral("Remind Me..."), true, root, &remind, {}, {});
    AddMenuItem(QStringLiteral("Open Bellwick"), true, root, &open, {}, {});
    AddDivider(root);
    AddMenuItem(QStringLiteral("Exit"), true, root, &quit, {}, {});
}

// Returns null after a logged failure. The tag is copied into the action, so callers may pass the
// address of a local one; a null tag is stored as a text tag without a keyword.
QAction* WindowsTrayItem::AddMenuItem(const QString& caption, bool enabled, QMenu* target, const MenuTag* tag,
                                      const QIcon& icon, const QString& iconName) {
    try {
        // The first character becomes the access key; a name's own "&"
        // is doubled so the name shows as written.
        auto* action = new QAction(QStringLiteral("&") + GlobalMenuText::Display(caption), target);
        action->setEnabled(enabled);
        // Stores the caption without access-key marks: "R&D" is shown from the text "&R&&D", but
        // Event_Action passes on "R&D".
        action->setData(QVariant::fromValue(MenuItemData{caption, tag ? *tag : MenuTag::Of(QString())}));
        if (!icon.isNull()) {
            action->setIcon(icon);
            // A QIcon does not tell which picture it came from, so the name is kept beside it;
            // without an icon the property stays unset.
            action->setProperty(MenuPictures::kPictureProperty, iconName);
        }
        // The action is its own context object, so the connection goes when Build clears the menu.
        QObject::connect(action, &QAction::triggered, action, [action] { Event_Action(action); });
        target->addAction(action);
        return action;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("WindowsTrayItem.AddMenuItem"), 3, std::current_exception());
        return nullptr;
    }
}

void WindowsTrayItem::AddDivider(QMenu* target) {
    try {
        target->addSeparator();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("WindowsTrayItem.AddDivider"), 3, std::current_exception());
    }
}

void WindowsTrayItem::AddDividerUser(QMenu* target) {
    // A line drawn as a disabled item and not as a separator, so it takes the height of an
    // ordinary entry and isSeparator() is false for it.
    AddMenuItem(QStringLiteral("  _____________"), false, target, nullptr, {}, {});
}

void WindowsTrayItem::AddRecent(QMenu* target) {
    try {
        App* app = App::instance();
        if (!app || !app->RecentProjects)
            return;
        // A count below 1 makes GetRecent use the preference for the number of recent projects.
        const auto recent = app->RecentProjects->GetRecent(-1);
        // Leaves before the heading, so an empty list adds neither "RECENT:" nor a divider.
        if (recent.empty())
            return;
        const MenuTag placeholder = textTag("PLACEHOLDER");
        AddMenuItem(QStringLiteral("RECENT:"), false, target, &placeholder, {}, {});
        for (const auto& p : recent) {
            const auto row = MenuPictures::RecentRowOf(p, QStringLiteral("WindowsTrayItem"));
            // The project claimed to be timing but had no session; RecentRowOf has logged it, and
            // the other rows still follow.
            if (!row)
                continue;
            // An idle row carries the project and shows its colour icon. Paused and timing rows
            // carry the session, so choosing one acts on that session, and their picture shows the
            // state in place of the project's colour.
            switch (row->state) {
            case MenuPictures::RecentRow::State::Idle:
                AddMenuItem(row->caption, true, target, &row->tag, MenuPictures::ProjectIcon(*p),
                            QStringLiteral("project"));
                break;
            case MenuPictures::RecentRow::State::Paused:
                AddMenuItem(row->caption, true, target, &row->tag,
                            MenuPictures::Named(QStringLiteral("taskbar_menu_pause_yellow13.png")),
                            QStringLiteral("taskbar_menu_pause_yellow13"));
                break;
            case MenuPictures::RecentRow::State::Timing:
                AddMenuItem(row->caption, true, target, &row->tag,
                            MenuPictures::Named(QStringLiteral("taskbar_menu_play_green13.png")),
                            QStringLiteral("taskbar_menu_play_green13"));
                break;
            }
        }
        AddDivider(target);
    } catch (...) {
        // Formatting the hours throws without a time formatter. The rows added before that stay,
        // and Build carries on with the rest of the menu.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("WindowsTrayItem.AddRecent"), 3, std::current_exception());
    }
}

// Static and driven by the action's data alone, so it needs no tray item. Null actions, separators
// and a missing GlobalMenu end it quietly.
void WindowsTrayItem::Event_Action(const QAction* action) {
    try {
        if (!action || action->isSeparator())
            return;
        App* app = App::instance();
        if (!app || !app->GlobalMenu)
            return;
        // A copy, so caption and tag stay valid even if handling the choice rebuilds the menu and
        // deletes the action.
        const MenuItemData data = GlobalMenuText::DataOf(action);
        app->GlobalMenu->MenuItemAction(data.caption, data.tag);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("WindowsTrayItem.Action"), 3, std::current_exception());
    }
}
