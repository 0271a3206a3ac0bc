// The hours and money a user reads off a report and bills from, against sums
// worked out by hand: the period commands on the day after a clock change,
// across the year's turn and 29 February; each summary's rows for projects,
// clients, categories and team mates, two records of one name among them;
// the stand-alone report on a typed range, two ticked projects and rounding
// reapplied; its export read back by Python's csv, its invoice by unrtf, its
// rows marked billed; and the report kept right while sessions change.
//
// Rates: Design $60.00 an hour, Admin $40.00 an hour. Alpha and Beta belong
// to Acme, Gamma to Blue, Delta to no client.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ReadBack.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TestFiles.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

struct Work {
    const char* notes;
    const char* at;  // local text with its offset
    int minutes;
    const char* project = "Alpha";
    const char* category = "Design";
    const char* member = "me";  // "me" or "Dana Lee"
    double expense = 0;         // dollars; an expense when not 0
    bool done = false;
};

class ReportFigures : public ReportWindowProgram {
public:
    bool closesAtEnd(QWidget* w) const override {
        return ReportWindowProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) ||
               qobject_cast<InvoiceGeneratorV1*>(w) || qobject_cast<InvoiceGenerator*>(w);
    }

    // The rows' records, saved and opened as the program opens a file;
    // the projects named in `archived` archived before the save.
    void openWork(const std::vector<Work>& work, const QStringList& archived = {}) {
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->MsgInvoiceShowHowEdit = false;
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto blue = app->ClientKeeper->CreateClient(QStringLiteral("Blue"));
        std::map<QString, std::shared_ptr<Project>> projects;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            const QLatin1String n(name);
            if (n == QLatin1String("Gamma"))
                p->SetClient(blue);
            else if (n != QLatin1String("Delta"))
                p->SetClient(acme);
            projects[QString::fromLatin1(name)] = p;
        }
        std::map<QString, std::shared_ptr<Category>> cats;
        for (const auto& [name, cents] : {std::pair{"Design", 6000}, std::pair{"Admin", 4000}}) {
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
                                                             Currency(), QString(), true, false, member, w.done,
                                                             QString(), true))
                    : p->AddSession(at, int64_t(w.minutes) * 60, QString::fromLatin1(w.notes), c, Currency(),
                                    Currency(), QString(), true, false, member, w.done, QString(), true, false);
            ASSERT_TRUE(s) << w.notes;
        }
        for (const QString& name : archived)
            projects.at(name)->SetArchived(true);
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

    SessionBox_o* mainList() { return app->GetTopWindow()->SessionBox(); }
    SessionBox_o* reportList() { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }

    // The notes of the items a list shows, sorted, joined by ", ".
    static QString items(SessionBox_o* l) {
        QStringList out;
        for (int i = 0; i < l->RowCount(); ++i)
            if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i))
                out << s->Comment();
        out.sort();
        return out.join(QStringLiteral(", "));
    }

    // The front main window's total: "Total 4h 35m / $348.33".
    QString total() {
        return app->GetTopWindow()->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"))->text();
    }

    // A list's subtotal rows with figures, one "name hours money" a row,
    // sorted; the rows of no time ("No client 0m") left out.
    static QString subtotals(SessionBox_o* l) {
        const ColumnList& c = *l->ColumnList;
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            if (std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i))) {
                const QString line = (l->Cell(i, int(c.Project)).trimmed() + QLatin1Char(' ') +
                                      l->Cell(i, int(c.Duration)).trimmed() + QLatin1Char(' ') +
                                      l->Cell(i, int(c.Money)).trimmed())
                                         .trimmed();
                if (!line.endsWith(QLatin1String(" 0m")))
                    out << line;
            }
        out.sort();
        return out.join(QStringLiteral("; "));
    }
    // The figures alone of a list's subtotal rows, as subtotals.
    static QString subtotalFigures(SessionBox_o* l) {
        const ColumnList& c = *l->ColumnList;
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            if (std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i))) {
                const QString line = (l->Cell(i, int(c.Duration)).trimmed() + QLatin1Char(' ') +
                                      l->Cell(i, int(c.Money)).trimmed())
                                         .trimmed();
                if (line != QLatin1String("0m"))
                    out << line;
            }
        return out.join(QStringLiteral("; "));
    }

    // A stand-alone report window on that named range.
    void openReport(const char* range) {
        report = new ReportWin(false, false);
        report->show();
        report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QString::fromLatin1(range));
        settle();
    }
    void settle() {
        deliverPosts(*app);
        if (report)
            deliver();
        deliverPosts(*app);
    }
    // The report window's label with every row selected.
    QString reportTotal() {
        reportList()->selectAll();
        deliver();
        return report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text();
    }
};

// ---- P: the period commands over the calendar's edges ----

struct Period {
    const char* id;
    const char* zone;
    const char* now;
    int weekStartDay;  // 1 Sunday, 2 Monday, 7 Saturday
    const char* item;
    const char* listed;  // sorted notes of the items listed
    const char* total;
    std::vector<Work> work;
};
void PrintTo(const Period& p, std::ostream* os) { *os << p.id; }

class PeriodFigures : public ReportFigures, public ::testing::WithParamInterface<Period> {};

// A week of March 2027 in Berlin, Friday the 12th to Wednesday the 17th.
const std::vector<Work> kMidMarch = {
    {"fri", "2027-03-12 09:00:00 +01:00", 60}, {"sat", "2027-03-13 09:00:00 +01:00", 30},
    {"sun", "2027-03-14 09:00:00 +01:00", 45}, {"mon", "2027-03-15 09:00:00 +01:00", 75},
    {"wed", "2027-03-17 09:00:00 +01:00", 20},
};

