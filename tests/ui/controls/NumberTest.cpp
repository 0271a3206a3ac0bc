#include "core/diagnostics/Debug.h"
#include "model/money/Number.h"
#include "tests/ui/controls/ControlsFixture.h"

#include <QLocale>

namespace {

// Pins the user's number format for the life of the object.
class PinnedLocale {
public:
    explicit PinnedLocale(const QLocale& locale) : mPrevious(QLocale()) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(mPrevious); }

private:
    QLocale mPrevious;
};

class NumberTest : public ControlsFixture {
protected:
    Number number;
    PinnedLocale us{QLocale(QLocale::English, QLocale::UnitedStates)};
};

Currency money(const char* text) {
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), &c)) << text;
    return c;
}

}  // namespace

TEST_F(NumberTest, TwelveModesOverTheDurations) {
    const qint64 durations[] = {0, 59, 65, 3600, 3605, 5405, 12600, 45296, 360000, 4443000, 3600000};
    struct Row {
        int mode;
        std::vector<const char*> texts;  // one per duration above
    };
    const Row rows[] = {
        {1, {"0", "0", "0", "1", "1", "1", "3", "12", "100", "1234", "1000"}},
        {2, {"00", "00", "01", "00", "00", "30", "30", "34", "00", "10", "00"}},
        {3, {"00", "59", "05", "00", "05", "05", "00", "56", "00", "00", "00"}},
        {4, {"0:00", "0:00", "0:01", "1:00", "1:00", "1:30", "3:30", "12:34", "100:00", "1234:10", "1000:00"}},
        {5, {"   0:00", "   0:00", "   0:01", "   1:00", "   1:00", "   1:30", "   3:30", " 12:34", "100:00",
             "1234:10", "1000:00"}},
        {6, {"0m", "0m", "1m", "1h", "1h", "1h 30m", "3h 30m", "12h 34m", "100h", "1234h 10m", "1000h"}},
        {7, {"0", "0.02", "0.02", "1", "1", "1.5", "3.5", "12.58", "100", "1,234.17", "1,000"}},
        {8, {"0:00:00", "0:00:59", "0:01:05", "1:00:00", "1:00:05", "1:30:05", "3:30:00", "12:34:56", "100:00:00",
             "1234:10:00", "1000:00:00"}},
        {9, {"0m", "59s", "1m 5s", "1h", "1h 5s", "1h 30m 5s", "3h 30m", "12h 34m 56s", "100h", "1234h 10m",
             "1000h"}},
        {10, {"0m", "0m", "1m", "1h 0m", "1h 0m", "1h 30m", "3h 30m", "12h 34m", "100h 0m", "1234h 10m",
              "1000h 0m"}},
        {11, {"0.00h", "0.02h", "0.02h", "1.00h", "1.00h", "1.50h", "3.50h", "12.58h", "100.00h", "1,234.17h",
              "1,000.00h"}},
        {12, {"0h 0m", "0h 0m", "0h 1m", "1h 0m", "1h 0m", "1h 30m", "3h 30m", "12h 34m", "100h 0m", "1234h 10m",
              "1000h 0m"}},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(row.texts.size(), std::size(durations));
        for (size_t i = 0; i < std::size(durations); ++i)
            EXPECT_EQ(number.FormatTime(durations[i], row.mode), QString::fromLatin1(row.texts[i]))
                << "mode " << row.mode << ", " << durations[i] << " s";
    }
    // 1,200 s is a third of an hour: two decimals, not rounded to a whole.
    EXPECT_EQ(number.FormatTime(1200, 7), "0.33");
    // 7,196 s are 1.9989 hours: two hours at two decimals, with no point
    // left behind (13r2-A2).
    EXPECT_EQ(number.FormatTime(7196, 7), "2");
    EXPECT_EQ(number.FormatTime(7196, 11), "2.00h");
    // A negative duration (no caller passes one) is its size with a sign.
    EXPECT_EQ(number.FormatTime(-5405, 4), "-1:30");
}

