#include "integrations/globalmenus/cGlobalMenu.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "integrations/globalmenus/QuickStartMenuItem.h"
#include "integrations/globalmenus/WindowsTrayItem.h"
#include "integrations/globalmenus/cMenuLet.h"
#include "model/stores/Stores.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileClosing.h"

#include <QRandomGenerator>

namespace {

bool startsWith(const QString& caption, const char* word) {
    return caption.left(int(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<std::shared_ptr<MenuMainWindow>> mainWindows() {
    const auto& windows = GlobalMenuLinks::MainWindows();
    return windows ? windows() : std::vector<std::shared_ptr<MenuMainWindow>>{};
}

QString randomMarker() {
    return QString::number(QRandomGenerator::global()->generateDouble(), 'f', 15);
}

// A session a command can still act on.
bool active(const std::shared_ptr<Session>& s) {
    return s && !s->Deleted() && (s->IsTiming() || s->IsPaused());
}

}  // namespace

std::shared_ptr<cGlobalMenu> cGlobalMenu::Create() {
    auto menu = std::make_shared<cGlobalMenu>();
    if (App* app = App::instance()) {
        if (app->ProjectKeeper)
            app->ProjectKeeper->myBroadcaster->Register(menu);
        if (app->SessionBroadcaster)
            app->SessionBroadcaster->Register(menu);
    }
    const std::weak_ptr<cGlobalMenu> weak = menu;
    QObject::connect(&TrayIcon::instance(), &TrayIcon::activated, menu->m_context.get(),
                     [weak](TrayIcon::Reason reason) {
                         if (auto m = weak.lock())
                             m->TrayActivated(reason);
                     });
    return menu;
}

cGlobalMenu::cGlobalMenu()
    : DockMenu(std::make_unique<DockMenuCocoa>()), m_context(std::make_unique<QObject>()) {}

cGlobalMenu::~cGlobalMenu() = default;

bool cGlobalMenu::ReceiveBC(const QVariant& value) {
    App* app = App::instance();
    if (app && app->Freeze.load()) {
        // The update that ends the freeze rebuilds, whatever the timing
        // state: this change (a project renamed, a favourite) is not in it.
        ClearCache();
        return true;
    }
    if (value.value<std::shared_ptr<ProjectKeeper_o>>() || value.value<std::shared_ptr<Session>>()) {
        UpdateMenus(value);
        return false;
    }
    Debug::Warning(QStringLiteral("GlobalMenu.ReceiveBC received unknown data of type") +
                       QString::number(value.typeId()),
                   3);
    return false;
}

void cGlobalMenu::UpdateMenus(const QVariant& data) {
    try {
        App* app = App::instance();
        if (!File::FileLoaded || !app || app->IsQuiting())
            return;
        std::shared_ptr<Session> session;
        const int state = Stores::TimingStatus(*app, session);
        const bool projectList = bool(data.value<std::shared_ptr<ProjectKeeper_o>>());
        if (!projectList) {
            const QString hash = GetSessionStateHash(session, state);
            if (hash.compare(LastSessionStateHash, Qt::CaseInsensitive) == 0)
                return;
            LastSessionStateHash = hash;
        }
        if (!data.isValid() || projectList) {
            ++Rebuilds.quickStart;
            QuickStartMenuItem::UpdateQuickStartMenu();
        }
        Debug::Msg(QStringLiteral("UPDATING MENU"));
        if (!DockMenu)
            throw NilObjectException(QStringLiteral("cGlobalMenu.UpdateMenus"));
        ++Rebuilds.dock;
        DockMenu->UpdateDockIcon(state, session);
        if (app->Prefs && app->Prefs->MenuLetShowIcon.load()) {
            if (!MenuLet) {
                TrayItem.reset();
                MenuLet = std::make_unique<cMenuLet>();
                MenuLet->Constructor();
            }
            ++Rebuilds.status;
            MenuLet->Update(state, session);
        } else {
            if (MenuLet) {
                MenuLet->Remove();
                MenuLet.reset();
            }
            // With the status face off the tray keeps its notification-area
            // face, so the program keeps a place outside its windows.
            if (!TrayItem) {
                TrayItem = std::make_unique<WindowsTrayItem>();
                TrayItem->Show();
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cGlobalMenu.UpdateMenus"), 3, std::current_exception());
    }
}

QString cGlobalMenu::GetSessionStateHash(const std::shared_ptr<Session>& session, int state) {
    try {
        if (state == 0)
            return QStringLiteral("0");
        if (!session)
            return QString();
        const auto project = session->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("cGlobalMenu.GetSessionStateHash"));
        return QString::number(state) + QString::number(session->GetTimeDisplay()) + project->Name();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cGlobalMenu.GetSessionStateHash"), 3, std::current_exception());
        return QString();
    }
}

void cGlobalMenu::AppearanceChanged() {
    LastSessionStateHash = randomMarker();
    UpdateMenus();
}

void cGlobalMenu::EraseAll() {
    LastSessionStateHash = randomMarker();
}

void cGlobalMenu::TrayActivated(TrayIcon::Reason reason) {
    try {
        switch (reason) {
        case TrayIcon::Reason::DoubleClick:
        case TrayIcon::Reason::MiddleClick:
            NotificationMinimize::NotificationAreaShowAll();
            if (App* app = App::instance())
                app->BringToFront();
            break;
        case TrayIcon::Reason::Trigger:
            if (DockMenu)
                if (QMenu* menu = DockMenu->Event_applicationDockMenu())
                    TrayIcon::instance().PopUp(menu);
            break;
        case TrayIcon::Reason::Context:
            // The tray opens the face's own context menu.
            break;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cGlobalMenu.TrayActivated"), 3, std::current_exception());
    }
}

void cGlobalMenu::MenuItemAction(const QString& itemText, const MenuTag& tag) {
    try {
        App* app = App::instance();
        if (!app)
            return;
        // The menus hand the caption as built, never a displayed text, so
        // an "&" in a project's name stays part of the name.
        const QString caption = itemText.trimmed();
        switch (tag.kind) {
        case MenuTag::Kind::Session: {
            const auto session = tag.session.lock();
            if (!session || session->Deleted()) {
                // Deleted since the menu was built: nothing to time.
                UserDialogs::instance().Beep();
                return;
            }
            // A timer turned elsewhere, while the menu was up, the way its
            // item offered (paused, or resumed) stays so: turning it again
            // would undo what the user asked for.
            if ((session->IsTiming() || session->IsPaused()) && session->IsPaused() != tag.sessionWasPaused) {
                UserDialogs::instance().Beep();
                return;
            }
            if (!session->IsTiming() && !session->IsPaused()) {
                Debug::Warning(
                    QStringLiteral("cGlobalMenu.MenuItemAction: Menu item selected but session was not active"), 3);
            } else if (session->IsPaused()) {
                ShellRequests::Of().QuickStartProject(session);
            } else {
                session->Pause(true, false);
            }
            return;
        }
        case MenuTag::Kind::Project: {
            // A project merged away since the menu was built starts its
            // successor; one deleted starts nothing.
            if (const auto project = tag.LiveProject())
                ShellRequests::Of().QuickStartProject(project);
            else
                UserDialogs::instance().Beep();
            return;
        }
        case MenuTag::Kind::Text: {
            const QString& t = tag.text;
            if (sameName(t, QStringLiteral("OPEN"))) {
                NotificationMinimize::NotificationAreaShowAll();
                app->BringToFront();
                return;
            }
            if (sameName(t, QStringLiteral("EDIT"))) {
                app->BringToFront();
                ShellRequests::Of().mEditProjectMenu();
                return;
            }
            if (sameName(t, QStringLiteral("REMIND"))) {
                app->BringToFront();
                ShellRequests::Of().mRemind();
                return;
            }
            if (sameName(t, QStringLiteral("QUIT"))) {
                File::QuitNow(false);
                return;
            }
            if (sameName(t, QStringLiteral("PLACEHOLDER"))) {
                Debug::Warning(QStringLiteral("Placeholder called"), 3);
                return;
            }
            break;
        }
        case MenuTag::Kind::None:
            break;
        }
        // A command item that carries its session acts on that session's
        // project; one that carries only its caption goes by the name in it.
        const auto carried = tag.kind == MenuTag::Kind::Text ? tag.session.lock() : nullptr;
        const auto target = [&](qsizetype nameStart) {
            if (!carried)
                return commandProject(caption.mid(nameStart));
            Debug::Msg(QStringLiteral("Selected ") + caption.mid(nameStart));
            return carried->myProject();
        };
        if (startsWith(caption, "Stop")) {
            stopCommand(target(5), caption.mid(5), carried);
        } else if (startsWith(caption, "Pause")) {
            pauseOrResume(target(6), caption.mid(6), true, carried);
        } else if (startsWith(caption, "Resume")) {
            pauseOrResume(target(7), caption.mid(7), false, carried);
        } else if (startsWith(caption, "Start...") && newSessionCommand()) {
            return;
        } else if (startsWith(caption, "Start")) {
            startCommand(target(6));
        } else {
            Debug::Warning(QStringLiteral("No action taken for menu item ") + caption, 3);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("cGlobalMenu.MenuItemAction"), 3, std::current_exception());
    }
}

// The project a Stop, Pause or Resume command names by its caption alone.
// Projects may share a name (an archived one, two a merge kept apart): among
// those with a running or paused session the one the name picks (NameMatch.h),
// else among all; a name several projects answer alike names none of them.
std::shared_ptr<Project> cGlobalMenu::commandProject(const QString& name) {
    Debug::Msg(QStringLiteral("Selected ") + name);
    App* app = App::instance();
    std::shared_ptr<Project> found;
    if (app && app->ProjectKeeper) {
        const auto timing = MatchName<Project>(
            app->ProjectKeeper->GetAllProjects(), name, [](const Project& p) { return p.Name(); },
            [](Project& p) { return p.GetTimingSession() != nullptr; }, NameFold::CaseAndBlanks);
        found = timing.Any() ? timing.record : app->ProjectKeeper->FindProject(name, false);
    }
    if (!found)
        Debug::Warning(QStringLiteral("cGlobalMenu.MenuItemAction no project found for ") + name, 3);
    return found;
}

// A project may time one session and hold another paused (in another
// window, or with timers left side by side): an item that names its session
// acts on that one, not on whichever the project or the frontmost window
// would pick.
void cGlobalMenu::stopCommand(const std::shared_ptr<Project>& project, const QString& name,
                              const std::shared_ptr<Session>& carried) {
    if (!project)
        return;
    const auto named = active(carried) ? carried : nullptr;
    const auto session = named ? named : project->GetTimingSession();
    for (const auto& w : mainWindows()) {
        const auto shown = w->CurrentProject();
        if (shown != project || (!w->Running() && !w->Paused()))
            continue;
        // A window that holds another session of the project is not asked.
        if (const auto held = w->CurrentSession(); named && held && held != named)
            continue;
        w->StopTiming();
        App* app = App::instance();
        if (app && app->Prefs && app->Prefs->BringAppToFront.load()) {
            w->Show();
            app->BringToFront();
        }
        return;
    }
    if (!session)
        throw NilObjectException(QStringLiteral("no timing session of ") + name);
    session->StopTiming(true, false);
}

void cGlobalMenu::pauseOrResume(const std::shared_ptr<Project>& project, const QString& name, bool pause,
                                const std::shared_ptr<Session>& carried) {
    if (!project)
        return;
    const auto session = active(carried) ? carried : project->GetTimingSession();
    if (!session)
        throw NilObjectException(QStringLiteral("no timing session of ") + name);
    if (pause)
        session->Pause(true, false);
    else
        session->Resume(true, false);
}

void cGlobalMenu::startCommand(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    // One timer starts, in one window: every window on the project starting
    // its own would leave each but the last as a stopped session of no time,
    // stored in the project. A window on the project that times nothing is
    // taken first, as the quick start takes it.
    std::shared_ptr<MenuMainWindow> chosen;
    for (const auto& w : mainWindows()) {
        if (w->CurrentProject() != project)
            continue;
        if (!w->Running() && !w->Paused()) {
            chosen = w;
            break;
        }
        if (!chosen)
            chosen = w;
    }
    if (chosen)
        chosen->StartTiming();
}

bool cGlobalMenu::newSessionCommand() {
    const auto windows = mainWindows();
    if (windows.empty())
        return false;
    windows.front()->StopTiming();
    windows.front()->StartTiming();
    return true;
}
