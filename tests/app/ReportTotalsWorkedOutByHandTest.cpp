// The figures a user reads off a Reports menu report and bills from: which
// sessions a period report lists, and the hours and money of each project,
// category, client and team-member row and of the window's total, against sums
// worked out by hand over the year's turn, 29 February, both hours of the
// autumn night, the missing spring hour, a day without a midnight and a day
// just begun in another zone; and the same report kept right while its
// sessions are added, moved, merged, deleted, ticked or changed by a sync.
//
// Rates: Drafting $100.00 an hour, Code $60.00 an hour.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/NavBar.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "windows/preferences/Pref_win.h"

#include <QCheckBox>
#include <QLabel>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace {

struct Work {
    const char* notes;
    const char* at;  // local text with its offset
    int minutes;
    const char* project = "Alpha";
    const char* category = "Drafting";
    const char* member = "me";
    double expense = 0;  // dollars; an expense when not 0
};

class ReportTotals : public ReportWindowProgram {
public:
    void TearDown() override {
        delete Pref_win::Current();
        ReportWindowProgram::TearDown();
    }

    // The data of the rows, saved and opened as the program opens a file.
    // Alpha and Beta belong to Acme, Gamma to Bolt; Delta (Acme) is archived.
    void openWork(const std::vector<Work>& work) {
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->RoundIncrMinimum = 0;
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
        std::map<QString, std::shared_ptr<Project>> projects;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetClient(QLatin1String(name) == QLatin1String("Gamma") ? bolt : acme);
            projects[QString::fromLatin1(name)] = p;
        }
        std::map<QString, std::shared_ptr<Category>> cats;
        for (const auto& [name, cents] : {std::pair{"Drafting", 10000}, std::pair{"Code", 6000}}) {
            auto c = Category::make(QString::fromLatin1(name), Currency::fromCents(cents), 0x335577, QString());
            app->CatKeeper->AddNewCategory(c, true);
            cats[QString::fromLatin1(name)] = c;
        }
        const auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        for (const Work& w : work) {
            const auto& p = projects.at(QString::fromLatin1(w.project));
            const auto& c = cats.at(QString::fromLatin1(w.category));
            const auto member = QLatin1String(w.member) == QLatin1String("Dana Lee")
                                    ? dana
                                    : app->EmployeeKeeper->GetCurrentEmployee();
            const Date at = localDate(QString::fromLatin1(w.at));
            std::shared_ptr<Session> s =
                w.expense != 0
                    ? std::shared_ptr<Session>(p->AddExpense(at, 0, QString::fromLatin1(w.notes), c,
                                                             Currency::fromCents(int64_t(w.expense * 100 + 0.5)),
                                                             Currency(), QString(), true, false, member, false,
                                                             QString(), true))
                    : p->AddSession(at, int64_t(w.minutes) * 60, QString::fromLatin1(w.notes), c, Currency(),
                                    Currency(), QString(), true, false, member, false, QString(), true, false);
            ASSERT_TRUE(s) << w.notes;
        }
        projects.at(QStringLiteral("Delta"))->SetArchived(true);
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }

    std::shared_ptr<Session> sessionOf(const char* notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->Comment() == QLatin1String(notes))
                return s;
        return nullptr;
    }

    void run(const char* item) {
        ASSERT_TRUE(app->RunReportCommand(QString::fromLatin1(item))) << item;
        deliverPosts(*app);
    }

    SessionBox_o* list() { return app->GetTopWindow()->SessionBox(); }

    // The notes of the items a list (the front report's unless named)
    // shows, sorted, joined by ", ".
    QString items(SessionBox_o* l = nullptr) {
        QStringList out;
        if (!l)
            l = list();
        for (int i = 0; i < l->RowCount(); ++i)
            if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i))
                out << s->Comment();
        out.sort();
        return out.join(QStringLiteral(", "));
    }

    // The front window's total: "Total 4h 35m / $348.33".
    QString total() {
        return app->GetTopWindow()->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"))->text();
    }

    // The subtotal rows the front report shows, one "name hours money" a
    // row, a level's rows indented by two spaces under the row above.
    QString subtotals() {
        SessionBox_o* l = list();
        const ColumnList& c = *l->ColumnList;
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i))) {
                QString line = QString(int(qMax<int64_t>(0, row->Level())) * 2, QLatin1Char(' ')) +
                               l->Cell(i, int(c.Project)).trimmed() + QLatin1Char(' ') +
                               l->Cell(i, int(c.Duration)).trimmed() + QLatin1Char(' ') +
                               l->Cell(i, int(c.Money)).trimmed();
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
                out << line;
            }
        return out.join(QLatin1Char('\n'));
    }
};

// ---- R, L, D: the period commands over the calendar's edges ----

struct Period {
    const char* cases;
    const char* zone;
    const char* now;
    int weekStartDay;  // 1 Sunday, 2 Monday
    std::vector<const char*> items;  // run in order; the last one is read
    const char* listed;              // sorted notes of the items listed
    const char* total;               // the window's total of hours and money
};

// Over the year's turn (Berlin): the week of 28 December to 3 January.
const std::vector<Work> kYearsTurn = {
    {"s6", "2026-12-27 09:00:00 +01:00", 20},  {"s3", "2026-12-28 09:00:00 +01:00", 120},
    {"s1", "2026-12-31 23:30:00 +01:00", 60},  {"s2", "2027-01-01 00:10:00 +01:00", 30},
    {"s4", "2027-01-03 10:00:00 +01:00", 45},  {"s5", "2027-01-04 09:00:00 +01:00", 15},
    {"s7", "2026-01-01 08:00:00 +01:00", 10},  {"s9", "2025-12-31 23:00:00 +01:00", 50},
    {"x1", "2026-12-20 12:00:00 +01:00", 0, "Alpha", "Drafting", "me", 99.00},
    {"x2", "2026-12-29 12:00:00 +01:00", 0, "Alpha", "Drafting", "me", 25.50},
    {"x3", "2027-01-04 12:00:00 +01:00", 0, "Alpha", "Drafting", "me", 10.00},
};

// Around 29 February 2028 (Berlin; summer time from 26 March 2028).
const std::vector<Work> kLeapDay = {
    {"l1", "2028-02-29 16:00:00 +01:00", 90},
    {"l2", "2028-03-02 09:00:00 +01:00", 40},
    {"l3", "2027-03-01 10:00:00 +01:00", 25},
    {"l4", "2027-02-28 11:00:00 +01:00", 35},
};

