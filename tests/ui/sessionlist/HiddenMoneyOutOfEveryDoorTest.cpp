// A colleague's session in a shared project whose money its owner keeps
// from the member (Design), at the owner's rate of 80 an hour: every way the
// member takes it out of the list into a project whose money they see
// (Build, no rates of its own) bills it by Build's rules, never at the
// hidden rate; a colleague's expense of a hidden 25.00 stays where it is;
// and nothing the list shows or copies tells the hidden figures.

#include "tests/support/MenuText.h"
#include "tests/support/NextMenu.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/main/ViewWorld.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/controls/HiddenMoney.h"
#include "ui/controls/ProjectPopup.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QTimer>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HiddenMoneyOutOfEveryDoor : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        colleague = cEmployee::makeLocal(QStringLiteral("Dana"), QStringLiteral("D"));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(colleague));
        // One hour from 09:00 today, billed by the owner at 80 an hour.
        rated = session(design, 2026, 12, 16, 9, 0, 3600, nullptr, colleague);
        rated->SetDoNotRound(true);
        rated->SetRate(Currency::fromUnits(80));
        theirs = design->AddSession(Date::fromLocalFields(2026, 12, 16, 11), 0, QStringLiteral("their train"),
                                    nullptr, Currency::fromUnits(25), Currency(), QString(), true, false, colleague,
                                    false, QString(), true, true);
        ASSERT_TRUE(rated && theirs);
        ASSERT_EQ(rated->GetMoney(true, true), Currency::fromUnits(80)) << "billed 80.00 before it is hidden";
        design->AllowedToSeeMoney = false;
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { told << m; });
        flush();
        ASSERT_NO_FATAL_FAILURE(open());
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        settle();
    }
    void TearDown() override {
        WindowMakers::Unregister(WindowMakers::kNewProjectDialog);
        ModuleMsgBoxThreadSafe::setPresenter({});
        delete window.data();
        settle();
        ViewWorld::TearDown();
    }
    int rowOf(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->GetSession(i) == s)
                return i;
        return -1;
    }
    // The one row selected, as a click selects it.
    void selectOnly(const std::shared_ptr<Session>& s) {
        const int row = rowOf(s);
        ASSERT_GE(row, 0) << described();
        list()->clearSelection();
        list()->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list()->ClickedRow = row;
        ASSERT_EQ(list()->SelectedRowCount(), 1);
    }
    // The list's project menu over the selected sessions, Build picked.
    void projectMenuToBuild() {
        bool picked = false;
        OnNextMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && shownText(a) == QLatin1String("Build")) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    picked = true;
                    return;
                }
            menu->close();
        });
        list()->ClickProject(list()->ClickedRow, int(list()->ColumnList->Project));
        ASSERT_TRUE(waitUntil([&] { return picked && !QApplication::activePopupWidget(); }));
        settle();
        flush();
    }
    std::shared_ptr<Session> newestIn(const std::shared_ptr<Project>& p, const QString& notes) {
        std::shared_ptr<Session> found;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->Comment() == notes && s != rated)
                found = s;
        return found;
    }

    std::shared_ptr<cEmployee> colleague;
    std::shared_ptr<Session> rated, theirs;
    QStringList told;
};

