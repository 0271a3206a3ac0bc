// The report window's pie chart left open on one computer while the user's
// other computer renames a category, moves a session to another project,
// deletes a session, gives a project a client and deletes a project: after
// this computer's next sync each time, the chart and its large window show
// the slices worked out by hand, in the grouping the user chose here.
#include "tests/support/QtPrinters.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"

#include <QTest>

namespace {

class PieChartAfterCommandsOnTheOtherComputer : public TwoComputers {
protected:
    void TearDown() override {
        if (win)
            delete win->theGraphLargeWin.data();
        delete win.data();
        TwoComputers::TearDown();
    }
    QString legendRows() const {
        QStringList out;
        auto* l = win->findChild<GraphLegend*>();
        for (int i = 0; l && i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = l->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        return out.join(", ");
    }
    QPointer<ReportWin> win;
};

TEST_F(PieChartAfterCommandsOnTheOtherComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PieChartAfterCommandsOnTheOtherComputer.EachCommandReachesTheOpenChart";
    serveAsOther();
}

TEST_F(PieChartAfterCommandsOnTheOtherComputer, EachCommandReachesTheOpenChart) {
    if (isOther())
        GTEST_SKIP();
    app->TimeFormatter = std::make_shared<Number>();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("PieChartAfterCommandsOnTheOtherComputer.OtherComputer");
    // Alpha 0:50 and Gamma 0:30 of Work, Beta 2:30 and Delta 0:10 of Design.
    const auto work = newCategory("Work", Currency());
    const auto design = newCategory("Design", Currency());
    newSession(newProject("Alpha"), 3000, "a", work);
    newSession(newProject("Beta"), 9000, "b", design);
    newSession(newProject("Gamma"), 1800, "g", work);
    newSession(newProject("Delta"), 600, "d", design);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    win = new ReportWin(false, true);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    auto* chart = win->ControlAs<Graph>(QStringLiteral("TheGraph"));
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();

    const struct {
        const char* id;
        int grouping;
        QStringList there;
        QString rows;          // the legend after this computer's sync
        QList<double> values;  // both charts' slices, smallest first
    } steps[] = {
        // K1: 9000 + 600 s of Design against 3000 + 1800 s of Labour.
        {"K1_CategoryRenamedThere", Graph::kCategories, {"rename-category|Work|Labour"},
         "Design|66.7%|2:40, Labour|33.3%|1:20", {4800, 9600}},
        // K2: Gamma's half hour moved to Beta.
        {"K2_SessionMovedThere", Graph::kProjects, {"move|g|Beta"},
         "Beta|75.0%|3:00, Alpha|20.8%|0:50, Delta|4.2%|0:10", {600, 3000, 10800}},
        // K3: Delta's ten minutes deleted.
        {"K3_SessionDeletedThere", Graph::kProjects, {"delete|d"}, "Beta|78.3%|3:00, Alpha|21.7%|0:50",
         {3000, 10800}},
        // K4: Alpha given the client Acme; Beta has none.
        {"K4_ClientGivenThere", Graph::kClients, {"client|Acme", "project-client|Alpha|Acme"},
         "No Client|78.3%|3:00, Acme|21.7%|0:50", {3000, 10800}},
        // K5: Alpha deleted with its session.
        {"K5_ProjectDeletedThere", Graph::kProjects, {"delete-project|Alpha"}, "Beta|100.0%|3:00", {10800}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        chart->SetMode(step.grouping, true);
        chart->LockShowWhat = true;
        flush();
        QStringList there = step.there;
        there << "sync";
        ASSERT_EQ(onOther(there).join('\n'), "synced");
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_TRUE(waitUntil(
            [&] {
                flush();
                return legendRows() == step.rows;
            },
            5000))
            << legendRows().toStdString();
        EXPECT_EQ(chart->Values, step.values);
        EXPECT_TRUE(waitUntil([&] { return clone->Values == step.values; }, 5000))
            << clone->Names.join(',').toStdString();
    }
    stopOther();
}

}  // namespace
