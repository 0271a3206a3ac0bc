// What a user reads off the pie chart, against the lines of the list beside
// it worked out by hand: sessions of odd seconds, timers over both nights the
// clocks change, an expense, a report of last month with a session running
// over its last midnight, rounding that arrives from the other computer while
// the chart is shown, a running timer under rounding; the main window's chart
// under a category filter (while sessions change category into and out of
// it) and with archived projects left out and then included; a report of
// open work as a session is marked done; the report's chart folded away
// while work is added, and a bulk arrival under the freeze; the large window,
// enlarged, after an edit; two records of one name, a slice and a selected
// row each; names long, right-to-left and holding a tab, in the legend, the
// hover tag and the copied rows; the grabbed picture against the tag.
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <functional>

namespace {

class PieChartAgainstTheLines : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        if (win)
            delete win->theGraphLargeWin.data();
        delete win.data();
        delete main.data();
        CloudRecordsFixture::TearDown();
    }
    // A fresh report window, shown, its chart locked on projects.
    Graph* openReport() {
        delete win.data();
        win = new ReportWin(false, true);
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
        auto* chart = win->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->SetMode(Graph::kProjects, true);
        chart->LockShowWhat = true;
        flush();
        return chart;
    }
    // The main window in its reports mode, a summary by project, its chart
    // locked on projects.
    Graph* openMain(const std::shared_ptr<Project>& shown) {
        app->Prefs->SetDefaultProject(shown);
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        main = new MainWindow(40, 40, 1100, 700, 1, 1, shown);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        main->TheUIState()->SetMode(5, false);
        view().SetShowDetails(false);
        view().ReportSubtotals = {1};
        main->TheUIState()->Update(true);
        flush();
        QCoreApplication::processEvents();
        Graph* chart = mainPanel()->TheGraph;
        chart->SetMode(Graph::kProjects, true);
        chart->LockShowWhat = true;
        return chart;
    }
    GraphAndLegend* mainPanel() const { return main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend")); }
    ViewData& view() { return *main->TheUIState()->GetCurrentState()->ViewData(); }
    GraphLegend* legend() const { return win->findChild<GraphLegend*>(); }

    // The legend's rows, top to bottom: "name|share|time"; sorted when the
    // shares tie, since equal slices keep no set order.
    static QStringList rowsOf(const GraphLegend* l, bool sorted = false) {
        QStringList out;
        for (int i = 0; l && i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = l->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        if (sorted)
            out.sort();
        return out;
    }
    QString rows(bool sorted = false) const { return rowsOf(legend(), sorted).join(", "); }
    bool reaches(const std::function<QString()>& shown, const QString& want) {
        return waitUntil(
            [&] {
                flush();
                return shown() == want;
            },
            3000);
    }

    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, const Date& when, int64_t seconds,
                                const std::shared_ptr<Category>& cat = nullptr) {
        return p->AddSession(when, seconds, QStringLiteral("work"), cat, Currency(), Currency(), QString(), true,
                             false, nullptr, false, QString(), true, false);
    }
    std::shared_ptr<Session> timed(const std::shared_ptr<Project>& p, int64_t seconds,
                                   const std::shared_ptr<Category>& cat = nullptr) {
        return at(p, Date::now(), seconds, cat);
    }
    // A team member record of its own, whatever others are called.
    std::shared_ptr<cEmployee> member(const char* name, const char* initials) {
        auto m = cEmployee::makeLocal(QString::fromUtf8(name), QString::fromUtf8(initials));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        return m;
    }
    // As the list's cells change a session: the change, then its post.
    void edit(const std::shared_ptr<Session>& s, const std::function<void()>& change) {
        change();
        s->Update(false, false, std::nullopt, false);
        flush();
    }
    // The grabbed chart's colour at this angle (0 at 3 o'clock, clockwise)
    // and distance in points from the pie's centre.
    static QColor pixel(QWidget* chart, const Graph* g, double angle, double radius) {
        const QImage img = chart->grab().toImage();
        const double scale = img.devicePixelRatio();
        const double cx = g->InsetLeft + 137 * scale / 2.0;
        const double cy = g->InsetTop + 137 * scale / 2.0;
        return img.pixelColor(int(cx + radius * scale * std::cos(angle)), int(cy + radius * scale * std::sin(angle)));
    }
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    }
    // The pointer comes to rest at this angle and distance (points) from the
    // pie's centre.
    static void hover(Graph* chart, double angle, double radius) {
        const QPoint p(int(chart->InsetLeft + 68.5 + radius * std::cos(angle)),
                       int(chart->InsetTop + 68.5 + radius * std::sin(angle)));
        QTest::mouseMove(chart, p);
        QMouseEvent move(QEvent::MouseMove, QPointF(p), chart->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
    }

    QPointer<ReportWin> win;
    QPointer<MainWindow> main;
};

