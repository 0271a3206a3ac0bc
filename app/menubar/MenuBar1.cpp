#include "app/menubar/MenuBar1.h"

#include "app/Shell.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

const char* const kKindProperty = "bwMenuKind";
const char* const kIndexProperty = "bwMenuIndex";
const char* const kAutoProperty = "bwMenuAutoEnabled";

// Handlers of a class by lower-case "name_action" and parameter count,
// found once per class: the enabling pass asks for every item each time a
// menu opens or a shortcut is pressed.
QMetaMethod handlerOf(const QObject* owner, const QString& name, int index) {
    if (!owner)
        return {};
    using Table = QHash<QByteArray, QMetaMethod>;
    static QHash<const QMetaObject*, Table> cache;
    const QMetaObject* meta = owner->metaObject();
    auto it = cache.find(meta);
    if (it == cache.end()) {
        Table table;
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal || method.returnType() != QMetaType::Bool)
                continue;
            const int count = method.parameterCount();
            if (count > 1 || (count == 1 && method.parameterType(0) != QMetaType::Int))
                continue;
            const QByteArray lower = method.name().toLower();
            if (!lower.endsWith("_action"))
                continue;
            table.insert(lower + '/' + QByteArray::number(count), method);
        }
        it = cache.insert(meta, table);
    }
    const QByteArray key = (name + QStringLiteral("_Action")).toLower().toLatin1() + (index >= 0 ? "/1" : "/0");
    return it->value(key);
}

// The standard editing items a focused text control answers by itself.
enum class EditCommand { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

EditCommand editCommandOf(const QString& name) {
    static const QHash<QString, EditCommand> commands{
        {QStringLiteral("editundo"), EditCommand::Undo},   {QStringLiteral("editcut"), EditCommand::Cut},
        {QStringLiteral("editcopy"), EditCommand::Copy},   {QStringLiteral("editpaste"), EditCommand::Paste},
        {QStringLiteral("editclear"), EditCommand::Clear}, {QStringLiteral("editselectall"), EditCommand::SelectAll},
    };
    return commands.value(name.toLower(), EditCommand::None);
}

bool isTextControl(const QObject* owner) {
    return qobject_cast<const QLineEdit*>(owner) || qobject_cast<const QTextEdit*>(owner) ||
           qobject_cast<const QPlainTextEdit*>(owner);
}

// A field that only shows its text (the running total, a heading).
bool isReadOnlyText(const QObject* owner) {
    if (const auto* line = qobject_cast<const QLineEdit*>(owner))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(owner))
        return text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(owner))
        return plain->isReadOnly();
    return false;
}

// The editing items that change a control's text. Called on a control, the
// framework's own cut, paste and clear ignore its read-only flag: a shown
// figure would be cut or overwritten.
bool changesText(EditCommand command) {
    return command == EditCommand::Undo || command == EditCommand::Cut || command == EditCommand::Paste ||
           command == EditCommand::Clear;
}

// A read-only text control takes the items that would change its text and
// does nothing with them: greyed, and never passed on to its window (whose
// Paste would paste sessions while the user's focus is in a field).
bool refusesEdit(const QObject* owner, EditCommand command) {
    return isTextControl(owner) && changesText(command) && isReadOnlyText(owner);
}

// Whether the window's own menu bar holds the bar's menus (their keys are
// then the window's).
bool showsTheBar(const QWidget* window, const QList<QMenu*>& menus) {
    const auto* main = qobject_cast<const QMainWindow*>(window);
    if (!main || menus.isEmpty() || !main->menuWidget())
        return false;
    const auto* bar = qobject_cast<const QMenuBar*>(main->menuWidget());
    return bar && bar->actions().contains(menus.first()->menuAction());
}

// The word keys a text field keeps for its own text.
bool isTextEditingKey(const QKeyEvent* key) {
    for (const auto k : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                         QKeySequence::MoveToPreviousWord, QKeySequence::MoveToNextWord,
                         QKeySequence::SelectPreviousWord, QKeySequence::SelectNextWord})
        if (key->matches(k))
            return true;
    return false;
}

