// What a user reads off the report window's pie chart: each slice's share
// and time against sums worked out by hand (rounding, expenses, team mates,
// many tiny slices, nothing timed at all); the slices after sessions are
// added, edited, moved or merged while the window is open, and after a frozen
// bulk change; the picture's colours read from the grabbed widget, in the
// report window and in its large window; legend rows clicked after a sort,
// and the highlight they leave behind once the chart recomputes; the large
// window outliving the report.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QHeaderView>
#include <QTimeZone>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

class PieChartOnTheReport : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        if (win)
            delete win->theGraphLargeWin.data();
        delete win.data();
        delete large.data();
        delete main.data();
        CloudRecordsFixture::TearDown();
    }
    // A fresh report window, shown, its chart on the grouping the user chose.
    Graph* openChart(int grouping) {
        delete win.data();
        win = new ReportWin(false, true);
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
        auto* chart = win->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->SetMode(grouping, true);
        chart->LockShowWhat = true;
        flush();
        return chart;
    }
    GraphLegend* legend() const { return win->findChild<GraphLegend*>(); }
    // The legend's rows, top to bottom: "name|share|time".
    QStringList rows() const { return rowsOf(legend()); }
    static QStringList rowsOf(GraphLegend* l) {
        QStringList out;
        for (int i = 0; l && i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = l->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        return out;
    }
    std::shared_ptr<Session> timed(const std::shared_ptr<Project>& p, int64_t seconds,
                                   const std::shared_ptr<cEmployee>& member = nullptr) {
        return p->AddSession(Date::now(), seconds, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(),
                             true, false, member, false, QString(), true, false);
    }
    // Edits a session's duration as the list's duration cell does.
    void setSeconds(const std::shared_ptr<Session>& s, int64_t seconds) {
        s->SetTime(seconds);
        s->Update(false, false, std::nullopt, false);
        flush();
    }
    // The colour of the grabbed chart at this angle (0 at 3 o'clock,
    // clockwise) and distance from the pie's centre, in the widget's pixels.
    static QColor at(QWidget* chart, const Graph* g, double angle, double radius) {
        const QImage img = chart->grab().toImage();
        const double scale = img.devicePixelRatio();
        const double cx = g->InsetLeft + 137 * scale / 2.0;
        const double cy = g->InsetTop + 137 * scale / 2.0;
        return img.pixelColor(int(cx + radius * scale * std::cos(angle)), int(cy + radius * scale * std::sin(angle)));
    }
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1;
    }
    QPointer<ReportWin> win;
    QPointer<GraphLargeWin> large;
    QPointer<MainWindow> main;
};

// ---------------------------------------------------------------- totals

struct SumRow {
    const char* id;
    int grouping;
    std::function<void(PieChartOnTheReport&)> make;
    QStringList rows;  // the legend, top to bottom; equal shares in name order
};
void PrintTo(const SumRow& row, std::ostream* os) {
    *os << row.id;
}

class PieChartSums : public PieChartOnTheReport, public ::testing::WithParamInterface<SumRow> {
};

TEST_P(PieChartSums, LegendRowsAreTheHandWorkedSums) {
    const SumRow& row = GetParam();
    row.make(*this);
    flush();
    openChart(row.grouping);
    EXPECT_EQ(rows().join(", "), row.rows.join(", "));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PieChartSums,
    ::testing::Values(
        // A1: 600 + 900 + 1500 s against 9000 s.
        SumRow{"A1_SharesAndTimes", Graph::kProjects,
               [](PieChartOnTheReport& t) {
                   const auto alpha = t.newProject("Alpha");
                   for (int s : {600, 900, 1500})
                       t.timed(alpha, s);
                   t.timed(t.newProject("Beta"), 9000);
               },
               {"Beta|75.0%|2:30", "Alpha|25.0%|0:50"}},
        // A2: rounded up to 15 minutes, each session on its own: Alpha's 7
        // and 16 minutes count 15 + 30, Beta's 50 minutes 60; unrounded the
        // shares would read 31.5% and 68.5%.
        SumRow{"A2_EachSessionRoundedOnItsOwn", Graph::kProjects,
               [](PieChartOnTheReport& t) {
                   t.app->Prefs->Rounding = QStringLiteral("up");
                   t.app->Prefs->RoundIncr = 15;
                   t.app->Prefs->FixBounds();
                   const auto alpha = t.newProject("Alpha");
                   for (const auto& s : {t.timed(alpha, 420), t.timed(alpha, 960), t.timed(t.newProject("Beta"), 3000)})
                       s->SetDoNotRound(false);
               },
               {"Beta|57.1%|1:00", "Alpha|42.9%|0:45"}},
        // A3: an expense of 250.00 is money, not time.
        SumRow{"A3_AnExpenseAddsNoTime", Graph::kProjects,
               [](PieChartOnTheReport& t) {
                   t.timed(t.newProject("Alpha"), 3600);
                   const auto beta = t.newProject("Beta");
                   t.timed(beta, 1800);
                   beta->AddExpense(Date::now(), 0, QStringLiteral("hotel"), nullptr, Currency::fromCents(25000),
                                    Currency(), QString(), true, false, nullptr, false, QString(), true);
               },
               {"Alpha|66.7%|1:00", "Beta|33.3%|0:30"}},
        // A4: a team mate's three hours beside the user's one, on one project.
        SumRow{"A4_TeamMates", Graph::kTeam,
               [](PieChartOnTheReport& t) {
                   const auto alpha = t.newProject("Alpha");
                   const auto dana =
                       t.app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
                   t.timed(alpha, 3600, t.me());
                   t.timed(alpha, 10800, dana);
               },
               {"Dana Lee|75.0%|3:00", "Ann Smith|25.0%|1:00"}}));

