// The figures a user bills from when the work is rounded up to quarters and a
// team mate works at her own rate on a project: the report window's rows by
// project, category, client and member and its switches against sums worked
// out by hand; its export, read back by Python's csv, and its invoice, read
// back by unrtf, of what it shows and of a selection; two report windows on
// ranges of their own kept right while sessions are added, moved, deleted,
// merged, marked billed or arrive by a sync; the Reports menu's stored range
// across the year's turn and a restart.
//
// Rounding up to 15 minutes, no minimum. Design $80.00 an hour, Build $60.00;
// Dana Lee's rate on Alpha $100.00. Alpha and Gamma (archived) belong to Acme,
// Beta to Birch. January 2027 in Berlin:
//   s1 Alpha Design me   4 Jan 50m -> 1h 0m  $80.00
//   s2 Alpha Build  me   5 Jan  7m -> 15m    $15.00
//   s3 Alpha Design Dana 5 Jan 65m -> 1h 15m $125.00
//   s4 Beta  Build  me   6 Jan 22m30s -> 30m $30.00, billed
//   s5 Beta  Design me   7 Jan 20m -> 30m    $40.00
//   e1 Beta  Build  me   7 Jan expense       $12.50
//   s6 Gamma Build  me   8 Jan 45m -> 45m    $45.00
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ReadBack.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TestFiles.h"

#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "ui/controls/Datefield.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/EmployeePopup.h"
#include "windows/preferences/Pref_win.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

struct Work {
    const char* notes;
    const char* at;  // local text with its offset
    int seconds;
    const char* project = "Alpha";
    const char* category = "Design";
    bool dana = false;
    int expenseCents = 0;  // an expense when not 0
    bool done = false;
};

const std::vector<Work> kJanuary = {
    {"s1", "2027-01-04 09:00:00 +01:00", 3000},
    {"s2", "2027-01-05 09:00:00 +01:00", 420, "Alpha", "Build"},
    {"s3", "2027-01-05 13:00:00 +01:00", 3900, "Alpha", "Design", true},
    {"s4", "2027-01-06 10:00:00 +01:00", 1350, "Beta", "Build", false, 0, true},
    {"s5", "2027-01-07 10:00:00 +01:00", 1200, "Beta", "Design"},
    {"e1", "2027-01-07 12:00:00 +01:00", 0, "Beta", "Build", false, 1250},
    {"s6", "2027-01-08 10:00:00 +01:00", 2700, "Gamma", "Build"},
};

