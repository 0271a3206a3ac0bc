// A report narrowed in its drawers to several records, of which merges,
// deletions and departures leave one, two or a renamed one: the popups, the
// drawer, the list and the export and invoice windows made from the report
// all name and bill the records left. Windows opened from a report outlive
// its close, and a report closed with its drawer open hears nothing after.
// Every figure is the hand sum of the sessions each test makes.
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>

namespace {

enum class Kind { Project, Category, Member };

class ReportOfTheRecordsLeftChosen : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->ReportWinShowHidden = false;
        const QString tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total]\n[>][notes] [amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        // The sessions of the records a test does not name go here.
        other = newProject("Other");
        app->Prefs->SetDefaultProject(other);
        plain = newCategory("Plain", Currency());
        // The application shell registers the windows the report's buttons
        // open; this executable has none (the registry is put back after
        // each test).
        WindowMakers::Register(ReportWin::kExportReport, [](const WindowMakers::Request& r) {
            auto* w = new ExportReport;
            w->Constructor(qobject_cast<SessionBox_o*>(r.sessionList));
            return w;
        });
        WindowMakers::Register(ReportWin::kInvoiceGeneratorV1, [](const WindowMakers::Request& r) {
            auto* w = new InvoiceGeneratorV1;
            w->Constructor(r.selectedOnly, r.showDetails, r.showDone, qobject_cast<SessionBox_o*>(r.sessionList),
                           r.project, qobject_cast<ReportWin*>(r.opener));
            return w;
        });
    }
    void TearDown() override {
        for (const auto& w : opened)
            delete w.data();
        for (const auto& r : reports)
            delete r.data();
        QLocale::setDefault(savedLocale);
        CloudRecordsFixture::TearDown();
    }
    // A session of that many minutes at an hourly rate of its own.
    void work(const std::shared_ptr<Project>& p, int minutes, const char* notes, int rate = 0,
              const std::shared_ptr<Category>& c = nullptr, const std::shared_ptr<cEmployee>& e = nullptr) {
        auto s = p->AddSession(Date::now(), minutes * 60, QString::fromUtf8(notes), c ? c : plain, Currency(),
                               Currency(), QString(), true, false, e ? e : me(), false, QString(), true, false);
        ASSERT_TRUE(s);
        if (rate)
            s->SetRate(Currency::fromUnits(rate));
    }
    ReportWin* openReport() {
        flush();
        auto* r = new ReportWin(false, false);
        reports << r;
        r->show();
        settle(r);
        return r;
    }
    void settle(ReportWin* r = nullptr) {
        for (int i = 0; i < 3; ++i) {
            flush();
            for (const auto& each : reports)
                if (each && (!r || each == r))
                    each->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // What the application shell does after categories or team members
    // changed: every open report reloads them.
    void shellRefresh() {
        settle();
        for (const auto& each : reports)
            if (each) {
                each->UpdateCats();
                each->UpdateEmployees();
            }
        waitUntil([this] { return !app->Freeze; }, 3000);
        settle();
    }
    static SessionBox_o* list(ReportWin* r) { return r->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    static int64_t minutes(ReportWin* r) { return list(r)->GetTotalTime(true, false) / 60; }
    // "project/notes" of every session listed, sorted.
    static QStringList listed(ReportWin* r) {
        QStringList out;
        for (const auto& s : list(r)->GetActiveSessions())
            out << s->myProject()->GetName() + "/" + s->Comment();
        out.sort();
        return out;
    }
    static QComboBox* popup(ReportWin* r, Kind k) {
        const char* name = k == Kind::Project ? "ProjectPop" : k == Kind::Category ? "CatPop" : "EmployeePop";
        return r->ControlAs<QComboBox>(QString::fromLatin1(name));
    }
    static ReportDrawerListBox* rows(ReportWin* r, Kind k) {
        ReportDrawerWin* d = nullptr;
        if (k == Kind::Project) {
            if (!r->MyProjectDrawer)
                r->PushProjectDrawerButton();
            d = r->MyProjectDrawer.data();
        } else if (k == Kind::Category) {
            if (!r->myCatPopupWin)
                r->PushCatWinButton();
            d = r->myCatPopupWin.data();
        } else {
            if (!r->myEmployeeWin)
                r->PushEmployeeDrawerButton();
            d = r->myEmployeeWin.data();
        }
        return d ? d->ProjectBox : nullptr;
    }
    // Ticks the rows showing exactly these names, as clicks on them do.
    void tick(ReportWin* r, Kind k, const QStringList& names) {
        ReportDrawerListBox* l = rows(r, k);
        ASSERT_TRUE(l);
        for (const QString& name : names) {
            int row = -1;
            for (int i = 0; i < l->RowCount() && row < 0; ++i)
                if (l->RowName(i) == name)
                    row = i;
            ASSERT_GE(row, 0) << name.toStdString();
            if (!l->IsChecked(row))
                l->CellClick(row, 0);
            settle(r);
        }
    }
    static QStringList ticked(ReportWin* r, Kind k) {
        QStringList out;
        ReportDrawerListBox* l = rows(r, k);
        for (int i = 0; l && i < l->RowCount(); ++i)
            if (l->IsChecked(i))
                out << l->RowName(i);
        return out;
    }
    static QStringList rowNames(ReportWin* r, Kind k) {
        QStringList out;
        ReportDrawerListBox* l = rows(r, k);
        for (int i = 0; l && i < l->RowCount(); ++i)
            out << l->RowName(i);
        return out;
    }
    ExportReport* exportOf(ReportWin* r) {
        auto* w = qobject_cast<ExportReport*>(r->mExportReport());
        opened << w;
        return w;
    }
    InvoiceGeneratorV1* invoiceOf(ReportWin* r) {
        auto* w = qobject_cast<InvoiceGeneratorV1*>(r->mInvoice());
        opened << w;
        return w;
    }
    // "project/notes" of the export's session lines (tab-separated, the
    // project second, the quoted notes last), sorted.
    static QStringList exported(ExportReport* w) {
        QStringList out;
        for (const QString& line : w->GetData().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() >= 9 && f.last().startsWith(QLatin1Char('"')) && !f.at(1).trimmed().isEmpty())
                out << f.at(1) + "/" + QString(f.last()).remove(QLatin1Char('"')).trimmed();
        }
        out.sort();
        return out;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    QTemporaryDir out;
    QLocale savedLocale;
    std::shared_ptr<Project> other;
    std::shared_ptr<Category> plain;
    QList<QPointer<ReportWin>> reports;
    QList<QPointer<QWidget>> opened;
};

// c01, c03: Alpha (an hour and half an hour at 60.00) and Beta (45 minutes
// at 100.00) ticked; Alpha merged into Beta. The popup names Beta, the list,
// the export and the invoice hold the three sessions under Beta at the rates
// they were worked at: 60 + 30 + 75 = 165.00. Beta then renamed: the popup
// takes the new name and the report keeps the three sessions.
TEST_F(ReportOfTheRecordsLeftChosen, TheOneLeftByAMergeIsBilledWithTheMergedSessions) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    work(alpha, 60, "a1", 60);
    work(alpha, 30, "a2", 60);
    work(beta, 45, "b1", 100);
    work(other, 10, "o1", 10);
    ReportWin* r = openReport();
    tick(r, Kind::Project, {"Alpha", "Beta"});
    ASSERT_EQ(minutes(r), 135);

    app->ProjectKeeper->MergeProjects(beta, alpha);
    settle();
    EXPECT_EQ(popup(r, Kind::Project)->currentText(), "Beta");
    EXPECT_EQ(ticked(r, Kind::Project), QStringList{"Beta"});
    EXPECT_FALSE(rowNames(r, Kind::Project).contains("Alpha"));
    const QStringList three{"Beta/a1", "Beta/a2", "Beta/b1"};
    EXPECT_EQ(listed(r), three);
    EXPECT_EQ(minutes(r), 135);

    ExportReport* exporter = exportOf(r);
    ASSERT_TRUE(exporter);
    EXPECT_EQ(exported(exporter), three);
    InvoiceGeneratorV1* invoice = invoiceOf(r);
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->CurrentProject, beta) << "the invoice is for the project the report names";
    EXPECT_EQ(invoice->Total->text(), "$165.00");

    beta->SetName(QStringLiteral("Beta Two"));
    settle();
    EXPECT_EQ(popup(r, Kind::Project)->currentText(), "Beta Two");
    EXPECT_EQ(ticked(r, Kind::Project), QStringList{"Beta Two"});
    EXPECT_EQ(minutes(r), 135);
}

