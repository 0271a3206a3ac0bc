// An invoice made just before the program is killed: the next run knows the
// invoice was made. Its note in the project, the done marks of what it billed
// and the invoice number it handed out all come back, so the next invoice
// never takes the same number again.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "reports/ReportWin.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "storage/journal/RecoveryJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class InvoiceKeptAfterAKill : public InvoiceWindowsProgram {
protected:
    // Makes invoice #0042 over Design in the invoice window of the main
    // window or in the older one of the report window, with a note in the
    // project and the billed sessions marked done.
    void makeInvoice(bool fromReport) {
        const QString home = QFileInfo(dataPath()).dir().path();
        const QString tmpl = home + QStringLiteral("/t.txt");
        TestFiles::writeFile(tmpl, QByteArray("#[number] [totalplustax]\n[>][notes] [amount]\n[<]"));
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
        dialogs.files = {FolderItem(home + QStringLiteral("/invoice.txt"))};
        if (!fromReport) {
            InvoiceGenerator* w = openMainInvoice(design);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->Invoice->text(), "0042");
            w->pmDetails->setCurrentIndex(0);
            w->MakeNotes->setChecked(true);
            w->MarkBilled->setChecked(true);
            ASSERT_TRUE(w->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
        } else {
            app->mReportsThisYear();
            ReportWin* report = newest<ReportWin>();
            ASSERT_NE(report, nullptr);
            auto* w = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
            ASSERT_NE(w, nullptr);
            w->SetCurrentProject(design);
            ASSERT_EQ(w->Invoice->text(), "0042");
            w->ShowDetail->setChecked(true);
            w->MakeNotes->setChecked(true);
            w->MarkBilled->setChecked(true);
            ASSERT_TRUE(w->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
        }
        ASSERT_TRUE(QString::fromUtf8(TestFiles::readFile(home + QStringLiteral("/invoice.txt")))
                        .startsWith(QStringLiteral("#0042 $194.40\n")));
    }
    // The run ends as a kill ends it once the journal holds what was done:
    // nothing is closed or saved. The next run starts from the preferences
    // file on disk and opens the data file.
    void killAndStartAgain() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
        closeWindows();
        startAgain();
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
    }
};

// Case G19: three hours at 60.00, 5 % and 3 % are 180.00 + 9.00 + 5.40 on
// invoice #0042;
// the preferences file on disk is the one the last quit wrote, numbering
// from 0042. Both invoice windows hand out numbers.
TEST_F(InvoiceKeptAfterAKill, TheNextRunKnowsTheInvoiceWasMadeAndHandsOutTheNextNumber) {
    for (const bool fromReport : {false, true}) {
        SCOPED_TRACE(fromReport ? "the report window's invoice" : "the main window's invoice");
        if (fromReport) {
            closeWindows();
            File::CloseWithoutSaving(false);
            startNewShell();
        }
        ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
        ASSERT_TRUE(app->Prefs->Write());
        ASSERT_NO_FATAL_FAILURE(makeInvoice(fromReport));

        ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
        EXPECT_EQ(doneOf(design), (QStringList{"one", "three", "two"}));
        EXPECT_EQ(design->Notes(), QStringLiteral("3/10/26 Invoice #0042 ($194.40) made. Status: UNPAID\nEarlier notes"));
        EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("0043")) << "the number of the next invoice";
    }
}

}  // namespace
