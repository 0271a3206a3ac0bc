// Escape closes the program's windows that are not main windows, as their
// close box does: opened as the user opens them, in front, one key.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "app/About_win.h"
#include "app/menubar/MenuBar1.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/devicesync/XMLTest.h"
#include "windows/devicesync/wXMLTest.h"
#include "windows/preferences/Pref_win.h"

#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Opens windows by menu command or by their own functions, presses Escape in each and waits for it
// to close. The helper shown finds the window a command has opened, and escapeIn brings a window
// to the front and sends the key to the widget with the focus. One test runs a table of windows,
// one checks that typed notes survive, and one closes About by its button. Windows left over are
// removed in TearDown, before the base fixture takes down what it set up.
class EscapeCloses : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        // deleteLater() keeps every pointer in this list valid until the loop ends, even where one
        // window owns another.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<About_win*>(w) || qobject_cast<Pref_win*>(w) || qobject_cast<EmployeeManagerLocal*>(w) ||
                qobject_cast<wXMLTest*>(w) || qobject_cast<XMLTest*>(w))
                w->deleteLater();
        // Deletes the windows now. Without it they would wait for an event loop and could outlive
        // the base fixture's tear-down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProjectWindowsFixture::TearDown();
    }
    // Returns the first visible top-level window of class W, or null when there is none. Hidden
    // windows are passed over, so one left from earlier is not taken for the one just opened.
    template <typename W>
    static W* shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<W*>(w); x && x->isVisible())
                return x;
        return nullptr;
    }
    // Brings the window to the front and presses Escape where the focus is.
    static void escapeIn(QWidget* window) {
        QApplication::setActiveWindow(window);
        // A failure here leaves only this helper, not the test that called it; the caller's own
        // wait for the window to close then decides.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A key press goes first to the focused widget, so a child that swallowed Escape would be
        // caught here. With no focus the window itself gets the key.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
};

TEST_F(EscapeCloses, EachWindowClosesOnEscape) {
    auto project = add(QStringLiteral("Design"));
    struct Row {
        const char* name;
        // Opens the window and returns it, or returns null if the command showed none, which the
        // loop reports as a failure.
        std::function<QWidget*()> open;
    };
    const Row rows[] = {
        {"Preferences",
         [] {
             MenuBar1::Route(QStringLiteral("Preferences"), -1, nullptr, nullptr);
             return static_cast<QWidget*>(shown<Pref_win>());
         }},
        {"Project notes",
         [&] {
             ProjectNotes* notes = ProjectNotes::Instance();
             notes->Init(project);
             notes->show();
             return static_cast<QWidget*>(notes);
         }},
        {"About",
         [] {
             MenuBar1::Route(QStringLiteral("FileAboutBellwick"), -1, nullptr, nullptr);
             return static_cast<QWidget*>(shown<About_win>());
         }},
        {"Remove Team Members",
         [] {
             MenuBar1::Route(QStringLiteral("EditEditEmployees"), -1, nullptr, nullptr);
             return static_cast<QWidget*>(shown<EmployeeManagerLocal>());
         }},
        {"Sync Watcher", [] { return static_cast<QWidget*>(wXMLTest::Show()); }},
        {"Manual XML Import / Export", [] { return static_cast<QWidget*>(XMLTest::Show()); }},
        // A dialog, which has Escape of its own.
        {"New Project",
         [] {
             MenuBar1::Route(QStringLiteral("FileNewProject"), -1, nullptr, nullptr);
             return static_cast<QWidget*>(shown<NewProjectDialog>());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A window may delete itself on closing, and the QPointer then turns null. That is why
        // both the wait and the clean-up below test it before use.
        QPointer<QWidget> window = row.open();
        ASSERT_TRUE(window) << "the command opens the window";
        ASSERT_TRUE(window->isVisible());
        escapeIn(window);
        EXPECT_TRUE(waitUntil([&] { return !window || !window->isVisible(); })) << "Escape closed it";
        if (window)
            delete window.data();
    }
}

TEST_F(EscapeCloses, EscapeKeepsTheNotesTypedAsTheCloseBoxDoes) {
    auto project = add(QStringLiteral("Design"));
    // A known earlier value: had closing dropped the typing, the final check would find "Old"
    // instead.
    project->SetNotes(QStringLiteral("Old"));
    QPointer<ProjectNotes> notes = ProjectNotes::Instance();
    notes->Init(project);
    notes->show();
    QApplication::setActiveWindow(notes);
    ASSERT_TRUE(QTest::qWaitForWindowActive(notes));
    notes->taNotes->setFocus();
    // Selecting everything first makes the typed text replace what is there rather than join it.
    notes->taNotes->selectAll();
    QTest::keyClicks(notes->taNotes, QStringLiteral("Call the client"));
    // The focus is still in taNotes, so Escape arrives while the text is being edited, the case in
    // which typing is easiest to lose.
    escapeIn(notes);
    ASSERT_TRUE(waitUntil([&] { return !notes || !notes->isVisible(); }));
    EXPECT_EQ(project->Notes(), QStringLiteral("Call the client")) << "a stray Escape never throws typing away";
}

TEST_F(EscapeCloses, AboutHasACloseButton) {
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("FileAboutBellwick"), -1, nullptr, nullptr));
    QPointer<About_win> about = About_win::current();
    ASSERT_TRUE(about);
    ASSERT_TRUE(about->CloseBut);
    EXPECT_EQ(about->CloseBut->text(), QStringLiteral("Close"));
    EXPECT_TRUE(about->CloseBut->isVisible());
    EXPECT_FALSE(about->CloseBut->geometry().intersects(about->PushButton1->geometry())) << "beside Special Thanks";
    EXPECT_TRUE(about->rect().contains(about->CloseBut->geometry()));
    QTest::mouseClick(about->CloseBut, Qt::LeftButton);
    // Stricter than the table test, which accepts a hidden window: About must be deleted.
    EXPECT_TRUE(waitUntil([&] { return !about; }));
}

}  // namespace
