// The older invoice window's money figures worked out by hand: taxes whose
// exact value ends in half a cent, a credit (an expense of a negative
// amount), and both taxes on one taxable amount.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/TestFiles.h"

#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using InvoiceV1TaxesHalfCentsAndCredits = InvoiceV1ListFixture;

}  // namespace

// R34-3-M3, M7: one hour at the rate, and an expense of that amount when
// there is one; the two tax rates typed; every figure of the invoice.
TEST_F(InvoiceV1TaxesHalfCentsAndCredits, FiguresWorkedOutByHand) {
    ASSERT_TRUE(out.isValid());
    const QString tpl = out.filePath(QStringLiteral("tpl.txt"));
    TestFiles::writeFile(tpl, "[timefees]|[expenses]|[total]|[tax]|[tax2]|[totaltax]|[totalplustax][>][<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    app->Prefs->MsgInvoiceShowHowEdit = false;
    struct Case {
        const char* what;
        int64_t rateCents, expenseCents;
        const char *tax, *tax2;
        const char* shownTotal;
        const char* text;
    };
    const Case cases[] = {
        // 5% of 10.10 is 0.505, 15% is 1.515: halves go up.
        {"half cents", 1010, 0, "5", "15", "$10.10", "$10.10|$0|$10.10|$0.51|$1.52|$2.03|$12.13"},
        // A credit of 20.00 lowers what is taxed: 10% of 80.00. The money
        // format writes a minus after the symbol, as the window's total does.
        {"a credit", 10000, -2000, "10", "", "$80.00", "$100.00|$-20.00|$80.00|$8.00|$0|$8.00|$88.00"},
        // 7.5% of 0.10 is 0.0075: a cent.
        {"under a cent", 10, 0, "7.5", "0", "$0.10", "$0.10|$0|$0.10|$0.01|$0|$0.01|$0.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = newProject(QStringLiteral("P %1").arg(&c - cases));
        sessionAt(p, 2026, 3, 10, 9, 3600, QStringLiteral("work"))->SetRate(Currency::fromCents(c.rateCents));
        if (c.expenseCents)
            p->AddExpense(Date::fromLocalFields(2026, 3, 10, 12), 0, QStringLiteral("credit"), nullptr,
                          Currency::fromCents(c.expenseCents), Currency(), QString(), true, false, nullptr, false,
                          QString(), true);
        view().SetShowDetails(true);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, p};
        list->ShowAllProjects = false;
        list->UpdateSessions();
        win = new InvoiceGeneratorV1;
        win->Constructor(false, false, true, list.get(), p, nullptr);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->TaxRate->setText(QString::fromLatin1(c.tax));
        win->TaxRate2->setText(QString::fromLatin1(c.tax2));
        EXPECT_EQ(win->Total->text(), QString::fromLatin1(c.shownTotal));
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(&c - cases));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << text.toStdString();
        delete win.data();
    }
}