// C5's tiny rows are compared without their names, which tie.
TEST_F(PieChartOnTheReport, C5_FortyTinySlicesEachKeepTheirRow) {
    for (int i = 1; i <= 40; ++i)
        timed(newProject(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))), 60);
    timed(newProject("Big"), 36600);
    flush();
    openChart(Graph::kProjects);
    QStringList shown = rows();
    ASSERT_EQ(shown.size(), 41);
    EXPECT_EQ(shown.takeFirst(), "Big|93.8%|10:10");
    QStringList names;
    for (const QString& r : shown) {
        EXPECT_EQ(r.section('|', 1), ".2%|0:01") << r.toStdString();
        names << r.section('|', 0, 0);
    }
    names.sort();
    EXPECT_EQ(names.first(), "P01");
    EXPECT_EQ(names.last(), "P40");
    EXPECT_EQ(names.removeDuplicates(), 0);
}

// C3: two projects whose sessions hold no time yet (timers just started,
// work logged as expenses only): neither slice is the whole of the time, so
// no legend row may claim 100%, and the pie shows nothing to share out
// rather than one project's colour over the whole disc.
TEST_F(PieChartOnTheReport, C3_NothingTimedClaimsNoWholeShare) {
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    alpha->SetIconColor(0xC80000);
    beta->SetIconColor(0x0000C8);
    timed(alpha, 0);
    timed(beta, 0);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 2) << shown.join(',').toStdString();
    for (const QString& r : shown)
        EXPECT_FALSE(r.contains("100.0%")) << r.toStdString();
    for (double angle : {0.5, 2.0, 3.5, 5.0}) {
        const QColor c = at(chart, chart, angle, 40);
        EXPECT_FALSE(near(c, QColor(200, 0, 0)) || near(c, QColor(0, 0, 200))) << angle << " " << c.name().toStdString();
        EXPECT_EQ(c.red(), c.blue()) << "grey: " << c.name().toStdString();
    }
}

// ---------------------------------------------------------------- changes

struct ChangeRow {
    const char* id;
    std::function<void(PieChartOnTheReport&)> change;
    QStringList rows;
};
void PrintTo(const ChangeRow& row, std::ostream* os) {
    *os << row.id;
}

class PieChartChanges : public PieChartOnTheReport, public ::testing::WithParamInterface<ChangeRow> {
public:
    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Session> alpha1500, beta9000;
};

// A1's data, open in the report window; the change made as the program makes
// it; the legend reaches the hand sums by itself.
TEST_P(PieChartChanges, TheOpenChartReachesTheHandSums) {
    const ChangeRow& row = GetParam();
    alpha = newProject("Alpha");
    beta = newProject("Beta");
    timed(alpha, 600);
    timed(alpha, 900);
    alpha1500 = timed(alpha, 1500);
    beta9000 = timed(beta, 9000);
    flush();
    openChart(Graph::kProjects);
    ASSERT_EQ(rows().join(", "), "Beta|75.0%|2:30, Alpha|25.0%|0:50");
    row.change(*this);
    flush();
    EXPECT_TRUE(waitUntil([&] { return rows() == row.rows; }, 3000)) << rows().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PieChartChanges,
    ::testing::Values(
        ChangeRow{"B1_SessionAdded",
                  [](PieChartOnTheReport& t) {
                      t.newProject("Gamma")->AddSession(Date::now(), 1800, QStringLiteral("new"), nullptr, Currency(),
                                                        Currency(), QString(), true, false, nullptr, false, QString(),
                                                        true, false);
                  },
                  {"Beta|65.2%|2:30", "Alpha|21.7%|0:50", "Gamma|13.0%|0:30"}},
        ChangeRow{"B2_DurationEdited",
                  [](PieChartOnTheReport& t) {
                      auto& c = static_cast<PieChartChanges&>(t);
                      c.setSeconds(c.beta9000, 1200);
                  },
                  {"Alpha|71.4%|0:50", "Beta|28.6%|0:20"}},
        ChangeRow{"B3_SessionMovedToTheOtherProject",
                  [](PieChartOnTheReport& t) {
                      auto& c = static_cast<PieChartChanges&>(t);
                      c.alpha1500->SetProject(c.beta, true);
                  },
                  {"Beta|87.5%|2:55", "Alpha|12.5%|0:25"}},
        ChangeRow{"B4_ProjectsMerged",
                  [](PieChartOnTheReport& t) {
                      auto& c = static_cast<PieChartChanges&>(t);
                      t.app->ProjectKeeper->MergeProjects(c.beta, c.alpha);
                  },
                  {"Beta|100.0%|3:20"}}));

