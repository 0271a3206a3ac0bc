// What a menu item offers against what choosing it then does: greyed items
// reached by their keys do nothing, an item offered for one selection acts
// on the selection at the choice, and a modal window leaves only Quit.

#include "tests/app/MainWindowProgramFixture.h"

#include "app/About_win.h"
#include "app/menubar/MenuBar1.h"
#include "tests/support/NextMenu.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "windows/preferences/Pref_win.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

class MenuEnablingAgainstTheChoice : public MainWindowProgram {
protected:
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<Pref_win*>(w);
    }
    MenuBar1* bar() const { return MenuBar1::OfApp(app.get()); }
    QAction* item(const char* name) const { return bar()->Lookup(QString::fromLatin1(name)); }

    // Design with sessions "s1" and "s2" in the front main window's list,
    // shown by day. Call under ASSERT_NO_FATAL_FAILURE.
    void openTwoSessions() {
        app->CreateDefaultData();
        auto p = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        for (const char* notes : {"s1", "s2"})
            ASSERT_TRUE(p->AddSession(Date::now(), 1800, QString::fromLatin1(notes), nullptr, Currency(), Currency(),
                                      QString(), true, false, nullptr, false, QString(), true, false));
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        list = w->SessionBox();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return rowOf(byNotes("s1")) >= 0 && rowOf(byNotes("s2")) >= 0; }));
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.title;
            return true;
        });
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; s && i < list->RowCount(); ++i)
            if (list->RowSession(i) == s)
                return i;
        return -1;
    }
    void select(std::initializer_list<const char*> notes) {
        list->clearSelection();
        for (const char* n : notes)
            list->selectionModel()->select(list->model()->index(rowOf(byNotes(QString::fromLatin1(n))), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void focusList() {
        ASSERT_TRUE(waitUntil([&] {
            if (!list->hasFocus()) {
                w->activateWindow();
                list->setFocus();
            }
            return list->hasFocus();
        }));
    }
    int withNotes(const char* notes) const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && !s->Deleted() && s->Comment() == QLatin1String(notes) ? 1 : 0;
        return n;
    }

    MainWindow* w = nullptr;
    SessionBox_o* list = nullptr;
    QStringList asked;
};

// c07: Duplicate offered for s1 (the list in focus), chosen after the
// selection moved to s2 or was cleared: it copies what is selected at the
// choice, and nothing when nothing is.
TEST_F(MenuEnablingAgainstTheChoice, DuplicateActsOnTheSelectionAtTheChoice) {
    ASSERT_NO_FATAL_FAILURE(openTwoSessions());
    struct Row {
        const char* id;
        std::initializer_list<const char*> then;
        int s1;
        int s2;
    };
    const Row rows[] = {{"c07 moved", {"s2"}, 1, 2}, {"c07 cleared", {}, 1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        select({"s1"});
        ASSERT_NO_FATAL_FAILURE(focusList());
        bar()->EnableMenuItems();
        QAction* duplicate = item("EditDuplicateSession");
        ASSERT_TRUE(duplicate && duplicate->isEnabled());
        select(row.then);
        duplicate->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(withNotes("s1"), row.s1);
        EXPECT_EQ(withNotes("s2"), row.s2);
    }
}

// c06, c08: with nothing selected, or the list not in focus, the session
// commands are greyed and their keys change no session.
TEST_F(MenuEnablingAgainstTheChoice, GreyedSessionCommandsDoNothingByTheirKeys) {
    ASSERT_NO_FATAL_FAILURE(openTwoSessions());
    struct Row {
        const char* id;
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool selectS1;
    };
    const Row rows[] = {
        {"c06 delete", "EditDelete", Qt::Key_Backspace, Qt::ControlModifier, false},
        {"c06 duplicate", "EditDuplicateSession", Qt::Key_D, Qt::ControlModifier, false},
        {"c08 tick", "EditTickSelected", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"c08 rounding", "EditReapplyRounding", Qt::Key_unknown, {}, true},
    };
    const auto s1 = byNotes(QStringLiteral("s1"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        select({});
        if (row.selectS1)
            select({"s1"});
        // The list out of focus: the keys go to the window itself.
        w->activateWindow();
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        ASSERT_FALSE(list->hasFocus());
        bar()->EnableMenuItems();
        QAction* a = item(row.name);
        ASSERT_NE(a, nullptr);
        if (!row.selectS1)
            EXPECT_FALSE(a->isEnabled());
        else if (a->isEnabled())
            ADD_FAILURE() << "offered with the list not in focus";
        const bool ticked = s1->GetTicked();
        const int64_t rounded = s1->GetTimeRounded();
        asked.clear();
        if (row.key != Qt::Key_unknown)
            QTest::keyClick(w, row.key, row.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(withNotes("s1"), 1);
        EXPECT_EQ(withNotes("s2"), 1);
        EXPECT_EQ(s1->GetTicked(), ticked);
        EXPECT_EQ(s1->GetTimeRounded(), rounded);
        EXPECT_EQ(asked, QStringList());
    }
}

// c09: with the About window in front Minimize, Zoom and Back are greyed,
// Bring All to Front is offered, and Ctrl+M minimizes no main window.
TEST_F(MenuEnablingAgainstTheChoice, WindowItemsWithTheAboutWindowInFront) {
    ASSERT_NO_FATAL_FAILURE(openTwoSessions());
    ASSERT_TRUE(app->FileAboutBellwick_Action());
    QWidget* about = About_win::current();
    ASSERT_NE(about, nullptr);
    about->raise();
    QApplication::setActiveWindow(about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    bar()->EnableMenuItems();
    for (const char* name : {"WindowMinimize", "WindowZoom", "WindowGoBack"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(item(name), nullptr);
        EXPECT_FALSE(item(name)->isEnabled());
    }
    EXPECT_TRUE(item("WindowBringAlltoFront")->isEnabled());
    QTest::keyClick(about, Qt::Key_M, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isMinimized());
    EXPECT_FALSE(w->isMaximized());
    about->close();
}

// c14: a modal window up over the main window leaves only Quit offered, and
// the keys of Preferences and New Project open nothing.
TEST_F(MenuEnablingAgainstTheChoice, AModalWindowLeavesOnlyQuit) {
    ASSERT_NO_FATAL_FAILURE(openTwoSessions());
    QPointer<QDialog> modal = new QDialog(w);
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    QApplication::setActiveWindow(modal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
    bar()->EnableMenuItems();
    QStringList offered;
    for (QMenu* menu : bar()->Menus())
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled() && a->isVisible())
                offered << a->objectName();
    EXPECT_EQ(offered, QStringList{"FileQuit"});
    const int windows = int(QApplication::topLevelWidgets().size());
    QTest::keyClick(modal.data(), Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(modal.data(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_Comma, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Pref_win*>(t) && t->isVisible()) << "no preferences window";
    int shown = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        shown += t->isVisible() && t != modal && t != w && !qobject_cast<QMenu*>(t) ? 1 : 0;
    EXPECT_EQ(shown, 0) << "no window opened behind the modal one (of " << windows << ")";
    delete modal.data();
}

// c17: the Reports pop-up of the segmented label shows the bar's own items
// as a fresh pass leaves them, not as the last pass under a modal window
// (a Ctrl key typed in a question) left them: the reports are offered, the
// headings are not.
TEST_F(MenuEnablingAgainstTheChoice, TheReportsPopUpOffersWhatTheBarOffersNow) {
    ASSERT_NO_FATAL_FAILURE(openTwoSessions());
    auto* label = w->findChild<SegmentedLabel*>();
    ASSERT_NE(label, nullptr);
    struct Row {
        const char* id;
        bool modalBefore;
    };
    for (const Row row : {Row{"c17 plain", false}, Row{"c17 after a modal", true}}) {
        SCOPED_TRACE(row.id);
        if (row.modalBefore) {
            QDialog modal(w);
            modal.setWindowModality(Qt::ApplicationModal);
            modal.show();
            QApplication::setActiveWindow(&modal);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&modal));
            QTest::keyClick(&modal, Qt::Key_C, Qt::ControlModifier);
            modal.close();
        }
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QStringList offered, greyed;
        OnNextMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                const QString name = a->objectName();
                if (name == QLatin1String("ReportToday") || name == QLatin1String("ReportsQuickReport") ||
                    name == QLatin1String("ReportsDAYS") || name == QLatin1String("SummarizeClientBy"))
                    (a->isEnabled() ? offered : greyed) << name;
            }
            menu->close();
        });
        label->ShowQuickReportMenu();
        EXPECT_EQ(offered, (QStringList{"ReportsQuickReport", "SummarizeClientBy", "ReportToday"}));
        EXPECT_EQ(greyed, QStringList{"ReportsDAYS"});
    }
}

}  // namespace