class RoundedTeamWork : public ReportWindowProgram {
public:
    void SetUp() override {
        ReportWindowProgram::SetUp();
        tz.emplace("Europe/Berlin");
        clock->setNow(localTextMs(QStringLiteral("2027-01-10 12:00:00 +01:00")));
    }
    void TearDown() override {
        ReportWindowProgram::TearDown();
        tz.reset();
    }
    bool closesAtEnd(QWidget* w) const override {
        return ReportWindowProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) ||
               qobject_cast<InvoiceGeneratorV1*>(w) || qobject_cast<Pref_win*>(w);
    }

    // The rows' records, rounded as timed sessions are, saved and opened as
    // the program opens a file.
    void openWork(const std::vector<Work>& work) {
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundWhenUnder = QStringLiteral("none");
        app->Prefs->FixBounds();
        app->Prefs->MsgInvoiceShowHowEdit = false;
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto birch = app->ClientKeeper->CreateClient(QStringLiteral("Birch"));
        dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        dana->Email = QStringLiteral("dana@x.test");
        std::map<QString, std::shared_ptr<Project>> projects;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetClient(QLatin1String(name) == QLatin1String("Beta") ? birch : acme);
            projects[QString::fromLatin1(name)] = p;
        }
        ASSERT_TRUE(projects["Alpha"]->SetEmployeeRateByEmail(dana->Email, Currency::fromUnits(100), false));
        std::map<QString, std::shared_ptr<Category>> cats;
        for (const auto& [name, cents] : {std::pair{"Design", 8000}, std::pair{"Build", 6000}}) {
            auto c = Category::make(QString::fromLatin1(name), Currency::fromCents(cents), 0x335577, QString());
            app->CatKeeper->AddNewCategory(c, true);
            cats[QString::fromLatin1(name)] = c;
        }
        for (const Work& w : work) {
            const auto& p = projects.at(QString::fromLatin1(w.project));
            const auto& c = cats.at(QString::fromLatin1(w.category));
            const auto member = w.dana ? dana : app->EmployeeKeeper->GetCurrentEmployee();
            const Date at = localDate(QString::fromLatin1(w.at));
            std::shared_ptr<Session> s =
                w.expenseCents != 0
                    ? std::shared_ptr<Session>(p->AddExpense(at, 0, QString::fromLatin1(w.notes), c,
                                                             Currency::fromCents(w.expenseCents), Currency(),
                                                             QString(), true, false, member, w.done, QString(), true))
                    : p->AddSession(at, w.seconds, QString::fromLatin1(w.notes), c, Currency(), Currency(), QString(),
                                    true, false, member, w.done, QString(), true, false);
            ASSERT_TRUE(s) << w.notes;
            // As a timer leaves it when it stops: rounded by the preferences.
            s->SetDoNotRound(false);
        }
        projects["Gamma"]->SetArchived(true);
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        dana = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"));
        ASSERT_TRUE(dana);
    }

    std::shared_ptr<Session> sessionOf(const char* notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->Comment() == QLatin1String(notes))
                return s;
        return nullptr;
    }
    std::shared_ptr<Project> project(const char* name) {
        return app->ProjectKeeper->FindProject(QString::fromLatin1(name), true);
    }

    // A report window on the whole days from `from` to `to` (local dates).
    ReportWin* openReport(const char* from, const char* to) {
        auto* w = new ReportWin(false, false);
        w->show();
        w->ControlAs<Datefield>(QStringLiteral("Date_f"))
            ->SetDate(localDate(QString::fromLatin1(from) + QStringLiteral(" 00:00:00 +01:00")));
        w->ControlAs<Datefield>(QStringLiteral("Date2_f"))
            ->SetDate(localDate(QString::fromLatin1(to) + QStringLiteral(" 00:00:00 +01:00")));
        windows.push_back(w);
        settle();
        return w;
    }
    void settle() {
        for (int i = 0; i < 2; ++i) {
            deliverPosts(*app);
            for (const QPointer<ReportWin>& w : windows)
                if (w)
                    w->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
        deliverPosts(*app);
    }
    static SessionBox_o* listOf(ReportWin* w) { return w->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    void tick(ReportWin* w, const char* box, bool on) {
        w->ControlAs<QCheckBox>(QString::fromLatin1(box))->setChecked(on);
        settle();
    }
    // The window's total label with every row selected.
    std::string totalOf(ReportWin* w) {
        listOf(w)->selectAll();
        settle();
        const std::string text = w->ControlAs<QLabel>(QStringLiteral("DisplayTotal"))->text().toStdString();
        listOf(w)->clearSelection();
        settle();
        return text;
    }
    // The list's subtotal rows, "name hours money" each, sorted; rows of no
    // time and no money left out.
    static std::string subtotals(SessionBox_o* l) {
        const ColumnList& c = *l->ColumnList;
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            if (std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i))) {
                const QString money = l->Cell(i, int(c.Money)).trimmed();
                const QString time = l->Cell(i, int(c.Duration)).trimmed();
                if (time == QLatin1String("0m") && (money.isEmpty() || money == QLatin1String("$0.00")))
                    continue;
                out << (l->Cell(i, int(c.Project)).trimmed() + QLatin1Char(' ') + time + QLatin1Char(' ') + money)
                           .trimmed();
            }
        out.sort();
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // Those sessions' rows selected in the window's list.
    void select(ReportWin* w, const QStringList& notes) {
        SessionBox_o* l = listOf(w);
        l->clearSelection();
        for (int i = 0; i < l->RowCount(); ++i)
            if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i) && notes.contains(s->Comment()))
                l->selectionModel()->select(l->model()->index(i, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        settle();
    }

    // The export window's text in decimal hours, of every row or of the
    // selection: its lines, their cells joined by "|".
    QStringList exported(ReportWin* w, bool selectedOnly, int format = 2) {
        const std::unique_ptr<ExportReport> exporter(qobject_cast<ExportReport*>(w->mExportReport()));
        if (!exporter) {
            ADD_FAILURE() << "no export window";
            return {};
        }
        exporter->pmFormat->setCurrentIndex(format);
        (selectedOnly ? exporter->ExportSelected : exporter->ExportAll)->setChecked(true);
        QStringList lines;
        for (const auto& row : ReadBack::TabText(exporter->GetData())) {
            QStringList texts;
            for (const auto& cell : row.toArray())
                texts << cell.toString();
            lines << texts.join(QLatin1Char('|'));
        }
        return lines;
    }
    static QString lineWith(const QStringList& lines, const QString& text) {
        for (const QString& l : lines)
            if (l.split(QLatin1Char('|')).contains(text))
                return l;
        return {};
    }
    // The notes of the sessions the front window lists, sorted and joined,
    // and its total label.
    std::string listedInFront() {
        SessionBox_o* l = app->GetTopWindow()->SessionBox();
        QStringList listed;
        for (int i = 0; i < l->RowCount(); ++i)
            if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i))
                listed << s->Comment();
        listed.sort();
        return listed.join(", ").toStdString();
    }
    std::string totalInFront() {
        return app->GetTopWindow()->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"))->text().toStdString();
    }
    // The range the Reports menu stored, against local texts.
    void expectStoredRange(const char* start, const char* end) {
        ASSERT_TRUE(app->Prefs->ReportWinDateStart && app->Prefs->ReportWinDateEnd);
        EXPECT_EQ(app->Prefs->ReportWinDateStart->UnixSeconds(),
                  localDate(QString::fromLatin1(start)).UnixSeconds());
        EXPECT_EQ(app->Prefs->ReportWinDateEnd->UnixSeconds(), localDate(QString::fromLatin1(end)).UnixSeconds());
    }

    std::optional<ScopedTZ> tz;
    std::shared_ptr<cEmployee> dana;
    std::vector<QPointer<ReportWin>> windows;
};

// ---- A: the report window's rows and total against the hand sums ----

struct Grouping {
    const char* id;
    const char* box;  // subtotal box ticked
    const char* rows;
};
void PrintTo(const Grouping& g, std::ostream* os) { *os << g.id; }

class ReportRowsByHand : public RoundedTeamWork, public ::testing::WithParamInterface<Grouping> {};

}  // namespace

// A1-A3, A7: the report of 4 to 8 January (the archived Gamma in) under each
// grouping: every row adds up its rounded lines at their own rates, and the
// total is the same whatever the grouping.
TEST_P(ReportRowsByHand, AddUpRoundedLinesAtTheirOwnRates) {
    const Grouping& g = GetParam();
    SCOPED_TRACE(g.id);
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, g.box, true);
    EXPECT_EQ(subtotals(listOf(w)), g.rows) << listing(*listOf(w)).toStdString();
    EXPECT_EQ(totalOf(w), "Selected 4h 15m / $347.50") << listing(*listOf(w)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Groupings, ReportRowsByHand,
    ::testing::Values(
        Grouping{"A1 projects", "SubProject", "Alpha 2h 30m $220.00; Beta 1h 0m $82.50; Gamma 45m $45.00"},
        Grouping{"A2 categories", "SubCat", "Build 1h 30m $102.50; Design 2h 45m $245.00"},
        Grouping{"A3 team members", "SubEmployee", "Ann Smith 3h 0m $222.50; Dana Lee 1h 15m $125.00"}));

// A4, A6: the Show switches take their rows out of the rows and the total
// alike, and back.
TEST_F(RoundedTeamWork, ShowSwitchesTakeTheirRowsOutOfRowsAndTotal) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "SubProject", true);
    const struct {
        const char* id;
        const char* box;
        const char* rows;
        const char* total;
    } cases[] = {
        {"A4 billed left out", "ShowHidden", "Alpha 2h 30m $220.00; Beta 30m $52.50; Gamma 45m $45.00",
         "Selected 3h 45m / $317.50"},
        {"A6 expenses left out", "ShowExpenses", "Alpha 2h 30m $220.00; Beta 1h 0m $70.00; Gamma 45m $45.00",
         "Selected 4h 15m / $335.00"},
        {"A6 sessions left out", "ShowSessions", "Beta 0m $12.50", "Selected 0m / $12.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tick(w, c.box, false);
        EXPECT_EQ(subtotals(listOf(w)), c.rows) << listing(*listOf(w)).toStdString();
        EXPECT_EQ(totalOf(w), c.total) << listing(*listOf(w)).toStdString();
        tick(w, c.box, true);
        EXPECT_EQ(totalOf(w), "Selected 4h 15m / $347.50") << listing(*listOf(w)).toStdString();
    }
}

