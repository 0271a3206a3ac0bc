#include "app/menubar/MenuBar1.h"

#include "core/App.h"
#include "platform/RuntimeException.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>

namespace {

const char* const kKindProperty = "bwMenuKind";
const char* const kIndexProperty = "bwMenuIndex";

// The invokable method of the owner that answers the item, or an invalid one.
QMetaMethod handlerOf(const QObject* owner, const QString& name, int index) {
    if (!owner)
        return {};
    const QByteArray wanted = (name + QStringLiteral("_Action")).toLower().toLatin1();
    const QMetaObject* meta = owner->metaObject();
    const int wantedParameters = index >= 0 ? 1 : 0;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal || method.returnType() != QMetaType::Bool)
            continue;
        if (method.parameterCount() != wantedParameters)
            continue;
        if (wantedParameters == 1 && method.parameterType(0) != QMetaType::Int)
            continue;
        if (method.name().toLower() == wanted)
            return method;
    }
    return {};
}

}  // namespace

MenuBar1::MenuBar1() {
    FileMenu();
    EditMenu();
    ReportsMenu();
    QuickStartMenu();
    theWindowMenu();
    HelpMenu();
}

MenuBar1::~MenuBar1() {
    qDeleteAll(m_menus);
}

QMenu* MenuBar1::top(const QString& name, const QString& caption) {
    auto* menu = new QMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { EnableItems(menu); });
    m_menus << menu;
    return menu;
}