TEST_F(NumberTest, ModesOutsideOneToTwelveGiveNothingAndOneWarningEach) {
    for (qint64 mode : {0, 13}) {
        const qsizetype before = Debug::WarningHistory().count("Error: Wrong mode selected for GetTime");
        EXPECT_EQ(number.FormatTime(3600, mode), QString()) << mode;
        EXPECT_EQ(Debug::WarningHistory().count("Error: Wrong mode selected for GetTime"), before + 1) << mode;
    }
}

TEST_F(NumberTest, DecimalHoursFollowTheUsersSeparators) {
    PinnedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(number.FormatTime(4443000, 7), "1.234,17");
    EXPECT_EQ(number.FormatTime(5405, 11), "1,50h");
    EXPECT_EQ(number.FormatTime(3600000, 7), "1.000");
}

TEST_F(NumberTest, VerboseHoursAndMinutesAndFixedPlaceTimes) {
    const std::pair<qint64, const char*> words[] = {
        {0, "0 minutes"}, {1, "1 minute"}, {59, "59 minutes"}, {60, "1 hour"},
        {61, "1 hour and 1 minute"}, {120, "2 hours"}, {125, "2 hours and 5 minutes"},
    };
    for (const auto& [minutes, text] : words)
        EXPECT_EQ(number.GetVerboseHoursAndMinutes(minutes), QString::fromLatin1(text)) << minutes;

    const std::pair<const char*, qint64> times[] = {
        {"1:30", 5400}, {"12:30", 45000}, {"123:30", 444600}, {"1234:30", 444600},  // read at fixed places
        {"1:5", 3600}, {"", 0}, {"ab:cd", 0}, {"0:45", 2700},
    };
    for (const auto& [text, seconds] : times)
        EXPECT_EQ(number.ParseTime(QString::fromLatin1(text)), seconds) << text;
}

TEST_F(NumberTest, GetTimeWithoutASessionIsZero) {
    EXPECT_EQ(number.GetTime(), 0);
}

TEST_F(NumberTest, MoneyIsWrittenFromTheFixedPointValue) {
    struct Row {
        const char* symbol;
        const char* amount;
        bool withSymbol, withCents;
        const char* text;
    };
    const Row rows[] = {
        {"$", "1234.5", true, true, "$1,234.50"},
        {"$", "1234.56", true, false, "$1,235"},
        {"$", "1234.5", true, false, "$1,235"},  // half a unit away from zero
        {"$", "-12.5", true, true, "$-12.50"},
        {"$", "0", true, true, "$0"},
        {"$", "0", true, false, "$0"},
        {"$", "0", false, true, "0"},
        {"$", "0.004", true, true, "$0.00"},  // not exactly zero: cents shown
        {"$", "0.005", true, true, "$0.01"},  // rounded once, half away from zero
        // no binary fraction in between: 2.675 is 2.67499... as a double (13r2-A1)
        {"$", "2.675", true, true, "$2.68"},
        {"$", "1.005", true, true, "$1.01"},
        {"$", "-2.675", true, true, "$-2.68"},
        {"$", "-0.004", true, true, "$0.00"},
        {"kr ", "5", true, true, "kr 5.00"},  // the inner space stays
        {"€", "1000000", true, true, "€1,000,000.00"},
        {"$", "922337203685477.5807", true, true, "$922,337,203,685,477.58"},
    };
    for (const Row& row : rows) {
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        EXPECT_EQ(number.FormatMoney(money(row.amount), row.withSymbol, row.withCents), QString::fromUtf8(row.text))
            << row.amount;
    }
    app->Prefs->MoneySymbol = "$";
    EXPECT_EQ(number.FormatMoney(QStringLiteral("1234.5"), true), "$1,234.50");
    EXPECT_EQ(number.FormatMoney(QStringLiteral("$7"), false), "7.00");
}

