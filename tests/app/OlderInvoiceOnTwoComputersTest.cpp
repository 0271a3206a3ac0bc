// The report window's invoice window on one of two computers signed in to
// one account: the invoice it makes records the billed sessions as done and
// a note in the project, and the billing address and rate typed into it
// belong to the project; all of that reaches the other computer, and what
// the other computer did meanwhile (a billed session's notes edited, a new
// session of the project) stands on both. Two whole programs, the real sync
// helper and the stand-in servers.
#include "tests/app/InvoiceOnTwoComputersFixture.h"

#include "model/client/Contact.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include <QComboBox>

namespace {

class OlderInvoiceOnTwoComputers : public InvoiceOnTwoComputersFixture {
protected:
    void TearDown() override {
        delete older.data();
        InvoiceOnTwoComputersFixture::TearDown();
    }
    // "<notes>|<city>|<first rate>" of a project, on this computer.
    QString billingOf(const QString& project) {
        const auto p = projectNamed(project);
        if (!p)
            return QStringLiteral("no project ") + project;
        return p->Notes() + QLatin1Char('|') + (p->Contact ? p->Contact->City : QString()) + QLatin1Char('|') +
               QString::number(p->Contact ? p->Contact->TaxRate : -2);
    }

    QPointer<InvoiceGeneratorV1> older;
};

// Computer B: carries out A's commands, and "billing|<name>" answers with
// that project's notes, city and first tax rate.
TEST_F(OlderInvoiceOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of OlderInvoiceOnTwoComputers";
    serveAsOther([this](const QString& line) -> QStringList {
        if (line.startsWith(QLatin1String("billing|")))
            return {billingOf(line.section(QLatin1Char('|'), 1)).toUtf8().toPercentEncoding()};
        return carryOut(line);
    });
}

// Case N7: A's older invoice window over Design's sessions a and b (ten
// minutes each at 60.00 an hour: 20.00) bills them as #7 at 5 %, $21.00,
// marking them done and noting the invoice, with Lyon typed as the city;
// meanwhile B renames a's notes and adds a session to Design. After both
// sync, both copies hold a (as B named it) and b done, B's new session open,
// c of another project open, the note, Lyon and 5 %; and the invoice was
// numbered 7 and billed what the window listed.
TEST_F(OlderInvoiceOnTwoComputers, WhatItRecordsReachesTheOtherAndLosesNothing) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startWithDesignAndOtherOnBoth("OlderInvoiceOnTwoComputers.OtherComputer"));

    const auto design = projectNamed("inv-Design");
    ASSERT_TRUE(design);
    list = listOfAAndB();
    older = new InvoiceGeneratorV1;
    older->Now = [] { return Date::fromLocalFields(2026, 3, 10, 15); };
    older->Constructor(false, true, true, list, design, nullptr);
    older->MarkBilled->setChecked(true);
    older->MakeNotes->setChecked(true);
    older->City->setText(QStringLiteral("Lyon"));
    older->TaxRate->setText(QStringLiteral("5"));
    older->TaxRate2->setText(QStringLiteral("0"));
    ASSERT_EQ(older->Total->text(), "$20.00");

    ASSERT_NO_FATAL_FAILURE(changeDesignOnTheOther());

    at(300);
    const QString tpl = files.filePath(QStringLiteral("tpl.txt"));
    TestFiles::writeFile(tpl, "#[number] [totalplustax] [city]\n[>][notes] [amount]\n[<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    dialogs.files << FolderItem(files.filePath(QStringLiteral("invoice.txt")));
    ASSERT_TRUE(older->GenerateInvoice()) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(invoiceText(QStringLiteral("invoice.txt")), "#7 $21.00 Lyon\ninv-a $10.00\ninv-b $10.00");
    EXPECT_EQ(older->Invoice->text(), "8");
    older->close();
    flush();
    const QString note = QStringLiteral("3/10/26 Invoice #7 ($21.00) made. Status: UNPAID\n");
    const QString billing = note + QStringLiteral("|Lyon|5");
    ASSERT_EQ(billingOf("inv-Design"), billing);

    ASSERT_NO_FATAL_FAILURE(expectBothHoldTheInvoiceAndTheOthersChange());
    EXPECT_EQ(billingOf("inv-Design"), billing) << "on A";
    EXPECT_EQ(answerOfOther("billing|inv-Design"), billing) << "on B";
    stopOther();
}

}  // namespace