// ---------------------------------------------------------------- sums

struct SumRow {
    const char* id;
    std::function<void(PieChartAgainstTheLines&)> make;
    QString rows;  // the report's legend, top to bottom
};
void PrintTo(const SumRow& row, std::ostream* os) {
    *os << row.id;
}
class PieChartSumsByHand : public PieChartAgainstTheLines, public ::testing::WithParamInterface<SumRow> {};

TEST_P(PieChartSumsByHand, LegendRowsAreTheLinesSums) {
    GetParam().make(*this);
    flush();
    if (!win)
        openReport();
    EXPECT_TRUE(reaches([&] { return rows(); }, GetParam().rows)) << rows().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PieChartSumsByHand,
    ::testing::Values(
        // A2: the lines show 10 m, 10 m and 1 m: 1200 s against 60 s. Counted
        // in seconds (1318 s) the shares would read 95.6% and 4.4%, and Design
        // 0:21, a minute over its lines.
        SumRow{"A2_TheMinutesTheLinesShow",
               [](PieChartAgainstTheLines& t) {
                   const auto design = t.newProject("Design");
                   t.timed(design, 659);
                   t.timed(design, 659);
                   t.timed(t.newProject("Build"), 60);
               },
               "Design|95.2%|0:20, Build|4.8%|0:01"},
        // A5: an expense of 500.00 with no time, in Supplies: no share moves.
        SumRow{"A5_AnExpenseMovesNoShare",
               [](PieChartAgainstTheLines& t) {
                   t.timed(t.newProject("Alpha"), 1800);
                   t.timed(t.newProject("Beta"), 5400);
                   t.newProject("Supplies")->AddExpense(Date::now(), 0, QStringLiteral("paper"), nullptr,
                                                        Currency::fromCents(50000), Currency(), QString(), true, false,
                                                        nullptr, false, QString(), true);
               },
               "Beta|75.0%|1:30, Alpha|25.0%|0:30, Supplies|.0%|0:00"},
        // A9: the report of last month (February 2026; today is 10 March).
        // Alpha's session of 28 February 23:30 runs an hour, into 1 March,
        // and counts whole; Beta's of 1 March 00:00 is this month's. Each
        // moment is on the wall clock with the offset of its own day, which
        // in America is not today's (summer time began on 8 March).
        SumRow{"A9_LastMonthWithASessionOverItsLastMidnight",
               [](PieChartAgainstTheLines& t) {
                   const auto alpha = t.newProject("Alpha");
                   const auto beta = t.newProject("Beta");
                   t.at(alpha, Utils::OnLocalClock(Date::fromLocalFields(2026, 2, 1, 0, 0, 0)), 1800);
                   t.at(alpha, Utils::OnLocalClock(Date::fromLocalFields(2026, 2, 28, 23, 30, 0)), 3600);
                   t.at(beta, Utils::OnLocalClock(Date::fromLocalFields(2026, 2, 15, 9, 0, 0)), 1800);
                   t.at(beta, Utils::OnLocalClock(Date::fromLocalFields(2026, 3, 1, 0, 0, 0)), 3600);
                   t.flush();
                   t.openReport();
                   auto* pop = t.win->ControlAs<DatePop_o>(QStringLiteral("DatePop"));
                   pop->SetDate(QStringLiteral("All Dates"));
                   pop->SetDate(QStringLiteral("Last Month"));
               },
               "Alpha|75.0%|1:30, Beta|25.0%|0:30"}));

