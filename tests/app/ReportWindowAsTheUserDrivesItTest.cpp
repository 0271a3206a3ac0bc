// The stand-alone report window in the real program, driven as a user drives
// it: its pickers and switches changed one after another, sessions added,
// retimed, moved, ticked and deleted elsewhere while it stands open, twin
// names in its popups, its dates on the nights the clocks change, and its
// choices kept over a close, a reopen and the next run. Every figure is
// worked out by hand from the sessions the test makes.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/chart/Graph.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QLabel>

#include <cctype>
#include <functional>

namespace {

struct Made {
    const char* project;
    const char* category;
    const char* member;
    // "2027-01-01 00:15" the local wall clock of the zone the test runs in,
    // or a text with its offset ("2026-10-25 02:30:00 +01:00") for one pass
    // of an hour the clocks repeat.
    const char* start;
    int seconds;
    const char* notes;
    bool done;
};

class ReportWindowAsTheUserDrivesIt : public ReportWindowProgram {
protected:
    // A data file of these sessions (and their projects, categories and
    // members, made in the order met, names exactly as given), saved and
    // opened as the program opens a file, the clock at `now`.
public:
    static Date moment(const char* text) {
        const QString t = QString::fromLatin1(text);
        if (t.size() > 19)
            return localDate(t);
        const QDateTime at = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
        return wallClockDate(at.date(), at.time());
    }
protected:
    void openFileOf(const char* now, const std::vector<Made>& sessions) {
        clock->setNow(qint64(moment(now).UnixSeconds()) * 1000);
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        std::vector<std::shared_ptr<Project>> projects;
        std::vector<std::shared_ptr<Category>> categories;
        std::vector<std::shared_ptr<cEmployee>> members;
        auto named = [](auto& list, const char* name, auto make) {
            for (const auto& r : list)
                if (r->GetName() == QString::fromUtf8(name))
                    return r;
            list.push_back(make(QString::fromUtf8(name)));
            return list.back();
        };
        bool hasDesign = false;
        for (const Made& m : sessions) {
            hasDesign = hasDesign || QLatin1String(m.project) == QLatin1String("Design");
            auto p = named(projects, m.project, [this](const QString& n) {
                auto p = std::make_shared<Project>(n, QString());
                app->ProjectKeeper->AddNewProject(p, true, false);
                return p;
            });
            auto c = named(categories, m.category, [this](const QString& n) {
                auto c = Category::make(n, Currency(), 0x336699, QString());
                app->CatKeeper->AddNewCategory(c, true);
                return c;
            });
            auto e = named(members, m.member, [this](const QString& n) {
                return app->EmployeeKeeper->CreateNewEmployeeLocal(n, n.left(2));
            });
            auto s = p->AddSession(moment(m.start), m.seconds, QString::fromUtf8(m.notes), c,
                                   Currency(), Currency::fromCents(10000), QString(), true, false, e, m.done,
                                   QString(), true, false);
            ASSERT_TRUE(s) << m.notes;
        }
        if (!hasDesign)
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true,
                                              false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        app->TimeFormatter = std::make_shared<Number>();
    }
    // A new report window on every date, as the application's This Year
    // report makes it but with the range cleared.
    void openAllDates() {
        report = new ReportWin(false, false);
        report->show();
        report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("All Dates"));
        deliver();
    }
    SessionBox_o* list() const { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    QCheckBox* check(const char* name) const { return report->ControlAs<QCheckBox>(QString::fromLatin1(name)); }
    // The notes of the sessions the report lists, sorted.
    QStringList listed() const {
        QStringList out;
        for (const auto& s : list()->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
    // Seconds of the listed time sessions, done ones included.
    int64_t listedSeconds() const { return list()->GetTotalTime(true, false); }
    // Everything that waits on a bus delivered, the report's own too.
    void settle() {
        deliverPosts(*app);
        deliver();
        deliverPosts(*app);
    }
    std::shared_ptr<Session> sessionNoted(const char* notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->Comment() == QLatin1String(notes))
                return s;
        return nullptr;
    }
    // The listing the report shows against a fresh build of its list.
    void expectAsAFreshBuild(const char* step) {
        const QString kept = listing(*list());
        list()->UpdateSessions();
        settle();
        EXPECT_EQ(kept.toStdString(), listing(*list()).toStdString()) << step << ": as a fresh build shows it";
    }
};

// The data file of cases C1 and D1-D5, the clock at 2027-01-03 10:00.
const std::vector<Made> kWeek = {
    {"Design", "Code", "Ann Lee", "2027-01-01 00:15", 45 * 60, "a", false},
    {"Design", "Meet", "Bob Jones", "2027-01-02 09:00", 3600, "b", false},
    {"Build", "Code", "Ann Lee", "2027-01-02 14:00", 7200, "c", false},
};

}  // namespace

// Case C1: the project, category and member popups changed one after
// another, then set back to all; each step lists exactly the sessions its
// three choices select, with their hours.
TEST_F(ReportWindowAsTheUserDrivesIt, PickersChangedOneAfterAnother) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00", kWeek));
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    auto* projects = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    auto* categories = report->ControlAs<CatChanger_Report>(QStringLiteral("CatPop"));
    auto* members = report->ControlAs<EmployeeChanger>(QStringLiteral("EmployeePop"));
    ASSERT_TRUE(projects && categories && members);
    EXPECT_EQ(listed(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(listedSeconds(), 45 * 60 + 3600 + 7200);

    struct Step {
        QComboBox* popup;
        const char* row;
        QStringList listed;
        int64_t seconds;
    };
    const Step steps[] = {
        {projects, "Design", {"a", "b"}, 45 * 60 + 3600},
        {categories, "Code", {"a"}, 45 * 60},
        {members, "Bob Jones", {}, 0},
        {members, "All Employees", {"a"}, 45 * 60},
        {projects, "All Projects", {"a", "c"}, 45 * 60 + 7200},
        {categories, "All Categories", {"a", "b", "c"}, 45 * 60 + 3600 + 7200},
        {members, "Ann Lee", {"a", "c"}, 45 * 60 + 7200},
        {categories, "Meet", {}, 0},
        {projects, "Build", {}, 0},
        {categories, "All Categories", {"c"}, 7200},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        ASSERT_NO_FATAL_FAILURE(pick(s.popup, QString::fromLatin1(s.row)));
        settle();
        EXPECT_EQ(listed(), s.listed);
        EXPECT_EQ(listedSeconds(), s.seconds);
        expectAsAFreshBuild(s.row);
    }
}

// Cases D1-D5: while the report stands open, sessions are added, retimed,
// moved, ticked done and deleted elsewhere; after each the report lists
// what the records hold, and its hours are the hand sums.
TEST_F(ReportWindowAsTheUserDrivesIt, HearsSessionsChangedElsewhere) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00", kWeek));
    report = ReportWin::MakeThisYearReport();
    ASSERT_TRUE(report);
    settle();
    ASSERT_EQ(listed(), (QStringList{"a", "b", "c"}));
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    const auto build = app->ProjectKeeper->FindProject(QStringLiteral("Build"));
    const auto code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
    ASSERT_TRUE(design && build && code);

    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList listed;
        int64_t seconds;
    };
    const Step steps[] = {
        {"D1 added in the year",
         [&] {
             design->AddSession(moment("2027-01-03 08:00"), 1800,
                                QStringLiteral("d"), code, Currency(), Currency(), QString(), true, false, nullptr,
                                false, QString(), true, false);
         },
         {"a", "b", "c", "d"}, 45 * 60 + 3600 + 7200 + 1800},
        {"D1 added the year before",
         [&] {
             design->AddSession(moment("2026-12-30 08:00"), 1800,
                                QStringLiteral("e"), code, Currency(), Currency(), QString(), true, false, nullptr,
                                false, QString(), true, false);
         },
         {"a", "b", "c", "d"}, 45 * 60 + 3600 + 7200 + 1800},
        {"D2 b retimed to two hours",
         [&] {
             auto b = sessionNoted("b");
             b->SetTime(7200);
             b->Update(false, false, std::nullopt, false);
         },
         {"a", "b", "c", "d"}, 45 * 60 + 7200 + 7200 + 1800},
        {"D3 c deleted", [&] { sessionNoted("c")->Delete(false, nullptr, true, false); }, {"a", "b", "d"},
         45 * 60 + 7200 + 1800},
        {"D2 a moved into the year before",
         [&] {
             auto a = sessionNoted("a");
             a->SetDate(moment("2026-12-31 23:30"));
             a->Update(false, false, std::nullopt, false);
         },
         {"b", "d"}, 7200 + 1800},
        {"D5 d moved to Build", [&] { ASSERT_TRUE(build->CopySession(sessionNoted("d")->UID, true, false, false)); },
         {"b", "d"}, 7200 + 1800},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        settle();
        EXPECT_EQ(listed(), s.listed);
        EXPECT_EQ(listedSeconds(), s.seconds);
        expectAsAFreshBuild(s.what);
    }

