// The main window's pie chart as the user moves between the timesheet's
// segments and the modes: the top projects and all projects are two
// different pictures of one list, and each view shows its own, with its
// caption, from the moment it is chosen; today's projects widen to the
// week that holds more than one.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/NavBar.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

class PieChartOfTheMainWindow : public MainWindowProgram {
public:
    // Projects P1 to P8, P<i> holding one session of i times 10 minutes,
    // dated now.
    void openFile() {
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Project>> projects;
        for (int i = 1; i <= 8; ++i) {
            auto p = std::make_shared<Project>(QStringLiteral("P%1").arg(i), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            projects.push_back(p);
        }
        app->AfterDataCreated();
        for (int i = 1; i <= 8; ++i)
            ASSERT_TRUE(projects[size_t(i - 1)]->AddSession(Date::now(), 600 * i, QStringLiteral("work"), nullptr,
                                                          Currency(), Currency(), QString(), true, false, nullptr,
                                                          false, QString(), true, false));
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    void openWindow() {
        main = new MainWindow(40, 40, 1100, 700, 1, 1, std::shared_ptr<Project>());
        main->show();
        settle();
    }
    GraphAndLegend* panel() const { return main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend")); }
    Graph* chart() const { return panel()->TheGraph; }
    void segment(int64_t n) {
        main->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser"))->SelectSegment(n, true);
        settle();
    }
    void mode(int64_t m) {
        main->ControlAs<NavBar>(QStringLiteral("LeftNavBar"))->SetState(m);
        settle();
    }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            app->SessionBroadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
            advance(1);
            if (main && chart()->WaitToUpdate)
                chart()->WaitToUpdate->FireIfDue();
        }
    }
    // "name|share|time", top to bottom.
    QStringList rows() const {
        QStringList out;
        const GraphLegend* l = panel()->TheLegend;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = l->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        return out;
    }
    QString caption() const { return panel()->lGraphTitle->text(); }

    QPointer<MainWindow> main;
};

// The six largest, of their own 19800 s.
const QStringList kTop{"P8|24.2%|1:20", "P7|21.2%|1:10", "P6|18.2%|1:00",
                       "P5|15.2%|0:50", "P4|12.1%|0:40", "P3|9.1%|0:30"};
// All eight, of 21600 s.
const QStringList kAll{"P8|22.2%|1:20", "P7|19.4%|1:10", "P6|16.7%|1:00", "P5|13.9%|0:50",
                       "P4|11.1%|0:40", "P3|8.3%|0:30",  "P2|5.6%|0:20",  "P1|2.8%|0:10"};

// M1 (added after reading): the timesheet's top projects, then the reports
// mode by project (all projects), then back: each view shows its own
// slices and caption as soon as it is chosen, with no session changed in
// between.
TEST_F(PieChartOfTheMainWindow, M1_TopProjectsAndAllProjectsEachShowTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    openWindow();
    segment(3);
    ASSERT_EQ(chart()->ShowWhat, Graph::kProjects);
    EXPECT_EQ(rows(), kTop);
    EXPECT_EQ(caption(), "TOP PROJECTS");

    mode(5);
    ModeState* reports = main->TheUIState()->GetCurrentState();
    ASSERT_EQ(main->TheUIState()->Mode(), 5);
    // A summary by project, as the subtotal bar makes it.
    reports->ViewData()->SetShowDetails(false);
    reports->ViewData()->ReportSubtotals = {1};
    main->TheUIState()->Update(true);
    settle();
    ASSERT_EQ(chart()->ShowWhat, Graph::kProjects);
    ASSERT_EQ(main->SessionBox()->GetActiveSessions().size(), 8u) << "the list holds every session";
    EXPECT_EQ(rows(), kAll) << "the reports mode shows every project";
    EXPECT_EQ(caption(), "PROJECTS");

    mode(1);
    ASSERT_EQ(main->TheUIState()->GetCurrentState()->SegmentedLabelState(), 3);
    EXPECT_EQ(rows(), kTop) << "back on the top projects";
    EXPECT_EQ(caption(), "TOP PROJECTS");
}

// M2 (added after reading): the timesheet's first segment, today's projects
// widening while today holds one. P1 has an hour today (Tuesday 10 March),
// P2 two hours yesterday: the caption names the range whose sessions the
// slices are, and the slices are that range's.
TEST_F(PieChartOfTheMainWindow, M2_TodaysProjectsWidenToARangeTheyShow) {
    app->CreateDefaultData();
    auto p1 = std::make_shared<Project>(QStringLiteral("P1"), QString());
    auto p2 = std::make_shared<Project>(QStringLiteral("P2"), QString());
    app->ProjectKeeper->AddNewProject(p1, true, false);
    app->ProjectKeeper->AddNewProject(p2, true, false);
    app->AfterDataCreated();
    ASSERT_TRUE(p1->AddSession(Date::now(), 3600, QStringLiteral("today"), nullptr, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false));
    ASSERT_TRUE(p2->AddSession(Date::fromLocalFields(2026, 3, 9, 10), 7200,
                               QStringLiteral("yesterday"), nullptr, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false));
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    openWindow();
    // The timesheet's summary, where the panel shows.
    main->TheUIState()->GetCurrentState()->ViewData()->SetShowDetails(false);
    main->TheUIState()->Update(true);
    settle();
    ASSERT_EQ(chart()->ShowWhat, Graph::kDateRange);
    // Today holds P1 alone, yesterday P2 alone; this week (from Sunday 8
    // March) holds both: 3 hours, P2's two of them.
    EXPECT_EQ(caption(), "THIS WEEK");
    EXPECT_EQ(rows(), (QStringList{"P2|66.7%|2:00", "P1|33.3%|1:00"}));
}

// M3, M4: the reports mode's summary by project keeps its chart on projects
// when all but one project's sessions go, whether the user chose the project
// subtotal straight away or after a summary by month (whose chart was free to
// fall back to another grouping).
struct SummaryRow {
    const char* id;
    std::vector<int64_t> before;  // the subtotals chosen first, if any
};
void PrintTo(const SummaryRow& row, std::ostream* os) {
    *os << row.id;
}

class SummaryByProject : public PieChartOfTheMainWindow, public ::testing::WithParamInterface<SummaryRow> {};

TEST_P(SummaryByProject, KeepsItsChartOnProjectsWhenOneProjectIsLeft) {
    const SummaryRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFile());
    openWindow();
    mode(5);
    ModeState* reports = main->TheUIState()->GetCurrentState();
    ASSERT_EQ(main->TheUIState()->Mode(), 5);
    reports->ViewData()->SetShowDetails(false);
    if (!row.before.empty()) {
        reports->ViewData()->ReportSubtotals = row.before;
        main->TheUIState()->Update(true);
        settle();
    }
    reports->ViewData()->ReportSubtotals = {1};
    main->TheUIState()->Update(true);
    settle();
    ASSERT_EQ(rows(), kAll);
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->myProject() && s->myProject()->Name() != QStringLiteral("P1"))
            s->Delete(false, nullptr, true, false);
    settle();
    EXPECT_EQ(chart()->ShowWhat, Graph::kProjects);
    EXPECT_EQ(rows(), QStringList{"P1|100.0%|0:10"});
    EXPECT_EQ(caption(), "PROJECTS");
}

INSTANTIATE_TEST_SUITE_P(Rows, SummaryByProject,
                         ::testing::Values(SummaryRow{"M3_ByProjectStraightAway", {}},
                                           SummaryRow{"M4_ByMonthThenByProject", {6}}),
                         [](const ::testing::TestParamInfo<SummaryRow>& info) { return std::string(info.param.id); });

}  // namespace
