// The graph panel: for each mode, segment and report subtotal list, whether
// it shows and what the pie groups, with the lock and the top-results flag;
// a view with details leaves it alone, and a kind already shown changes
// nothing in the graph.
#include "tests/ui/controls/ViewDataFixture.h"

#include "model/money/Number.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/GraphSessionList.h"
#include "ui/controls/UIState.h"
#include "ui/main/GraphAndLegend.h"

#include <QHeaderView>
#include <QLabel>

namespace {

// Sessions of today in two projects, two categories and two clients: every
// kind the panel asks for has slices, so the graph keeps the kind it is given.
class TodaysSessions : public GraphSessionList {
public:
    std::vector<std::shared_ptr<Session>> GetActiveSessions() override { return sessions; }
    bool HaveSession(const std::shared_ptr<Session>& s) override {
        return std::find(sessions.begin(), sessions.end(), s) != sessions.end();
    }
    bool isSessionValid(const std::shared_ptr<Session>&) override { return true; }
    void SetGraph(Graph*) override {}
    QObject* ListObject() override { return &object; }
    std::vector<std::shared_ptr<Session>> sessions;
    QObject object;
};

}  // namespace

class GraphPanelTest : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        makeRecords();
        list.sessions = {newSession(a1, 3600, QStringLiteral("one"), catX),
                         newSession(b1, 1800, QStringLiteral("two"), catY)};
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        panel = new GraphAndLegend(window.get());
        window->show();
        state = std::make_unique<UIState>();
        panel->Init(state.get(), &list);
        panel->TheGraph->Reload();  // as the list does after it builds its rows
    }
    void TearDown() override {
        window.reset();
        state.reset();
        ViewDataFixture::TearDown();
    }
    // The panel and its graph, in one line.
    QString shown() const {
        const Graph* g = panel->TheGraph;
        return QStringLiteral("%1 top %2 kind %3 %4")
            .arg(panel->isHidden() ? "hidden" : "shown", g->ShowTopResultsOnly ? "on" : "off")
            .arg(g->ShowWhat)
            .arg(g->LockShowWhat ? "locked" : "free");
    }

    TodaysSessions list;
    std::unique_ptr<QWidget> window;
    GraphAndLegend* panel = nullptr;
    std::unique_ptr<UIState> state;
};

TEST_F(GraphPanelTest, ModeSegmentAndReportSubtotalsChooseWhatThePieShows) {
    EXPECT_EQ(panel->TheGraph->myLabel, panel->lGraphTitle) << "the graph writes the panel's title";
    EXPECT_EQ(panel->TheLegend->MyGraph, panel->TheGraph);
    EXPECT_EQ(panel->TheGraph->MyLegend, panel->TheLegend);
    struct Row {
        const char* name;
        int mode;
        int64_t segment;  // 0: enter a back view of that kind instead (see mode)
        bool details;
        std::vector<int64_t> reports;
        bool result;
        const char* shown;
    };
    const Row rows[] = {
        {"timesheet: today's projects", 1, 1, false, {}, true, "shown top off kind 3 free"},
        {"timesheet projects: the top projects", 1, 3, false, {}, true, "shown top on kind 0 locked"},
        {"timesheet clients", 1, 2, false, {}, true, "shown top off kind 4 locked"},
        {"timesheet categories", 1, 4, false, {}, true, "shown top off kind 1 locked"},
        {"timesheet reports by month then category: the month is skipped", 1, 5, false, {6, 3}, false,
         "shown top off kind 1 locked"},
        {"favourites hide the panel", 2, 1, false, {}, true, "hidden top off kind 1 locked"},
        {"back to the timesheet: shown again", 1, 2, false, {}, true, "shown top off kind 4 locked"},
        {"another timesheet segment leaves the graph as it was", 1, 6, false, {}, false,
         "shown top off kind 4 locked"},
        {"reports by day only: projects, free", 5, 1, false, {4}, false, "shown top off kind 0 free"},
        {"reports by team member", 5, 1, false, {8, 7}, false, "shown top off kind 2 locked"},
        {"reports without subtotals: projects, free", 5, 1, false, {}, false, "shown top off kind 0 free"},
        {"projects mode, first segment: clients", 3, 1, false, {}, true, "shown top off kind 4 locked"},
        {"projects mode, another segment: projects", 3, 3, false, {}, true, "shown top off kind 0 locked"},
        {"a view with details keeps the panel as it was", 2, 1, true, {}, true, "shown top off kind 0 locked"},
        {"the back view of a client row: all projects", 12, 22, false, {}, true, "shown top off kind 0 locked"},
        {"any other back view: the top projects, free, also where kind 0 already shows", 13, 7, false, {}, true,
         "shown top on kind 0 free"},
        {"a new kind, then kind 0 free in a back view", 3, 1, false, {}, true, "shown top off kind 4 locked"},
        {"", 13, 7, false, {}, true, "shown top on kind 0 free"},
    };
    for (const Row& row : rows) {
        state->SetMode(row.mode, false);
        state->GetCurrentState()->SetSegmentedLabelState(row.segment);
        ViewData& v = *state->GetCurrentState()->ViewData();
        v.SetShowDetails(row.details);
        v.ReportSubtotals = row.reports;
        EXPECT_EQ(panel->ReceiveBC(QVariant::fromValue(state.get())), row.result) << row.name;
        EXPECT_EQ(shown(), QLatin1String(row.shown)) << row.name;
    }

    // The real post reaches the panel.
    state->SetMode(2, false);
    state->GetCurrentState()->ViewData()->SetShowDetails(false);
    state->Update(true);
    EXPECT_TRUE(panel->isHidden());
    state->SetMode(1, false);
    state->GetCurrentState()->SetSegmentedLabelState(1);
    state->GetCurrentState()->ViewData()->SetShowDetails(false);
    state->Update(true);
    EXPECT_EQ(shown(), QStringLiteral("shown top off kind 3 free"));
    EXPECT_EQ(panel->lGraphTitle->text(), QStringLiteral("TODAY"));

    const QString warnings = Debug::WarningHistory();
    EXPECT_FALSE(panel->ReceiveBC(QVariant(QStringLiteral("x"))));
    EXPECT_TRUE(logSince(warnings).contains(QStringLiteral("GraphAndLegend.ReceiveBC received unknown broadcast")));
    EXPECT_EQ(shown(), QStringLiteral("shown top off kind 3 free"));

    panel->Event_Close();
    EXPECT_EQ(panel->UISTate, nullptr);
    state->SetMode(2, false);
    state->Update(true);
    EXPECT_FALSE(panel->isHidden()) << "a closed panel follows no more posts";
}