    // Narrowed to Design with done sessions hidden: d went to Build, and b
    // ticked done elsewhere leaves.
    ASSERT_NO_FATAL_FAILURE(pick(report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop")), "Design"));
    settle();
    EXPECT_EQ(listed(), QStringList{"b"}) << "D5";
    check("ShowHidden")->setChecked(false);
    settle();
    sessionNoted("b")->SetTickedAndRepost(true);
    settle();
    EXPECT_EQ(listed(), QStringList{}) << "D4";
    EXPECT_EQ(listedSeconds(), 0);
    EXPECT_TRUE(report->Control(QStringLiteral("NotShownRect"))->isVisible())
        << "the panel says every session is hidden as done";
    expectAsAFreshBuild("D4");
    // B6: the panel's button brings the done session back.
    report->NotShownButton_Action();
    settle();
    EXPECT_TRUE(check("ShowHidden")->isChecked());
    EXPECT_EQ(listed(), QStringList{"b"});
    EXPECT_EQ(listedSeconds(), 7200);
    EXPECT_FALSE(report->Control(QStringLiteral("NotShownRect"))->isVisible());
}

// Case C2: records of one name in two letter cases, and two members of one
// name: each popup row lists its own record's sessions only.
TEST_F(ReportWindowAsTheUserDrivesIt, TwinNamesListTheirOwnRecords) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00",
                                       {
                                           {"Design", "Code", "Dana Lee", "2027-01-02 09:00", 3600, "upper",
                                            false},
                                           {"design", "code", "Dana Lee", "2027-01-02 11:00", 7200,
                                            "lower", false},
                                       }));
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    auto* projects = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    auto* categories = report->ControlAs<CatChanger_Report>(QStringLiteral("CatPop"));
    ASSERT_NO_FATAL_FAILURE(pick(projects, "design"));
    settle();
    EXPECT_EQ(listed(), QStringList{"lower"});
    EXPECT_EQ(listedSeconds(), 7200);
    ASSERT_NO_FATAL_FAILURE(pick(projects, "Design"));
    settle();
    EXPECT_EQ(listed(), QStringList{"upper"});
    ASSERT_NO_FATAL_FAILURE(pick(projects, "All Projects"));
    ASSERT_NO_FATAL_FAILURE(pick(categories, "code"));
    settle();
    EXPECT_EQ(listed(), QStringList{"lower"});
    EXPECT_EQ(listedSeconds(), 7200);
    report->SetCurrentProject(app->ProjectKeeper->FindProject(QStringLiteral("Design"), true));
    settle();
    EXPECT_EQ(projects->currentText(), "Design");
    EXPECT_EQ(listed(), QStringList{}) << "Design holds no session of category code";
}

