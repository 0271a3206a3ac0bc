// The session commands' keys pressed with the report window in front of a
// main window, each of the two with a session of its own selected: Delete
// and Duplicate act on the report's selection only, whether the report's
// list or the window itself has the focus, and the main window's selected
// session is left as it was in the data file.

#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Expense_Win.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

class MenuKeysWithAReportInFront : public ReportWindowProgram {
protected:
    void SetUp() override {
        ReportWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return true;  // OK
        });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        ReportWindowProgram::TearDown();
    }
    // The row of the session with these notes selected in the list alone.
    static bool selectOnly(SessionBox_o* list, const QString& notes) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (!list->IsRowASubtotal(i))
                if (auto s = list->GetSession(i); s && s->Comment() == notes) {
                    list->SelectRow(i);
                    return list->SelectedRowCount() == 1;
                }
        return false;
    }
    QStringList asked;
};

// C2: A selected in the main window behind, B in the report in front; the
// keys never reach the main window's selection.
TEST_F(MenuKeysWithAReportInFront, SessionKeysActOnTheReportsSelectionOnly) {
    const struct {
        const char* name;
        Qt::Key key;
        bool listFocused;  // else the report window itself holds the focus
        QStringList notesAfter;  // sorted, read back from the data file
    } rows[] = {
        {"Delete from the report's list", Qt::Key_Backspace, true, {"A", "C"}},
        {"Delete with the report window focused", Qt::Key_Backspace, false, {"A", "C"}},
        {"Duplicate from the report's list", Qt::Key_D, true, {"A", "B", "B", "C"}},
        // The report's own enabling step leaves Duplicate greyed while its
        // list lacks the focus: nothing is duplicated, A behind neither.
        {"Duplicate with the report window focused", Qt::Key_D, false, {"A", "B", "C"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        int day = 16;
        for (const char* notes : {"A", "B", "C"})
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, ++day, 9), 3600, QString::fromLatin1(notes),
                                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false));
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        SessionBox_o* mainList = w->SessionBox();
        ASSERT_TRUE(waitUntil([&] {
            return CallLater::WaitingCount() == 0 && mainList->GetActiveSessions().size() == 3;
        }));
        ASSERT_TRUE(selectOnly(mainList, QStringLiteral("A")));

        report = new ReportWin(false, false);
        report->show();
        report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("All Dates"));
        deliver();
        QApplication::setActiveWindow(report);
        ASSERT_TRUE(QTest::qWaitForWindowActive(report));
        auto* reportList = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_TRUE(waitUntil([&] { return reportList->GetActiveSessions().size() == 3; }));
        ASSERT_TRUE(selectOnly(reportList, QStringLiteral("B")));
        if (row.listFocused)
            reportList->setFocus();
        else
            report->setFocus();
        ASSERT_TRUE(waitUntil([&] {
            return QApplication::focusWidget() == (row.listFocused ? static_cast<QWidget*>(reportList) : report.data());
        }));
        ASSERT_EQ(mainList->SelectedRowCount(), 1) << "the main window keeps A selected";

        QTest::keyClick(QApplication::focusWidget(), row.key, Qt::ControlModifier);
        waitUntil([&] { return CallLater::WaitingCount() == 0; });
        if (row.key == Qt::Key_Backspace)
            EXPECT_EQ(asked.size(), 1) << "asked once: " << asked.join(" | ").toStdString();

        EXPECT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
        QStringList notes;
        for (const auto& s : visible)
            notes << s->Comment();
        notes.sort();
        EXPECT_EQ(notes, row.notesAfter) << notes.join(",").toStdString();

        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
    }
}

}  // namespace

namespace {

class CloseKeyInAWindowOfTheMainWindow : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<Expense_Win*>(w);
    }
};

// C1b: the expense window the main window opens for its project, in front
// with an amount being typed. Close Window's key may close the window in
// front; it never closes the main window behind it.
TEST_F(CloseKeyInAWindowOfTheMainWindow, CtrlWLeavesTheMainWindowBehindOpen) {
    clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    QPointer<MainWindow> main(w);
    QPointer<Expense_Win> expense(new Expense_Win(design, std::nullopt, w));
    expense->setAttribute(Qt::WA_DeleteOnClose);
    expense->show();
    QApplication::setActiveWindow(expense);
    ASSERT_TRUE(QTest::qWaitForWindowActive(expense));
    expense->Amount_f->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == expense->Amount_f; }));
    QTest::keyClicks(expense->Amount_f, QStringLiteral("12"));
    QTest::keyClick(expense->Amount_f, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(main) << "the main window still exists";
    EXPECT_TRUE(main->isVisible()) << "the main window behind stays open";
    EXPECT_FALSE(main->WindowWasClosed);
}

}  // namespace
