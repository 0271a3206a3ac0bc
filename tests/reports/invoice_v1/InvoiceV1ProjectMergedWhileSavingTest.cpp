// The older invoice window's project merged into another while the save
// dialog of "Make Invoice" stands open: the invoice is made for the project
// that holds the billed sessions now.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include "model/stores/ProjectKeeper_o.h"

#include <QCoreApplication>

namespace {

class InvoiceV1ProjectMergedWhileSaving : public InvoiceV1ReportFixture {
protected:
    SaveDialogsWithWork saving;
    ScopedUserDialogs savingInstalled{&saving};
};

}  // namespace

// R34-7-F3 (added after the first cases ran): a report of Design (job D-1,
// one session of $50.00); while the save dialog is open Design is merged
// into Kept (job K-9): the invoice names Kept and its job number, as its
// note goes into Kept, not into the project merged away. Design deleted
// instead: no invoice is written and no note made. (What the report lists
// after the merge is the report's own matter: only the names are checked.)
TEST_F(InvoiceV1ProjectMergedWhileSaving, TheInvoiceNamesTheProjectThatTookItsPlace) {
    struct Case {
        const char* what;
        bool merged;
        const char* invoice;  // empty: none written
    } cases[] = {
        {"merged", true, "Kept|K-9"},
        {"deleted", false, ""},
    };
    useTemplate("[projectname]|[job]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto billed = newProject(QStringLiteral("Billed %1").arg(c.what));
        billed->SetJobNumber(QStringLiteral("D-1"));
        auto kept = newProject(QStringLiteral("Kept"));
        kept->SetJobNumber(QStringLiteral("K-9"));
        addWork(billed, QStringLiteral("work"), 3600, 50);
        flush();
        report = new ReportWin(false, false);
        report->SetCurrentProject(billed);
        flush();
        QCoreApplication::processEvents();
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), billed, report);
        invoice->MarkBilled->setChecked(false);
        invoice->MakeNotes->setChecked(true);
        invoice->ShowDetail->setChecked(false);
        saving.whileSaveDialogOpen = [&] {
            if (c.merged)
                app->ProjectKeeper->MergeProjects(kept, billed);
            else
                app->ProjectKeeper->Delete(billed);
            flush();
            QCoreApplication::processEvents();
        };
        const QString path = out.filePath(QStringLiteral("inv-%1.txt").arg(c.what));
        saving.files << FolderItem(path);
        const bool made = invoice->GenerateInvoice();
        if (*c.invoice) {
            ASSERT_TRUE(made) << saving.asked.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), c.invoice);
            EXPECT_TRUE(kept->Notes().contains(QStringLiteral(" Invoice #1 ("))) << kept->Notes().toStdString();
        } else {
            EXPECT_FALSE(made);
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_EQ(kept->Notes(), QString());
        }
        EXPECT_EQ(billed->Notes(), QString()) << "nothing into a project that went";
        delete invoice.data();
        delete report.data();
        app->ProjectKeeper->Delete(kept);
    }
}
