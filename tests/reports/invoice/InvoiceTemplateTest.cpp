// The invoice template engine filled directly, without a window: tags,
// item lines, escaping for rich text, totals and taxes.
#include "reports/invoice/InvoiceTemplate.h"

#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace InvoiceTemplate;

namespace {

// The values are ready text, so nothing here is computed: the amount is what the rate and hours
// would give (10.00 x 1.5 = 15.00) only because it was written so. Date and notes differ from case
// to case to tell rows apart, and an empty rate gives a line with nothing in place of [rate].
Row session(QString date, QString notes, QString rate = QStringLiteral("$10.00")) {
    Row r;
    r.kind = RowKind::Session;
    r.date = std::move(date);
    r.startTime = QStringLiteral("9:00 AM");
    r.endTime = QStringLiteral("10:30 AM");
    r.hours = QStringLiteral("1h 30m");
    r.who = QStringLiteral("Ann");
    r.initials = QStringLiteral("AN");
    r.amount = QStringLiteral("$15.00");
    r.category = QStringLiteral("Design");
    r.notes = std::move(notes);
    r.rate = std::move(rate);
    return r;
}

// The label travels in the date field, so [date] prints it. With who and rate left empty, a block
// of [date]|[who]|[hours]|[amount]|[rate] becomes "March||3h|$30.00|".
Row subtotal(QString label) {
    Row r;
    r.kind = RowKind::Subtotal;
    r.date = std::move(label);
    r.hours = QStringLiteral("3h");
    r.amount = QStringLiteral("$30.00");
    return r;
}

// Only the kind is set. Such a row gives an empty line, without even the separators that the block
// has between its tags.
Row blank() {
    Row r;
    r.kind = RowKind::Blank;
    return r;
}

// Baseline that a test adjusts before filling. The extension decides whether values are escaped
// for rich text or go in as they are, so it has to match the kind of template passed along.
Inputs inputs(QString ext) {
    Inputs in;
    in.extension = std::move(ext);
    in.number = QStringLiteral("1042");
    in.clientName = QStringLiteral("Acme");
    in.projectNames = QStringLiteral("Design");
    in.projectNotes = QStringLiteral("Old note");
    in.today = QStringLiteral("3/14/25");
    in.totalTime = QStringLiteral("3h");
    // A fixed locale keeps the reading of rates independent of the settings of the machine that
    // runs the tests.
    in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // Totals pass through this formatter and lose trailing zeros (30 becomes "$30"), while the
    // amounts of rows are text already and keep theirs ("$15.00").
    in.money = [](Currency c) { return QStringLiteral("$") + c.roundedToCents().toString(); };
    // Zero whatever is asked for, hence the "$0" for [total] in the cases below. A test that needs
    // real sums puts its own function here.
    in.totalMoney = [](bool, bool, bool) { return Currency(); };
    return in;
}

// For templates that must succeed. A refusal is reported with the engine's own message; EXPECT is
// used because the ASSERT macros cannot return from a function that has a value to return.
QString fill(const QString& tpl, const Inputs& in) {
    const Result r = Fill(tpl, in);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.text;
}

}  // namespace

// ------------------------------------------------------------------ Encode

