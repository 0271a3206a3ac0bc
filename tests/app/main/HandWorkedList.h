#pragma once

// The real program on a data file whose figures are worked out by hand, its
// main window's list subtotalled by project with details:
//
//   rounding up to 15 minutes, every session rounded; Drafting $90/h, Review $60/h
//   s1  Design / Drafting  09:00  50 min        shown 1:00  $90.00
//   s2  Design / Review    10:30  20 min 30 s   shown 0:30  $30.00
//   s3  design / Drafting  11:00   7 min        shown 0:15  $22.50
//   s4  Web / Review       08:00  1 h 40 min    shown 1:45  $105.00  done
//   taxi  Web, expense $25.00
//
// All items 3:30 / $272.50; all but the done one 1:45 / $167.50.
// Design 1:30 / $120.00, design 0:15 / $22.50, Web 1:45 / $130.00.
// "Design" and "design" are two projects: nothing may take one for the
// other, and each has a subtotal row of its own.
#include "tests/app/MainWindowProgramFixture.h"
#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "tests/support/NextMenu.h"
#include "tests/support/WaitUntil.h"

#include "model/category/Category.h"
#include "model/session/Session.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QItemSelectionModel>
#include <QLocale>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <vector>

// Texts and amounts in a form GoogleTest prints readably.
inline std::string text(const QString& s) {
    return s.toStdString();
}
inline int64_t cents(const Currency& c) {
    return c.toCentsRounded();
}