// B9: a bulk change under the application's freeze (one session, and 25
// sessions, past the rows the unfreeze replays one by one): at the unfreeze
// the report's chart and its large window show the new sums.
TEST_F(PieChartOnTheReport, B9_AFrozenBulkChangeReachesTheChartAndItsLargeWindow) {
    for (int changed : {1, 25}) {
        SCOPED_TRACE(changed);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        const auto alpha = newProject("Alpha");
        const auto beta = newProject("Beta");
        timed(alpha, 3000);
        std::vector<std::shared_ptr<Session>> betas;
        for (int i = 0; i < changed; ++i)
            betas.push_back(timed(beta, 9000 / changed));
        flush();
        Graph* chart = openChart(Graph::kProjects);
        ASSERT_EQ(rows().join(", "), "Beta|75.0%|2:30, Alpha|25.0%|0:50");
        win->PieMagnifyButton_ButtonPushed();
        ASSERT_TRUE(win->theGraphLargeWin);
        GraphClone* clone = win->theGraphLargeWin->TheGraph();
        ASSERT_EQ(clone->Values, (QList<double>{3000, 9000}));

        app->Freeze = true;
        for (const auto& s : betas) {
            s->SetTime(3000 / changed);
            s->Update(false, false, std::nullopt, false);
        }
        flush();
        app->Unfreeze(0);
        flush();
        EXPECT_TRUE(waitUntil([&] { return chart->Values == QList<double>{3000, 3000}; }, 3000))
            << rows().join(", ").toStdString();
        EXPECT_TRUE(waitUntil([&] { return clone->Values == QList<double>{3000, 3000}; }, 3000));
        QStringList shown = rows();
        shown.sort();  // equal shares, in no set order
        EXPECT_EQ(shown.join(", "), "Alpha|50.0%|0:50, Beta|50.0%|0:50");
        delete win->theGraphLargeWin.data();
    }
}

