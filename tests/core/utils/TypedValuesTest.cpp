// What a person types is read as they meant it, in every locale: the forms
// people type for numbers, counts, percentages, times of day, ranges and
// durations, read the same way by the one reader of each kind; and what each
// writer shows reads back as the same value.
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsTyped.h"
#include "core/utils/UtilsTypedTimes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypedForms.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <QLocale>

namespace {

// Locale order: en_US en_GB de_DE fr_FR fr_CH en_IN ja_JP ar_EG hi_IN de_CH
using PerLocale = TypedForms::Texts;
using TypedForms::R;

// Turns a reading into text for the tables: a refused reading becomes R, so a cell holding R
// expects no value and one comparison covers both outcomes.
QString shown(const std::optional<QString>& v) {
    return v ? *v : QString::fromLatin1(R);
}

// Hour without padding and minute with two digits, so 9 and 5 give "9:05". The morning or
// afternoon marker of the time is left out, so a table that compares through here does not check
// it.
QString shown(const std::optional<Utils::TypedTime>& t) {
    if (!t)
        return QString::fromLatin1(R);
    return QStringLiteral("%1:%2").arg(t->hour).arg(t->minute, 2, 10, QLatin1Char('0'));
}

// The index is shared with the PerLocale cells: cell i of a row holds what locale i expects. A
// locale added, removed or moved in kTypedLocales shifts the meaning of every hand-written
// ten-cell row below.
QLocale localeAt(size_t i) {
    return QLocale(QString::fromLatin1(kTypedLocales[i]));
}

// The reader gives back plain text with a "." and no grouping, not a double, so the digits typed
// after the mark survive: "1,234.50" must come back as "1234.50" in en_US, not as 1234.5. Missing
// digits are settled too: ".5" gains its zero and "12." loses its point.
TEST(TypedValues, NumbersAsTypedInEachLocale) {
    struct Row {
        const char* typed;
        PerLocale plain;
    };
    // "1,250" shows the three outcomes. The comma groups in en_US, giving 1250; it is the decimal
    // mark in de_DE, giving 1.250; de_CH refuses it. Group sizes count as well: en_IN refuses
    // "123,456", yet takes "12,34,567.50", which en_US refuses. With one or two digits after the
    // mark there is no doubt, so "1,25" is 1.25 everywhere.
    const Row rows[] = {
        {"12", InEveryLocale("12")},
        {" 12 ", InEveryLocale("12")},
        {"1.5", InEveryLocale("1.5")},
        {"1,5", InEveryLocale("1.5")},
        {"12.", InEveryLocale("12")},
        {".5", InEveryLocale("0.5")},
        {"-12.5", InEveryLocale("-12.5")},
        {"\u221212,5", InEveryLocale("-12.5")},  // a minus sign
        // grouped where the locale groups with that mark, else a decimal mark
        {"1,250", {"1250", "1250", "1.250", "1.250", "1.250", "1250", "1250", "1250", "1250", R}},
        {"1.250", {"1.250", "1.250", "1250", R, R, "1.250", "1.250", "1.250", "1.250", "1.250"}},
        {"1.25", InEveryLocale("1.25")},
        {"1,25", InEveryLocale("1.25")},
        // three digits after the other mark, where it is no grouping here:
        // thousands in another style, or a fraction
        {"123,456", {"123456", "123456", "123.456", "123.456", "123.456", R, "123456", "123456", R, R}},
        {"1,234.50", {"1234.50", "1234.50", R, R, R, "1234.50", "1234.50", "1234.50", "1234.50", R}},
        {"1.234,50", {R, R, "1234.50", R, R, R, R, R, R, R}},
        {"1 234,50", {R, R, R, "1234.50", "1234.50", R, R, R, R, R}},
        {"1\u202F234,50", {R, R, R, "1234.50", "1234.50", R, R, R, R, R}},
        {"1'234.50", {R, R, R, R, R, R, R, R, R, "1234.50"}},
        {"1\u2019234.50", {R, R, R, R, R, R, R, R, R, "1234.50"}},
        {"12,34,567.50", {R, R, R, R, R, "1234567.50", R, R, "1234567.50", R}},
        // other digits and marks: Arabic-Indic, Devanagari, full-width
        {"\u0661\u0662\u066B\u0665", InEveryLocale("12.5")},
        {"\u0661\u066C\u0662\u0663\u0664\u066B\u0665",
         {"1234.5", "1234.5", R, R, R, "1234.5", "1234.5", "1234.5", "1234.5", R}},
        {"\u0967\u0968.\u096B", InEveryLocale("12.5")},
        {"\uFF11\uFF12\uFF0E\uFF15", InEveryLocale("12.5")},
        // no number
        {"", InEveryLocale(R)},
        {"abc", InEveryLocale(R)},
        {"12abc", InEveryLocale(R)},
        {"1e3", InEveryLocale(R)},
        {"0x10", InEveryLocale(R)},
        {"1.2.3", InEveryLocale(R)},
        {"1,2,3", InEveryLocale(R)},
        {"--5", InEveryLocale(R)},
        {"1 5", InEveryLocale(R)},
        {"NaN", InEveryLocale(R)},
        {"\u00B2", InEveryLocale(R)},
    };
    // The locale is handed to the reader as an argument, so these loops need no change of the
    // default locale, unlike the properties further down that go through ShortTimeWorking.
    for (const Row& row : rows)
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            EXPECT_EQ(shown(Utils::ReadTypedDecimal(QString::fromUtf8(row.typed), localeAt(i))),
                      QString::fromUtf8(row.plain[i]));
        }
}