TEST(InvoiceEncode, EscapesAsPlainRichText) {
    struct Case {
        const char* name;
        QString text;
        QString ext;
        QString want;
    };
    const Case cases[] = {
        {"empty text", QString(), QStringLiteral(".rtf"), QString()},
        {"not rich text", QStringLiteral("a}b\\c\nCafé"), QStringLiteral(".txt"), QStringLiteral("a}b\\c\nCafé")},
        {"kind ignores case", QStringLiteral("Café"), QStringLiteral(".RTF"), QStringLiteral("{\\uc1 Caf\\u233\\'3f}")},
        // A group of its own, which also ends the count that Unicode escapes
        // need with the value, whatever follows it in the template.
        {"Café", QStringLiteral("Café"), QStringLiteral(".rtf"), QStringLiteral("{\\uc1 Caf\\u233\\'3f}")},
        {"line ends: LF, CR LF and a lone CR are one break each", QStringLiteral("a\nb\r\nc\rd\r\r\ne"),
         QStringLiteral(".rtf"), QStringLiteral("{a\\par b\\par c\\par d\\par\\par e}")},
        {"a break at the end", QStringLiteral("a\r\n"), QStringLiteral(".rtf"), QStringLiteral("{a\\par}")},
        {"a pasted line break (vertical tab)", QStringLiteral("a\vb"), QStringLiteral(".rtf"),
         QStringLiteral("{a\\line b}")},
        {"open brace and backslash", QStringLiteral("{x\\y"), QStringLiteral(".rtf"),
         QStringLiteral("{\\{x\\\\y}")},
        // Braces as typed: escaped, never dropped or left to open a group.
        {"braces of a company", QStringLiteral("Acme {West}"), QStringLiteral(".rtf"),
         QStringLiteral("{Acme \\{West\\}}")},
        {"a typed } before letters is no control word", QStringLiteral("Smith}b Ltd"), QStringLiteral(".rtf"),
         QStringLiteral("{Smith\\}b Ltd}")},
        {"} before par", QStringLiteral("x}par"), QStringLiteral(".rtf"), QStringLiteral("{x\\}par}")},
        {"Hangul", QStringLiteral("한"), QStringLiteral(".rtf"), QStringLiteral("{\\uc1 \\u-10916\\'3f}")},
        {"outside the BMP as two surrogates", QStringLiteral("😀!"), QStringLiteral(".rtf"),
         QStringLiteral("{\\uc1 \\u-10179\\'3f\\u-8704\\'3f!}")},
        {"escape then digit", QStringLiteral("é1"), QStringLiteral(".rtf"), QStringLiteral("{\\uc1 \\u233\\'3f1}")},
        {"no-break space, line separator, private use", QString::fromUtf16(u"a\u00A0b\u2028c\uE000"),
         QStringLiteral(".rtf"), QStringLiteral("{\\uc1 a\\u160\\'3fb\\u8232\\'3fc\\u-8192\\'3f}")},
        {"a tab is the tab control word", QStringLiteral("a\tb\t1"), QStringLiteral(".rtf"),
         QStringLiteral("{a\\tab b\\tab 1}")},
        {"spaces at both ends stay", QStringLiteral(" Ann "), QStringLiteral(".rtf"), QStringLiteral("{ Ann }")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.text, c.ext), c.want) << c.name;
}

// The text is changed in place. A backslash before a line feed is a paragraph break in RTF, and
// the filled rich-text lines further down end in the same two characters.
TEST(InvoiceEncode, FixParagraphReturnsMarksOnlyTheFirstLineEnd) {
    QString t = QStringLiteral("a\nb\nc");
    FixParagraphReturns(t);
    EXPECT_EQ(t, QStringLiteral("a\\\nb\nc"));
}

// ------------------------------------------------------------------ filling