std::vector<Period> periods() {
    const std::vector<Work> midnight = {
        {"sun 23:30", "2027-03-14 23:30:00 +01:00", 60},
        {"mon 00:00", "2027-03-15 00:00:00 +01:00", 30},
        {"mon 23:50", "2027-03-15 23:50:00 +01:00", 5, "Beta", "Admin"},
        {"tue 00:00", "2027-03-16 00:00:00 +01:00", 10},
    };
    return {
        {"P1 Today at 23:55", "Europe/Berlin", "2027-03-15 23:55:00 +01:00", 2, "ReportToday",
         "mon 00:00, mon 23:50", "Total 35m / $33.33", midnight},
        {"P1 Yesterday at 23:55", "Europe/Berlin", "2027-03-15 23:55:00 +01:00", 2, "ReportsYesterday", "sun 23:30",
         "Total 1h 0m / $60.00", midnight},
        {"P2 Yesterday on 1 March of a leap year", "Europe/Berlin", "2028-03-01 10:00:00 +01:00", 2,
         "ReportsYesterday", "29 feb", "Total 1h 15m / $75.00",
         {{"28 feb", "2028-02-28 09:00:00 +01:00", 120},
          {"29 feb", "2028-02-29 09:00:00 +01:00", 75},
          {"1 mar", "2028-03-01 09:00:00 +01:00", 30}}},
        {"P3 Yesterday on 1 January", "Europe/Berlin", "2027-01-01 10:00:00 +01:00", 2, "ReportsYesterday",
         "31 dec", "Total 20m / $20.00",
         {{"30 dec", "2026-12-30 09:00:00 +01:00", 40},
          {"31 dec", "2026-12-31 23:45:00 +01:00", 20},
          {"1 jan", "2027-01-01 00:05:00 +01:00", 10}}},
        {"P4 Yesterday the day after the spring change", "Europe/Berlin", "2027-03-29 12:00:00 +02:00", 2,
         "ReportsYesterday", "sun 00:15, sun 23:30", "Total 1h 5m / $65.00",
         {{"sat 23:30", "2027-03-27 23:30:00 +01:00", 30},
          {"sun 00:15", "2027-03-28 00:15:00 +01:00", 45},
          {"sun 23:30", "2027-03-28 23:30:00 +02:00", 20}}},
        {"P5 Yesterday the day after the autumn change", "Europe/Berlin", "2026-10-26 12:00:00 +01:00", 2,
         "ReportsYesterday", "00:30, first 02:15, second 02:15, sun 23:30", "Total 1h 50m / $110.00",
         {{"sat 23:40", "2026-10-24 23:40:00 +02:00", 15},
          {"00:30", "2026-10-25 00:30:00 +02:00", 30},
          {"first 02:15", "2026-10-25 02:15:00 +02:00", 30},
          {"second 02:15", "2026-10-25 02:15:00 +01:00", 30},
          {"sun 23:30", "2026-10-25 23:30:00 +01:00", 20}}},
        {"P6 This Week from Monday", "Europe/Berlin", "2027-03-17 14:00:00 +01:00", 2, "ReportsThisWeek",
         "mon, wed", "Total 1h 35m / $95.00", kMidMarch},
        {"P6 This Week from Sunday", "Europe/Berlin", "2027-03-17 14:00:00 +01:00", 1, "ReportsThisWeek",
         "mon, sun, wed", "Total 2h 20m / $140.00", kMidMarch},
        {"P6 This Week from Saturday", "Europe/Berlin", "2027-03-17 14:00:00 +01:00", 7, "ReportsThisWeek",
         "mon, sat, sun, wed", "Total 2h 50m / $170.00", kMidMarch},
        {"P7 Last Week across the spring change", "Europe/Berlin", "2027-03-29 09:00:00 +02:00", 2,
         "ReportsLastWeek", "mon 00:15, sun 01:30, sun 23:30", "Total 2h 5m / $125.00",
         {{"sun before", "2027-03-21 23:30:00 +01:00", 30},
          {"mon 00:15", "2027-03-22 00:15:00 +01:00", 40},
          {"sun 01:30", "2027-03-28 01:30:00 +01:00", 60},
          {"sun 23:30", "2027-03-28 23:30:00 +02:00", 25},
          {"mon after", "2027-03-29 00:10:00 +02:00", 15}}},
        {"P8 Last Year on 29 February", "Europe/Berlin", "2028-02-29 12:00:00 +01:00", 2, "ReportsLastYear",
         "first, last", "Total 1h 30m / $90.00",
         {{"before", "2026-12-31 23:59:00 +01:00", 10},
          {"first", "2027-01-01 00:00:00 +01:00", 60},
          {"last", "2027-12-31 23:30:00 +01:00", 30},
          {"after", "2028-01-01 00:00:00 +01:00", 20}}},
    };
}

}  // namespace

// P1-P8: each period command lists the items of its days, and its period
// row and the window's total read the same hand sum.
TEST_P(PeriodFigures, ListItsDaysAndAddThemUp) {
    const Period& p = GetParam();
    SCOPED_TRACE(p.id);
    ScopedTZ tz(p.zone);
    clock->setNow(localTextMs(QString::fromLatin1(p.now)));
    ASSERT_NO_FATAL_FAILURE(openWork(p.work));
    app->Prefs->WeekStartDay = p.weekStartDay;
    ASSERT_NO_FATAL_FAILURE(run(p.item));
    EXPECT_EQ(items(mainList()).toStdString(), p.listed) << listing(*mainList()).toStdString();
    EXPECT_EQ(total().toStdString(), p.total) << listing(*mainList()).toStdString();
    // The one period row carries the total's figures.
    const QString figures = QString::fromLatin1(p.total).mid(6).replace(QStringLiteral(" / "), QStringLiteral(" "));
    EXPECT_EQ(subtotalFigures(mainList()), figures) << listing(*mainList()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Periods, PeriodFigures, ::testing::ValuesIn(periods()));

namespace {

// March 2027 in Berlin, me and Dana Lee; e1 and e2 are expenses of Design.
const std::vector<Work> kMarch = {
    {"a1", "2027-03-03 09:00:00 +01:00", 90, "Alpha", "Design", "me"},
    {"a2", "2027-03-04 09:00:00 +01:00", 120, "Alpha", "Design", "Dana Lee"},
    {"a3", "2027-03-05 09:00:00 +01:00", 30, "Alpha", "Admin", "Dana Lee"},
    {"b1", "2027-03-06 09:00:00 +01:00", 45, "Beta", "Admin", "me"},
    {"g1", "2027-03-08 09:00:00 +01:00", 80, "Gamma", "Design", "me"},
    {"d1", "2027-03-09 09:00:00 +01:00", 15, "Delta", "Admin", "me"},
    {"e1", "2027-03-10 12:00:00 +01:00", 0, "Alpha", "Design", "me", 25.50},
    {"e2", "2027-03-11 12:00:00 +01:00", 0, "Beta", "Design", "me", 10.00},
    {"feb", "2027-02-26 09:00:00 +01:00", 60, "Alpha", "Design", "me"},
};

class MarchFigures : public ReportFigures {
public:
    void SetUp() override {
        ReportFigures::SetUp();
        tz.emplace("Europe/Berlin");
        clock->setNow(localTextMs(QStringLiteral("2027-03-20 12:00:00 +01:00")));
    }
    void TearDown() override {
        ReportFigures::TearDown();
        tz.reset();
    }
    // The report's export in that format, of every row or of the selection:
    // the cells of its Grand Total line joined by "|".
    QString exportedGrandTotal(int format, bool selectedOnly);
    // The total the report's invoice bills.
    QString invoiceTotal();
    std::optional<ScopedTZ> tz;
};

}  // namespace

// G1, G2, G5, G6: each summary of This Month against the hand sums; the
// expenses count in the money of their rows, never the hours.
TEST_F(MarchFigures, SummariesOfTheMonthAddUpByHand) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch));
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    const std::string all = "Total 6h 20m / $385.50";
    ASSERT_EQ(total().toStdString(), all) << listing(*mainList()).toStdString();
    struct Case {
        const char* id;
        const char* item;
        const char* rows;
        const char* total;
    } cases[] = {
        {"G1 clients", "ReportsClientSummary", "Acme 4h 45m $295.50; Blue 1h 20m $80.00; No client 15m $10.00",
         "Total 6h 20m / $385.50"},
        {"G1 projects", "SummarizeByProject",
         "Alpha 4h 0m $255.50; Beta 45m $40.00; Delta 15m $10.00; Gamma 1h 20m $80.00", "Total 6h 20m / $385.50"},
        {"G1 categories", "SummarizeByCategory", "Admin 1h 30m $60.00; Design 4h 50m $325.50",
         "Total 6h 20m / $385.50"},
        {"G2 team", "SummarizeByEmployee", "Ann Smith 3h 50m $245.50; Dana Lee 2h 30m $140.00",
         "Total 6h 20m / $385.50"},
        {"G2 team by project", "SummarizeEmployeeByProject",
         "Alpha 1h 30m $115.50; Alpha 2h 30m $140.00; Ann Smith 3h 50m $245.50; Beta 45m $40.00; "
         "Dana Lee 2h 30m $140.00; Delta 15m $10.00; Gamma 1h 20m $80.00",
         "Total 6h 20m / $385.50"},
        {"G5 expenses", "ReportsExpenses", "Alpha 0m $25.50; Beta 0m $10.00", "Total 0m / $35.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(run(c.item));
        EXPECT_EQ(subtotals(mainList()).toStdString(), c.rows) << listing(*mainList()).toStdString();
        EXPECT_EQ(total().toStdString(), c.total) << listing(*mainList()).toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(run("ReportsExpenses"));
    EXPECT_EQ(items(mainList()).toStdString(), "e1, e2");

    // G6: a1 and e2 ticked done; Items Not 'Done' leaves both out.
    sessionOf("a1")->SetTickedAndRepost(true);
    sessionOf("e2")->SetTickedAndRepost(true);
    deliverPosts(*app);
    ASSERT_NO_FATAL_FAILURE(run("ReportsUninvoiced"));
    EXPECT_EQ(items(mainList()).toStdString(), "a2, a3, b1, d1, e1, g1");
    EXPECT_EQ(total().toStdString(), "Total 4h 50m / $285.50");
}

// G7: an archived project's hours are left out of the rows and of the
// total alike, so the total is the sum of the rows shown.
TEST_F(MarchFigures, AnArchivedProjectLeavesRowsAndTotalAlike) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch, {QStringLiteral("Beta")}));
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    ASSERT_NO_FATAL_FAILURE(run("ReportsClientSummary"));
    EXPECT_EQ(subtotals(mainList()).toStdString(), "Acme 4h 0m $255.50; Blue 1h 20m $80.00; No client 15m $10.00")
        << listing(*mainList()).toStdString();
    EXPECT_EQ(total().toStdString(), "Total 5h 35m / $345.50");
}