// c01-c04: the hidden-rate session taken to Build; Build has no rate for
// anyone and no category rate, so the hour bills 0.00 there (at the hidden
// rate it would show 80.00).
TEST_F(HiddenMoneyOutOfEveryDoor, ASessionTakenOutBillsByTheRulesWhereItGoes) {
    enum class Door { DuplicateThenMenu, ResumedThenWindowMenu, PausedThenWindowMenu, ShownThenWindowMenu };
    struct Row {
        const char* id;
        Door door;
        bool inBuildsDefaultCategory = false;
    };
    const Row rows[] = {
        {"c01 duplicated, the copy moved by the list's project menu", Door::DuplicateThenMenu},
        {"c02 resumed from its row's button, then the window's project menu", Door::ResumedThenWindowMenu},
        {"c03 paused from its row's button, then the window's project menu", Door::PausedThenWindowMenu},
        {"c04 shown in the editing area, then the window's project menu", Door::ShownThenWindowMenu},
        // The window's move gives the session Build's default category: one
        // that has it already changes no category, and so no rate, on the way.
        {"c13 in Build's default category, resumed, then the window's project menu", Door::ResumedThenWindowMenu,
         true},
        {"c13 in Build's default category, shown, then the window's project menu", Door::ShownThenWindowMenu, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // Each row starts from the session back in Design at the owner's rate.
        if (rated->IsTiming() || rated->IsPaused())
            rated->StopTiming(true, true);
        design->AllowedToSeeMoney = true;
        rated->SetProject(design, false);
        rated->SetTheDate(Date::fromLocalFields(2026, 12, 16, 9));
        rated->SetTime(3600);
        rated->SetTheCategory(r.inBuildsDefaultCategory ? build->DefaultCategory() : nullptr);
        rated->SetRate(Currency::fromUnits(80));
        ASSERT_EQ(rated->GetMoney(true, true), Currency::fromUnits(80));
        design->AllowedToSeeMoney = false;
        window->SetCurrentSession(nullptr);
        window->CreateEmptySession();
        flush();
        settle();
        std::shared_ptr<Session> moved = rated;
        ASSERT_NO_FATAL_FAILURE(selectOnly(rated));
        switch (r.door) {
        case Door::DuplicateThenMenu: {
            window->EditDuplicateSession_Action();
            settle();
            flush();
            moved = newestIn(design, rated->Comment());
            ASSERT_TRUE(moved) << described();
            ASSERT_NO_FATAL_FAILURE(selectOnly(moved));
            ASSERT_NO_FATAL_FAILURE(projectMenuToBuild());
            break;
        }
        case Door::ResumedThenWindowMenu:
        case Door::PausedThenWindowMenu:
            list()->ClickedColumn = int(list()->ColumnList->Resume);
            list()->ClickResume(false);
            settle();
            ASSERT_TRUE(rated->IsTiming());
            if (r.door == Door::PausedThenWindowMenu) {
                list()->ClickedRow = rowOf(rated);
                list()->ClickResume(true);
                settle();
                ASSERT_TRUE(rated->IsPaused());
            }
            ASSERT_EQ(window->CurrentSession(), rated);
            ASSERT_TRUE(window->MainProjectsMenu()->Choose(QStringLiteral("Build")));
            break;
        case Door::ShownThenWindowMenu:
            window->SetCurrentSession(rated);
            settle();
            ASSERT_TRUE(window->MainProjectsMenu()->Choose(QStringLiteral("Build")));
            break;
        }
        settle();
        flush();
        if (moved->IsTiming() || moved->IsPaused())
            moved->StopTiming(true, true);
        moved->SetTime(3600);
        ASSERT_EQ(moved->myProject(), build);
        EXPECT_EQ(moved->GetMoney(true, true), Currency()) << moved->GetMoney(true, true).toDouble();
        EXPECT_EQ(moved->StoredRate(), Currency()) << moved->StoredRate().toDouble();
    }
}

// c05: the colleague's expense shown in the editing area and given to Build
// by the window's project menu stays in Design, and the member is told why.
TEST_F(HiddenMoneyOutOfEveryDoor, AColleaguesHiddenExpenseStaysWhereItIs) {
    window->SetCurrentSession(theirs);
    settle();
    window->MainProjectsMenu()->Choose(QStringLiteral("Build"));
    settle();
    EXPECT_EQ(window->MainProjectsMenu()->SelectedProject(), design) << "the menu shows the expense's project again";
    window->bDone_ButtonPushed();
    settle();
    flush();
    EXPECT_EQ(theirs->myProject(), design);
    EXPECT_EQ(theirs->ExpenseAmount(), Currency::fromUnits(25));
    for (const auto& s : build->GetAllSessions())
        EXPECT_NE(s->ExpenseAmount(), Currency::fromUnits(25)) << "a 25.00 expense billed to Build";
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, 2000));
    EXPECT_TRUE(told.contains(HiddenMoney::OthersAmountsMessage())) << told.join(QLatin1Char('|')).toStdString();
}

