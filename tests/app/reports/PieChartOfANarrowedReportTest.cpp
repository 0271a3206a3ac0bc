// The report window's pie chart in the real program when the report is
// narrowed to a category, a team member or some projects: sessions made,
// edited or arriving that the report leaves out stay out of the slices, and
// sessions moved into the report come in; an archived project's sessions
// count like any other. The list's own commands (duplicate, delete, cut,
// reapply rounding, tick with ticked sessions hidden) reach the open chart.
// The large window turns and shows its tag on its own, and a lit legend row
// keeps lighting its own slice when a new slice comes in before it. A report
// whose every grouping holds one slice shows one its popup can name.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

class PieChartOfANarrowedReport : public ReportWindowProgram {
public:
    bool closesAtEnd(QWidget* w) const override {
        return ReportWindowProgram::closesAtEnd(w) || qobject_cast<GraphLargeWin*>(w);
    }

    // Sessions dated now, noted:
    //   d1  Design  Code     Bob   600 s
    //   b1  Build   Code     Carl  1200 s
    //   w1  Design  Writing  Carl  1800 s
    //   o1  Old     Code     Bob   3000 s   (Old is archived)
    // Rounding is set to "up to 15 minutes", but every session starts out
    // unrounded.
    void openFile() {
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->FixBounds();
        app->CreateDefaultData();
        auto project = [this](const char* name) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            return p;
        };
        auto design = project("Design"), build = project("Build"), old = project("Old");
        auto category = [this](const char* name) {
            auto c = Category::make(QString::fromLatin1(name), Currency(), 0x336699, QString());
            app->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        auto code = category("Code"), writing = category("Writing");
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        auto carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        add(design, code, bob, "d1", 600);
        add(build, code, carl, "b1", 1200);
        add(design, writing, carl, "w1", 1800);
        add(old, code, bob, "o1", 3000);
        old->SetArchived(true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
    static std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                                        const std::shared_ptr<cEmployee>& member, const char* notes,
                                        int64_t seconds) {
        auto s = p->AddSession(Date::now(), seconds, QString::fromLatin1(notes), c, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false);
        s->SetEmployee(member);
        s->SetDoNotRound(true);
        return s;
    }
    // The records of the opened file, found again by name.
    std::shared_ptr<Project> project(const char* name) const {
        return app->ProjectKeeper->FindProject(QString::fromLatin1(name), true);
    }
    std::shared_ptr<Category> category(const char* name) const {
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c && c->Name() == QLatin1String(name))
                return c;
        return nullptr;
    }
    std::shared_ptr<cEmployee> member(const char* name) const {
        for (const auto& e : app->EmployeeKeeper->GetAllEmployees())
            if (e && e->GetName() == QLatin1String(name))
                return e;
        return nullptr;
    }
    std::shared_ptr<Session> noted(const char* notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->Comment() == QLatin1String(notes))
                return s;
        return nullptr;
    }

    // A change to that session, announced as an edit in the list announces it.
    void edit(const char* notes, const std::function<void(Session&)>& change) {
        const auto s = noted(notes);
        ASSERT_TRUE(s) << notes;
        change(*s);
        s->Update(false, false, std::nullopt, false);
    }

    // The report shown with its chart, on the projects chosen in its popup.
    void openReport() {
        report = new ReportWin(false, false);
        report->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
        report->ShowHideChart(true);
        auto* popup = report->ControlAs<QComboBox>(QStringLiteral("GraphMenu"));
        popup->setCurrentIndex(Graph::kCategories);
        popup->setCurrentIndex(Graph::kProjects);
        settle();
        ASSERT_TRUE(chart()->LockShowWhat) << "the popup's choice holds";
    }
    Graph* chart() const { return report->ControlAs<Graph>(QStringLiteral("TheGraph")); }
    GraphLegend* legend() const { return report->ControlAs<GraphLegend>(QStringLiteral("TheLegend")); }
    SessionBox_o* list() const { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    GraphClone* clone() const { return report->theGraphLargeWin ? report->theGraphLargeWin->TheGraph() : nullptr; }

    // Delivers what the buses hold and lets the charts' deferral run out.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            deliver();
            advance(1);
            for (Graph* g : {chart(), static_cast<Graph*>(clone())})
                if (g && g->WaitToUpdate)
                    g->WaitToUpdate->FireIfDue();
        }
    }
    // "name|share|time" of each legend row, sorted by text (ties in share
    // have no set order).
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < legend()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = legend()->topLevelItem(i);
            out << r->text(0) + '|' + r->text(1) + '|' + r->text(2);
        }
        out.sort();
        return out;
    }
    // "name=seconds" of each slice, sorted.
    static QStringList slicesOf(const Graph* g) {
        QStringList out;
        for (int i = 0; g && i < g->Names.size(); ++i)
            out << g->Names[i] + '=' + QString::number(g->Values.value(i));
        out.sort();
        return out;
    }
    void narrow(ReportDrawerWin* drawer, const char* name) {
        ASSERT_TRUE(drawer && drawer->isVisible());
        const int row = drawerRow(*drawer->ProjectBox, QString::fromLatin1(name));
        ASSERT_GE(row, 0) << name;
        drawer->ProjectBox->CellClick(row, 0);
        deliver();
        drawer->close();
        ticks += 100;
        settle();
    }
    // Selects the session row of those notes in the report's list.
    void select(const char* notes) {
        SessionBox_o* box = list();
        box->clearSelection();
        for (int i = 0; i < box->ListCount(); ++i)
            if (!box->IsRowASubtotal(i))
                if (const auto s = box->GetSession(i); s && s->Comment() == QLatin1String(notes)) {
                    box->selectionModel()->select(box->model()->index(i, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    return;
                }
        ADD_FAILURE() << "no row noted " << notes;
    }
};

// ---------------------------------------------------------------- narrowed

struct NarrowRow {
    const char* name;  // case id and what happens
    std::function<void(PieChartOfANarrowedReport&)> narrow;
    QStringList before;  // legend rows, sorted by text
    std::function<void(PieChartOfANarrowedReport&)> change;
    QStringList after;
};
void PrintTo(const NarrowRow& row, std::ostream* os) {
    *os << row.name;
}

class NarrowedReportChart : public PieChartOfANarrowedReport, public ::testing::WithParamInterface<NarrowRow> {};

TEST_P(NarrowedReportChart, SlicesHoldWhatTheReportLists) {
    const NarrowRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFile());
    ASSERT_NO_FATAL_FAILURE(openReport());
    if (row.narrow)
        ASSERT_NO_FATAL_FAILURE(row.narrow(*this));
    report->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(clone());
    ASSERT_EQ(rows(), row.before);
    ASSERT_NO_FATAL_FAILURE(row.change(*this));
    settle();
    EXPECT_EQ(rows(), row.after);
    EXPECT_EQ(slicesOf(clone()), slicesOf(chart())) << "the large window shows the same slices";
}