// G3: two clients "Acme" and "ACME" and two team mates both named "Dana
// Lee" each keep a row and figures of their own in the summaries, before
// and after the file is saved and opened again.
TEST_F(MarchFigures, TwoRecordsOfOneNameKeepTheirOwnFigures) {
    app->CreateDefaultData();
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Rounding = QStringLiteral("none");
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto acmeUpper = app->ClientKeeper->CreateClient(QStringLiteral("ACME"));
    ASSERT_TRUE(acme && acmeUpper && acme != acmeUpper);
    auto alpha = std::make_shared<Project>(QStringLiteral("Alpha"), QString());
    auto omega = std::make_shared<Project>(QStringLiteral("Omega"), QString());
    app->ProjectKeeper->AddNewProject(alpha, true, false);
    app->ProjectKeeper->AddNewProject(omega, true, false);
    alpha->SetClient(acme);
    omega->SetClient(acmeUpper);
    auto design = Category::make(QStringLiteral("Design"), Currency::fromCents(6000), 0x335577, QString());
    app->CatKeeper->AddNewCategory(design, true);
    auto dana1 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto dana2 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ASSERT_NE(dana1->UID, dana2->UID);
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana1));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana2));
    ASSERT_TRUE(alpha->AddSession(localDate(QStringLiteral("2027-03-10 09:00:00 +01:00")), 3600, QStringLiteral("n1"),
                                  design, Currency(), Currency(), QString(), true, false, dana1, false, QString(), true,
                                  false));
    ASSERT_TRUE(omega->AddSession(localDate(QStringLiteral("2027-03-11 09:00:00 +01:00")), 7200, QStringLiteral("n2"),
                                  design, Currency(), Currency(), QString(), true, false, dana2, false, QString(), true,
                                  false));
    app->AfterDataCreated();
    for (const char* run_ : {"as made", "after a save and reopen"}) {
        SCOPED_TRACE(run_);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
        ASSERT_NO_FATAL_FAILURE(run("ReportsClientSummary"));
        EXPECT_EQ(subtotals(mainList()).toStdString(), "ACME 2h 0m $120.00; Acme 1h 0m $60.00")
            << listing(*mainList()).toStdString();
        ASSERT_NO_FATAL_FAILURE(run("SummarizeByEmployee"));
        EXPECT_EQ(subtotals(mainList()).toStdString(), "Dana Lee 1h 0m $60.00; Dana Lee 2h 0m $120.00")
            << listing(*mainList()).toStdString();
        EXPECT_EQ(total().toStdString(), "Total 3h 0m / $180.00");
    }
}

// W1: a range typed into the report window's two fields, both at 00:00,
// covers the whole of both days.
TEST_F(MarchFigures, ATypedRangeCoversItsWholeDays) {
    ASSERT_NO_FATAL_FAILURE(openWork({{"before", "2027-03-07 23:50:00 +01:00", 10},
                                      {"first", "2027-03-08 00:00:00 +01:00", 30},
                                      {"last", "2027-03-14 23:30:00 +01:00", 20},
                                      {"after", "2027-03-15 00:00:00 +01:00", 15}}));
    openReport("All Dates");
    auto* low = report->ControlAs<Datefield>(QStringLiteral("Date_f"));
    auto* high = report->ControlAs<Datefield>(QStringLiteral("Date2_f"));
    low->SetDate(localDate(QStringLiteral("2027-03-08 00:00:00 +01:00")));
    high->SetDate(localDate(QStringLiteral("2027-03-14 00:00:00 +01:00")));
    settle();
    EXPECT_EQ(items(reportList()).toStdString(), "first, last") << listing(*reportList()).toStdString();
    EXPECT_EQ(reportTotal().toStdString(), "Selected 50m / $50.00");
    EXPECT_EQ(report->ControlAs<QComboBox>(QStringLiteral("DatePop"))->currentText().toStdString(), "Custom");
}