TEST_F(NumberTest, TypedMoneyIsReadBackAndJudged) {
    struct Row {
        const char* symbol;
        const char* text;
        const char* amount;  // what it reads as
        bool valid;
    };
    const Row rows[] = {
        {"$", "$1,234.50", "1234.5", true},
        {"€", "$1,234.50", "1234.5", true},  // the fixed list removes the dollar sign
        {"€", "€12.50", "12.5", true},
        {"kr ", "kr 5.00", "5", true},
        {"kr", "KR 5", "5", true},  // symbols made of letters match in any case
        {"$", "12.50", "12.5", true},
        {"$", "19.", "19", true},  // a rate being typed
        {"$", ".", "0", false},
        {"$", "-5", "-5", true},
        {"$", "", "0", true},
        {"$", "0", "0", true},
        {"$", "0.00", "0", true},
        {"$", "0,00", "0", true},
        {"$", "$0", "0", true},
        {"$", "0.0", "0", true},  // zero with one decimal is zero
        {"$", "abc", "0", false},
        {"$", "12abc", "0", false},
        {"$", "1,23", "1.23", true},                     // no grouping: the other decimal mark
        {"$", "1,23,4", "0", false},
        {"$", "922337203685478", "0", false},            // beyond Currency: refused, not wrapped
        {"$", "-99999999999999999999", "0", false},
        // Past the ten billion a record's money holds: refused, so that no
        // field takes what the data file would refuse when read back.
        {"$", "922337203685477.58", "0", false},
        {"$", "50,000,000,000", "0", false},
        {"$", "10000000000.0001", "0", false},
        {"$", "10,000,000,000", "10000000000", true},
        {"$", "-10000000000", "-10000000000", true},
    };
    for (const Row& row : rows) {
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(number.RemoveMoneyFormatting(text), money(row.amount)) << row.text;
        EXPECT_EQ(number.IsValidMoney(text), row.valid) << row.text;
    }
    app->Prefs->MoneySymbol = "$";
    EXPECT_EQ(number.RemoveMoneyFormatingStr(" $ 12,50 "), "12,50");
}

