// An export writes what its list shows: with done sessions hidden, a done
// session has no line, and neither its subtotal nor the Grand Total counts
// it; shown again, it is written and counted.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

// Each line's first named cell (a subtotal's label or "Grand Total", a
// session's job number, else its project), time and amount, in order; the
// empty lines left out.
QStringList figures(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 9)
            continue;
        const QString label = cells[0].trimmed().isEmpty() ? cells[1].trimmed() : cells[0].trimmed();
        out << label + QLatin1Char('|') + cells[5] + QLatin1Char('|') + cells[6];
    }
    return out;
}

// E33-R5-S9.
TEST_F(ExportFixture, ADoneSessionHiddenByTheListIsNeitherWrittenNorCounted) {
    sketch->SetTicked(true);  // "Design", yesterday, 1.5 h, $60.00
    const struct {
        const char* what;
        bool showDone;
        QStringList figures;
    } rows[] = {
        {"done sessions hidden",
         false,
         {"Today|1|12.34", "Design|0|12.34", "D-1|0|12.34", "Smith, Jones|1|0", "Smith, Jones|1|0", "Yesterday|2|1,234.50",
          "Design|0|0", "D-1|0|0", "Smith, Jones|2|1,234.50", "Smith, Jones|2|1,234.50", "Grand Total|3|1,246.84"}},
        {"done sessions shown",
         true,
         {"Today|1|12.34", "Design|0|12.34", "D-1|0|12.34", "Smith, Jones|1|0", "Smith, Jones|1|0", "Yesterday|3.5|1,294.50",
          "Design|1.5|60.00", "D-1|0|0", "D-1|1.5|60.00", "Smith, Jones|2|1,234.50", "Smith, Jones|2|1,234.50",
          "Grand Total|4.5|1,306.84"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        view().SetShowComplete(row.showDone);
        list->UpdateSessions();
        ExportReport& w = open();
        w.pmFormat->setCurrentIndex(2);
        w.ExportAll->setChecked(true);
        const QString text = w.GetData();
        EXPECT_EQ(figures(text), row.figures) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("He said")), row.showDone);
        delete win.data();
    }
}

}  // namespace