auto byCategory(const char* name) {
    return [name](PieChartOfANarrowedReport& t) {
        t.report->PushCatWinButton();
        t.narrow(t.report->myCatPopupWin, name);
    };
}
auto byMember(const char* name) {
    return [name](PieChartOfANarrowedReport& t) {
        t.report->PushEmployeeDrawerButton();
        t.narrow(t.report->myEmployeeWin, name);
    };
}
auto byProject(const char* name) {
    return [name](PieChartOfANarrowedReport& t) {
        t.report->PushProjectDrawerButton();
        t.narrow(t.report->MyProjectDrawer, name);
    };
}

// Everything: Old 3000, Design 2400, Build 1200 of 6600.
const QStringList kEverything{"Build|18.2%|0:20", "Design|36.4%|0:40", "Old|45.5%|0:50"};
// Code only: Old 3000, Build 1200, Design 600 of 4800.
const QStringList kCode{"Build|25.0%|0:20", "Design|12.5%|0:10", "Old|62.5%|0:50"};
// Carl only: Design 1800, Build 1200 of 3000.
const QStringList kCarl{"Build|40.0%|0:20", "Design|60.0%|0:30"};

INSTANTIATE_TEST_SUITE_P(
    Rows, NarrowedReportChart,
    ::testing::Values(
        // A6: the archived project's hour counts, and a session added to it
        // while the report is open counts too: Old 3600 of 7200.
        NarrowRow{"A6_ArchivedProjectCounts", {}, kEverything,
                  [](PieChartOfANarrowedReport& t) {
                      t.add(t.project("Old"), t.category("Code"), t.member("Bob Jones"), "o2", 600);
                  },
                  {"Build|16.7%|0:20", "Design|33.3%|0:40", "Old|50.0%|1:00"}},
        // A6b: Design archived while the report shows it: a report that
        // lists an archived project's work goes on counting Design's.
        NarrowRow{"A6b_AProjectArchivedWhileShown", {}, kEverything,
                  [](PieChartOfANarrowedReport& t) {
                      t.project("Design")->SetArchived(true);
                      t.report->UpdateRefreshProjects();
                  },
                  kEverything},
        // A7: narrowed to Code; a Writing session is made: not in the report.
        NarrowRow{"A7_AnotherCategorysNewSessionStaysOut", byCategory("Code"), kCode,
                  [](PieChartOfANarrowedReport& t) {
                      t.add(t.project("Build"), t.category("Writing"), t.member("Carl Doe"), "x", 3600);
                  },
                  kCode},
        // A7b: narrowed to Code; d1 is given the category Writing: it leaves,
        // Old 3000 and Build 1200 of 4200.
        NarrowRow{"A7b_ASessionMovedOutOfTheCategoryLeaves", byCategory("Code"), kCode,
                  [](PieChartOfANarrowedReport& t) {
                      t.edit("d1", [&](Session& s) { s.SetTheCategory(t.category("Writing")); });
                  },
                  {"Build|28.6%|0:20", "Old|71.4%|0:50"}},
        // A7c: narrowed to Code; w1 is given the category Code: it comes in,
        // Old 3000, Design 2400, Build 1200.
        NarrowRow{"A7c_ASessionMovedIntoTheCategoryComesIn", byCategory("Code"), kCode,
                  [](PieChartOfANarrowedReport& t) {
                      t.edit("w1", [&](Session& s) { s.SetTheCategory(t.category("Code")); });
                  },
                  kEverything},
        // C5: narrowed to Carl; a team mate's (Bob's) session of Build is
        // made: not in the report.
        NarrowRow{"C5_ATeamMatesNewSessionStaysOut", byMember("Carl Doe"), kCarl,
                  [](PieChartOfANarrowedReport& t) {
                      t.add(t.project("Build"), t.category("Code"), t.member("Bob Jones"), "x", 3600);
                  },
                  kCarl},
        // C5b: narrowed to Carl; d1 is handed to Carl: Design 2400, Build 1200.
        NarrowRow{"C5b_ASessionHandedToTheMemberComesIn", byMember("Carl Doe"), kCarl,
                  [](PieChartOfANarrowedReport& t) { t.edit("d1", [&](Session& s) { s.SetEmployee(t.member("Carl Doe")); }); },
                  {"Build|33.3%|0:20", "Design|66.7%|0:40"}},
        // C5c: narrowed to Carl; w1 is handed to Bob: Build alone, 1200.
        NarrowRow{"C5c_ASessionHandedAwayLeaves", byMember("Carl Doe"), kCarl,
                  [](PieChartOfANarrowedReport& t) { t.edit("w1", [&](Session& s) { s.SetEmployee(t.member("Bob Jones")); }); },
                  {"Build|100.0%|0:20"}},
        // C4: the chart folded away (Hide Chart) while a Build session of
        // 1200 s is made, then shown again: Old 3000, Design 2400, Build 2400.
        NarrowRow{"C4_MadeWhileTheChartIsFolded", {}, kEverything,
                  [](PieChartOfANarrowedReport& t) {
                      t.report->ShowHideChart(false);
                      t.settle();
                      t.add(t.project("Build"), t.category("Code"), t.member("Carl Doe"), "b2", 1200);
                      t.settle();
                      t.report->ShowHideChart(true);
                  },
                  {"Build|30.8%|0:40", "Design|30.8%|0:40", "Old|38.5%|0:50"}},
        // C2: narrowed to Build; a Design session is made: not in the report.
        NarrowRow{"C2_AnotherProjectsNewSessionStaysOut", byProject("Build"), {"Build|100.0%|0:20"},
                  [](PieChartOfANarrowedReport& t) {
                      t.add(t.project("Design"), t.category("Code"), t.member("Carl Doe"), "x", 3600);
                  },
                  {"Build|100.0%|0:20"}}),
    [](const ::testing::TestParamInfo<NarrowRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- commands

struct CommandRow {
    const char* name;
    const char* selected;  // the notes of the session selected first
    std::function<void(PieChartOfANarrowedReport&)> command;
    QStringList after;  // legend rows, sorted by text
};
void PrintTo(const CommandRow& row, std::ostream* os) {
    *os << row.name;
}

class ReportCommandsReachTheChart : public PieChartOfANarrowedReport,
                                    public ::testing::WithParamInterface<CommandRow> {};

TEST_P(ReportCommandsReachTheChart, SlicesAfterTheCommand) {
    const CommandRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFile());
    ASSERT_NO_FATAL_FAILURE(openReport());
    report->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(clone());
    ASSERT_EQ(rows(), kEverything);
    select(row.selected);
    row.command(*this);
    settle();
    EXPECT_EQ(rows(), row.after);
    EXPECT_EQ(slicesOf(clone()), slicesOf(chart())) << "the large window shows the same slices";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportCommandsReachTheChart,
    ::testing::Values(
        // Build 2400 beside Design 2400 and Old 3000, of 7800.
        CommandRow{"C1_Duplicate", "b1", [](PieChartOfANarrowedReport& t) { t.list()->_EditDuplicateSession_Action(); },
                   {"Build|30.8%|0:40", "Design|30.8%|0:40", "Old|38.5%|0:50"}},
        // Old 3000, Design 2400 of 5400.
        CommandRow{"C2_Delete", "b1", [](PieChartOfANarrowedReport& t) { t.list()->mEditDelete(false); },
                   {"Design|44.4%|0:40", "Old|55.6%|0:50"}},
        CommandRow{"C2b_Cut", "b1", [](PieChartOfANarrowedReport& t) { t.list()->_EditCut_Action(); },
                   {"Design|44.4%|0:40", "Old|55.6%|0:50"}},
        // d1's 600 s rounded up to 900: Old 3000, Design 2700, Build 1200 of
        // 6900.
        CommandRow{"A1_ReapplyRounding", "d1",
                   [](PieChartOfANarrowedReport& t) { t.list()->_EditReapplyRounding_Action(); },
                   {"Build|17.4%|0:20", "Design|39.1%|0:45", "Old|43.5%|0:50"}},
        // Ticked sessions hidden: b1 ticked leaves the report.
        CommandRow{"C3_TickedWhileTickedAreHidden", "b1",
                   [](PieChartOfANarrowedReport& t) {
                       auto* hidden = t.report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"));
                       if (hidden->isChecked())
                           hidden->click();
                       ASSERT_FALSE(hidden->isChecked());
                       t.settle();
                       t.select("b1");
                       t.list()->Event_EnableMenuItems();  // the Edit menu opened: "Mark Done"
                       t.list()->_EditTickSelected_Action();
                   },
                   {"Design|44.4%|0:40", "Old|55.6%|0:50"}}),
    [](const ::testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- legend and large window

// D1, D6: Design's legend row is lit (o1 selected in the list meanwhile); a new project smaller than every other
// comes in before it in the chart's arrays. Design's row stays selected, and
// only Design's slice is lit, in the report's chart and the large window.
TEST_F(PieChartOfANarrowedReport, D1_ALitRowKeepsItsSliceWhenANewSliceComesInBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    ASSERT_NO_FATAL_FAILURE(openReport());
    report->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(clone());
    ASSERT_EQ(chart()->Names, (QStringList{"Build", "Design", "Old"}));
    GraphLegend* l = legend();
    QTreeWidgetItem* designRow = nullptr;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == "Design")
            designRow = l->topLevelItem(i);
    ASSERT_TRUE(designRow);
    select("o1");
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(designRow).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(chart()->Highlight.mid(0, 3), (QList<bool>{false, true, false}));
    // D6: the legend lights slices; it selects nothing in the session list.
    std::vector<std::shared_ptr<Session>> picked;
    list()->GetSelectedSessions(picked);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.front()->Comment(), "o1");

    auto tiny = std::make_shared<Project>(QStringLiteral("Tiny"), QString());
    app->ProjectKeeper->AddNewProject(tiny, true, false);
    add(tiny, category("Code"), member("Bob Jones"), "t1", 60);
    settle();
    ASSERT_EQ(chart()->Names, (QStringList{"Tiny", "Build", "Design", "Old"}));
    ASSERT_EQ(clone()->Names, chart()->Names);
    QStringList selected;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->isSelected())
            selected << l->topLevelItem(i)->text(0);
    EXPECT_EQ(selected, QStringList{"Design"});
    EXPECT_EQ(chart()->Highlight.mid(0, 4), (QList<bool>{false, false, true, false}));
    EXPECT_EQ(clone()->Highlight.mid(0, 4), (QList<bool>{false, false, true, false}));
}