// B5b, B6b (added after reading): the client grouping of the main window's
// chart and the team grouping of the report's after a change to the records
// they name, which posts no session: a client renamed, a project given
// another client, a team mate renamed.
TEST_F(PieChartOnTheReport, ClientAndTeamSlicesFollowTheirRecords) {
    struct Row {
        const char* id;
        bool mainWindow;  // else the report window
        int grouping;
        std::function<void()> change;
        QString rows;
    };
    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Client> acme, zenith;
    std::shared_ptr<cEmployee> dana;
    const Row table[] = {
        {"K1_ClientRenamed", true, Graph::kClients, [&] { acme->SetName("Acme Ltd"); },
         "Zenith|75.0%|2:30, Acme Ltd|25.0%|0:50"},
        {"K2_ProjectGivenAnotherClient", true, Graph::kClients, [&] { alpha->SetClient(zenith); },
         "Zenith|100.0%|3:20"},
        {"K3_TeamMateRenamed", false, Graph::kTeam, [&] { dana->Rename("Dana Lee-Moss", "DM", true); },
         "Ann Smith|75.0%|2:30, Dana Lee-Moss|25.0%|0:50"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        delete win.data();
        delete main.data();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        acme = app->ClientKeeper->CreateClient("Acme");
        zenith = app->ClientKeeper->CreateClient("Zenith");
        dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        alpha = newProject("Alpha");
        beta = newProject("Beta");
        alpha->SetClient(acme);
        beta->SetClient(zenith);
        timed(alpha, 3000, dana);
        timed(beta, 9000, me());
        flush();
        GraphLegend* shownIn = nullptr;
        if (row.mainWindow) {
            app->Prefs->SetDefaultProject(alpha);
            app->Prefs->ShowAllEmployeesInProjectWindow = true;
            main = new MainWindow(40, 40, 1100, 700, 1, 1, alpha);
            main->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
            auto* panel = main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"));
            panel->TheGraph->SetMode(row.grouping, true);
            panel->TheGraph->LockShowWhat = true;
            shownIn = panel->TheLegend;
        } else {
            openChart(row.grouping);
            shownIn = legend();
        }
        flush();
        ASSERT_EQ(rowsOf(shownIn).size(), 2) << rowsOf(shownIn).join(", ").toStdString();
        row.change();
        flush();
        EXPECT_TRUE(waitUntil([&] { return rowsOf(shownIn).join(", ") == row.rows; }, 3000))
            << rowsOf(shownIn).join(", ").toStdString();
        delete main.data();
        app->EmployeeKeeper->Remove(dana);
    }
}

// X1-X4: a record taken away while a chart shows it: a client deleted
// leaves its projects without one, a team mate removed with their sessions
// takes their time (and the project it leaves empty) out of every grouping.
TEST_F(PieChartOnTheReport, RecordsTakenAwayLeaveTheOpenChart) {
    struct Row {
        const char* id;
        bool mainWindow;  // else the report window
        int grouping;
        std::function<void()> change;
        QString rows;
    };
    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Client> acme, zenith;
    std::shared_ptr<cEmployee> dana;
    const Row table[] = {
        {"X1_ClientDeletedInTheMainWindow", true, Graph::kClients, [&] { app->ClientKeeper->Delete(zenith); },
         "No Client|75.0%|2:30, Acme|25.0%|0:50"},
        {"X2_ClientDeletedInTheReport", false, Graph::kClients, [&] { app->ClientKeeper->Delete(acme); },
         "Zenith|75.0%|2:30, No Client|25.0%|0:50"},
        {"X3_TeamMateRemovedWithTheirSessions", false, Graph::kTeam,
         [&] { app->EmployeeKeeper->Remove(dana, true); }, "Ann Smith|100.0%|2:30"},
        {"X4_TheProjectsOfARemovedTeamMate", true, Graph::kProjects,
         [&] { app->EmployeeKeeper->Remove(dana, true); }, "Beta|100.0%|2:30"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        delete win.data();
        delete main.data();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        acme = app->ClientKeeper->CreateClient("Acme");
        zenith = app->ClientKeeper->CreateClient("Zenith");
        dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        alpha = newProject("Alpha");
        beta = newProject("Beta");
        alpha->SetClient(acme);
        beta->SetClient(zenith);
        timed(alpha, 3000, dana);
        timed(beta, 9000, me());
        flush();
        GraphLegend* shownIn = nullptr;
        if (row.mainWindow) {
            app->Prefs->SetDefaultProject(beta);
            app->Prefs->ShowAllEmployeesInProjectWindow = true;
            main = new MainWindow(40, 40, 1100, 700, 1, 1, beta);
            main->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
            auto* panel = main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"));
            panel->TheGraph->SetMode(row.grouping, true);
            panel->TheGraph->LockShowWhat = true;
            shownIn = panel->TheLegend;
        } else {
            openChart(row.grouping);
            shownIn = legend();
        }
        flush();
        ASSERT_EQ(rowsOf(shownIn).size(), 2) << rowsOf(shownIn).join(", ").toStdString();
        row.change();
        flush();
        EXPECT_TRUE(waitUntil([&] { return rowsOf(shownIn).join(", ") == row.rows; }, 3000))
            << rowsOf(shownIn).join(", ").toStdString();
        delete main.data();
        if (app->EmployeeKeeper->EmployeeExists(dana->GetUID()))
            app->EmployeeKeeper->Remove(dana);
    }
}

// A6 (added after reading): a timer runs on Beta while the report shows the
// chart; two and a half hours later the chart counts them as the list does.
TEST_F(PieChartOnTheReport, A6_ARunningTimerCountsTheTimeItHasRun) {
    timed(newProject("Alpha"), 3000);
    const auto running = timed(newProject("Beta"), 0);
    running->StartTiming(false);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    advance(9000);
    flush();
    EXPECT_TRUE(waitUntil([&] { return rows().join(", ") == "Beta|75.0%|2:30, Alpha|25.0%|0:50"; }, 4000))
        << rows().join(", ").toStdString() << " list: "
        << win->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetTotalTime(true, false);
    running->StopTiming(true, true);
    flush();
    (void)chart;
}

// A7 (added after reading): the report's Expenses box decides whether its
// list admits expenses; an expense is money, and the 0:30 it carries counts
// as time neither in the list's total nor in the chart, ticked or not.
// Alpha: a session of 1:00; Beta: a session of 0:30 and that expense.
TEST_F(PieChartOnTheReport, A7_AnExpensesOwnDurationIsNoTimeInTheListOrTheChart) {
    timed(newProject("Alpha"), 3600);
    const auto beta = newProject("Beta");
    timed(beta, 1800);
    beta->AddExpense(Date::now(), 1800, QStringLiteral("taxi"), nullptr, Currency::fromCents(2000), Currency(),
                     QString(), true, false, nullptr, false, QString(), true);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    auto* list = win->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    auto* expenses = win->ControlAs<QCheckBox>(QStringLiteral("ShowExpenses"));
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        if (expenses->isChecked() != ticked)
            expenses->click();
        flush();
        EXPECT_TRUE(waitUntil([&] { return rows().join(", ") == "Alpha|66.7%|1:00, Beta|33.3%|0:30"; }, 3000))
            << rows().join(", ").toStdString();
        EXPECT_EQ(list->GetActiveSessions().size(), ticked ? 3u : 2u);
        EXPECT_EQ(chart->Total, 5400);
        EXPECT_EQ(list->GetTotalTime(true, false), 5400) << "the list's total is the chart's";
    }
}

// G4 (added after reading): the main window's chart of today's projects,
// left open over midnight. At 23:59 today holds Alpha and Beta; after the new
// day begins (00:01) those sessions are yesterday's, and the chart, caption
// included, says so: nothing today, so it widens to yesterday's Alpha and Beta.
TEST_F(PieChartOnTheReport, G4_TodaysChartOverMidnightNamesYesterday) {
    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59), QTimeZone::systemTimeZone()).toMSecsSinceEpoch());
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    alpha->AddSession(Date::fromLocalFields(2026, 3, 10, 9, 0, 0), 3600, QStringLiteral("a"), nullptr, Currency(),
                      Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    beta->AddSession(Date::fromLocalFields(2026, 3, 10, 10, 0, 0), 1800, QStringLiteral("b"), nullptr, Currency(),
                     Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    newProject("Gamma")->AddSession(Date::fromLocalFields(2026, 3, 9, 10, 0, 0), 600, QStringLiteral("c"), nullptr,
                                    Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                    false);
    flush();
    app->Prefs->SetDefaultProject(alpha);
    main = new MainWindow(40, 40, 1100, 700, 1, 1, alpha);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    auto* panel = main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"));
    Graph* chart = panel->TheGraph;
    // The timesheet's first segment: today's projects, widening.
    main->TheUIState()->SetMode(1, false);
    main->TheUIState()->GetCurrentState()->SetSegmentedLabelState(1);
    main->TheUIState()->GetCurrentState()->ViewData()->SetShowDetails(false);
    main->TheUIState()->Update(true);
    flush();
    QCoreApplication::processEvents();
    ASSERT_EQ(chart->ShowWhat, Graph::kDateRange) << panel->isHidden();
    ASSERT_EQ(chart->Names, (QStringList{"Beta", "Alpha"})) << chart->Names.join(',').toStdString();
    ASSERT_EQ(chart->myLabel->text(), "TODAY");

    clock->setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 1), QTimeZone::systemTimeZone()).toMSecsSinceEpoch());
    main->NewDay();
    flush();
    EXPECT_TRUE(waitUntil([&] { return chart->myLabel->text() != "TODAY"; }, 3000));
    EXPECT_EQ(chart->myLabel->text(), "YESTERDAY");
    EXPECT_EQ(chart->Names, (QStringList{"Beta", "Alpha"})) << chart->Names.join(',').toStdString();
}