// c02: of Alpha, Beta and Gamma ticked, Alpha is merged into Beta. Two are
// left: the popup says so, the drawer ticks exactly those two and the list
// keeps all four sessions (Alpha's now Beta's).
TEST_F(ReportOfTheRecordsLeftChosen, TwoLeftOfThreeAgreeInFaceDrawerAndList) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    auto gamma = newProject("Gamma");
    work(alpha, 20, "a1");
    work(beta, 30, "b1");
    work(gamma, 40, "g1");
    work(gamma, 50, "g2");
    work(other, 7, "o1");
    ReportWin* r = openReport();
    tick(r, Kind::Project, {"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(minutes(r), 140);

    app->ProjectKeeper->MergeProjects(beta, alpha);
    settle();
    EXPECT_EQ(popup(r, Kind::Project)->currentText(), "Multiple Projects...");
    EXPECT_EQ(ticked(r, Kind::Project), (QStringList{"Beta", "Gamma"}));
    EXPECT_FALSE(rowNames(r, Kind::Project).contains("Alpha"));
    EXPECT_EQ(listed(r), (QStringList{"Beta/a1", "Beta/b1", "Gamma/g1", "Gamma/g2"}));
    EXPECT_EQ(minutes(r), 140);
    // Unticking Gamma leaves Beta alone, named by the popup.
    ReportDrawerListBox* l = rows(r, Kind::Project);
    for (int i = 0; i < l->RowCount(); ++i)
        if (l->RowName(i) == "Gamma")
            l->CellClick(i, 0);
    settle();
    EXPECT_EQ(popup(r, Kind::Project)->currentText(), "Beta");
    EXPECT_EQ(minutes(r), 50);
}

// c04: "Design" and "Other" ticked beside an unticked case twin "design";
// Other is deleted. The popup names Design (its own row, not the twin's),
// and the list, the export and the invoice hold Design's 20 + 40 minutes at
// 30.00 = 30.00, never the twin's 50 minutes at 90.00.
TEST_F(ReportOfTheRecordsLeftChosen, TheOneLeftBesideItsCaseTwinIsTheOneBilled) {
    auto upper = newProject("Design");
    auto lower = newProject("design");
    work(upper, 20, "D1", 30);
    work(upper, 40, "D2", 30);
    work(lower, 50, "d1", 90);
    work(other, 10, "o1", 10);
    ReportWin* r = openReport();
    tick(r, Kind::Project, {"Design", "Other"});
    ASSERT_EQ(minutes(r), 70);

    ASSERT_TRUE(app->ProjectKeeper->Delete(other));
    settle();
    QComboBox* p = popup(r, Kind::Project);
    EXPECT_EQ(p->currentText(), "Design");
    EXPECT_EQ(p->findText(QStringLiteral("Design"), Qt::MatchExactly | Qt::MatchCaseSensitive), p->currentIndex());
    EXPECT_EQ(listed(r), (QStringList{"Design/D1", "Design/D2"}));
    EXPECT_EQ(minutes(r), 60);
    ExportReport* exporter = exportOf(r);
    ASSERT_TRUE(exporter);
    EXPECT_EQ(exported(exporter), (QStringList{"Design/D1", "Design/D2"}));
    InvoiceGeneratorV1* invoice = invoiceOf(r);
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->CurrentProject, upper);
    EXPECT_EQ(invoice->Total->text(), "$30.00");
}

