// The session list of the real program's main window from the keyboard
// alone: Tab reaches it and it shows that it has the keys, the arrows move
// the selection, Return and F2 open the selected session's cells for
// editing (never a new entry), and the Edit menu's session commands work on
// what the arrows selected, by their shortcuts.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/NextMenu.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/controls/Highlight_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

class SessionListKeyboard : public MainWindowProgram {
protected:
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    void SetUp() override {
        MainWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return true;  // OK
        });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        writing = Category::make("Writing", Currency::fromUnits(60), 0, QString());
        app->CatKeeper->AddNewCategory(writing, true);
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Website"), QString()), true,
                                          false);
        website = app->ProjectKeeper->FindProject(QStringLiteral("Website"));
        // Newest first in the timesheet: the 19th's session, then the 18th's.
        for (const auto& [day, notes] : {std::pair{18, "Older"}, std::pair{19, "Newer"}})
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, day, 9), 3600, QString::fromLatin1(notes),
                                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false));
        w = app->GetTopWindow();
        ASSERT_NE(w, nullptr);
        list = w->SessionBox();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // The window's own focus clearing after its activation leaves the
        // keys with the window; the list holds both sessions.
        ASSERT_TRUE(waitUntil([&] {
            return CallLater::WaitingCount() == 0 && list->GetActiveSessions().size() == 2 &&
                   (!QApplication::focusWidget() || QApplication::focusWidget() == w);
        }));
    }
    // A key as the keyboard sends it: to whatever has the focus, else the
    // front window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w.data();
        QTest::keyClick(to, key, modifiers);
    }
    QStringList selectedNotes() const {
        QStringList notes;
        for (const int row : list->SelectedRows())
            notes << (list->GetSession(row) ? list->GetSession(row)->Comment() : QStringLiteral("(no session)"));
        return notes;
    }
    // Chooses the entry of that text in the next menu that pops up, with the
    // keyboard, from inside the menu's own event loop.
    void chooseInNextMenu(const QString& text) {
        OnNextMenu([this, text](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->text() == text) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
    }
    // After a pop-up menu: the window is active again (the window manager's
    // part, which the headless platform leaves undone now and then), and
    // when its activation took the keys from the list, Tab gives them back.
    void backInTheList() {
        if (!w->isActiveWindow()) {
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
        ASSERT_TRUE(waitUntil([&] { return CallLater::WaitingCount() == 0; }));
        if (QApplication::focusWidget() != list)
            press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list);
    }
    bool frameShown() {
        const QImage shot = list->viewport()->grab().toImage();
        return shot.pixelColor(1, shot.height() / 2) == UIStyles::GetPrimaryColor();
    }

    std::shared_ptr<Category> writing;
    std::shared_ptr<Project> website;
    QPointer<MainWindow> w;
    SessionBox_o* list = nullptr;
    bool chosen = false;
    QStringList asked;
};

}  // namespace

TEST_F(SessionListKeyboard, TabArrowsReturnAndTheEditCommandsReachTheList) {
    EXPECT_FALSE(frameShown());
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list) << "Tab reaches the list";
    EXPECT_TRUE(frameShown()) << "and the list shows it has the keys";
    // With nothing selected Tab goes round the window's controls: in the
    // idle window the list is the one that takes keys, none outside it.
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }

    // The arrows: Down from the day's row (the list's current row once it
    // has the focus) to its session, on past the blank row and the next
    // day's row to the older one, and back up.
    press(Qt::Key_Down);
    EXPECT_EQ(selectedNotes(), QStringList{"Newer"});
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(selectedNotes(), QStringList{"Older"});
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Up);
    EXPECT_EQ(selectedNotes(), QStringList{"Newer"});
    ASSERT_EQ(QApplication::focusWidget(), list);

    // The Edit menu offers the session commands for it.
    MenuBar1* bar = MenuBar1::OfApp(app.get());
    ASSERT_NE(bar, nullptr);
    bar->EnableMenuItems();
    for (const char* item : {"EditDelete", "EditDuplicateSession", "EditTickSelected"})
        EXPECT_TRUE(bar->Lookup(QLatin1String(item))->isEnabled()) << item;

    // Return opens the selected session's first cell, the project: the
    // keyboard picks Website in its menu, and the session moves there. No
    // new entry opens.
    const auto newer = list->GetSession(list->SelectedRows().front());
    ASSERT_TRUE(newer);
    chosen = false;
    chooseInNextMenu(QStringLiteral("Website"));
    press(Qt::Key_Return);
    EXPECT_FALSE(w->TheUIState()->MainAreaShowingAdd()) << "Return in the list opens no new entry";
    ASSERT_TRUE(waitUntil([&] { return chosen && newer->myProject() == website; }))
        << newer->myProject()->Name().toStdString();
    EXPECT_EQ(list->UserRowHighlight->CurrentHighlight, list->UserRowHighlight->Project);

    // Shift+Tab from the project walks back to the notes, whose editor
    // opens; what is typed there is the session's notes.
    ASSERT_NO_FATAL_FAILURE(backInTheList());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return list->CommentEditingTextArea != nullptr; }));
    QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
    ASSERT_TRUE(waitUntil([&] { return editor && editor->isAncestorOf(QApplication::focusWidget()); }))
        << "the notes editor has the keys";
    press(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(", and reviewed"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
    EXPECT_EQ(newer->Comment(), QStringLiteral("Newer, and reviewed"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; })) << "the keys are back in the list";
    EXPECT_TRUE(frameShown()) << "and the list still shows it";

    // F2 on the category, reached by Shift+Tab from the notes: Writing.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(list->UserRowHighlight->CurrentHighlight, list->UserRowHighlight->Category);
    chosen = false;
    chooseInNextMenu(QStringLiteral("Writing"));
    press(Qt::Key_F2);
    ASSERT_TRUE(waitUntil([&] { return chosen && newer->TheCategory() == writing; }));

    // Mark as Complete (Ctrl+Shift+M), Duplicate (Ctrl+D) and Delete
    // Session (Ctrl+Backspace) work on the selected session.
    ASSERT_NO_FATAL_FAILURE(backInTheList());
    auto visibleIn = [](const std::shared_ptr<Project>& p) {
        std::vector<std::shared_ptr<Session>> found;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                found.push_back(s);
        return found;
    };
    ASSERT_EQ(visibleIn(website).size(), 1u);
    EXPECT_EQ(selectedNotes(), QStringList{"Newer, and reviewed"});
    press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return newer->GetTicked(); })) << "marked done";
    press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return visibleIn(website).size() == 2; })) << "duplicated";
    std::shared_ptr<Session> copy;
    for (const auto& s : visibleIn(website))
        if (s != newer)
            copy = s;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Comment(), QStringLiteral("Newer, and reviewed"));
    EXPECT_EQ(copy->TheCategory(), writing);
    // The copy stands in the list unselected; Home and Down select the
    // first session of the 19th, a Website one, and Ctrl+Backspace deletes
    // it once asked.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    ASSERT_EQ(list->SelectedRowCount(), 1);
    const auto doomed = list->GetSession(list->SelectedRows().front());
    ASSERT_TRUE(doomed == copy || doomed == newer);
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return doomed->Deleted(); })) << "deleted";
    EXPECT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
    EXPECT_EQ(visibleIn(website).size(), 1u);
    EXPECT_EQ(visibleIn(design).size(), 1u) << "Older stays";

    // The frame is the keyboard's: a click in the list takes it away.
    ASSERT_TRUE(frameShown());
    const QRect firstRow = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_FALSE(frameShown());
}
