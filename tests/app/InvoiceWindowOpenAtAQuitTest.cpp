// What an invoice window still open at the Quit command keeps: the billing
// address and tax rates typed into it belong to the project, and its two
// check boxes are the user's settings. The quit runs with the window open,
// the program then ends as a process does (its windows go without being
// asked to close), and the next start reads the preferences and the data
// file the quit wrote.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/TypeText.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace {

struct AtQuitRow {
    const char* name;
    std::function<void(InvoiceGenerator&)> edit;
    std::function<QString(App&, const std::shared_ptr<Project>&)> read;  // at the next start
    const char* expected;
};

void PrintTo(const AtQuitRow& row, std::ostream* os) {
    *os << row.name;
}

class InvoiceWindowOpenAtAQuit : public InvoiceWindowsProgram, public ::testing::WithParamInterface<AtQuitRow> {
protected:
    // Quits as the Quit command does, then ends as the process does, and
    // starts again on the data file the quit saved.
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

// Fixture: Design billed to Bauer GmbH in Bonn at 5 % and 3 %.
const AtQuitRow kAtQuit[] = {
    // K1: a city typed over the stored one.
    {"City", [](InvoiceGenerator& w) { TypeOver(w.City, QStringLiteral("Lyon")); },
     [](App&, const std::shared_ptr<Project>& p) { return p->Contact->City; }, "Lyon"},
    // K2: a company typed over the stored one, with a character beyond the BMP.
    {"Company", [](InvoiceGenerator& w) { TypeOver(w.ClientName, QStringLiteral("Bauer & Søhne 🏢")); },
     [](App&, const std::shared_ptr<Project>& p) { return p->Contact->NameOfCompany; }, "Bauer & Søhne 🏢"},
    // K3: a street address typed into the empty address area.
    {"Address",
     [](InvoiceGenerator& w) {
         SendFocus(w.Address, true);
         w.Address->setPlainText(QStringLiteral("12 Rue Neuve"));
         SendFocus(w.Address, false);
     },
     [](App&, const std::shared_ptr<Project>& p) { return p->Contact->Address; }, "12 Rue Neuve"},
    // K4: a first tax rate typed over 5: the project's rate and the rate
    // offered to projects without one.
    {"TaxRate", [](InvoiceGenerator& w) { TypeOver(w.TaxRate, QStringLiteral("8.25")); },
     [](App& a, const std::shared_ptr<Project>& p) {
         return QString::number(p->Contact->TaxRate) + QLatin1Char('/') + QString::number(a.Prefs->TaxRate1.load());
     },
     "8.25/8.25"},
    // K5, K6: the two check boxes unticked are the user's choice for the
    // next invoice.
    {"MarkBilled", [](InvoiceGenerator& w) { w.MarkBilled->setChecked(false); },
     [](App& a, const std::shared_ptr<Project>&) {
         return QString::fromLatin1(a.Prefs->InvoiceMarkBilled ? "ticked" : "unticked");
     },
     "unticked"},
    {"MakeNotes", [](InvoiceGenerator& w) { w.MakeNotes->setChecked(false); },
     [](App& a, const std::shared_ptr<Project>&) {
         return QString::fromLatin1(a.Prefs->InvoiceMakeNote ? "ticked" : "unticked");
     },
     "unticked"},
};

TEST_P(InvoiceWindowOpenAtAQuit, KeepsWhatWasTypedIntoIt) {
    const AtQuitRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    ASSERT_TRUE(app->Prefs->Write());
    InvoiceGenerator* w = openMainInvoice(design);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->City->text(), "Bonn");
    row.edit(*w);
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    EXPECT_EQ(row.read(*app, design).toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceWindowOpenAtAQuit, ::testing::ValuesIn(kAtQuit),
                         [](const auto& info) { return std::string(info.param.name); });

// The same typing, with the window still open when the user opens another
// data file (File > Open): the save made before the other file is read holds
// it, and the file that was open has it at the next start.
class InvoiceWindowOpenWhenAnotherFileOpens : public InvoiceWindowOpenAtAQuit {};

TEST_P(InvoiceWindowOpenWhenAnotherFileOpens, KeepsWhatWasTypedIntoIt) {
    const AtQuitRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    ASSERT_TRUE(app->Prefs->Write());
    const QString other = QFileInfo(dataPath()).absolutePath() + QStringLiteral("/Other.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), other));
    InvoiceGenerator* w = openMainInvoice(design);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->City->text(), "Bonn");
    row.edit(*w);
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    EXPECT_EQ(row.read(*app, design).toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceWindowOpenWhenAnotherFileOpens, ::testing::ValuesIn(kAtQuit),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
