#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/WindowMenu.h"
#include "core/MenuBarItems.h"

class App;
class QMainWindow;
class QMenu;
class QWidget;

// The one menu bar of the run: one shared tree of menus (File, Edit,
// Reports, QuickStart, Window, Help) whose actions every window that shows a
// menu bar adds to its own QMenuBar. Items carry no behaviour: a chosen item
// is answered by a handler found by the item's name (its objectName),
// letter case ignored, along the routing order: the focused widget and its
// parents, then the front window, then the application object. A handler is
// an invokable method named after the item with "_Action" appended, taking
// nothing (or the item's index) and returning true when it answered; false
// passes the choice on. When nobody answers, nothing happens, except that
// Quit then quits through the application's quit sequence. A focused text
// field or text area answers the standard editing items (undo, cut, copy,
// paste, clear, select all) for its own content.
//
// Captions keep their "&" access keys; an item captioned "-" is a separator
// and counts as a position like any item. Main thread only.
class MenuBar1 : public QObject, public MenuBarItems {
    Q_OBJECT
public:
    // WindowEntry: an entry of the Window menu bound to one open window.
    enum class Kind { Item, Quit, Prefs, AppleMenu, WindowEntry };

    // The application's menu bar (App.MenuBar), or null.
    static MenuBar1* OfApp(const App* app);

    // Builds the six menus, each once, in their order.
    MenuBar1();
    ~MenuBar1() override;

    // Builders of the six menus, each appending its top item to the bar.
    void FileMenu();
    void EditMenu();
    void ReportsMenu();
    void QuickStartMenu();
    void theWindowMenu();
    void HelpMenu();

    // Appends an item under the item path (top item name, then submenu
    // names), as its last child. caption "-" makes a separator; `submenu`
    // makes the item hold a submenu. An item that is not auto-enabled is
    // enabled only by an enabling step. Throws NilObjectException when the
    // parent is not found; nothing is appended then. index < 0: none.
    QAction* Append(const QStringList& parentPath, const QString& name, const QString& caption,
                    const QString& shortcut, Kind kind = Kind::Item, int index = -1, bool submenu = false,
                    bool autoEnabled = true);

    // The top menus in their order.
    QList<QMenu*> Menus() const override { return m_menus; }
    // The item of that name anywhere in the bar (case ignored), or null.
    QAction* Lookup(const QString& name) const override;
    // The direct child of that name of an item's menu, or null.
    static QAction* Child(QMenu* menu, const QString& name);
    // The menu of a top item or submenu item, or null.
    QMenu* MenuNamed(const QString& name) const;

    // Adds the shared menus to the window's menu bar.
    void AddTo(QMainWindow* window) const;

    // "Cmd+Shift+s" and the like: Cmd is Ctrl, Option is Alt, a letter names
    // its key whatever its case. An empty text gives an empty sequence.
    static QKeySequence ShortcutFor(const QString& notation);

    static Kind KindOf(const QAction* action);
    static bool IsAutoEnabled(const QAction* action);
    // The item's index, or -1.
    static int IndexOf(const QAction* action);

    // The owners asked, in routing order, for a choice made with this focus
    // and front window (either may be null), ending with the application.
    static QList<QObject*> RoutingOrder(QWidget* focus, QWidget* front);
    // Whether the owner has a handler for the item (index < 0: none); a text
    // control has one for the standard editing items.
    static bool HasHandler(const QObject* owner, const QString& name, int index);
    // Routes a choice along RoutingOrder; true when a handler answered.
    // Handlers' errors are not caught here.
    static bool Route(const QString& name, int index, QWidget* focus, QWidget* front);
    // The same with the application's focus and active window.
    static bool Route(const QString& name, int index = -1);

    // Whether an item chosen now, from a menu opened before a modal window
    // came up, is still offered by a fresh enabling pass and may act.
    bool StillOffered(const QAction* action);

    // Auto-enabling of one menu and its submenus: each auto-enabled item is
    // enabled when it holds a submenu, is Quit, or has a handler along the
    // routing order; every other item is disabled.
    void EnableItems(QMenu* menu) const;
    // The whole enabling pass, run before a menu opens and before a shortcut
    // is acted on: auto-enabling of every menu, then the enabling steps of
    // the application (when this is its bar), of the front window and of the
    // focused control and its parents (an invokable EnableMenuItems()).
    void EnableMenuItems();
    // Passes run so far (each menu opening or shortcut runs one).
    int EnablingPasses() const { return m_passes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    void build(const QString& topName, const QString& caption, std::initializer_list<Row> rows);
    void choose(QAction* action);
    // Whether the item and every item holding its submenus are enabled and
    // shown, as the last enabling pass left them.
    bool offeredNow(const QAction* action) const;
    // Whether a menu other than the bar's own holds items of its top menus.
    bool holdsItemsOfTheBar(const QMenu* menu) const;
    QMenu* top(const QString& name, const QString& caption);

    QList<QMenu*> m_menus;
    int m_passes = 0;
    bool m_inPass = false;
};


