// What an invoice made in the real program says: its money and time texts
// against sums worked out by hand, the texts the user typed read back by a
// real RTF reader as typed, the due date a week on whatever the clock does,
// the number the next invoice gets, and the project the invoice notes when
// two projects' names differ only in letter case.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "model/session/Expense.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <tuple>

namespace {

// Every table row below has an id: gtest prints it and names the case by it.
template <class Row>
requires requires(const Row& r) {
    r.id;
}
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << r.id;
}
template <class Row>
std::string idOf(const ::testing::TestParamInfo<Row>& info) {
    return info.param.id;
}

// A session of the invoiced project: minutes long at a rate per hour, on a
// day of March 2025 at 9:00; or an expense of that amount.
struct Item {
    int minutes = 0;
    double rate = 0;
    QString notes;
    double expense = 0;  // an expense when not 0
    bool includesTax = false;
    int day = 3;
    int seconds = 0;  // beyond the minutes
};

class InvoiceFills : public InvoiceWindowsProgram {
protected:
    // "Design" with these items, saved and opened again; the clock at that
    // wall-clock time. Call under ASSERT_NO_FATAL_FAILURE.
    void openDesignWith(const std::vector<Item>& items, QDate today = QDate(2025, 3, 10), QTime at = QTime(12, 0)) {
        clock->setNow(wallClockMs(today, at));
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(d, true, false);
        for (const Item& i : items)
            ASSERT_TRUE(add(d, i));
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
    // "Design" (two hours, "big") and "design" (one hour, "small"), both at
    // 60.00 an hour, with notes of their own. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void openTwins() {
        clock->setNow(wallClockMs(QDate(2025, 3, 10), QTime(12, 0)));
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        for (const auto& [name, notes, item] :
             {std::tuple{"Design", "upper notes", Item{120, 60, QStringLiteral("big"), 0, false, 3}},
              std::tuple{"design", "lower notes", Item{60, 60, QStringLiteral("small"), 0, false, 4}}}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetNotes(QString::fromLatin1(notes));
            ASSERT_TRUE(add(p, item));
        }
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
    static bool add(const std::shared_ptr<Project>& p, const Item& i) {
        const Date start = Date::fromLocalFields(2025, 3, i.day, 9);
        if (i.expense != 0) {
            auto e = p->AddExpense(start, 0, i.notes, nullptr, Currency::fromDouble(i.expense), Currency(), QString(),
                                   true, false, nullptr, false, QString(), true);
            if (e)
                e->SetExpenseIncludesTax(i.includesTax);
            return e != nullptr;
        }
        return p->AddSession(start, i.minutes * 60 + i.seconds, i.notes, nullptr, Currency(),
                             Currency::fromDouble(i.rate), QString(), true, false, nullptr, false, QString(), true,
                             false) != nullptr;
    }
    // The invoice window over that project, every item line wanted, no note,
    // nothing marked done. Call under ASSERT_NO_FATAL_FAILURE.
    void openWindow(const std::shared_ptr<Project>& p) {
        w = openMainInvoice(p);
        ASSERT_NE(w, nullptr);
        w->pmDetails->setCurrentIndex(0);
        w->ShowWhat->setCurrentIndex(0);
        w->MakeNotes->setChecked(false);
        w->MarkBilled->setChecked(false);
    }
    // Make Invoice on a template of that text and extension; the invoice's
    // path, empty when none was written (a failure unless none was wanted).
    QString make(const QByteArray& templateText, const QString& extension, bool wanted = true) {
        const QString home = QFileInfo(dataPath()).dir().path();
        const QString tmpl = home + QStringLiteral("/template") + extension;
        const QString target = home + QStringLiteral("/invoice") + extension;
        QFile::remove(target);
        TestFiles::writeFile(tmpl, templateText);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
        dialogs.files = {FolderItem(target)};
        dialogs.asked.clear();
        const bool written = w->GenerateInvoice();
        EXPECT_EQ(written, wanted) << dialogs.asked.join("|").toStdString();
        if (!written)
            EXPECT_FALSE(QFile::exists(target));
        return written ? target : QString();
    }
    QString plainInvoice(const QByteArray& templateText) {
        const QString path = make(templateText, QStringLiteral(".txt"));
        return path.isEmpty() ? QString() : QString::fromUtf8(TestFiles::readFile(path));
    }

    QPointer<InvoiceGenerator> w;
};

// ---- money and time texts ----

struct Figures {
    const char* id;
    const char* locale;
    std::vector<Item> items;
    const char *taxRate, *taxRate2;
    int timeFormat;
    // [timefees]|[expenses]|[total]|[tax]|[tax2]|[totaltax]|[totalplustax]|[taxrate]|[taxrate2]|[totaltime]
    const char* expected;
    const char* taxFieldAfter;
};

// 1h 30m and 45m at 60.00 an hour, an expense of 20.00 with its tax in it
// and one of 10.00 without.
const std::vector<Item> kHoursAndExpenses = {
    {90, 60, QStringLiteral("Kick-off"), 0, false, 3},
    {45, 60, QString(), 0, false, 4},
    {0, 0, QStringLiteral("taxi"), 20, true, 5},
    {0, 0, QStringLiteral("parking"), 10, false, 6},
};

class InvoiceFigures : public InvoiceFills, public ::testing::WithParamInterface<Figures> {};

}  // namespace