// W3: the same in New York over the autumn night: 1 November holds both
// 01:30s.
TEST_F(ReportFigures, ATypedDayInAnotherZoneHoldsBothHoursOfTheAutumnNight) {
    ScopedTZ tz("America/New_York");
    clock->setNow(localTextMs(QStringLiteral("2026-11-02 12:00:00 -05:00")));
    ASSERT_NO_FATAL_FAILURE(openWork({{"first 01:30", "2026-11-01 01:30:00 -04:00", 30},
                                      {"second 01:30", "2026-11-01 01:30:00 -05:00", 30},
                                      {"evening before", "2026-10-31 23:50:00 -04:00", 20}}));
    openReport("All Dates");
    report->ControlAs<Datefield>(QStringLiteral("Date_f"))->SetDate(localDate(QStringLiteral("2026-11-01 00:00:00 -04:00")));
    report->ControlAs<Datefield>(QStringLiteral("Date2_f"))->SetDate(localDate(QStringLiteral("2026-11-01 00:00:00 -04:00")));
    settle();
    EXPECT_EQ(items(reportList()).toStdString(), "first 01:30, second 01:30") << listing(*reportList()).toStdString();
    EXPECT_EQ(reportTotal().toStdString(), "Selected 1h 0m / $60.00");
}

// W2: Alpha and Gamma ticked in the project drawer: the popup says so and
// the report adds up those two alone.
TEST_F(MarchFigures, TwoProjectsTickedInTheDrawer) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch));
    openReport("This Month");
    ASSERT_EQ(reportTotal().toStdString(), "Selected 6h 20m / $385.50");
    report->PushProjectDrawerButton();
    ReportDrawerWin* drawer = report->MyProjectDrawer;
    ASSERT_TRUE(drawer && drawer->isVisible());
    drawer->NoneButton->click();
    deliver();
    ReportDrawerListBox& rows = *drawer->ProjectBox;
    rows.CellClick(drawerRow(rows, QStringLiteral("Alpha")), 0);
    deliver();
    rows.CellClick(drawerRow(rows, QStringLiteral("Gamma")), 0);
    settle();
    EXPECT_EQ(items(reportList()).toStdString(), "a1, a2, a3, e1, g1");
    EXPECT_EQ(report->ControlAs<QComboBox>(QStringLiteral("ProjectPop"))->currentText().toStdString(),
              "Multiple Projects...");
    EXPECT_EQ(reportTotal().toStdString(), "Selected 5h 20m / $335.50");
    report->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->setChecked(true);
    settle();
    EXPECT_EQ(subtotals(reportList()).toStdString(), "Alpha 4h 0m $255.50; Gamma 1h 20m $80.00")
        << listing(*reportList()).toStdString();
}

// G4: rounding up to a quarter reapplied to the report's rows: the lines,
// the project row and the total read the rounded hours and their money.
TEST_F(MarchFigures, RoundingReappliedReachesLinesRowsAndTotal) {
    ASSERT_NO_FATAL_FAILURE(openWork({{"r1", "2027-03-03 09:00:00 +01:00", 50},
                                      {"r2", "2027-03-04 09:00:00 +01:00", 20}}));
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundWhenUnder = QStringLiteral("down");
    app->Prefs->FixBounds();
    openReport("This Month");
    report->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->setChecked(true);
    settle();
    ASSERT_EQ(subtotals(reportList()).toStdString(), "Alpha 1h 10m $70.00");
    reportList()->selectAll();
    reportList()->mEditReapplyRounding();
    settle();
    EXPECT_EQ(sessionOf("r1")->GetTimeRounded(), 3600);
    EXPECT_EQ(sessionOf("r2")->GetTimeRounded(), 1800);
    EXPECT_EQ(subtotals(reportList()).toStdString(), "Alpha 1h 30m $90.00") << listing(*reportList()).toStdString();
    EXPECT_EQ(reportTotal().toStdString(), "Selected 1h 30m / $90.00");
    QStringList lines;
    const ColumnList& c = *reportList()->ColumnList;
    for (int i = 0; i < reportList()->ListCount(); ++i)
        if (auto tag = reportList()->RowTag(i); tag && tag->GetSession() && !reportList()->IsRowASubtotal(i))
            lines << reportList()->Cell(i, int(c.Duration)).trimmed() + QLatin1Char(' ') +
                         reportList()->Cell(i, int(c.Money)).trimmed();
    lines.sort();
    EXPECT_EQ(lines.join(QStringLiteral("; ")).toStdString(), "1h 0m $60.00; 30m $30.00");
}