// c05, c06, c07: categories and team members. Each row ticks two or three
// records in a drawer, changes them, and names the popup's face and the
// sessions the report lists then.
TEST_F(ReportOfTheRecordsLeftChosen, CategoriesAndMembersLeftByTheChange) {
    struct Row {
        const char* id;
        Kind kind;
        QStringList tick;
        std::function<void(ReportOfTheRecordsLeftChosen&)> change;
        const char* face;
        QStringList sessions;  // notes listed afterwards, sorted
        int64_t minutes;
    };
    std::shared_ptr<Category> meetings, calls;
    std::shared_ptr<cEmployee> bob, carl, dora;
    const Row rowsOf[] = {
        {"c05 one category merged into the other", Kind::Category, {"Meetings", "Calls"},
         [&](ReportOfTheRecordsLeftChosen& t) { ASSERT_TRUE(t.app->CatKeeper->DeleteCategory(calls, meetings)); },
         "Meetings", {"c1", "c2", "m1"}, 60},
        {"c06 one deleted outright, the other archived", Kind::Category, {"Meetings", "Calls"},
         [&](ReportOfTheRecordsLeftChosen& t) {
             ASSERT_TRUE(t.app->CatKeeper->DeleteCategory(calls, nullptr));
             meetings->SetArchived(true);
         },
         "Meetings", {"m1"}, 10},
        {"c07 two of three members leave", Kind::Member, {"Bob Jones", "Carl Doe", "Dora Lim"},
         [&](ReportOfTheRecordsLeftChosen& t) {
             t.app->EmployeeKeeper->Remove(carl, true);
             t.app->EmployeeKeeper->Remove(dora, true);
         },
         "Bob Jones", {"e1", "e2"}, 35},
    };
    for (const Row& row : rowsOf) {
        SCOPED_TRACE(row.id);
        meetings = newCategory("Meetings", Currency());
        calls = newCategory("Calls", Currency());
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        dora = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dora Lim"), QStringLiteral("DL"));
        auto p = newProject("Work");
        work(p, 10, "m1", 0, meetings);
        work(p, 20, "c1", 0, calls);
        work(p, 30, "c2", 0, calls);
        work(p, 15, "e1", 0, nullptr, bob);
        work(p, 20, "e2", 0, nullptr, bob);
        work(p, 25, "e3", 0, nullptr, carl);
        work(p, 5, "e4", 0, nullptr, dora);
        work(other, 9, "o1");
        ReportWin* r = openReport();
        tick(r, row.kind, row.tick);
        row.change(*this);
        shellRefresh();
        EXPECT_EQ(popup(r, row.kind)->currentText().toStdString(), row.face);
        EXPECT_EQ(ticked(r, row.kind), QStringList{QString::fromLatin1(row.face)});
        QStringList notes;
        for (const auto& s : list(r)->GetActiveSessions())
            notes << s->Comment();
        notes.sort();
        EXPECT_EQ(notes, row.sessions);
        EXPECT_EQ(minutes(r), row.minutes);

        delete r;
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
        other = newProject("Other");
        app->Prefs->SetDefaultProject(other);
        plain = newCategory("Plain", Currency());
        flush();
    }
}