// A4: timers run over the nights the clocks change in New York. Autumn: from
// 00:30 EDT to 01:30 EST is two hours; spring: from 01:30 EST to 03:30 EDT is
// one. The chart counts the time timed, not the clock's difference.
TEST_F(PieChartAgainstTheLines, A4_TimersOverTheNightsTheClocksChange) {
    const ScopedTZ zone("America/New_York");
    const struct {
        const char* night;
        QDateTime start;
        int64_t timed;
        const char* rows;  // sorted by name
    } nights[] = {
        {"autumn", QDateTime(QDate(2026, 11, 1), QTime(0, 30), QTimeZone("America/New_York")), 7200,
         "Day|33.3%|1:00, Night|66.7%|2:00"},
        {"spring", QDateTime(QDate(2026, 3, 8), QTime(1, 30), QTimeZone("America/New_York")), 3600,
         "Day|50.0%|1:00, Night|50.0%|1:00"},
    };
    for (const auto& n : nights) {
        SCOPED_TRACE(n.night);
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        clock->setNow(n.start.toMSecsSinceEpoch());
        const auto night = timed(newProject("Night"), 0);
        night->StartTiming(false);
        timed(newProject("Day"), 3600);
        flush();
        advance(n.timed);
        night->StopTiming(true, true);
        flush();
        openReport();
        EXPECT_TRUE(reaches([&] { return rows(true); }, QString::fromLatin1(n.rows))) << rows().toStdString();
    }
}

// A10: the other computer sets rounding up to 30 minutes while the report
// shows Design's 10 and Build's 50 minutes: the open chart rounds as the
// lines now do, 30 and 60 minutes.
TEST_F(PieChartAgainstTheLines, A10_RoundingFromTheOtherComputerReachesTheOpenChart) {
    for (const auto& s : {timed(newProject("Design"), 600), timed(newProject("Build"), 3000)})
        s->SetDoNotRound(false);
    flush();
    openReport();
    ASSERT_EQ(rows(), "Build|83.3%|0:50, Design|16.7%|0:10");
    auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
    incoming->AddDataPrivate(QStringLiteral("Rounding"), QStringLiteral("up"));
    incoming->AddDataPrivate(QStringLiteral("RoundIncr"), qint64(30));
    incoming->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), qint64(0));
    app->Prefs->ReceiveBC(QVariant::fromValue(incoming));
    flush();
    ASSERT_EQ(app->Prefs->RoundIncr.load(), 30);
    EXPECT_TRUE(reaches([&] { return rows(); }, "Build|66.7%|1:00, Design|33.3%|0:30")) << rows().toStdString();
}

// A11 (added after reading): rounding up to 15 minutes while Beta's timer
// runs: a running timer is not rounded while it runs, so the lines show
// Alpha's 20 minutes as 0:30 and Beta's 7 as 0:07; the chart counts those,
// 1800 s against 420 s, and its total is the list's.
TEST_F(PieChartAgainstTheLines, A11_ARunningTimerUnderRoundingCountsAsItsLineShows) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->FixBounds();
    timed(newProject("Alpha"), 1200)->SetDoNotRound(false);
    const auto running = timed(newProject("Beta"), 0);
    running->SetDoNotRound(false);
    running->StartTiming(false);
    flush();
    Graph* chart = openReport();
    advance(420);
    running->PerformAction();
    flush();
    EXPECT_TRUE(reaches([&] { return rows(); }, "Alpha|81.1%|0:30, Beta|18.9%|0:07")) << rows().toStdString();
    EXPECT_EQ(chart->Total, win->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetTotalTime(true, false));
    running->StopTiming(true, true);
    flush();
}

// ---------------------------------------------------------------- the main window's list decides

// A7, B6, B6b: the list shows Writing only. Alpha/Writing 0:30, Alpha/Coding
// 1:00, Beta/Writing 0:30, Gamma/Writing 1:00. Beta's session then goes to
// Coding (it leaves the list, and must leave the chart); Alpha's Coding hour
// goes to Writing (it joins both).
TEST_F(PieChartAgainstTheLines, A7_B6_TheCategoryFilterDecidesWhatCounts) {
    const auto writing = newCategory("Writing", Currency());
    const auto coding = newCategory("Coding", Currency());
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    const auto gamma = newProject("Gamma");
    timed(alpha, 1800, writing);
    const auto alphaCoding = timed(alpha, 3600, coding);
    const auto betaWriting = timed(beta, 1800, writing);
    timed(gamma, 3600, writing);
    flush();
    Graph* chart = openMain(alpha);
    view().SetCategories({writing});
    main->TheUIState()->Update(true);
    flush();
    chart->SetMode(Graph::kProjects, true);
    const auto shown = [&] { return rowsOf(mainPanel()->TheLegend, true).join(", "); };
    ASSERT_TRUE(reaches(shown, "Alpha|25.0%|0:30, Beta|25.0%|0:30, Gamma|50.0%|1:00")) << shown().toStdString();

    edit(betaWriting, [&] { betaWriting->SetTheCategory(coding); });
    EXPECT_TRUE(reaches(shown, "Alpha|33.3%|0:30, Gamma|66.7%|1:00")) << shown().toStdString();

    edit(alphaCoding, [&] { alphaCoding->SetTheCategory(writing); });
    EXPECT_TRUE(reaches(shown, "Alpha|60.0%|1:30, Gamma|40.0%|1:00")) << shown().toStdString();
    EXPECT_EQ(mainPanel()->lGraphTitle->text(), "PROJECTS");
}