// The same text goes through two readers, which may disagree. A count must be a whole number, so
// "3.0" is 3 and "2.5" is refused, while a percentage keeps its text, "3.0" included. "1,250" is
// no count in de_DE because it reads there as one and a quarter.
TEST(TypedValues, CountsAndPercentages) {
    struct Row {
        const char* typed;
        PerLocale count;
        PerLocale percent;
    };
    // The percent sign may stand before or after the number and may be the Arabic or the
    // full-width one, but two signs are refused. The last row has twenty digits, more than a
    // qint64 can hold (at most 9223372036854775807), so the count is refused instead of wrapping;
    // the percentage is text and keeps all its digits.
    const Row rows[] = {
        {"12", InEveryLocale("12"), InEveryLocale("12")},
        {"3.0", InEveryLocale("3"), InEveryLocale("3.0")},
        {"2.5", InEveryLocale(R), InEveryLocale("2.5")},
        {"1,250", {"1250", "1250", R, R, R, "1250", "1250", "1250", "1250", R},
         {"1250", "1250", "1.250", "1.250", "1.250", "1250", "1250", "1250", "1250", R}},
        {"\u0663", InEveryLocale("3"), InEveryLocale("3")},
        {"\uFF11\uFF10", InEveryLocale("10"), InEveryLocale("10")},
        {"-3", InEveryLocale("-3"), InEveryLocale("-3")},
        {"7,5 %", InEveryLocale(R), InEveryLocale("7.5")},
        {"%7.5", InEveryLocale(R), InEveryLocale("7.5")},
        {"\u0667\u066B\u0665\u066A", InEveryLocale(R), InEveryLocale("7.5")},
        {"7.5\uFF05", InEveryLocale(R), InEveryLocale("7.5")},
        {"7.5%%", InEveryLocale(R), InEveryLocale(R)},
        {"abc", InEveryLocale(R), InEveryLocale(R)},
        {"99999999999999999999", InEveryLocale(R), InEveryLocale("99999999999999999999")},
    };
    for (const Row& row : rows)
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            const QString typed = QString::fromUtf8(row.typed);
            // An optional, because no number could stand for a refusal: -3 is a valid count in the
            // rows above.
            const std::optional<qint64> count = Utils::ReadTypedCount(typed, localeAt(i));
            EXPECT_EQ(count ? QString::number(*count) : QString::fromLatin1(R), QString::fromUtf8(row.count[i]));
            EXPECT_EQ(shown(Utils::ReadTypedPercent(typed, localeAt(i))), QString::fromUtf8(row.percent[i]));
        }
}

TEST(TypedValues, TimesOfDayAsTypedInEachLocale) {
    // A local copy of the shared rows, so the two added below stay in this test.
    std::vector<TypedForms::Time> rows = TypedForms::Times();
    // What only the reader sees: the fields take no empty time, and one
    // holds a range.
    rows.push_back({"", InEveryLocale(R)});
    // The time reader takes a single time. A range has to go through SplitTypedRange first, and
    // each half is then read by itself.
    rows.push_back({"9-10", InEveryLocale(R)});
    for (const TypedForms::Time& row : rows)
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            const QLocale locale = localeAt(i);
            // Whether the clock runs to 12 or 24 hours is a separate argument; it is taken here
            // from the same locale as the text, so the two agree.
            EXPECT_EQ(shown(Utils::ReadTypedTime(QString::fromUtf8(row.typed), locale, Utils::ClockIs24Hour(locale))),
                      QString::fromUtf8(row.time[i]));
        }
}