// Cases A6, B4: a report of one day on the nights the clocks change lists
// every session of that day's 25 or 23 hours and nothing of the next day.
struct NightCase {
    const char* cases;
    const char* zone;
    const char* now;
    std::vector<Made> sessions;
    QStringList listed;
    int64_t seconds;
};
void PrintTo(const NightCase& c, std::ostream* os) { *os << c.cases; }

class ReportDayOnTheClockNights : public ReportWindowAsTheUserDrivesIt,
                                  public ::testing::WithParamInterface<NightCase> {};

TEST_P(ReportDayOnTheClockNights, TodayListsTheWholeDay) {
    const NightCase& c = GetParam();
    ScopedTZ tz(c.zone);
    ASSERT_NO_FATAL_FAILURE(openFileOf(c.now, c.sessions));
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("Today"));
    settle();
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(listedSeconds(), c.seconds);
    // The same day typed into both fields, as the user types it.
    auto* low = report->ControlAs<Datefield>(QStringLiteral("Date_f"));
    auto* high = report->ControlAs<Datefield>(QStringLiteral("Date2_f"));
    const QDate day = localTextDateTime(QString::fromLatin1(c.now)).date();
    ASSERT_TRUE(day.isValid());
    low->SetDate(wallClockDate(day, QTime(14, 7)));
    high->SetDate(wallClockDate(day, QTime(14, 7)));
    settle();
    EXPECT_EQ(listed(), c.listed) << "typed";
    EXPECT_EQ(listedSeconds(), c.seconds) << "typed";
}