// A8: archived Old 1:00 beside New 1:00 and Cur 0:30. Left out, the shares
// are of 1:30; included, of 2:30.
TEST_F(PieChartAgainstTheLines, A8_ArchivedProjectsCountOnlyWhenTheListShowsThem) {
    const auto old = newProject("Old");
    const auto fresh = newProject("New");
    const auto cur = newProject("Cur");
    timed(old, 3600);
    timed(fresh, 3600);
    timed(cur, 1800);
    old->SetArchived(true);
    flush();
    openMain(fresh);
    const auto shown = [&] { return rowsOf(mainPanel()->TheLegend).join(", "); };
    ASSERT_TRUE(reaches(shown, "New|66.7%|1:00, Cur|33.3%|0:30")) << shown().toStdString();

    view().SetShowArchived(true);
    main->TheUIState()->Update(true);
    flush();
    mainPanel()->TheGraph->SetMode(Graph::kProjects, true);
    EXPECT_TRUE(reaches([&] { return rowsOf(mainPanel()->TheLegend, true).join(", "); },
                        "Cur|20.0%|0:30, New|40.0%|1:00, Old|40.0%|1:00"))
        << shown().toStdString();
}

// B6c (added after reading): the report leaves done sessions out
// ("Invoiced / Reported" unticked); Beta's session is marked done while the
// chart shows it, and later not done again.
TEST_F(PieChartAgainstTheLines, B6c_ASessionMarkedDoneLeavesAReportOfOpenWork) {
    timed(newProject("Alpha"), 3600);
    const auto betaWork = timed(newProject("Beta"), 1800);
    timed(newProject("Gamma"), 1800);
    flush();
    openReport();
    auto* done = win->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"));
    if (done->isChecked())
        done->click();
    flush();
    ASSERT_TRUE(reaches([&] { return rows(true); }, "Alpha|50.0%|1:00, Beta|25.0%|0:30, Gamma|25.0%|0:30"))
        << rows().toStdString();
    betaWork->SetTickedAndRepost(true);
    flush();
    EXPECT_TRUE(reaches([&] { return rows(true); }, "Alpha|66.7%|1:00, Gamma|33.3%|0:30")) << rows().toStdString();
    betaWork->SetTickedAndRepost(false);
    flush();
    EXPECT_TRUE(reaches([&] { return rows(true); }, "Alpha|50.0%|1:00, Beta|25.0%|0:30, Gamma|25.0%|0:30"))
        << rows().toStdString();
}

// ---------------------------------------------------------------- shown, hidden, frozen, enlarged