// The splitter takes no locale, so "bis" and "à" separate whatever the user's language. It only
// cuts and trims; it does not check that the halves are times.
TEST(TypedValues, TheSeparatorsOfARange) {
    struct Row {
        const char* typed;
        const char* start;
        const char* end;
        int separators;
    };
    // The separator count is what tells similar results apart: "10-" and "13:00" both have an
    // empty end, but the first has one separator and the second none. With more than one, start
    // and end hold the first two parts and the rest shows only in the count: "10-11-12" gives 10,
    // 11 and 2.
    const Row rows[] = {
        {"9-10", "9", "10", 1},
        {"10 to 11:45", "10", "11:45", 1},
        {"10 TO 11", "10", "11", 1},
        {"8h15-10h45", "8h15", "10h45", 1},
        {"10\u201311", "10", "11", 1},  // en dash
        {"10\u201411", "10", "11", 1},  // em dash
        {"10 \u2212 11", "10", "11", 1},  // minus sign
        {"9:00 \uFF5E 10:30", "9:00", "10:30", 1},  // full-width tilde
        {"9\u6642\u301C10\u6642", "9\u6642", "10\u6642", 1},
        {"10 bis 11", "10", "11", 1},
        {"9h \u00E0 10h", "9h", "10h", 1},
        {"10-", "10", "", 1},
        {"13:00", "13:00", "", 0},
        {"-11", "-11", "", 0},  // a sign, not a range
        {"10-11-12", "10", "11", 2},
        {"10 to 11-12", "10", "11", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const Utils::TypedRangeText range = Utils::SplitTypedRange(QString::fromUtf8(row.typed));
        EXPECT_EQ(range.start, QString::fromUtf8(row.start));
        EXPECT_EQ(range.end, QString::fromUtf8(row.end));
        EXPECT_EQ(range.separators, row.separators);
    }
}

TEST(TypedValues, DurationsAsTypedInEachLocale) {
    // Range rows are given in minutes and turned into seconds, so 90 becomes 5400. A negative
    // length marks a refusal and must stay -1; multiplied, it would be -60 and match nothing.
    std::vector<TypedForms::Duration> rows = TypedForms::Durations();
    // A range is its length.
    for (const TypedForms::Range& r : TypedForms::Ranges())
        rows.push_back({r.typed, InEveryLocale<qint64>(r.minutes < 0 ? -1 : r.minutes * 60)});
    // What only the reader sees: the duration field takes a sign in front
    // as a change, not as a part of the duration.
    rows.push_back({"-1:30", InEveryLocale<qint64>(5400)});
    // The reader drops a leading sign and returns the size alone: 15 × 60 = 900. Whoever needs the
    // direction of the change has to look at the sign before calling it.
    rows.push_back({"+15m", InEveryLocale<qint64>(900)});
    rows.push_back({"\u221290", InEveryLocale<qint64>(5400)});
    rows.push_back({"", InEveryLocale<qint64>(-1)});
    // A sign with nothing after it, and below it a range without an end, are refused rather than
    // read as zero or as 9 hours.
    rows.push_back({"-", InEveryLocale<qint64>(-1)});
    rows.push_back({"9-", InEveryLocale<qint64>(-1)});
    for (const TypedForms::Duration& row : rows)
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            const QLocale locale = localeAt(i);
            // The seconds come as a double, since typed hours may be fractions. The comparison
            // below casts to qint64, which cuts off a part of a second, and uses -1 for no value.
            const std::optional<double> seconds =
                Utils::ReadTypedDuration(QString::fromUtf8(row.typed), locale, Utils::ClockIs24Hour(locale));
            EXPECT_EQ(seconds ? qint64(*seconds) : -1, row.seconds[i]);
        }
}

