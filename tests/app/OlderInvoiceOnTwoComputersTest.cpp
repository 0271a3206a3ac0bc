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
    useDollarsInUsEnglish();
    app->Prefs->InvoiceNumber = QStringLiteral("7");

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    onThis({"project|inv-Design", "project|inv-Other", "category|inv-X|6000", "session|inv-a|inv-Design|inv-X",
            "session|inv-b|inv-Design|inv-X", "session|inv-c|inv-Other|inv-X"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("OlderInvoiceOnTwoComputers.OtherComputer");
    const QStringList made = {"category X 6000", "project Design", "project Other", "session a|Design|X|6000|open",
                              "session b|Design|X|6000|open", "session c|Other|X|6000|open"};
    {
        const QStringList seen = onOther({"sync", "describe|inv-"});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        ASSERT_EQ(seen.mid(1), made);
    }

    const auto design = projectNamed("inv-Design");
    ASSERT_TRUE(design);
    list = new SessionBox_o({QStringLiteral("a"), QStringLiteral("b")});
    list->AddRow({}, sessionWithNotes("inv-a"));
    list->AddRow({}, sessionWithNotes("inv-b"));
    older = new InvoiceGeneratorV1;
    older->Now = [] { return Date::fromLocalFields(2026, 3, 10, 15); };
    older->Constructor(false, true, true, list, design, nullptr);
    older->MarkBilled->setChecked(true);
    older->MakeNotes->setChecked(true);
    older->City->setText(QStringLiteral("Lyon"));
    older->TaxRate->setText(QStringLiteral("5"));
    older->TaxRate2->setText(QStringLiteral("0"));
    ASSERT_EQ(older->Total->text(), "$20.00");

    ASSERT_EQ(onOther({"at|200", "notes|inv-a|inv-a2", "session|inv-new|inv-Design|inv-X", "sync"}).value(0), "synced");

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

    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList wanted = {"category X 6000", "project Design", "project Other",
                                "session a2|Design|X|6000|done", "session b|Design|X|6000|done",
                                "session c|Other|X|6000|open", "session new|Design|X|6000|open"};
    EXPECT_EQ(recordsNamed("inv-"), wanted) << "on A";
    EXPECT_EQ(onOther({"describe|inv-"}), wanted) << "on B";
    EXPECT_EQ(billingOf("inv-Design"), billing) << "on A";
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(onOther({"billing|inv-Design"}).value(0).toUtf8())),
              billing)
        << "on B";
    stopOther();
}

}  // namespace