// C18, C19 (hunt 45): rounding applied, then removed again, from the report
// window's list while the main window shows the same month: the main
// window's lines and total read the same hours and money as the report's,
// and the data file keeps the last choice.
TEST_F(MarchFigures, RoundingReappliedInTheReportReachesTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(openWork({{"r1", "2027-03-03 09:00:00 +01:00", 50},
                                      {"r2", "2027-03-04 09:00:00 +01:00", 20}}));
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundWhenUnder = QStringLiteral("down");
    app->Prefs->FixBounds();
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    ASSERT_EQ(total().toStdString(), "Total 1h 10m / $70.00") << listing(*mainList()).toStdString();
    openReport("This Month");
    const auto mainLines = [&] {
        QStringList lines;
        const ColumnList& c = *mainList()->ColumnList;
        for (int i = 0; i < mainList()->ListCount(); ++i)
            if (auto s = mainList()->GetSession(i); s && !mainList()->IsRowASubtotal(i))
                lines << s->Comment() + QLatin1Char(' ') + mainList()->Cell(i, int(c.Duration)).trimmed() +
                             QLatin1Char(' ') + mainList()->Cell(i, int(c.Money)).trimmed();
        lines.sort();
        return lines.join(QStringLiteral("; "));
    };
    const struct {
        const char* what;
        const char* lines;
        const char* total;
        bool rounded;
    } steps[] = {
        {"rounding applied", "r1 1h 0m $60.00; r2 30m $30.00", "Total 1h 30m / $90.00", true},
        {"rounding removed", "r1 50m $50.00; r2 20m $20.00", "Total 1h 10m / $70.00", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        reportList()->selectAll();
        reportList()->mEditReapplyRounding();
        settle();
        EXPECT_EQ(mainLines().toStdString(), step.lines) << listing(*mainList()).toStdString();
        reportList()->clearSelection();
        settle();
        EXPECT_EQ(total().toStdString(), step.total) << listing(*mainList()).toStdString();
    }
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(sessionOf("r1") && sessionOf("r2"));
    EXPECT_EQ(sessionOf("r1")->GetTimeRounded(), 50 * 60);
    EXPECT_EQ(sessionOf("r2")->GetTimeRounded(), 20 * 60);
}

namespace {

// The report window of This Month on Alpha alone, with notes that a
// spreadsheet or an RTF reader could take for something else.
class ReportCommandsOnWhatItShows : public MarchFigures {
public:
    void SetUp() override {
        MarchFigures::SetUp();
        ASSERT_NO_FATAL_FAILURE(openWork({{"x1", "2027-03-03 09:00:00 +01:00", 90, "Alpha", "Design"},
                                          {"x2", "2027-03-04 09:00:00 +01:00", 30, "Alpha", "Admin"},
                                          {"x3", "2027-03-05 09:00:00 +01:00", 80, "Gamma", "Design"}}));
        x1 = sessionOf("x1");
        x2 = sessionOf("x2");
        x3 = sessionOf("x3");
        ASSERT_TRUE(x1 && x2 && x3);
        x1->SetComment(kNotes);
        deliverPosts(*app);
        openReport("This Month");
        report->SetCurrentProject(app->ProjectKeeper->FindProject(QStringLiteral("Alpha")));
        settle();
        ASSERT_EQ(reportTotal().toStdString(), "Selected 2h 0m / $110.00");
        reportList()->clearSelection();
        deliver();
    }
    static inline const QString kNotes = QStringLiteral("=SUM(A1), \"q\"\r\nsecond");
    std::shared_ptr<Session> x1, x2, x3;
};

}  // namespace

// C1: File > Export > For Spreadsheets from the report writes its two
// Alpha rows and their total, read back by Python's csv.
TEST_F(ReportCommandsOnWhatItShows, ExportReadBackByCsv) {
    auto* exporter = qobject_cast<ExportReport*>(report->mExportReport());
    ASSERT_NE(exporter, nullptr);
    QPointer<ExportReport> held = exporter;
    exporter->pmFormat->setCurrentIndex(2);
    exporter->ExportAll->setChecked(true);
    const QString target = QFileInfo(dataPath()).dir().filePath(QStringLiteral("report.txt"));
    dialogs.files << FolderItem(target);
    dialogs.answers = {UserDialogs::Answer::No};
    exporter->pExport->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QByteArray written = TestFiles::readFile(target);
    ASSERT_FALSE(written.isEmpty()) << dialogs.asked.join("|").toStdString();
    const QJsonArray rows = ReadBack::TabText(ReadBack::Text(written, "UTF-8"));
    QStringList sessions, totals;
    bool notesWhole = false;
    for (const auto& row : rows) {
        const QJsonArray cells = row.toArray();
        QStringList texts;
        for (const auto& cell : cells)
            texts << cell.toString();
        const QString line = texts.join(QLatin1Char('|'));
        if (line.contains(QLatin1String("Gamma")) || line.contains(QLatin1String("x3")))
            ADD_FAILURE() << "Gamma is not in the report: " << line.toStdString();
        // A leading "=" is written behind an apostrophe, so that a spreadsheet
        // shows the notes as text and never runs them as a formula.
        if (texts.contains(QLatin1Char('\'') + kNotes))
            notesWhole = true;
        if (texts.contains(QStringLiteral("1.5")) && texts.contains(QStringLiteral("90.00")))
            sessions << QStringLiteral("x1");
        if (texts.contains(QStringLiteral("0.5")) && texts.contains(QStringLiteral("20.00")))
            sessions << QStringLiteral("x2");
        if (texts.contains(QStringLiteral("Grand Total")))
            totals << line;
    }
    sessions.sort();
    EXPECT_EQ(sessions.join(',').toStdString(), "x1,x2") << written.toStdString();
    EXPECT_TRUE(notesWhole) << "the notes as typed: " << written.toStdString();
    ASSERT_EQ(totals.size(), 1) << written.toStdString();
    EXPECT_TRUE(totals[0].contains(QLatin1String("|2|")) && totals[0].contains(QLatin1String("110.00")))
        << totals[0].toStdString();
}

// C2: the report's Invoice button bills its two Alpha rows, as unrtf reads
// the invoice.
TEST_F(ReportCommandsOnWhatItShows, InvoiceReadBackByUnrtf) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed (scripts/install-deps.sh installs it)";
    auto* invoice = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->Total->text().toStdString(), "$110.00");
    const QString home = QFileInfo(dataPath()).dir().path();
    TestFiles::writeFile(home + QStringLiteral("/t.rtf"),
                         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 Total: [total]\\par\n"
                         "[>]Line: [amount]\\par\n[<]}");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(home + QStringLiteral("/t.rtf"));
    const QString target = home + QStringLiteral("/invoice.rtf");
    dialogs.files = {FolderItem(target)};
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    const QString seen = ReadBack::Rtf(target);
    EXPECT_TRUE(seen.contains(QStringLiteral("Total: $110.00"))) << seen.toStdString();
    QStringList lines;
    for (const QString& line : seen.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Line: ")))
            lines << line.trimmed();
    lines.sort();
    EXPECT_EQ(lines.join('|').toStdString(), "Line: $20.00|Line: $90.00") << seen.toStdString();
}

