// "Make an Invoice" billing only the selected rows while its list reloads
// for a record that came in meanwhile (a project or a category, from a sync
// or another window): the rows the user selected are still the ones billed.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"

#include "settings/Preferences_o.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

using InvoiceSelectionOverAReload = HarbourInvoice;

}  // namespace

// Case C10 of the older window, beside it: b (1h 30m) and c (2h) at 50.00
// selected, 175.00; a project or a category added before Make Invoice. The
// list's reload for the new record drops its selection; unheld, the invoice
// read "$0" with no lines.
TEST_F(InvoiceSelectionOverAReload, TheSelectedRowsAreBilled) {
    list = makeList(true);  // hears the buses, as a window's list does
    const struct {
        const char* what;
        std::function<void(InvoiceSelectionOverAReload&)> change;
    } rows[] = {
        {"nothing", [](auto&) {}},
        {"a project added", [](auto& t) { t.newProject(QStringLiteral("Other")); }},
        {"a category added", [](auto& t) { t.newCategory(QStringLiteral("Review"), Currency::fromUnits(70)); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::shared_ptr<Session> made[3];
        const int64_t seconds[] = {3600, 5400, 7200};
        for (int i = 0; i < 3; ++i) {
            made[i] = sessionAt(harbour, 2026, 3, 10 + i, 9, seconds[i], QString(QChar(u'a' + i)));
            made[i]->SetRate(Currency::fromUnits(50));
        }
        InvoiceGenerator& w = open();
        deliver();
        QCoreApplication::processEvents();
        for (int row = 0; row < list->RowCount(); ++row) {
            const auto s = list->GetSession(row);
            list->SetRowSelected(row, s == made[1] || s == made[2]);
        }
        ASSERT_EQ(list->SelectedRowCount(), 2);
        w.ShowWhat->setCurrentIndex(1);
        r.change(*this);
        deliver();
        QCoreApplication::processEvents();
        const QString path = make("[total]\n[>][notes] [amount]\n[<]end", ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), "$175.00\nc $100.00\nb $75.00\nend");
        delete win.data();
        for (const auto& s : made)
            s->Delete(false, nullptr, false, false);
        deliver();
    }
}