TEST(TypedValues, ARangeTypedOnOneDay) {
    // start, end (hour, minute, marker) → minutes, or -1 for a slip
    struct Row {
        const char* name;
        // Hours are already on the 24-hour clock, so 5 pm is 17 with Afternoon. The marker says
        // only that the half of the day was typed, which decides whether the hour may still be
        // moved.
        Utils::TypedTime start, end;
        qint64 minutes;
    };
    using Utils::DayHalf;
    // An unmarked end before the start is first tried in the afternoon: 9-5 ends at 17:00, 480
    // minutes. From 22:00 to 2:00 that does not help, as 14:00 is still earlier, so the end falls
    // on the next day: 240. An afternoon end more than 12 hours after an unmarked start moves the
    // start: 6:00 to 20:00 becomes 18:00 to 20:00, 120. Exactly 20 hours is accepted; 14:00 to
    // 13:00 would be 23 and gives no value.
    const Row rows[] = {
        {"within the morning", {10, 0, DayHalf::None}, {11, 30, DayHalf::None}, 90},
        {"over midnight", {22, 0, DayHalf::None}, {2, 0, DayHalf::None}, 240},
        {"9-5 is the working day", {9, 0, DayHalf::None}, {5, 0, DayHalf::None}, 480},
        {"9-5 AM keeps its morning", {9, 0, DayHalf::None}, {5, 0, DayHalf::Morning}, 1200},
        {"exactly 20 hours stays", {8, 0, DayHalf::None}, {4, 0, DayHalf::Morning}, 1200},
        {"more than 20 hours is a slip", {14, 0, DayHalf::None}, {13, 0, DayHalf::None}, -1},
        {"and so with a morning end", {10, 0, DayHalf::None}, {9, 0, DayHalf::Morning}, -1},
        {"9-6 is a working day too", {9, 0, DayHalf::None}, {6, 0, DayHalf::None}, 540},
        {"and 10-9 a long one", {10, 0, DayHalf::None}, {9, 0, DayHalf::None}, 660},
        {"an end just past midnight stays", {12, 30, DayHalf::None}, {0, 10, DayHalf::None}, 700},
        {"an unmarked end of hour 12 is a 24-hour clock's noon", {0, 15, DayHalf::None}, {12, 30, DayHalf::None}, 735},
        {"a marked end stands", {0, 15, DayHalf::Morning}, {12, 30, DayHalf::Afternoon}, 735},
        {"an end after noon stands", {8, 0, DayHalf::None}, {21, 0, DayHalf::None}, 780},
        {"an afternoon mark at the end covers the start", {6, 0, DayHalf::None}, {20, 0, DayHalf::Afternoon}, 120},
        {"and with minutes", {7, 30, DayHalf::None}, {21, 0, DayHalf::Afternoon}, 90},
        {"a morning start within 12 hours stays", {11, 0, DayHalf::None}, {14, 0, DayHalf::Afternoon}, 180},
        {"so does 9-5pm", {9, 0, DayHalf::None}, {17, 0, DayHalf::Afternoon}, 480},
        {"an afternoon mark at the start covers the end", {13, 0, DayHalf::Afternoon}, {2, 0, DayHalf::None}, 60},
        {"an end before it in the afternoon is the night's", {21, 0, DayHalf::Afternoon}, {5, 0, DayHalf::None}, 480},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<qint64> seconds = Utils::TypedRangeSeconds(row.start, row.end);
        // The function answers in seconds and the table is in minutes, hence the division: 5400 /
        // 60 = 90.
        EXPECT_EQ(seconds ? *seconds / 60 : -1, row.minutes);
    }
}

TEST(TypedValues, RefusalsNameTheTextAndTheLocalesMark) {
    // The text is quoted without its outer blanks, and the decimal example uses the locale's own
    // mark: "1,5" in German here, "7.5" in English below. Whole sentences are compared, so a
    // change of wording must be made here too.
    EXPECT_EQ(Utils::RefusedTypedText(Utils::TypedKind::Duration, QStringLiteral(" 9- "), QLocale("de_DE")),
              QStringLiteral("\"9-\" is not a duration. Please type it as 1:30, 1,5 (hours), 90 (minutes), 1h 30m, "
                             "or as a range such as 9-10:30."));
    EXPECT_EQ(Utils::RefusedTypedText(Utils::TypedKind::Percentage, QStringLiteral("x"), QLocale("en_US")),
              QStringLiteral("\"x\" is not a percentage. Please type it as a number such as 7.5."));
    // The day comes first in the en_GB example, and both forms name the same day, 7 March 2024.
    // The call only builds the sentence; it does not judge the text.
    EXPECT_EQ(Utils::RefusedTypedText(Utils::TypedKind::Date, QStringLiteral("31/02"), QLocale("en_GB")),
              QStringLiteral("\"31/02\" is not a date. Please type it as 07/03/2024 or 2024-03-07."));
}

// ---- what a writer shows reads back as the same value

RC_GTEST_PROP(TypedValues, ANumberShownReadsBackExactly, ()) {
    // The star draws a value from the generator, so each run of the property may use another
    // locale.
    const std::string name = *TypedLocale();
    // Infinity and NaN are left out: the reader refuses "NaN" as typed text, and a NaN would not
    // equal itself in the last check.
    const double value = *rc::gen::suchThat<double>([](double v) { return std::isfinite(v); });
    const QLocale locale(QString::fromStdString(name));
    const QString text = Utils::WriteTypedNumber(value, locale);
    const std::optional<double> back = Utils::ReadTypedNumber(text, locale);
    RC_ASSERT(back.has_value());
    // Exact equality, with no tolerance: the writer has to show enough digits to identify the
    // double. One that rounded to six digits would show 0.1234567 as 0.123457 and fail here.
    RC_ASSERT(*back == value);
}

