// The menu bar around a modal question: keys pressed while a question comes
// up, the Window menu's list of windows and a submenu left open when it came,
// the items offered again once it is gone (however it goes, its own window
// closing with it), and the editing keys in a question's own text field.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/TopLevelWindows.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

class MenuBarAroundAModalQuestion : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        bar = dynamic_cast<MenuBar1*>(app->MenuBar.get());
        ASSERT_NE(bar, nullptr);
        ASSERT_NO_FATAL_FAILURE(front(main));
    }
    void TearDown() override {
        closeOthers();
        HandWorkedList::TearDown();
    }
    // Every window but the first main window, closed and gone.
    void closeOthers() {
        QList<QPointer<QWidget>> others;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && !qobject_cast<QMenu*>(w) && (w->isVisible() || qobject_cast<MainWindow*>(w)))
                others << w;
        for (const auto& w : others)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList openWindows() { return TopLevelWindows::Open(); }
    static void front(QWidget* window) { TopLevelWindows::Front(window); }
    static QMessageBox* ask(QWidget* parent, const QString& text) {
        return TopLevelWindows::OpenQuestion(parent, text);
    }
    QStringList offered() {
        bar->EnableMenuItems();
        QStringList out;
        for (QMenu* m : bar->Menus())
            for (QAction* a : m->actions())
                if (a->isEnabled() && a->isVisible() && !a->isSeparator() && !qobject_cast<WindowMenu*>(a))
                    out << a->objectName();
        return out;
    }
    // The Window menu's entry of the window, after the pass just run.
    WindowMenu* entryOf(QWidget* window) const {
        for (QAction* a : bar->MenuNamed(QStringLiteral("theWindowMenu"))->actions())
            if (auto* e = qobject_cast<WindowMenu*>(a); e && e->Window() == window)
                return e;
        return nullptr;
    }
    // The QuickStart menu's favourites (Design, design, Web) left enabled.
    int favouritesOffered() const {
        int n = 0;
        const auto items = bar->MenuNamed(QStringLiteral("QuickStartMenu"))->actions();
        for (qsizetype i = 4; i < items.size(); ++i)
            n += !items[i]->isSeparator() && items[i]->isEnabled();
        return n;
    }
    int windowEntries() const {
        int n = 0;
        for (QAction* a : bar->MenuNamed(QStringLiteral("theWindowMenu"))->actions())
            n += qobject_cast<WindowMenu*>(a) != nullptr;
        return n;
    }
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment();
        out << QString::number(app->ProjectKeeper->GetAllProjects().size()) + QStringLiteral(" projects");
        out.sort();
        return out;
    }
    void s1SelectedInTheList() {
        ASSERT_NO_FATAL_FAILURE(front(main));
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
        list->setFocus();
    }
    MainWindow* secondWindow() {
        auto* w = new MainWindow(std::shared_ptr<Project>());
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    MenuBar1* bar = nullptr;
};