TEST(InvoiceFill, TemplateCases) {
    struct Case {
        const char* name;
        QString tpl;
        QString ext;
        std::vector<Row> rows;
        QString want;
        // Runs after the rows are in place, so it may change them too; nullptr leaves the inputs
        // as they are.
        std::function<void(Inputs&)> tweak;
    };
    // The block has no line end of its own: Fill adds one after each row. With "\nT" behind the
    // block, the last row is therefore followed by two line feeds, the added one and the
    // template's.
    const QString block = QStringLiteral("[>][date] [notes] [rate][<]");
    // The first template has no item markers at all and is still filled, because it has no rows to
    // place. Most others carry an empty [>][<] or a real block, and the markers themselves are
    // gone from the result.
    const Case cases[] = {
        {"tags in capitals", QStringLiteral("No [NUMBER] for [ClientName]"), QStringLiteral(".txt"), {},
         QStringLiteral("No 1042 for Acme"), nullptr},
        {"broken tag kept", QStringLiteral("{\\b [num}ber] [>][<]"), QStringLiteral(".rtf"), {},
         QStringLiteral("{\\b [num}ber] "), nullptr},
        {"three rows in order, then the rest", QStringLiteral("H\n") + block + QStringLiteral("\nT"),
         QStringLiteral(".txt"),
         {session(QStringLiteral("d1"), QStringLiteral("n1")), session(QStringLiteral("d2"), QStringLiteral("n2")),
          session(QStringLiteral("d3"), QStringLiteral("n3"))},
         QStringLiteral("H\nd1 n1 $10.00\nd2 n2 $10.00\nd3 n3 $10.00\n\nT"), nullptr},
        {"subtotal bold, blank row, empty rate", QStringLiteral("[>][date]|[who]|[hours]|[amount]|[rate][<]"),
         QStringLiteral(".txt"),
         {subtotal(QStringLiteral("March")), blank(), session(QStringLiteral("d1"), QString(), QString())},
         QStringLiteral("March||3h|$30.00|\n\nd1|Ann|1h 30m|$15.00|\n"), nullptr},
        // An item tag around the block takes the first row's value; each line
        // keeps its own row's, however often the block names the tag.
        {"item tag also above the block", QStringLiteral("Date: [date] ") + block, QStringLiteral(".txt"),
         {session(QStringLiteral("d1"), QStringLiteral("a")), session(QStringLiteral("d2"), QStringLiteral("b"))},
         QStringLiteral("Date: d1 d1 a $10.00\nd2 b $10.00\n"), nullptr},
        {"item tag twice in the block", QStringLiteral("[>][date]/[DATE];[amount][<]"), QStringLiteral(".txt"),
         {session(QStringLiteral("d1"), QString()), session(QStringLiteral("d2"), QString())},
         QStringLiteral("d1/d1;$15.00\nd2/d2;$15.00\n"), nullptr},
        {"item tag after a block without it", QStringLiteral("[>][notes][<] last: [date]"), QStringLiteral(".txt"),
         {session(QStringLiteral("d1"), QStringLiteral("a")), session(QStringLiteral("d2"), QStringLiteral("b"))},
         QStringLiteral("a\nb\n last: d1"), nullptr},
        {"two projects: names listed, project notes kept", QStringLiteral("[projectname] [projectnotes] [>][<]"),
         QStringLiteral(".txt"), {}, QStringLiteral("A, B [projectnotes] "),
         [](Inputs& in) {
             // With several projects there is no single note to show, so [projectnotes] stays in
             // the text as a tag, while the case after this one has it replaced by "Old note".
             in.multiProjects = true;
             // The list arrives already joined; [projectname] prints it as it is.
             in.projectNames = QStringLiteral("A, B");
         }},
        {"one project: its notes", QStringLiteral("[projectnotes][>][<]"), QStringLiteral(".txt"), {},
         QStringLiteral("Old note"), nullptr},
        {"user text never read as a tag", QStringLiteral("[clientname] [total] ") + block, QStringLiteral(".txt"),
         {session(QStringLiteral("d1"), QStringLiteral("[rate] [>]")), session(QStringLiteral("d2"), QString())},
         QStringLiteral("[total] $0 d1 [rate] [>] $10.00\nd2  $10.00\n"),
         [](Inputs& in) { in.clientName = QStringLiteral("[total]"); }},
        // The value's skip count ends with its group: the template's own
        // "\u322\'b3" (ł, then its fallback byte) after it still skips the
        // fallback, and the letter after "José" is the template's.
        {"the template's escapes after a value keep their count",
         QStringLiteral("{\\rtf1 [clientname]Zap\\u322\\'b3ata 7[>][<]}"), QStringLiteral(".rtf"), {},
         QStringLiteral("{\\rtf1 {\\uc1 Jos\\u233\\'3f}Zap\\u322\\'b3ata 7}"),
         [](Inputs& in) { in.clientName = QStringLiteral("José"); }},
        {"a control word of the template ends where the value starts",
         QStringLiteral("{\\rtf1\\tab[clientname]\\tab[>][<]}"), QStringLiteral(".rtf"), {},
         QStringLiteral("{\\rtf1\\tab{Acme}\\tab}"), nullptr},
        {"a value's ] never closes a tag the template opened", QStringLiteral("[[clientname] [>][date][<]"),
         QStringLiteral(".txt"), {session(QStringLiteral("d1"), QString())}, QStringLiteral("[date] d1\n"),
         [](Inputs& in) { in.clientName = QStringLiteral("date]"); }},
        // Private-use characters are the user's and the template's own too.
        {"private-use characters stay as typed", QString::fromUtf16(u"\uE000 [clientname] \uE001\uE0000 [>][<]"),
         QStringLiteral(".txt"), {}, QString::fromUtf16(u"\uE000 \uE000\uE001[\\\uE0001 \uE001\uE0000 "),
         [](Inputs& in) { in.clientName = QString::fromUtf16(u"\uE000\uE001[\\\uE0001"); }},
        {"rich-text notes: lines joined by \\line, a typed \\par and } kept", QStringLiteral("[>][notes][<]"),
         QStringLiteral(".rtf"), {session(QStringLiteral("d"), QStringLiteral("one\ntwo} \\par"))},
         QStringLiteral("{one\\line two\\} \\\\par}\\\n"), nullptr},
        {"totals only cuts the item page", QStringLiteral("{\\rtf1 [total]\\PAGE [>][date][<]}"),
         QStringLiteral(".rtf"), {session(QStringLiteral("d1"), QString())}, QStringLiteral("{\\rtf1 {$0}}"),
         [](Inputs& in) { in.details = 3; }},
        {"a typed \\page is no page break", QStringLiteral("[clientname] [total]\\page [>][date][<]"),
         QStringLiteral(".rtf"), {}, QStringLiteral("{a\\\\page b} {$0}}"),
         [](Inputs& in) {
             // Details of 3 asks for the totals only: the text is cut at the template's page break
             // and one closing brace is put at the end. This template opens no group of its own,
             // so the last brace of the expected text is that added one.
             in.details = 3;
             // Escaped, the value becomes {a\\page b}, which still contains the letters \page. A
             // plain search of the filled text would cut there and lose the total.
             in.clientName = QStringLiteral("a\\page b");
         }},
        {"only selected rows", QStringLiteral("[>][date],[<]"), QStringLiteral(".txt"),
         {session(QStringLiteral("a"), QString()), session(QStringLiteral("b"), QString())},
         QStringLiteral("b,\n"),
         [](Inputs& in) {
             // Limits the lines to selected rows. The other cases leave this setting alone and get
             // their rows although none is marked as selected.
             in.showWhat = 1;
             // Only the second row is marked, so the "a" row must leave no line behind, not even
             // an empty one.
             in.rows[1].selected = true;
         }},
    };
    for (const Case& c : cases) {
        // Fresh inputs for each case, so that what one tweak changes cannot reach the next.
        Inputs in = inputs(c.ext);
        in.rows = c.rows;
        // Calling an empty std::function throws, so the cases given nullptr must skip this.
        if (c.tweak)
            c.tweak(in);
        EXPECT_EQ(fill(c.tpl, in).toStdString(), c.want.toStdString()) << c.name;
    }
}

