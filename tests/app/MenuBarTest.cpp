// The shared menu bar: its tree (captions, separators as positions,
// shortcuts), one tree in every window, and routing by item name along the
// focused widget, its window and the application.
#include "app/menubar/MenuBar1.h"

#include "app/Shell.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "ui/main/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

// A front window and a focused control that note which handlers ran.
class RoutedWindow : public QMainWindow {
    Q_OBJECT
public:
    // One log for both receivers: the routing test points the field's `ran` here too, so the list
    // shows the order across control and window, not just who ran.
    QStringList ran;
    // Becomes the handler's return value. True means the choice was taken; false would let the
    // route go on to the next receiver.
    bool answerNewWindow = true;
    // Q_INVOKABLE puts the method in the meta-object, where it can be found by a name put together
    // at run time: the item's name plus "_Action". A plain member function would be invisible to
    // the routing.
    Q_INVOKABLE bool FileNewWindow_Action() {
        ran << "window FileNewWindow";
        return answerNewWindow;
    }
    // Also what turns the WindowMinimize item on in the enabling test, since the application has
    // no such handler.
    Q_INVOKABLE bool WindowMinimize_Action() {
        ran << "window WindowMinimize";
        return true;
    }
    // The int parameter makes this a handler for indexed items: index 1 reaches it and logs
    // "window SummarizeMonthByWeek 1", while index -1 finds no match.
    Q_INVOKABLE bool SummarizeMonthByWeek_Action(int index) {
        ran << QStringLiteral("window SummarizeMonthByWeek %1").arg(index);
        return true;
    }
};

// The focused end of the route. Both classes carry Q_OBJECT inside a .cpp, so the .moc include at
// the end of the file has to stay or they won't link.
class RoutedField : public QLineEdit {
    Q_OBJECT
public:
    explicit RoutedField(QWidget* parent) : QLineEdit(parent) {}
    // Borrowed, not owned. It must be set before a choice is routed here, because the handler
    // dereferences it without a check.
    QStringList* ran = nullptr;
    bool answer = false;
    // Spelled in lower case on purpose: the item is "FileNewWindow", so this handler is reached
    // only if names are matched without regard to case.
    Q_INVOKABLE bool filenewwindow_action() {
        *ran << "field FileNewWindow";
        return answer;
    }
};

TEST(MenuBar, SixMenusWithSeparatorsCountedAsPositions) {
    MenuBar1 bar;
    QStringList tops;
    for (QMenu* m : bar.Menus())
        tops << m->objectName() + "=" + m->title();
    EXPECT_EQ(tops, (QStringList{"FileMenu=&File", "EditMenu=&Edit", "ReportsMenu=&Reports",
                                 "QuickStartMenu=&QuickStart", "theWindowMenu=&Window", "HelpMenu=&Help"}));
    QMenu* file = bar.MenuNamed("filemenu");
    ASSERT_NE(file, nullptr) << "names are found whatever their case";
    const QList<QAction*> items = file->actions();
    // Stops the test here when the menu is too short, as items[2] below would index out of range.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->objectName(), "FileNewWindow");
    EXPECT_EQ(items[0]->text(), "&New Window") << "captions keep their access key";
    EXPECT_EQ(items[2]->objectName(), "UntitledSeparator20");
    EXPECT_TRUE(items[2]->isSeparator()) << "a separator takes a position of its own";
    EXPECT_EQ(items.last()->objectName(), "FileQuit");
    EXPECT_EQ(bar.Lookup("windowbringalltofront"), bar.Lookup("WindowBringAlltoFront"));
    EXPECT_EQ(bar.Lookup("NoSuchItem"), nullptr);
    // The path names the parent from the top down. FileMenu exists but NoSubmenu doesn't, so the
    // append throws rather than creating the missing level.
    EXPECT_THROW(bar.Append({"FileMenu", "NoSubmenu"}, "Orphan", "Orphan", {}), NilObjectException);
    EXPECT_EQ(bar.Lookup("Orphan"), nullptr) << "nothing is appended to a missing parent";
}