// B1: the Reports menu's client summary over the stored range of 4 to 8
// January: a report command shows the segment with archived projects
// hidden, so Acme's row is Alpha's alone.
TEST_F(RoundedTeamWork, ClientSummaryAddsUpEachClientsProjects) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    app->Prefs->ReportWinDateStart = localDate(QStringLiteral("2027-01-04 00:00:00 +01:00"));
    app->Prefs->ReportWinDateEnd = localDate(QStringLiteral("2027-01-08 23:59:59 +01:00"));
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsClientSummary")));
    settle();
    SessionBox_o* l = app->GetTopWindow()->SessionBox();
    EXPECT_EQ(subtotals(l), "Acme 2h 30m $220.00; Birch 1h 0m $82.50") << listing(*l).toStdString();
}

namespace {

// ---- C: two report windows on ranges of their own ----

// The row the other computer of the account sends for a new session.
std::shared_ptr<DataToFromSync> cloudRow(const QString& uid, Project& p, const cEmployee& member,
                                         Category& cat, const QString& notes, const Date& start,
                                         int64_t seconds, int64_t rateCents) {
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    row->AddDataPublic(QStringLiteral("guid"), uid);
    row->AddDataPublic(QStringLiteral("project_guid"), p.UID());
    row->AddDataPublic(QStringLiteral("employee_guid"), member.UID);
    row->AddDataPublic(QStringLiteral("category_guid"), cat.UID());
    row->AddDataPublic(QStringLiteral("notes"), notes);
    row->AddDataPublic(QStringLiteral("date"), QString::number(qint64(start.UnixSeconds())));
    row->AddDataPublic(QStringLiteral("duration"), QString::number(seconds));
    row->AddDataPublic(QStringLiteral("rate"), double(rateCents));
    row->AddDataPublic(QStringLiteral("disable_rounding"), false);
    row->AddDataPublic(QStringLiteral("last_modified"), QString::number(qint64(Date::now().UnixSeconds()) + 60));
    row->AddDataPublic(QStringLiteral("expense"), QVariant());
    return row;
}

struct TwoWindowsChange {
    const char* id;
    void (*change)(RoundedTeamWork&);
    const char* firstRows;  // 4-5 January
    const char* firstTotal;
    const char* secondRows;  // 6-8 January
    const char* secondTotal;
};
void PrintTo(const TwoWindowsChange& c, std::ostream* os) { *os << c.id; }

class TwoReportWindows : public RoundedTeamWork, public ::testing::WithParamInterface<TwoWindowsChange> {};

}  // namespace

// C1-C5: one report window on 4-5 January and one on 6-8 January, both by
// project, while a session changes: each reads its own hand sum, as a
// window opened afresh on its days does.
TEST_P(TwoReportWindows, EachKeepsItsOwnDaysRight) {
    const TwoWindowsChange& c = GetParam();
    SCOPED_TRACE(c.id);
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* first = openReport("2027-01-04", "2027-01-05");
    ReportWin* second = openReport("2027-01-06", "2027-01-08");
    tick(first, "SubProject", true);
    tick(second, "SubProject", true);
    ASSERT_EQ(subtotals(listOf(first)), "Alpha 2h 30m $220.00");
    ASSERT_EQ(subtotals(listOf(second)), "Beta 1h 0m $82.50; Gamma 45m $45.00");

    ASSERT_NO_FATAL_FAILURE(c.change(*this));
    settle();
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(first)) == c.firstRows; }, 2000))
        << listing(*listOf(first)).toStdString();
    EXPECT_EQ(totalOf(first), c.firstTotal);
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(second)) == c.secondRows; }, 2000))
        << listing(*listOf(second)).toStdString();
    EXPECT_EQ(totalOf(second), c.secondTotal);

    // A fresh build of each range.
    ReportWin* fresh = openReport("2027-01-04", "2027-01-05");
    tick(fresh, "SubProject", true);
    EXPECT_EQ(subtotals(listOf(fresh)), c.firstRows) << "a fresh build of 4-5 January";
    ReportWin* fresh2 = openReport("2027-01-06", "2027-01-08");
    tick(fresh2, "SubProject", true);
    EXPECT_EQ(subtotals(listOf(fresh2)), c.secondRows) << "a fresh build of 6-8 January";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TwoReportWindows,
    ::testing::Values(
        TwoWindowsChange{"C1 a session added on the 5th",
                         [](RoundedTeamWork& t) {
                             auto design = t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
                             ASSERT_TRUE(t.project("Alpha")->AddSession(
                                 localDate(QStringLiteral("2027-01-05 15:00:00 +01:00")), 1800, QStringLiteral("new"),
                                 design, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                 true, false));
                         },
                         "Alpha 3h 0m $260.00", "Selected 3h 0m / $260.00", "Beta 1h 0m $82.50; Gamma 45m $45.00",
                         "Selected 1h 45m / $127.50"},
        TwoWindowsChange{"C2 a session moved from the 5th to the 6th",
                         [](RoundedTeamWork& t) {
                             t.sessionOf("s2")->SetDateButNotTime(
                                 localDate(QStringLiteral("2027-01-06 09:00:00 +01:00")));
                         },
                         "Alpha 2h 15m $205.00", "Selected 2h 15m / $205.00",
                         "Alpha 15m $15.00; Beta 1h 0m $82.50; Gamma 45m $45.00", "Selected 2h 0m / $142.50"},
        TwoWindowsChange{"C3 a session deleted",
                         [](RoundedTeamWork& t) { t.sessionOf("s3")->Delete(false, nullptr, true, false); },
                         "Alpha 1h 15m $95.00", "Selected 1h 15m / $95.00", "Beta 1h 0m $82.50; Gamma 45m $45.00",
                         "Selected 1h 45m / $127.50"},
        TwoWindowsChange{"C4 Beta merged into Alpha",
                         [](RoundedTeamWork& t) {
                             t.app->ProjectKeeper->MergeProjects(t.project("Alpha"), t.project("Beta"));
                         },
                         "Alpha 2h 30m $220.00", "Selected 2h 30m / $220.00", "Alpha 1h 0m $82.50; Gamma 45m $45.00",
                         "Selected 1h 45m / $127.50"},
        TwoWindowsChange{"C5 Dana's session of the 6th arriving by a sync",
                         [](RoundedTeamWork& t) {
                             auto design = t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
                             ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(cloudRow(
                                 QStringLiteral("S-dana-from-her-computer"), *t.project("Alpha"), *t.dana, *design,
                                 QStringLiteral("synced"), localDate(QStringLiteral("2027-01-06 14:00:00 +01:00")),
                                 2400, 10000)));
                         },
                         "Alpha 2h 30m $220.00", "Selected 2h 30m / $220.00",
                         "Alpha 45m $75.00; Beta 1h 0m $82.50; Gamma 45m $45.00", "Selected 2h 30m / $202.50"}));

