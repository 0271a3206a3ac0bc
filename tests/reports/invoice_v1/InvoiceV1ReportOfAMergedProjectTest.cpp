// A report of one project whose project is then merged into another: the
// report's rows are the same sessions, now the kept project's, so an invoice
// made from that report bills them, whether the invoice window was open
// across the merge or opened after it.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"

#include "model/client/Contact.h"
#include "model/stores/ProjectKeeper_o.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

using InvoiceV1ReportOfAMergedProject = InvoiceV1ReportFixture;

}  // namespace

// R34-8-H5, H6 (added after the first cases ran): "work" (2 hours at $60,
// $120.00) is the one session of "Billed"; the report shows Billed; Billed is
// merged into Kept (once, or through Mid into Kept). The invoice made from the
// report then bills $120.00 under Kept, marks "work" done and notes Kept;
// nothing goes into the projects merged away.
TEST_F(InvoiceV1ReportOfAMergedProject, TheInvoiceStillBillsTheMovedSessions) {
    struct Case {
        const char* what;
        bool twice;
        bool openBefore;  // the invoice window open across the merge
        int judge;
    } cases[] = {
        {"once, window open", false, true, 0},
        {"once, window opened after", false, false, 0},
        {"twice, window open", true, true, 0},
        {"twice, window opened after", true, false, 0},
        {"once, session edited", false, true, 1},
        {"once, box toggled", false, true, 2},
        {"twice, session edited", true, false, 1},
        {"twice, box toggled", true, false, 2},
    };
    useTemplate("[projectname]|[total]|[totaltime]\n[>][notes] [amount]\n[<]end");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        auto billed = newProject(QStringLiteral("Billed %1").arg(n));
        auto kept = newProject(QStringLiteral("Kept %1").arg(n));
        auto work = addWork(billed, QStringLiteral("work"), 7200, 60);
        settle();
        report = new ReportWin(false, false);
        report->SetCurrentProject(billed);
        settle();
        auto openOn = [&](const std::shared_ptr<Project>& p) {
            invoice = new InvoiceGeneratorV1;
            invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), p, report);
            invoice->MarkBilled->setChecked(true);
            invoice->MakeNotes->setChecked(true);
            invoice->ShowDetail->setChecked(true);
        };
        if (c.openBefore) {
            openOn(billed);
            ASSERT_EQ(invoice->Total->text(), "$120.00");
        }
        std::shared_ptr<Project> mid;
        if (c.twice) {
            mid = newProject(QStringLiteral("Mid %1").arg(n));
            app->ProjectKeeper->MergeProjects(mid, billed);
            settle();
            app->ProjectKeeper->MergeProjects(kept, mid);
        } else {
            app->ProjectKeeper->MergeProjects(kept, billed);
        }
        settle();
        ASSERT_EQ(work->myProject(), kept);
        if (c.judge == 1) {
            work->SetRate(Currency::fromUnits(61));
            settle();
            work->SetRate(Currency::fromUnits(60));
        } else if (c.judge == 2) {
            reportBox()->click();
            settle();
            reportBox()->click();
        }
        settle();
        if (!c.openBefore)
            openOn(kept);
        EXPECT_EQ(invoice->Total->text(), "$120.00");

        const QString path = out.filePath(QStringLiteral("merged-%1.txt").arg(n));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)),
                  QStringLiteral("Kept %1|$120.00|2h\nwork $120.00\nend").arg(n));
        EXPECT_TRUE(work->Ticked()) << "the billed session is marked done";
        EXPECT_TRUE(kept->Notes().contains(QStringLiteral(" Invoice #1 ($120.00) made. Status: UNPAID")))
            << kept->Notes().toStdString();
        EXPECT_EQ(billed->Notes(), QString());
        if (mid)
            EXPECT_EQ(mid->Notes(), QString());
        delete invoice.data();
        delete report.data();
        app->Prefs->InvoiceNumber = QStringLiteral("1");
    }
}

