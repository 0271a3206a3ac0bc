// The report window's pie chart and legend follow a change to the records
// they name while the window is open: a project renamed (in letter case too)
// or given another colour, a category renamed in its editor, a project
// merged into another, a session deleted. No reload by hand: what the
// program itself sets off must reach the chart.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class PieChartFollowsRecords : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        build = newProject("Build");
        code = newCategory("Code", Currency());
        meet = newCategory("Meetings", Currency());
        designWork = design->AddSession(Date::now(), 3600, QStringLiteral("work"), code, Currency(), Currency(),
                                        QString(), true, false, nullptr, false, QString(), true, false);
        build->AddSession(Date::now(), 1800, QStringLiteral("more"), meet, Currency(), Currency(), QString(), true,
                          false, nullptr, false, QString(), true, false);
        flush();
    }
    void TearDown() override {
        delete win.data();
        CloudRecordsFixture::TearDown();
    }
    // A fresh report window, shown, its chart locked on that grouping.
    Graph* openChart(int grouping) {
        delete win.data();
        win = new ReportWin(false, true);
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
        auto* chart = win->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->SetMode(grouping, true);
        chart->LockShowWhat = true;
        return chart;
    }
    // What the legend lists, top to bottom.
    QStringList legend() const {
        QStringList out;
        auto* l = win->findChild<GraphLegend*>();
        for (int i = 0; l && i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0);
        return out;
    }
    std::shared_ptr<Project> design, build;
    std::shared_ptr<Category> code, meet;
    std::shared_ptr<Session> designWork;
    QPointer<ReportWin> win;
};

TEST_F(PieChartFollowsRecords, RenamesAndColoursReachTheOpenChart) {
    struct Row {
        const char* id;
        int grouping;
        std::function<void()> change;
        QStringList names;  // the chart's, smallest first
        QStringList legend;
        QColor largest;  // the colour of the larger slice, when it changed
    };
    const Row rows[] = {
        {"R1_ProjectRenamed", Graph::kProjects, [this] { design->SetName("Design Work"); },
         {"Build", "Design Work"}, {"Design Work", "Build"}, QColor()},
        {"R2_ProjectRenamedInLetterCase", Graph::kProjects, [this] { design->SetName("DESIGN"); },
         {"Build", "DESIGN"}, {"DESIGN", "Build"}, QColor()},
        {"R3_ProjectRecoloured", Graph::kProjects, [this] { design->SetIconColor(0x00FF00); },
         {"Build", "Design"}, {"Design", "Build"}, QColor(0, 255, 0)},
        {"R4_CategoryRenamed", Graph::kCategories, [this] {
             // Through its editor, as the user renames it.
             EditCategoryDialog d;
             d.Init(nullptr, code);
             d.show();
             d.Name_f->setText(QStringLiteral("Coding"));
             d.OK->click();
         },
         {"Meetings", "Coding"}, {"Coding", "Meetings"}, QColor()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        design->SetName("Design");
        code->SetName("Code");
        flush();
        Graph* chart = openChart(row.grouping);
        ASSERT_EQ(chart->Names.size(), 2);
        row.change();
        flush();
        EXPECT_TRUE(waitUntil(
            [&] {
                return chart->Names == row.names && (!row.largest.isValid() || chart->Colors.value(1) == row.largest);
            },
            3000))
            << chart->Names.join(',').toStdString();
        EXPECT_EQ(legend(), row.legend);
    }
}

// R5, R6: a project merged into another, or a session deleted, while the
// chart shows them: the merged time joins the kept project's slice, the
// deleted time leaves.
TEST_F(PieChartFollowsRecords, MergesAndDeletionsReachTheOpenChart) {
    Graph* chart = openChart(Graph::kProjects);
    ASSERT_EQ(chart->Names, (QStringList{"Build", "Design"}));
    app->ProjectKeeper->MergeProjects(design, build);
    flush();
    EXPECT_TRUE(waitUntil([&] { return chart->Names == QStringList{"Design"}; }, 3000))
        << chart->Names.join(',').toStdString();
    EXPECT_EQ(chart->Values, QList<double>{5400});
    EXPECT_EQ(legend(), QStringList{"Design"});

    designWork->Delete(false, nullptr, true, false);
    flush();
    EXPECT_TRUE(waitUntil([&] { return chart->Values == QList<double>{1800}; }, 3000))
        << chart->Names.join(',').toStdString();
    EXPECT_EQ(chart->Names, QStringList{"Design"});
}

}  // namespace
