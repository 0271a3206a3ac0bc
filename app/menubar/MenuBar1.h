#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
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
// Quit then quits through the application's quit sequence.
//
// Captions keep their "&" access keys; an item captioned "-" is a separator
// and counts as a position like any item. Main thread only.
class MenuBar1 : public QObject {
    Q_OBJECT
public:
    enum class Kind { Item, Quit, Prefs, AppleMenu };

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
    // names), as its last child. caption "-" makes a separator; a caption
    // of a submenu item makes a submenu when `submenu` is set. Throws
    // NilObjectException when the parent is not found; nothing is appended
    // then. index < 0: none.
    QAction* Append(const QStringList& parentPath, const QString& name, const QString& caption,
                    const QString& shortcut, Kind kind = Kind::Item, int index = -1, bool submenu = false);

    // The top menus in their order.
    QList<QMenu*> Menus() const { return m_menus; }
    // The item of that name anywhere in the bar (case ignored), or null.
    QAction* Lookup(const QString& name) const;
    // The direct child of that name of an item's menu, or null.
    static QAction* Child(QMenu* menu, const QString& name);
    // The menu of a top item or submenu item, or null.
    QMenu* MenuNamed(const QString& name) const;

    // Adds the shared menus to the window's menu bar.
    void AddTo(QMainWindow* window) const;

    // "Cmd+Shift+s" and the like: Cmd is Ctrl, Option is Alt, a letter names
    // its key whatever its case. An empty text gives an empty sequence.
    static QKeySequence ShortcutFor(const QString& notation);

    // The owners asked, in routing order, for a choice made with this focus
    // and front window (either may be null), ending with the application.
    static QList<QObject*> RoutingOrder(QWidget* focus, QWidget* front);
    // Whether the owner has a handler for the item (index < 0: none).
    static bool HasHandler(const QObject* owner, const QString& name, int index);
    // Routes a choice along RoutingOrder; true when a handler answered.
    // Handlers' errors are not caught here.
    static bool Route(const QString& name, int index, QWidget* focus, QWidget* front);
    // The same with the application's focus and active window.
    static bool Route(const QString& name, int index = -1);

    // The enabling pass of one menu: each item is enabled when it holds a
    // submenu, is Quit, or has a handler along the routing order.
    void EnableItems(QMenu* menu) const;

private:
    void choose(QAction* action);
    QMenu* top(const QString& name, const QString& caption);

    QList<QMenu*> m_menus;
};