// Every money and time text of the invoice, worked out by hand: the taxes on
// the time fees and the expenses that don't include tax, each rounded to
// cents by itself, halves away from zero; a rate typed with "%" or with the
// locale's decimal comma is the rate the user meant.
TEST_P(InvoiceFigures, AreTheSumsWorkedOutByHand) {
    const Figures& f = GetParam();
    ScopedLocale locale(QString::fromLatin1(f.locale));
    ASSERT_NO_FATAL_FAILURE(openDesignWith(f.items));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->TaxRate->setText(QString::fromUtf8(f.taxRate));
    w->TaxRate2->setText(QString::fromUtf8(f.taxRate2));
    w->pmFormat->setCurrentIndex(f.timeFormat);
    const QString text = plainInvoice(
        "[timefees]|[expenses]|[total]|[tax]|[tax2]|[totaltax]|["
        "totalplustax]|[taxrate]|[taxrate2]|[totaltime]\n"
        "[>][<]");
    EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).toStdString(), std::string(f.expected));
    EXPECT_EQ(w->TaxRate->text().toStdString(), std::string(f.taxFieldAfter));
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceFigures,
                         ::testing::Values(
                             // A1, A3: base 135.00 + 10.00; 14.50 and 7.25.
                             Figures{"HoursAndMinutes", "en_US", kHoursAndExpenses, "10", "5", 0,
                                     "$135.00|$30.00|$165.00|$14.50|$7.25|$21.75|$186.75|10%|5%|2h 15m", "10"},
                             Figures{"Colon", "en_US", kHoursAndExpenses, "10", "5", 1,
                                     "$135.00|$30.00|$165.00|$14.50|$7.25|$21.75|$186.75|10%|5%|   2:15", "10"},
                             Figures{"Decimal", "en_US", kHoursAndExpenses, "10", "5", 2,
                                     "$135.00|$30.00|$165.00|$14.50|$7.25|$21.75|$186.75|10%|5%|2.25", "10"},
                             // A2: 7.5 % of 0.10 is 0.0075, a cent; 9.975 % of 100.00 is 9.975.
                             Figures{"HalfACentUp",
                                     "en_US",
                                     {{6, 1}},
                                     "7.5",
                                     "0",
                                     0,
                                     "$0.10|$0|$0.10|$0.01|$0|$0.01|$0.11|7.5%|0%|6m",
                                     "7.5"},
                             Figures{"ThreeDecimals",
                                     "en_US",
                                     {{100, 60}},
                                     "9.975",
                                     "7.5",
                                     0,
                                     "$100.00|$0|$100.00|$9.98|$7.50|$17.48|$117.48|9.975%|7.5%|1h 40m",
                                     "9.975"},
                             // A4: the "%" typed after the rate.
                             Figures{"PercentTyped",
                                     "en_US",
                                     {{100, 60}},
                                     "8%",
                                     "0",
                                     0,
                                     "$100.00|$0|$100.00|$8.00|$0|$8.00|$108.00|8%|0%|1h 40m",
                                     "8"},
                             // A5: "7,5" in German is seven and a half.
                             Figures{"GermanComma",
                                     "de_DE",
                                     {{100, 60}},
                                     "7,5",
                                     "0",
                                     0,
                                     "$100,00|$0|$100,00|$7,50|$0|$7,50|$107,50|7,5%|0%|1h 40m",
                                     "7,5"},
                             // Both taxes on a base of 180.00 of time and 25.00 of expenses
                             // (11.90 includes its tax): 7.5 % is 15.375, 2 % is 4.10.
                             Figures{"TwoTaxesOnTimeAndExpenses",
                                     "en_US",
                                     {{90, 80, QStringLiteral("a"), 0, false, 3},
                                      {45, 80, QStringLiteral("b"), 0, false, 4},
                                      {0, 0, QStringLiteral("hotel"), 25, false, 5},
                                      {0, 0, QStringLiteral("meal"), 11.90, true, 6}},
                                     "7.5",
                                     "2",
                                     0,
                                     "$180.00|$36.90|$216.90|$15.38|$4.10|$19.48|$236.38|7.5%|2%|2h 15m",
                                     "7.5"},
                             // Half cents: 5 % of 10.10 is 0.505, 5 % of 0.10 is 0.005, 2.5 %
                             // of 0.30 is 0.0075; each a cent up.
                             Figures{"HalfACentOfTenTen", "en_US", {{6, 101}}, "5", "0", 0,
                                     "$10.10|$0|$10.10|$0.51|$0|$0.51|$10.61|5%|0%|6m", "5"},
                             Figures{"HalfACentOfTenCents", "en_US", {{6, 1}}, "5", "0", 0,
                                     "$0.10|$0|$0.10|$0.01|$0|$0.01|$0.11|5%|0%|6m", "5"},
                             Figures{"ThreeQuartersOfACent", "en_US", {{6, 3}}, "2.5", "0", 0,
                                     "$0.30|$0|$0.30|$0.01|$0|$0.01|$0.31|2.5%|0%|6m", "2.5"},
                             // A retainer of 30.10 taken off 100.00: 5 % of 69.90 is 3.495.
                             Figures{"Retainer",
                                     "en_US",
                                     {{60, 100}, {0, 0, QStringLiteral("retainer"), -30.10, false, 4}},
                                     "5",
                                     "0",
                                     0,
                                     "$100.00|$-30.10|$69.90|$3.50|$0|$3.50|$73.40|5%|0%|1h",
                                     "5"},
                             // A credit larger than the work: 5 % of -0.10 is half a cent
                             // the client's way.
                             Figures{"Credit",
                                     "en_US",
                                     {{60, 10}, {0, 0, QStringLiteral("credit"), -10.10, false, 4}},
                                     "5",
                                     "0",
                                     0,
                                     "$10.00|$-10.10|$-0.10|$-0.01|$0|$-0.01|$-0.11|5%|0%|1h",
                                     "5"},
                             // Nothing listed: every figure is nothing.
                             Figures{"NothingListed", "en_US", {}, "7.5", "2", 0,
                                     "$0|$0|$0|$0|$0|$0|$0|7.5%|2%|0m", "7.5"}),
                         idOf<Figures>);