INSTANTIATE_TEST_SUITE_P(
    Nights, ReportDayOnTheClockNights,
    ::testing::Values(
        NightCase{"A6 Berlin autumn",
                  "Europe/Berlin",
                  "2026-10-25 12:00:00 +01:00",
                  {{"Design", "Code", "Ann", "2026-10-25 00:30:00 +02:00", 3600, "first", false},
                   {"Design", "Code", "Ann", "2026-10-25 02:30:00 +01:00", 1800, "second pass", false},
                   {"Design", "Code", "Ann", "2026-10-25 23:30:00 +01:00", 1200, "late", false},
                   {"Design", "Code", "Ann", "2026-10-26 00:00:00 +01:00", 600, "next day", false},
                   {"Design", "Code", "Ann", "2026-10-24 23:59:00 +02:00", 600, "day before", false}},
                  {"first", "late", "second pass"},
                  3600 + 1800 + 1200},
        NightCase{"B4 New York spring",
                  "America/New_York",
                  "2027-03-14 12:00:00 -04:00",
                  {{"Design", "Code", "Ann", "2027-03-14 01:30:00 -05:00", 3600, "early", false},
                   {"Design", "Code", "Ann", "2027-03-14 03:30:00 -04:00", 1800, "after", false},
                   {"Design", "Code", "Ann", "2027-03-14 23:30:00 -04:00", 1200, "late", false},
                   {"Design", "Code", "Ann", "2027-03-15 00:10:00 -04:00", 1200, "next day", false}},
                  {"after", "early", "late"},
                  3600 + 1800 + 1200}),
    [](const ::testing::TestParamInfo<NightCase>& i) {
        std::string n = i.param.cases;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Case E1, E2: the switches the user set are what the next report window
// opens with, also in the next run; a summary report neither reads nor
// writes them.
TEST_F(ReportWindowAsTheUserDrivesIt, ChoicesKeptOverACloseAndTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00", kWeek));
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    check("MonthSub")->setChecked(true);
    check("ShowExpenses")->setChecked(false);
    check("ShowHidden")->setChecked(false);
    report->ShowHideChart_Arrow_Action(false);
    report->close();
    settle();
    ASSERT_TRUE(report.isNull() || !report->isVisible());
    delete report.data();

    auto expectKept = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(check("MonthSub")->isChecked());
        EXPECT_FALSE(check("ShowExpenses")->isChecked());
        EXPECT_FALSE(check("ShowHidden")->isChecked());
        EXPECT_TRUE(check("ShowSessions")->isChecked());
        EXPECT_FALSE(report->ShowingGraph);
        EXPECT_EQ(report->ControlAs<QLabel>(QStringLiteral("ShowHideChart_t"))->text(), "Show Chart");
    };
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    expectKept("reopened");
    // The summary report opens at the layout's switches and stores nothing.
    delete report.data();
    report = ReportWin::MakeSummaryReport(QStringLiteral("project"), QStringLiteral("none"), nullptr);
    ASSERT_TRUE(report);
    EXPECT_FALSE(check("MonthSub")->isChecked());
    EXPECT_TRUE(check("SubProject")->isChecked());
    report->close();
    delete report.data();

    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    expectKept("the next run");
    EXPECT_FALSE(check("SubProject")->isChecked()) << "the summary's project level was not stored";
}

// Cases D1-D5 under other contents settings: whatever the report groups by
// and whichever rows it lets through, a change made elsewhere leaves its
// lines, its total label and its chart as a fresh build shows them.
struct ViewCase {
    const char* name;
    std::function<ReportWin*(ReportWindowAsTheUserDrivesIt&)> make;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ReportViewsHearChangesElsewhere : public ReportWindowAsTheUserDrivesIt,
                                        public ::testing::WithParamInterface<ViewCase> {
protected:
    // The chart's slices once its wait after the changes is over, "name
    // seconds" each.
    QStringList charted() const {
        auto* chart = report->ControlAs<Graph>(QStringLiteral("TheGraph"));
        chart->Update();
        QStringList out;
        for (qsizetype i = 0; i < chart->Names.size(); ++i)
            out << chart->Names[i] + QLatin1Char(' ') + QString::number(chart->Values.value(i));
        // Team members' slices come in the order their sessions reached the
        // chart, not sorted: a session let in again after an edit comes
        // last, where a fresh build meets it in the list's order.
        if (chart->ShowWhat == Graph::kTeam)
            out.sort();
        return out;
    }
    QString totalText() const { return report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text(); }
    void expectAsFresh(const char* step) {
        const QString lines = listing(*list());
        const QString total = totalText();
        const QStringList chart = charted();
        list()->UpdateSessions();
        settle();
        EXPECT_EQ(lines.toStdString(), listing(*list()).toStdString()) << step << ": lines";
        EXPECT_EQ(total, totalText()) << step << ": total label";
        EXPECT_EQ(chart, charted()) << step << ": chart";
    }
};

TEST_P(ReportViewsHearChangesElsewhere, AsAFreshBuildShowsThem) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00", kWeek));
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
    const auto build = app->ProjectKeeper->FindProject(QStringLiteral("Build"), true);
    const auto code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
    const auto meet = app->CatKeeper->FindCategory(QStringLiteral("Meet"), true);
    const auto bob = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Bob Jones"));
    ASSERT_TRUE(design && build && code && meet && bob);
    app->Prefs->SetDefaultProject(design);
    report = GetParam().make(*this);
    ASSERT_TRUE(report);
    settle();
    expectAsFresh("opened");

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"session added",
         [&] {
             design->AddSession(moment("2027-01-03 08:00"), 1800, QStringLiteral("d"), code, Currency(), Currency(),
                                QString(), true, false, bob, false, QString(), true, false);
         }},
        {"expense added",
         [&] {
             design->AddExpense(moment("2027-01-03 09:00"), 0, QStringLiteral("taxi"), code,
                                Currency::fromCents(4000), Currency(), QString(), true, false, bob, false, QString(),
                                true);
         }},
        {"retimed",
         [&] {
             auto b = sessionNoted("b");
             b->SetTime(7200);
             b->Update(false, false, std::nullopt, false);
         }},
        {"ticked done", [&] { sessionNoted("a")->SetTickedAndRepost(true); }},
        {"category changed", [&] { sessionNoted("d")->SetTheCategory(meet); }},
        {"member changed", [&] { sessionNoted("c")->SetEmployee(bob); }},
        {"moved to Build", [&] { ASSERT_TRUE(build->CopySession(sessionNoted("b")->UID, true, false, false)); }},
        {"deleted", [&] { sessionNoted("c")->Delete(false, nullptr, true, false); }},
        {"done undone", [&] { sessionNoted("a")->SetTickedAndRepost(false); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        settle();
        expectAsFresh(s.what);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ReportViewsHearChangesElsewhere,
    ::testing::Values(
        ViewCase{"ThisYear", [](ReportWindowAsTheUserDrivesIt&) { return ReportWin::MakeThisYearReport(); }},
        ViewCase{"Uninvoiced", [](ReportWindowAsTheUserDrivesIt&) { return ReportWin::MakeUninvoicedReport(); }},
        ViewCase{"SummaryProjectByCategory",
                 [](ReportWindowAsTheUserDrivesIt&) {
                     return ReportWin::MakeSummaryReport(QStringLiteral("project"), QStringLiteral("category"),
                                                         nullptr);
                 }},
        ViewCase{"SummaryMonthByMember",
                 [](ReportWindowAsTheUserDrivesIt&) {
                     return ReportWin::MakeSummaryReport(QStringLiteral("Month"), QStringLiteral("employee"),
                                                         nullptr);
                 }},
        ViewCase{"ExpensesOnly",
                 [](ReportWindowAsTheUserDrivesIt&) {
                     auto* w = ReportWin::MakeThisYearReport();
                     w->ControlAs<QCheckBox>(QStringLiteral("ShowSessions"))->setChecked(false);
                     return w;
                 }},
        ViewCase{"DoneHiddenOfCategoryCode",
                 [](ReportWindowAsTheUserDrivesIt&) {
                     auto* w = ReportWin::MakeThisYearReport();
                     w->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"))->setChecked(false);
                     ReportWindowProgram::pick(w->ControlAs<CatChanger_Report>(QStringLiteral("CatPop")),
                                               QStringLiteral("Code"));
                     w->Broadcaster->ProcessQueue(true);
                     return w;
                 }},
        ViewCase{"MemberBobByDay",
                 [](ReportWindowAsTheUserDrivesIt&) {
                     auto* w = ReportWin::MakeThisYearReport();
                     w->ControlAs<QCheckBox>(QStringLiteral("DaySub"))->setChecked(true);
                     ReportWindowProgram::pick(w->ControlAs<EmployeeChanger>(QStringLiteral("EmployeePop")),
                                               QStringLiteral("Bob Jones"));
                     w->Broadcaster->ProcessQueue(true);
                     return w;
                 }}),
    [](const ::testing::TestParamInfo<ViewCase>& i) { return std::string(i.param.name); });

// Case C4 (added after reading): File > New Session in a report narrowed to
// one project makes the session there, also when the default project is
// another project of the same name in another letter case.
TEST_F(ReportWindowAsTheUserDrivesIt, NewSessionLandsInTheProjectShown) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00",
                                       {
                                           {"Design", "Code", "Ann Lee", "2027-01-02 09:00", 3600, "upper", false},
                                           {"design", "Code", "Ann Lee", "2027-01-02 11:00", 7200, "lower", false},
                                           {"Build", "Code", "Ann Lee", "2027-01-02 13:00", 600, "build", false},
                                       }));
    const auto upper = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
    const auto lower = app->ProjectKeeper->FindProject(QStringLiteral("design"), true);
    const auto build = app->ProjectKeeper->FindProject(QStringLiteral("Build"), true);
    ASSERT_TRUE(upper && lower && build && upper != lower);
    app->Prefs->SetDefaultProject(upper);
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    auto* projects = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    struct Step {
        const char* row;
        std::shared_ptr<Project> lands;
    };
    const Step steps[] = {{"design", lower}, {"Build", build}, {"Design", upper}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        ASSERT_NO_FATAL_FAILURE(pick(projects, QString::fromLatin1(s.row)));
        settle();
        const size_t before = app->SessionKeeper->GetAllSessions().size();
        ASSERT_TRUE(report->FileNewSession_Action());
        settle();
        std::shared_ptr<Session> made;
        for (const auto& x : app->SessionKeeper->GetAllSessions())
            if (x && !x->Deleted() && !x->Invisible() && x->Comment().isEmpty() && x->myProject() == s.lands)
                made = x;
        ASSERT_EQ(app->SessionKeeper->GetAllSessions().size(), before + 1);
        ASSERT_TRUE(made) << "the new session is in " << s.lands->GetName().toStdString();
        EXPECT_TRUE(listed().contains(QString())) << "and the report lists it";
        made->Delete(false, nullptr, true, false);
        settle();
    }
}