// R34-8-H7 (added after the first cases ran): the same merge made by the user
// in the project manager ("Atlas" and "Billed" picked, Merge, Yes, then OK)
// while the report of Billed and its invoice window stand open; the report is
// then reloaded by its done box or not. The invoice bills "work" under Atlas,
// the project first in the manager, which takes the sessions.
TEST_F(InvoiceV1ReportOfAMergedProject, AMergeInTheProjectManagerLeavesTheReportsRows) {
    useTemplate("[projectname]|[total]\n[>][notes] [amount]\n[<]end");
    int n = 0;
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "report reloaded" : "report as it was");
        ++n;
        auto kept = newProject(QStringLiteral("Atlas %1").arg(n));
        auto billed = newProject(QStringLiteral("Billed %1").arg(n));
        auto work = addWork(billed, QStringLiteral("work"), 7200, 60);
        settle();
        report = new ReportWin(false, false);
        report->SetCurrentProject(billed);
        settle();
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), billed, report);
        invoice->MarkBilled->setChecked(true);
        invoice->MakeNotes->setChecked(false);
        ASSERT_EQ(invoice->Total->text(), "$120.00");

        QPointer<ProjectManager_w> manager = new ProjectManager_w;
        manager->setAttribute(Qt::WA_DeleteOnClose, false);
        manager->show();
        manager->ActiveBoxFocus = true;
        ManagerBox* rows = manager->ActiveBox;
        rows->clearSelection();
        bool first = true;
        for (int i = 0; i < rows->RowCount(); ++i) {
            const QString name = rows->Row(i)->text(1);
            if (name != kept->Name() && name != billed->Name())
                continue;
            if (first)
                rows->setCurrentItem(rows->topLevelItem(i));
            first = false;
            rows->topLevelItem(i)->setSelected(true);
        }
        dialogs.answers = {UserDialogs::Answer::Yes};
        rows->MergeSelected();
        manager->OKBut_Action();
        settle();
        delete manager.data();
        ASSERT_EQ(work->myProject(), kept) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        if (reload) {
            reportBox()->click();
            settle();
            reportBox()->click();
            settle();
        }
        EXPECT_EQ(invoice->Total->text(), "$120.00");
        const QString path = out.filePath(QStringLiteral("manager-%1.txt").arg(n));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), QStringLiteral("Atlas %1|$120.00\nwork $120.00\nend").arg(n));
        EXPECT_TRUE(work->Ticked());
        delete invoice.data();
        delete report.data();
    }
}

// R34-8-H11 (added after the first cases ran): the user addressed the invoice
// to Beta GmbH by picking "Build" in the window's own popup; the report's
// project Billed is then merged into Kept and the report reloads. A merge is
// no new choice of the report's: the invoice stays addressed to Beta GmbH,
// and bills "work" ($120.00).
TEST_F(InvoiceV1ReportOfAMergedProject, TheProjectPickedInTheWindowStaysPicked) {
    useTemplate("[clientname]|[total]");
    auto billed = newProject(QStringLiteral("Billed"));
    auto kept = newProject(QStringLiteral("Kept"));
    auto build = newProject(QStringLiteral("Build"));
    for (const auto& [p, company] : {std::pair{billed, "Alpha Ltd"}, std::pair{kept, "Kappa AG"},
                                     std::pair{build, "Beta GmbH"}}) {
        p->Contact = std::make_shared<Contact>();
        p->Contact->NameOfCompany = QString::fromLatin1(company);
    }
    auto work = addWork(billed, QStringLiteral("work"), 7200, 60);
    settle();
    report = new ReportWin(false, false);
    report->SetCurrentProject(billed);
    settle();
    invoice = new InvoiceGeneratorV1;
    invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), billed, report);
    invoice->MarkBilled->setChecked(false);
    invoice->MakeNotes->setChecked(false);
    invoice->ShowDetail->setChecked(false);
    invoice->SetCurrentProject(build);
    ASSERT_EQ(invoice->ClientName->text(), "Beta GmbH");

    app->ProjectKeeper->MergeProjects(kept, billed);
    settle();
    reportBox()->click();
    settle();
    reportBox()->click();
    settle();
    EXPECT_EQ(invoice->ClientName->text(), "Beta GmbH");
    EXPECT_EQ(invoice->Total->text(), "$120.00");
    const QString path = out.filePath(QStringLiteral("picked.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), "Beta GmbH|$120.00");
    EXPECT_EQ(kept->Contact->NameOfCompany, "Kappa AG") << "Kept's own contact is untouched";
}