// C39: texts that come into a money field from outside (pasted from a
// spreadsheet or a bank statement) or that the program wrote itself: each
// is the amount meant, or refused; never a far larger or smaller number.
TEST_F(NumberTest, PastedAndOwnMoneyTextsAreTheAmountMeantOrRefused) {
    struct Row {
        const char* locale;
        const char* text;
        const char* amount;  // what it reads as
        bool valid;
    };
    const Row rows[] = {
        {"en_US", "$-12.50", "-12.5", true},  // as a negative amount is written
        {"en_US", "$-1,234.50", "-1234.5", true},
        {"de_DE", "$-1.234,50", "-1234.5", true},
        {"en_US", "\u22125.00", "-5", true},  // a typographic minus sign
        {"en_US", "+5", "5", true},
        {"en_US", " $12.50\u00A0", "12.5", true},
        {"fr_FR", "1\u202F234,50", "1234.5", true},
        {"fr_FR", "1 234,50", "1234.5", true},
        {"en_US", "1e3", "0", false},
        {"en_US", "1e300", "0", false},
        {"en_US", "NaN", "0", false},
        {"en_US", "inf", "0", false},
        {"en_US", "Infinity", "0", false},
        {"en_US", "0x10", "0", false},
        {"en_US", "12.5%", "0", false},
        {"en_US", "12.345.678", "0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.text);
        PinnedLocale pinned{QLocale(QString::fromLatin1(row.locale))};
        app->Prefs->MoneySymbol = "$";
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(number.RemoveMoneyFormatting(text), money(row.amount));
        EXPECT_EQ(number.IsValidMoney(text), row.valid);
    }
}

// A field filled with FormatMoneyPlain reads back to the same amount in
// every number format; the separators people type stand for the format's
// look-alike ones.
TEST_F(NumberTest, PlainAmountsReadBackAndTypedSeparatorsStandForTheFormatsOwn) {
    app->Prefs->MoneySymbol = "$";
    const struct {
        const char* locale;
        const char* amount;
        const char* plain;  // with the symbol
        const char* typed;  // grouped as typed on a keyboard
    } rows[] = {
        {"en_US", "1234.5", "$1234.5", "1,234.50"},
        {"de_DE", "1234.5", "$1234,5", "1.234,50"},
        {"fr_FR", "1234.5", "$1234,5", "1 234,50"},
        {"fr_FR", "1234567", "$1234567", "1\u00A0234 567"},
        {"de_CH", "1234.5", "$1234.5", "1'234.50"},
        {"de_CH", "-0.0001", "$-0.0001", "-0.0001"},
        {"de_DE", "-12", "$-12", "-12"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.amount);
        PinnedLocale pinned{QLocale(QString::fromLatin1(r.locale))};
        const QString plain = number.FormatMoneyPlain(money(r.amount), true);
        EXPECT_EQ(plain, QString::fromUtf8(r.plain));
        EXPECT_EQ(number.FormatMoneyPlain(money(r.amount), false), plain.mid(1));
        EXPECT_EQ(number.RemoveMoneyFormatting(plain), money(r.amount));
        EXPECT_EQ(number.RemoveMoneyFormatting(QString::fromUtf8(r.typed)), money(r.amount));
        EXPECT_EQ(number.RemoveMoneyFormatting(number.FormatMoney(money(r.amount), true, true)),
                  money(r.amount).roundedToCents());
    }
    // The look-alikes stand only for a separator of their own kind.
    PinnedLocale us2{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(number.RemoveMoneyFormatting("1 234"), Currency());
    EXPECT_EQ(number.RemoveMoneyFormatting("1'234"), Currency());
    PinnedLocale swiss{QLocale(QStringLiteral("de_CH"))};
    EXPECT_EQ(number.RemoveMoneyFormatting("1 234"), Currency());
}

TEST_F(NumberTest, ADecimalCommaLocaleReadsAndWritesItsOwnSeparators) {
    PinnedLocale german(QLocale(QLocale::German, QLocale::Germany));
    app->Prefs->MoneySymbol = "€";
    EXPECT_EQ(number.FormatMoney(money("1234.5"), true, true), "€1.234,50");
    EXPECT_EQ(number.RemoveMoneyFormatting("€1.234,50"), money("1234.5"));
    EXPECT_EQ(number.RemoveMoneyFormatting("12,5"), money("12.5"));
    EXPECT_TRUE(number.IsValidMoney("0,00"));
    EXPECT_TRUE(number.IsValidMoney("0.00")) << "one of the four zero forms in any locale";
    // A point that cannot be grouping here (groups hold three digits) is
    // the decimal mark people type on other keyboards.
    EXPECT_TRUE(number.IsValidMoney("12.5"));
    EXPECT_EQ(number.RemoveMoneyFormatting("12.5"), money("12.5"));
    EXPECT_EQ(number.RemoveMoneyFormatting("1.250"), money("1250"));
}

// C18: amounts as people type them in their own locale, with the symbol
// before or after the number, read as the amount meant and judged valid.
TEST_F(NumberTest, AmountsTypedTheWayEachLocaleWritesThem) {
    struct Row {
        const char* locale;
        const char* symbol;
        const char* typed;
        const char* amount;
    };
    const Row rows[] = {
        {"en_IN", "\u20B9", "\u20B91,00,000.50", "100000.5"},
        {"en_IN", "\u20B9", "12,34,567", "1234567"},
        {"hi_IN", "\u20B9", "\u20B91,00,000.50", "100000.5"},
        {"de_DE", "\u20AC", "12,50 \u20AC", "12.5"},
        {"de_DE", "\u20AC", "1.234,50\u00A0\u20AC", "1234.5"},
        {"fr_FR", "\u20AC", "1\u202F234,50 \u20AC", "1234.5"},
        {"fr_FR", "\u20AC", "1234,50", "1234.5"},
        {"de_CH", "CHF", "CHF 1\u2019234.50", "1234.5"},
        {"ja_JP", "\u00A5", "\u00A51,234", "1234"},
        {"ja_JP", "\uFFE5", "\uFFE51,234", "1234"},
        {"en_US", "$", "12.50$", "12.5"},
        {"en_US", "$", "-$5.00", "-5"},
        {"en_US", "$", " $ 7.25 ", "7.25"},
        {"ar_EG", "$", "\u0661\u0662\u066B\u0665\u0660", "12.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        PinnedLocale pinned{QLocale(QString::fromLatin1(row.locale))};
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        const QString typed = QString::fromUtf8(row.typed);
        EXPECT_EQ(number.RemoveMoneyFormatting(typed), money(row.amount));
        EXPECT_TRUE(number.IsValidMoney(typed));
    }
}
