// The session list's taken rows as text, field by field against figures
// worked out by hand: Edit > Copy of one line and of a few rows, durations
// past a day and of a thousand hours in every duration code, credits, zero
// amounts and amounts finer than a cent, rounded and cut durations against
// the Grand Total, the comma form in a locale writing decimal commas, and a
// list of thousands of rows written by several threads whose header and
// Grand Total are those of the whole selection.
//
// The fixture's list (by project, sessions shown, en_US, "$", category
// Design at $60 an hour): Alpha a1 9 March 09:00 1:00 $60.00, a2 10 March
// 09:00 0:30 $30.00; Beta b1 9 March 10:00 0:45 $45.00, b2 10 March 11:00
// 0:15 $15.00.
#include "tests/app/main/SessionListEditFixture.h"

#include "model/employee/cEmployee.h"
#include "settings/Preferences_o.h"

#include <QGuiApplication>
#include <QItemSelection>

namespace {

class SessionListTextFiguresByHand : public SessionListEditFixture {
protected:
    void SetUp() override {
        SessionListEditFixture::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        SessionBox_o::TextThreads = 0;
        SessionListEditFixture::TearDown();
    }
    QString text(bool header, bool total, bool symbol, int64_t code, const QString& sep = QString(),
                 int64_t date = 1, bool combine = false, bool id = false) {
        return list->GetSelectedAsText(header, total, symbol, code, sep, date, combine, id);
    }
    // The lines of the text without its last line end; empty lines kept.
    static QStringList linesOf(const QString& t) {
        QStringList lines = t.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The duration and amount fields of a separate-mode line (7th, 8th).
    static QString figures(const QString& line) {
        const QStringList f = line.split(QLatin1Char('\t'));
        return f.size() < 8 ? QStringLiteral("<%1>").arg(line) : f[6] + QStringLiteral(" | ") + f[7];
    }
    std::shared_ptr<Session> expense(const std::shared_ptr<Project>& p, int day, Currency amount,
                                     const QString& notes) {
        return p->AddExpense(wallClockDate(QDate(2026, 3, day), QTime(12, 0)), 0, notes, design, amount, Currency(),
                             QString(), true, false, nullptr, false, QString(), true);
    }
    void reload() {
        deliver();
        list->UpdateSessions();
    }
    QString who() const { return a1->Employee() ? a1->Employee()->GetName() : QString(); }
};

// A1, A4: Edit > Copy of one row writes one line, tab-separated, the
// amount with its symbol; a zero amount is "$0" (and "0" without the
// symbol), empty notes two double quotes.
TEST_F(SessionListTextFiguresByHand, CopyOfOneRowIsOneLineOfEveryField) {
    alpha->SetJobNumber(QStringLiteral("J-100"));
    const auto free = newCategory(QStringLiteral("Pro bono"), Currency());
    const auto gift = sessionAt(alpha, 2026, 3, 11, 14, 3600, QString(), free);
    reload();
    ASSERT_FALSE(who().isEmpty());
    const struct {
        const char* what;
        std::shared_ptr<Session> session;
        QString line;
    } rows[] = {
        {"a1", a1,
         QStringLiteral("J-100\tAlpha\t%1\t3/9/26\t9:00 AM\t10:00 AM\t1:00\t$60.00\tDesign\t\"a1\"\n").arg(who())},
        {"a zero amount and no notes", gift,
         QStringLiteral("J-100\tAlpha\t%1\t3/11/26\t2:00 PM\t3:00 PM\t1:00\t$0\tPro bono\t\"\"\n").arg(who())},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        list->clearSelection();
        const int line = [&] {
            for (int i = 0; i < list->ListCount(); ++i)
                if (list->GetSession(i) == r.session)
                    return i;
            return -1;
        }();
        ASSERT_GE(line, 0);
        list->selectionModel()->select(list->model()->index(line, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QGuiApplication::clipboard()->clear();
        list->Event_EnableMenuItems();
        ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditCopy"), -1, list.get(), list->window()));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), r.line.toStdString());
    }
    // Without the symbol (the export window's choice) the zero is a bare 0.
    EXPECT_EQ(figures(linesOf(text(false, false, false, 4)).value(0)), QStringLiteral("1:00 | 0"));
}

// C6: a few rows taken from a list by project and category: a level-2 row
// of one project and a session of the other come in list order, the
// level-2 row without a blank line before it.
TEST_F(SessionListTextFiguresByHand, SomeRowsOnlyComeInListOrderWithoutTheirGroupsBlankLine) {
    list->SubtotalList = {1, 3};
    reload();
    // Rows: -, Alpha, "   Design", a1, a2, -, Beta, "   Design", b1, b2.
    const QStringList shown = listing(*list);
    int betaDesign = -1;
    for (int i = 0, seen = 0; i < shown.size(); ++i)
        if (shown[i].startsWith(QLatin1String("S2 ")) && ++seen == 2)
            betaDesign = i;
    ASSERT_GE(betaDesign, 0) << shown.join('\n').toStdString();
    select({"a1"});
    list->selectionModel()->select(list->model()->index(betaDesign, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList lines = linesOf(text(false, false, true, -1));
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t1:00\t$60.00\tDesign\t\"a1\""))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("   Design\t\t\t\t\t\t1:00\t$60.00\t\t"));
}

// C1, C2 (a third level): by project, team member and category, every row
// taken: a blank line before each project (after its blank divider row),
// each level indented three spaces more, fillers of five fields (four in
// combined mode); details hidden, the summary's rows taken in part add
// each session once.
TEST_F(SessionListTextFiguresByHand, ThreeLevelsOfSubtotalsWithTheirBlankLinesAndFillers) {
    list->SubtotalList = {1, 7, 3};
    reload();
    ASSERT_FALSE(who().isEmpty());
    list->mSelectAll();
    const QString w = who();
    const QString separate = QStringLiteral(
        "Multiple Projects: 3/9/26 to 3/10/26\n"
        "\n"
        "Alpha\t\t\t\t\t\t1:30\t90.00\t\t\n"
        "   %1\t\t\t\t\t\t1:30\t90.00\t\t\n"
        "      Design\t\t\t\t\t\t1:30\t90.00\t\t\n"
        "\tAlpha\t%1\t3/10/26\t9:00 AM\t9:30 AM\t0:30\t30.00\tDesign\t\"a2\"\n"
        "\tAlpha\t%1\t3/9/26\t9:00 AM\t10:00 AM\t1:00\t60.00\tDesign\t\"a1\"\n"
        "\n"
        "\n"
        "Beta\t\t\t\t\t\t1:00\t60.00\t\t\n"
        "   %1\t\t\t\t\t\t1:00\t60.00\t\t\n"
        "      Design\t\t\t\t\t\t1:00\t60.00\t\t\n"
        "\tBeta\t%1\t3/10/26\t11:00 AM\t11:15 AM\t0:15\t15.00\tDesign\t\"b2\"\n"
        "\tBeta\t%1\t3/9/26\t10:00 AM\t10:45 AM\t0:45\t45.00\tDesign\t\"b1\"\n"
        "Grand Total\t\t\t\t\t\t2:30\t150.00\t\t\n").arg(w);
    EXPECT_EQ(text(true, true, false, 4).toStdString(), separate.toStdString());
    const QStringList combined = linesOf(text(true, true, false, 4, QString(), 1, true, true));
    ASSERT_EQ(combined.size(), 15);
    EXPECT_EQ(combined[4], QStringLiteral("\t      Design\t\t\t\t\t1:30\t90.00\t\t"));
    EXPECT_TRUE(combined[5].endsWith(QStringLiteral("\tAlpha\t%1\t3/10/26 9:00 AM\t3/10/26 9:30 AM\t0:30\t30.00\tDesign\t\"a2\"").arg(w)))
        << combined[5].toStdString();
    EXPECT_EQ(combined.last(), QStringLiteral("\tGrand Total\t\t\t\t\t2:30\t150.00\t\t"));

    list->SubTotalShowDetails = false;
    list->UpdateSessions();
    // Rows: -, Alpha, member, Design, -, -, Beta, member, Design (blank
    // rows as they fall); taken by their place among the subtotal rows.
    std::vector<int> subtotals;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->IsRowASubtotal(i))
            subtotals.push_back(i);
    ASSERT_EQ(subtotals.size(), 6u) << listing(*list).join('\n').toStdString();
    const struct {
        const char* what;
        std::vector<int> taken;  // places among the subtotal rows
        const char* total;
    } rows[] = {
        {"Alpha's member and Beta's category", {1, 5}, "2:30\t150.00"},
        {"Alpha's member and its own category", {1, 2}, "1:30\t90.00"},
        {"Beta and its own category", {3, 5}, "1:00\t60.00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        list->clearSelection();
        for (int place : r.taken)
            list->selectionModel()->select(list->model()->index(subtotals[size_t(place)], 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QStringList lines = linesOf(text(false, true, false, 4));
        EXPECT_EQ(lines.last(), QStringLiteral("Grand Total\t\t\t\t\t\t%1\t\t").arg(QLatin1String(r.total)))
            << lines.join('\n').toStdString();
    }
}

// A5, A8, B3: durations past a day, of a thousand hours and of a few
// minutes in each duration code, on the lines and in the Grand Total.
// 25 h 30 min at $60 is $1,530.00; forty sessions of 25 h are 1,000 h,
// $60,000.00; 20 min is 0.33 h, 5 min 0.08 h.
TEST_F(SessionListTextFiguresByHand, DurationsPastADayAndOfAThousandHoursInEveryCode) {
    const auto longer = newProject(QStringLiteral("Long"));
    longer->SetMenuOrder(3);
    const auto day = sessionAt(longer, 2026, 3, 2, 8, 25 * 3600 + 30 * 60, QStringLiteral("day and more"), design);
    const auto few = sessionAt(longer, 2026, 3, 4, 8, 20 * 60, QStringLiteral("twenty"), design);
    const auto five = sessionAt(longer, 2026, 3, 4, 10, 5 * 60, QStringLiteral("five"), design);
    std::vector<std::shared_ptr<Session>> thousand;
    for (int i = 0; i < 40; ++i)
        thousand.push_back(sessionAt(longer, 2025, 1 + i % 12, 1 + i % 28, 1, 25 * 3600, QStringLiteral("t"), design));
    list->myProjects = {nullptr, alpha, beta, longer};
    reload();
    const struct {
        int64_t code;
        const char* day;     // 25:30 and $1,530.00
        const char* twenty;  // 0:20, $20.00
        const char* five;    // 0:05, $5.00
        const char* total;   // the forty: 1,000 h, $60,000.00
    } codes[] = {
        {4, "25:30", "0:20", "0:05", "1000:00"},
        {6, "25h 30m", "20m", "5m", "1000h"},
        {7, "25.5", "0.33", "0.08", "1,000"},
        {10, "25h 30m", "20m", "5m", "1000h 0m"},
        {11, "25.50h", "0.33h", "0.08h", "1,000.00h"},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        select({"day and more", "twenty", "five"});
        const QStringList lines = linesOf(text(false, false, false, c.code));
        ASSERT_EQ(lines.size(), 3);
        QStringList got;
        for (const QString& l : lines)
            got << figures(l);
        got.sort();
        QStringList want{QString::fromLatin1(c.day) + " | 1,530.00", QString::fromLatin1(c.twenty) + " | 20.00",
                         QString::fromLatin1(c.five) + " | 5.00"};
        want.sort();
        EXPECT_EQ(got, want);

        list->clearSelection();
        for (const auto& s : thousand)
            for (int i = 0; i < list->ListCount(); ++i)
                if (list->GetSession(i) == s)
                    list->selectionModel()->select(list->model()->index(i, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QStringList all = linesOf(text(false, true, true, c.code));
        ASSERT_EQ(all.size(), 41);
        EXPECT_EQ(all.last(), QStringLiteral("Grand Total\t\t\t\t\t\t%1\t$60,000.00\t\t").arg(c.total));
    }
}

// A6, A7, C5: a credit (a negative expense), expenses finer than a cent and
// zero amounts, on their lines, their project's subtotal line and the Grand
// Total. Credit $-250.00; three expenses of $0.3333 shown $0.33 each.
TEST_F(SessionListTextFiguresByHand, CreditsZeroAndAmountsFinerThanACent) {
    const auto credits = newProject(QStringLiteral("Credits"));
    const auto thirds = newProject(QStringLiteral("Thirds"));
    const auto nothing = newProject(QStringLiteral("Nothing"));
    credits->SetMenuOrder(3);
    thirds->SetMenuOrder(4);
    nothing->SetMenuOrder(5);
    expense(credits, 3, Currency::fromCents(-25000), QStringLiteral("refund"));
    for (int i = 0; i < 3; ++i)
        expense(thirds, 4, Currency::fromRaw(3333), QStringLiteral("third"));
    sessionAt(nothing, 2026, 3, 5, 9, 3600, QStringLiteral("free"), newCategory(QStringLiteral("Free"), Currency()));
    list->myProjects = {nullptr, alpha, beta, credits, thirds, nothing};
    reload();
    const auto rowOfName = [&](const QString& name) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->IsRowASubtotal(i) && list->Cell(i, int(list->ColumnList->Project)).trimmed() == name)
                return i;
        return -1;
    };
    const struct {
        const char* project;
        QStringList withSymbol;     // the subtotal's and each session's figures, then the Grand Total's
        QStringList withoutSymbol;
    } rows[] = {
        // The shared formatter puts the sign after the symbol, as every
        // amount field and list cell writes it.
        {"Credits", {"0:00 | $-250.00", "0:00 | $-250.00", "0:00 | $-250.00"},
         {"0:00 | -250.00", "0:00 | -250.00", "0:00 | -250.00"}},
        // The total of what the file shows: three lines of 0.33.
        {"Thirds", {"0:00 | $0.99", "0:00 | $0.33", "0:00 | $0.33", "0:00 | $0.33", "0:00 | $0.99"},
         {"0:00 | 0.99", "0:00 | 0.33", "0:00 | 0.33", "0:00 | 0.33", "0:00 | 0.99"}},
        {"Nothing", {"1:00 | $0", "1:00 | $0", "1:00 | $0"}, {"1:00 | 0", "1:00 | 0", "1:00 | 0"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.project);
        const int row = rowOfName(QString::fromLatin1(r.project));
        ASSERT_GE(row, 0) << listing(*list).join('\n').toStdString();
        list->clearSelection();
        for (int i = row; i < list->ListCount() && (i == row || !list->IsRowASubtotal(i)); ++i)
            if (i == row || list->GetSession(i))
                list->selectionModel()->select(list->model()->index(i, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (const bool symbol : {true, false}) {
            QStringList got;
            for (const QString& l : linesOf(text(false, true, symbol, 4)))
                if (!l.isEmpty())
                    got << figures(l);
            EXPECT_EQ(got, symbol ? r.withSymbol : r.withoutSymbol) << symbol;
        }
    }
}

// B1, B2: durations cut to whole minutes and rounded: the Grand Total is
// the sum of the lines as written. Three sessions of 100 s at $60 show 0:01
// and $1.00 each (0:03, $3.00; not 0:05 from 300 s); rounded up to 15
// minutes a session of 7 min shows 0:15 and $15.00.
TEST_F(SessionListTextFiguresByHand, TheGrandTotalAddsTheLinesCutAndRounded) {
    const auto bits = newProject(QStringLiteral("Bits"));
    bits->SetMenuOrder(3);
    for (int i = 0; i < 3; ++i)
        sessionAt(bits, 2026, 3, 6, 9 + i, 100, QStringLiteral("bit"), design)->SetDoNotRound(true);
    const auto seven = sessionAt(bits, 2026, 3, 6, 15, 7 * 60, QStringLiteral("seven"), design);
    list->myProjects = {nullptr, alpha, beta, bits};
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    seven->SetDoNotRound(false);
    reload();
    list->clearSelection();
    for (int i = 0; i < list->ListCount(); ++i)
        if (const auto s = list->GetSession(i); s && (s->Comment() == "bit" || s->Comment() == "seven"))
            list->selectionModel()->select(list->model()->index(i, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList lines = linesOf(text(false, true, false, 4));
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    QStringList got;
    for (int i = 0; i < 4; ++i)
        got << figures(lines[i]);
    got.sort();
    EXPECT_EQ(got, (QStringList{"0:01 | 1.00", "0:01 | 1.00", "0:01 | 1.00", "0:15 | 15.00"}));
    EXPECT_EQ(lines[4], QStringLiteral("Grand Total\t\t\t\t\t\t0:18\t18.00\t\t"));
}

// G1: the comma form in a locale writing decimal commas: a spreadsheet
// splitting at commas reads each figure whole. de_DE: a1 "1" hour and
// "60,00"; a2 "0,5" and "30,00"; the Grand Total "1,5" and "90,00".
TEST_F(SessionListTextFiguresByHand, TheCommaFormInADecimalCommaLocaleKeepsEachFigureWhole) {
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    reload();
    select({"a1", "a2"});
    const QStringList lines = linesOf(text(false, true, false, 7, QStringLiteral(","), 0, true));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // Newest first, as the list sorts them.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",2026-03-09 09:00:00,2026-03-09 10:00:00,1,\"60,00\",Design,\"a1\"")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",2026-03-10 09:00:00,2026-03-10 09:30:00,\"0,5\",\"30,00\",Design,\"a2\"")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Grand Total,,,,,\"1,5\",\"90,00\",,"));
}

// F4, F5 and (added after reading) a selection of most rows: a list of
// thousands of rows, written by one thread and by several. 2,100 sessions
// of 30 min at $60 ($30.00) in each project, dated over 2025, beside the
// fixture's four; Beta's 700th session is the earliest of all (1 June
// 2024), its 800th the latest (1 January 2027), both in the middle of
// Beta's rows.
//   Alpha: 1050 h + 1:30 = 1051:30, $63,000.00 + $90.00 = $63,090.00
//   Beta:  1050 h + 1:00 = 1051:00, $63,000.00 + $60.00 = $63,060.00
//   all:   2102:30, $126,150.00
// Then taken: Alpha's row with every session beneath it (each counted
// once) and Beta's sessions but the two at the ends of time (Beta's row
// not taken): 1051:30 + 1050:00 = 2101:30, $63,090.00 + $63,000.00 =
// $126,090.00, dated from 1 January 2025 to 10 March 2026 (a2 and b2).
TEST_F(SessionListTextFiguresByHand, ThousandsOfRowsCarryTheWholeSelectionsDatesAndTotals) {
    list->SetUpdate(false, false, false);
    std::vector<std::shared_ptr<Session>> ends;
    for (int i = 0; i < 2100; ++i) {
        const QDate d = QDate(2025, 1, 1).addDays(i % 365);
        sessionAt(alpha, d.year(), d.month(), d.day(), 8 + i % 9, 1800, QStringLiteral("a %1").arg(i), design);
        const QDate e = i == 700 ? QDate(2024, 6, 1) : i == 800 ? QDate(2027, 1, 1) : QDate(2025, 2, 1).addDays(i % 300);
        auto b = sessionAt(beta, e.year(), e.month(), e.day(), 8 + i % 9, 1800, QStringLiteral("b %1").arg(i), design);
        if (i == 700 || i == 800)
            ends.push_back(b);
    }
    deliver();
    list->SetUpdate(true, false, false);
    list->SubtotalList = {1};
    list->UpdateSessions();
    ASSERT_GT(list->ListCount(), 4200);

    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        SessionBox_o::TextThreads = threads;
        list->mSelectAll();
        QStringList lines = linesOf(text(true, true, false, 4));
        EXPECT_EQ(SessionBox_o::LastTextParts > 1, threads > 1);
        QStringList odd;
        for (int i = 0; i < lines.size(); ++i)
            if (!lines[i].endsWith(QLatin1Char('"')))
                odd << QString::number(i) + QStringLiteral(": ") + lines[i];
        // A group's blank divider row writes an empty line, and so does the
        // next top-level row: two between Alpha and Beta.
        ASSERT_EQ(lines.size(), 1 + 1 + 1 + 2102 + 2 + 1 + 2102 + 1) << odd.join('\n').toStdString();
        EXPECT_EQ(odd, (QStringList{"0: Multiple Projects: 6/1/24 to 1/1/27", "1: ",
                                    "2: Alpha\t\t\t\t\t\t1051:30\t63,090.00\t\t", "2105: ", "2106: ",
                                    "2107: Beta\t\t\t\t\t\t1051:00\t63,060.00\t\t",
                                    "4210: Grand Total\t\t\t\t\t\t2102:30\t126,150.00\t\t"}));

        // One change of the selection, as a shift-click makes it.
        QItemSelection rows;
        for (int i = 0; i < list->ListCount(); ++i) {
            const auto s = list->GetSession(i);
            const bool take = s ? std::find(ends.begin(), ends.end(), s) == ends.end()
                                : list->IsRowASubtotal(i) &&
                                      list->Cell(i, int(list->ColumnList->Project)).trimmed() == "Alpha";
            if (take)
                rows.select(list->model()->index(i, 0), list->model()->index(i, 0));
        }
        list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lines = linesOf(text(true, true, true, 7));
        EXPECT_EQ(SessionBox_o::LastTextParts > 1, threads > 1);
        ASSERT_EQ(lines.size(), 1 + 1 + 1 + 2102 + 2100 + 1) << lines.mid(0, 5).join('\n').toStdString();
        EXPECT_EQ(lines.first(), QStringLiteral("Multiple Projects: 1/1/25 to 3/10/26"));
        EXPECT_EQ(lines[2], QStringLiteral("Alpha\t\t\t\t\t\t1,051.5\t$63,090.00\t\t"));
        EXPECT_EQ(lines.last(), QStringLiteral("Grand Total\t\t\t\t\t\t2,101.5\t$126,090.00\t\t"));
    }
}

}  // namespace