// D5: a row marked billed in the report of 4-5 January, both windows leaving
// billed work out: it leaves both windows' rows and totals, and the next run
// reads it billed.
TEST_F(RoundedTeamWork, ARowMarkedBilledLeavesBothWindows) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* first = openReport("2027-01-04", "2027-01-05");
    ReportWin* week = openReport("2027-01-04", "2027-01-08");
    for (ReportWin* w : {first, week}) {
        tick(w, "SubProject", true);
        tick(w, "ShowHidden", false);
    }
    ASSERT_EQ(totalOf(week), "Selected 3h 45m / $317.50");
    select(first, {QStringLiteral("s1")});
    listOf(first)->SetTicked(true, true);
    settle();
    EXPECT_TRUE(sessionOf("s1")->Ticked());
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(first)) == "Alpha 1h 30m $140.00"; }, 2000))
        << listing(*listOf(first)).toStdString();
    EXPECT_EQ(totalOf(first), "Selected 1h 30m / $140.00");
    EXPECT_TRUE(waitUntil(
        [&] { return subtotals(listOf(week)) == "Alpha 1h 30m $140.00; Beta 30m $52.50; Gamma 45m $45.00"; }, 2000))
        << listing(*listOf(week)).toStdString();
    EXPECT_EQ(totalOf(week), "Selected 2h 45m / $237.50");
    const QString uid = sessionOf("s1")->UID;
    closeWindows();
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Ticked());
    EXPECT_FALSE(sessionOf("s5")->Ticked());
}

// ---- D: export and invoice of what the report shows ----

// D1, D2: the export of every row shown and of two selected rows, in
// decimal hours: the Grand Total reads the hand sum of what was chosen.
TEST_F(RoundedTeamWork, ExportOfTheRowsShownAndOfASelection) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "SubProject", true);
    const QStringList all = exported(w, false);
    const QString grand = lineWith(all, QStringLiteral("Grand Total"));
    EXPECT_TRUE(grand.contains(QLatin1String("|4.25|")) && grand.contains(QLatin1String("347.50")))
        << all.join('\n').toStdString();
    const QString alpha = lineWith(all, QStringLiteral("Alpha"));
    EXPECT_TRUE(alpha.contains(QLatin1String("|2.5|")) && alpha.contains(QLatin1String("220.00")))
        << all.join('\n').toStdString();

    select(w, {QStringLiteral("s1"), QStringLiteral("s3")});
    const QStringList chosen = exported(w, true);
    const QString total = lineWith(chosen, QStringLiteral("Grand Total"));
    EXPECT_TRUE(total.contains(QLatin1String("|2.25|")) && total.contains(QLatin1String("205.00")))
        << chosen.join('\n').toStdString();
    EXPECT_TRUE(lineWith(chosen, QStringLiteral("s5")).isEmpty()) << chosen.join('\n').toStdString();
}

// D3, D4: the invoice of the report with billed work left out bills the
// hand sum without s4; the invoice of two selected rows bills those two, as
// unrtf reads the invoice written.
TEST_F(RoundedTeamWork, InvoiceOfWhatIsShownAndOfASelection) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "ShowHidden", false);
    {
        std::unique_ptr<InvoiceGeneratorV1> invoice(qobject_cast<InvoiceGeneratorV1*>(w->mInvoice()));
        ASSERT_NE(invoice, nullptr);
        EXPECT_EQ(invoice->Total->text().toStdString(), "$317.50");
    }
    select(w, {QStringLiteral("s1"), QStringLiteral("s5")});
    auto* invoice = qobject_cast<InvoiceGeneratorV1*>(w->mInvoice());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->Total->text().toStdString(), "$120.00");
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed (scripts/install-deps.sh installs it)";
    const QString home = QFileInfo(dataPath()).dir().path();
    TestFiles::writeFile(home + QStringLiteral("/t.rtf"),
                         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 Total: [total]\\par\n"
                         "[>]Line: [amount]\\par\n[<]}");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(home + QStringLiteral("/t.rtf"));
    const QString target = home + QStringLiteral("/invoice.rtf");
    dialogs.files = {FolderItem(target)};
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    const QString seen = ReadBack::Rtf(target);
    EXPECT_TRUE(seen.contains(QStringLiteral("Total: $120.00"))) << seen.toStdString();
    QStringList lines;
    for (const QString& line : seen.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Line: ")))
            lines << line.trimmed();
    lines.sort();
    EXPECT_EQ(lines.join('|').toStdString(), "Line: $40.00|Line: $80.00") << seen.toStdString();
}

// D6: projects "Alpha" (Acme) and "alpha" (Birch): the report narrowed to
// "alpha" shows its one session, and its invoice bills and names "alpha".
TEST_F(RoundedTeamWork, InvoiceOfAReportOnOneOfTwoProjectsOfOneName) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    auto twin = std::make_shared<Project>(QStringLiteral("alpha"), QString());
    app->ProjectKeeper->AddNewProject(twin, true, false);
    twin->SetClient(app->ClientKeeper->GetByName(QStringLiteral("Birch")));
    auto design = app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
    ASSERT_TRUE(twin->AddSession(localDate(QStringLiteral("2027-01-06 15:00:00 +01:00")), 1800, QStringLiteral("t1"),
                                 design, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                 true, false));
    settle();
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    w->SetCurrentProject(twin);
    settle();
    tick(w, "SubProject", true);
    EXPECT_EQ(subtotals(listOf(w)), "alpha 30m $40.00") << listing(*listOf(w)).toStdString();
    std::unique_ptr<InvoiceGeneratorV1> invoice(qobject_cast<InvoiceGeneratorV1*>(w->mInvoice()));
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->CurrentProject, twin);
    EXPECT_EQ(invoice->Total->text().toStdString(), "$40.00");
}