// Covers both outcomes of a template without a complete pair of markers: refused when a row needs
// a line, made when none does.
TEST(InvoiceFill, MissingMarkersGiveTheThreePartMessage) {
    Inputs in = inputs(QStringLiteral(".rtf"));
    in.vendorURL = QStringLiteral("https://example.org");
    // The session is what makes the template unusable; with the blank row alone the same kind of
    // template passes, as the second half shows.
    in.rows = {blank(), session(QStringLiteral("d"), QString())};
    // Only the closing marker is missing here, yet the message names both tags.
    const Result r = Fill(QStringLiteral("[>] no end"), in);
    EXPECT_FALSE(r.ok);
    const QStringList parts = r.message.split(QStringLiteral("\n\n"));
    // Stops the test if the count is wrong, since the checks below index into the list.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], QStringLiteral("Your invoice could not be generated because the tags [>] and [<] are missing. "));
    EXPECT_TRUE(parts[1].startsWith(QStringLiteral("These tags are used to show Bellwick")));
    EXPECT_TRUE(parts[2].contains(QStringLiteral("from https://example.org.  You may also choose")));

    // No rows needing a line: the invoice is made; blank rows still land
    // before the lone marker, and the missing block is only logged.
    LogCapture log;
    in.rows = {blank()};
    const Result blankOnly = Fill(QStringLiteral("a[>]b"), in);
    EXPECT_TRUE(blankOnly.ok);
    // The inputs are still for rich text, so the blank row is a backslash and a line feed; in
    // plain text it would be the line feed alone. The [>] stays in the text because it has no
    // partner.
    EXPECT_EQ(blankOnly.text, QStringLiteral("a\\\n[>]b"));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Failed to remove final [>] and [<]")));
}