// The autumn night in Berlin: 02:00 to 03:00 twice. Money totals add up the
// lines as they show, to the cent: $50.00 + $33.33 + $33.33.
const std::vector<Work> kAutumn = {
    {"evening", "2026-10-24 23:50:00 +02:00", 40},
    {"00:30", "2026-10-25 00:30:00 +02:00", 30},
    {"first 02:30", "2026-10-25 02:30:00 +02:00", 20},
    {"second 02:30", "2026-10-25 02:30:00 +01:00", 20},
};

// The spring day in Berlin: 02:00 to 03:00 never comes.
const std::vector<Work> kSpring = {
    {"over the gap", "2027-03-28 01:45:00 +01:00", 30},
    {"after the gap", "2027-03-28 03:10:00 +02:00", 20},
    {"next day", "2027-03-29 00:05:00 +02:00", 10},
};

// São Paulo, 4 November 2018: the clocks went from 00:00 to 01:00.
const std::vector<Work> kNoMidnight = {
    {"saturday night", "2018-11-03 23:30:00 -03:00", 30},
    {"sunday 01:15", "2018-11-04 01:15:00 -02:00", 30},
    {"tuesday", "2018-11-06 09:00:00 -02:00", 15},
};

// Auckland, just after midnight.
const std::vector<Work> kAuckland = {
    {"last evening", "2027-01-05 23:55:00 +13:00", 15},
    {"just now", "2027-01-06 00:02:00 +13:00", 5},
};

struct PeriodRun {
    const std::vector<Work>* work;
    Period p;
};
void PrintTo(const PeriodRun& r, std::ostream* os) { *os << r.p.cases; }

std::vector<PeriodRun> periodRuns() {
    return {
        {&kYearsTurn, {"R1 Today on 1 January", "Europe/Berlin", "2027-01-01 12:00:00 +01:00", 2,
                       {"ReportToday"}, "s2", "Total 30m / $50.00"}},
        {&kYearsTurn, {"R2 Yesterday on 1 January", "Europe/Berlin", "2027-01-01 12:00:00 +01:00", 2,
                       {"ReportsYesterday"}, "s1", "Total 1h 0m / $100.00"}},
        {&kYearsTurn, {"R3 This Week from Monday over the year's turn", "Europe/Berlin",
                       "2027-01-01 12:00:00 +01:00", 2, {"ReportsThisWeek"}, "s1, s2, s3, s4, x2",
                       "Total 4h 15m / $450.50"}},
        {&kYearsTurn, {"R4 This Week from Sunday over the year's turn", "Europe/Berlin",
                       "2027-01-01 12:00:00 +01:00", 1, {"ReportsThisWeek"}, "s1, s2, s3, s6, x2",
                       "Total 3h 50m / $408.83"}},
        {&kYearsTurn, {"R10 This Week from Saturday on a Friday", "Europe/Berlin", "2027-01-01 12:00:00 +01:00", 7,
                       {"ReportsThisWeek"}, "s1, s2, s3, s6, x2", "Total 3h 50m / $408.83"}},
        {&kYearsTurn, {"R11 This Week from Friday on that Friday", "Europe/Berlin", "2027-01-01 00:05:00 +01:00", 6,
                       {"ReportsThisWeek"}, "s2, s4, s5, x3", "Total 1h 30m / $160.00"}},
        {&kYearsTurn, {"R12 Last Week from Friday on a Friday", "Europe/Berlin", "2027-01-01 00:05:00 +01:00", 6,
                       {"ReportsLastWeek"}, "s1, s3, s6, x2", "Total 3h 20m / $358.83"}},
        {&kYearsTurn, {"R5 Last Week on a Monday", "Europe/Berlin", "2027-01-04 09:30:00 +01:00", 2,
                       {"ReportsLastWeek"}, "s1, s2, s3, s4, x2", "Total 4h 15m / $450.50"}},
        {&kYearsTurn, {"R6 Last Year", "Europe/Berlin", "2027-01-04 09:30:00 +01:00", 2, {"ReportsLastYear"},
                       "s1, s3, s6, s7, x1, x2", "Total 3h 30m / $474.50"}},
        {&kYearsTurn, {"R7 This Month", "Europe/Berlin", "2027-01-04 15:00:00 +01:00", 2, {"ReportsThisMonth"},
                       "s2, s4, s5, x3", "Total 1h 30m / $160.00"}},
        {&kYearsTurn, {"R8 Last Month in January", "Europe/Berlin", "2027-01-04 15:00:00 +01:00", 2,
                       {"ReportsLastMonth"}, "s1, s3, s6, x1, x2", "Total 3h 20m / $457.83"}},
        {&kYearsTurn, {"R9 Expenses after Last Week", "Europe/Berlin", "2027-01-04 15:00:00 +01:00", 2,
                       {"ReportsLastWeek", "ReportsExpenses"}, "x2, x3", "Total 0m / $35.50"}},
        {&kLeapDay, {"L1 Yesterday on 1 March of a leap year", "Europe/Berlin", "2028-03-01 10:00:00 +01:00", 2,
                     {"ReportsYesterday"}, "l1", "Total 1h 30m / $150.00"}},
        {&kLeapDay, {"L2 This Month on 29 February", "Europe/Berlin", "2028-02-29 10:00:00 +01:00", 2,
                     {"ReportsThisMonth"}, "l1", "Total 1h 30m / $150.00"}},
        {&kLeapDay, {"L3 Last Year on 29 February", "Europe/Berlin", "2028-02-29 10:00:00 +01:00", 2,
                     {"ReportsLastYear"}, "l3, l4", "Total 1h 0m / $100.00"}},
        {&kLeapDay, {"L4 Last Month on 31 March", "Europe/Berlin", "2028-03-31 12:00:00 +02:00", 2,
                     {"ReportsLastMonth"}, "l1", "Total 1h 30m / $150.00"}},
        {&kAutumn, {"D1 Today on the autumn night, both 02:30s", "Europe/Berlin", "2026-10-25 12:00:00 +01:00",
                    2, {"ReportToday"}, "00:30, first 02:30, second 02:30", "Total 1h 10m / $116.66"}},
        {&kSpring, {"D2 Today on the spring day, over the missing hour", "Europe/Berlin",
                    "2027-03-28 12:00:00 +02:00", 2, {"ReportToday"}, "after the gap, over the gap",
                    "Total 50m / $83.33"}},
        {&kNoMidnight, {"D3 Today on a day without a midnight", "America/Sao_Paulo",
                        "2018-11-04 12:00:00 -02:00", 1, {"ReportToday"}, "sunday 01:15", "Total 30m / $50.00"}},
        {&kNoMidnight, {"D3 Yesterday of a day without a midnight", "America/Sao_Paulo",
                        "2018-11-05 09:00:00 -02:00", 1, {"ReportsYesterday"}, "sunday 01:15", "Total 30m / $50.00"}},
        {&kNoMidnight, {"D4 This Week from Sunday, that Sunday without a midnight", "America/Sao_Paulo",
                        "2018-11-06 12:00:00 -02:00", 1, {"ReportsThisWeek"}, "sunday 01:15, tuesday",
                        "Total 45m / $75.00"}},
        {&kAuckland, {"D5 Today ten minutes into the day in Auckland", "Pacific/Auckland",
                      "2027-01-06 00:10:00 +13:00", 2, {"ReportToday"}, "just now", "Total 5m / $8.33"}},
    };
}

