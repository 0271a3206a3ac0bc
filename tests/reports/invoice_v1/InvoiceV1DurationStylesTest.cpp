// The older invoice window writes durations in the style its "Format:" popup
// names, on every line and in the total time alike, and the money beside
// them is that of the hours shown.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/session/Expense.h"

#include <QComboBox>

#include <algorithm>

namespace {

class InvoiceV1DurationStyles : public InvoiceV1ReportFixture {};

}  // namespace

// R34-6-A3: 1h30m at $60 ($90.00), 20 minutes at $50 ($16.67), 12 hours at
// $1 ($12.00) and an expense of $10.00 without hours: 13h50m and $128.67 in
// all. Each style, worked out by hand: hours and minutes; the colon form
// led by three blanks under ten hours and by one from ten to 99; decimal
// hours with up to two decimals.
TEST_F(InvoiceV1DurationStyles, LinesAndTotalTimeInEachStyle) {
    addWork(design, QStringLiteral("a"), 5400, 60);
    addWork(design, QStringLiteral("b"), 1200, 50);
    addWork(design, QStringLiteral("c"), 43200, 1);
    design->AddExpense(Date::now(), 0, QStringLiteral("e"), nullptr, Currency::fromUnits(10), Currency(), QString(),
                       true, false, nullptr, false, QString(), true);
    flush();
    useTemplate("[totaltime]|[total]\n[>][notes]=[hours]=[amount]\n[<]end");
    struct Case {
        int row;
        const char* expected;  // lines sorted by their notes
    };
    const Case cases[] = {
        {0, "13h 50m|$128.67\na=1h 30m=$90.00\nb=20m=$16.67\nc=12h=$12.00\ne==$10.00\nend"},
        {1, " 13:50|$128.67\na=   1:30=$90.00\nb=   0:20=$16.67\nc= 12:00=$12.00\ne==$10.00\nend"},
        {2, "13.83|$128.67\na=1.5=$90.00\nb=0.33=$16.67\nc=12=$12.00\ne==$10.00\nend"},
    };
    report = new ReportWin(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        openInvoice();
        invoice->MarkBilled->setChecked(false);
        invoice->MakeNotes->setChecked(false);
        invoice->pmFormat->setCurrentIndex(c.row);
        const QString path = out.filePath(QStringLiteral("style%1.txt").arg(c.row));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        QStringList lines = QString::fromUtf8(TestFiles::readFile(path)).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        std::sort(lines.begin() + 1, lines.end() - 1);
        EXPECT_EQ(lines.join(QLatin1Char('\n')), QString::fromUtf8(c.expected));
        EXPECT_EQ(app->Prefs->InvoiceDefaultDurationFormat.load(), c.row) << "the style is kept as chosen";
        delete invoice.data();
    }
}