template <typename Edit>
void runEdit(Edit* edit, EditCommand command) {
    switch (command) {
    case EditCommand::Undo:
        edit->undo();
        break;
    case EditCommand::Cut:
        edit->cut();
        break;
    case EditCommand::Copy:
        edit->copy();
        break;
    case EditCommand::Paste:
        edit->paste();
        break;
    case EditCommand::Clear:
        if constexpr (std::is_same_v<Edit, QLineEdit>)
            edit->del();
        else
            edit->textCursor().removeSelectedText();
        break;
    case EditCommand::SelectAll:
        edit->selectAll();
        break;
    case EditCommand::None:
        break;
    }
}

// Performs the editing item on a text control; false when it is none.
bool editText(QObject* owner, EditCommand command) {
    if (command == EditCommand::None)
        return false;
    if (refusesEdit(owner, command))
        return true;
    if (auto* line = qobject_cast<QLineEdit*>(owner))
        runEdit(line, command);
    else if (auto* text = qobject_cast<QTextEdit*>(owner))
        runEdit(text, command);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(owner))
        runEdit(plain, command);
    else
        return false;
    return true;
}

void invokeEnablingStep(QObject* owner) {
    if (owner && owner->metaObject()->indexOfMethod("EnableMenuItems()") >= 0)
        QMetaObject::invokeMethod(owner, "EnableMenuItems", Qt::DirectConnection);
}

// The window a choice is made in and its focused control. That is the active
// window, except while a modal window is up that the active one is not (nor
// a window of it): the window system may not have made the modal window
// active yet, and a menu bar outside the windows (a desktop's global menu)
// stays reachable, but the window behind it is blocked, and neither its
// enabling step nor its handlers may answer for it.
struct ChoiceSite {
    QWidget* front;
    QWidget* focus;
};
ChoiceSite choiceSite() {
    QWidget* front = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && front != modal && !modal->isAncestorOf(front)) {
        front = modal;
        focus = modal->focusWidget();
    }
    return {front, focus};
}

}  // namespace

// One row of a menu's table. InSub: the row belongs to the submenu opened by
// the last Sub row above it.
struct MenuBar1::Row {
    enum Flag { Sub = 1, InSub = 2, NotAuto = 4, Quit = 8, Prefs = 16, Apple = 32 };
    const char* name;
    const char* caption;
    const char* shortcut = "";
    int flags = 0;
    int index = -1;
};

MenuBar1* MenuBar1::OfApp(const App* app) {
    // The shell's menu bar is the only kind of menu bar there is.
    return app ? static_cast<MenuBar1*>(app->MenuBar.get()) : nullptr;
}

MenuBar1::MenuBar1() {
    FileMenu();
    EditMenu();
    ReportsMenu();
    QuickStartMenu();
    theWindowMenu();
    HelpMenu();
    // The pass also runs before a shortcut is acted on: the shortcut-override
    // query reaches the application before any shortcut is matched.
    if (qApp)
        qApp->installEventFilter(this);
}

MenuBar1::~MenuBar1() {
    if (qApp)
        qApp->removeEventFilter(this);
    qDeleteAll(m_menus);
}

QMenu* MenuBar1::top(const QString& name, const QString& caption) {
    auto* menu = new QMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    connect(menu, &QMenu::aboutToShow, this, &MenuBar1::EnableMenuItems);
    m_menus << menu;
    return menu;
}

void MenuBar1::build(const QString& topName, const QString& caption, std::initializer_list<Row> rows) {
    top(topName, caption);
    QString submenu;
    for (const Row& row : rows) {
        Kind kind = Kind::Item;
        if (row.flags & Row::Quit)
            kind = Kind::Quit;
        else if (row.flags & Row::Prefs)
            kind = Kind::Prefs;
        else if (row.flags & Row::Apple)
            kind = Kind::AppleMenu;
        const QStringList path =
            (row.flags & Row::InSub) ? QStringList{topName, submenu} : QStringList{topName};
        Append(path, QLatin1String(row.name), QString::fromUtf8(row.caption), QLatin1String(row.shortcut), kind,
               row.index, row.flags & Row::Sub, !(row.flags & Row::NotAuto));
        if (row.flags & Row::Sub)
            submenu = QLatin1String(row.name);
    }
}