class ReportPeriodTotalsTest : public ReportTotals, public ::testing::WithParamInterface<PeriodRun> {};

}  // namespace

TEST_P(ReportPeriodTotalsTest, ListsItsDaysAndAddsThemUp) {
    const Period& p = GetParam().p;
    SCOPED_TRACE(p.cases);
    ScopedTZ tz(p.zone);
    clock->setNow(localTextMs(QString::fromLatin1(p.now)));
    ASSERT_NO_FATAL_FAILURE(openWork(*GetParam().work));
    app->Prefs->WeekStartDay = p.weekStartDay;
    for (const char* item : p.items)
        ASSERT_NO_FATAL_FAILURE(run(item));
    EXPECT_EQ(items().toStdString(), p.listed) << listing(*list()).toStdString();
    EXPECT_EQ(total().toStdString(), p.total) << listing(*list()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Periods, ReportPeriodTotalsTest, ::testing::ValuesIn(periodRuns()));

namespace {

// ---- G, K: totals by project, category, client and member ----

// January 2027 in Berlin; c0 is of December and lies outside every report.
const std::vector<Work> kJanuary = {
    {"a1", "2027-01-05 09:00:00 +01:00", 90, "Alpha", "Drafting", "me"},
    {"a2", "2027-01-06 10:00:00 +01:00", 45, "Alpha", "Code", "Dana Lee"},
    {"b1", "2027-01-07 11:00:00 +01:00", 120, "Beta", "Code", "me"},
    {"g1", "2027-01-08 14:00:00 +01:00", 20, "Gamma", "Drafting", "Dana Lee"},
    {"d1", "2027-01-09 09:00:00 +01:00", 60, "Delta", "Code", "me"},
    {"c0", "2026-12-30 09:00:00 +01:00", 60, "Alpha", "Drafting", "me"},
};

// The report's subtotal rows as the project summary of January shows them
// before any change. The empty "No Project" row is the view's own choice of
// showing subtotals without time (on by default).
constexpr const char* kProjectsOfJanuary =
    "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 2h 0m $120.00\n  Gamma 20m $33.33";

class ReportGroupTotals : public ReportTotals {
public:
    void SetUp() override {
        ReportTotals::SetUp();
        tz.emplace("Europe/Berlin");
        clock->setNow(localTextMs(QStringLiteral("2027-01-20 12:00:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
        ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    }
    void TearDown() override {
        ReportTotals::TearDown();
        tz.reset();
    }
    std::optional<ScopedTZ> tz;
};

}  // namespace

// G1-G5: each summary's rows and its total, the archived project left out of
// every one of them and out of the total. The current member is Ann Smith.
TEST_F(ReportGroupTotals, SummariesAddUpByHand) {
    ASSERT_EQ(app->EmployeeKeeper->GetCurrentEmployee()->GetName(), QStringLiteral("Ann Smith"));
    struct Case {
        const char* id;
        const char* item;
        const char* rows;
    } cases[] = {
        {"G1", "SummarizeByProject", "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 2h 0m $120.00\n  Gamma 20m $33.33"},
        {"G2", "SummarizeByCategory", "  No Category 0m\n  Code 2h 45m $165.00\n  Drafting 1h 50m $183.33"},
        {"G3", "ReportsClientSummary", "  Acme 4h 15m $315.00\n  Bolt 20m $33.33\n  No client 0m"},
        {"G4", "SummarizeByEmployee", "  Ann Smith 3h 30m $270.00\n  Dana Lee 1h 5m $78.33"},
        {"G5", "ClientSummaryByProject",
         "  Acme 4h 15m $315.00\n    Alpha 2h 15m $195.00\n    Beta 2h 0m $120.00\n"
         "  Bolt 20m $33.33\n    Gamma 20m $33.33\n  No client 0m\n    No Project 0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(run(c.item));
        EXPECT_EQ(subtotals().toStdString(), c.rows) << listing(*list()).toStdString();
        EXPECT_EQ(total().toStdString(), "Total 4h 35m / $348.33");
    }
}

namespace {

struct Change {
    const char* id;
    void (*change)(ReportGroupTotals&);
    const char* rows;   // the summary's rows afterwards
    const char* total;  // and its total
    const char* item = "SummarizeByProject";
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.id; }

class OpenSummaryFollowsItsSessions : public ReportGroupTotals, public ::testing::WithParamInterface<Change> {};

void addToBetaToday(ReportGroupTotals& t) {
    auto beta = t.app->ProjectKeeper->FindProject(QStringLiteral("Beta"));
    auto code = t.app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
    ASSERT_TRUE(beta && code);
    ASSERT_TRUE(beta->AddSession(localDate(QStringLiteral("2027-01-20 09:00:00 +01:00")), 1800, QStringLiteral("b2"),
                                 code, Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                 false));
}
void moveB1ToDecember(ReportGroupTotals& t) {
    t.sessionOf("b1")->SetDateButNotTime(localDate(QStringLiteral("2026-12-31 11:00:00 +01:00")));
}
void deleteA1(ReportGroupTotals& t) { t.sessionOf("a1")->Delete(false, nullptr, true, false); }
void mergeBetaIntoAlpha(ReportGroupTotals& t) {
    t.app->ProjectKeeper->MergeProjects(t.app->ProjectKeeper->FindProject(QStringLiteral("Alpha")),
                                        t.app->ProjectKeeper->FindProject(QStringLiteral("Beta")));
}
void moveB1ToGamma(ReportGroupTotals& t) {
    auto gamma = t.app->ProjectKeeper->FindProject(QStringLiteral("Gamma"));
    ASSERT_TRUE(gamma->CopySession(t.sessionOf("b1")->UID, true, false, false));
}
// The session's row as another computer of the account sends it a minute
// later, at that start and duration (seconds).
std::shared_ptr<DataToFromSync> cloudRow(const Session& s, const Date& start, int64_t seconds, bool deleted) {
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), deleted);
    row->AddDataPublic(QStringLiteral("guid"), s.UID);
    row->AddDataPublic(QStringLiteral("project_guid"), s.ProjectHeld()->UID());
    row->AddDataPublic(QStringLiteral("employee_guid"), s.EmployeeHeld()->UID);
    row->AddDataPublic(QStringLiteral("category_guid"), s.CategoryHeld()->UID());
    row->AddDataPublic(QStringLiteral("notes"), s.Comment());
    row->AddDataPublic(QStringLiteral("date"), QString::number(qint64(start.UnixSeconds())));
    row->AddDataPublic(QStringLiteral("duration"), QString::number(seconds));
    row->AddDataPublic(QStringLiteral("last_modified"), QString::number(qint64(Date::now().UnixSeconds()) + 60));
    row->AddDataPublic(QStringLiteral("expense"), QVariant());
    return row;
}
void archiveBeta(ReportGroupTotals& t) {
    t.app->ProjectKeeper->FindProject(QStringLiteral("Beta"))->SetArchived(true);
}
void betaToBolt(ReportGroupTotals& t) {
    t.app->ProjectKeeper->FindProject(QStringLiteral("Beta"))->SetClient(
        t.app->ClientKeeper->GetByName(QStringLiteral("Bolt")));
}
void a1ToDana(ReportGroupTotals& t) {
    t.sessionOf("a1")->SetEmployee(t.app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee")));
}
void moveB1ToArchivedDelta(ReportGroupTotals& t) {
    auto delta = t.app->ProjectKeeper->FindProject(QStringLiteral("Delta"));
    ASSERT_TRUE(delta->CopySession(t.sessionOf("b1")->UID, true, false, false));
}
void mergeBetaIntoAlphaThenAlphaIntoGamma(ReportGroupTotals& t) {
    auto& projects = *t.app->ProjectKeeper;
    projects.MergeProjects(projects.FindProject(QStringLiteral("Alpha")), projects.FindProject(QStringLiteral("Beta")));
    projects.MergeProjects(projects.FindProject(QStringLiteral("Gamma")), projects.FindProject(QStringLiteral("Alpha")));
}
void syncNewSessionForBeta(ReportGroupTotals& t) {
    // A copy of b1's row under a UID of its own: a new session of 40 minutes
    // on the 12th, made on the other computer.
    auto b1 = t.sessionOf("b1");
    auto row = cloudRow(*b1, localDate(QStringLiteral("2027-01-12 08:00:00 +01:00")), 2400, false);
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("S-from-the-other-computer"));
    row->AddDataPublic(QStringLiteral("notes"), QStringLiteral("b3"));
    ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(row));
}
void syncA1ToTwoAndAHalfHours(ReportGroupTotals& t) {
    auto a1 = t.sessionOf("a1");
    ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(cloudRow(*a1, a1->TheDate(), 9000, false)));
}
void syncB1ToDecember(ReportGroupTotals& t) {
    auto b1 = t.sessionOf("b1");
    ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(
        cloudRow(*b1, localDate(QStringLiteral("2026-12-31 11:00:00 +01:00")), 7200, false)));
}
void syncG1Deleted(ReportGroupTotals& t) {
    auto g1 = t.sessionOf("g1");
    ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(cloudRow(*g1, g1->TheDate(), 1200, true)));
}

}  // namespace