// Only the items the application shell answers are built here; the menus'
// other items come with their own commands.
void MenuBar1::FileMenu() {
    top(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    const QStringList file{QStringLiteral("FileMenu")};
    Append(file, QStringLiteral("FileNewWindow"), QStringLiteral("&New Window"), QStringLiteral("Cmd+N"));
    Append(file, QStringLiteral("Close"), QStringLiteral("&Close Window"), QStringLiteral("Cmd+W"));
    Append(file, QStringLiteral("UntitledSeparator20"), QStringLiteral("-"), {});
    Append(file, QStringLiteral("FileNewClient"), QStringLiteral("New Client..."), QStringLiteral("Cmd+Option+K"));
    Append(file, QStringLiteral("FileNewProject"), QStringLiteral("New &Project..."), QStringLiteral("Cmd+Option+P"));
    Append(file, QStringLiteral("FileNewCategory"), QStringLiteral("New Ca&tegory..."), QStringLiteral("Cmd+Option+C"));
    Append(file, QStringLiteral("UntitledMenu19"), QStringLiteral("-"), {});
    Append(file, QStringLiteral("FileOpen"), QStringLiteral("&Open..."), QStringLiteral("Cmd+O"));
    Append(file, QStringLiteral("FileNew"), QStringLiteral("New &File..."), {});
    Append(file, QStringLiteral("FileSaveAs"), QStringLiteral("&Move File..."), {});
    Append(file, QStringLiteral("FileMergeFiles"), QStringLiteral("&Import File..."), {});
    Append(file, QStringLiteral("FileShowMyDataFile"), QStringLiteral("S&how File in Finder"), {});
    Append(file, QStringLiteral("UntitledSeparator5"), QStringLiteral("-"), {});
    Append(file, QStringLiteral("FileBackupNow"), QStringLiteral("&Backup Now..."), {});
    Append(file, QStringLiteral("FileShowBackups"), QStringLiteral("Show Backups"), {});
    Append(file, QStringLiteral("FileExport"), QStringLiteral("Export"), {}, Kind::Item, -1, true);
    Append({QStringLiteral("FileMenu"), QStringLiteral("FileExport")}, QStringLiteral("FileExportReport"),
           QStringLiteral("For Spreadsheets..."), {});
    Append(file, QStringLiteral("UntitledSeparator21"), QStringLiteral("-"), {});
    Append(file, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Cmd+Q"), Kind::Quit);
}

void MenuBar1::EditMenu() {
    top(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    const QStringList edit{QStringLiteral("EditMenu")};
    Append(edit, QStringLiteral("EditEditClients"), QStringLiteral("Edit C&lients..."), {});
    Append(edit, QStringLiteral("EditEditProjects"), QStringLiteral("Edit Pro&jects..."), {});
    Append(edit, QStringLiteral("EditEditCategories"), QStringLiteral("Edit Ca&tegories..."), {});
    Append(edit, QStringLiteral("EditEditEmployees"), QStringLiteral("Edit &Team..."), {});
    Append(edit, QStringLiteral("Preferences"), QStringLiteral("Pre&ferences"), QStringLiteral("Cmd+,"), Kind::Prefs);
}

void MenuBar1::ReportsMenu() {
    top(QStringLiteral("ReportsMenu"), QStringLiteral("&Reports"));
}

void MenuBar1::QuickStartMenu() {
    top(QStringLiteral("QuickStartMenu"), QStringLiteral("&QuickStart"));
    const QStringList quick{QStringLiteral("QuickStartMenu")};
    Append(quick, QStringLiteral("QuickStartEditMenu"), QStringLiteral("&Edit Menu..."), {});
    Append(quick, QStringLiteral("QuickStartRemindMe"), QStringLiteral("&Remind Me..."), {});
}

void MenuBar1::theWindowMenu() {
    top(QStringLiteral("theWindowMenu"), QStringLiteral("&Window"));
    const QStringList window{QStringLiteral("theWindowMenu")};
    Append(window, QStringLiteral("WindowMinimizetoNotificationArea"), QStringLiteral("&Minimize to Notification Area"),
           QStringLiteral("Cmd+H"));
    Append(window, QStringLiteral("WindowMinimize"), QStringLiteral("Minimize"), QStringLiteral("Cmd+M"));
    Append(window, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"), {});
    Append(window, QStringLiteral("WindowBringAlltoFront"), QStringLiteral("Bring &All to Front"),
           QStringLiteral("Cmd+Shift+F"));
}

void MenuBar1::HelpMenu() {
    top(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    Append({QStringLiteral("HelpMenu")}, QStringLiteral("HelpReportBug"), QStringLiteral("Report &Bug"), {});
    Append({QStringLiteral("HelpMenu")}, QStringLiteral("DeveloperDebugShowLog"), QStringLiteral("Show Log..."), {});
}

QAction* MenuBar1::Append(const QStringList& parentPath, const QString& name, const QString& caption,
                          const QString& shortcut, Kind kind, int index, bool submenu) {
    QMenu* parent = parentPath.isEmpty() ? nullptr : MenuNamed(parentPath.first());
    for (int i = 1; parent && i < parentPath.size(); ++i) {
        QAction* child = Child(parent, parentPath[i]);
        parent = child ? child->menu() : nullptr;
    }
    if (!parent)
        throw NilObjectException(QStringLiteral("MenuBar1: no menu ") + parentPath.join(QLatin1Char('/')));
    QAction* action = nullptr;
    if (submenu) {
        auto* menu = new QMenu(caption, parent);
        menu->setObjectName(name);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { EnableItems(menu); });
        action = menu->menuAction();
        parent->addAction(action);
    } else if (caption == QLatin1String("-")) {
        action = parent->addSeparator();
    } else {
        action = parent->addAction(caption);
        action->setShortcut(ShortcutFor(shortcut));
        connect(action, &QAction::triggered, this, [this, action] { choose(action); });
    }
    action->setObjectName(name);
    action->setProperty(kKindProperty, int(kind));
    if (index >= 0)
        action->setProperty(kIndexProperty, index);
    return action;
}

QAction* MenuBar1::Child(QMenu* menu, const QString& name) {
    if (!menu)
        return nullptr;
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

QMenu* MenuBar1::MenuNamed(const QString& name) const {
    for (QMenu* menu : m_menus) {
        if (menu->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return menu;
    }
    QAction* action = Lookup(name);
    return action ? action->menu() : nullptr;
}

QAction* MenuBar1::Lookup(const QString& name) const {
    QList<QMenu*> pending = m_menus;
    while (!pending.isEmpty()) {
        QMenu* menu = pending.takeFirst();
        if (menu->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return menu->menuAction();
        const auto actions = menu->actions();
        for (QAction* action : actions) {
            if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return action;
            if (action->menu())
                pending << action->menu();
        }
    }
    return nullptr;
}

void MenuBar1::AddTo(QMainWindow* window) const {
    if (!window)
        return;
    QMenuBar* bar = window->menuBar();
    for (QMenu* menu : m_menus)
        bar->addAction(menu->menuAction());
}

QKeySequence MenuBar1::ShortcutFor(const QString& notation) {
    if (notation.isEmpty())
        return {};
    const QStringList words = notation.split(QLatin1Char('+'));
    QStringList keys;
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == QLatin1String("Cmd"))
            keys << QStringLiteral("Ctrl");
        else if (words[i] == QLatin1String("Option"))
            keys << QStringLiteral("Alt");
        else
            keys << words[i];
    }
    keys << words.last().toUpper();
    return QKeySequence::fromString(keys.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QList<QObject*> MenuBar1::RoutingOrder(QWidget* focus, QWidget* front) {
    QList<QObject*> order;
    for (QWidget* w = focus; w; w = w->parentWidget())
        order << w;
    if (front && !order.contains(front))
        order << front;
    if (App* app = App::instance())
        order << app;
    return order;
}

bool MenuBar1::HasHandler(const QObject* owner, const QString& name, int index) {
    return handlerOf(owner, name, index).isValid();
}

bool MenuBar1::Route(const QString& name, int index, QWidget* focus, QWidget* front) {
    const QList<QObject*> order = RoutingOrder(focus, front);
    for (QObject* owner : order) {
        const QMetaMethod method = handlerOf(owner, name, index);
        if (!method.isValid())
            continue;
        bool answered = false;
        if (index >= 0)
            method.invoke(owner, Qt::DirectConnection, Q_RETURN_ARG(bool, answered), Q_ARG(int, index));
        else
            method.invoke(owner, Qt::DirectConnection, Q_RETURN_ARG(bool, answered));
        if (answered)
            return true;
    }
    return false;
}

bool MenuBar1::Route(const QString& name, int index) {
    return Route(name, index, QApplication::focusWidget(), QApplication::activeWindow());
}

void MenuBar1::choose(QAction* action) {
    const QVariant indexValue = action->property(kIndexProperty);
    const int index = indexValue.isValid() ? indexValue.toInt() : -1;
    if (Route(action->objectName(), index))
        return;
    if (Kind(action->property(kKindProperty).toInt()) == Kind::Quit) {
        if (App* app = App::instance())
            app->Quit();
    }
}

void MenuBar1::EnableItems(QMenu* menu) const {
    const QList<QObject*> order = RoutingOrder(QApplication::focusWidget(), QApplication::activeWindow());
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QVariant indexValue = action->property(kIndexProperty);
        const int index = indexValue.isValid() ? indexValue.toInt() : -1;
        bool enabled = action->menu() || Kind(action->property(kKindProperty).toInt()) == Kind::Quit;
        for (int i = 0; !enabled && i < order.size(); ++i) {
            // The application's handler of an item whose window is not
            // there yet does not count: the item stays, disabled.
            auto* app = qobject_cast<App*>(order[i]);
            enabled = HasHandler(order[i], action->objectName(), index) &&
                      (!app || app->MenuItemAvailable(action->objectName()));
        }
        action->setEnabled(enabled);
    }
}