void MenuBar1::FileMenu() {
    build(QStringLiteral("FileMenu"), QStringLiteral("&File"),
          {
              {"FileNewWindow", "&New Window", "Cmd+N"},
              {"Close", "&Close Window", "Cmd+W"},
              {"UntitledSeparator20", "-"},
              {"FileNewClient", "New Client...", "Cmd+Option+K"},
              {"FileNewProject", "New &Project...", "Cmd+Option+P"},
              {"FileNewCategory", "New Ca&tegory...", "Cmd+Option+C"},
              {"FileNewSession", "New &Session", "Cmd+Option+S"},
              {"FileNewExpense", "New &Expense...", "Cmd+Option+E"},
              {"UntitledMenu19", "-"},
              {"FileOpen", "&Open...", "Cmd+O"},
              {"FileNew", "New &File..."},
              {"FileSaveAs", "&Move File..."},
              {"FileMergeFiles", "&Import File..."},
              {"FileShowMyDataFile", "S&how File in File Manager"},
              {"UntitledSeparator15", "-"},
              {"FileSyncNow", "Sync Now", "Cmd+Shift+s"},
              {"UntitledSeparator5", "-"},
              {"FileBackupNow", "&Backup Now..."},
              {"FileShowBackups", "Show Backups"},
              {"UntitledMenu21", "-"},
              {"FileMakeInvoice", "Make Invoice...", "Cmd+i"},
              {"UntitledMenu17", "-"},
              {"FileExport", "Export", "", Row::Sub},
              {"FileExportReport", "For Spreadsheets...", "", Row::InSub},
              {"ExportExportasVersion1", "For Older Bellwick...", "", Row::InSub},
              {"UntitledSeparator21", "-"},
              {"FileQuit", "Quit", "Cmd+Q", Row::Quit},
          });
}

void MenuBar1::EditMenu() {
    build(QStringLiteral("EditMenu"), QStringLiteral("&Edit"),
          {
              {"EditUndo", "&Undo", "Cmd+Z"},
              {"UntitledMenu16", "-"},
              {"EditCut", "Cu&t", "Cmd+X"},
              {"EditCopy", "&Copy", "Cmd+C"},
              {"EditPaste", "&Paste", "Cmd+V"},
              {"EditClear", "C&lear"},
              {"UntitledMenu14", "-"},
              {"EditSelectAll", "Select &All", "Cmd+A"},
              {"UntitledMenu15", "-"},
              {"EditStartPause", "&Start"},
              {"EditStop", "&Stop", "Cmd+."},
              {"UntitledSeparator", "-"},
              {"EditDelete", "&Delete Session", "Cmd+Backspace", Row::NotAuto},
              {"EditDuplicateSession", "D&uplicate Session", "Cmd+D", Row::NotAuto},
              {"UntitledSeparator22", "-"},
              {"EditReapplyRounding", "&Apply Rounding To Session", "", Row::NotAuto},
              {"EditTickSelected", "&Mark as Complete", "Cmd+Shift+M", Row::NotAuto},
              {"UntitledMenu13", "-"},
              {"EditRemoveDuplicates", "Rem&ove Duplicates..."},
              {"EditResynchiCal", "&Resync With Calendar..."},
              {"UntitledMenu12", "-"},
              {"EditEditCurrentProject", "&Edit Current Project..."},
              {"UntitledSeparator19", "-"},
              {"EditEditClients", "Edit C&lients..."},
              {"EditEditProjects", "Edit Pro&jects..."},
              {"EditEditCategories", "Edit Ca&tegories..."},
              {"EditEditEmployees", "Edit &Team..."},
              {"UntitledItem1", "-"},
              {"EditEditProjectNotes", "Edit Project &Notes...", "Cmd+Shift+N"},
              {"UntitledMenu11", "-"},
              {"Preferences", "Pre&ferences", "Cmd+,", Row::Prefs},
          });
}