namespace {

// ---- texts read back ----

struct Typed {
    const char* id;
    QString company, contact, city, notes;
    // What unrtf shows of the invoice's lines "CO:", "CP:", "CI:", "AD:" and
    // "N:".
    QStringList expected;
    QString address;
};

class InvoiceTexts : public InvoiceFills, public ::testing::WithParamInterface<Typed> {};

}  // namespace

// A rich-text invoice shows what the user typed, character for character,
// whatever the template writes next to it: a space or digits after a letter
// that needs an escape, braces and backslashes, markup and formula marks,
// right-to-left text and characters beyond the BMP, notes of two lines with
// either line end, and notes that hold a placeholder's own text.
TEST_P(InvoiceTexts, ReadBackAsTyped) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed (scripts/install-deps.sh installs it)";
    const Typed& t = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        openDesignWith({{60, 60, t.notes, 0, false, 3}, {30, 60, QStringLiteral("later"), 0, false, 4}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->ClientName->setText(t.company);
    w->ContactPerson->setText(t.contact);
    w->City->setText(t.city);
    w->Address->setPlainText(t.address);
    w->SetEditFieldColors();
    const QString path = make(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 "
        "CO:[clientname] "
        "Ltd\\par\nCP:[contactperson]2025\\par\nCI:[city]|\\par\nAD:["
        "address]|\\par\n"
        "[>]N:[notes]|[rate][<]END\\par\n}",
        QStringLiteral(".rtf"));
    ASSERT_FALSE(path.isEmpty());
    const QString seen = ReadBack::Rtf(path);
    for (const QString& line : t.expected)
        EXPECT_TRUE(seen.contains(line)) << "wanted: " << line.toStdString() << "\nseen:\n" << seen.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, InvoiceTexts,
    ::testing::Values(
        // C1: letters written as escapes, then the template's space and digits.
        Typed{"AccentsBeforeSpaceAndDigits",
              QStringLiteral("Café"),
              QStringLiteral("José"),
              QStringLiteral("Zürich"),
              QStringLiteral("Café"),
              {"CO:Café Ltd\n", "CP:José2025\n", "CI:Zürich|\n", "N:Café|$60.00\n"}},
        // C2: markup, formula and mention marks stand as typed.
        Typed{"MarksOfOtherFormats",
              QStringLiteral("R&D <b>Labs</b>"),
              QStringLiteral("=SUM(A1)"),
              QStringLiteral("+44 -1 @home"),
              QStringLiteral("<i>x</i> & y"),
              {"CO:R&D <b>Labs</b> Ltd\n", "CP:=SUM(A1)2025\n", "CI:+44 -1 @home|\n", "N:<i>x</i> & y|$60.00\n"}},
        // C3: right to left and beyond the BMP.
        Typed{"RightToLeftAndBeyondTheBmp",
              QStringLiteral("שלום"),
              QStringLiteral("Ana 🎉"),
              QStringLiteral("𝔅onn"),
              QStringLiteral("🎉 done"),
              {"CO:שלום Ltd\n", "CP:Ana 🎉2025\n", "CI:𝔅onn|\n", "N:🎉 done|$60.00\n"}},
        // C4: braces and a backslash are part of the name.
        Typed{"BracesAndBackslash",
              QStringLiteral("Acme {R&D} \\ Co"),
              QStringLiteral("{x}"),
              QStringLiteral("a}b{c"),
              QStringLiteral("see {ref}"),
              {"CO:Acme {R&D} \\ Co Ltd\n", "CP:{x}2025\n", "CI:a}b{c|\n", "N:see {ref}|$60.00\n"}},
        // B4, B5: two lines of notes, one break between them.
        Typed{"NotesOfTwoLines",
              QStringLiteral("A"),
              QStringLiteral("B"),
              QStringLiteral("C"),
              QStringLiteral("line one\nline two"),
              {"N:line one\nline two|$60.00\n"}},
        Typed{"NotesWithCrLf",
              QStringLiteral("A"),
              QStringLiteral("B"),
              QStringLiteral("C"),
              QStringLiteral("line one\r\nline two"),
              {"N:line one\nline two|$60.00\n"}},
        // B6: notes holding a placeholder's text; the next line keeps its own
        // rate.
        Typed{"NotesHoldingAPlaceholder",
              QStringLiteral("A"),
              QStringLiteral("B"),
              QStringLiteral("C"),
              QStringLiteral("ask about [rate] and [notes]"),
              {"N:ask about [rate] and [notes]|$60.00\n", "N:later|$60.00\n"}},
        // An address of three lines, and notes of 20,000 characters ending
        // beyond the BMP.
        Typed{"AddressLinesAndLongNotes",
              QStringLiteral("A"),
              QStringLiteral("B"),
              QStringLiteral("C"),
              QString(19998, QLatin1Char('x')) + QStringLiteral("🎉"),
              {"AD:1 Main St\n& Co {rear}\nBonn|\n", "N:" + QString(19998, QLatin1Char('x')) + "🎉|$60.00\n"},
              QStringLiteral("1 Main St\n& Co {rear}\nBonn")}),
    idOf<Typed>);

// B1, B2, C6: one line per row of the list, in the list's order, each ending
// with the template's line end (a plain invoice holds no RTF line marks); an
// expense's line has no times and no hours; tags in capitals are filled; the
// template's text after the block stays.
TEST_F(InvoiceFills, ItemLinesFollowTheListRowByRow) {
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{90, 60, QStringLiteral("Kick-off"), 0, false, 3},
                                            {45, 60, QStringLiteral("review"), 0, false, 4},
                                            {0, 0, QStringLiteral("taxi"), 10, false, 5}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    const QHash<QString, QString> lineOf = {
        {QStringLiteral("Kick-off"), QStringLiteral("3/3/25 9:00 AM-10:30 AM 1h 30m $90.00 $60.00 Kick-off\n")},
        {QStringLiteral("review"), QStringLiteral("3/4/25 9:00 AM-9:45 AM 45m $45.00 $60.00 review\n")},
        {QStringLiteral("taxi"), QStringLiteral("3/5/25 -  $10.00  taxi\n")},
    };
    // The order the list shows them in.
    QString lines;
    for (int row = 0; row < w->MySessionBox->RowCount(); ++row)
        if (const auto s = w->MySessionBox->GetSession(row))
            lines += lineOf.value(s->Comment(), QStringLiteral("<unknown row>\n"));
    ASSERT_EQ(lines.count(QLatin1Char('\n')), 3) << lines.toStdString();
    const QString text = plainInvoice(
        "#[NUMBER] [Total]\n[>][date] [starttime]-[endtime] [hours] "
        "[amount] [rate] [notes][<]TAIL [TOTALTIME]");
    EXPECT_EQ(text.toStdString(), ("#41 $145.00\n" + lines + "TAIL 2h 15m").toStdString());
}

// C5: a plain-text template is filled with the texts as typed, its own
// characters kept, in the template's encoding.
TEST_F(InvoiceFills, PlainTextTemplateKeepsEveryCharacter) {
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{60, 60, QStringLiteral("x\\y {z}"), 0, false, 3}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->ClientName->setText(QStringLiteral("Müller {a}\\b"));
    w->SetEditFieldColors();
    const QString path =
        make(QStringLiteral("Größe: [clientname] {x}\n[>][notes]·[<]€").toUtf8(), QStringLiteral(".txt"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(ReadBack::Text(TestFiles::readFile(path), "UTF-8").toStdString(),
              QStringLiteral("Größe: Müller {a}\\b {x}\nx\\y {z}·\n€").toStdString());
}

namespace {

struct Due {
    const char* id;
    const char* zone;
    QDate today;
    QTime at;
    const char* expected;  // "[today] [due]"
};
class InvoiceDue : public InvoiceFills, public ::testing::WithParamInterface<Due> {};

}  // namespace

// D1-D3: due in seven days is the same weekday a week on, in the user's
// zone, also across the night the clocks change.
TEST_P(InvoiceDue, IsAWeekOnByTheCalendar) {
    const Due& d = GetParam();
    ScopedTZ zone(d.zone);
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{60, 60, QStringLiteral("one"), 0, false, 3}}, d.today, d.at));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->lDue->setText(QStringLiteral("7"));
    EXPECT_EQ(plainInvoice("[today] [due]\n[>][<]").section(QLatin1Char('\n'), 0, 0).toStdString(),
              std::string(d.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, InvoiceDue,
    ::testing::Values(
        Due{"FirstOfTheMonth", "Europe/Berlin", QDate(2025, 3, 1), QTime(10, 0), "3/1/25 3/8/25"},
        Due{"AcrossTheMissingHour", "Europe/Berlin", QDate(2025, 3, 29), QTime(23, 30), "3/29/25 4/5/25"},
        Due{"AcrossTheDoubledHour", "Europe/Berlin", QDate(2025, 10, 25), QTime(0, 10), "10/25/25 11/1/25"},
        Due{"NewYorkAutumnLateEvening", "America/New_York", QDate(2025, 10, 31), QTime(23, 30), "10/31/25 11/7/25"},
        // Through 29 February, across the year's turn, and across Lord Howe's
        // half-hour change just after midnight.
        Due{"ThroughTheLeapDay", "Europe/Berlin", QDate(2028, 2, 25), QTime(0, 10), "2/25/28 3/3/28"},
        Due{"ToTheLeapDay", "America/New_York", QDate(2028, 2, 22), QTime(23, 55), "2/22/28 2/29/28"},
        Due{"AcrossTheYearsTurn", "Europe/Berlin", QDate(2026, 12, 28), QTime(23, 55), "12/28/26 1/4/27"},
        Due{"LordHoweHalfHourBack", "Australia/Lord_Howe", QDate(2026, 4, 4), QTime(0, 10), "4/4/26 4/11/26"}),
    idOf<Due>);

namespace {

struct NextNumber {
    const char* id;
    const char* typed;
    const char* next;
};
class InvoiceNextNumber : public InvoiceFills, public ::testing::WithParamInterface<NextNumber> {};

}  // namespace

// E1: the next invoice gets the next number, whatever letters come before
// its digits and however many digits it is written with; an invoice made
// without a number counts as the first, so the next is 2.
TEST_P(InvoiceNextNumber, IsTheNumberAfterIt) {
    const NextNumber& n = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{60, 60, QStringLiteral("one"), 0, false, 3}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->Invoice->setText(QString::fromUtf8(n.typed));
    EXPECT_EQ(plainInvoice("#[number]\n[>][<]").section(QLatin1Char('\n'), 0, 0).toStdString(),
              "#" + std::string(n.typed));
    EXPECT_EQ(w->Invoice->text().toStdString(), std::string(n.next));
    EXPECT_EQ(app->Prefs->InvoiceNumber.toStdString(), std::string(n.next));
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceNextNumber,
                         ::testing::Values(NextNumber{"Plain", "41", "42"}, NextNumber{"Letters", "INV-7", "INV-8"},
                                           NextNumber{"YearAndCounter", "2025-009", "2025-010"},
                                           NextNumber{"Carry", "A-99", "A-100"}, NextNumber{"Empty", "", "2"}),
                         idOf<NextNumber>);

// E3: with "Design" and "design" both in the file, the invoice of "design"
// bills and notes "design" only, also in the next run.
TEST_F(InvoiceFills, CaseTwinsAreBilledAndNotedApart) {
    ASSERT_NO_FATAL_FAILURE(openTwins());
    const auto twin = app->ProjectKeeper->FindProject(QStringLiteral("design"), true);
    ASSERT_TRUE(twin);
    ASSERT_EQ(twin->Name(), "design");
    ASSERT_NO_FATAL_FAILURE(openWindow(twin));
    w->TaxRate->setText(QStringLiteral("0"));
    w->TaxRate2->setText(QStringLiteral("0"));
    w->MakeNotes->setChecked(true);
    EXPECT_EQ(plainInvoice("[projectname] [total]\n[>][notes][<]").toStdString(), "design $60.00\nsmall");
    const QString noted = QStringLiteral("3/10/25 Invoice #41 ($60.00) made. Status: UNPAID\nlower notes");
    delete w.data();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto a = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
    const auto b = app->ProjectKeeper->FindProject(QStringLiteral("design"), true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Notes().toStdString(), "upper notes");
    EXPECT_EQ(b->Notes().toStdString(), noted.toStdString());
}

namespace {

struct Lines {
    const char* id;
    const char* rounding;
    int increment;
    std::vector<Item> items;
    const char* expected;  // "[timefees]|[total]|[totaltime]" then the item lines
    const char* shownTotal;  // the window's Total
};
class InvoiceLinesAndTotals : public InvoiceFills, public ::testing::WithParamInterface<Lines> {};

}  // namespace

// The totals of an invoice, and the total its window shows, are the sums of
// the lines above them: money in the cents each line shows, time as each
// line shows it rounded.
TEST_P(InvoiceLinesAndTotals, AddUp) {
    const Lines& l = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignWith(l.items));
    app->Prefs->Rounding = QString::fromLatin1(l.rounding);
    app->Prefs->RoundIncr = l.increment;
    // Timed sessions are rounded; these were entered as durations.
    for (const auto& s : design->GetAllSessions())
        s->SetDoNotRound(false);
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->TaxRate->setText(QStringLiteral("0"));
    w->TaxRate2->setText(QStringLiteral("0"));
    EXPECT_EQ(plainInvoice("[timefees]|[total]|[totaltime]\n[>][hours] [amount]\n[<]").toStdString(),
              std::string(l.expected));
    EXPECT_EQ(w->Total->text().toStdString(), std::string(l.shownTotal));
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceLinesAndTotals,
                         ::testing::Values(
                             // Ten minutes at 10.00 an hour is 1.666..., shown as 1.67 on each line.
                             Lines{"CentsOfEachLine",
                                   "none",
                                   1,
                                   {{10, 10, "a", 0, false, 3}, {10, 10, "b", 0, false, 4}, {10, 10, "c", 0, false, 5}},
                                   "$5.01|$5.01|30m\n10m $1.67\n10m $1.67\n10m $1.67",
                                   "$5.01"},
                             // 50 minutes rounded up to the quarter hour bills an hour.
                             Lines{"RoundedUpToTheQuarter",
                                   "up",
                                   15,
                                   {{50, 60, "a", 0, false, 3}, {50, 60, "b", 0, false, 4}},
                                   "$120.00|$120.00|2h\n1h $60.00\n1h $60.00",
                                   "$120.00"},
                             // 29m 40s shows as 29m and bills the 29 minutes it shows.
                             Lines{"SecondsBeyondTheMinutes",
                                   "none",
                                   1,
                                   {{29, 60, "a", 0, false, 3, 40}, {29, 60, "b", 0, false, 4, 40}},
                                   "$58.00|$58.00|58m\n29m $29.00\n29m $29.00",
                                   "$58.00"}),
                         idOf<Lines>);

namespace {

struct TotalsOnly {
    const char* id;
    const char* firstPage;  // the RTF of the first page, before its "\page"
    const char* kept;  // what unrtf shows of it besides the totals
};
class InvoiceTotalsOnly : public InvoiceFills, public ::testing::WithParamInterface<TotalsOnly> {};

}  // namespace

// "Total time and cost only" keeps the first page with its totals and cuts
// the item page, at the page break itself: a paragraph that starts a new page
// ("\pagebb") is no page break, nor is the text "\page" written in the
// template (an escaped backslash before "page").
TEST_P(InvoiceTotalsOnly, KeepTheFirstPage) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed (scripts/install-deps.sh installs it)";
    const TotalsOnly& t = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignWith(
        {{90, 60, QStringLiteral("Kick-off"), 0, false, 3}, {45, 60, QStringLiteral("review"), 0, false, 4}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->pmDetails->setCurrentIndex(3);
    const QString path = make(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 ") + t.firstPage +
                                  "\\page\n[>]N:[notes]\\par\n[<]\\par\nLAST PAGE\\par\n}",
                              QStringLiteral(".rtf"));
    ASSERT_FALSE(path.isEmpty());
    const QString seen = ReadBack::Rtf(path);
    EXPECT_TRUE(seen.contains(QStringLiteral("TOTAL:$135.00 TIME:2h 15m\n"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QString::fromUtf8(t.kept))) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("N:"))) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("LAST PAGE"))) << seen.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, InvoiceTotalsOnly,
    ::testing::Values(TotalsOnly{"PageBreak", "\\pard TOTAL:[total] TIME:[totaltime]\\par\nThanks\\par\n", "Thanks\n"},
                      TotalsOnly{"ParagraphOnANewPage",
                                 "\\pard\\pagebb TOTAL:[total] TIME:[totaltime]\\par\nThanks\\par\n", "Thanks\n"},
                      TotalsOnly{"BackslashWrittenInTheText",
                                 "\\pard TOTAL:[total] TIME:[totaltime]\\par\nFiles in "
                                 "C:\\\\pages\\par\n",
                                 "Files in C:\\pages\n"}),
    idOf<TotalsOnly>);

