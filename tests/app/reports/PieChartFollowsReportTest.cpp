// The report window's pie chart in the real program, against its own list:
// the slices and legend after a deletion, a move out of the report, a
// rename, a change while the window was hidden and a freeze; the enlarged
// window showing the grouping the user chose and the slices the legend
// highlights, surviving its report window, and replaced by a second press.
#include "tests/support/QtPrinters.h"
#include "tests/app/MainWindowProgramFixture.h"

#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "reports/ProjectsMenuRep_o.h"
#include "core/diagnostics/Debug.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTreeWidget>

#include <functional>

namespace {

struct Entry {
    const char* project;
    int64_t seconds;
    const char* notes = "work";
    bool rounded = false;  // rounded by the preferences (up to 15 minutes)
};

class PieChartInReport : public MainWindowProgram {
public:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) || qobject_cast<GraphLargeWin*>(w);
    }

    // A data file of these sessions, all dated now, saved and opened as the
    // program opens a file.
    void openFile(const std::vector<Entry>& entries) {
        app->CreateDefaultData();
        std::map<QString, std::shared_ptr<Project>> projects;
        for (const Entry& e : entries) {
            auto& p = projects[QString::fromUtf8(e.project)];
            if (!p) {
                p = std::make_shared<Project>(QString::fromUtf8(e.project), QString());
                app->ProjectKeeper->AddNewProject(p, true, false);
            }
        }
        app->AfterDataCreated();
        for (const Entry& e : entries) {
            auto s = projects[QString::fromUtf8(e.project)]->AddSession(
                Date::now(), e.seconds, QString::fromUtf8(e.notes), nullptr, Currency(), Currency(), QString(), true,
                false, nullptr, false, QString(), true, false);
            ASSERT_TRUE(s);
            s->SetDoNotRound(!e.rounded);
        }
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    void openReport() {
        // The Reports menu's "This Year": every project's sessions of the year.
        win = ReportWin::MakeThisYearReport();
        win->ShowHideChart(true);
        settle();
    }
    Graph* chart() const { return win->ControlAs<Graph>(QStringLiteral("TheGraph")); }
    GraphLegend* legend() const { return win->ControlAs<GraphLegend>(QStringLiteral("TheLegend")); }
    GraphClone* clone() const { return win->theGraphLargeWin ? win->theGraphLargeWin->TheGraph() : nullptr; }
    std::shared_ptr<Project> project(const char* name) const {
        return app->ProjectKeeper->FindProject(QString::fromUtf8(name), true);
    }
    std::shared_ptr<Session> withNotes(const char* notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->Comment() == QString::fromUtf8(notes))
                return s;
        return nullptr;
    }
    // Delivers what the buses hold and lets the charts' deferral run out.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            if (win)
                win->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
            advance(1);
            for (Graph* g : {static_cast<Graph*>(win ? chart() : nullptr), static_cast<Graph*>(win ? clone() : nullptr)})
                if (g && g->WaitToUpdate)
                    g->WaitToUpdate->FireIfDue();
        }
    }
    // "name|share|time", top to bottom.
    QStringList legendRows() const {
        QStringList out;
        for (int i = 0; i < legend()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = legend()->topLevelItem(i);
            out << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
        }
        return out;
    }
    static QStringList slices(const Graph* g) {
        QStringList out;
        for (int i = 0; i < g->Names.size(); ++i)
            out << g->Names[i] + "=" + QString::number(g->Values.value(i));
        return out;
    }
    void choose(const char* grouping) {
        auto* popup = win->ControlAs<QComboBox>(QStringLiteral("GraphMenu"));
        popup->setCurrentIndex(popup->findText(QString::fromLatin1(grouping)));
        settle();
    }

    QPointer<ReportWin> win;
};

struct FollowRow {
    const char* name;  // case id and what happens
    std::vector<Entry> entries;
    std::function<void(PieChartInReport&)> change;
    QStringList legend;  // expected, largest first
};
void PrintTo(const FollowRow& row, std::ostream* os) {
    *os << row.name;
}

class PieChartFollowsReport : public PieChartInReport, public ::testing::WithParamInterface<FollowRow> {};

const std::vector<Entry> kDesignAndBuild = {
    {"Design", 600}, {"Design", 900, "gone"}, {"Design", 1500}, {"Build", 1200, "build"}};