// B10, B11 (added after reading): bulk changes to the records the slices
// stand for, while the report shows them: a category deleted into another
// (categories), a project deleted with its sessions (projects).
TEST_F(PieChartOnTheReport, BulkRecordChangesReachTheOpenChart) {
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    const auto design = newCategory("Design", Currency());
    const auto writing = newCategory("Writing", Currency());
    newSession(alpha, 3600, "d1", design);
    newSession(beta, 1800, "d2", design);
    newSession(beta, 5400, "w1", writing);
    flush();
    openChart(Graph::kCategories);
    ASSERT_EQ(rows().join(", "), "Writing|50.0%|1:30, Design|50.0%|1:30");
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, writing));
    flush();
    EXPECT_TRUE(waitUntil([&] { return rows().join(", ") == "Writing|100.0%|3:00"; }, 3000))
        << rows().join(", ").toStdString();

    openChart(Graph::kProjects);
    ASSERT_EQ(rows().join(", "), "Beta|66.7%|2:00, Alpha|33.3%|1:00");
    newProject("Gamma");  // so that Beta is not the last project
    app->ProjectKeeper->Delete(beta, std::nullopt, true, nullptr);
    flush();
    EXPECT_TRUE(waitUntil([&] { return rows().join(", ") == "Alpha|100.0%|1:00"; }, 3000))
        << rows().join(", ").toStdString();
}

