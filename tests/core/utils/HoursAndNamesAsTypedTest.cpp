// What a person types as a length of time, a time of day or a name, read
// back as meant: unit words after a decimal, numbers out of any range, a
// range typed where a length is asked, decimal hours under a German number
// format; times that the clock shows or never shows; pasted line and
// paragraph separators, characters beyond the BMP at a cut, a name that has
// a twin in another letter case. Expected values are worked out by hand.
#include "core/utils/UtilsCrypto.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsText.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSunday = 1;

TEST(HoursAsTyped, LengthsBilledAsTyped) {
    const struct {
        const char* text;
        qint64 seconds;
    } rows[] = {
        // D1
        {"1:30", 5400}, {"1:30:45", 5400}, {":45", 2700}, {"-1:30", 5400}, {"1.25", 4500},
        {"2 hours 15 minutes", 8100}, {"2H 15M", 8100}, {"1h30", 5400}, {"1m 30s", 90},
        {"30 mins", 1800}, {"1 hr", 3600}, {"0", 0}, {"00", 0}, {"", -1}, {"abc", -1},
        // D2: the unit after a decimal is the unit meant, not always hours
        {"90.5 minutes", 5430}, {"1.5m", 90}, {"1.5 hours", 5400},
        // D3: numbers past every range are refused, never wrapped or negative
        {"1e300", -1}, {"1.5e300", -1}, {"inf", -1}, {"nan", -1}, {"infinity h", -1},
        {"1e300h", -1}, {"1e300:30", -1}, {"1:1e300", -1}, {"99999999999999999999", -1},
        // D4: a range is its length (9-8 is nine in the morning to eight in
        // the evening, as 9-5 is to five), a range that runs backwards even
        // so is refused
        {"9-10", 3600}, {"9-8", 39600}, {"14-13", -1}, {"1-2-3", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row.text)), row.seconds);
    }
}

// D5: decimal hours written with a point still count as hours in a locale
// whose decimal mark is a comma, and the comma form too.
TEST(HoursAsTyped, DecimalHoursUnderAGermanNumberFormat) {
    const ScopedLocale german("de_DE");
    for (const auto& [text, seconds] : {std::pair{"1.5", 5400}, {"1,5", 5400}, {"1.25", 4500}, {"0,25", 900}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Utils::ParseDuration(QString::fromLatin1(text)), seconds);
    }
}