TEST_P(PieChartFollowsReport, LegendHoldsWhatTheReportLists) {
    const FollowRow& row = GetParam();
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    ASSERT_NO_FATAL_FAILURE(openFile(row.entries));
    openReport();
    if (row.change) {
        row.change(*this);
        settle();
    }
    EXPECT_EQ(legendRows(), row.legend);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PieChartFollowsReport,
    ::testing::Values(
        FollowRow{"T1_SumsPerProject", kDesignAndBuild, {}, {"Design|71.4%|0:50", "Build|28.6%|0:20"}},
        // 1000 s rounded up to 15 minutes: 1800.
        FollowRow{"T2_RoundedTimeCounts",
                  {{"Design", 1000, "work", true}, {"Build", 1200}},
                  {},
                  {"Design|60.0%|0:30", "Build|40.0%|0:20"}},
        FollowRow{"W1_DeletedSessionLeaves", kDesignAndBuild,
                  [](PieChartInReport& t) { t.withNotes("gone")->Delete(true, nullptr, true, false); },
                  {"Design|63.6%|0:35", "Build|36.4%|0:20"}},
        FollowRow{"W3_RenamedProject", kDesignAndBuild,
                  [](PieChartInReport& t) {
                      ASSERT_TRUE(t.app->ProjectKeeper->RenameProject(t.project("Design"), "Design Studio"));
                      t.win->UpdateRefreshProjects();
                  },
                  {"Design Studio|71.4%|0:50", "Build|28.6%|0:20"}},
        // A new Build session while the report is hidden, then shown again.
        FollowRow{"W4_ChangedWhileHidden", kDesignAndBuild,
                  [](PieChartInReport& t) {
                      t.win->hide();
                      t.project("Build")->AddSession(Date::now(), 1200, "later", nullptr, Currency(), Currency(),
                                                     QString(), true, false, nullptr, false, QString(), true, false);
                      t.settle();
                      t.win->show();
                  },
                  {"Design|55.6%|0:50", "Build|44.4%|0:40"}},
        // 22 Build sessions of a minute during a freeze.
        FollowRow{"W5_AfterAFreeze", kDesignAndBuild,
                  [](PieChartInReport& t) {
                      t.app->Freeze = true;
                      for (int i = 0; i < 22; ++i)
                          t.project("Build")->AddSession(Date::now(), 60, "bulk", nullptr, Currency(), Currency(),
                                                         QString(), true, false, nullptr, false, QString(), true,
                                                         false);
                      t.settle();
                      t.app->UnfreezeAction();
                  },
                  {"Design|54.3%|0:50", "Build|45.7%|0:42"}}),
    [](const ::testing::TestParamInfo<FollowRow>& info) { return std::string(info.param.name); });