// ---------------------------------------------------------------- picture

// C1, C2, C4: the colours the user sees, grabbed from the widgets.
TEST_F(PieChartOnTheReport, PictureShowsEachSliceInItsColourAndTheHighlightInBothWindows) {
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    alpha->SetIconColor(0x990000);  // brightness 0.6
    beta->SetIconColor(0x000099);
    timed(alpha, 3600);
    const auto betaWork = timed(beta, 10800);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    ASSERT_EQ(chart->Names, (QStringList{"Alpha", "Beta"}));
    // C1: Alpha, the smaller, runs from 3 o'clock to 6 o'clock.
    EXPECT_TRUE(near(at(chart, chart, M_PI / 4, 40), QColor(0x99, 0, 0))) << at(chart, chart, M_PI / 4, 40).name().toStdString();
    EXPECT_TRUE(near(at(chart, chart, 5 * M_PI / 4, 40), QColor(0, 0, 0x99)));

    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win->theGraphLargeWin));
    EXPECT_TRUE(near(at(clone, clone, M_PI / 4, 40), QColor(0x99, 0, 0)));

    // C4: the user clicks Alpha's legend row (the second: largest first):
    // brightness 0.6 + 0.3 is 229.5 of 255, in the chart and the large window.
    GraphLegend* l = legend();
    ASSERT_EQ(l->topLevelItem(1)->text(0), "Alpha");
    const QRect r = l->visualItemRect(l->topLevelItem(1));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    const QColor lit(229, 0, 0);
    const QColor shown = at(chart, chart, M_PI / 4, 40);
    EXPECT_LE(std::abs(shown.red() - lit.red()), 1) << shown.name().toStdString();
    EXPECT_EQ(shown.blue(), 0);
    EXPECT_LE(std::abs(at(clone, clone, M_PI / 4, 40).red() - lit.red()), 1)
        << at(clone, clone, M_PI / 4, 40).name().toStdString();
    EXPECT_TRUE(near(at(chart, chart, 5 * M_PI / 4, 40), QColor(0, 0, 0x99))) << "Beta is not lit";

    // C2: the user clears the selection, and Beta's session goes: one slice,
    // the whole disc in Alpha's colour, in both windows.
    l->clearSelection();
    QCoreApplication::processEvents();
    betaWork->Delete(false, nullptr, true, false);
    flush();
    ASSERT_TRUE(waitUntil([&] { return chart->Names == QStringList{"Alpha"}; }, 3000));
    ASSERT_TRUE(waitUntil([&] { return clone->Names == QStringList{"Alpha"}; }, 3000));
    for (double angle : {0.0, M_PI / 2, M_PI, 3 * M_PI / 2}) {
        EXPECT_TRUE(near(at(chart, chart, angle, 40), QColor(0x99, 0, 0)))
            << angle << " " << at(chart, chart, angle, 40).name().toStdString();
        EXPECT_TRUE(near(at(clone, clone, angle, 40), QColor(0x99, 0, 0)))
            << angle << " " << at(clone, clone, angle, 40).name().toStdString();
    }
}

// ---------------------------------------------------------------- legend clicks

// E2, E3: the user sorts the legend by "%" and clicks a row: the slice of
// that row lights up, whatever its place. When the chart then recomputes,
// what is lit and what is selected still agree, in the chart and the large
// window alike.
TEST_F(PieChartOnTheReport, E2_E3_ASortedRowLightsItsOwnSliceAndRecomputingLeavesNoStaleLight) {
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    const auto gamma = newProject("Gamma");
    timed(alpha, 600);
    const auto betaWork = timed(beta, 1200);
    timed(gamma, 1800);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    ASSERT_EQ(chart->Names, (QStringList{"Alpha", "Beta", "Gamma"}));
    GraphLegend* l = legend();
    ASSERT_FALSE(l->header()->isHidden()) << "the report's legend has headings";
    // A click on the "%" heading sorts by share, smallest first.
    const QHeaderView* h = l->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(l->topLevelItem(0)->text(0), "Alpha") << "sorted ascending by share";
    QTreeWidgetItem* betaRow = l->topLevelItem(1);
    ASSERT_EQ(betaRow->text(0), "Beta");
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(betaRow).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(chart->Highlight.mid(0, 3), (QList<bool>{false, true, false}));
    EXPECT_EQ(clone->Highlight.mid(0, 3), (QList<bool>{false, true, false}));

    // Beta grows to the largest slice: the arrays reorder (Alpha, Gamma, Beta).
    setSeconds(betaWork, 3000);
    ASSERT_TRUE(waitUntil([&] { return chart->Names == QStringList{"Alpha", "Gamma", "Beta"}; }, 3000));
    ASSERT_TRUE(waitUntil([&] { return clone->Names == QStringList{"Alpha", "Gamma", "Beta"}; }, 3000));
    QCoreApplication::processEvents();
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = l->topLevelItem(i);
        const int slice = row->text(3).toInt();
        SCOPED_TRACE(row->text(0).toStdString());
        EXPECT_EQ(chart->Highlight.value(slice), row->isSelected()) << "lit as selected";
        EXPECT_EQ(clone->Highlight.value(slice), row->isSelected()) << "the large window too";
    }
}