// K1-K11: a summary of January (by project unless named), left open while
// its sessions and projects change here or by a sync, shows the figures a
// fresh report would.
TEST_P(OpenSummaryFollowsItsSessions, AndItsTotal) {
    const Change& c = GetParam();
    SCOPED_TRACE(c.id);
    ASSERT_NO_FATAL_FAILURE(run(c.item));
    ASSERT_EQ(total().toStdString(), "Total 4h 35m / $348.33");
    ASSERT_NO_FATAL_FAILURE(c.change(*this));
    deliverPosts(*app);
    const std::string rows = c.rows;
    EXPECT_TRUE(waitUntil([&] { return subtotals().toStdString() == rows; }, 2000))
        << subtotals().toStdString() << "\n" << listing(*list()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return total().toStdString() == c.total; }, 2000)) << total().toStdString();

    // The same command again builds the report afresh: the same figures.
    ASSERT_NO_FATAL_FAILURE(run(c.item));
    EXPECT_EQ(subtotals().toStdString(), rows);
    EXPECT_EQ(total().toStdString(), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OpenSummaryFollowsItsSessions,
    ::testing::Values(
        Change{"K1 a session added for today", addToBetaToday,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 2h 30m $150.00\n  Gamma 20m $33.33",
               "Total 5h 5m / $378.33"},
        Change{"K2 a session moved to December", moveB1ToDecember,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 0m\n  Gamma 20m $33.33", "Total 2h 35m / $228.33"},
        Change{"K3 a session deleted", deleteA1,
               "  No Project 0m\n  Alpha 45m $45.00\n  Beta 2h 0m $120.00\n  Gamma 20m $33.33",
               "Total 3h 5m / $198.33"},
        Change{"K4 Beta merged into Alpha", mergeBetaIntoAlpha,
               "  No Project 0m\n  Alpha 4h 15m $315.00\n  Gamma 20m $33.33", "Total 4h 35m / $348.33"},
        Change{"K5 a session moved to another project", moveB1ToGamma,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 0m\n  Gamma 2h 20m $153.33",
               "Total 4h 35m / $348.33"},
        Change{"K6 a session's hours changed by a sync", syncA1ToTwoAndAHalfHours,
               "  No Project 0m\n  Alpha 3h 15m $295.00\n  Beta 2h 0m $120.00\n  Gamma 20m $33.33",
               "Total 5h 35m / $448.33"},
        Change{"K7 a session moved to December by a sync", syncB1ToDecember,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 0m\n  Gamma 20m $33.33", "Total 2h 35m / $228.33"},
        Change{"K8 a session deleted by a sync", syncG1Deleted,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 2h 0m $120.00\n  Gamma 0m",
               "Total 4h 15m / $315.00"},
        Change{"K14 a session moved into the archived project", moveB1ToArchivedDelta,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 0m\n  Gamma 20m $33.33", "Total 2h 35m / $228.33"},
        Change{"K15 Beta merged into Alpha, then Alpha into Gamma", mergeBetaIntoAlphaThenAlphaIntoGamma,
               "  No Project 0m\n  Gamma 4h 35m $348.33", "Total 4h 35m / $348.33"},
        Change{"K16 a new session arriving by a sync", syncNewSessionForBeta,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 2h 40m $160.00\n  Gamma 20m $33.33",
               "Total 5h 15m / $388.33"},
        Change{"K9 a project archived", archiveBeta,
               "  No Project 0m\n  Alpha 2h 15m $195.00\n  Gamma 20m $33.33", "Total 2h 35m / $228.33"},
        Change{"K10 a project given another client, client summary", betaToBolt,
               "  Acme 2h 15m $195.00\n  Bolt 2h 20m $153.33\n  No client 0m", "Total 4h 35m / $348.33",
               "ReportsClientSummary"},
        Change{"K11 a session given to another member, team summary", a1ToDana,
               "  Ann Smith 2h 0m $120.00\n  Dana Lee 2h 35m $228.33", "Total 4h 35m / $348.33",
               "SummarizeByEmployee"}));

// K12: Items Not 'Done' drops a session ticked while it is open, with its
// hours and money.
TEST_F(ReportGroupTotals, ItemsNotDoneDropsWhatIsTickedMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(run("ReportsUninvoiced"));
    EXPECT_EQ(items().toStdString(), "a1, a2, b1, g1");
    EXPECT_EQ(total().toStdString(), "Total 4h 35m / $348.33");
    sessionOf("a1")->SetTickedAndRepost(true);
    deliverPosts(*app);
    EXPECT_TRUE(waitUntil([&] { return items() == QLatin1String("a2, b1, g1"); }, 2000)) << items().toStdString();
    EXPECT_EQ(total().toStdString(), "Total 3h 5m / $198.33");
}

// K13: the same through the list's own Tick Selected command on a selected
// row, as the user marks it billed.
TEST_F(ReportGroupTotals, ItemsNotDoneDropsWhatTheListTicks) {
    ASSERT_NO_FATAL_FAILURE(run("ReportsUninvoiced"));
    SessionBox_o* l = list();
    int row = -1;
    for (int i = 0; i < l->RowCount(); ++i)
        if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i) && s->Comment() == QLatin1String("b1"))
            row = i;
    ASSERT_GE(row, 0) << listing(*l).toStdString();
    l->SelectRow(row);
    l->SetTicked(true, true);
    deliverPosts(*app);
    EXPECT_TRUE(sessionOf("b1")->Ticked());
    EXPECT_TRUE(waitUntil([&] { return items() == QLatin1String("a1, a2, g1"); }, 2000)) << items().toStdString();
    EXPECT_TRUE(waitUntil([&] { return total() == QLatin1String("Total 2h 35m / $228.33"); }, 2000))
        << total().toStdString();
}

namespace {

struct Narrowing {
    const char* id;
    void (*narrow)(ReportGroupTotals&, ViewData&);
};
void PrintTo(const Narrowing& n, std::ostream* os) { *os << n.id; }

class ReportCommandsShowTheWholeRange : public ReportGroupTotals, public ::testing::WithParamInterface<Narrowing> {};

}  // namespace

// F1-F6: the reports segment narrowed by hand before: a summary command
// shows every project, category, client and member of its range again (the
// archived project still left out), so its figures are the hand sums.
TEST_P(ReportCommandsShowTheWholeRange, WhateverTheSegmentWasNarrowedTo) {
    const Narrowing& n = GetParam();
    SCOPED_TRACE(n.id);
    ModeState* mode = app->GetTopWindow()->TheUIState()->GetCurrentState();
    ASSERT_EQ(mode->SegmentedLabelState(), 5);
    n.narrow(*this, *mode->ViewData());
    mode->ViewData()->SetSessionReloadNeeded(true);
    app->GetTopWindow()->TheUIState()->Update(true);
    deliverPosts(*app);
    ASSERT_NE(total().toStdString(), "Total 4h 35m / $348.33") << "the narrowing narrowed nothing";

    ASSERT_NO_FATAL_FAILURE(run("SummarizeByProject"));
    EXPECT_EQ(subtotals().toStdString(), kProjectsOfJanuary) << listing(*list()).toStdString();
    EXPECT_EQ(total().toStdString(), "Total 4h 35m / $348.33");
}

INSTANTIATE_TEST_SUITE_P(
    Narrowings, ReportCommandsShowTheWholeRange,
    ::testing::Values(
        Narrowing{"F1 one project",
                  [](ReportGroupTotals& t, ViewData& v) {
                      v.SetShowAllProjects(false);
                      v.SetProjects({t.app->ProjectKeeper->FindProject(QStringLiteral("Beta"))}, false, true);
                  }},
        Narrowing{"F2 one category",
                  [](ReportGroupTotals& t, ViewData& v) {
                      v.SetShowAllCategories(false);
                      v.SetCategories({t.app->CatKeeper->FindCategory(QStringLiteral("Code"), true)});
                  }},
        Narrowing{"F3 one client",
                  [](ReportGroupTotals& t, ViewData& v) {
                      v.SetShowAllClients(false);
                      v.SetClients({t.app->ClientKeeper->GetByName(QStringLiteral("Bolt"))});
                  }},
        Narrowing{"F4 one team member",
                  [](ReportGroupTotals& t, ViewData& v) {
                      v.SetShowAllEmployees(false);
                      v.SetEmployees({t.app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"))});
                  }},
        Narrowing{"F5 done items left out",
                  [](ReportGroupTotals& t, ViewData& v) {
                      t.sessionOf("b1")->SetTickedAndRepost(true);
                      v.SetShowComplete(false);
                  }},
        Narrowing{"F6 sessions left out, expenses only", [](ReportGroupTotals&, ViewData& v) {
                      v.SetShowSessions(false);
                  }}));

// T1: a timer running in the report's range: its row and the total go on
// counting with it, the two the same.
TEST_F(ReportGroupTotals, ARunningTimerCountsInRowAndTotal) {
    auto gamma = app->ProjectKeeper->FindProject(QStringLiteral("Gamma"));
    auto code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
    auto timer = gamma->AddSession(Date::now(), 0, QStringLiteral("t1"), code, Currency(), Currency(), QString(), true,
                                   false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(timer);
    timer->StartTiming(false);
    ASSERT_NO_FATAL_FAILURE(run("SummarizeByProject"));
    clock->advanceMSecs(30 * 60 * 1000);
    timer->PerformAction();
    deliverPosts(*app);
    // 30 minutes of Code at $60.00: $30.00 more for Gamma and the total.
    const std::string rows = "  No Project 0m\n  Alpha 2h 15m $195.00\n  Beta 2h 0m $120.00\n  Gamma 50m $63.33";
    EXPECT_TRUE(waitUntil([&] { return subtotals().toStdString() == rows; }, 2000)) << subtotals().toStdString();
    EXPECT_TRUE(waitUntil([&] { return total() == QLatin1String("Total 5h 5m / $378.33"); }, 2000))
        << total().toStdString();
}

namespace {

struct StandAlone {
    const char* id;
    bool onlyMine;      // the preference: the timesheet shows only my hours
    bool hideInvoiced;  // the preference: the timesheet hides done items
    bool showDone;      // the report's "Invoiced / Reported" box
    const char* member; // the report's team-member popup
    const char* listed;
    const char* total;
    const char* projects;  // the rows with the project subtotal ticked
};
void PrintTo(const StandAlone& c, std::ostream* os) { *os << c.id; }

class ReportWindowTotals : public ReportGroupTotals, public ::testing::WithParamInterface<StandAlone> {};

}  // namespace

// W1-W5: the stand-alone report of this month (archived projects in, as the
// report window covers them) lists every member's and every done session its
// own choices select, whatever the timesheet's preferences hide; its total
// is their hand sum. b1 is done.
TEST_P(ReportWindowTotals, ListsWhatItsOwnChoicesSelect) {
    const StandAlone& c = GetParam();
    SCOPED_TRACE(c.id);
    sessionOf("b1")->SetTickedAndRepost(true);
    app->Prefs->ShowAllEmployeesInProjectWindow = !c.onlyMine;
    app->Prefs->ProjectWinHideInvoicedSessions = c.hideInvoiced;
    app->Prefs->ReportWinShowHidden = true;
    deliverPosts(*app);
    report = new ReportWin(false, false);
    report->show();
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("This Month"));
    deliver();
    if (!c.showDone)
        report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"))->setChecked(false);
    if (QLatin1String(c.member) != QLatin1String("All Employees"))
        ASSERT_NO_FATAL_FAILURE(
            pick(report->ControlAs<QComboBox>(QStringLiteral("EmployeePop")), QString::fromLatin1(c.member)));
    deliver();
    deliverPosts(*app);
    auto* l = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    auto listedNow = [&] { return items(l); };
    EXPECT_TRUE(waitUntil([&] { return listedNow() == QLatin1String(c.listed); }, 2000))
        << listedNow().toStdString() << "\n" << listing(*l).toStdString();
    // The window's total label shows what is selected: every row, as
    // Select All selects them.
    l->selectAll();
    deliver();
    auto* label = report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text().toStdString(), c.total);
    // With the project subtotal ticked, its rows add up the same.
    report->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->setChecked(true);
    deliver();
    deliverPosts(*app);
    QStringList projects;
    for (int i = 0; i < l->ListCount(); ++i)
        if (std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i)))
            projects << l->Cell(i, int(l->ColumnList->Project)).trimmed() + QLatin1Char(' ') +
                            l->Cell(i, int(l->ColumnList->Duration)).trimmed() + QLatin1Char(' ') +
                            l->Cell(i, int(l->ColumnList->Money)).trimmed();
    EXPECT_EQ(projects.join(QStringLiteral("; ")).toStdString(), c.projects) << listing(*l).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ReportWindowTotals,
    ::testing::Values(
        StandAlone{"W1 timesheet on my hours, done hidden; report on everything", true, true, true, "All Employees",
                   "a1, a2, b1, d1, g1", "Selected 5h 35m / $408.33",
                   "Alpha 2h 15m $195.00; Beta 2h 0m $120.00; Delta 1h 0m $60.00; Gamma 20m $33.33"},
        StandAlone{"W2 the same, the report's box unticked", true, true, false, "All Employees", "a1, a2, d1, g1",
                   "Selected 3h 35m / $288.33", "Alpha 2h 15m $195.00; Delta 1h 0m $60.00; Gamma 20m $33.33"},
        StandAlone{"W3 default preferences, the report's box unticked", false, false, false, "All Employees",
                   "a1, a2, d1, g1", "Selected 3h 35m / $288.33", "Alpha 2h 15m $195.00; Delta 1h 0m $60.00; Gamma 20m $33.33"},
        StandAlone{"W4 the report on Dana Lee while the timesheet shows only mine", true, false, true, "Dana Lee",
                   "a2, g1", "Selected 1h 5m / $78.33", "Alpha 45m $45.00; Gamma 20m $33.33"},
        StandAlone{"W5 the report on me, done hidden by its box", false, false, false, "Ann Smith", "a1, d1",
                   "Selected 2h 30m / $210.00", "Alpha 1h 30m $150.00; Delta 1h 0m $60.00"}));