// Cutting at a page break that does not exist must not cost the template any text: the invoice
// counts as made, and the failed cut shows only in the log.
TEST(InvoiceFill, TotalsOnlyWithoutPageBreakWarnsAndCutsNothing) {
    LogCapture log;
    Inputs in = inputs(QStringLiteral(".rtf"));
    in.details = 3;
    // There are no rows, so the block disappears and the two spaces that stood around it remain.
    EXPECT_EQ(fill(QStringLiteral("x [>][date][<] y"), in), QStringLiteral("x  y"));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Failed to delete last page of invoice")));
}

// ------------------------------------------------------------------ taxes

TEST(InvoiceTax, RoundedOnceToCents) {
    struct Case {
        const char* rate;
        const char* base;
        const char* want;
    };
    // Several bases are picked so that rounding in two steps would show. 8.25% of 100.06 is
    // 8.25495, which rounds to 8.25; rounded first to four places it would be 8.2550 and then
    // 8.26. In the same way 1.07 at 8.875% is 0.0949625, so 0.09, and 1.76 at 19.6% is 0.34496, so
    // 0.34.
    const Case cases[] = {
        {"7.5", "10", "0.75"},      {"7.5", "0.1", "0.01"},   {"8.25", "100.06", "8.25"},
        {"8.875", "1.07", "0.09"},  {"19.6", "1.76", "0.34"}, {"0", "99", "0"},
        {"7.5", "-0.1", "-0.01"},
        // An exact half cent goes away from zero.
        {"5", "0.1", "0.01"},       {"5", "-0.1", "-0.01"},   {"50", "0.01", "0.01"},
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const Case& c : cases) {
        Currency base;
        // Without a parsed base the comparison below would say nothing about the tax, so the test
        // stops here.
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(c.base), &base));
        // A refused rate makes value() throw and fails the test, rather than passing for a rate of
        // 0.
        EXPECT_EQ(Tax(ParseRate(QString::fromLatin1(c.rate), us).value(), base).toString(), QString::fromLatin1(c.want))
            << c.rate << "% of " << c.base;
    }
}

// A rate goes from typed text to a number and back to text. The text shown has the locale's
// decimal sign but no grouping and no trailing zeros: "1,000.00" is read as 1000 and shown as
// "1000".
TEST(InvoiceTax, RateTextRoundTripsInTheLocale) {
    struct Case {
        QLocale locale;
        const char* typed;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "7.5", "7.5", "7.5"},
        {QLocale(QLocale::German, QLocale::Germany), "7,5", "7.5", "7,5"},
        // Grouped, at the highest rate there is (a thousand percent).
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,000.00", "1000", "1000"},
        {QLocale(QLocale::French, QLocale::France), "1\u202F000,0", "1000", "1000"},
        {QLocale(QLocale::French, QLocale::France), "1 000,00", "1000", "1000"},
        {QLocale(QLocale::German, QLocale::Switzerland), "1'000.0", "1000", "1000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "999.25", "999.25", "999.25"},
        {QLocale(QLocale::French, QLocale::France), "999,5", "999.5", "999,5"},
    };
    for (const Case& c : cases) {
        // A refused text becomes -1, a value no case expects, so it fails the checks below with
        // its typed text named. The typed text is decoded as UTF-8 because it can hold separators
        // beyond ASCII; the plain value needs only Latin-1.
        const Currency rate = ParseRate(QString::fromUtf8(c.typed), c.locale).value_or(Currency::fromUnits(-1));
        EXPECT_EQ(rate.toString(), QString::fromLatin1(c.value)) << c.typed;
        EXPECT_EQ(RateText(rate, c.locale), QString::fromUtf8(c.shown)) << c.typed;
        // What the program shows must itself be accepted as input and give the same rate,
        // otherwise showing a rate and reading it again would change or refuse it.
        EXPECT_EQ(ParseRate(RateText(rate, c.locale), c.locale), std::optional(rate)) << c.typed;
    }
}

