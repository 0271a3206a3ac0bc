// The older invoice window's subtotal lines are lines of the invoice: what a
// subtotal line says it totals is what the invoice bills under it, so the
// lines add up to the invoice's own total.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

class InvoiceV1SubtotalLines : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        design = newProject(QStringLiteral("Design"));
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total] [totaltime]\n[>][date]|[notes]|[hours]|[amount][<]\nend");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        app->Prefs->MsgInvoiceShowHowEdit = false;
    }
    void fill(std::vector<int64_t> kinds) {
        view().SetShowDetails(true);
        view().ShowSubtotals = !kinds.empty();
        view().ReportSubtotals = std::move(kinds);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, design};
    }
    QString make(bool onlySelected, bool showDone) {
        win = new InvoiceGeneratorV1;
        win->Constructor(onlySelected, true, showDone, list.get(), design, nullptr);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(n++));
        dialogs.files << FolderItem(path);
        EXPECT_TRUE(win->GenerateInvoice()) << dialogs.asked.join('|').toStdString();
        return QString::fromUtf8(TestFiles::readFile(path));
    }

    QString tpl;
    int n = 0;
    std::shared_ptr<Project> design;
};

}  // namespace

// R34-7-F1 (added after the first cases ran): "open" (1 hour at $50) and
// "billed" (2 hours at $50, done) under a day's subtotal row, and on another
// day "old" (30 minutes at $50, done) alone. The list still shows the billed
// rows (it has not reloaded since they were marked done) while "Don't
// include previously billed" is ticked: the invoice bills $50.00 and 1 hour,
// and its day lines say so too, not the $150.00 and 3 hours of the list's own
// subtotal; the day billed whole has no line (the list's blank divider
// row stays). With billed rows included,
// every line is the list's.
TEST_F(InvoiceV1SubtotalLines, ADaysLineTotalsOnlyWhatTheInvoiceBills) {
    sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("open"))->SetRate(Currency::fromUnits(50));
    auto billed = sessionAt(design, 2026, 3, 10, 14, 7200, QStringLiteral("billed"));
    billed->SetRate(Currency::fromUnits(50));
    billed->SetTicked(true);
    auto old = sessionAt(design, 2026, 3, 9, 9, 1800, QStringLiteral("old"));
    old->SetRate(Currency::fromUnits(50));
    old->SetTicked(true);
    fill({4});
    int listed = 0;
    for (int row = 0; row < list->RowCount(); ++row)
        listed += int(list->GetSession(row) == billed || list->GetSession(row) == old);
    ASSERT_EQ(listed, 2) << "the list still shows the billed rows";

    struct Case {
        std::vector<int64_t> kinds;
        bool showDone;
        const char* invoice;
    } cases[] = {
        {{4}, false, "$50.00 1h\n\n3/10/26||1h|$50.00\n3/10/26|open|1h|$50.00\n\n|||\n\nend"},
        {{4}, true, "$175.00 3h 30m\n\n3/10/26||3h|$150.00\n3/10/26|billed|2h|$100.00\n3/10/26|open|1h|$50.00\n"
               "\n|||\n\n3/9/26||30m|$25.00\n3/9/26|old|30m|$25.00\n\nend"},
        // A project's line above its days counts as its days do.
        {{1, 4}, false, "$50.00 1h\n\nDesign||1h|$50.00\n\n3/10/26||1h|$50.00\n3/10/26|open|1h|$50.00\n\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showDone);
        fill(c.kinds);
        EXPECT_EQ(make(false, c.showDone).toStdString(), c.invoice);
        delete win.data();
    }
}
