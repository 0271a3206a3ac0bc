#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Project;
class QAction;
class QMenu;
class Session;

// What the global menus need of the windows and of the menu bar, filled by
// the application shell at start-up (tests fill it with stand-ins).
class MenuMainWindow {
public:
    virtual ~MenuMainWindow() = default;
    virtual std::shared_ptr<Project> CurrentProject() const = 0;
    virtual bool Running() const = 0;
    virtual bool Paused() const = 0;
    // The session the window holds as its current one; none when it holds
    // none (or cannot tell).
    virtual std::shared_ptr<Session> CurrentSession() const { return nullptr; }
    // Both act on the window's current session.
    virtual void StartTiming() = 0;
    virtual void StopTiming() = 0;
    virtual void Show() = 0;
};

namespace GlobalMenuLinks {

// The open main windows, frontmost first (the activation order).
std::function<std::vector<std::shared_ptr<MenuMainWindow>>()>& MainWindows();
// The menu bar's shared QuickStart menu, or null.
std::function<QMenu*()>& QuickStartMenu();
// Called on each generated QuickStart entry before it is added, so the menu
// bar treats it as an entry with its own target (may be empty).
std::function<void(QAction*)>& AdoptQuickStartEntry();
// Whether an entry chosen now may act: false when a modal window came up
// while its menu was open and no longer offers it (may be empty: it may).
std::function<bool(const QAction*)>& ChoiceStillOffered();

}  // namespace GlobalMenuLinks

// What a global menu item stands for: a text keyword, a project or a
// session. Records are held weakly, so a menu built before a deletion does
// nothing when its item is chosen; a project also by its UID, so that an item
// of a project merged away since leads to the project that took its place. A
// keyword may carry the session it acts on ("STOP", "PAUSE", "RESUME", "START"
// of the timing session): the command then reaches that session's project,
// whatever other projects share its name.
struct MenuTag {
    enum class Kind { None, Text, Project, Session };
    Kind kind = Kind::None;
    QString text;
    std::weak_ptr<::Project> project;
    QString projectUID;
    std::weak_ptr<::Session> session;
    // Whether the session was paused when its item was built: the item
    // offered to pause a running timer or to resume a paused one.
    bool sessionWasPaused = false;

    MenuTag() = default;
    static MenuTag Of(const QString& text);
    static MenuTag Of(const QString& text, const std::shared_ptr<::Session>& session);
    static MenuTag Of(const std::shared_ptr<::Project>& project);
    static MenuTag Of(const std::shared_ptr<::Session>& session);
    // The live project the item stands for now (LiveRecord): none when it
    // was deleted, or for an item of another kind.
    std::shared_ptr<::Project> LiveProject() const;
};

// What each global menu action carries in its data: the caption as built
// (before any display mark) and the tag.
struct MenuItemData {
    QString caption;
    MenuTag tag;
};

Q_DECLARE_METATYPE(MenuItemData)

namespace GlobalMenuText {
// The displayed text of a caption: every "&" doubled and a tab made a space,
// so it shows literally and whole.
QString Display(const QString& caption);
// The caption and tag an action carries (empty for other actions).
MenuItemData DataOf(const QAction* action);
}  // namespace GlobalMenuText
