// The pie chart of a report window left open on one computer while the
// user's other computer adds 22 sessions of a new project and renames a
// project: after this computer's next sync the chart, its legend and its
// large window show the other computer's work under the new name, in the
// shares worked out by hand.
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

class PieChartOnTwoComputers : public TwoComputers {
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

TEST_F(PieChartOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PieChartOnTwoComputers.SyncedSessionsAndARenameReachTheOpenChart";
    serveAsOther();
}

// B7, B8, and B8b (added after reading): a merge there.
TEST_F(PieChartOnTwoComputers, SyncedSessionsAndARenameReachTheOpenChart) {
    if (isOther())
        GTEST_SKIP();
    app->TimeFormatter = std::make_shared<Number>();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("PieChartOnTwoComputers.OtherComputer");
    // Alpha 3000 s and Beta 9000 s, made here and synced to the other.
    newSession(newProject("Alpha"), 3000, "a");
    newSession(newProject("Beta"), 9000, "b");
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    win = new ReportWin(false, true);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    auto* chart = win->ControlAs<Graph>(QStringLiteral("TheGraph"));
    chart->SetMode(Graph::kProjects, true);
    chart->LockShowWhat = true;
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphClone* clone = win->theGraphLargeWin->TheGraph();
    ASSERT_EQ(legendRows(), "Beta|75.0%|2:30, Alpha|25.0%|0:50");

    // There: 22 sessions of ten minutes in Gamma (3:40), Alpha renamed.
    QStringList there{"category|Work|0", "project|Gamma"};
    for (int k = 0; k < 22; ++k)
        there << QStringLiteral("session|g%1|Gamma|Work").arg(k);
    there << "rename-project|Alpha|Alpha Two" << "sync";
    ASSERT_EQ(onOther(there).join('\n'), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // 13200 + 9000 + 3000 = 25200 s.
    const QString want = "Gamma|52.4%|3:40, Beta|35.7%|2:30, Alpha Two|11.9%|0:50";
    EXPECT_TRUE(waitUntil([&] { return legendRows() == want; }, 5000)) << legendRows().toStdString();
    EXPECT_EQ(chart->Names, (QStringList{"Alpha Two", "Beta", "Gamma"}));
    EXPECT_TRUE(waitUntil([&] { return clone->Names == QStringList{"Alpha Two", "Beta", "Gamma"}; }, 5000))
        << clone->Names.join(',').toStdString();
    EXPECT_EQ(clone->Values, (QList<double>{3000, 9000, 13200}));

    // There, Alpha Two merged into Beta: here Beta holds both, 3:20.
    ASSERT_EQ(onOther({"merge-project|Alpha Two|Beta", "sync"}).join('\n'), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QString merged = "Gamma|52.4%|3:40, Beta|47.6%|3:20";
    EXPECT_TRUE(waitUntil([&] { return legendRows() == merged; }, 5000)) << legendRows().toStdString();
    EXPECT_TRUE(waitUntil([&] { return clone->Values == QList<double>{12000, 13200}; }, 5000))
        << clone->Names.join(',').toStdString();
    stopOther();
}

}  // namespace
