// The report window's invoice window still open when the user quits, or
// opens another data file and then quits: what was typed into it (the billing
// address and both tax rates, which belong to the project; the invoice
// number) and the choices made in it (its four option boxes and the duration
// format, which are the user's settings) are all there at the next start.
// The program ends as a process does after the quit: its windows go without
// being asked to close, and the next start reads the preferences and the data
// file the quit wrote.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/TypeText.h"

#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

class OlderInvoiceWindowOpenAtAQuit : public InvoiceWindowsProgram {
protected:
    InvoiceGeneratorV1* openFromReport() {
        app->mReportsThisYear();
        ReportWin* report = newest<ReportWin>();
        EXPECT_NE(report, nullptr);
        if (!report)
            return nullptr;
        auto* w = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
        EXPECT_NE(w, nullptr);
        if (w)
            w->SetCurrentProject(design);
        return w;
    }
    void quitAndStartAgain() {
        ASSERT_FALSE(app->Event_CancelClose()) << "the quit went on";
        closeWindows();
        startAgain();
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
    }
};

// C2: Design is billed to Bauer GmbH in Bonn at 5 % and 3 %, the next
// invoice is #0042 and every option box is ticked. In the open window the
// user types Lyon, "Bauer & Søhne 🏢", 8.25 and 7 and invoice number 0077,
// unticks the four boxes and picks the decimal format; then quits with the
// window open, or first opens another data file (whose save must hold the
// typing of the file that was open) and then quits.
TEST_F(OlderInvoiceWindowOpenAtAQuit, KeepsWhatWasTypedAndChosenInIt) {
    for (const bool otherFileFirst : {false, true}) {
        SCOPED_TRACE(otherFileFirst ? "another file opened, then the quit" : "the quit");
        if (otherFileFirst) {
            closeWindows();
            File::CloseWithoutSaving(false);
            startNewShell();
        }
        ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
        for (auto* box : {&app->Prefs->InvoiceMarkBilled, &app->Prefs->InvoiceMakeNote, &app->Prefs->InvoiceShowCats,
                          &app->Prefs->InvoiceShowNotes})
            *box = true;
        app->Prefs->InvoiceDefaultDurationFormat = 0;
        ASSERT_TRUE(app->Prefs->Write());
        const QString other = QFileInfo(dataPath()).absolutePath() + QStringLiteral("/Other.bwd");
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(dataPath(), other));

        InvoiceGeneratorV1* w = openFromReport();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->City->text(), "Bonn");
        ASSERT_EQ(w->Invoice->text(), "0042");
        TypeOver(w->City, QStringLiteral("Lyon"));
        TypeOver(w->ClientName, QStringLiteral("Bauer & Søhne 🏢"));
        TypeOver(w->TaxRate, QStringLiteral("8.25"));
        TypeOver(w->TaxRate2, QStringLiteral("7"));
        TypeOver(w->Invoice, QStringLiteral("0077"));
        for (QCheckBox* box : {w->MarkBilled, w->MakeNotes, w->IncludingCat, w->IncludingNotes})
            box->setChecked(false);
        w->pmFormat->setCurrentIndex(2);
        if (otherFileFirst)
            ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());

        EXPECT_EQ(design->Contact->City, "Lyon");
        EXPECT_EQ(design->Contact->NameOfCompany, "Bauer & Søhne 🏢");
        EXPECT_EQ(design->Contact->TaxRate, 8.25);
        EXPECT_EQ(design->Contact->TaxRate2, 7);
        EXPECT_EQ(app->Prefs->TaxRate1.load(), 8.25);
        EXPECT_EQ(app->Prefs->TaxRate2.load(), 7);
        EXPECT_EQ(app->Prefs->InvoiceNumber, "0077");
        EXPECT_FALSE(app->Prefs->InvoiceMarkBilled.load());
        EXPECT_FALSE(app->Prefs->InvoiceMakeNote.load());
        EXPECT_FALSE(app->Prefs->InvoiceShowCats.load());
        EXPECT_FALSE(app->Prefs->InvoiceShowNotes.load());
        EXPECT_EQ(int(app->Prefs->InvoiceDefaultDurationFormat), 2);

        // A new window of the next start offers them.
        InvoiceGeneratorV1* again = openFromReport();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->City->text(), "Lyon");
        EXPECT_EQ(again->TaxRate->text(), "8.25");
        EXPECT_EQ(again->Invoice->text(), "0077");
        EXPECT_FALSE(again->MarkBilled->isChecked());
        EXPECT_FALSE(again->IncludingNotes->isChecked());
        EXPECT_EQ(again->pmFormat->currentIndex(), 2);
    }
}

}  // namespace