RC_GTEST_PROP(TypedValues, ACountShownReadsBackExactly, (qint64 value)) {
    const QLocale locale(QString::fromStdString(*TypedLocale()));
    // An empty optional equals no value, so a refusal fails this check as well as a wrong number
    // does. The drawn counts include negative ones.
    RC_ASSERT(Utils::ReadTypedCount(Utils::WriteTypedCount(value, locale), locale) == std::optional<qint64>(value));
}

RC_GTEST_PROP(TypedValues, APercentageShownReadsBackExactly, ()) {
    const QLocale locale(QString::fromStdString(*TypedLocale()));
    // The upper bound is excluded, so the whole part is 0 to 999 and never needs a grouping mark.
    const int whole = *rc::gen::inRange(0, 1000);
    const int hundredths = *rc::gen::inRange(0, 100);
    // Padding keeps the hundredths in place: 7 and 5 give "7.05", not "7.5". As text is compared,
    // "12.50" must also come back with its last zero.
    const QString plain = QStringLiteral("%1.%2").arg(whole).arg(hundredths, 2, 10, QLatin1Char('0'));
    const QString shownText = Utils::WriteTypedPercent(plain, locale);
    RC_ASSERT(Utils::ReadTypedPercent(shownText, locale) == std::optional<QString>(plain));
    // Read once more with the locale's own percent sign behind the number; the sign must not
    // change the value.
    RC_ASSERT(Utils::ReadTypedPercent(shownText + locale.percent(), locale) == std::optional<QString>(plain));
}

RC_GTEST_PROP(TypedValues, ATimeOfDayShownReadsBackExactly, ()) {
    const std::string name = *TypedLocale();
    const int hour = *rc::gen::inRange(0, 24);
    const int minute = *rc::gen::inRange(0, 60);
    // ShortTimeWorking takes no locale and follows the default one, so the default has to be set
    // before the text is made and stay set until it is read. QLocale() below is that same default.
    ScopedLocale locale(QString::fromStdString(name));
    const QString text = Utils::ShortTimeWorking(Date::fromFields(2026, 12, 15, hour, minute, 0, 0));
    const std::optional<Utils::TypedTime> back =
        Utils::ReadTypedTime(text, QLocale(), Utils::ClockIs24Hour(QLocale()));
    RC_ASSERT(back.has_value());
    RC_ASSERT(back->hour == hour);
    RC_ASSERT(back->minute == minute);
}

RC_GTEST_PROP(TypedValues, ARangeShownReadsBackExactly, ()) {
    const std::string name = *TypedLocale();
    // Minutes since midnight, 0 to 1439; 1439 is 23:59. The two ends are drawn independently, so
    // the end may be equal to the start or before it. That does no harm, as the length of the
    // range is never computed here.
    const int from = *rc::gen::inRange(0, 1440);
    const int to = *rc::gen::inRange(0, 1440);
    ScopedLocale locale(QString::fromStdString(name));
    // As the start-end field shows a range: the two short times and a "-".
    const QString text = Utils::ShortTimeWorking(Date::fromFields(2026, 12, 15, from / 60, from % 60, 0, 0)) +
                         QLatin1Char('-') +
                         Utils::ShortTimeWorking(Date::fromFields(2026, 12, 15, to / 60, to % 60, 0, 0));
    const Utils::TypedRangeText range = Utils::SplitTypedRange(text);
    // Exactly one separator means that neither short time holds anything the splitter takes for
    // one, in any locale drawn.
    RC_ASSERT(range.separators == 1);
    const bool clock24 = Utils::ClockIs24Hour(QLocale());
    const auto start = Utils::ReadTypedTime(range.start, QLocale(), clock24);
    const auto end = Utils::ReadTypedTime(range.end, QLocale(), clock24);
    // Both halves must have been read before the lines below look inside them.
    RC_ASSERT(start && end);
    // Back to minutes since midnight, so an hour wrong by a half day shows: 9:30 pm is 1290, and
    // read as morning it would be 570.
    RC_ASSERT(start->hour * 60 + start->minute == from);
    RC_ASSERT(end->hour * 60 + end->minute == to);
}

}  // namespace