// c16: the window's project menu's "New Project..." over the session shown
// in the editing area: the dialog makes Fresh (whose money the member sees,
// no rates) and tells the window, as the project dialog does. The hidden-rate
// hour bills 0.00 in Fresh; the colleague's expense stays in Design.
TEST_F(HiddenMoneyOutOfEveryDoor, ANewProjectFromTheWindowsMenuTakesNoHiddenMoney) {
    std::shared_ptr<Project> fresh;
    WindowMakers::Register(WindowMakers::kNewProjectDialog, [this, &fresh](const WindowMakers::Request& r) {
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, dialog, [this, dialog, r, &fresh] {
            fresh = newProject(QStringLiteral("Fresh"));
            if (r.responder)
                r.responder->SetCurrentProject(fresh);
            dialog->setProperty("theProject", QVariant::fromValue(fresh));
            dialog->accept();
        });
        return static_cast<QWidget*>(dialog);
    });
    struct Row {
        const char* id;
        std::shared_ptr<Session> shown;
        bool staysInDesign;
        int64_t cents;  // what it bills where it ends
    };
    const Row rows[] = {
        {"c16 the hour at the hidden rate", rated, false, 0},
        {"c16 the colleague's hidden expense", theirs, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        told.clear();
        window->SetCurrentSession(r.shown);
        settle();
        ASSERT_TRUE(window->MainProjectsMenu()->Choose(QStringLiteral("New Project...")));
        settle();
        flush();
        ASSERT_TRUE(fresh);
        EXPECT_EQ(r.shown->myProject(), r.staysInDesign ? design : fresh);
        EXPECT_EQ(r.shown->GetMoney(true, true), Currency::fromCents(r.cents)) << r.shown->GetMoney(true, true).toDouble();
        if (r.staysInDesign) {
            EXPECT_EQ(r.shown->ExpenseAmount(), Currency::fromUnits(25));
            EXPECT_EQ(window->MainProjectsMenu()->SelectedProject(), design) << "the menu shows where it stayed";
            ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, 2000));
            EXPECT_TRUE(told.contains(HiddenMoney::OthersAmountsMessage())) << told.join(QLatin1Char('|')).toStdString();
        }
        fresh.reset();
    }
}

// c06-c09: what the list shows and copies of the two hidden figures: the
// amount cells, their help tags, the list's total, the copy as text and the
// text a drag carries (one row alone, and two with their total).
TEST_F(HiddenMoneyOutOfEveryDoor, NothingShownOrCopiedTellsTheHiddenFigures) {
    const QStringList hidden{QStringLiteral("80"), QStringLiteral("25")};
    const int money = int(list()->ColumnList->Money);
    for (const auto& s : {rated, theirs}) {
        const int row = rowOf(s);
        ASSERT_GE(row, 0) << described();
        for (const QString& figure : hidden) {
            EXPECT_FALSE(list()->Cell(row, money).contains(figure)) << "c07 cell " << list()->Cell(row, money).toStdString();
            EXPECT_FALSE(list()->CellHelpTag(row, money).contains(figure))
                << "c07 help tag " << list()->CellHelpTag(row, money).toStdString();
        }
    }
    EXPECT_EQ(list()->GetTotalMoney(true, true, true, false), Currency()) << "c08 the list's total";
    list()->clearSelection();
    for (const auto& s : {rated, theirs})
        list()->SetRowSelected(rowOf(s), true);
    ASSERT_EQ(list()->SelectedRowCount(), 2);
    ASSERT_TRUE(list()->mEditCopy());
    const QString copied = QApplication::clipboard()->text();
    ASSERT_TRUE(copied.contains(QStringLiteral("their train"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("80.00")) || copied.contains(QStringLiteral("25.00")))
        << "c09 " << copied.toStdString();
    for (const auto& dragged : std::vector<std::vector<std::shared_ptr<Session>>>{{rated}, {theirs}, {rated, theirs}}) {
        list()->clearSelection();
        for (const auto& s : dragged)
            list()->SetRowSelected(rowOf(s), true);
        QDrag drag(list());
        ASSERT_TRUE(list()->Event_DragRow(&drag, rowOf(dragged.front())));
        ASSERT_TRUE(drag.mimeData());
        const QString text = drag.mimeData()->text();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("80.00")) || text.contains(QStringLiteral("25.00")))
            << "c06 " << dragged.size() << " row(s): " << text.toStdString();
    }
}

}  // namespace