void MenuBar1::ReportsMenu() {
    constexpr int S = Row::Sub;
    constexpr int I = Row::InSub;
    constexpr int N = Row::NotAuto;
    build(QStringLiteral("ReportsMenu"), QStringLiteral("&Reports"),
          {
              {"ReportsQuickReport", "Quick &Report", "Cmd+R"},
              {"ReportsQuickDetails", "Quick Details", "Cmd+Shift+R"},
              {"UntitledSeparator10", "-"},
              {"ReportsClientSummary", "&Client"},
              {"SummarizeClientBy", "Client By", "", S},
              {"ClientSummaryByProject", "Project", "", I},
              {"ClientSummaryByCategory", "Category", "", I},
              {"ClientSummaryByTeam", "Team", "", I},
              {"UntitledSeparator18", "-", "", I},
              {"ClientSummaryByDay", "Day", "", I},
              {"ClientSummaryByWeek", "Week", "", I},
              {"ClientSummaryByMonth", "Month", "", I},
              {"ClientSummaryByYear", "Year", "", I},
              {"UntitledSeparator17", "-"},
              {"SummarizeByProject", "&Project"},
              {"SummarizeProjectBy", "Project By", "", S},
              {"SummarizeProjectByCategory", "Category", "", I},
              {"SummarizeProjectByEmployee", "Team", "", I},
              {"UntitledSeparator11", "-", "", I},
              {"SummazireProjectByDay", "Day", "", I},
              {"SummazireProjectByWeek", "Week", "", I},
              {"SummazireProjectByMonth", "Month", "", I},
              {"SummazireProjectByYear", "Year", "", I},
              {"UntitledSeparator8", "-"},
              {"SummarizeByCategory", "&Category"},
              {"SummarizeCategoryBy", "Category By", "", S},
              {"CategorySummaryByClient", "Client", "", I},
              {"SummarizeCategoryByProject", "Project", "", I},
              {"SummarizeCategoryByEmployee", "Team", "", I},
              {"UntitledSeparator12", "-", "", I},
              {"SummarizeCategoryByDay", "Day", "", I},
              {"SummarizeCategoryByWeek", "Week", "", I},
              {"SummarizeCategoryByMonth", "Month", "", I},
              {"SummarizeCategoryByYear", "Year", "", I},
              {"UntitledSeparator9", "-"},
              {"SummarizeByEmployee", "T&eam"},
              {"SummarizeEmployeeBy", "Team By", "", S},
              {"TeamSummaryByClient", "Client", "", I},
              {"SummarizeEmployeeByProject", "Project", "", I},
              {"SummarizeEmployeeByCategory", "Category", "", I},
              {"UntitledSeparator13", "-", "", I},
              {"SummarizeEmployeeByDay", "Day", "", I},
              {"SummarizeEmployeeByWeek", "Week", "", I},
              {"SummarizeEmployeeByMonth", "Month", "", I},
              {"SummarizeEmployeeByYear", "Year", "", I},
              {"UntitledMenu10", "-"},
              {"ReportsDAYS", "DAYS", "", N},
              {"ReportToday", "&Today", "Cmd+T"},
              {"ReportsYesterday", "&Yesterday", "Cmd+Y"},
              {"ReportsSummarizeDayBy", "Days By", "", S},
              {"DaySummaryByClient", "Client", "", I},
              {"SummarizeDayByCategory", "Category", "", I},
              {"SummarizeDayByProject", "Project", "", I},
              {"SummarizeDayByEmployee", "Team", "", I},
              {"UntitledSeparator16", "-", "", I},
              {"SummarizeDayByDay", "Just Days", "", I},
              {"UntitledMenu9", "-"},
              {"ReportsWEEKS", "WEEKS", "", N},
              {"ReportsThisWeek", "This &Week", "Cmd+K"},
              {"ReportsLastWeek", "&Last Week", "Cmd+L"},
              {"ReportSummarizeWeekBy", "Weeks By", "", S},
              {"WeekSummaryByClient", "Client", "", I},
              {"SumarizeWeekByCategory", "Category", "", I},
              {"SumarizeWeekByProject", "Project", "", I},
              {"SumarizeWeekByEmployee", "Team", "", I},
              {"UntitledSeparator3", "-", "", I},
              {"SumarizeWeekByDay", "Day", "", I, 0},
              {"UntitledSeparator23", "-", "", I},
              {"SummarizeWeekByWeek", "Just Weeks", "", I, 1},
              {"UntitledMenu8", "-"},
              {"ReportsMONTHS", "MONTHS", "", N},
              {"ReportsThisMonth", "This &Month", "Cmd+]"},
              {"ReportsLastMonth", "Last Mont&h", "Cmd+["},
              {"ReportsSummarizeMonthBy", "Months By", "", S},
              {"MonthSummaryByClient", "Client", "", I},
              {"SummarizeMonthByCategory", "Category", "", I},
              {"SummarizeMonthByProject", "Project", "", I},
              {"SummarizeMonthByEmployee", "Team", "", I},
              {"UntitledSeparator2", "-", "", I},
              {"SummarizeMonthByDay", "Day", "", I},
              {"SummarizeMonthByWeek", "Week", "", I, 0},
              {"UntitledSeparator24", "-", "", I},
              {"SummarizeMonthByMonth", "Just Months", "", I, 1},
              {"UntitledMenu7", "-"},
              {"ReportsYEARS", "YEARS", "", N},
              {"ReportsThisYear", "This &Year"},
              {"ReportsLastYear", "Last Yea&r"},
              {"ReportsSummarizeYearBy", "Year By", "", S},
              {"YearSummaryByClient", "Client", "", I},
              {"SummarizeYearByCategory", "Category", "", I},
              {"SummarizeYearByProject", "Project", "", I},
              {"SummarizeYearByEmployee", "Team", "", I},
              {"UntitledSeparator4", "-", "", I},
              {"SummarizeYearByDay", "Day", "", I},
              {"SummarizeYearByWeek", "Week", "", I},
              {"SummarizeYearByMonth", "Month", "", I},
              {"UntitledSeparator25", "-", "", I},
              {"SummarizeYearByYear", "Just Years", "", I},
              {"UntitledSeparator0", "-"},
              {"ReportsExpenses", "&Expenses", "Cmd+E"},
              {"ReportsUninvoiced", "&Items Not 'Done'", "Cmd+U"},
          });
}