// E5 (added after reading): the pointer rests over the chart, its tag naming
// Alpha's share, while a change elsewhere (another window, a sync) makes the
// chart recompute. The tag shows what the chart now holds, not the old
// figures: Alpha's 0:50 of 3:20 is 25.0%, and of 1:10 after Beta's session
// shrinks to 20 minutes, 71.4%.
TEST_F(PieChartOnTheReport, E5_TheTagUnderTheRestingPointerFollowsARecompute) {
    timed(newProject("Alpha"), 3000);
    const auto betaWork = timed(newProject("Beta"), 9000);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    ASSERT_EQ(chart->Names, (QStringList{"Alpha", "Beta"}));
    // Straight below the pie's centre: a quarter turn from 3 o'clock,
    // Alpha's slice (0 to 90 degrees).
    const QPoint below(chart->InsetLeft + 68, chart->InsetTop + 68 + 40);
    QTest::mouseMove(chart, below);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), chart->mapToGlobal(QPointF(below)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    ASSERT_EQ(chart->HelpText, "Alpha\n25.0%\n0:50");

    setSeconds(betaWork, 1200);
    ASSERT_TRUE(waitUntil([&] { return chart->Values == QList<double>{1200, 3000}; }, 3000));
    // Now Beta (1200 of 4200) runs from 3 o'clock to about 103 degrees: the
    // pointer at 90 degrees lies in Beta's slice.
    EXPECT_TRUE(chart->HelpText.isEmpty() || chart->HelpText == "Beta\n28.6%\n0:20")
        << chart->HelpText.toStdString();
}

// F4 (added after reading): rows selected in the report's legend, then the
// magnifier: the large window opens with the same slices lit as the report's
// chart.
TEST_F(PieChartOnTheReport, F4_ALargeWindowOpensWithTheSlicesTheLegendLights) {
    timed(newProject("Alpha"), 600);
    timed(newProject("Beta"), 1200);
    timed(newProject("Gamma"), 1800);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    GraphLegend* l = legend();
    ASSERT_EQ(l->topLevelItem(1)->text(0), "Beta");
    l->topLevelItem(1)->setSelected(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart->Highlight.mid(0, 3), (QList<bool>{false, true, false}));
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    ASSERT_EQ(clone->Names, chart->Names);
    EXPECT_EQ(clone->Highlight.mid(0, 3), (QList<bool>{false, true, false}));
}

// ---------------------------------------------------------------- large window

