// The export's "Grand Total" line: it adds up the lines above it as they
// stand in the file (whole minutes, as the session lines show them), and it
// is written whatever the last session's notes happen to say.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/export/ExportReport.h"
#include "settings/Preferences_o.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

class GrandTotalLine : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        design = newProject(QStringLiteral("Design"));
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, design};
    }
    void TearDown() override {
        delete window.data();
        SessionListFixture::TearDown();
    }
    // Every line of the export of all rows in the popup's format (0 letters,
    // 1 colon, 2 decimal), the summary header left out: the day's subtotal,
    // the sessions, the Grand Total.
    QStringList exported(int format) {
        deliver();
        list->UpdateSessions();
        delete window.data();
        window = new ExportReport;
        window->Constructor(list.get());
        window->pmFormat->setCurrentIndex(format);
        window->ExportAll->setChecked(true);
        QStringList lines = window->GetData().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }
    // The time and amount cells of a line (the two cells before the last
    // two of a combined-date line: category and notes).
    static QStringList timeAndAmount(const QString& line) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 4)
            return {line};
        return {cells[cells.size() - 4], cells[cells.size() - 3]};
    }
    std::shared_ptr<Project> design;
    QPointer<ExportReport> window;
};

// E33-03: two sessions of 30 min 30 s at $60 an hour. Each line shows its
// whole minutes; the total is the sum of the two lines, not of the seconds
// the lines do not show.
TEST_F(GrandTotalLine, TheTotalIsTheSumOfTheLinesAsShown) {
    for (const char* n : {"first", "second"})
        sessionAt(design, 2026, 3, 9, 9, 1830, QString::fromLatin1(n))->SetRate(Currency::fromUnits(60));
    const struct {
        const char* name;
        int format;
        QStringList line;   // each session line's time and amount
        QStringList total;  // the Grand Total line's
    } rows[] = {
        {"decimal", 2, {"0.5", "30.00"}, {"1", "60.00"}},
        {"colon", 1, {"0:30", "30.00"}, {"1:00", "60.00"}},
        {"letters", 0, {"30m", "30.00"}, {"1h", "60.00"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList lines = exported(row.format);
        ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(timeAndAmount(lines[0]), row.total) << "the day's subtotal";
        EXPECT_EQ(timeAndAmount(lines[1]), row.line);
        EXPECT_EQ(timeAndAmount(lines[2]), row.line);
        EXPECT_TRUE(lines[3].startsWith(QLatin1String("Grand Total\t"))) << lines[3].toStdString();
        EXPECT_EQ(timeAndAmount(lines[3]), row.total);
    }
}

// E33-04: the words "Grand Total" near the end of the text, in the last
// session's notes, do not stand for the total line.
TEST_F(GrandTotalLine, NotesThatSayGrandTotalDoNotTakeTheTotalsPlace) {
    const char* notes[] = {"see grand total", "Grand Total", "GRAND TOTAL below"};
    for (const char* n : notes) {
        SCOPED_TRACE(n);
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible())
                s->Delete(false, nullptr, false, false);
        sessionAt(design, 2026, 3, 9, 9, 3600, QStringLiteral("plain"))->SetRate(Currency::fromUnits(60));
        sessionAt(design, 2026, 3, 9, 11, 1800, QString::fromLatin1(n))->SetRate(Currency::fromUnits(60));
        const QStringList lines = exported(2);
        ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines[3].startsWith(QLatin1String("Grand Total\t"))) << lines[3].toStdString();
        EXPECT_EQ(timeAndAmount(lines[3]), (QStringList{"1.5", "90.00"}));
    }
}

// E33-23: a subtotal line's amount is read back from the list's money cell;
// in every number format it is the sum of its sessions, as the Grand Total.
// $1,234.50 (2 h at $617.25) and $60.00 (1 h at $60) make $1,294.50.
TEST_F(GrandTotalLine, ASubtotalsAmountIsItsSessionsInEveryNumberFormat) {
    sessionAt(design, 2026, 3, 9, 9, 7200, QStringLiteral("big"))->SetRate(Currency::fromCents(61725));
    sessionAt(design, 2026, 3, 9, 13, 3600, QStringLiteral("small"))->SetRate(Currency::fromUnits(60));
    for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "en_IN", "ja_JP"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        const QString expected =
            QStringLiteral("1") + locale.groupSeparator() + QStringLiteral("294") + locale.decimalPoint() + "50";
        const QStringList lines = exported(2);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(timeAndAmount(lines[0]).value(1), expected) << "the day's subtotal: " << lines[0].toStdString();
        EXPECT_EQ(timeAndAmount(lines[3]).value(1), expected) << "the Grand Total: " << lines[3].toStdString();
    }
}

}  // namespace