TEST(InvoiceTax, TaxIncludedExpenseCountsInTotalsButAddsNoTax) {
    // Time fees 100, an expense of 20 with tax included and one of 10 without.
    Inputs in = inputs(QStringLiteral(".txt"));
    // The percent sign is accepted as part of the typed rate.
    in.taxRate = QStringLiteral("10%");
    // An empty rate is allowed and counts as 0, unlike text that is no rate, which is refused
    // further down.
    in.taxRate2 = QString();
    // Stands in for the records. The flags pick time fees, expenses, and whether expenses that
    // already include tax are left out.
    in.totalMoney = [](bool time, bool exp, bool leaveOutIncluded) {
        Currency c;
        if (time)
            c += Currency::fromUnits(100);
        // 30 is both expenses together; 10 is what remains once the one with tax included is left
        // out.
        if (exp)
            c += Currency::fromUnits(leaveOutIncluded ? 10 : 30);
        return c;
    };
    const Result r = Fill(QStringLiteral("[expenses]|[total]|[tax]|[tax2]|[totaltax]|[taxrate]|[totalplustax][>][<]"),
                          in);
    ASSERT_TRUE(r.ok);
    // The total counts both expenses, 100 + 30 = 130, but the tax is taken on 100 + 10 = 110,
    // which gives 11, and 130 + 11 = 141. Taxing the full total would give 13 and 143.
    EXPECT_EQ(r.text, QStringLiteral("$30|$130|$11|$0|$11|10%|$141"));
    // The result carries the bare number, while the [taxrate] tag prints it with its percent sign.
    EXPECT_EQ(r.taxRateText, QStringLiteral("10"));

    // A field that is no rate makes no invoice, never one taxed at 0.
    in.taxRate2 = QStringLiteral("de");
    // The first rate is still the valid 10%, so the refusal can come only from the second field.
    const Result refused = Fill(QStringLiteral("[tax2][>][<]"), in);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, RefusedRateMessage(QStringLiteral("de"), in.locale));
}

// ------------------------------------------------------------------ encodings

TEST(InvoiceEncodings, MacRomanRoundTripsEveryByte) {
    QByteArray all;
    // The counter is an int because one of 8 bits could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeMacRoman(all);
    // One UTF-16 unit for each byte, so positions in the text and in the bytes agree.
    EXPECT_EQ(text.size(), 256);
    // Holds only if no two bytes decode to the same character. Bytes in an unknown code page can
    // thus pass through this decoding and come back unchanged.
    EXPECT_EQ(EncodeMacRoman(text), all);

}