// D3: the large window is a chart of its own: turning it, or resting the
// pointer over it, leaves the report's chart as it was; its turn stays
// through a recompute.
TEST_F(PieChartOfANarrowedReport, D3_TheLargeWindowTurnsAndShowsItsTagOnItsOwn) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    ASSERT_NO_FATAL_FAILURE(openReport());
    report->PieMagnifyButton_ButtonPushed();
    GraphClone* large = clone();
    ASSERT_TRUE(large);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report->theGraphLargeWin));
    const double scale = large->devicePixelRatioF();
    ASSERT_EQ(scale, 1.0) << "the hand sums below are at scale 1";

    // A press at (100, 20), in the pie's upper half, dragged left to (63, 20):
    // 37 of 137 pixels, so the turn is 37 / 137 * 1.2 * pi = 1.01816
    // radians anticlockwise.
    QTest::mousePress(large, Qt::LeftButton, {}, QPoint(100, 20));
    QMouseEvent drag(QEvent::MouseMove, QPointF(63, 20), large->mapToGlobal(QPointF(63, 20)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(large, &drag);
    QTest::mouseRelease(large, Qt::LeftButton, {}, QPoint(63, 20));
    EXPECT_NEAR(large->DefaultAngle, -1.01816, 1e-4);
    EXPECT_EQ(chart()->DefaultAngle, 0.0) << "the report's chart did not turn";

    add(project("Build"), category("Code"), member("Carl Doe"), "b2", 600);
    settle();
    ASSERT_EQ(large->Values, (QList<double>{1800, 2400, 3000}));
    EXPECT_NEAR(large->DefaultAngle, -1.01816, 1e-4) << "the turn stays through a recompute";
    EXPECT_EQ(chart()->DefaultAngle, 0.0);

    // The pointer straight below the large pie's centre: the tag is the
    // large window's; the report's chart shows none.
    const QPoint below(large->InsetLeft + 68, large->InsetTop + 68 + 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), large->mapToGlobal(QPointF(below)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(large, &move);
    EXPECT_FALSE(large->HelpText.isEmpty());
    EXPECT_TRUE(chart()->HelpText.isEmpty()) << chart()->HelpText.toStdString();
}

// L1 (added after reading): the user clicks the legend's "Name" heading:
// the names come in the order the list beside it sorts names, letter case
// aside ("acme" before "Build"); a second click turns it round.
TEST_F(PieChartOfANarrowedReport, L1_TheNameHeadingSortsAsTheListSortsNames) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    auto acme = std::make_shared<Project>(QStringLiteral("acme"), QString());
    app->ProjectKeeper->AddNewProject(acme, true, false);
    add(acme, category("Code"), member("Bob Jones"), "a1", 600);
    ASSERT_NO_FATAL_FAILURE(openReport());
    GraphLegend* l = legend();
    const QHeaderView* h = l->header();
    const auto clickName = [&] {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
        QCoreApplication::processEvents();
    };
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0);
        return out;
    };
    clickName();
    EXPECT_EQ(names(), (QStringList{"acme", "Build", "Design", "Old"}));
    clickName();
    EXPECT_EQ(names(), (QStringList{"Old", "Design", "Build", "acme"}));
}