namespace {

struct HeldOpen {
    const char* id;
    const char* popup;  // the report's popup narrowed first, or null
    const char* choice;
    void (*change)(ReportGroupTotals&);
    const char* before;  // listed before the change
    const char* listed;  // and after it
    const char* total;   // of every row after it, selected
};
void PrintTo(const HeldOpen& c, std::ostream* os) { *os << c.id; }

class StandAloneReportFollowsItsSessions : public ReportGroupTotals, public ::testing::WithParamInterface<HeldOpen> {};

void tickA2(ReportGroupTotals& t) { t.sessionOf("a2")->SetTickedAndRepost(true); }
void a2ToDrafting(ReportGroupTotals& t) {
    t.sessionOf("a2")->SetTheCategory(t.app->CatKeeper->FindCategory(QStringLiteral("Drafting"), true));
}

}  // namespace

// RW1-RW6: the stand-alone report of this month with "Invoiced / Reported"
// unticked, held open while its sessions change here or by a sync, lists
// what its choices select and adds it up by hand.
TEST_P(StandAloneReportFollowsItsSessions, AndItsTotal) {
    const HeldOpen& c = GetParam();
    SCOPED_TRACE(c.id);
    app->Prefs->ReportWinShowHidden = false;
    report = new ReportWin(false, false);
    report->show();
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("This Month"));
    deliver();
    if (c.popup)
        ASSERT_NO_FATAL_FAILURE(
            pick(report->ControlAs<QComboBox>(QString::fromLatin1(c.popup)), QString::fromLatin1(c.choice)));
    deliver();
    deliverPosts(*app);
    auto* l = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    auto listedNow = [&] { return items(l); };
    ASSERT_EQ(listedNow().toStdString(), c.before);

    ASSERT_NO_FATAL_FAILURE(c.change(*this));
    deliverPosts(*app);
    deliver();
    EXPECT_TRUE(waitUntil([&] { return listedNow() == QLatin1String(c.listed); }, 2000))
        << listedNow().toStdString() << "\n" << listing(*l).toStdString();
    l->selectAll();
    deliver();
    EXPECT_EQ(report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text().toStdString(), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StandAloneReportFollowsItsSessions,
    ::testing::Values(
        HeldOpen{"RW1 a session ticked done", nullptr, nullptr, tickA2, "a1, a2, b1, d1, g1", "a1, b1, d1, g1",
                 "Selected 4h 50m / $363.33"},
        HeldOpen{"RW2 a session given to the member shown", "EmployeePop", "Dana Lee", a1ToDana, "a2, g1",
                 "a1, a2, g1", "Selected 2h 35m / $228.33"},
        HeldOpen{"RW3 a session moved to December", nullptr, nullptr, moveB1ToDecember, "a1, a2, b1, d1, g1",
                 "a1, a2, d1, g1", "Selected 3h 35m / $288.33"},
        HeldOpen{"RW4 a new session arriving by a sync", nullptr, nullptr, syncNewSessionForBeta,
                 "a1, a2, b1, d1, g1", "a1, a2, b1, b3, d1, g1", "Selected 6h 15m / $448.33"},
        HeldOpen{"RW5 a session given another category than the one shown", "CatPop", "Code", a2ToDrafting,
                 "a2, b1, d1", "b1, d1", "Selected 3h 0m / $180.00"},
        HeldOpen{"RW6 a session deleted by a sync", nullptr, nullptr, syncG1Deleted, "a1, a2, b1, d1, g1",
                 "a1, a2, b1, d1", "Selected 5h 15m / $375.00"}));