// F3: the large window left open after the report window closes; a session
// then changes. The large window keeps showing a chart and closes cleanly.
TEST_F(PieChartOnTheReport, F3_TheLargeWindowOutlivesTheReportThroughAChange) {
    const auto alpha = newProject("Alpha");
    timed(alpha, 3000);
    const auto betaWork = timed(newProject("Beta"), 9000);
    flush();
    openChart(Graph::kProjects);
    win->PieMagnifyButton_ButtonPushed();
    large = win->theGraphLargeWin.data();
    ASSERT_TRUE(large);
    GraphClone* clone = large->TheGraph();
    ASSERT_EQ(clone->Names, (QStringList{"Alpha", "Beta"}));
    delete win.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(large) << "the large window lives on";

    setSeconds(betaWork, 1000);
    timed(alpha, 60);
    flush();
    // Whatever the clone makes of it, it has at most 600 ms to do so.
    waitUntil([] { return false; }, 900);
    EXPECT_TRUE(clone->Names == (QStringList{"Alpha", "Beta"}) || clone->Names == (QStringList{"Beta", "Alpha"}))
        << clone->Names.join(',').toStdString();
    large->grab();
    large->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// F5 (added after reading): the report's chart folded away (Hide Chart)
// while its large window stays open: the large window goes on showing the
// report's sessions, a new one and a project chosen in the report's popup.
TEST_F(PieChartOnTheReport, F5_TheLargeWindowFollowsTheReportWithItsChartFoldedAway) {
    const auto alpha = newProject("Alpha");
    timed(alpha, 3000);
    timed(newProject("Beta"), 9000);
    flush();
    openChart(Graph::kProjects);
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    ASSERT_EQ(clone->Values, (QList<double>{3000, 9000}));
    win->ControlAs<QToolButton>(QStringLiteral("ShowHideChart_Arrow"))->click();
    ASSERT_FALSE(win->ControlAs<Graph>(QStringLiteral("TheGraph"))->isVisible());

    timed(alpha, 3000);
    flush();
    EXPECT_TRUE(waitUntil([&] { return clone->Values == QList<double>{6000, 9000}; }, 3000))
        << clone->Names.join(',').toStdString();

    auto* projects = win->ControlAs<QComboBox>(QStringLiteral("ProjectPop"));
    const int row = projects->findText("Alpha", Qt::MatchFixedString);
    ASSERT_GE(row, 0);
    projects->setCurrentIndex(row);
    Q_EMIT projects->activated(row);
    flush();
    EXPECT_TRUE(waitUntil([&] { return clone->Names == QStringList{"Alpha"}; }, 3000))
        << clone->Names.join(',').toStdString();
    EXPECT_EQ(clone->Values, (QList<double>{6000}));
}

// E6 (added after reading): a timer runs in the report while the user has
// Alpha's legend row selected (and the rows sorted by share); at the timer's
// minute tick the chart recomputes, and Alpha is still selected, in its
// place, and lit in the chart and the large window.
TEST_F(PieChartOnTheReport, E6_ASelectionAndASortStayWhileATimerRuns) {
    timed(newProject("Alpha"), 3000);
    timed(newProject("Gamma"), 6000);
    const auto running = timed(newProject("Beta"), 9000);
    running->StartTiming(false);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    waitUntil([] { return false; }, 700);  // the update the start asked for
    GraphLegend* l = legend();
    const QHeaderView* h = l->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
    ASSERT_EQ(l->topLevelItem(0)->text(0), "Alpha");
    l->topLevelItem(0)->setSelected(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart->Highlight.mid(0, 3), (QList<bool>{true, false, false}));

    advance(60);
    running->PerformAction();  // the timer's minute tick
    flush();
    ASSERT_TRUE(waitUntil([&] { return chart->Values.value(2) == 9060; }, 3000)) << chart->Values.value(2);
    ASSERT_EQ(l->topLevelItemCount(), 3);
    EXPECT_EQ(l->topLevelItem(0)->text(0), "Alpha") << "still sorted by share";
    EXPECT_TRUE(l->topLevelItem(0)->isSelected());
    EXPECT_EQ(chart->Highlight.mid(0, 3), (QList<bool>{true, false, false}));
    EXPECT_EQ(clone->Highlight.mid(0, 3), (QList<bool>{true, false, false}));
    running->StopTiming(true, true);
    flush();
}

// E7 (added after reading): a selection belongs to its grouping. Design is
// selected among the projects; the user picks Categories in the report's
// popup, where a category is called Design too: no row is selected there and
// no slice lit, in the chart or the large window.
TEST_F(PieChartOnTheReport, E7_ASelectionStaysWithItsGrouping) {
    const auto design = newProject("Design");
    const auto build = newProject("Build");
    const auto designCat = newCategory("Design", Currency());
    const auto code = newCategory("Code", Currency());
    newSession(design, 600, "a", code);
    newSession(build, 1200, "b", designCat);
    flush();
    Graph* chart = openChart(Graph::kProjects);
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    GraphLegend* l = legend();
    ASSERT_EQ(rows().join(", "), "Build|66.7%|0:20, Design|33.3%|0:10");
    l->topLevelItem(1)->setSelected(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart->Highlight.mid(0, 2), (QList<bool>{true, false}));

    auto* menu = win->ControlAs<QComboBox>(QStringLiteral("GraphMenu"));
    menu->setCurrentIndex(1);
    flush();
    ASSERT_EQ(chart->ShowWhat, Graph::kCategories);
    ASSERT_EQ(rows().join(", "), "Design|66.7%|0:20, Code|33.3%|0:10");
    EXPECT_TRUE(l->selectedItems().isEmpty());
    EXPECT_EQ(chart->Highlight.mid(0, 2), (QList<bool>{false, false}));
    EXPECT_EQ(clone->Highlight.mid(0, 2), (QList<bool>{false, false}));
}

}  // namespace