TEST(MenuBar, ShortcutNotation) {
    // Cmd maps to Qt::CTRL and Option to Qt::ALT. A letter's case adds no Shift: "Cmd+i" is
    // Ctrl+I, and only a written "Shift" brings the modifier in. An empty notation gives an empty
    // sequence.
    const struct {
        const char* notation;
        QKeySequence expected;
    } rows[] = {
        {"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Cmd+i", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"Cmd+Shift+s", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"Cmd+Option+K", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Cmd+.", QKeySequence(Qt::CTRL | Qt::Key_Period)},
        {"Cmd+]", QKeySequence(Qt::CTRL | Qt::Key_BracketRight)},
        {"Cmd+Left", QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {"Cmd+Backspace", QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"", QKeySequence()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MenuBar1::ShortcutFor(row.notation), row.expected) << row.notation;
    MenuBar1 bar;
    EXPECT_EQ(bar.Lookup("FileQuit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(bar.Lookup("UntitledSeparator20")->shortcut().isEmpty());
}

TEST(MenuBar, EveryDocumentWindowShowsTheSameTree) {
    Shell app;
    app.Init(Shell::Options{false});
    MainWindow one(QStringLiteral("one"));
    MainWindow two(QStringLiteral("two"));
    // These are QAction pointers, so the comparison below holds only if both menu bars carry the
    // very same objects; equal captions on copies would fail it.
    const QList<QAction*> first = one.menuBar()->actions();
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first, two.menuBar()->actions()) << "one shared set of menus, no copies";
    EXPECT_EQ(first[0]->menu(), MenuBar1::OfApp(&app)->MenuNamed("FileMenu"));
    app.CatKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
}

TEST(MenuBar, RoutingGoesFromTheFocusedControlToItsWindowToTheApplication) {
    RoutedWindow window;
    // The window is the field's parent and deletes it, so the test doesn't.
    auto* field = new RoutedField(&window);
    field->ran = &window.ran;

    // The control answers false: the choice passes to its window.
    EXPECT_TRUE(MenuBar1::Route("FileNewWindow", -1, field, &window));
    EXPECT_EQ(window.ran, (QStringList{"field FileNewWindow", "window FileNewWindow"}));

    // The control answers: nobody else hears of it.
    window.ran.clear();
    field->answer = true;
    EXPECT_TRUE(MenuBar1::Route("FILENEWWINDOW", -1, field, &window)) << "names compare without case";
    EXPECT_EQ(window.ran, (QStringList{"field FileNewWindow"}));

    // With no focus the front window is asked; the item's index is passed.
    window.ran.clear();
    // A null focus is allowed and simply drops the first step of the route.
    EXPECT_TRUE(MenuBar1::Route("SummarizeMonthByWeek", 1, nullptr, &window));
    EXPECT_EQ(window.ran, (QStringList{"window SummarizeMonthByWeek 1"}));
    EXPECT_FALSE(MenuBar1::Route("SummarizeMonthByWeek", -1, nullptr, &window))
        << "an item without an index does not reach a handler that takes one";

    // Nobody binds it: nothing happens.
    EXPECT_FALSE(MenuBar1::Route("WindowZoom", -1, field, &window));
}

TEST(MenuBar, TheApplicationAnswersWhatNoWindowInFrontDoes) {
    Shell app;
    // With neither focus nor window, the application is the one receiver left, which shows that it
    // ends the route and that null entries are left out.
    const QList<QObject*> order = MenuBar1::RoutingOrder(nullptr, nullptr);
    ASSERT_EQ(order.size(), 1);
    EXPECT_EQ(order[0], &app);
    // Bound by the application in another letter case than its item.
    EXPECT_TRUE(MenuBar1::HasHandler(&app, "FileSaveAs", -1)) << "fileSaveAs answers FileSaveAs";
    EXPECT_TRUE(MenuBar1::HasHandler(&app, "WindowBringAlltoFront", -1));
    EXPECT_FALSE(MenuBar1::HasHandler(&app, "WindowMinimize", -1)) << "only windows minimise";

    // A window in front that binds the same name answers for itself.
    RoutedWindow window;
    window.answerNewWindow = true;
    // The application is alive here as well, so the single log entry below shows that the window
    // was asked first and its true ended the search.
    EXPECT_TRUE(MenuBar1::Route("FileNewWindow", -1, nullptr, &window));
    EXPECT_EQ(window.ran, (QStringList{"window FileNewWindow"}));
}

TEST(MenuBar, ItemsAreEnabledWhenSomeoneAlongTheRouteAnswersThem) {
    Shell app;
    MenuBar1 bar;
    QMenu* windowMenu = bar.MenuNamed("theWindowMenu");
    // Enabling is worked out at the moment of the call. No window has been made yet, so only what
    // the application binds can be on.
    bar.EnableItems(windowMenu);
    EXPECT_FALSE(bar.Lookup("WindowMinimize")->isEnabled()) << "no window in front binds it";
    EXPECT_TRUE(bar.Lookup("WindowBringAlltoFront")->isEnabled()) << "the application binds it";
    bar.EnableItems(bar.MenuNamed("FileMenu"));
    EXPECT_TRUE(bar.Lookup("FileQuit")->isEnabled()) << "Quit quits by itself";

    RoutedWindow window;
    // EnableItems takes no window argument, so the window must really be the active one. Showing
    // it may not be enough on every platform, hence the explicit activation, the event pass and
    // the assertion before going on.
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    // The earlier pass left WindowMinimize disabled; the item changes only because the menu is
    // gone through again now that a window is in front.
    bar.EnableItems(windowMenu);
    EXPECT_TRUE(bar.Lookup("WindowMinimize")->isEnabled()) << "the window in front binds it";
}

}  // namespace

#include "MenuBarTest.moc"