// C3: both Alpha rows ticked done from the report while its "Invoiced /
// Reported" box is unticked: they leave the list and the total, the empty
// report's panel shows, the box brings them back, and the next run reads
// them done.
TEST_F(ReportCommandsOnWhatItShows, RowsMarkedBilledLeaveAndComeBack) {
    report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"))->setChecked(false);
    settle();
    const std::string both = (kNotes + QStringLiteral(", x2")).toStdString();
    ASSERT_EQ(items(reportList()).toStdString(), both);
    reportList()->selectAll();
    reportList()->SetTicked(true, true);
    settle();
    EXPECT_TRUE(x1->Ticked());
    EXPECT_TRUE(x2->Ticked());
    EXPECT_TRUE(waitUntil([&] { return items(reportList()).isEmpty(); }, 2000)) << items(reportList()).toStdString();
    EXPECT_EQ(reportList()->GetTotalTime(true, false), 0);
    EXPECT_TRUE(report->Control(QStringLiteral("NotShownRect"))->isVisible());
    report->NotShownButton_Action();
    settle();
    EXPECT_TRUE(report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"))->isChecked());
    EXPECT_FALSE(report->Control(QStringLiteral("NotShownRect"))->isVisible());
    EXPECT_EQ(items(reportList()).toStdString(), both);
    EXPECT_EQ(reportTotal().toStdString(), "Selected 2h 0m / $110.00");
    const QString uid1 = x1->UID;
    x1.reset();
    x2.reset();
    x3.reset();
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    const auto again = app->SessionKeeper->GetSession(uid1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Ticked());
    EXPECT_TRUE(sessionOf("x2")->Ticked());
    EXPECT_FALSE(sessionOf("x3")->Ticked());
}

namespace {

// ---- K: the report kept right while its sessions change ----

// The row another computer of the account sends for the session a minute
// later, at that start and duration (seconds).
std::shared_ptr<DataToFromSync> cloudRow(const Session& s, const QString& uid, const QString& notes,
                                         const Date& start, int64_t seconds) {
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    row->AddDataPublic(QStringLiteral("guid"), uid);
    row->AddDataPublic(QStringLiteral("project_guid"), s.ProjectHeld()->UID());
    row->AddDataPublic(QStringLiteral("employee_guid"), s.EmployeeHeld()->UID);
    row->AddDataPublic(QStringLiteral("category_guid"), s.CategoryHeld()->UID());
    row->AddDataPublic(QStringLiteral("notes"), notes);
    row->AddDataPublic(QStringLiteral("date"), QString::number(qint64(start.UnixSeconds())));
    row->AddDataPublic(QStringLiteral("duration"), QString::number(seconds));
    row->AddDataPublic(QStringLiteral("last_modified"), QString::number(qint64(Date::now().UnixSeconds()) + 60));
    row->AddDataPublic(QStringLiteral("expense"), QVariant());
    return row;
}

struct WeekChange {
    const char* id;
    void (*change)(ReportFigures&);
    const char* listed;
    const char* total;  // "1h 35m / $95.00"
};
void PrintTo(const WeekChange& c, std::ostream* os) { *os << c.id; }

class WeekReportFollows : public ReportFigures, public ::testing::WithParamInterface<WeekChange> {};

}  // namespace

// K1-K4: This Week (from Monday, Wednesday 17 March 2027) shown in the main
// window and in a report window while a session is added, moved, deleted,
// merged away or arrives or changes by a sync: both read the hand sum, as
// a fresh build does.
TEST_P(WeekReportFollows, InBothWindows) {
    const WeekChange& c = GetParam();
    SCOPED_TRACE(c.id);
    ScopedTZ tz("Europe/Berlin");
    clock->setNow(localTextMs(QStringLiteral("2027-03-17 14:00:00 +01:00")));
    std::vector<Work> work = kMidMarch;
    work.push_back({"beta", "2027-03-16 09:00:00 +01:00", 30, "Beta", "Admin"});
    ASSERT_NO_FATAL_FAILURE(openWork(work));
    app->Prefs->WeekStartDay = 2;
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisWeek"));
    openReport("This Week");
    ASSERT_EQ(total().toStdString(), "Total 2h 5m / $115.00");
    ASSERT_EQ(reportTotal().toStdString(), "Selected 2h 5m / $115.00");

    ASSERT_NO_FATAL_FAILURE(c.change(*this));
    settle();
    const std::string mainTotal = std::string("Total ") + c.total;
    EXPECT_TRUE(waitUntil([&] { return total().toStdString() == mainTotal; }, 2000))
        << total().toStdString() << "\n" << listing(*mainList()).toStdString();
    EXPECT_EQ(items(mainList()).toStdString(), c.listed);
    EXPECT_TRUE(waitUntil([&] { return items(reportList()).toStdString() == c.listed; }, 2000))
        << items(reportList()).toStdString();
    EXPECT_EQ(reportTotal().toStdString(), std::string("Selected ") + c.total);
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisWeek"));
    EXPECT_EQ(total().toStdString(), mainTotal) << "a fresh build";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WeekReportFollows,
    ::testing::Values(
        WeekChange{"K1 a session added today",
                   [](ReportFigures& t) {
                       auto alpha = t.app->ProjectKeeper->FindProject(QStringLiteral("Alpha"));
                       auto design = t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
                       ASSERT_TRUE(alpha->AddSession(localDate(QStringLiteral("2027-03-17 11:00:00 +01:00")), 3600,
                                                     QStringLiteral("new"), design, Currency(), Currency(), QString(),
                                                     true, false, nullptr, false, QString(), true, false));
                   },
                   "beta, mon, new, wed", "3h 5m / $175.00"},
        WeekChange{"K1 a session moved to last week",
                   [](ReportFigures& t) {
                       t.sessionOf("mon")->SetDateButNotTime(localDate(QStringLiteral("2027-03-10 09:00:00 +01:00")));
                   },
                   "beta, wed", "50m / $40.00"},
        WeekChange{"K1 a session deleted",
                   [](ReportFigures& t) { t.sessionOf("wed")->Delete(false, nullptr, true, false); }, "beta, mon",
                   "1h 45m / $95.00"},
        WeekChange{"K2 Beta merged into Alpha",
                   [](ReportFigures& t) {
                       t.app->ProjectKeeper->MergeProjects(t.app->ProjectKeeper->FindProject(QStringLiteral("Alpha")),
                                                           t.app->ProjectKeeper->FindProject(QStringLiteral("Beta")));
                   },
                   "beta, mon, wed", "2h 5m / $115.00"},
        WeekChange{"K3 a session arriving by a sync",
                   [](ReportFigures& t) {
                       auto wed = t.sessionOf("wed");
                       ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(
                           cloudRow(*wed, QStringLiteral("S-from-the-other-computer"), QStringLiteral("synced"),
                                    localDate(QStringLiteral("2027-03-17 10:00:00 +01:00")), 2400)));
                   },
                   "beta, mon, synced, wed", "2h 45m / $155.00"},
        WeekChange{"K4 a session's hours changed by a sync",
                   [](ReportFigures& t) {
                       auto mon = t.sessionOf("mon");
                       ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(
                           cloudRow(*mon, mon->UID, mon->Comment(), mon->TheDate(), 7200)));
                   },
                   "beta, mon, wed", "2h 50m / $160.00"}));

namespace {

// The figures of a list's subtotal rows, sorted, as subtotalFigures.
QString sortedFigures(SessionBox_o* l) {
    QStringList rows = ReportFigures::subtotalFigures(l).split(QStringLiteral("; "), Qt::SkipEmptyParts);
    rows.sort();
    return rows.join(QStringLiteral("; "));
}

// The Grand Total line of an export's text, its cells joined by "|".
QString grandTotalLine(ExportReport& exporter) {
    for (const auto& row : ReadBack::TabText(exporter.GetData())) {
        QStringList texts;
        for (const auto& cell : row.toArray())
            texts << cell.toString();
        if (texts.contains(QStringLiteral("Grand Total")))
            return texts.join(QLatin1Char('|'));
    }
    return {};
}

QString MarchFigures::exportedGrandTotal(int format, bool selectedOnly) {
    const std::unique_ptr<ExportReport> exporter(qobject_cast<ExportReport*>(report->mExportReport()));
    if (!exporter) {
        ADD_FAILURE() << "no export window";
        return {};
    }
    exporter->pmFormat->setCurrentIndex(format);
    (selectedOnly ? exporter->ExportSelected : exporter->ExportAll)->setChecked(true);
    return grandTotalLine(*exporter);
}

QString MarchFigures::invoiceTotal() {
    auto* invoice = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
    if (!invoice) {
        ADD_FAILURE() << "no invoice window";
        return {};
    }
    return invoice->Total->text();
}

}  // namespace