// N1-N2: projects and categories whose names differ only in letter case
// each keep a row and a total of their own in the summaries. "Site" (Acme)
// and "site" (Bolt); categories "Code" $60.00 and "code" $90.00.
TEST_F(ReportTotals, TwinNamesKeepRowsOfTheirOwn) {
    ScopedTZ tz("Europe/Berlin");
    clock->setNow(localTextMs(QStringLiteral("2027-01-20 12:00:00 +01:00")));
    app->CreateDefaultData();
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
    auto upper = std::make_shared<Project>(QStringLiteral("Site"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("site"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    upper->SetClient(acme);
    lower->SetClient(bolt);
    auto code = Category::make(QStringLiteral("Code"), Currency::fromCents(6000), 0x335577, QString());
    auto codeLower = Category::make(QStringLiteral("code"), Currency::fromCents(9000), 0x775533, QString());
    app->CatKeeper->AddNewCategory(code, true);
    app->CatKeeper->AddNewCategory(codeLower, true);
    auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    const struct {
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
        std::shared_ptr<cEmployee> member;
        const char* notes;
        int minutes;
    } made[] = {
        {upper, code, dana, "n1", 60},       // $60.00
        {lower, codeLower, dana, "n2", 30},  // $45.00
        {lower, code, dana, "n3", 30},       // $30.00
    };
    for (const auto& m : made)
        ASSERT_TRUE(m.project->AddSession(localDate(QStringLiteral("2027-01-10 09:00:00 +01:00")), m.minutes * 60,
                                          QString::fromLatin1(m.notes), m.category, Currency(), Currency(), QString(),
                                          true, false, m.member, false, QString(), true, false));
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));

    struct Case {
        const char* id;
        const char* item;
        const char* rows;
    } cases[] = {
        {"N1 projects", "SummarizeByProject", "  No Project 0m\n  Site 1h 0m $60.00\n  site 1h 0m $75.00"},
        {"N1 clients", "ReportsClientSummary", "  Acme 1h 0m $60.00\n  Bolt 1h 0m $75.00\n  No client 0m"},
        {"N2 categories", "SummarizeByCategory", "  No Category 0m\n  Code 1h 30m $90.00\n  code 30m $45.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(run(c.item));
        EXPECT_EQ(subtotals().toStdString(), c.rows) << listing(*list()).toStdString();
        EXPECT_EQ(total().toStdString(), "Total 2h 0m / $135.00");
    }
}

// G6: an expense of $25.50 (Alpha, Drafting, Dana Lee) recorded while the
// project summary is open counts in the money, never the hours, of its
// project, category, client and member rows and of the total; Expenses then
// lists it alone.
TEST_F(ReportGroupTotals, AnExpenseCountsInTheMoneyOfEveryGrouping) {
    ASSERT_NO_FATAL_FAILURE(run("SummarizeByProject"));
    auto alpha = app->ProjectKeeper->FindProject(QStringLiteral("Alpha"));
    ASSERT_TRUE(alpha->AddExpense(localDate(QStringLiteral("2027-01-15 12:00:00 +01:00")), 0, QStringLiteral("e1"),
                                  app->CatKeeper->FindCategory(QStringLiteral("Drafting"), true),
                                  Currency::fromCents(2550), Currency(), QString(), true, false,
                                  app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee")), false,
                                  QString(), true));
    deliverPosts(*app);
    const std::string projects = "  No Project 0m\n  Alpha 2h 15m $220.50\n  Beta 2h 0m $120.00\n  Gamma 20m $33.33";
    EXPECT_TRUE(waitUntil([&] { return subtotals().toStdString() == projects; }, 2000)) << subtotals().toStdString();
    EXPECT_TRUE(waitUntil([&] { return total() == QLatin1String("Total 4h 35m / $373.83"); }, 2000))
        << total().toStdString();

    struct Case {
        const char* item;
        const char* rows;
    } cases[] = {
        {"SummarizeByProject", "  No Project 0m\n  Alpha 2h 15m $220.50\n  Beta 2h 0m $120.00\n  Gamma 20m $33.33"},
        {"SummarizeByCategory", "  No Category 0m\n  Code 2h 45m $165.00\n  Drafting 1h 50m $208.83"},
        {"ReportsClientSummary", "  Acme 4h 15m $340.50\n  Bolt 20m $33.33\n  No client 0m"},
        {"SummarizeByEmployee", "  Ann Smith 3h 30m $270.00\n  Dana Lee 1h 5m $103.83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(run(c.item));
        EXPECT_EQ(subtotals().toStdString(), c.rows) << listing(*list()).toStdString();
        EXPECT_EQ(total().toStdString(), "Total 4h 35m / $373.83");
    }
    ASSERT_NO_FATAL_FAILURE(run("ReportsExpenses"));
    EXPECT_EQ(items().toStdString(), "e1");
    EXPECT_EQ(total().toStdString(), "Total 0m / $25.50");
}

// M1: whatever mode the front window shows (timesheet, favorites, projects
// or reports), a Reports menu command shows its report with the figures of
// its range. The favorites mode lists the recent timers whatever its
// segment, so a report written there showed them, "Total 0m / $0": the
// command takes the window to the timesheet, where the report shows.
TEST_F(ReportGroupTotals, AReportCommandShowsItsReportFromEveryMode) {
    MainWindow* w = app->GetTopWindow();
    UIState* state = w->TheUIState();
    struct Case {
        int mode;
        const char* item;
        int shownMode;
        const char* listed;  // a summary lists no items
    } cases[] = {
        {1, "ReportsThisMonth", 1, "a1, a2, b1, g1"},  {2, "ReportsThisMonth", 1, "a1, a2, b1, g1"},
        {3, "ReportsThisMonth", 3, "a1, a2, b1, g1"},  {5, "ReportsThisMonth", 5, "a1, a2, b1, g1"},
        {2, "SummarizeByProject", 1, ""},              {2, "ReportsQuickDetails", 1, "a1, a2, b1, g1"},
        {2, "ReportsQuickReport", 1, "a1, a2, b1, g1"}, {2, "ReportsUninvoiced", 1, "a1, a2, b1, g1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.item);
        state->SetMode(c.mode, true);
        deliverPosts(*app);
        ASSERT_EQ(state->Mode(), c.mode);
        ASSERT_NO_FATAL_FAILURE(run(c.item));
        EXPECT_EQ(state->Mode(), c.shownMode);
        EXPECT_EQ(w->findChild<NavBar*>()->ButtonDepressed(), c.shownMode);
        EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 5);
        EXPECT_EQ(items().toStdString(), c.listed) << listing(*list()).toStdString();
        EXPECT_EQ(total().toStdString(), "Total 4h 35m / $348.33") << listing(*list()).toStdString();
    }
}

// M2: with a subtotal row's own view open (the project summary's Alpha row
// clicked), each Reports menu command leaves it and shows its report of
// January: Quick Report and Quick Details the reports view as last left,
// where they stayed in the row's view and showed a report of every date,
// December's hour among them.
TEST_F(ReportGroupTotals, AReportCommandLeavesARowsOwnView) {
    const char* commands[] = {"ReportsThisMonth", "ReportsQuickReport", "ReportsQuickDetails", "SummarizeByCategory"};
    for (const char* item : commands) {
        SCOPED_TRACE(item);
        ASSERT_NO_FATAL_FAILURE(run("SummarizeByProject"));
        UIState* state = app->GetTopWindow()->TheUIState();
        SessionBox_o* l = list();
        std::shared_ptr<RowSubtotal> alpha;
        for (int i = 0; i < l->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i));
                row && l->Cell(i, int(l->ColumnList->Project)).trimmed() == QLatin1String("Alpha"))
                alpha = row;
        ASSERT_TRUE(alpha) << listing(*l).toStdString();
        state->SetBackMode(alpha);
        state->Update(true);
        deliverPosts(*app);
        ASSERT_TRUE(state->IsShowingBackMode());
        ASSERT_EQ(items().toStdString(), "a1, a2") << listing(*list()).toStdString();

        ASSERT_NO_FATAL_FAILURE(run(item));
        EXPECT_FALSE(state->IsShowingBackMode());
        EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 5);
        EXPECT_FALSE(app->GetTopWindow()->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"))->isHidden());
        EXPECT_EQ(total().toStdString(), "Total 4h 35m / $348.33") << listing(*list()).toStdString();
    }
}

// P1: the stand-alone report on "This Week" while the week's first day is
// changed in the preferences window: it then shows the week of the new first
// day, as a report opened afterwards does. Saturday 9 January 2027; from
// Sunday the week is 3 to 9 January (all five sessions of the month), from
// Wednesday 6 to 12 January (a1 of Tuesday the 5th left out).
TEST_F(ReportGroupTotals, TheStandAloneWeekFollowsTheWeeksNewFirstDay) {
    clock->setNow(localTextMs(QStringLiteral("2027-01-09 12:00:00 +01:00")));
    app->Prefs->WeekStartDay = 1;
    report = new ReportWin(false, false);
    report->show();
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("This Week"));
    deliver();
    deliverPosts(*app);
    auto* l = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    auto listedNow = [&] { return items(l); };
    ASSERT_EQ(listedNow().toStdString(), "a1, a2, b1, d1, g1");

    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* prefs = Pref_win::Current();
    ASSERT_TRUE(prefs);
    prefs->WeeksPop->setCurrentIndex(3);
    prefs->OKBut->click();
    deliver();
    deliverPosts(*app);
    ASSERT_EQ(app->Prefs->WeekStartDay.load(), 4);
    EXPECT_TRUE(waitUntil([&] { return listedNow() == QLatin1String("a2, b1, d1, g1"); }, 2000))
        << listedNow().toStdString();
    EXPECT_EQ(report->ControlAs<QComboBox>(QStringLiteral("DatePop"))->currentText().toStdString(), "This Week");
    l->selectAll();
    deliver();
    EXPECT_EQ(report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text().toStdString(),
              "Selected 4h 5m / $258.33");
}
