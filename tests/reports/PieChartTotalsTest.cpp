// The pie chart's slices against sums worked out by hand: no second lost
// whatever the projects are called, one slice per name, the six largest kept
// for the top results; the legend's rows, their shares in another locale and
// their copy text read back by Python's csv; the hover tag; the colours of a
// highlighted slice and of a hue at the end of the colour wheel; the size of
// the copied picture.
#include "tests/reports/ChartFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/employee/cEmployee.h"
#include "tests/support/ReadBack.h"
#include "tests/support/ScopedLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>

#include <rapidcheck.h>

#include <numeric>
#include <set>

namespace {

class PieChartTotals : public ChartFixture {
protected:
    void select(std::initializer_list<int> rows) {
        host->legend->clearSelection();
        for (int r : rows)
            host->legend->topLevelItem(r)->setSelected(true);
    }
};

// T3: whatever the projects are called (case twins, a trailing blank) and
// however long each session, the slices hold every second, once, under
// names that are never repeated, smallest first.
TEST_F(PieChartTotals, EverySecondLandsInExactlyOneSlice) {
    std::vector<std::shared_ptr<Project>> projects;
    for (const char* n : {"Design", "design", "Build", "Dana Lee", "Dana Lee "})
        projects.push_back(newProject(QString::fromLatin1(n)));
    const bool held = rc::check("every second in one slice", [&](const std::vector<std::pair<uint8_t, uint16_t>>& drawn) {
        std::vector<std::shared_ptr<Session>> sessions;
        int64_t expected = 0;
        for (std::size_t i = 0; i < drawn.size() && i < 40; ++i) {
            // Whole minutes: the chart counts each session's rounded time,
            // and a session that is not rounded counts its whole minutes.
            const int64_t seconds = int64_t(drawn[i].second % 1667) * 60;
            sessions.push_back(addOnTheDay(projects[drawn[i].first % projects.size()], seconds));
            expected += seconds;
        }
        countLocked(Graph::kProjects, sessions);
        RC_ASSERT(chart->Names.size() == chart->Values.size());
        RC_ASSERT(chart->Colors.size() == chart->Values.size());
        RC_ASSERT(chart->Highlight.size() >= chart->Values.size());
        RC_ASSERT(std::accumulate(chart->Values.begin(), chart->Values.end(), 0.0) == double(expected));
        RC_ASSERT(chart->TotalValues == double(expected));
        RC_ASSERT(chart->Total == double(expected));
        RC_ASSERT(std::set<QString>(chart->Names.begin(), chart->Names.end()).size() ==
                  std::size_t(chart->Names.size()));
        RC_ASSERT(std::is_sorted(chart->Values.begin(), chart->Values.end()));
        for (bool on : chart->Highlight)
            RC_ASSERT(!on);
    });
    EXPECT_TRUE(held);
}

struct GroupingRow {
    const char* name;  // case id and what it shows
    int grouping;
    bool topOnly;
    // project name, seconds, team member's name ("" none)
    std::vector<std::tuple<const char*, int64_t, const char*>> sessions;
    QStringList names;  // expected, smallest first
    QList<double> values;
    double total;
    const char* caption;
};
void PrintTo(const GroupingRow& row, std::ostream* os) {
    *os << row.name;
}

class PieChartGroupings : public PieChartTotals, public ::testing::WithParamInterface<GroupingRow> {};

TEST_P(PieChartGroupings, SlicesHoldTheHandWorkedSums) {
    const GroupingRow& row = GetParam();
    std::map<QString, std::shared_ptr<Project>> projects;
    std::map<QString, std::shared_ptr<cEmployee>> members;
    std::vector<std::shared_ptr<Session>> sessions;
    int initials = 0;
    for (const auto& [project, seconds, member] : row.sessions) {
        auto& p = projects[QString::fromUtf8(project)];
        if (!p)
            p = newProject(QString::fromUtf8(project));
        std::shared_ptr<cEmployee> m;
        if (*member) {
            // Each session of a member row is a member record of its own:
            // two records may carry one name.
            m = cEmployee::makeLocal(QString::fromUtf8(member), QStringLiteral("M%1").arg(++initials));
            ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        }
        sessions.push_back(addOnTheDay(p, seconds, nullptr, m));
    }
    chart->ShowTopResultsOnly = row.topOnly;
    countLocked(row.grouping, sessions);
    EXPECT_EQ(chart->Names, row.names);
    EXPECT_EQ(chart->Values, row.values);
    EXPECT_EQ(chart->TotalValues, row.total);
    EXPECT_EQ(host->caption->text(), QString::fromLatin1(row.caption));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PieChartGroupings,
    ::testing::Values(
        // T4: two member records of one name: a slice each, as the list
        // keeps a row each, neither's time lost.
        GroupingRow{"T4_TwoMembersOfOneName",
                    Graph::kTeam,
                    false,
                    {{"Design", 600, "Dana Lee"}, {"Build", 900, "Dana Lee"}},
                    {"Dana Lee", "Dana Lee"},
                    {600, 900},
                    1500,
                    "TEAM"},
        // T5: seven projects, top results: the smallest leaves, and its
        // seconds with it.
        GroupingRow{"T5_TopSixOfSeven",
                    Graph::kProjects,
                    true,
                    {{"P1", 60, ""},
                     {"P2", 120, ""},
                     {"P3", 180, ""},
                     {"P4", 240, ""},
                     {"P5", 300, ""},
                     {"P6", 360, ""},
                     {"P7", 420, ""}},
                    {"P2", "P3", "P4", "P5", "P6", "P7"},
                    {120, 180, 240, 300, 360, 420},
                    1620,
                    "TOP PROJECTS"}),
    [](const ::testing::TestParamInfo<GroupingRow>& info) { return std::string(info.param.name); });

// L1, L4: the legend lists the largest slice first, with its share and time
// as the user's locale writes them; sorting by the share column reads them
// back the same way.
struct LegendRow {
    const char* name;
    const char* locale;
    QStringList expected;  // as shown, largest first
    QStringList sortedByShare;
};
void PrintTo(const LegendRow& row, std::ostream* os) {
    *os << row.name;
}

class PieChartLegend : public PieChartTotals, public ::testing::WithParamInterface<LegendRow> {};

TEST_P(PieChartLegend, RowsShowShareAndTimeAndSortByShare) {
    const LegendRow& row = GetParam();
    ScopedLocale locale(QString::fromLatin1(row.locale));
    auto a = newProject("A"), b = newProject("B"), c = newProject("C");
    countLocked(Graph::kProjects, {addOnTheDay(a, 360), addOnTheDay(b, 2400), addOnTheDay(c, 4440)});
    EXPECT_EQ(legendRows(), row.expected);
    host->legend->sortItems(1, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < host->legend->topLevelItemCount(); ++i)
        order << host->legend->topLevelItem(i)->text(1);
    EXPECT_EQ(order, row.sortedByShare);
}

INSTANTIATE_TEST_SUITE_P(Rows, PieChartLegend,
                         ::testing::Values(
                             // 360, 2400 and 4440 of 7200 seconds.
                             LegendRow{"L1_English",
                                       "en_US",
                                       {"C|61.7%|1:14|2", "B|33.3%|0:40|1", "A|5.0%|0:06|0"},
                                       {"5.0%", "33.3%", "61.7%"}},
                             LegendRow{"L4_German",
                                       "de_DE",
                                       {"C|61,7%|1:14|2", "B|33,3%|0:40|1", "A|5,0%|0:06|0"},
                                       {"5,0%", "33,3%", "61,7%"}}),
                         [](const ::testing::TestParamInfo<LegendRow>& info) { return std::string(info.param.name); });

// L5: a share below one percent is written without its leading zero in the
// digits of every locale, and sorting by the share column still reads it as
// the smallest. 1 and 249 of 250 minutes.
TEST_F(PieChartTotals, SharesBelowOnePercentLoseTheirLeadingZeroInEveryDigitSet) {
    const struct {
        const char* locale;
        QStringList ascending;
    } rows[] = {
        {"en_US", {".4%", "99.6%"}},
        {"de_DE", {",4%", "99,6%"}},
        {"ar_EG", {QString::fromUtf8("\u066b\u0664%"), QString::fromUtf8("\u0669\u0669\u066b\u0666%")}},
        {"mr_IN", {QString::fromUtf8(".\u096a%"), QString::fromUtf8("\u096f\u096f.\u096c%")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        countLocked(Graph::kProjects, {addOnTheDay(newProject("Big"), 249 * 60), addOnTheDay(newProject("Small"), 60)});
        host->legend->sortItems(1, Qt::AscendingOrder);
        QStringList order;
        for (int i = 0; i < host->legend->topLevelItemCount(); ++i)
            order << host->legend->topLevelItem(i)->text(1);
        EXPECT_EQ(order, row.ascending);
        ASSERT_EQ(host->legend->topLevelItemCount(), 2);
        EXPECT_EQ(host->legend->topLevelItem(0)->text(0), "Small");
    }
}

// L2, L3: the copied rows are read by a spreadsheet as three fields each,
// the name as the project is called, whatever characters it holds.
TEST_F(PieChartTotals, CopiedLegendRowsReadBackAsNameShareAndTime) {
    struct Row {
        const char* name;
        QStringList projects;  // 5400, 2700, 900, 0 seconds
        std::initializer_list<int> selected;
        QJsonArray expected;
    };
    const Row rows[] = {
        {"L2_PlainNames", {"C", "B", "A", "D"}, {0, 2},
         QJsonArray{QJsonArray{"C", "60.0%", "1:30"}, QJsonArray{"A", "10.0%", "0:15"}}},
        {"L3_TabQuoteAndLineBreak", {"Web\tShop", "\"Q\" Ltd", "Two\nLines", "D"}, {0, 1, 2},
         QJsonArray{QJsonArray{"Web\tShop", "60.0%", "1:30"}, QJsonArray{"\"Q\" Ltd", "30.0%", "0:45"},
                    QJsonArray{"Two\nLines", "10.0%", "0:15"}}},
    };
    const int64_t seconds[] = {5400, 2700, 900, 0};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::shared_ptr<Session>> sessions;
        for (int i = 0; i < 4; ++i)
            sessions.push_back(addOnTheDay(newProject(row.projects[i]), seconds[i]));
        countLocked(Graph::kProjects, sessions);
        ASSERT_EQ(host->legend->topLevelItemCount(), 4);
        select(row.selected);
        host->legend->_EditCopy_Action();
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.endsWith('\n'));
        EXPECT_EQ(ReadBack::TabText(copied), row.expected) << copied.toStdString();
    }
    select({});
    host->legend->_EditCopy_Action();
    EXPECT_EQ(QApplication::clipboard()->text(), QString()) << "no row selected: nothing copied";
}

// L6: the tag of the slice in the pointer's direction; none in the corner.
TEST_F(PieChartTotals, HoverTagNamesTheSliceInThePointersDirection) {
    chart->ScaleFactorOverride = 1;
    countLocked(Graph::kProjects, {addOnTheDay(newProject("A"), 120), addOnTheDay(newProject("B"), 360)});
    ASSERT_EQ(chart->Names, (QStringList{"A", "B"}));
    // Straight left of the pie's centre (78.5, 68.5): half way round.
    chart->Event_MouseMove(20, 68);
    EXPECT_EQ(chart->HelpText, QStringLiteral("B\n75.0%\n0:06"));
    // Straight below it: the first quarter, the end of A's slice.
    chart->Event_MouseMove(78, 130);
    EXPECT_EQ(chart->HelpText, QStringLiteral("A\n25.0%\n0:02"));
    // The control is 160 by 150 points: its bottom-right 40 by 40 shows none.
    chart->Event_MouseMove(150, 140);
    EXPECT_EQ(chart->HelpText, QString());
}

// P1, P2: a highlighted slice is its hue at full brightness, and a hue that
// reaches the end of the wheel is red; never an invalid colour, which draws
// black.
TEST_F(PieChartTotals, HighlightedAndEndOfWheelColoursAreTheirHues) {
    chart->ScaleFactorOverride = 1;
    const auto p = newProject("Design");
    struct Row {
        const char* name;
        double start, change;
        int highlighted;  // slice index, -1 none
        int slice;        // the slice looked at
        QColor colour;    // its colour as drawn
    };
    // Three categories of 1200, 2400 and 3600 s: slices 0..2 in that order,
    // 60°, 120° and 180° wide from 3 o'clock, clockwise.
    const Row rows[] = {
        // hue 0.12 at brightness 0.9 + 0.3: the full-brightness colour.
        {"P1_HighlightedDefaultColour", 0, 0.12, 1, 1, QColor::fromHsvF(0.12f, 1.0f, 1.0f)},
        // hues 0.5, 0.75, then exactly 1.0: red at brightness 0.9.
        {"P2_HueOfExactlyOne", 0.5, 0.25, -1, 2, QColor::fromHsvF(0.0f, 1.0f, 0.9f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->GraphStartColor = row.start;
        app->Prefs->GraphColorChange = row.change;
        std::vector<std::shared_ptr<Session>> sessions;
        int64_t seconds = 0;
        for (const char* name : {"One", "Two", "Three"})
            sessions.push_back(addOnTheDay(p, seconds += 1200, newCategory(QString::fromLatin1(name) + row.name, Currency())));
        countLocked(Graph::kCategories, sessions);
        ASSERT_EQ(chart->Values, (QList<double>{1200, 2400, 3600}));
        for (int i = 0; i < chart->Highlight.size(); ++i)
            chart->SetHighLight(i, i == row.highlighted);
        QImage picture(chart->width(), chart->height(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        chart->GetPiePicture(picture, 0);
        // 40 pixels out from the centre along the slice's bisector: 30°,
        // 120° or 270° clockwise from 3 o'clock.
        const double m = row.slice == 0 ? M_PI / 6 : row.slice == 1 ? M_PI / 3 * 2 : M_PI * 1.5;
        const QColor seen = picture.pixelColor(int(78.5 + 40 * std::cos(m)), int(68.5 + 40 * std::sin(m)));
        EXPECT_NEAR(seen.red(), row.colour.red(), 3) << seen.name().toStdString();
        EXPECT_NEAR(seen.green(), row.colour.green(), 3) << seen.name().toStdString();
        EXPECT_NEAR(seen.blue(), row.colour.blue(), 3) << seen.name().toStdString();
        EXPECT_TRUE(chart->Colors.value(row.slice).isValid());
    }
}

// P3: the copied picture holds the pie and its inset, 2.5% more each way.
TEST_F(PieChartTotals, CopiedPictureSizeFollowsTheScale) {
    countLocked(Graph::kProjects, {addOnTheDay(newProject("A"), 600), addOnTheDay(newProject("B"), 1200)});
    for (const auto& [scale, size] : {std::pair{1.0, QSize(150, 140)}, std::pair{2.0, QSize(291, 280)}}) {
        chart->ScaleFactorOverride = scale;
        chart->_EditCopy_Action();
        EXPECT_EQ(QApplication::clipboard()->image().size(), size) << "scale " << scale;
    }
}

}  // namespace
