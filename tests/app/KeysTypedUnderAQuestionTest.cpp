// The bar's keys typed while a question of the program is up (the user
// typing on, not seeing it came): none acts on the window behind it, and
// once the question is answered the same keys act again.

#include "tests/app/MainWindowProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "tests/app/MainWindows.h"
#include "tests/support/TopLevelWindows.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

class KeysTypedUnderAQuestion : public MainWindowProgram {
protected:
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    MenuBar1* bar() const { return MenuBar1::OfApp(app.get()); }

    // Design with session "s1" in the front main window's list, selected,
    // the list in focus. Call under ASSERT_NO_FATAL_FAILURE.
    void openOneSessionSelected() {
        app->CreateDefaultData();
        auto p = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        ASSERT_TRUE(p->AddSession(Date::now(), 1800, QStringLiteral("s1"), nullptr, Currency(), Currency(), QString(),
                                  true, false, nullptr, false, QString(), true, false));
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        list = w->SessionBox();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return rowOfS1() >= 0; }));
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.title;
            return true;
        });
        ASSERT_NO_FATAL_FAILURE(selectAndFocus());
    }
    int rowOfS1() const {
        for (int i = 0; i < list->RowCount(); ++i)
            if (auto s = list->RowSession(i); s && s->Comment() == QLatin1String("s1"))
                return i;
        return -1;
    }
    void selectAndFocus() {
        list->clearSelection();
        list->selectionModel()->select(list->model()->index(rowOfS1(), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(waitUntil([&] {
            if (!list->hasFocus()) {
                w->activateWindow();
                list->setFocus();
            }
            return list->hasFocus();
        }));
    }
    int sessionsNamedS1() const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && !s->Deleted() && s->Comment() == QLatin1String("s1") ? 1 : 0;
        return n;
    }
    int shownMainWindows() const {
        int n = 0;
        for (MainWindow* m : mainWindows())
            n += m->isVisible() && !m->WindowWasClosed ? 1 : 0;
        return n;
    }

    MainWindow* w = nullptr;
    SessionBox_o* list = nullptr;
    QStringList asked;
};

// c06, c07, c08: Ctrl+N, Ctrl+W, Ctrl+Backspace, Ctrl+D, Ctrl+M and
// Ctrl+Shift+M typed at the question or at the window behind it: after the
// question is answered there is still one main window, shown and not
// minimized, s1 once and unticked, and no session question was asked.
// c09: the question gone, Ctrl+D duplicates s1 again.
TEST_F(KeysTypedUnderAQuestion, NoneActsBehindItAndAllActAfter) {
    ASSERT_NO_FATAL_FAILURE(openOneSessionSelected());
    const struct {
        const char* id;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {"c06 new window", Qt::Key_N, Qt::ControlModifier},
        {"c07 close window", Qt::Key_W, Qt::ControlModifier},
        {"c08 delete session", Qt::Key_Backspace, Qt::ControlModifier},
        {"c08 duplicate session", Qt::Key_D, Qt::ControlModifier},
        {"c07 minimize", Qt::Key_M, Qt::ControlModifier},
        {"c08 mark as complete", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        QPointer<QMessageBox> question = TopLevelWindows::OpenQuestion(w, QStringLiteral("Keep the change?"));
        QApplication::setActiveWindow(question);
        ASSERT_TRUE(QTest::qWaitForWindowActive(question));
        QTest::keyClick(question.data(), row.key, row.modifiers);
        QTest::keyClick(w, row.key, row.modifiers);
        QCoreApplication::processEvents();
        ASSERT_TRUE(question) << "the key answered the question";
        question->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_FALSE(question) << "answered, the question goes";

        EXPECT_EQ(shownMainWindows(), 1);
        EXPECT_FALSE(w->isMinimized());
        EXPECT_EQ(sessionsNamedS1(), 1);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QLatin1String("s1"))
                EXPECT_FALSE(s->GetTicked());
        EXPECT_EQ(asked, QStringList());
        ASSERT_NO_FATAL_FAILURE(selectAndFocus());
    }

    // c09
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return sessionsNamedS1() == 2; })) << sessionsNamedS1();
}

}  // namespace