// A1 (added after reading): amounts that end below the cent, 10 minutes of
// Admin at $40.00 an hour being $6.67 as shown. Every row adds up the rows
// under it as they show, and the window's total, the report window's, its
// export's and its invoice's add up the same: three at $6.67 are $20.01
// wherever they are counted.
TEST_F(MarchFigures, AmountsBelowTheCentAddUpAlikeAtEveryLevel) {
    ASSERT_NO_FATAL_FAILURE(openWork({{"c1", "2027-03-03 09:00:00 +01:00", 10, "Alpha", "Admin"},
                                      {"c2", "2027-03-03 10:00:00 +01:00", 10, "Alpha", "Admin"},
                                      {"c3", "2027-03-03 11:00:00 +01:00", 10, "Alpha", "Admin"},
                                      {"c4", "2027-03-04 09:00:00 +01:00", 10, "Beta", "Admin"},
                                      {"c5", "2027-03-05 09:00:00 +01:00", 20, "Gamma", "Admin"}}));
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    EXPECT_EQ(total().toStdString(), "Total 1h 0m / $40.01") << listing(*mainList()).toStdString();
    ASSERT_NO_FATAL_FAILURE(run("ClientSummaryByProject"));
    EXPECT_EQ(subtotals(mainList()).toStdString(),
              "Acme 40m $26.68; Alpha 30m $20.01; Beta 10m $6.67; Blue 20m $13.33; Gamma 20m $13.33")
        << listing(*mainList()).toStdString();
    EXPECT_EQ(total().toStdString(), "Total 1h 0m / $40.01");
    ASSERT_NO_FATAL_FAILURE(run("SummarizeByCategory"));
    EXPECT_EQ(subtotals(mainList()).toStdString(), "Admin 1h 0m $40.01") << listing(*mainList()).toStdString();

    openReport("This Month");
    EXPECT_EQ(reportTotal().toStdString(), "Selected 1h 0m / $40.01");
    report->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->setChecked(true);
    settle();
    EXPECT_EQ(subtotals(reportList()).toStdString(), "Alpha 30m $20.01; Beta 10m $6.67; Gamma 20m $13.33")
        << listing(*reportList()).toStdString();
    reportList()->clearSelection();
    deliver();
    const QString line = exportedGrandTotal(1, false);
    EXPECT_TRUE(line.contains(QLatin1String("|40.01"))) << line.toStdString();
    EXPECT_EQ(invoiceTotal().toStdString(), "$40.01");
}

namespace {

struct TimeRows {
    const char* id;
    const char* zone;
    const char* now;
    int weekStartDay;
    const char* box;     // the subtotal box ticked
    const char* rows;    // the figures of its rows, sorted
    std::vector<Work> work;
};
void PrintTo(const TimeRows& t, std::ostream* os) { *os << t.id; }

class ReportWindowTimeRows : public ReportFigures, public ::testing::WithParamInterface<TimeRows> {};

std::vector<TimeRows> timeRows() {
    return {
        {"A2 weeks from Monday", "Europe/Berlin", "2027-03-20 12:00:00 +01:00", 2, "WeekSub",
         "1h 35m $95.00; 2h 15m $135.00", kMidMarch},
        {"A2 weeks from Sunday", "Europe/Berlin", "2027-03-20 12:00:00 +01:00", 1, "WeekSub",
         "1h 30m $90.00; 2h 20m $140.00", kMidMarch},
        {"A2 weeks from Saturday", "Europe/Berlin", "2027-03-20 12:00:00 +01:00", 7, "WeekSub",
         "1h 0m $60.00; 2h 50m $170.00", kMidMarch},
        {"A2 the week of the spring change", "Europe/Berlin", "2027-04-02 12:00:00 +02:00", 2, "WeekSub",
         "15m $15.00; 1h 5m $65.00",
         {{"mon 00:15", "2027-03-22 00:15:00 +01:00", 40},
          {"sun 23:30", "2027-03-28 23:30:00 +02:00", 25},
          {"mon after", "2027-03-29 00:10:00 +02:00", 15}}},
        {"A2 the days of the autumn change", "Europe/Berlin", "2026-10-30 12:00:00 +01:00", 2, "DaySub",
         "10m $10.00; 15m $15.00; 1h 50m $110.00",
         {{"sat 23:40", "2026-10-24 23:40:00 +02:00", 15},
          {"00:30", "2026-10-25 00:30:00 +02:00", 30},
          {"first 02:15", "2026-10-25 02:15:00 +02:00", 30},
          {"second 02:15", "2026-10-25 02:15:00 +01:00", 30},
          {"sun 23:30", "2026-10-25 23:30:00 +01:00", 20},
          {"mon 00:05", "2026-10-26 00:05:00 +01:00", 10}}},
        {"A2 months at the turn of October", "Europe/Berlin", "2026-11-10 12:00:00 +01:00", 2, "MonthSub",
         "20m $20.00; 30m $30.00",
         {{"31 oct", "2026-10-31 23:30:00 +01:00", 20}, {"1 nov", "2026-11-01 00:15:00 +01:00", 30}}},
        {"A2 years at the year's turn in Kathmandu", "Asia/Kathmandu", "2027-01-10 12:00:00 +05:45", 2, "YearSub",
         "10m $10.00; 20m $20.00",
         {{"31 dec", "2026-12-31 23:50:00 +05:45", 20}, {"1 jan", "2027-01-01 00:05:00 +05:45", 10}}},
    };
}

}  // namespace

// A2 (added after reading): the report window's day, week, month and year
// rows group the sessions by their own days, weeks from the chosen first
// day, at each day's own offset.
TEST_P(ReportWindowTimeRows, GroupByTheirOwnDays) {
    const TimeRows& t = GetParam();
    SCOPED_TRACE(t.id);
    ScopedTZ tz(t.zone);
    clock->setNow(localTextMs(QString::fromLatin1(t.now)));
    ASSERT_NO_FATAL_FAILURE(openWork(t.work));
    app->Prefs->WeekStartDay = t.weekStartDay;
    app->Prefs->ReportWinShowGrandTotal = false;
    openReport("All Dates");
    report->ControlAs<QCheckBox>(QString::fromLatin1(t.box))->setChecked(true);
    settle();
    EXPECT_EQ(sortedFigures(reportList()).toStdString(), t.rows) << listing(*reportList()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportWindowTimeRows, ::testing::ValuesIn(timeRows()));

// A3 (added after reading): the range typed into the report window's two
// fields as a user of each locale types a date, then Return.
TEST_F(MarchFigures, ARangeTypedInEachLocale) {
    ASSERT_NO_FATAL_FAILURE(openWork({{"before", "2027-03-07 23:50:00 +01:00", 10},
                                      {"first", "2027-03-08 00:00:00 +01:00", 30},
                                      {"last", "2027-03-14 23:30:00 +01:00", 20},
                                      {"after", "2027-03-15 00:00:00 +01:00", 15}}));
    // The total's money in the locale's own digits.
    struct Typed {
        const char* locale;
        const char* low;
        const char* high;
        const char* total;
    } cases[] = {
        {"en_US", "3/8/2027", "3/14/2027", "Selected 50m / $50.00"},
        {"de_DE", "8.3.2027", "14.3.2027", "Selected 50m / $50,00"},
        {"fr_FR", "08/03/2027", "14/03/2027", "Selected 50m / $50,00"},
        {"en_IN", "8/3/2027", "14/3/2027", "Selected 50m / $50.00"},
        {"ja_JP", "2027/03/08", "2027/03/14", "Selected 50m / $50.00"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(QString::fromLatin1(c.locale));
        openReport("All Dates");
        auto* low = report->ControlAs<Datefield>(QStringLiteral("Date_f"));
        auto* high = report->ControlAs<Datefield>(QStringLiteral("Date2_f"));
        for (auto [field, text] : {std::pair{high, c.high}, std::pair{low, c.low}}) {
            field->setFocus();
            field->setText(QString::fromLatin1(text));
            QTest::keyClick(field, Qt::Key_Return);
            settle();
        }
        EXPECT_EQ(items(reportList()).toStdString(), "first, last") << listing(*reportList()).toStdString();
        EXPECT_EQ(reportTotal().toStdString(), c.total);
        delete report.data();
    }
}

// A4 (added after reading): rounding reapplied from the report reaches what
// it bills: the invoice's total and the export's Grand Total are the
// rounded figures the report shows.
TEST_F(MarchFigures, RoundedFiguresReachTheInvoiceAndTheExport) {
    ASSERT_NO_FATAL_FAILURE(openWork({{"r1", "2027-03-03 09:00:00 +01:00", 50},
                                      {"r2", "2027-03-04 09:00:00 +01:00", 20}}));
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundWhenUnder = QStringLiteral("down");
    app->Prefs->FixBounds();
    openReport("This Month");
    reportList()->selectAll();
    reportList()->mEditReapplyRounding();
    settle();
    ASSERT_EQ(reportTotal().toStdString(), "Selected 1h 30m / $90.00");
    reportList()->clearSelection();
    deliver();
    const QString line = exportedGrandTotal(2, false);
    EXPECT_TRUE(line.contains(QLatin1String("|1.5|")) && line.contains(QLatin1String("|90.00"))) << line.toStdString();
    EXPECT_EQ(invoiceTotal().toStdString(), "$90.00");
}

// A5 (added after reading): the report's Expenses box unticked: the report
// shows Alpha's hours alone, and its invoice and export bill what it shows,
// not the $25.50 expense it leaves out.
TEST_F(MarchFigures, ExpensesLeftOutOfTheReportAreLeftOutOfItsBills) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch));
    openReport("This Month");
    report->SetCurrentProject(app->ProjectKeeper->FindProject(QStringLiteral("Alpha")));
    settle();
    ASSERT_EQ(reportTotal().toStdString(), "Selected 4h 0m / $255.50");
    report->ControlAs<QCheckBox>(QStringLiteral("ShowExpenses"))->setChecked(false);
    reportList()->UpdateSessions();
    settle();
    EXPECT_EQ(items(reportList()).toStdString(), "a1, a2, a3");
    EXPECT_EQ(reportTotal().toStdString(), "Selected 4h 0m / $230.00");
    reportList()->clearSelection();
    deliver();
    const QString line = exportedGrandTotal(2, false);
    EXPECT_TRUE(line.contains(QLatin1String("|4|")) && line.contains(QLatin1String("|230.00"))) << line.toStdString();
    EXPECT_EQ(invoiceTotal().toStdString(), "$230.00");
}

