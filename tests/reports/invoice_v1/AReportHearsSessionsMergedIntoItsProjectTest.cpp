// A report of one project stands open while the store merges a same-named
// duplicate into that project (as a sync does when it meets one): the
// sessions that move in are the report's project's now, so the report lists
// them and an invoice made from it bills them, whether the invoice window
// was open across the merge or opened after it.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

using AReportHearsSessionsMergedIntoItsProject = InvoiceV1ReportFixture;

}  // namespace

// M1, M2: Kept holds "a" and "b" (1 hour each at $60, $120.00); the report
// of Kept is open. One duplicate (one hour, "c") or two (one hour each, "c"
// and "d") are merged into Kept by the store. The invoice bills every
// session now in Kept: $180.00 for 3 hours, or $240.00 for 4, and marks
// each of them done.
// The store's merge announces each session it moves: without that the open
// report kept Kept's old rows and the invoice billed $120.00 of $180.00.
TEST_F(AReportHearsSessionsMergedIntoItsProject, TheInvoiceBillsTheMergedInSessions) {
    struct Case {
        const char* what;
        int duplicates;
        bool openBefore;  // the invoice window open across the merge
        const char* total;
        const char* hours;
    } cases[] = {
        {"one duplicate, window opened after", 1, false, "$180.00", "3h"},
        {"one duplicate, window open", 1, true, "$180.00", "3h"},
        {"two duplicates, window opened after", 2, false, "$240.00", "4h"},
        {"two duplicates, window open", 2, true, "$240.00", "4h"},
    };
    useTemplate("[projectname]|[total]|[totaltime]");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        auto kept = newProject(QStringLiteral("Kept %1").arg(n));
        std::vector<std::shared_ptr<Session>> work{addWork(kept, QStringLiteral("a"), 3600, 60),
                                                   addWork(kept, QStringLiteral("b"), 3600, 60)};
        std::vector<std::shared_ptr<Project>> dups;
        for (int d = 0; d < c.duplicates; ++d) {
            dups.push_back(newProject(QStringLiteral("Kept %1 twin %2").arg(n).arg(d)));
            work.push_back(addWork(dups.back(), QString(QChar(u'c' + d)), 3600, 60));
        }
        settle();
        report = new ReportWin(false, false);
        report->SetCurrentProject(kept);
        settle();
        auto openOn = [&] {
            invoice = new InvoiceGeneratorV1;
            invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), kept, report);
            invoice->MarkBilled->setChecked(true);
            invoice->MakeNotes->setChecked(false);
            invoice->ShowDetail->setChecked(false);
        };
        if (c.openBefore) {
            openOn();
            ASSERT_EQ(invoice->Total->text(), "$120.00");
        }
        for (const auto& dup : dups) {
            app->ProjectKeeper->MergeProjects(kept, dup);
            settle();
        }
        for (const auto& s : work)
            ASSERT_EQ(s->myProject(), kept);
        if (!c.openBefore)
            openOn();
        EXPECT_EQ(invoice->Total->text(), QLatin1String(c.total));

        const QString path = out.filePath(QStringLiteral("merged-%1.txt").arg(n));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)),
                  QStringLiteral("Kept %1|%2|%3").arg(n).arg(QLatin1String(c.total), QLatin1String(c.hours)));
        for (const auto& s : work)
            EXPECT_TRUE(s->Ticked()) << "billed session " << s->Comment().toStdString() << " is marked done";
        delete invoice.data();
        delete report.data();
        app->Prefs->InvoiceNumber = QStringLiteral("1");
    }
}