// Case C10: the legend sorted by its Name heading reads the names as the
// session list beside it does, in the user's language: "Äpfel" with the A's
// in German, "Ål" and "Öl" after "Zink" in Swedish, case twins side by side.
TEST_F(GraphPanelTest, LegendSortedByNameInTheUsersLanguage) {
    const QLocale saved;
    const struct {
        const char* id;
        const char* locale;
        QStringList slices;
        QStringList expected;
    } cases[] = {
        {"de_DE", "de_DE", {QStringLiteral("Zebra"), QStringLiteral("Äpfel"), QStringLiteral("birne")},
         {QStringLiteral("Äpfel"), QStringLiteral("birne"), QStringLiteral("Zebra")}},
        {"de_DE twins", "de_DE", {QStringLiteral("Zug"), QStringLiteral("apfel"), QStringLiteral("Ärger"),
                                  QStringLiteral("Apfel")},
         {QStringLiteral("Apfel"), QStringLiteral("apfel"), QStringLiteral("Ärger"), QStringLiteral("Zug")}},
        {"sv_SE", "sv_SE", {QStringLiteral("Öl"), QStringLiteral("Zink"), QStringLiteral("Ål")},
         {QStringLiteral("Zink"), QStringLiteral("Ål"), QStringLiteral("Öl")}},
        {"fr_FR", "fr_FR", {QStringLiteral("Zoé"), QStringLiteral("élodie"), QStringLiteral("Eric")},
         {QStringLiteral("élodie"), QStringLiteral("Eric"), QStringLiteral("Zoé")}},
    };
    Graph& g = *panel->TheGraph;
    GraphLegend& legend = *panel->TheLegend;
    if (!app->TimeFormatter)
        app->TimeFormatter = std::make_shared<Number>();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        g.SetNames(row.slices);
        QList<double> values;
        for (qsizetype i = 0; i < row.slices.size(); ++i)
            values << 600.0 * double(i + 1);
        g.SetValues(values, true);
        legend.Update();
        // A click on the heading sorts ascending; a second one descending,
        // so a case starts from the first click of a fresh pair.
        Q_EMIT legend.header()->sectionClicked(1);
        Q_EMIT legend.header()->sectionClicked(0);
        QStringList names;
        for (int i = 0; i < legend.topLevelItemCount(); ++i)
            names << legend.topLevelItem(i)->text(0);
        EXPECT_EQ(names, row.expected);
    }
    QLocale::setDefault(saved);
}