// Case N1 (added after reading): a report left open on a named range over
// the night the working day changes (04:00) shows that range of the new
// day, as every main window's views do, not yesterday's dates under
// today's name; the year's turn and an ordinary night.
struct NewDayCase {
    const char* cases;
    const char* range;
    const char* before;  // the clock when the report opens
    const char* after;   // the clock at the new-day check
    const char* low;     // the date fields afterwards, local wall clock
    const char* high;
    QStringList listed;
};
void PrintTo(const NewDayCase& c, std::ostream* os) { *os << c.cases; }

class ReportRangeAtANewDay : public ReportWindowAsTheUserDrivesIt,
                             public ::testing::WithParamInterface<NewDayCase> {};

TEST_P(ReportRangeAtANewDay, TheNamedRangeFollowsTheDay) {
    const NewDayCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFileOf(c.before,
                                       {
                                           {"Design", "Code", "Ann Lee", "2026-12-31 10:00", 3600, "old day", false},
                                           {"Design", "Code", "Ann Lee", "2027-01-01 05:00", 1800, "new day", false},
                                       }));
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QString::fromLatin1(c.range));
    settle();
    ASSERT_EQ(listed(), QStringList{"old day"});
    app->NewDay_LastDayBroadcast = Date::now();
    clock->setNow(qint64(moment(c.after).UnixSeconds()) * 1000);
    app->NewDayCheck();
    settle();
    auto* low = report->ControlAs<Datefield>(QStringLiteral("Date_f"));
    auto* high = report->ControlAs<Datefield>(QStringLiteral("Date2_f"));
    ASSERT_TRUE(low->GetDate() && high->GetDate());
    EXPECT_EQ(low->GetDate()->SQLDateTime().left(16).toStdString(), c.low);
    EXPECT_EQ(high->GetDate()->SQLDateTime().left(16).toStdString(), c.high);
    EXPECT_EQ(report->ControlAs<QComboBox>(QStringLiteral("DatePop"))->currentText(), QString::fromLatin1(c.range));
    EXPECT_EQ(listed(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Nights, ReportRangeAtANewDay,
    ::testing::Values(NewDayCase{"N1 This Year at the year's turn", "This Year", "2026-12-31 23:55",
                                 "2027-01-01 04:10", "2027-01-01 00:00", "2027-12-31 23:59", {"new day"}},
                      NewDayCase{"N1 Today over the night", "Today", "2026-12-31 23:55", "2027-01-01 04:10",
                                 "2027-01-01 00:00", "2027-01-01 23:59", {"new day"}}),
    [](const ::testing::TestParamInfo<NewDayCase>& i) {
        std::string n = i.param.cases;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Cases D7, D8 (added after reading): the project a report is narrowed to
// renamed, or merged into another, on this computer, or its category or a
// member renamed: the rows name the project as it is called now, the merged
// sessions stay listed under the project kept, and the lines are those of
// a fresh build.
TEST_F(ReportWindowAsTheUserDrivesIt, ItsProjectRenamedOrMergedHere) {
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Project>&, const std::shared_ptr<Project>&)> change;
        const char* popup;
        QStringList listed;
        const char* row;  // the project cell of a's row
    };
    const Case cases[] = {
        {"renamed", [&](const auto& design, const auto&) { design->SetName(QStringLiteral("Work")); }, "Work",
         {"a", "b"}, "Work"},
        {"its category renamed",
         [&](const auto&, const auto&) {
             app->CatKeeper->FindCategory(QStringLiteral("Code"), true)->SetName(QStringLiteral("Coding"));
         },
         "Design", {"a", "b"}, "Design"},
        {"a member renamed",
         [&](const auto&, const auto&) {
             app->EmployeeKeeper->Rename(QStringLiteral("Ann Leigh"), QStringLiteral("AL"),
                                         app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Ann Lee")));
         },
         "Design", {"a", "b"}, "Design"},
        {"merged into Build",
         [&](const auto& design, const auto& build) { app->ProjectKeeper->MergeProjects(build, design); }, "Build",
         {"a", "b", "c"}, "Build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00", kWeek));
        ASSERT_NO_FATAL_FAILURE(openAllDates());
        const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
        const auto build = app->ProjectKeeper->FindProject(QStringLiteral("Build"), true);
        ASSERT_NO_FATAL_FAILURE(pick(report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop")), "Design"));
        settle();
        ASSERT_EQ(listed(), (QStringList{"a", "b"}));
        c.change(design, build);
        settle();
        EXPECT_EQ(report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->currentText(), c.popup);
        EXPECT_EQ(listed(), c.listed);
        EXPECT_TRUE(listing(*list()).contains(QStringLiteral("D0 %1 |").arg(QString::fromLatin1(c.row))))
            << listing(*list()).toStdString();
        expectAsAFreshBuild(c.what);
        delete report.data();
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

// Case C5 (added after reading): the category a report is narrowed to
// renamed in its editor's way, or deleted into another: the category popup
// names the category that stands for it now and the list keeps its sessions.
TEST_F(ReportWindowAsTheUserDrivesIt, ItsCategoryRenamedOrDeletedIntoAnother) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* face;
        QStringList listed;
    };
    const Case cases[] = {
        {"renamed",
         [&] {
             const auto code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
             code->SetName(QStringLiteral("Coding"));
             code->Update(false);
         },
         "Coding", {"a", "c"}},
        {"deleted into Meet",
         [&] {
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(app->CatKeeper->FindCategory(QStringLiteral("Code"), true),
                                                        app->CatKeeper->FindCategory(QStringLiteral("Meet"), true)));
         },
         "Meet", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00", kWeek));
        ASSERT_NO_FATAL_FAILURE(openAllDates());
        auto* categories = report->ControlAs<CatChanger_Report>(QStringLiteral("CatPop"));
        ASSERT_NO_FATAL_FAILURE(pick(categories, "Code"));
        settle();
        ASSERT_EQ(listed(), (QStringList{"a", "c"}));
        c.change();
        settle();
        EXPECT_EQ(categories->currentText(), c.face);
        EXPECT_EQ(listed(), c.listed);
        expectAsAFreshBuild(c.what);
        delete report.data();
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

// Case B7: Summary asked for with no subtotal ticked groups by project while
// the project popup shows every project, by category once it shows one
// project; the subtotal lines carry the hand sums of their sessions.
TEST_F(ReportWindowAsTheUserDrivesIt, SummaryPicksItsLevelByTheProjectShown) {
    ASSERT_NO_FATAL_FAILURE(openFileOf("2027-01-03 10:00",
                                       {
                                           {"Design", "Code", "Ann Lee", "2027-01-02 09:00", 1800, "d1", false},
                                           {"Design", "Code", "Ann Lee", "2027-01-02 10:00", 1800, "d2", false},
                                           {"Design", "Meet", "Ann Lee", "2027-01-02 11:00", 1800, "d3", false},
                                           {"Build", "Meet", "Ann Lee", "2027-01-02 13:00", 3600, "b1", false},
                                       }));
    ASSERT_NO_FATAL_FAILURE(openAllDates());
    report->scSummaryDetails_Action(0);
    settle();
    EXPECT_TRUE(check("SubProject")->isChecked());
    EXPECT_FALSE(check("SubCat")->isChecked());
    QString shown = listing(*list());
    // At $100.00 an hour.
    EXPECT_TRUE(shown.contains(QStringLiteral(" Design | 1h 30m | $150.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" Build | 1h 0m | $100.00"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("| d1"))) << "a summary lists no sessions";
    EXPECT_EQ(listedSeconds(), 3 * 1800 + 3600);

    check("SubProject")->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(pick(report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop")), "Design"));
    settle();
    report->scSummaryDetails_Action(0);
    settle();
    EXPECT_TRUE(check("SubCat")->isChecked());
    EXPECT_FALSE(check("SubProject")->isChecked());
    shown = listing(*list());
    EXPECT_TRUE(shown.contains(QStringLiteral(" Code | 1h 0m | $100.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" Meet | 30m | $50.00"))) << shown.toStdString();
    EXPECT_EQ(listedSeconds(), 3 * 1800);
    expectAsAFreshBuild("by category");
}