// ---- B: the Reports menu's stored range ----

// B2: Last Week on Sunday 3 January 2027, weeks from Sunday: 27 December to
// 2 January, stored as such; the sessions of those days alone are listed.
TEST_F(RoundedTeamWork, LastWeekAcrossTheYearsTurn) {
    clock->setNow(localTextMs(QStringLiteral("2027-01-03 17:00:00 +01:00")));
    ASSERT_NO_FATAL_FAILURE(openWork({{"sat before", "2026-12-26 23:30:00 +01:00", 600},
                                      {"thu 31", "2026-12-31 23:30:00 +01:00", 2400},
                                      {"sat 2", "2027-01-02 23:50:00 +01:00", 600},
                                      {"sun 3", "2027-01-03 00:10:00 +01:00", 900}}));
    app->Prefs->WeekStartDay = 1;
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsLastWeek")));
    settle();
    ASSERT_NO_FATAL_FAILURE(expectStoredRange("2026-12-27 00:00:00 +01:00", "2027-01-02 23:59:59 +01:00"));
    EXPECT_EQ(listedInFront(), "sat 2, thu 31") << listing(*app->GetTopWindow()->SessionBox()).toStdString();
    // 40m and 10m of Design, rounded up to quarters: 45m and 15m.
    EXPECT_EQ(totalInFront(), "Total 1h 0m / $80.00");
}

// B4: Last Month on 15 January stores December; the next run's Expenses
// keeps its first day and ends at the end of that day, listing both
// expenses.
TEST_F(RoundedTeamWork, TheStoredRangeAfterARestart) {
    clock->setNow(localTextMs(QStringLiteral("2027-01-15 10:00:00 +01:00")));
    ASSERT_NO_FATAL_FAILURE(openWork({{"nov", "2026-11-30 12:00:00 +01:00", 0, "Alpha", "Design", false, 500},
                                      {"dec", "2026-12-01 00:30:00 +01:00", 0, "Alpha", "Design", false, 2000},
                                      {"jan", "2027-01-15 09:00:00 +01:00", 0, "Beta", "Build", false, 750},
                                      {"work", "2026-12-10 09:00:00 +01:00", 3600}}));
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsLastMonth")));
    settle();
    ASSERT_NO_FATAL_FAILURE(expectStoredRange("2026-12-01 00:00:00 +01:00", "2026-12-31 23:59:59 +01:00"));
    closeWindows();
    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsExpenses")));
    settle();
    ASSERT_NO_FATAL_FAILURE(expectStoredRange("2026-12-01 00:00:00 +01:00", "2027-01-15 23:59:59 +01:00"));
    EXPECT_EQ(listedInFront(), "dec, jan") << listing(*app->GetTopWindow()->SessionBox()).toStdString();
    EXPECT_EQ(totalInFront(), "Total 0m / $27.50");
}

// C6 (added after reading): s1 given to Dana Lee through its team-member
// cell in the report of 4-5 January takes her rate on Alpha, $100.00 an
// hour, in that window and in the one of the whole week by member.
TEST_F(RoundedTeamWork, ASessionGivenToATeamMateTakesHerRateInBothWindows) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* first = openReport("2027-01-04", "2027-01-05");
    ReportWin* week = openReport("2027-01-04", "2027-01-08");
    tick(first, "SubProject", true);
    tick(week, "SubEmployee", true);
    ASSERT_EQ(subtotals(listOf(week)), "Ann Smith 3h 0m $222.50; Dana Lee 1h 15m $125.00");
    select(first, {QStringLiteral("s1")});
    EmployeePopup::setRunner([](QMenu& menu, int, int) {
        for (QAction* item : menu.actions())
            if (item->text() == QStringLiteral("Dana Lee"))
                return item;
        return static_cast<QAction*>(nullptr);
    });
    SessionBox_o* l = listOf(first);
    int row = -1;
    for (int i = 0; i < l->RowCount(); ++i)
        if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i) && s->Comment() == QLatin1String("s1"))
            row = i;
    ASSERT_GE(row, 0) << listing(*l).toStdString();
    l->ClickEmployee(row, int(l->ColumnList->Who));
    settle();
    ASSERT_EQ(sessionOf("s1")->Employee(), dana);
    EXPECT_EQ(sessionOf("s1")->GetMoney(true, false), Currency::fromUnits(100));
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(first)) == "Alpha 2h 30m $240.00"; }, 2000))
        << listing(*listOf(first)).toStdString();
    EXPECT_EQ(totalOf(first), "Selected 2h 30m / $240.00");
    EXPECT_TRUE(waitUntil(
        [&] { return subtotals(listOf(week)) == "Ann Smith 2h 0m $142.50; Dana Lee 2h 15m $225.00"; }, 2000))
        << listing(*listOf(week)).toStdString();
    EXPECT_EQ(totalOf(week), "Selected 4h 15m / $367.50");
}

// A5: rounding turned off in the preferences window while two report
// windows are open: both show the minutes as timed and their money, 50
// minutes at $80.00 being $66.67 and 65 at Dana's $100.00 $108.33.
TEST_F(RoundedTeamWork, RoundingTurnedOffReachesBothOpenWindows) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* first = openReport("2027-01-04", "2027-01-05");
    ReportWin* second = openReport("2027-01-06", "2027-01-08");
    tick(first, "SubProject", true);
    tick(second, "SubProject", true);
    ASSERT_EQ(totalOf(second), "Selected 1h 45m / $127.50");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* prefs = Pref_win::Current();
    ASSERT_TRUE(prefs);
    prefs->PressButton(QStringLiteral("tbRounding"), true);
    prefs->DontRadio->click();
    prefs->OKBut->click();
    settle();
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(first)) == "Alpha 2h 2m $182.00"; }, 2000))
        << listing(*listOf(first)).toStdString();
    EXPECT_EQ(totalOf(first), "Selected 2h 2m / $182.00");
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(second)) == "Beta 42m $61.17; Gamma 45m $45.00"; }, 2000))
        << listing(*listOf(second)).toStdString();
    EXPECT_EQ(totalOf(second), "Selected 1h 27m / $106.17");
}