class HandWorkedList : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            told << m.text;
            return answerOK;
        });
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }

    // Writes the data file above, opens it as the program opens a file and
    // shows it in the main window. Call under ASSERT_NO_FATAL_FAILURE.
    void openHandWorkedFile() {
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->StopOthers = 0;
        for (const char* name : {"Design", "design", "Web"})
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromLatin1(name), QString()), true,
                                              false);
        app->CreateDefaultData();
        auto drafting = Category::make(QStringLiteral("Drafting"), Currency::fromUnits(90), 0x336699, QString());
        auto review = Category::make(QStringLiteral("Review"), Currency::fromUnits(60), 0x993366, QString());
        app->CatKeeper->AddNewCategory(drafting, true);
        app->CatKeeper->AddNewCategory(review, true);
        app->AfterDataCreated();
        const auto at = [](int hour, int minute) { return Date::fromLocalFields(2026, 3, 10, hour, minute); };
        struct Made {
            const char* project;
            const char* notes;
            std::shared_ptr<Category> category;
            Date start;
            int64_t seconds;
            bool done;
        };
        const Made made[] = {
            {"Design", "s1", drafting, at(9, 0), 50 * 60, false},
            {"Design", "s2", review, at(10, 30), 20 * 60 + 30, false},
            {"design", "s3", drafting, at(11, 0), 7 * 60, false},
            {"Web", "s4", review, at(8, 0), 100 * 60, true},
        };
        for (const Made& m : made) {
            auto s = named(QString::fromLatin1(m.project))
                         ->AddSession(m.start, m.seconds, QString::fromLatin1(m.notes), m.category, Currency(),
                                      Currency(), QString(), true, false, nullptr, m.done, QString(), true, false);
            ASSERT_TRUE(s);
            s->SetDoNotRound(false);
        }
        ASSERT_TRUE(named(QStringLiteral("Web"))->AddSession(at(7, 0), 0, QStringLiteral("taxi"), nullptr,
                                                             Currency::fromUnits(25), Currency(), QString(), true,
                                                             false, nullptr, false, QString(), true, true));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(reopen());
    }

    // Saves, closes and opens the data file again; the records are then new
    // objects and the main window shows them as showByProject does.
    void reopen() {
        if (File::FileLoaded)
            ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        deliver();
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        deliver();
        main = app->GetTopWindow();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 700);
        list = main->SessionBox();
        ui = main->TheUIState();
        ASSERT_TRUE(list && ui);
        showByProject(ui);
        deliver();
    }

    // The Timesheet view over every date, project and member, done sessions
    // and expenses included, subtotalled by project (and then by the kinds
    // given), with or without details.
    static void showByProject(UIState* state, bool details = true, std::vector<int64_t> kinds = {1}) {
        state->SetMode(1, false);
        ModeState* mode = state->GetCurrentState();
        mode->SetSegmentedLabelState(1);
        ViewData* view = mode->ViewData();
        view->SetDateByString(QStringLiteral("All Dates"));
        view->SetShowAllProjects(true);
        view->SetShowAllCategories(true);
        view->SetShowDetails(details);
        view->ShowSubtotals = true;
        view->ReportSubtotals = std::move(kinds);
        view->SetShowAllEmployees(true);
        view->SetShowComplete(true);
        view->SetShowSessions(true);
        view->SetShowExpenses(true);
        view->SetSearchText(QString());
        view->ShowZeroDurationSubtotals = false;
        view->SetSessionReloadNeeded(true);
        state->Update(true);
    }

    // The view narrowed to the projects (the objects themselves), reloaded.
    static void showOnly(UIState* state, const std::vector<std::shared_ptr<Project>>& projects) {
        ViewData* view = state->GetCurrentState()->ViewData();
        view->SetShowAllProjects(false);
        view->SetProjects(projects, false, true);
        view->SetSessionReloadNeeded(true);
        state->Update(true);
        deliver();
    }
    // Another main window on the same file, its list shown as showByProject
    // does. The fixture deletes it at the end.
    SessionBox_o* openAnotherWindow() {
        auto* window = new MainWindow(std::shared_ptr<Project>());
        window->resize(1100, 700);
        window->show();
        deliver();
        showByProject(window->TheUIState());
        deliver();
        return window->SessionBox();
    }

    // Chooses the menu item as the menu bar routes it, the list in front,
    // after the enabling the opening of the menu runs.
    bool choose(const char* item, SessionBox_o* box = nullptr) {
        box = box ? box : list;
        box->Event_EnableMenuItems();
        return MenuBar1::Route(QString::fromLatin1(item), -1, box, box->window());
    }
    // The Edit item's caption after the list's menu enabling.
    QString caption(const char* item, SessionBox_o* box = nullptr) {
        (box ? box : list)->Event_EnableMenuItems();
        QAction* action = app->MenuBar->Lookup(QString::fromLatin1(item));
        return action ? action->text() : QStringLiteral("(no item)");
    }

    // Chooses the entry of the next pop-up menu whose text (without its
    // mnemonic marks) is exactly `entry`; Escape when there is none. What
    // `meanwhile` does happens while the menu is open, before the choice.
    static void chooseOnNextMenu(const QString& entry, QStringList* seen,
                                 std::function<void()> meanwhile = {}) {
        OnNextMenu([entry, seen, meanwhile = std::move(meanwhile)](QMenu* menu) {
            if (meanwhile)
                meanwhile();
            for (QAction* a : menu->actions()) {
                const QString t = a->text().remove(QLatin1Char('&')).trimmed();
                *seen << t;
                if (t == entry) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
    }
    static void deliver() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
        waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The project of exactly that name (letter case counts).
    std::shared_ptr<Project> named(const QString& name) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p && p->Name() == name)
                return p;
        return nullptr;
    }
    // The live session with those notes, none or the first of several.
    std::shared_ptr<Session> noted(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->Comment() == notes)
                return s;
        return nullptr;
    }
    // The notes of the live, visible sessions of the project, sorted.
    static QStringList notesOf(const std::shared_ptr<Project>& project) {
        QStringList out;
        if (project)
            for (const auto& s : project->GetAllSessions())
                if (s && !s->Invisible() && !s->Deleted())
                    out << s->Comment();
        out.sort();
        return out;
    }

    static int rowOf(SessionBox_o* box, const std::shared_ptr<Session>& session) {
        for (int row = 0; row < box->ListCount(); ++row)
            if (!box->IsRowASubtotal(row) && box->GetSession(row) == session)
                return row;
        return -1;
    }
    // The subtotal row whose project cell reads the name (trimmed, letter
    // case counting).
    static int subtotalRow(SessionBox_o* box, const QString& name) {
        for (int row = 0; row < box->ListCount(); ++row)
            if (box->IsRowASubtotal(row) && box->Cell(row, int(box->ColumnList->Project)).trimmed() == name)
                return row;
        return -1;
    }
    static void selectRows(SessionBox_o* box, std::initializer_list<int> rows) {
        box->clearSelection();
        for (int row : rows)
            box->selectionModel()->select(box->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Selects the rows of the sessions; false when one has no row.
    static bool selectSessions(SessionBox_o* box, const std::vector<std::shared_ptr<Session>>& sessions) {
        box->clearSelection();
        for (const auto& s : sessions) {
            const int row = rowOf(box, s);
            if (row < 0)
                return false;
            box->selectionModel()->select(box->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return true;
    }
    // One line per row: "-" for a blank row, else the project cell, the
    // duration cell and the money cell.
    static QStringList lines(SessionBox_o* box) {
        const ColumnList& c = *box->ColumnList;
        QStringList out;
        for (int i = 0; i < box->ListCount(); ++i) {
            if (std::dynamic_pointer_cast<RowDataEmpty>(box->RowTag(i)))
                out << QStringLiteral("-");
            else
                out << box->Cell(i, int(c.Project)).trimmed() + QStringLiteral(" | ") +
                           box->Cell(i, int(c.Duration)).trimmed() + QStringLiteral(" | ") +
                           box->Cell(i, int(c.Money)).trimmed();
        }
        return out;
    }
    static QString shown(SessionBox_o* box) { return lines(box).join(QLatin1Char('\n')); }

    MainWindow* main = nullptr;
    SessionBox_o* list = nullptr;
    UIState* ui = nullptr;
    QStringList told;
    bool answerOK = true;
};