// c06, c15: the Window menu was opened with the main window in front and a
// question came up before an entry was chosen. The entry of a window put
// away must not bring it out behind (or over) the question; once the
// question is answered the same choice does.
TEST_F(MenuBarAroundAModalQuestion, WindowListEntryChosenAsAQuestionComesUp) {
    struct Row {
        const char* id;
        bool answeredFirst;
        bool expectShown;
    };
    const Row rows[] = {
        {"c06 question still up", false, false},
        {"c15 question answered", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        QPointer<MainWindow> other = secondWindow();
        ASSERT_NO_FATAL_FAILURE(front(main));
        other->hide();
        deliver();
        bar->EnableMenuItems();
        WindowMenu* entry = entryOf(other);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(entry->isEnabled());
        QPointer<QMessageBox> box = ask(main, QStringLiteral("You were away. Keep the time?"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        if (r.answeredFirst) {
            box->reject();
            deliver();
            ASSERT_FALSE(QApplication::activeModalWidget());
        }
        entry->trigger();
        deliver();
        EXPECT_EQ(other->isVisible(), r.expectShown);
        if (box)
            EXPECT_EQ(QApplication::activeModalWidget(), box.data());
        closeOthers();
    }
}

// c16: a favourite chosen from the QuickStart menu left open as a question
// came up starts no timer behind the question.
TEST_F(MenuBarAroundAModalQuestion, FavouriteChosenAsAQuestionComesUp) {
    ASSERT_NO_FATAL_FAILURE(s1SelectedInTheList());
    bar->EnableMenuItems();
    ASSERT_EQ(favouritesOffered(), 3);
    QAction* design = bar->MenuNamed(QStringLiteral("QuickStartMenu"))->actions().value(4);
    ASSERT_TRUE(design);
    const QStringList before = holdings();
    QMessageBox* box = ask(main, QStringLiteral("Keep the time?"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    design->trigger();
    deliver();
    EXPECT_EQ(holdings(), before);
}

// c01-c04: keys pressed in the main window while a question is coming up
// (shown, not yet made the active window) act on nothing behind it.
TEST_F(MenuBarAroundAModalQuestion, KeysPressedAsAQuestionComesUp) {
    struct Row {
        const char* id;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Row rows[] = {
        {"c01 new project", Qt::Key_P, Qt::ControlModifier | Qt::AltModifier},
        {"c02 quick report", Qt::Key_R, Qt::ControlModifier},
        {"c03 delete session", Qt::Key_Backspace, Qt::ControlModifier},
        {"c03b duplicate session", Qt::Key_D, Qt::ControlModifier},
        {"c04 new window", Qt::Key_N, Qt::ControlModifier},
        {"c04b new session", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(s1SelectedInTheList());
        const QStringList before = holdings();
        const auto* state = main->TheUIState()->GetCurrentState();
        ask(main, QStringLiteral("Stop the timer?"));
        // The window system has not moved the focus yet.
        QApplication::setActiveWindow(main);
        list->setFocus();
        const QStringList windows = openWindows();
        QTest::keyClick(list, r.key, r.modifiers);
        deliver();
        EXPECT_EQ(holdings(), before);
        EXPECT_EQ(openWindows(), windows);
        EXPECT_EQ(main->TheUIState()->GetCurrentState(), state);
        closeOthers();
    }
}

// c05, c07: a Reports or Export submenu left open as the question came up.
TEST_F(MenuBarAroundAModalQuestion, SubmenuItemChosenAsAQuestionComesUp) {
    const char* const rows[][2] = {
        {"c05 days by day", "SummarizeDayByDay"},
        {"c05b year by month", "SummarizeYearByMonth"},
        {"c07 export", "FileExportReport"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        ASSERT_NO_FATAL_FAILURE(s1SelectedInTheList());
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r[1]));
        ASSERT_TRUE(item && item->isEnabled());
        const auto* state = main->TheUIState()->GetCurrentState();
        QMessageBox* box = ask(main, QStringLiteral("Keep the time?"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        const QStringList windows = openWindows();
        item->trigger();
        deliver();
        EXPECT_EQ(openWindows(), windows);
        EXPECT_EQ(main->TheUIState()->GetCurrentState(), state);
        closeOthers();
    }
}

// c08-c10, c14: once the question is gone, however it went, the main
// window's items are offered again and the window list holds the windows
// that are open, the question not among them.
TEST_F(MenuBarAroundAModalQuestion, ItemsComeBackWhenTheQuestionGoes) {
    struct Row {
        const char* id;
        bool overSecondWindow;
        std::function<void(QMessageBox*, QWidget* owner)> away;
        int entries;
    };
    const Row rows[] = {
        {"c08 Cancel", false, [](QMessageBox* b, QWidget*) { b->button(QMessageBox::Cancel)->click(); }, 1},
        {"c08b OK", false, [](QMessageBox* b, QWidget*) { b->button(QMessageBox::Ok)->click(); }, 1},
        {"c09 Escape", false, [](QMessageBox* b, QWidget*) { QTest::keyClick(b, Qt::Key_Escape); }, 1},
        {"c10 answered over a second window", true,
         [](QMessageBox* b, QWidget*) { b->button(QMessageBox::Ok)->click(); }, 2},
        {"c14 its window closed under it", true, [](QMessageBox*, QWidget* owner) { delete owner; }, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(front(main));
        list->setFocus();
        const QStringList expected = offered();
        for (const char* name : {"FileNewWindow", "FileNewProject", "EditStartPause", "ReportsQuickReport",
                                 "WindowMinimize", "WindowBringAlltoFront"})
            ASSERT_TRUE(expected.contains(QString::fromLatin1(name))) << name;
        QWidget* owner = r.overSecondWindow ? secondWindow() : main;
        ASSERT_NO_FATAL_FAILURE(front(owner));
        QMessageBox* box = ask(owner, QStringLiteral("Keep the time?"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        ASSERT_NO_FATAL_FAILURE(front(box));
        ASSERT_EQ(offered(), QStringList{QStringLiteral("FileQuit")});
        r.away(box, owner);
        deliver();
        ASSERT_FALSE(QApplication::activeModalWidget());
        ASSERT_NO_FATAL_FAILURE(front(main));
        list->setFocus();
        // The QuickStart menu's favourites among them.
        EXPECT_EQ(offered(), expected);
        EXPECT_EQ(windowEntries(), r.entries);
        closeOthers();
    }
}

// c11-c13: the editing keys in a question's own text field edit that field
// and nothing behind it.
TEST_F(MenuBarAroundAModalQuestion, EditingKeysInAQuestionsField) {
    struct Row {
        const char* id;
        std::function<void(QLineEdit*)> keys;
        const char* text;
        const char* selected;
        const char* clipboard;
    };
    const Row rows[] = {
        {"c11 select all", [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier); },
         "Design & Build", "Design & Build", "before"},
        {"c12 undo",
         [](QLineEdit* f) {
             QTest::keyClicks(f, QStringLiteral("!"));
             QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
         },
         "Design & Build", "", "before"},
        {"c13 cut",
         [](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(f, Qt::Key_X, Qt::ControlModifier);
         },
         "", "", "Design & Build"},
        {"c13b paste",
         [](QLineEdit* f) {
             f->selectAll();
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         "before", "", "before"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(s1SelectedInTheList());
        const QStringList before = holdings();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        auto* question = new QDialog(main);
        question->setWindowModality(Qt::ApplicationModal);
        auto* field = new QLineEdit(QStringLiteral("Design & Build"), question);
        (new QVBoxLayout(question))->addWidget(field);
        question->open();
        ASSERT_NO_FATAL_FAILURE(front(question));
        field->setFocus();
        field->setCursorPosition(field->text().size());
        r.keys(field);
        deliver();
        EXPECT_EQ(text(field->text()), r.text);
        EXPECT_EQ(text(field->selectedText()), r.selected);
        EXPECT_EQ(text(QGuiApplication::clipboard()->text()), r.clipboard);
        EXPECT_EQ(holdings(), before);
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
        closeOthers();
    }
}

}  // namespace