// D7 (added after reading): with its Sessions box unticked the report shows
// the expense alone, $12.50, and its export and invoice bill that, not the
// hours it no longer shows.
TEST_F(RoundedTeamWork, ExportAndInvoiceOfAReportShowingExpensesAlone) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "SubProject", true);
    tick(w, "ShowSessions", false);
    ASSERT_EQ(subtotals(listOf(w)), "Beta 0m $12.50") << listing(*listOf(w)).toStdString();
    const QStringList all = exported(w, false);
    const QString grand = lineWith(all, QStringLiteral("Grand Total"));
    EXPECT_TRUE(grand.contains(QLatin1String("12.50")) && !grand.contains(QLatin1String("347.50")))
        << all.join('\n').toStdString();
    EXPECT_TRUE(lineWith(all, QStringLiteral("s1")).isEmpty()) << all.join('\n').toStdString();
    std::unique_ptr<InvoiceGeneratorV1> invoice(qobject_cast<InvoiceGeneratorV1*>(w->mInvoice()));
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->Total->text().toStdString(), "$12.50");
}

namespace {

struct NarrowedChange {
    const char* id;
    const char* popup;   // "EmployeePop" or "CatPop"
    const char* choice;  // the row picked in it
    const char* before;  // the project rows
    void (*change)(RoundedTeamWork&);
    const char* after;
};
void PrintTo(const NarrowedChange& c, std::ostream* os) { *os << c.id; }

class NarrowedReportFollows : public RoundedTeamWork, public ::testing::WithParamInterface<NarrowedChange> {
public:
    ReportWin* narrowed() {
        const NarrowedChange& c = GetParam();
        ReportWin* w = openReport("2027-01-04", "2027-01-08");
        pick(w->ControlAs<QComboBox>(QString::fromLatin1(c.popup)), QString::fromLatin1(c.choice));
        settle();
        tick(w, "SubProject", true);
        return w;
    }
};

}  // namespace

// C7 (added after reading): a report of 4-8 January by project, narrowed in
// its own team-member or category popup, takes in a session that comes to
// belong to its choice elsewhere, at the rate it then bills, and lets go of
// one that leaves it, as a window narrowed afresh does.
TEST_P(NarrowedReportFollows, AsSessionsComeAndGo) {
    const NarrowedChange& c = GetParam();
    SCOPED_TRACE(c.id);
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = narrowed();
    ASSERT_EQ(subtotals(listOf(w)), c.before) << listing(*listOf(w)).toStdString();
    ASSERT_NO_FATAL_FAILURE(c.change(*this));
    settle();
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(w)) == c.after; }, 2000))
        << listing(*listOf(w)).toStdString();
    ReportWin* fresh = narrowed();
    EXPECT_EQ(subtotals(listOf(fresh)), c.after) << "narrowed afresh: " << listing(*listOf(fresh)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NarrowedReportFollows,
    ::testing::Values(
        // Dana's own: s3, 1h 15m at $100.00. s1 given to her bills her rate.
        NarrowedChange{"C7 s1 given to Dana", "EmployeePop", "Dana Lee", "Alpha 1h 15m $125.00",
                       [](RoundedTeamWork& t) { t.sessionOf("s1")->SetEmployee(t.dana); }, "Alpha 2h 15m $225.00"},
        NarrowedChange{"C7 Dana's session arriving by a sync", "EmployeePop", "Dana Lee", "Alpha 1h 15m $125.00",
                       [](RoundedTeamWork& t) {
                           auto design = t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
                           ASSERT_TRUE(t.app->SessionKeeper->ReceiveDataToSync(cloudRow(
                               QStringLiteral("S-dana-from-her-computer"), *t.project("Alpha"), *t.dana, *design,
                               QStringLiteral("synced"), localDate(QStringLiteral("2027-01-06 14:00:00 +01:00")),
                               2400, 10000)));
                       },
                       "Alpha 2h 0m $200.00"},
        // Mine: s1 and s2 of Alpha, Beta with e1, Gamma. s3 given to me bills
        // Design's $80.00: 1h 15m, $100.00.
        NarrowedChange{"C7 s3 given back to me", "EmployeePop", "Ann Smith",
                       "Alpha 1h 15m $95.00; Beta 1h 0m $82.50; Gamma 45m $45.00",
                       [](RoundedTeamWork& t) {
                           t.sessionOf("s3")->SetEmployee(t.app->EmployeeKeeper->GetCurrentEmployee());
                       },
                       "Alpha 2h 30m $195.00; Beta 1h 0m $82.50; Gamma 45m $45.00"},
        // Build: s2 15m $15.00, s4 30m $30.00 with e1 $12.50, s6 45m $45.00.
        NarrowedChange{"C7 s5 made Build", "CatPop", "Build", "Alpha 15m $15.00; Beta 30m $42.50; Gamma 45m $45.00",
                       [](RoundedTeamWork& t) {
                           t.sessionOf("s5")->SetTheCategory(
                               t.app->CatKeeper->FindCategory(QStringLiteral("Build"), true));
                       },
                       "Alpha 15m $15.00; Beta 1h 0m $72.50; Gamma 45m $45.00"},
        NarrowedChange{"C7 s2 made Design", "CatPop", "Build", "Alpha 15m $15.00; Beta 30m $42.50; Gamma 45m $45.00",
                       [](RoundedTeamWork& t) {
                           t.sessionOf("s2")->SetTheCategory(
                               t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true));
                       },
                       "Beta 30m $42.50; Gamma 45m $45.00"}));