TEST(HoursAsTyped, TimesOfDayAsTheClockShowsThem) {
    const ScopedLocale american("en_US");
    const InZone berlin("Europe/Berlin", "2026-06-10 15:20:00 +02:00");
    const struct {
        const char* text;
        const char* expected;  // local wall clock, or "none"
    } rows[] = {
        // T1
        {"9:30 a.m.", "2026-06-10 09:30"}, {"9:30pm", "2026-06-10 21:30"}, {"9p", "2026-06-10 21:00"},
        {"9.5", "2026-06-10 09:05"}, {"3 PM", "2026-06-10 15:00"}, {"0:00", "2026-06-10 00:00"},
        {"abc", "none"}, {"pm", "none"},
        // T2: midnight typed with two zeros is midnight
        {"00:00", "2026-06-10 00:00"},
        // T3
        {"14h30", "2026-06-10 14:30"}, {"14 h 30", "2026-06-10 14:30"},
        // T4, T5: never a moment days away or tomorrow's
        {"930", "none"}, {"25:00", "none"}, {"9:75", "none"}, {"24:00", "none"},
        {"1e300", "none"}, {"9:1e300", "none"}, {"99999999999", "none"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<Date> got = Utils::ParseTime(QString::fromUtf8(row.text));
        EXPECT_EQ(got ? localText(*got).left(16) : QStringLiteral("none"), QString::fromLatin1(row.expected));
    }
}

// W1-W3, M2, U1: weeks that hold a change of the clocks keep their seven
// calendar days; a stored moment is shown at its own day's offset.
TEST(HoursAsTyped, WeeksAndStoredMomentsAcrossTheChanges) {
    const InZone berlin("Europe/Berlin", "2026-01-15 12:00:00 +01:00");
    EXPECT_EQ(localText(Utils::GetWeekStartDay(localDate("2025-04-01 00:30:00 +02:00"), kSunday)),
              QStringLiteral("2025-03-30 00:00:00 +01:00"));
    EXPECT_EQ(localText(Utils::GetWeekEndDay(localDate("2025-10-29 12:00:00 +01:00"), kSunday)),
              QStringLiteral("2025-11-01 23:59:59 +01:00"));
    EXPECT_EQ(Utils::WeekofTheYear(localDate("2025-10-29 12:00:00 +01:00"), std::nullopt, std::nullopt, kSunday),
              QStringLiteral("Oct 26 - Nov 1"));
    EXPECT_EQ(localText(Utils::GetYearStartDay(localDate("2025-03-31 10:00:00 +02:00"))),
              QStringLiteral("2025-01-01 00:00:00 +01:00"));
    // 2025-07-01 10:00 GMT, read back in January.
    EXPECT_EQ(localText(Utils::GetDateFromUnixTime(1751364000)), QStringLiteral("2025-07-01 12:00:00 +02:00"));
}

// Y1: the last day of the year is yesterday on New Year's Day.
TEST(HoursAsTyped, YesterdayAcrossTheYearsTurn) {
    const InZone berlin("Europe/Berlin", "2027-01-01 10:00:00 +01:00");
    EXPECT_EQ(Utils::DayOfTheYear(localDate("2026-12-31 10:00:00 +01:00"), true, true, true),
              QStringLiteral("Yesterday"));
}

// C1, C2, C8: a name pasted from elsewhere is cleaned to one line without
// invisible marks at its ends; what the user typed on purpose stays.
TEST(NamesAsTyped, CleaningKeepsTheNameOnOneLine) {
    const struct {
        QString typed;
        QString kept;
    } rows[] = {
        {QStringLiteral(" A\r\nB "), QStringLiteral("A B")},
        {QStringLiteral("A\n\nB"), QStringLiteral("A  B")},
        {QStringLiteral("A\rB"), QStringLiteral("A B")},
        {QStringLiteral("A\u00A0B"), QStringLiteral("A B")},
        {QStringLiteral("A\u0007B\u001BC"), QStringLiteral("ABC")},
        {QStringLiteral("A\tB"), QStringLiteral("A\tB")},
        {QString::fromUtf8("Jos\u00E9 \U0001F600\x7F"), QString::fromUtf8("Jos\u00E9 \U0001F600\x7F")},
        {QStringLiteral("\u000B \r\n\u000C"), QString()},
        {QStringLiteral("Design\u2028Review"), QStringLiteral("Design Review")},
        {QStringLiteral("A\u2029B"), QStringLiteral("A B")},
        {QStringLiteral("A\u0085B"), QStringLiteral("A B")},
        // C8: a paste from a web page or a chat brings invisible marks at
        // the ends; kept, "Design" and its copy look like one name.
        {QStringLiteral("Design\u200B"), QStringLiteral("Design")},
        {QStringLiteral("\u2060Design \uFEFF"), QStringLiteral("Design")},
        {QStringLiteral("\u200B \u200BDesign"), QStringLiteral("Design")},
        {QStringLiteral("\u200B"), QString()},
        // ... while joiners and marks inside a name are its own.
        {QStringLiteral("De\u200Dsign"), QStringLiteral("De\u200Dsign")},
        {QStringLiteral("A\u200BB"), QStringLiteral("A\u200BB")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        EXPECT_EQ(Utils::UserInputCleanWhitespaceAndGremlins(row.typed), row.kept);
    }
}

// C3-C5: a cut never splits a character; a quoted value stays one value; a
// value looked up by its text finds its exact twin before the other case.
TEST(NamesAsTyped, CutsQuotesAndTwins) {
    EXPECT_EQ(Utils::Truncate(QString::fromUtf8("ab\U0001F600"), 1), QStringLiteral("ab"));
    EXPECT_EQ(Utils::Truncate(QString::fromUtf8("a\U0001F600b"), 1), QString::fromUtf8("a\U0001F600"));
    EXPECT_EQ(Utils::QuotedString(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(Utils::QuotedString(QString()), QStringLiteral("\"\""));
    const QVariantMap lowerFirst{{"k1", "work"}, {"k2", "Work"}};
    EXPECT_EQ(Utils::FindDictKey(lowerFirst, QVariant(QStringLiteral("Work"))).toString(), QStringLiteral("k2"));
    const QVariantMap upperFirst{{"k1", "Work"}, {"k2", "work"}};
    EXPECT_EQ(Utils::FindDictKey(upperFirst, QVariant(QStringLiteral("work"))).toString(), QStringLiteral("k2"));
}

// E1: a stored secret comes back whole, and its stored form is one line.
TEST(NamesAsTyped, SecretsComeBackWhole) {
    for (const QString& secret : {QString(), QStringLiteral("12345678"), QString::fromUtf8("Jos\u00E9 \U0001F600 \u2713"),
                                  QString(20000, QChar(u'x'))}) {
        const QString stored = Utils::Encrypt(secret);
        EXPECT_EQ(Utils::Decrypt(stored), secret);
        EXPECT_FALSE(stored.contains(u'\n'));
        EXPECT_FALSE(stored.contains(u'\r'));
    }
}

}  // namespace