TEST(InvoiceEncodings, PlainTemplatesAreReadInTheirEncodingAndWrittenWithoutLoss) {
    struct Case {
        QByteArray bytes;
        const char* text;
        TemplateEncoding encoding;
    };
    // Texts with zero bytes need an explicit length, or the array would end at the first zero:
    // "Café [>]" is 8 units, so 16 bytes, or 18 with a mark. A literal is split after a mark
    // because a hex escape would otherwise swallow the C that follows as another digit.
    const Case cases[] = {
        {"Caf\xc3\xa9 f\xc3\xbcr", "Café für", TemplateEncoding::Utf8},
        {"\xEF\xBB\xBF" "Caf\xc3\xa9 f\xc3\xbcr", "Café für", TemplateEncoding::Utf8Bom},
        {"Caf\x8e f\x9fr", "Café für", TemplateEncoding::MacRoman},
        {"Caf\xe9 f\xfcr", "Café für", TemplateEncoding::Windows1252},
        // Valid UTF-8 by chance (one Chinese character): the code page reads
        // the letters better.
        {"Caf\xe9\x96\x80", "Café–€", TemplateEncoding::Windows1252},
        {"\xd2Zo\x91\xd3", "“Zoë”", TemplateEncoding::MacRoman},
        {QByteArray("\xFF\xFE" "C\0a\0f\0\xe9\0 \0[\0>\0]\0", 18), "Café [>]", TemplateEncoding::Utf16LEBom},
        {QByteArray("\xFE\xFF" "\0C\0a\0f\0\xe9\0 \0[\0>\0]", 18), "Café [>]", TemplateEncoding::Utf16BEBom},
        {QByteArray("C\0a\0f\0\xe9\0 \0[\0>\0]\0", 16), "Café [>]", TemplateEncoding::Utf16LE},
        {QByteArray("\0C\0a\0f\0\xe9\0 \0[\0>\0]", 16), "Café [>]", TemplateEncoding::Utf16BE},
        // Beyond the BMP, and a character whose low byte is zero (U+0100).
        {QByteArray("[\0>\0]\0x\0[\0<\0]\0 \0\x3d\xd8\x00\xde\x00\x01", 22), "[>]x[<] 😀Ā", TemplateEncoding::Utf16LE},
    };
    for (const Case& c : cases) {
        TemplateEncoding encoding = TemplateEncoding::Utf8;
        // The mark is not part of the decoded text; that there was one is kept only in the
        // encoding.
        EXPECT_EQ(DecodeTemplate(c.bytes, false, &encoding), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(encoding, c.encoding) << c.text;
        // The way back needs the encoding just found: it is what tells a template with a mark from
        // one without, and the mark has to be written again.
        EXPECT_EQ(EncodeInvoice(QString::fromUtf8(c.text), false, encoding), c.bytes)
            << "what fits stays in its encoding";
    }
    // What the template's encoding lacks sends the whole text to UTF-8, marked.
    const QString typed = QStringLiteral("Café Łódź 東京 😀");
    for (const TemplateEncoding e : {TemplateEncoding::MacRoman, TemplateEncoding::Windows1252})
        EXPECT_EQ(EncodeInvoice(typed, false, e), QByteArray("\xEF\xBB\xBF") + typed.toUtf8());
    // UTF-8 can hold the whole text, so the template's encoding stays and no mark is added.
    EXPECT_EQ(EncodeInvoice(typed, false, TemplateEncoding::Utf8), typed.toUtf8());
}

// Unlike plain text, a rich-text invoice does not keep the template's encoding: apart from raw
// \bin data, what lies beyond ASCII is written as escapes, and a mark at the start is dropped.
TEST(InvoiceEncodings, RichTemplatesAreWrittenAsSevenBitRtf) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TemplateEncoding encoding;
        QByteArray invoice;  // the template written back unfilled
    };
    const Case cases[] = {
        {"ASCII stays as it is", "{\\rtf1 Caf\\'e9 \\u322\\'b3}", TemplateEncoding::MacRoman,
         "{\\rtf1 Caf\\'e9 \\u322\\'b3}"},
        {"bytes of the code page become escapes", "{\\rtf1\\ansicpg1252 Caf\xe9\x96\x80}", TemplateEncoding::MacRoman,
         "{\\rtf1\\ansicpg1252 Caf\\'e9\\'96\\'80}"},
        {"a byte right after a control word", "{\\rtf1\\f0\xe9}", TemplateEncoding::MacRoman,
         "{\\rtf1\\f0\\'e9}"},
        {"binary data stays raw", QByteArray("{\\rtf1 {\\pict\\bin3 \xe9\0}}\xe9}", 25), TemplateEncoding::MacRoman,
         QByteArray("{\\rtf1 {\\pict\\bin3 \xe9\0}}\\'e9}", 28)},
        {"an escaped backslash is no control word", "{\\rtf1 \\\\bin3 \xe9\xe9}", TemplateEncoding::MacRoman,
         "{\\rtf1 \\\\bin3 \\'e9\\'e9}"},
        {"UTF-8 beyond ASCII", "{\\rtf1 Caf\xc3\xa9 \xf0\x9f\x98\x80!}", TemplateEncoding::Utf8,
         "{\\rtf1 Caf{\\uc1\\u233\\'3f} {\\uc1\\u-10179\\'3f\\u-8704\\'3f}!}"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF{\\rtf1 \xc3\xa9}", TemplateEncoding::Utf8Bom, "{\\rtf1 {\\uc1\\u233\\'3f}}"},
        {"UTF-16 with a mark", QByteArray("\xFF\xFE{\0\\\0r\0t\0f\0\xe9\0}\0", 16), TemplateEncoding::Utf16LEBom,
         "{\\rtf{\\uc1\\u233\\'3f}}"},
        {"UTF-16 without a mark", QByteArray("\0{\0\\\0r\0t\0f\0\xe9\0}", 14), TemplateEncoding::Utf16BE,
         "{\\rtf{\\uc1\\u233\\'3f}}"},
    };
    for (const Case& c : cases) {
        TemplateEncoding encoding = TemplateEncoding::Utf8;
        // The same call with true for rich text: the bytes E9 96 80, read as Windows-1252 in a
        // plain template, are reported as MacRoman here.
        const QString text = DecodeTemplate(c.bytes, true, &encoding);
        EXPECT_EQ(encoding, c.encoding) << c.name;
        // The text goes straight from decoding to encoding, so a difference comes from these two
        // steps and not from filling.
        EXPECT_EQ(EncodeInvoice(text, true, encoding), c.invoice) << c.name;
    }
}
