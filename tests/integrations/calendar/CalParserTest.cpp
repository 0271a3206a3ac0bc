// Event titles and notes made from sessions, and what is read back out of
// an event's text.
#include "integrations/calendar/CalParser.h"
#include "tests/sync/CloudRecordsFixture.h"

#include <QLocale>

namespace {

using CalParser::SessionText;

SessionText shed(const QString& notes, const QString& category = "Design") {
    SessionText s;
    s.projectName = "Garden Shed";
    s.jobNumber = "GS-12";
    s.categoryName = category;
    s.comment = notes;
    return s;
}

TEST(CalParserText, TitlesAndNotesForExport) {
    const QString roof40 = "sketches for the roof and the north wall";
    ASSERT_EQ(roof40.size(), 40);
    SessionText expense = shed("", "No category");
    expense.expenseAmountText = "$12.50";
    SessionText imported = shed("Site visit: poured the slab");
    imported.madeInBW = false;

    struct Row {
        const char* name;
        SessionText session;
        QString made;         // MakeTitle
        QString current;      // the event's title before a merge
        QString merged;       // MergeTitle
        QString exportNotes;  // MakeCommentForExport with the merged title
    } rows[] = {
        {"short notes", shed("sketches for the roof"), "Garden Shed \u2014 [Design]  sketches for the roof",
         "Garden Shed \u2014 old", "Garden Shed \u2014 [Design] sketches for the roof", "sketches for the roof"},
        {"40 characters cut at 30", shed(roof40), "Garden Shed \u2014 [Design]  sketches for the roof and the ...",
         "Team call", "Team call \u2014 [Design] sketches for the roof and the ...", roof40},
        {"no category, no notes", shed("", "No category"), "Garden Shed", "Garden Shed", "Garden Shed", ""},
        {"expense", expense, "Garden Shed \u2014 ($12.50)", "Lunch \u2014 x", "Lunch \u2014 ($12.50)", ""},
        {"category without notes ends in a blank", shed(""), "Garden Shed \u2014 [Design] ", "Team call",
         "Team call \u2014 [Design]", ""},
        {"one-character note is none", shed("x"), "Garden Shed \u2014 [Design] ", "Call", "Call \u2014 [Design]",
         "x"},
        {"30 characters get no dots", shed(QString(30, 'a')), "Garden Shed \u2014 [Design]  " + QString(30, 'a'),
         "Call", "Call \u2014 [Design] " + QString(30, 'a'), QString(30, 'a')},
        {"31 characters", shed(QString(31, 'a')), "Garden Shed \u2014 [Design]  " + QString(30, 'a') + "...", "Call",
         "Call \u2014 [Design] " + QString(30, 'a') + "...", QString(31, 'a')},
        // Only the prefix an import puts in front ("A: ") is taken off the
        // notes, as it stands; notes that merely begin with the same
        // letters are written whole, and in another case the prefix is an
        // edit of the notes, and written.
        {"notes starting with the short title", shed("Abc"), "Garden Shed \u2014 [Design]  Abc", "A",
         "A \u2014 [Design] Abc", "Abc"},
        {"notes starting with the import's prefix", shed("A: bc"), "Garden Shed \u2014 [Design]  A: bc", "A",
         "A \u2014 [Design] bc", "bc"},
        {"notes giving the short title in another case", shed("abc"), "Garden Shed \u2014 [Design]  abc", "A",
         "A \u2014 [Design] abc", "abc"},
        {"line-break marker", shed("first^rsecond"), "Garden Shed \u2014 [Design]  first", "A",
         "A \u2014 [Design] first", "first^rsecond"},
        {"imported session written back", imported, "Garden Shed \u2014 [Design]  Site visit: poured the slab",
         "Site visit \u2014 [Design]", "Site visit \u2014 [Design]", "poured the slab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CalParser::MakeTitle(row.session), row.made);
        const QString merged = CalParser::MergeTitle(row.session, row.current);
        EXPECT_EQ(merged, row.merged);
        EXPECT_EQ(CalParser::MakeCommentForExport(row.session, merged), row.exportNotes);
    }

    SessionText partial = shed("pour\u2202 slab");
    partial.projectName = "Shed\u2202";
    EXPECT_EQ(CalParser::MakeTitle(partial), "Shed\u2202 \u2014 [Design]  pour\u2202 slab");
    EXPECT_EQ(CalParser::GetTitleShort("  Site visit \u2014 [Design] \u2014 x"), "Site visit");
    EXPECT_EQ(CalParser::GetTitleShort(" Team call "), "Team call");
}

class CalParserRecords : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        design = newCategory("Design", Currency());
        newCategory("Client A", Currency());
        newCategory("Graphic Design", Currency());
        newCategory("Phase [2]", Currency());
    }
    void TearDown() override {
        QLocale::setDefault(QLocale(QLocale::C));
        CloudRecordsFixture::TearDown();
    }
    std::shared_ptr<Category> design;
};