// B7: a summary bills one line per subtotal row of the list, with the
// row's hours and money and no session's notes, rate, member or times.
TEST_F(InvoiceFills, SummaryLinesCarryTheirGroupsTotals) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed (scripts/install-deps.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(openDesignWith(
        {{90, 60, QStringLiteral("Kick-off"), 0, false, 3}, {45, 60, QStringLiteral("review"), 0, false, 4}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->pmDetails->setCurrentIndex(1);
    const QString path = make(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 "
        "[>]<[hours]|[amount]|[who]|[rate]|[notes]|[starttime]>\\par\n[<]"
        "END\\par\n}",
        QStringLiteral(".rtf"));
    ASSERT_FALSE(path.isEmpty());
    const QString seen = ReadBack::Rtf(path);
    // The main window's summary: a day, and the project within it.
    EXPECT_EQ(seen.count(QStringLiteral("<1h 30m|$90.00||||>\n")), 2) << seen.toStdString();
    EXPECT_EQ(seen.count(QStringLiteral("<45m|$45.00||||>\n")), 2) << seen.toStdString();
    EXPECT_EQ(seen.count(QLatin1Char('<')), 4) << seen.toStdString();
}

// While the window stands open, a session's new rate and the project's new
// name reach the total it shows and the invoice it makes.
TEST_F(InvoiceFills, ChangesMadeWhileOpenAreBilled) {
    ASSERT_NO_FATAL_FAILURE(openDesignWith(
        {{90, 60, QStringLiteral("Kick-off"), 0, false, 3}, {45, 60, QStringLiteral("review"), 0, false, 4}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    ASSERT_EQ(w->Total->text(), "$135.00");
    for (const auto& s : design->GetAllSessions())
        if (s->Comment() == QLatin1String("Kick-off"))
            s->SetRate(Currency::fromUnits(120));
    design->SetName(QStringLiteral("Design Studio"));
    EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$225.00"); }))
        << w->Total->text().toStdString();
    w->TaxRate->setText(QStringLiteral("0"));
    w->TaxRate2->setText(QStringLiteral("0"));
    EXPECT_EQ(
        plainInvoice("[projectname] [total]\n[>][notes] [amount]\n[<]").section(QLatin1Char('\n'), 0, 0).toStdString(),
        "Design Studio $225.00");
}

namespace {

struct Moment {
    const char* id;
    const char* zone;
    QDateTime startUtc;
    int minutes;
    const char* expected;  // "[fromdate]-[todate]" then "[date]
                           // [starttime]-[endtime] [hours]"
};
class InvoiceItemTimes : public InvoiceFills, public ::testing::WithParamInterface<Moment> {};

}  // namespace

// A session's date and times on its line are the wall clock of its own
// moment: both passes of the autumn hour, the spring night's missing hour,
// the year's last minutes; over every date, the period runs from its day to
// its day.
TEST_P(InvoiceItemTimes, AreTheWallClockOfTheSession) {
    const Moment& m = GetParam();
    ScopedTZ zone(m.zone);
    const QDateTime local = m.startUtc.toLocalTime();
    ASSERT_NO_FATAL_FAILURE(openDesignWith({}, local.date().addDays(2), QTime(12, 0)));
    const Date start = Date::fromUnixSeconds(double(m.startUtc.toSecsSinceEpoch()), local.offsetFromUtc() / 3600.0);
    ASSERT_TRUE(design->AddSession(start, m.minutes * 60, QStringLiteral("night"), nullptr, Currency(),
                                   Currency::fromUnits(60), QString(), true, false, nullptr, false, QString(), true,
                                   false));
    // The main window on every date: the period is the session's own day.
    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    main->TheUIState()->GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("All Dates"));
    main->TheUIState()->GetCurrentState()->ViewData()->SetSessionReloadNeeded(true);
    main->TheUIState()->Update(true);
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    EXPECT_EQ(plainInvoice("[fromdate]-[todate]\n[>][date] [starttime]-[endtime] [hours][<]").toStdString(),
              std::string(m.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, InvoiceItemTimes,
    ::testing::Values(
        // 02:30 summer time, an hour and a half: the clocks go back meanwhile.
        Moment{"AutumnFirstPass", "Europe/Berlin", QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC), 90,
               "10/26/25-10/26/25\n10/26/25 2:30 AM-3:00 AM 1h 30m"},
        Moment{"AutumnSecondPass", "Europe/Berlin", QDateTime(QDate(2025, 10, 26), QTime(1, 30), Qt::UTC), 60,
               "10/26/25-10/26/25\n10/26/25 2:30 AM-3:30 AM 1h"},
        // 01:30 winter time, an hour: 03:30 summer time.
        Moment{"SpringMissingHour", "Europe/Berlin", QDateTime(QDate(2025, 3, 30), QTime(0, 30), Qt::UTC), 60,
               "3/30/25-3/30/25\n3/30/25 1:30 AM-3:30 AM 1h"},
        // 23:30 on New Year's Eve in New York is 04:30 UTC on 1 January.
        Moment{"YearsLastHalfHour", "America/New_York", QDateTime(QDate(2026, 1, 1), QTime(4, 30), Qt::UTC), 20,
               "12/31/25-12/31/25\n12/31/25 11:30 PM-11:50 PM 20m"}),
    idOf<Moment>);

namespace {

struct DueText {
    const char* id;
    const char* typed;
    const char* expected;  // [due], invoiced on 3/10/25 at noon
};
class InvoiceDueTyped : public InvoiceFills, public ::testing::WithParamInterface<DueText> {};

}  // namespace

// The due field's text as days: a number of days on from today; anything
// that is no number of days a date can be (no number, a number past any
// calendar) gives today, and the invoice is made all the same.
TEST_P(InvoiceDueTyped, GivesADate) {
    const DueText& d = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{60, 60, QStringLiteral("one"), 0, false, 3}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->lDue->setText(QString::fromUtf8(d.typed));
    EXPECT_EQ(plainInvoice("[due]\n[>][<]").section(QLatin1Char('\n'), 0, 0).toStdString(), std::string(d.expected));
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceDueTyped,
                         ::testing::Values(DueText{"Fortnight", "14", "3/24/25"}, DueText{"Empty", "", "3/10/25"},
                                           DueText{"Words", "soon", "3/10/25"},
                                           DueText{"PastAnyCalendar", "1e300", "3/10/25"},
                                           DueText{"NotANumber", "nan", "3/10/25"},
                                           DueText{"Endless", "inf", "3/10/25"}),
                         idOf<DueText>);

// Opening the invoice window and closing it without typing leaves the
// project's billing contact as it was, character for character, in the
// next run too.
TEST_F(InvoiceFills, ClosingWithoutTypingLeavesTheContact) {
    clock->setNow(wallClockMs(QDate(2025, 3, 10), QTime(12, 0)));
    app->CreateDefaultData();
    app->Prefs->TaxRate1 = 6;
    auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(d, true, false);
    d->Contact->NameOfCompany = QStringLiteral("  Acme\u00A0GmbH  ");
    d->Contact->NameOfPerson = QStringLiteral("Ana\tLee");
    d->Contact->Address = QStringLiteral("Main St 1\r\nBack door\u2028Bonn");
    d->Contact->City = QStringLiteral("city");  // a town that happens to read as the hint
    d->Contact->Zip = QStringLiteral("=53111");
    d->Contact->TaxRate = 7.125;
    d->Contact->TaxRate2 = -1;
    ASSERT_TRUE(add(d, {60, 60, QStringLiteral("one"), 0, false, 3}));
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->close();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Contact->NameOfCompany.toStdString(), QStringLiteral("  Acme\u00A0GmbH  ").toStdString());
    EXPECT_EQ(again->Contact->NameOfPerson.toStdString(), "Ana\tLee");
    EXPECT_EQ(again->Contact->Address.toStdString(), QStringLiteral("Main St 1\r\nBack door\u2028Bonn").toStdString());
    EXPECT_EQ(again->Contact->City.toStdString(), "city");
    EXPECT_EQ(again->Contact->Zip.toStdString(), "=53111");
    EXPECT_EQ(again->Contact->TaxRate, 7.125);
    EXPECT_EQ(again->Contact->TaxRate2, -1);
}

// D7: what the user types into the billing fields is the contact the next
// run reads: a city of 20,000 characters ending beyond the BMP, a person's
// name with a no-break space and a tab, an address of two lines whose first
// holds a no-break space.
TEST_F(InvoiceFills, TypedContactIsKeptAsTyped) {
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{60, 60, QStringLiteral("one"), 0, false, 3}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    const QString city = QString(19998, QLatin1Char('x')) + QStringLiteral("😀");
    const QString person = QStringLiteral("Ana\u00A0Lee\t");
    const QString address = QStringLiteral("10\u00A0Rue de la Paix\n75008 Paris");
    const auto typeInto = [](QWidget* field, const std::function<void()>& type) {
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(field, &in);
        type();
        QApplication::sendEvent(field, &out);
    };
    typeInto(w->City, [&] { w->City->setText(city); });
    typeInto(w->ContactPerson, [&] { w->ContactPerson->setText(person); });
    typeInto(w->Address, [&] { w->Address->setPlainText(address); });
    w->close();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Contact->City.size(), 20000);
    EXPECT_TRUE(again->Contact->City == city) << "the city's end: " << again->Contact->City.right(4).toStdString();
    EXPECT_EQ(again->Contact->NameOfPerson.toStdString(), person.toStdString());
    EXPECT_EQ(again->Contact->Address.toStdString(), address.toStdString());
}

// Two projects whose names differ only in letter case, both in the main
// window's view: the invoice names both, in the order of their first rows,
// and its default file name too; their project notes tag stays as typed and
// neither project is noted.
TEST_F(InvoiceFills, CaseTwinsInOneInvoiceAreBothNamed) {
    ASSERT_NO_FATAL_FAILURE(openTwins());
    const auto upper = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
    const auto lower = app->ProjectKeeper->FindProject(QStringLiteral("design"), true);
    ASSERT_TRUE(upper && lower);
    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    ViewData* view = main->TheUIState()->GetCurrentState()->ViewData();
    view->SetDateByString(QStringLiteral("All Dates"));
    view->SetShowAllProjects(true);
    view->SetSessionReloadNeeded(true);
    main->TheUIState()->Update(true);
    ASSERT_TRUE(main->filemakeInvoice_Action());
    w = newest<InvoiceGenerator>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->MultiProjects);
    w->pmDetails->setCurrentIndex(0);
    w->MakeNotes->setChecked(true);
    w->MarkBilled->setChecked(false);
    w->TaxRate->setText(QStringLiteral("0"));
    w->TaxRate2->setText(QStringLiteral("0"));
    // The projects in the order the list shows their sessions.
    QStringList names;
    for (int row = 0; row < w->MySessionBox->RowCount(); ++row)
        if (const auto s = w->MySessionBox->GetSession(row))
            names << (s->Comment() == QLatin1String("big") ? QStringLiteral("Design") : QStringLiteral("design"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(
        plainInvoice("[projectname] [total] [projectnotes]\n[>][<]").section(QLatin1Char('\n'), 0, 0).toStdString(),
        (names.join(", ") + " $180.00 [projectnotes]").toStdString());
    ASSERT_FALSE(dialogs.saveRequests.isEmpty());
    EXPECT_EQ(dialogs.saveRequests.last().name.toStdString(), (names.join(", ") + " Invoice #41.txt").toStdString());
    EXPECT_EQ(upper->Notes(), "upper notes");
    EXPECT_EQ(lower->Notes(), "lower notes");
}

namespace {

struct Refused {
    const char* id;
    const char* locale;
    const char* typed;
};
class InvoiceRefusedRate : public InvoiceFills, public ::testing::WithParamInterface<Refused> {};

}  // namespace

// A tax rate that is no rate is named to the user and makes no invoice: no
// file, no number handed out, rather than an invoice taxed at 0 or at a
// figure the user never meant.
TEST_P(InvoiceRefusedRate, MakesNoInvoice) {
    const Refused& r = GetParam();
    ScopedLocale locale(QString::fromLatin1(r.locale));
    ASSERT_NO_FATAL_FAILURE(openDesignWith({{60, 60, QStringLiteral("one"), 0, false, 3}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    w->TaxRate2->setText(QString::fromUtf8(r.typed));
    EXPECT_TRUE(make("[tax2]\n[>][<]", QStringLiteral(".txt"), false).isEmpty());
    EXPECT_TRUE(dialogs.asked.join("|").contains(QString::fromUtf8(r.typed).trimmed()))
        << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(app->Prefs->InvoiceNumber, "41");
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceRefusedRate,
                         ::testing::Values(Refused{"Words", "en_US", "abc"}, Refused{"Negative", "en_US", "-5"},
                                           Refused{"NotANumber", "en_US", "nan"},
                                           Refused{"PastAnyAmount", "en_US", "1e300"},
                                           Refused{"GermanGroupingOrDecimal", "de_DE", "7.125"}),
                         idOf<Refused>);

// Items marked done by the invoice while done items are left out leave the
// window's list: its total drops to nothing at once, and the next invoice
// bills none of them again.
TEST_F(InvoiceFills, ItemsMarkedDoneLeaveTheTotal) {
    ASSERT_NO_FATAL_FAILURE(openDesignWith(
        {{90, 60, QStringLiteral("Kick-off"), 0, false, 3}, {45, 60, QStringLiteral("review"), 0, false, 4}}));
    ASSERT_NO_FATAL_FAILURE(openWindow(design));
    if (!w->DontIncludeComplete->isChecked())
        w->DontIncludeComplete->click();
    w->MarkBilled->setChecked(true);
    w->TaxRate->setText(QStringLiteral("0"));
    w->TaxRate2->setText(QStringLiteral("0"));
    ASSERT_EQ(w->Total->text(), "$135.00");
    EXPECT_EQ(plainInvoice("[total] [totaltime]\n[>][<]").toStdString(), "$135.00 2h 15m");
    ASSERT_FALSE(w.isNull()) << "billing every visible item keeps the window open";
    EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$0"); })) << w->Total->text().toStdString();
    EXPECT_EQ(plainInvoice("[total] [totaltime]\n[>][notes][<]").toStdString(), "$0 0m");
}
