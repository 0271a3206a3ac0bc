// The export window's figures read back by a spreadsheet's reader (Python's
// csv): every line's hours and amount, every subtotal and the Grand Total
// under rounding, hidden rates and hidden money, and the lines in the order
// the list is sorted in. The fixture's list: day 9 holds Design's sketch
// (1 h 30 min at $40) and brief (45 s), and "Smith, Jones"' big (2 h at
// $617.25); day 10 holds Smith's call (1 h, no rate) and Design's taxi
// expense ($12.34). Subtotals by day, then project.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/ReadBack.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>

namespace {

class ExportFiguresAsListed : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        app->Prefs->ExportCombineDateAndTime = true;
        app->Prefs->ExportIncludeUID = false;
        app->Prefs->Rounding = QStringLiteral("none");
    }
    // The list copied by the export window in decimal hours, as the reader
    // reads it.
    QList<QStringList> copied() {
        ExportReport& w = open();
        w.pmFormat->setCurrentIndex(2);
        w.PushButton3->click();
        delete win.data();
        QList<QStringList> rows;
        for (const QJsonValue& line : ReadBack::TabText(QApplication::clipboard()->text())) {
            QStringList cells;
            for (const QJsonValue& cell : line.toArray())
                cells << cell.toString();
            rows << cells;
        }
        return rows;
    }
    // Each line of nine cells as "name: hours / amount": a session line by
    // the first word of its notes, a subtotal line by its label, the Grand
    // Total line by its words.
    static QStringList figures(const QList<QStringList>& rows) {
        QStringList out;
        for (const QStringList& cells : rows) {
            if (cells.size() != 9)
                continue;
            const bool session = !cells[2].isEmpty();  // the team member's cell
            QString name = session ? cells[8].section(QLatin1Char(' '), 0, 0) : cells[0].trimmed();
            out << name + QStringLiteral(": ") + cells[5] + QStringLiteral(" / ") + cells[6];
        }
        return out;
    }
};

// E2, E4, E5 (written before reading the code): the figures worked out by
// hand. Every total is the sum of the lines under it as they are written.
TEST_F(ExportFiguresAsListed, EveryLineAndTotalUnderRoundingAndHiddenMoney) {
    const struct {
        const char* name;
        std::function<void(ExportFiguresAsListed&)> change;
        QStringList expected;
    } rows[] = {
        {"as recorded", [](ExportFiguresAsListed&) {},
         {"Today: 1 / 12.34", "Design: 0 / 12.34", "Taxi: 0 / 12.34", "Smith, Jones: 1 / 0", ": 1 / 0",
          "Yesterday: 3.5 / 1,294.50", "Design: 1.5 / 60.00", "Café: 0 / 0", "He: 1.5 / 60.00", "Smith, Jones: 2 / 1,234.50",
          "Smith: 2 / 1,234.50", "Grand Total: 4.5 / 1,306.84"}},
        // Up to a quarter hour: the 45 s of a timer stopped (a session
        // typed in keeps its time as typed) becomes 15 min, at $40 $10.00.
        {"rounded up to a quarter hour",
         [](ExportFiguresAsListed& t) {
             t.app->Prefs->Rounding = QStringLiteral("up");
             t.app->Prefs->RoundIncr = 15;
             t.brief->SetDoNotRound(false);
             t.brief->SetRate(Currency::fromUnits(40));
         },
         {"Today: 1 / 12.34", "Design: 0 / 12.34", "Taxi: 0 / 12.34", "Smith, Jones: 1 / 0", ": 1 / 0",
          "Yesterday: 3.75 / 1,304.50", "Design: 1.75 / 70.00", "Café: 0.25 / 10.00", "He: 1.5 / 60.00", "Smith, Jones: 2 / 1,234.50",
          "Smith: 2 / 1,234.50", "Grand Total: 4.75 / 1,316.84"}},
        // The sketch's category hides its rate: its $60.00 is in no total.
        {"a category whose rates are hidden",
         [](ExportFiguresAsListed& t) {
             auto secret = t.newCategory(QStringLiteral("Secret"), Currency::fromUnits(40));
             secret->AllowedToShowRates = false;
             t.sketch->SetTheCategory(secret);
         },
         {"Today: 1 / 12.34", "Design: 0 / 12.34", "Taxi: 0 / 12.34", "Smith, Jones: 1 / 0", ": 1 / 0",
          "Yesterday: 3.5 / 1,234.50", "Design: 1.5 / 0", "Café: 0 / 0", "He: 1.5 / 0", "Smith, Jones: 2 / 1,234.50",
          "Smith: 2 / 1,234.50", "Grand Total: 4.5 / 1,246.84"}},
        // Smith's project hides money: its $1,234.50 is in no total.
        {"a project whose money is hidden",
         [](ExportFiguresAsListed& t) { t.smith->AllowedToSeeMoney = false; },
         {"Today: 1 / 12.34", "Design: 0 / 12.34", "Taxi: 0 / 12.34", "Smith, Jones: 1 / 0", ": 1 / 0",
          "Yesterday: 3.5 / 60.00", "Design: 1.5 / 60.00", "Café: 0 / 0", "He: 1.5 / 60.00", "Smith, Jones: 2 / 0",
          "Smith: 2 / 0", "Grand Total: 4.5 / 72.34"}},
    };
    bool first = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        row.change(*this);
        list->UpdateSessions();
        EXPECT_EQ(figures(copied()).join(QLatin1Char('\n')).toStdString(), row.expected.join(QLatin1Char('\n')).toStdString());
    }
}

// E9 (written before reading the code): a list without subtotals sorted by
// duration, either way: the lines follow the list's order, the total is
// the same.
TEST_F(ExportFiguresAsListed, LinesFollowTheOrderTheListIsSortedIn) {
    for (const bool longestFirst : {true, false}) {
        SCOPED_TRACE(longestFirst ? "longest first" : "shortest first");
        brief->SetTime(600);  // 10 min: no tie with the expense's 0
        list->SubtotalList = {};
        view().SortColumnDetails = list->ColumnList->Duration;
        view().ReverseSortDetails = longestFirst;
        view().SortNeeded = true;
        list->UpdateSessions();
        QStringList expected = {"Smith: 2 / 1,234.50", "He: 1.5 / 60.00", ": 1 / 0", "Café: 0.17 / 0",
                                "Taxi: 0 / 12.34"};
        if (!longestFirst)
            std::reverse(expected.begin(), expected.end());
        expected << "Grand Total: 4.67 / 1,306.84";  // 280 min
        EXPECT_EQ(figures(copied()).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

}  // namespace