namespace {

struct WeekTurn {
    const char* id;
    int weekStartDay;  // 1 Sunday, 2 Monday, 7 Saturday
    const char* rows;  // the week rows' figures, sorted
};
void PrintTo(const WeekTurn& w, std::ostream* os) { *os << w.id; }

class WeeksOverTheYearsTurn : public RoundedTeamWork, public ::testing::WithParamInterface<WeekTurn> {
public:
    // The figures alone of the list's subtotal rows, sorted.
    static std::string figures(SessionBox_o* l) {
        const ColumnList& c = *l->ColumnList;
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(l->RowTag(i)); row && row->Level() == 1)
                out << l->Cell(i, int(c.Duration)).trimmed() + QLatin1Char(' ') + l->Cell(i, int(c.Money)).trimmed();
        out.sort();
        return out.join(QStringLiteral("; ")).toStdString();
    }
};

}  // namespace

// T1 (added after reading): week rows of the report window and of the
// Reports menu's Just Weeks across the year's turn: the week that holds 31
// December and 1 January is one row, begun on the chosen first day. Design
// at $80.00, rounded up to quarters: Tue 29 Dec 30m, Thu 31 Dec 23:30 45m,
// Fri 1 Jan 00:10 15m, Sun 3 Jan 15m, Mon 4 Jan 30m.
TEST_P(WeeksOverTheYearsTurn, HoldBothYearsDaysInOneRow) {
    const WeekTurn& t = GetParam();
    SCOPED_TRACE(t.id);
    ASSERT_NO_FATAL_FAILURE(openWork({{"tue 29", "2026-12-29 10:00:00 +01:00", 1200},
                                      {"thu 31", "2026-12-31 23:30:00 +01:00", 2400},
                                      {"fri 1", "2027-01-01 00:10:00 +01:00", 600},
                                      {"sun 3", "2027-01-03 10:00:00 +01:00", 900},
                                      {"mon 4", "2027-01-04 09:00:00 +01:00", 1800}}));
    app->Prefs->WeekStartDay = t.weekStartDay;
    app->Prefs->ReportWinShowGrandTotal = false;
    ReportWin* w = openReport("2026-12-20", "2027-01-10");
    tick(w, "WeekSub", true);
    EXPECT_EQ(figures(listOf(w)), t.rows) << listing(*listOf(w)).toStdString();
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("SummarizeWeekByWeek")));
    settle();
    SessionBox_o* l = app->GetTopWindow()->SessionBox();
    EXPECT_EQ(figures(l), t.rows) << listing(*l).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FirstDays, WeeksOverTheYearsTurn,
    ::testing::Values(WeekTurn{"T1 weeks from Sunday", 1, "1h 30m $120.00; 45m $60.00"},
                      WeekTurn{"T1 weeks from Monday", 2, "1h 45m $140.00; 30m $40.00"},
                      WeekTurn{"T1 weeks from Saturday", 7, "1h 30m $120.00; 45m $60.00"}));

// D8 (added after reading): rounding off, so that s4 holds 22 minutes 30
// seconds: the export's Beta line and its Grand Total add up the minutes the
// lines show (22 and 20, 0.7 hours, $61.17; 3:29 in all, $288.17), in colon
// and decimal hours alike.
TEST_F(RoundedTeamWork, ExportOfSecondsBelowTheMinuteAddsUpTheShownMinutes) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    app->Prefs->Rounding = QStringLiteral("none");
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "SubProject", true);
    ASSERT_EQ(subtotals(listOf(w)), "Alpha 2h 2m $182.00; Beta 42m $61.17; Gamma 45m $45.00")
        << listing(*listOf(w)).toStdString();
    const struct {
        int format;
        const char* beta;
        const char* grand;
    } cases[] = {{1, "|0:42|", "|3:29|"}, {2, "|0.7|", "|3.48|"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QStringList all = exported(w, false, c.format);
        const QString beta = lineWith(all, QStringLiteral("Beta"));
        EXPECT_TRUE(beta.contains(QLatin1String(c.beta)) && beta.contains(QLatin1String("61.17")))
            << all.join('\n').toStdString();
        const QString grand = lineWith(all, QStringLiteral("Grand Total"));
        EXPECT_TRUE(grand.contains(QLatin1String(c.grand)) && grand.contains(QLatin1String("288.17")))
            << all.join('\n').toStdString();
    }
}

// D9 (added after reading): s5 marked billed on the other computer of the
// account reaches a report leaving billed work out: Beta keeps only its
// expense, and the total loses s5's 30m and $40.00.
TEST_F(RoundedTeamWork, ARowBilledOnTheOtherComputerLeavesTheReport) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "SubProject", true);
    tick(w, "ShowHidden", false);
    ASSERT_EQ(subtotals(listOf(w)), "Alpha 2h 30m $220.00; Beta 30m $52.50; Gamma 45m $45.00");
    auto s5 = sessionOf("s5");
    auto design = app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
    auto row = cloudRow(s5->UID, *project("Beta"), *app->EmployeeKeeper->GetCurrentEmployee(), *design,
                        s5->Comment(), s5->TheDate(), 1200, 8000);
    row->AddDataPublic(QStringLiteral("billed"), true);
    ASSERT_TRUE(app->SessionKeeper->ReceiveDataToSync(row));
    settle();
    EXPECT_TRUE(s5->Ticked());
    EXPECT_TRUE(waitUntil(
        [&] { return subtotals(listOf(w)) == "Alpha 2h 30m $220.00; Beta 0m $12.50; Gamma 45m $45.00"; }, 2000))
        << listing(*listOf(w)).toStdString();
    EXPECT_EQ(totalOf(w), "Selected 3h 15m / $277.50");
}