void MenuBar1::QuickStartMenu() {
    // Positions from 4 on belong to the favourites list.
    build(QStringLiteral("QuickStartMenu"), QStringLiteral("&QuickStart"),
          {
              {"QuickStartEditMenu", "&Edit Menu..."},
              {"UntitledMenu4", "-"},
              {"QuickStartRemindMe", "&Remind Me..."},
              {"QuickStartDivider", "-"},
          });
}

void MenuBar1::theWindowMenu() {
    // The window entries follow these seven items.
    build(QStringLiteral("theWindowMenu"), QStringLiteral("&Window"),
          {
              {"WindowMinimizetoNotificationArea", "&Minimize to Notification Area", "Cmd+H"},
              {"WindowMinimize", "Minimize", "Cmd+M"},
              {"WindowZoom", "Zoom"},
              {"UntitledSeparator1", "-"},
              {"WindowBringAlltoFront", "Bring &All to Front", "Cmd+Shift+F"},
              {"UntitledMenu3", "-"},
              {"WindowGoBack", "Back", "Cmd+Left"},
          });
}

void MenuBar1::HelpMenu() {
    constexpr int A = Row::Apple;
    constexpr int I = Row::InSub;
    build(QStringLiteral("HelpMenu"), QStringLiteral("&Help"),
          {
              {"HelpQuickHelp", "Bellwick &Help"},
              {"UntitledMenu2", "-"},
              {"HelpReportBug", "Report &Bug"},
              {"HelpRequestFeature", "Request &Feature"},
              {"UntitledMenu1", "-"},
              {"FileAboutBellwick", "&About Bellwick", "", A},
              {"UntitledMenu0", "-", "", A},
              {"HelpWhatsNew", "What's New?"},
              {"HelpCheckforNewVersion", "&Check for Updates...", "", A},
              {"UntitledSeparator6", "-"},
              {"HelpiPhoneSync", "&Sync..."},
              {"UntitledSeparator7", "-"},
              {"HelpBellwickCloud", "Advanced", "", Row::Sub},
              {"DeveloperDebugShowLog", "Show Log...", "", I},
              {"UntitledSeparator14", "-", "", I},
              {"HelpBellwickCloudTestLocalDbBackup", "Backup Database", "", I, 1},
              {"HelpBellwickCloudFullResync", "Download All From Cloud...", "", I},
          });
}