// B7: the report's chart folded away (its triangle) while Gamma's two hours
// are added beside Alpha's and Beta's hour; shown again, it has them.
TEST_F(PieChartAgainstTheLines, B7_AChartFoldedAwayCatchesUpWhenShown) {
    timed(newProject("Alpha"), 3600);
    timed(newProject("Beta"), 3600);
    flush();
    Graph* chart = openReport();
    ASSERT_EQ(rows(true), "Alpha|50.0%|1:00, Beta|50.0%|1:00");
    win->ShowHideChart(false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(chart->isVisible());
    timed(newProject("Gamma"), 7200);
    flush();
    waitUntil([] { return false; }, 800);  // the deferred update falls due while folded
    win->ShowHideChart(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(chart->isVisible());
    EXPECT_TRUE(reaches([&] { return rows(true); }, "Alpha|25.0%|1:00, Beta|25.0%|1:00, Gamma|50.0%|2:00"))
        << rows().toStdString();
}

// B8: under the application's freeze (as a sync brings rows) 22 new sessions
// of ten minutes arrive in Bulk beside Alpha's hour: when it ends, the
// report's chart and the main window's show 3:40 against 1:00.
TEST_F(PieChartAgainstTheLines, B8_SessionsArrivingUnderTheFreezeReachBothCharts) {
    const auto alpha = newProject("Alpha");
    const auto bulk = newProject("Bulk");
    timed(alpha, 3600);
    timed(bulk, 0);
    flush();
    openReport();
    openMain(alpha);
    const QString want = "Bulk|78.6%|3:40, Alpha|21.4%|1:00";
    app->Freeze = true;
    for (int i = 0; i < 22; ++i)
        timed(bulk, 600);
    flush();
    app->Unfreeze(0);
    flush();
    EXPECT_TRUE(reaches([&] { return rows(); }, want)) << "report: " << rows().toStdString();
    EXPECT_TRUE(reaches([&] { return rowsOf(mainPanel()->TheLegend).join(", "); }, want))
        << "main: " << rowsOf(mainPanel()->TheLegend).join(", ").toStdString();
}

// B9: the large window made large (800 by 800), then Beta's hour edited to
// three: its chart counts 1:00 and 3:00, Beta's colour lies past the quarter
// mark, and the pointer at the quarter mark of its pie reads Alpha's 25.0%.
TEST_F(PieChartAgainstTheLines, B9_TheEnlargedWindowFollowsAnEdit) {
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    alpha->SetIconColor(0x990000);
    beta->SetIconColor(0x000099);
    timed(alpha, 3600);
    const auto betaWork = timed(beta, 3600);
    flush();
    openReport();
    win->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(win->theGraphLargeWin);
    GraphLargeWin* large = win->theGraphLargeWin.data();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(large));
    large->resize(800, 800);
    QCoreApplication::processEvents();
    GraphClone* clone = large->TheGraph();
    ASSERT_GT(clone->width(), 700);

    edit(betaWork, [&] { betaWork->SetTime(10800); });
    ASSERT_TRUE(waitUntil([&] { return clone->Values == QList<double>{3600, 10800}; }, 3000))
        << clone->Names.join(',').toStdString();
    EXPECT_EQ(clone->Names, (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(near(pixel(clone, clone, M_PI / 4, 40), QColor(0x99, 0, 0)))
        << pixel(clone, clone, M_PI / 4, 40).name().toStdString();
    EXPECT_TRUE(near(pixel(clone, clone, 3 * M_PI / 4, 40), QColor(0, 0, 0x99)))
        << pixel(clone, clone, 3 * M_PI / 4, 40).name().toStdString();
    hover(clone, M_PI / 4, 40);
    EXPECT_EQ(clone->HelpText, "Alpha\n25.0%\n1:00");
}

// ---------------------------------------------------------------- two records of one name

// N1-N4 (added after reading): two records of one name, as a team of two
// people called Dana Lee, or a "Website" project for each of two clients,
// brings. The list beside the chart keeps them in rows of their own, so the
// chart keeps a slice for each: 3:00 and 1:00 beside the other 2:00, never
// one slice of 4:00 that neither record holds.
TEST_F(PieChartAgainstTheLines, TwoRecordsOfOneNameKeepASliceEach) {
    struct Row {
        const char* id;
        int grouping;
        std::function<void(PieChartAgainstTheLines&)> make;  // twin 1:00, twin 3:00, other 2:00
        const char* rows;
    };
    const auto threeSessions = [](PieChartAgainstTheLines&, const std::function<std::shared_ptr<Session>(int, int64_t)>& add) {
        add(0, 3600);
        add(1, 10800);
        add(2, 7200);
    };
    const Row table[] = {
        {"N1_Projects", Graph::kProjects,
         [threeSessions](PieChartAgainstTheLines& t) {
             const std::shared_ptr<Project> p[] = {t.newProject("Website"), t.newProject("Website"), t.newProject("Other")};
             p[0]->SetClient(t.app->ClientKeeper->CreateClient("Acme"));
             p[1]->SetClient(t.app->ClientKeeper->CreateClient("Zeta"));
             threeSessions(t, [&](int i, int64_t s) { return t.timed(p[i], s); });
         },
         "Website|50.0%|3:00, Other|33.3%|2:00, Website|16.7%|1:00"},
        {"N2_TeamMembers", Graph::kTeam,
         [threeSessions](PieChartAgainstTheLines& t) {
             const std::shared_ptr<cEmployee> m[] = {t.member("Dana Lee", "DL"), t.member("Dana Lee", "DLE"), t.me()};
             const auto site = t.newProject("Site");
             threeSessions(t, [&](int i, int64_t s) {
                 return site->AddSession(Date::now(), s, QStringLiteral("work"), nullptr, Currency(), Currency(),
                                         QString(), true, false, m[i], false, QString(), true, false);
             });
         },
         // Team members stay in the order of their first session.
         "Ann Smith|33.3%|2:00, Dana Lee|50.0%|3:00, Dana Lee|16.7%|1:00"},
        {"N3_Categories", Graph::kCategories,
         [threeSessions](PieChartAgainstTheLines& t) {
             const std::shared_ptr<Category> c[] = {t.newCategory("Design", Currency()),
                                                    t.newCategory("Design", Currency::fromUnits(90)),
                                                    t.newCategory("Code", Currency())};
             const auto site = t.newProject("Site");
             threeSessions(t, [&](int i, int64_t s) { return t.timed(site, s, c[i]); });
         },
         "Design|50.0%|3:00, Code|33.3%|2:00, Design|16.7%|1:00"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        delete win.data();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        row.make(*this);
        flush();
        Graph* chart = openReport();
        chart->SetMode(row.grouping, true);
        flush();
        EXPECT_TRUE(reaches([&] { return rows(); }, QString::fromLatin1(row.rows))) << rows().toStdString();
        EXPECT_EQ(chart->Total, 21600);
    }
}

// N5 (added after reading): of the two Dana Lee slices the user selects the
// smaller's row; a recompute (Ann's session edited elsewhere) leaves that one
// selected and lit, not the other Dana Lee's as well.
TEST_F(PieChartAgainstTheLines, N5_ARowOfOneOfTwoNamesakesStaysTheOnlyOneLit) {
    const auto dana1 = member("Dana Lee", "DL");
    const auto dana2 = member("Dana Lee", "DLE");
    const auto site = newProject("Site");
    const auto add = [&](const std::shared_ptr<cEmployee>& m, int64_t s) {
        return site->AddSession(Date::now(), s, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(),
                                true, false, m, false, QString(), true, false);
    };
    add(dana1, 3600);
    add(dana2, 10800);
    const auto ann = add(me(), 7200);
    flush();
    Graph* chart = openReport();
    chart->SetMode(Graph::kTeam, true);
    flush();
    GraphLegend* l = legend();
    // In the order of their first session, the last first.
    ASSERT_EQ(rows(), "Ann Smith|33.3%|2:00, Dana Lee|50.0%|3:00, Dana Lee|16.7%|1:00");
    l->topLevelItem(2)->setSelected(true);
    QCoreApplication::processEvents();
    const auto lit = [&] {
        QStringList out;
        for (qsizetype i = 0; i < chart->Names.size(); ++i)
            if (chart->Highlight.value(i))
                out << chart->Names[i] + '|' + QString::number(chart->Values[i]);
        return out.join(", ").toStdString();
    };
    ASSERT_EQ(lit(), "Dana Lee|3600");

    edit(ann, [&] { ann->SetTime(3600); });
    ASSERT_TRUE(reaches([&] { return rows(); }, "Ann Smith|20.0%|1:00, Dana Lee|60.0%|3:00, Dana Lee|20.0%|1:00"))
        << rows().toStdString();
    EXPECT_EQ(lit(), "Dana Lee|3600");
    QStringList selected;
    for (const QTreeWidgetItem* r : l->selectedItems())
        selected << r->text(0) + '|' + r->text(2);
    EXPECT_EQ(selected.join(", ").toStdString(), "Dana Lee|1:00");
}

// ---------------------------------------------------------------- names and the picture

// C3: a name of 20,000 characters ending in an emoji, one in Arabic, one
// holding a tab: the legend, the hover tag and the copied rows hold each
// exactly. Shares 60.0%, 30.0% and 10.0% (1:00, 0:30, 0:10).
TEST_F(PieChartAgainstTheLines, C3_LongRightToLeftAndTabbedNamesStandAsTheyAre) {
    const QString longName = QString(20000, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x93\x8A");
    const QString arabic = QString::fromUtf8("\xD8\xAA\xD8\xB5\xD9\x85\xD9\x8A\xD9\x85 \xD8\xA7\xD9\x84\xD9\x85\xD9\x88\xD9\x82\xD8\xB9");
    const QString tabbed = QStringLiteral("Q4\tplan");
    timed(newProject(longName), 3600);
    timed(newProject(arabic), 1800);
    timed(newProject(tabbed), 600);
    flush();
    Graph* chart = openReport();
    GraphLegend* l = legend();
    ASSERT_EQ(l->topLevelItemCount(), 3);
    EXPECT_EQ(l->topLevelItem(0)->text(0), longName);
    EXPECT_EQ(l->topLevelItem(1)->text(0), arabic);
    EXPECT_EQ(l->topLevelItem(2)->text(0), tabbed);
    EXPECT_EQ(rowsOf(l).mid(1).join(", "), arabic + "|30.0%|0:30, " + tabbed + "|10.0%|0:10");

    // Slices from 3 o'clock, smallest first: the tab's 36 degrees, the
    // Arabic name's next 108, the long name's the rest.
    const struct {
        double angle;
        QString name, share, time;
    } tags[] = {{M_PI / 10, tabbed, "10.0%", "0:10"},
                {M_PI / 2, arabic, "30.0%", "0:30"},
                {3 * M_PI / 2, longName, "60.0%", "1:00"}};
    for (const auto& t : tags) {
        hover(chart, t.angle, 40);
        EXPECT_EQ(chart->HelpText.section('\n', 0, 0), t.name) << chart->HelpText.left(40).toStdString();
        EXPECT_EQ(chart->HelpText.section('\n', 1), t.share + "\n" + t.time);
    }

    l->selectAll();
    const QJsonArray copied = ReadBack::TabText(l->GetSelectedAsText());
    ASSERT_EQ(copied.size(), 3) << l->GetSelectedAsText().left(80).toStdString();
    const QString names[] = {longName, arabic, tabbed};
    const char* shares[] = {"60.0%", "30.0%", "10.0%"};
    for (int i = 0; i < 3; ++i) {
        const QJsonArray line = copied[i].toArray();
        ASSERT_EQ(line.size(), 3) << i;
        EXPECT_EQ(line[0].toString(), names[i]);
        EXPECT_EQ(line[1].toString(), shares[i]);
    }
}

// D1: Alpha 0:12 and Beta 0:48, the pie unturned: Alpha's 72 degrees from
// 3 o'clock, then Beta's. The grabbed picture, the tag under the pointer
// and a click on a slice agree with that: straight below the centre (the
// quarter mark) is Beta, 80.0%, 0:48; at 30 degrees Alpha. A click on the
// pie selects nothing in the legend.
TEST_F(PieChartAgainstTheLines, D1_ThePictureAndTheTagAgreeWithTheFigures) {
    const auto alpha = newProject("Alpha");
    const auto beta = newProject("Beta");
    alpha->SetIconColor(0x990000);
    beta->SetIconColor(0x000099);
    timed(alpha, 720);
    timed(beta, 2880);
    flush();
    Graph* chart = openReport();
    ASSERT_EQ(rows(), "Beta|80.0%|0:48, Alpha|20.0%|0:12");
    EXPECT_TRUE(near(pixel(chart, chart, M_PI / 2, 40), QColor(0, 0, 0x99)))
        << pixel(chart, chart, M_PI / 2, 40).name().toStdString();
    EXPECT_TRUE(near(pixel(chart, chart, M_PI / 6, 40), QColor(0x99, 0, 0)))
        << pixel(chart, chart, M_PI / 6, 40).name().toStdString();
    hover(chart, M_PI / 2, 40);
    EXPECT_EQ(chart->HelpText, "Beta\n80.0%\n0:48");
    hover(chart, M_PI / 6, 40);
    EXPECT_EQ(chart->HelpText, "Alpha\n20.0%\n0:12");

    const QPoint onBeta(int(chart->InsetLeft + 68.5), int(chart->InsetTop + 68.5 + 40));
    QTest::mouseClick(chart, Qt::LeftButton, {}, onBeta);
    QCoreApplication::processEvents();
    EXPECT_TRUE(legend()->selectedItems().isEmpty());
    EXPECT_EQ(chart->Highlight.mid(0, 2), (QList<bool>{false, false}));
}

}  // namespace