// B6 (added after reading): Today and Yesterday chosen at 00:10, before the
// working day's 04:00: the calendar's today and the day before it, each whole.
TEST_F(RoundedTeamWork, TodayAndYesterdayTenMinutesAfterMidnight) {
    clock->setNow(localTextMs(QStringLiteral("2027-01-11 00:10:00 +01:00")));
    ASSERT_NO_FATAL_FAILURE(openWork({{"sun 00:00", "2027-01-10 00:00:00 +01:00", 1800},
                                      {"sun 23:00", "2027-01-10 23:00:00 +01:00", 3600},
                                      {"mon 00:00", "2027-01-11 00:00:00 +01:00", 300}}));
    const struct {
        const char* item;
        const char* listed;
        const char* total;
    } cases[] = {
        {"ReportToday", "mon 00:00", "Total 15m / $20.00"},
        {"ReportsYesterday", "sun 00:00, sun 23:00", "Total 1h 30m / $120.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(app->RunReportCommand(QString::fromLatin1(c.item)));
        settle();
        EXPECT_EQ(listedInFront(), c.listed) << listing(*app->GetTopWindow()->SessionBox()).toStdString();
        EXPECT_EQ(totalInFront(), c.total);
    }
}

// D10 (added after reading): Alpha's row and s1's row under it selected in
// the report and duplicated: the session rows selected are copied (a
// subtotal row carries no session of its own to copy), s1 once and not
// twice, and the report's Alpha row gains s1's 1h 0m and $80.00.
TEST_F(RoundedTeamWork, ASubtotalRowAndItsOwnSessionDuplicatedCopyThatSessionOnce) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* w = openReport("2027-01-04", "2027-01-05");
    tick(w, "SubProject", true);
    SessionBox_o* l = listOf(w);
    int alphaRow = -1, s1Row = -1;
    for (int i = 0; i < l->RowCount(); ++i) {
        if (l->IsRowASubtotal(i) && l->Cell(i, int(l->ColumnList->Project)).trimmed() == QLatin1String("Alpha"))
            alphaRow = i;
        else if (auto s = l->RowSession(i); s && !l->IsRowASubtotal(i) && s->Comment() == QLatin1String("s1"))
            s1Row = i;
    }
    ASSERT_GE(alphaRow, 0) << listing(*l).toStdString();
    ASSERT_GE(s1Row, 0) << listing(*l).toStdString();
    l->clearSelection();
    l->SelectRow(alphaRow);
    l->selectionModel()->select(l->model()->index(s1Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    settle();
    ASSERT_TRUE(l->mDuplicateSession());
    settle();
    std::map<QString, int> copies;
    for (const auto& s : project("Alpha")->GetAllSessions())
        if (s && !s->Invisible() && !s->Deleted())
            ++copies[s->Comment()];
    EXPECT_EQ(copies[QStringLiteral("s1")], 2);
    EXPECT_EQ(copies[QStringLiteral("s2")], 1);
    EXPECT_EQ(copies[QStringLiteral("s3")], 1);
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(w)) == "Alpha 3h 30m $300.00"; }, 2000))
        << listing(*listOf(w)).toStdString();
}

// D11 (added after reading): Alpha shared by an owner who keeps its money
// from this member: its sessions bill nothing here, in the report's total,
// its export's Grand Total and its invoice alike: $127.50 of Beta and Gamma.
TEST_F(RoundedTeamWork, AProjectWhoseMoneyIsHiddenBillsNothingAnywhere) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    project("Alpha")->AllowedToSeeMoney = false;
    ReportWin* w = openReport("2027-01-04", "2027-01-08");
    tick(w, "SubProject", true);
    EXPECT_EQ(totalOf(w), "Selected 4h 15m / $127.50") << listing(*listOf(w)).toStdString();
    const QStringList all = exported(w, false);
    const QString grand = lineWith(all, QStringLiteral("Grand Total"));
    EXPECT_TRUE(grand.contains(QLatin1String("|4.25|")) && grand.contains(QLatin1String("127.50")))
        << all.join('\n').toStdString();
    std::unique_ptr<InvoiceGeneratorV1> invoice(qobject_cast<InvoiceGeneratorV1*>(w->mInvoice()));
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->Total->text().toStdString(), "$127.50");
}

// B7 (added after reading): Last Month chosen in April, summer time, stores
// March, which began in winter time; the next run's Expenses keeps 1 March
// at 00:00 (+01:00), so the expense of 28 February 23:30 stays out.
TEST_F(RoundedTeamWork, AStoredRangeBegunInWinterTimeAfterARestartInSummerTime) {
    clock->setNow(localTextMs(QStringLiteral("2027-04-10 10:00:00 +02:00")));
    ASSERT_NO_FATAL_FAILURE(openWork({{"feb 28", "2027-02-28 23:30:00 +01:00", 0, "Alpha", "Design", false, 500},
                                      {"mar 1", "2027-03-01 00:30:00 +01:00", 0, "Alpha", "Design", false, 2000},
                                      {"apr 9", "2027-04-09 09:00:00 +02:00", 0, "Beta", "Build", false, 750}}));
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsLastMonth")));
    settle();
    closeWindows();
    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsExpenses")));
    settle();
    ASSERT_NO_FATAL_FAILURE(expectStoredRange("2027-03-01 00:00:00 +01:00", "2027-04-10 23:59:59 +02:00"));
    EXPECT_EQ(listedInFront(), "apr 9, mar 1") << listing(*app->GetTopWindow()->SessionBox()).toStdString();
}

// D12 (added after reading): the report of 4 January alone, billed work
// left out, empties when s1 is marked billed in the week's report: its "No
// Sessions Shown" panel shows and the week's does not; marked not billed
// again elsewhere, s1 and its $80.00 come back and the panel goes.
TEST_F(RoundedTeamWork, TheEmptyReportsPanelFollowsABillMadeInAnotherWindow) {
    ASSERT_NO_FATAL_FAILURE(openWork(kJanuary));
    ReportWin* day = openReport("2027-01-04", "2027-01-04");
    ReportWin* week = openReport("2027-01-04", "2027-01-08");
    for (ReportWin* w : {day, week}) {
        tick(w, "SubProject", true);
        tick(w, "ShowHidden", false);
    }
    ASSERT_EQ(subtotals(listOf(day)), "Alpha 1h 0m $80.00");
    select(week, {QStringLiteral("s1")});
    listOf(week)->SetTicked(true, true);
    settle();
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(day)).empty(); }, 2000)) << listing(*listOf(day)).toStdString();
    EXPECT_TRUE(waitUntil([&] { return day->Control(QStringLiteral("NotShownRect"))->isVisible(); }, 2000));
    EXPECT_FALSE(week->Control(QStringLiteral("NotShownRect"))->isVisible());
    sessionOf("s1")->SetTickedAndRepost(false);
    settle();
    EXPECT_TRUE(waitUntil([&] { return subtotals(listOf(day)) == "Alpha 1h 0m $80.00"; }, 2000))
        << listing(*listOf(day)).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !day->Control(QStringLiteral("NotShownRect"))->isVisible(); }, 2000));
    EXPECT_EQ(subtotals(listOf(week)), "Alpha 2h 30m $220.00; Beta 30m $52.50; Gamma 45m $45.00");
}