QAction* MenuBar1::Append(const QStringList& parentPath, const QString& name, const QString& caption,
                          const QString& shortcut, Kind kind, int index, bool submenu, bool autoEnabled) {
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
    action->setProperty(kAutoProperty, autoEnabled);
    if (index >= 0)
        action->setProperty(kIndexProperty, index);
    if (!autoEnabled)
        action->setEnabled(false);
    return action;
}

MenuBar1::Kind MenuBar1::KindOf(const QAction* action) {
    if (qobject_cast<const WindowMenu*>(action))
        return Kind::WindowEntry;
    return Kind(action->property(kKindProperty).toInt());
}

bool MenuBar1::IsAutoEnabled(const QAction* action) {
    const QVariant value = action->property(kAutoProperty);
    return !value.isValid() || value.toBool();
}

int MenuBar1::IndexOf(const QAction* action) {
    const QVariant value = action->property(kIndexProperty);
    return value.isValid() ? value.toInt() : -1;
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
    // Up to the focused control's own window and no further: a window made
    // with a parent (the expense window of a main window) is a window of its
    // own, and a choice made in it must not reach the one behind.
    for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        order << w;
    if (front && !order.contains(front))
        order << front;
    if (Shell* app = Shell::instance())
        order << app;
    return order;
}

bool MenuBar1::HasHandler(const QObject* owner, const QString& name, int index) {
    const EditCommand command = editCommandOf(name);
    if (isTextControl(owner) && command != EditCommand::None && !refusesEdit(owner, command))
        return true;
    return handlerOf(owner, name, index).isValid();
}