// A6 (added after reading): a subtotal row and a session row under it
// selected together: the label, Export Selected and an invoice of the
// selection count that session once.
TEST_F(MarchFigures, ASubtotalRowAndItsOwnSessionSelectedCountOnce) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch));
    openReport("This Month");
    report->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->setChecked(true);
    settle();
    SessionBox_o* l = reportList();
    int alphaRow = -1, a1Row = -1;
    for (int i = 0; i < l->RowCount(); ++i) {
        if (l->IsRowASubtotal(i) && l->Cell(i, int(l->ColumnList->Project)).trimmed() == QLatin1String("Alpha"))
            alphaRow = i;
        else if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i) && s->Comment() == QLatin1String("a1"))
            a1Row = i;
    }
    ASSERT_GE(alphaRow, 0) << listing(*l).toStdString();
    ASSERT_GE(a1Row, 0) << listing(*l).toStdString();
    l->clearSelection();
    l->SelectRow(alphaRow);
    l->selectionModel()->select(l->model()->index(a1Row, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    deliver();
    EXPECT_EQ(report->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text().toStdString(),
              "Selected 4h 0m / $255.50");
    const QString line = exportedGrandTotal(2, true);
    EXPECT_TRUE(line.contains(QLatin1String("|4|")) && line.contains(QLatin1String("|255.50"))) << line.toStdString();
    EXPECT_EQ(invoiceTotal().toStdString(), "$255.50");
}

// A7 (added after reading): an expense's amount changed on the other
// computer ($25.50 to $40.00) reaches a report window and a summary left
// open, in the project's row and the total.
TEST_F(MarchFigures, AnExpenseRepricedBySyncReachesTheOpenReports) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch));
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    ASSERT_NO_FATAL_FAILURE(run("SummarizeByProject"));
    openReport("This Month");
    report->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->setChecked(true);
    settle();
    ASSERT_EQ(reportTotal().toStdString(), "Selected 6h 20m / $385.50");
    auto e1 = sessionOf("e1");
    auto row = cloudRow(*e1, e1->UID, e1->Comment(), e1->TheDate(), 0);
    row->AddDataPublic(QStringLiteral("expense"), qint64(4000));
    ASSERT_TRUE(app->SessionKeeper->ReceiveDataToSync(row));
    settle();
    EXPECT_EQ(e1->GetMoney(false, true), Currency::fromCents(4000));
    const std::string alpha = "Alpha 4h 0m $270.00";
    EXPECT_TRUE(waitUntil([&] { return subtotals(reportList()).toStdString().find(alpha) != std::string::npos; },
                          2000))
        << subtotals(reportList()).toStdString();
    EXPECT_EQ(reportTotal().toStdString(), "Selected 6h 20m / $400.00");
    EXPECT_TRUE(waitUntil([&] { return subtotals(mainList()).toStdString().find(alpha) != std::string::npos; }, 2000))
        << subtotals(mainList()).toStdString();
    EXPECT_EQ(total().toStdString(), "Total 6h 20m / $400.00");
}

// A8 (added after reading): the same in the main window's This Month
// report: the month's row and a1 selected, the totals label and File >
// Make Invoice on the selected items read the whole month, a1 once.
TEST_F(MarchFigures, TheMainWindowsMonthRowAndALineSelectedCountOnce) {
    ASSERT_NO_FATAL_FAILURE(openWork(kMarch));
    ASSERT_NO_FATAL_FAILURE(run("ReportsThisMonth"));
    MainWindow* w = app->GetTopWindow();
    SessionBox_o* l = mainList();
    int monthRow = -1, a1Row = -1;
    for (int i = 0; i < l->RowCount(); ++i) {
        if (l->IsRowASubtotal(i) && monthRow < 0 && l->Cell(i, int(l->ColumnList->Duration)).trimmed() == "6h 20m")
            monthRow = i;
        else if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i) && s->Comment() == QLatin1String("a1"))
            a1Row = i;
    }
    ASSERT_GE(monthRow, 0) << listing(*l).toStdString();
    ASSERT_GE(a1Row, 0) << listing(*l).toStdString();
    l->clearSelection();
    l->SelectRow(monthRow);
    l->selectionModel()->select(l->model()->index(a1Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    deliverPosts(*app);
    QCoreApplication::processEvents();
    EXPECT_EQ(total().toStdString(), "Selected 6h 20m / $385.50");
    ASSERT_TRUE(w->filemakeInvoice_Action());
    InvoiceGenerator* invoice = newest<InvoiceGenerator>();
    ASSERT_NE(invoice, nullptr);
    invoice->ShowWhat->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(invoice->Total->text().toStdString(), "$385.50");
}