// W2: a session moved to a project the report leaves out leaves its chart.
TEST_F(PieChartInReport, SessionMovedOutOfTheReportLeavesItsChart) {
    ASSERT_NO_FATAL_FAILURE(openFile({{"Design", 600}, {"Design", 900, "moved"}, {"Build", 1200}}));
    openReport();
    auto* projects = win->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    const int design = projects->findText(QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    projects->setCurrentIndex(design);
    Q_EMIT projects->activated(design);
    choose("Categories");
    choose("Projects");  // projects, locked: one slice stays one slice
    ASSERT_EQ(slices(chart()), QStringList{"Design=1500"});
    withNotes("moved")->SetProject(project("Build"), false);
    settle();
    EXPECT_EQ(slices(chart()), QStringList{"Design=600"});
    EXPECT_EQ(legendRows(), QStringList{"Design|100.0%|0:10"});
}

// W5 for the enlarged window: it counts what the report counts after a
// freeze.
TEST_F(PieChartInReport, LargeWindowCatchesUpAfterAFreeze) {
    ASSERT_NO_FATAL_FAILURE(openFile(kDesignAndBuild));
    openReport();
    win->PieMagnifyButton_ButtonPushed();
    settle();
    ASSERT_TRUE(clone());
    app->Freeze = true;
    for (int i = 0; i < 22; ++i)
        project("Build")->AddSession(Date::now(), 60, "bulk", nullptr, Currency(), Currency(), QString(), true, false,
                                     nullptr, false, QString(), true, false);
    settle();
    app->UnfreezeAction();
    settle();
    EXPECT_EQ(slices(chart()), (QStringList{"Build=2520", "Design=3000"}));
    EXPECT_EQ(slices(clone()), (QStringList{"Build=2520", "Design=3000"}));
    EXPECT_FALSE(chart()->ChangeRequestedWhileFrozen);
    EXPECT_FALSE(clone()->ChangeRequestedWhileFrozen);
}

// C1, L5: the enlarged window shows the grouping the user chose in the
// report, and the slices its legend highlights.
TEST_F(PieChartInReport, LargeWindowShowsTheChosenGroupingAndHighlights) {
    ASSERT_NO_FATAL_FAILURE(openFile({{"A", 900}, {"B", 2700}, {"C", 5400}, {"D", 1800}}));
    openReport();
    win->PieMagnifyButton_ButtonPushed();
    settle();
    ASSERT_TRUE(clone());
    // Ascending: A 900, D 1800, B 2700, C 5400; the legend lists C, B, D, A.
    ASSERT_EQ(slices(chart()), (QStringList{"A=900", "D=1800", "B=2700", "C=5400"}));
    EXPECT_EQ(slices(clone()), slices(chart()));
    legend()->topLevelItem(0)->setSelected(true);
    legend()->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(chart()->Highlight.mid(0, 4), (QList<bool>{false, true, false, true}));
    EXPECT_EQ(clone()->Highlight.mid(0, 4), (QList<bool>{false, true, false, true}));

    // No session has a category: one slice, and the report keeps to it.
    choose("Categories");
    EXPECT_EQ(chart()->ShowWhat, Graph::kCategories);
    EXPECT_EQ(slices(chart()), QStringList{"No Category=10800"});
    EXPECT_EQ(clone()->ShowWhat, Graph::kCategories) << "the large window shows the report's grouping";
    EXPECT_EQ(slices(clone()), slices(chart()));
}

// C2, C3, C4: a second press replaces the large window; closing it detaches
// it; one left open after its report closed still follows nothing stale and
// closes cleanly.
TEST_F(PieChartInReport, LargeWindowOutlivesItsReportAndClosesCleanly) {
    ASSERT_NO_FATAL_FAILURE(openFile(kDesignAndBuild));
    openReport();
    win->PieMagnifyButton_ButtonPushed();
    settle();
    QPointer<GraphLargeWin> first = win->theGraphLargeWin;
    win->PieMagnifyButton_ButtonPushed();
    settle();
    QPointer<GraphLargeWin> second = win->theGraphLargeWin;
    ASSERT_TRUE(second);
    EXPECT_TRUE(!first || !first->isVisible()) << "C3: the first large window closed";
    EXPECT_EQ(chart()->MyGraphClone.data(), second->TheGraph());

    second->close();
    settle();
    EXPECT_EQ(chart()->MyGraphClone.data(), nullptr) << "C4";
    chart()->Update();

    // C2: a large window left open after its report closed.
    win->PieMagnifyButton_ButtonPushed();
    settle();
    QPointer<GraphLargeWin> third = win->theGraphLargeWin;
    ASSERT_TRUE(third);
    const QString before = Debug::WarningHistory();
    win->close();
    settle();
    ASSERT_TRUE(third && third->isVisible());
    withNotes("build")->SetTime(2400);
    settle();
    third->TheGraph()->WaitToUpdate->FireIfDue();
    third->close();
    QCoreApplication::processEvents();
    // The chart's and the large window's own warnings (the menus' others
    // belong to the headless program's missing tray).
    QStringList chartWarnings;
    for (const QString& entry : Debug::WarningHistory().mid(before.size()).split("\n\n", Qt::SkipEmptyParts))
        if (entry.contains("Graph"))
            chartWarnings << entry;
    EXPECT_EQ(chartWarnings, QStringList()) << "no warning";
}

// C21: the large window left open after its report window closed goes on
// hearing the sessions it shows: an edit and a deletion in the main window
// reach its slices, so it never shows time that is no longer there.
TEST_F(PieChartInReport, C21_ALargeWindowLeftOpenFollowsItsSessionsAfterTheReportCloses) {
    ASSERT_NO_FATAL_FAILURE(openFile(kDesignAndBuild));
    openReport();
    win->PieMagnifyButton_ButtonPushed();
    settle();
    QPointer<GraphLargeWin> large = win->theGraphLargeWin;
    ASSERT_TRUE(large);
    GraphClone* theClone = large->TheGraph();
    ASSERT_EQ(slices(theClone), (QStringList{"Build=1200", "Design=3000"}));
    win->close();
    settle();
    ASSERT_TRUE(large && large->isVisible());

    const struct {
        const char* step;
        std::function<void()> change;
        QStringList expected;
    } steps[] = {
        {"an edit makes Build the larger", [&] { withNotes("build")->SetTime(4200); }, {"Design=3000", "Build=4200"}},
        {"a deletion leaves Design smaller", [&] { withNotes("gone")->Delete(true, nullptr, true, false); },
         {"Design=2100", "Build=4200"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        settle();
        theClone->WaitToUpdate->FireIfDue();
        EXPECT_EQ(slices(theClone), s.expected);
    }
    large->close();
    QCoreApplication::processEvents();
}

}  // namespace