bool MenuBar1::Route(const QString& name, int index, QWidget* focus, QWidget* front) {
    const QList<QObject*> order = RoutingOrder(focus, front);
    for (QObject* owner : order) {
        const QMetaMethod method = handlerOf(owner, name, index);
        if (!method.isValid()) {
            // A text control's own editing answers when it binds nothing.
            if (isTextControl(owner) && editText(owner, editCommandOf(name)))
                return true;
            continue;
        }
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
    const ChoiceSite site = choiceSite();
    return Route(name, index, site.focus, site.front);
}

bool MenuBar1::StillOffered(const QAction* action) {
    // A modal window that came up while the menu was open (a question asked
    // by a timer, the away window) leaves its items as they were offered;
    // the choice is held to what the window now in front offers, so that
    // nothing acts behind the question. A submenu's item goes with the item
    // that holds its submenu.
    if (!QApplication::activeModalWidget())
        return true;
    EnableMenuItems();
    return offeredNow(action);
}

void MenuBar1::choose(QAction* action) {
    if (!StillOffered(action))
        return;
    if (Route(action->objectName(), IndexOf(action)))
        return;
    if (KindOf(action) == Kind::Quit) {
        if (Shell* app = Shell::instance())
            app->Quit();
    }
}

bool MenuBar1::offeredNow(const QAction* action) const {
    if (!action->isEnabled() || !action->isVisible())
        return false;
    for (QObject* owner : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (!menu || m_menus.contains(menu))
            continue;
        // The item holding this submenu, up to a top menu.
        return offeredNow(menu->menuAction());
    }
    return true;
}

void MenuBar1::EnableItems(QMenu* menu) const {
    const ChoiceSite site = choiceSite();
    const QList<QObject*> order = RoutingOrder(site.focus, site.front);
    QList<QMenu*> pending{menu};
    while (!pending.isEmpty()) {
        const auto actions = pending.takeFirst()->actions();
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            // Entries with their own target (a window, a favourite) are
            // offered whenever the steps below leave them so: a modal
            // window's pass greys them, and the next one brings them back.
            if (KindOf(action) == Kind::WindowEntry) {
                action->setEnabled(true);
                continue;
            }
            if (action->menu())
                pending << action->menu();
            if (!IsAutoEnabled(action)) {
                action->setEnabled(false);
                continue;
            }
            const int index = IndexOf(action);
            bool enabled = action->menu() || KindOf(action) == Kind::Quit;
            for (int i = 0; !enabled && i < order.size(); ++i) {
                // The application's handler of an item whose window has no
                // registered maker does not count: the item stays, disabled.
                auto* app = qobject_cast<Shell*>(order[i]);
                enabled = HasHandler(order[i], action->objectName(), index) &&
                          (!app || app->MenuItemAvailable(action->objectName()));
                if (!enabled && !handlerOf(order[i], action->objectName(), index).isValid() &&
                    refusesEdit(order[i], editCommandOf(action->objectName())))
                    break;
            }
            action->setEnabled(enabled);
        }
    }
}

void MenuBar1::EnableMenuItems() {
    // A step that opens a window could start another pass; one at a time.
    if (m_inPass)
        return;
    m_inPass = true;
    ++m_passes;
    try {
        for (QMenu* menu : std::as_const(m_menus))
            EnableItems(menu);
        Shell* app = Shell::instance();
        if (app && app->MenuBar.get() == this)
            app->Event_EnableMenuItems();
        const ChoiceSite site = choiceSite();
        QWidget* front = site.front;
        QWidget* focus = site.focus;
        invokeEnablingStep(front);
        for (QWidget* w = focus; w && w != front; w = w->isWindow() ? nullptr : w->parentWidget())
            invokeEnablingStep(w);
    } catch (...) {
        m_inPass = false;
        throw;
    }
    m_inPass = false;
}

bool MenuBar1::holdsItemsOfTheBar(const QMenu* menu) const {
    if (m_menus.contains(menu))
        return false;
    const auto actions = menu->actions();
    for (const QAction* action : actions)
        for (QObject* owner : action->associatedObjects())
            if (auto* holder = qobject_cast<QMenu*>(owner); holder && m_menus.contains(holder))
                return true;
    return false;
}

bool MenuBar1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // A menu of another owner made of the bar's own items (the segmented
        // label's Reports pop-up) shows them as a pass leaves them now, like
        // the bar's menus, not as the last pass left them, which may have
        // run under a modal window since gone.
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && holdsItemsOfTheBar(menu))
            EnableMenuItems();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Every shortcut of the bar holds Ctrl; plain typing runs no pass.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            EnableMenuItems();
        // Ctrl+Backspace and Ctrl+Left are Delete Session's and Back's keys
        // and also a text field's word keys: typed in a field they edit the
        // text, never delete or leave the session the window shows.
        if (isTextControl(QApplication::focusWidget()) && isTextEditingKey(key)) {
            event->accept();
            return true;
        }
        // A window that shows no menu bar (a dialog, a manager, About) holds
        // none of the bar's keys, yet answers Close Window: its key closes
        // it as the item would.
        QWidget* front = QApplication::activeWindow();
        QAction* close = Lookup(QStringLiteral("Close"));
        if (front && close && close->isEnabled() && !showsTheBar(front, m_menus) &&
            close->shortcuts().contains(QKeySequence(key->keyCombination())) &&
            Route(QStringLiteral("Close"), -1, QApplication::focusWidget(), front)) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}