// L2 (added after reading): the user widens the legend's "Total" column and
// clicks its heading: the rows come in the order of their times, minutes
// counted (Build 0:20, Design 0:40, Old 0:50, and acme's 1:05 after them).
TEST_F(PieChartOfANarrowedReport, L2_TheTotalHeadingSortsByTheWholeTime) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    auto acme = std::make_shared<Project>(QStringLiteral("acme"), QString());
    app->ProjectKeeper->AddNewProject(acme, true, false);
    add(acme, category("Code"), member("Bob Jones"), "a1", 3900);
    ASSERT_NO_FATAL_FAILURE(openReport());
    GraphLegend* l = legend();
    QHeaderView* h = l->header();
    h->resizeSection(2, 55);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
    QCoreApplication::processEvents();
    QStringList shown;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        shown << l->topLevelItem(i)->text(0) + ' ' + l->topLevelItem(i)->text(2);
    EXPECT_EQ(shown, (QStringList{"Build 0:20", "Design 0:40", "Old 0:50", "acme 1:05"}));
}

// R1 (added after reading): a fresh report narrowed to Build, whose one
// session has one category, one team member and no client: every grouping
// has one slice. Whatever the chart settles on, the grouping popup names it,
// and the legend's one row holds the whole 0:20; the user then picks
// Categories and reads Code's 0:20.
TEST_F(PieChartOfANarrowedReport, R1_OneSliceInEveryGroupingAndThePopupNamesWhatIsShown) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    report = new ReportWin(false, false);
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    report->ShowHideChart(true);
    settle();
    ASSERT_EQ(rows(), kEverything);
    report->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(clone());
    report->PushProjectDrawerButton();
    ASSERT_NO_FATAL_FAILURE(narrow(report->MyProjectDrawer, "Build"));
    auto* popup = report->ControlAs<QComboBox>(QStringLiteral("GraphMenu"));
    EXPECT_EQ(popup->currentIndex(), chart()->ShowWhat) << popup->currentText().toStdString();
    ASSERT_EQ(rows().size(), 1) << rows().join(", ").toStdString();
    EXPECT_TRUE(rows().front().endsWith("|100.0%|0:20")) << rows().front().toStdString();
    const QStringList names{"Build", "Code", "Carl Doe"};
    ASSERT_TRUE(chart()->ShowWhat >= 0 && chart()->ShowWhat < names.size())
        << chart()->ShowWhat << " " << rows().join(", ").toStdString();
    EXPECT_EQ(rows().front(), names[chart()->ShowWhat] + "|100.0%|0:20");
    EXPECT_EQ(clone()->ShowWhat, chart()->ShowWhat) << "the large window shows the same grouping";
    EXPECT_EQ(slicesOf(clone()), slicesOf(chart()));

    popup->setCurrentIndex(popup->findText("Categories"));
    settle();
    EXPECT_EQ(chart()->ShowWhat, Graph::kCategories);
    EXPECT_EQ(rows(), QStringList{"Code|100.0%|0:20"});
}

}  // namespace