// c09, c11: an export window made from a report narrowed to Alpha. Alpha is
// merged into Beta while the export stands open (c11), then the report is
// closed, Beta renamed and another session added to Other (c09): the export
// still writes the two sessions the report listed, and the report goes once
// the export window closes.
TEST_F(ReportOfTheRecordsLeftChosen, AnExportOutlivesItsReport) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    work(alpha, 60, "a1");
    work(alpha, 30, "a2");
    work(beta, 45, "b1");
    work(other, 10, "o1");
    QPointer<ReportWin> r = openReport();
    tick(r, Kind::Project, {"Alpha", "Beta"});
    QPointer<ExportReport> exporter = exportOf(r);
    ASSERT_TRUE(exporter);
    ASSERT_EQ(exported(exporter), (QStringList{"Alpha/a1", "Alpha/a2", "Beta/b1"}));

    app->ProjectKeeper->MergeProjects(beta, alpha);
    settle();
    EXPECT_EQ(exported(exporter), (QStringList{"Beta/a1", "Beta/a2", "Beta/b1"}));

    r->close();
    settle();
    beta->SetName(QStringLiteral("Beta Two"));
    work(other, 20, "o2");
    flush();
    QCoreApplication::processEvents();
    ASSERT_TRUE(exporter);
    EXPECT_EQ(exported(exporter), (QStringList{"Beta Two/a1", "Beta Two/a2", "Beta Two/b1"}));
    EXPECT_FALSE(r.isNull()) << "the report stays while its export is open";
    exporter->close();
    delete exporter.data();
    for (int i = 0; i < 3 && r; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.isNull()) << "and goes when the export closes";
}

// c10: a report closed with its project drawer open. The drawer hides; a
// merge and a deletion afterwards reach no part of the closed report, and a
// new report shows every project.
TEST_F(ReportOfTheRecordsLeftChosen, AReportClosedWithItsDrawerOpen) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    work(alpha, 15, "a1");
    work(beta, 25, "b1");
    work(other, 35, "o1");
    QPointer<ReportWin> r = openReport();
    tick(r, Kind::Project, {"Alpha", "Beta"});
    QPointer<ProjectDrawerWin> drawer = r->MyProjectDrawer.data();
    ASSERT_TRUE(drawer && drawer->isVisible());
    r->close();
    settle();
    EXPECT_TRUE(drawer.isNull() || !drawer->isVisible());

    app->ProjectKeeper->MergeProjects(beta, alpha);
    ASSERT_TRUE(app->ProjectKeeper->Delete(beta));
    settle();
    delete r.data();
    settle();

    ReportWin* again = openReport();
    EXPECT_EQ(popup(again, Kind::Project)->currentText(), "All Projects");
    EXPECT_EQ(listed(again), QStringList{"Other/o1"});
    EXPECT_EQ(minutes(again), 35);
}

// c12: two reports each keep their own choice: one narrowed to Alpha, the
// other untouched; Beta merged into Alpha leaves the first on Alpha (now
// with Beta's session) and the second on every project.
TEST_F(ReportOfTheRecordsLeftChosen, TwoReportsKeepTheirOwnChoice) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    work(alpha, 15, "a1");
    work(beta, 25, "b1");
    work(other, 35, "o1");
    ReportWin* first = openReport();
    ReportWin* second = openReport();
    tick(first, Kind::Project, {"Alpha"});
    settle();
    EXPECT_EQ(popup(first, Kind::Project)->currentText(), "Alpha");
    EXPECT_EQ(popup(second, Kind::Project)->currentText(), "All Projects");
    EXPECT_EQ(minutes(second), 75);

    app->ProjectKeeper->MergeProjects(alpha, beta);
    settle();
    EXPECT_EQ(popup(first, Kind::Project)->currentText(), "Alpha");
    EXPECT_EQ(listed(first), (QStringList{"Alpha/a1", "Alpha/b1"}));
    EXPECT_EQ(popup(second, Kind::Project)->currentText(), "All Projects");
    EXPECT_EQ(minutes(second), 75);
}

}  // namespace
