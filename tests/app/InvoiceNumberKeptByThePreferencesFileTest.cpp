// The number of the next invoice is kept in the preferences file whatever it
// is written with: signs the file's own format uses ("&", "<", "]]>"),
// characters beyond the BMP, right-to-left marks, a tab pasted in, a very
// long number. The next start offers it as it was handed out, and the
// other settings of the file are still read.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

struct NumberRow {
    const char* name;
    QString typed;
    QString next;
};

void PrintTo(const NumberRow& row, std::ostream* os) {
    *os << row.name;
}

class InvoiceNumberKeptByThePreferencesFile : public InvoiceWindowsProgram,
                                              public ::testing::WithParamInterface<NumberRow> {};

const NumberRow kNumbers[] = {
    {"MarkupSigns", QStringLiteral("A&B<7>"), QStringLiteral("A&B<8>")},
    {"EndOfAnXmlSection", QStringLiteral("]]> 9"), QStringLiteral("]]> 10")},
    {"BeyondTheBmp", QStringLiteral("№ 41 😀"), QStringLiteral("№ 42 😀")},
    {"RightToLeft", QStringLiteral("\u200Fחשבון 12"), QStringLiteral("\u200Fחשבון 13")},
    {"PastedTab", QStringLiteral("INV\t41"), QStringLiteral("INV\t42")},
    {"LongNumber", QString(5000, QLatin1Char('x')) + QStringLiteral("99"),
     QString(5000, QLatin1Char('x')) + QStringLiteral("100")},
};

// Case N1.
TEST_P(InvoiceNumberKeptByThePreferencesFile, ForTheNextStart) {
    const NumberRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    const QString home = QFileInfo(dataPath()).dir().path();
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, QByteArray("#[number]\n[>][notes]\n[<]"));
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    app->Prefs->InvoiceDefaultDurationFormat = 2;
    dialogs.files = {FolderItem(home + QStringLiteral("/invoice.txt"))};
    InvoiceGenerator* w = openMainInvoice(design);
    ASSERT_NE(w, nullptr);
    w->Invoice->setText(row.typed);
    w->MarkBilled->setChecked(false);
    ASSERT_TRUE(w->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    ASSERT_EQ(w->Invoice->text(), row.next);

    closeWindows();
    File::CloseWithoutSaving(false);
    startAgain();
    EXPECT_EQ(app->Prefs->InvoiceNumber, row.next);
    EXPECT_EQ(app->Prefs->InvoiceDefaultDurationFormat.load(), 2) << "the rest of the file is read too";
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceNumberKeptByThePreferencesFile, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