TEST_F(CalParserRecords, CategoriesFromBracketsAndHashes) {
    struct Row {
        const char* text;
        const char* category;  // "" for none
    } rows[] = {
        {"Call [Nobody] [Design]", "Design"},
        {"Call [Client A] [Design]", "Client A"},
        {"Call #Design today", "Design"},
        {"Call #design", "Design"},
        {"#Design", ""},
        {"Call #Graphic Design", ""},
        {"Call [] [Design]", ""},  // an empty pair of brackets ends the bracket phase
        {"Call [] #Design", "Design"},
        // A name with brackets of its own, as titles give it.
        {"Garden Shed \u2014 [Phase [2]]  roof", "Phase [2]"},
        {"Call [Phase [3]] [Design]", "Design"},
        {"Call [Phase [2]", ""},
        {"Nothing here", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto found = CalParser::GetCategory(row.text);
        EXPECT_EQ(found ? found->Name() : QString(), QString(row.category));
    }
}

TEST_F(CalParserRecords, AmountsInTitlesUnderTwoLocales) {
    struct Row {
        const char* locale;
        const char* symbol;
        QString title;
        double amount;
    } rows[] = {
        {"en_US", "$", "Garden Shed \u2014 ($12.50)", 12.50},
        {"en_US", "$", "Garden Shed \u2014 12.50 \u20AC [Design]", 12.50},
        {"en_US", "$", "Lunch 1,250.00$", 1250.00},
        {"en_US", "$", "Room [250]", 0},
        {"en_US", "$", "Fee \u20AC5", 5},
        {"en_US", "$", "Two $3 and $4", 3},
        {"en_US", "$", "After 7\u00A3 and 8\u00A3", 7},
        {"en_US", "kr", "Taxi kr 40", 40},
        {"en_US", "$", "No amount 40", 0},
        {"de_DE", "\u20AC", "Essen 1.250,00 \u20AC", 1250.00},
        {"de_DE", "\u20AC", "Essen \u20AC 12,50", 12.50},
        // Group marks of other locales, and a dot before two decimals read
        // as a decimal point whatever the locale.
        {"fr_FR", "\u20AC", "Repas 1\u202F250,00 \u20AC", 1250.00},
        {"de_DE", "$", "Lunch $12.50", 12.50},
        {"en_IN", "\u20B9", "Hotel \u20B91,25,000.00", 125000.00},
        {"de_CH", "CHF", "Hotel CHF 1'250.00", 1250.00},
        // Symbols that would break or widen the sign set when pasted in raw.
        {"en_US", "\\", "Fee \\7", 7},
        {"en_US", "]", "Fee ]9", 9},
        {"en_US", "A-Z", "Meeting Q 25 people", 0},
        {"en_US", "A-Z", "Fee A-Z11", 11},
        // Beyond what an expense can be (ten billion): no amount, never the
        // largest amount there is.
        {"en_US", "$", "Fee $99999999999999999999", 0},
        {"en_US", "$", "Fee $9999999999.99", 9999999999.99},
        // Refunds: a minus touching the amount or its sign, as this program
        // writes amounts below zero ("$-12.50") and people type them; a dash
        // standing apart, or inside a code, is no minus.
        {"en_US", "$", "Garden Shed \u2014 ($-12.50) returned bricks", -12.50},
        {"en_US", "$", "Refund -$12.50", -12.50},
        {"en_US", "$", "Refund \u2212$3", -3},
        {"de_DE", "\u20AC", "Gutschrift -12,50 \u20AC", -12.50},
        {"de_DE", "\u20AC", "Garden Shed \u2014 (\u20AC-1.250,00)", -1250.00},
        {"en_US", "$", "Lunch - $12.50", 12.50},
        {"en_US", "$", "Room GS-12 \u20AC", 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.toStdString() + " / " + row.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        EXPECT_EQ(CalParser::GetExpense(row.title), Currency::fromDouble(row.amount));
    }
}

TEST_F(CalParserRecords, SnapshotOfAnExpense) {
    auto p = newProject("Garden Shed");
    auto e = p->AddExpense(Date::now(), 0, "receipt", design, Currency::fromCents(1250), Currency(), QString(),
                           true, false, nullptr, false, QString(), true);
    ASSERT_NE(e, nullptr);
    CalParser::SetMoneyFormatter([](Currency c) { return "USD " + c.toString(); });
    const SessionText text = CalParser::Snapshot(*e);
    CalParser::SetMoneyFormatter(nullptr);
    EXPECT_EQ(text.projectName, "Garden Shed");
    EXPECT_EQ(text.categoryName, "Design");
    EXPECT_EQ(text.expenseAmountText, "USD 12.5");
    EXPECT_EQ(CalParser::MakeTitle(text), "Garden Shed \u2014 (USD 12.5) [Design]  receipt");
}

}  // namespace
