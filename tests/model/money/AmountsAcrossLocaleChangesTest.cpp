// Amounts and decimal hours as the program writes and reads them in locales
// with commas, points, apostrophes and spaces between the groups, Indian
// grouping, and digits of other scripts, on both sides of a thousand and a
// million and around the cent that rounds up into them; and the same texts
// after the user's locale changes while the program runs, on the main
// thread and on a thread that wrote amounts before the change. Every
// expected text is written out by hand from what the locale writes.
#include "model/money/Number.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QSet>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Ten-thousandths of a unit, as Currency holds them.
Currency raw(qint64 tenThousandths) { return Currency::fromRaw(tenThousandths); }

QString u(const char16_t* text) { return QString::fromUtf16(text); }

// M01-M07: the symbol is "$" (no preferences), written in front.
TEST(AmountsAcrossLocaleChanges, WrittenOnBothSidesOfAThousandAndAMillion) {
    struct Row {
        const char* locale;
        Currency amount;
        bool cents;
        QString shown;
    };
    const Row rows[] = {
        // M01 en_US
        {"en_US", raw(9'999'900), true, u(u"$999.99")},
        {"en_US", raw(9'999'940), true, u(u"$999.99")},
        {"en_US", raw(9'999'950), true, u(u"$1,000.00")},  // half a cent away from zero
        {"en_US", raw(9'999'960), true, u(u"$1,000.00")},
        {"en_US", Currency::fromUnits(1000), true, u(u"$1,000.00")},
        {"en_US", raw(12'345'000), true, u(u"$1,234.50")},
        {"en_US", Currency::fromUnits(1'000'000), true, u(u"$1,000,000.00")},
        {"en_US", raw(9'999'999'960), true, u(u"$1,000,000.00")},
        {"en_US", raw(-9'999'960), true, u(u"$-1,000.00")},
        {"en_US", raw(-9'999'950), true, u(u"$-1,000.00")},
        {"en_US", raw(-125'000), true, u(u"$-12.50")},
        {"en_US", Currency(), true, u(u"$0")},
        {"en_US", raw(40), true, u(u"$0.00")},
        // M02 de_DE
        {"de_DE", raw(9'999'900), true, u(u"$999,99")},
        {"de_DE", raw(9'999'960), true, u(u"$1.000,00")},
        {"de_DE", Currency::fromUnits(1000), true, u(u"$1.000,00")},
        {"de_DE", raw(12'345'675'000), true, u(u"$1.234.567,50")},
        {"de_DE", raw(-125'000), true, u(u"$-12,50")},
        {"de_DE", raw(-12'345'000), true, u(u"$-1.234,50")},
        {"de_DE", raw(40), true, u(u"$0,00")},
        {"de_DE", Currency(), true, u(u"$0")},
        // M03 apostrophes and spaces
        {"de_CH", raw(9'999'900), true, u(u"$999.99")},
        {"de_CH", raw(9'999'960), true, u(u"$1\u2019000.00")},
        {"de_CH", raw(12'345'000), true, u(u"$1\u2019234.50")},
        {"fr_FR", raw(125'000), true, u(u"$12,50")},
        {"fr_FR", raw(12'345'000), true, u(u"$1\u202F234,50")},
        {"fr_FR", raw(9'999'960), true, u(u"$1\u202F000,00")},
        {"sv_SE", raw(12'345'000), true, u(u"$1\u00A0234,50")},
        // M04 Indian grouping
        {"en_IN", raw(12'345'675'000), true, u(u"$12,34,567.50")},
        {"en_IN", Currency::fromUnits(100'000), true, u(u"$1,00,000.00")},
        {"en_IN", raw(999'999'960), true, u(u"$1,00,000.00")},
        {"en_IN", raw(9'999'960), true, u(u"$1,000.00")},
        // M05 digits of other scripts, one script whatever the size
        {"ar_EG", raw(125'000), true, u(u"$\u0661\u0662\u066B\u0665\u0660")},
        {"ar_EG", raw(9'999'900), true, u(u"$\u0669\u0669\u0669\u066B\u0669\u0669")},
        {"ar_EG", raw(9'999'960), true, u(u"$\u0661\u066C\u0660\u0660\u0660\u066B\u0660\u0660")},
        {"ar_EG", raw(12'345'000), true, u(u"$\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0660")},
        {"fa_IR", raw(125'000), true, u(u"$\u06F1\u06F2\u066B\u06F5\u06F0")},
        {"fa_IR", raw(12'345'000), true, u(u"$\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5\u06F0")},
        {"mr_IN", raw(125'000), true, u(u"$\u0967\u0968.\u096B\u0966")},
        {"mr_IN", raw(9'999'960), true, u(u"$\u0967,\u0966\u0966\u0966.\u0966\u0966")},
        {"mr_IN", raw(12'345'675'000), true, u(u"$\u0967\u0968,\u0969\u096A,\u096B\u096C\u096D.\u096B\u0966")},
        // M06 one minus sign, after the symbol, below and above a thousand
        {"sv_SE", raw(-125'000), true, u(u"$-12,50")},
        {"sv_SE", raw(-12'345'000), true, u(u"$-1\u00A0234,50")},
        {"fa_IR", raw(-125'000), true, u(u"$-\u06F1\u06F2\u066B\u06F5\u06F0")},
        {"fa_IR", raw(-12'345'000), true, u(u"$-\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5\u06F0")},
        {"ar_EG", raw(-9'999'960), true, u(u"$-\u0661\u066C\u0660\u0660\u0660\u066B\u0660\u0660")},
        // M07 whole units, rounded across a thousand
        {"en_US", raw(9'994'000), false, u(u"$999")},
        {"en_US", raw(9'996'000), false, u(u"$1,000")},
        {"en_US", raw(12'345'600), false, u(u"$1,235")},
        {"en_US", raw(-9'996'000), false, u(u"$-1,000")},
        {"de_DE", raw(9'996'000), false, u(u"$1.000")},
        {"ar_EG", raw(9'996'000), false, u(u"$\u0661\u066C\u0660\u0660\u0660")},
        {"en_IN", raw(999'996'000), false, u(u"$1,00,000")},
    };
    const Number number;
    for (const Row& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(number.FormatMoney(row.amount, true, row.cents), row.shown)
            << row.locale << " " << row.amount.toString().toStdString();
        // Without the symbol the rest is the same.
        EXPECT_EQ(number.FormatMoney(row.amount, false, row.cents), row.shown.mid(1))
            << row.locale << " " << row.amount.toString().toStdString();
    }
}

// M08, M09: what is written reads back as the cents written, and is valid
// money, in every locale the program can run in (each set of digits,
// separators and signs once), the program's own zero among them.
TEST(AmountsAcrossLocaleChanges, WrittenTextsReadBackInEveryScript) {
    const qint64 amounts[] = {0,           40,          100,         125'000,       9'999'900,  9'999'950,
                              9'999'960,   10'000'000,  12'345'000,  10'000'000'000, 9'999'999'960,
                              -125'000,    -9'999'960,  -12'345'000, -10'000'000'000};
    QSet<QString> seen;
    for (const QLocale& each :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString key = each.zeroDigit() + each.decimalPoint() + each.groupSeparator() + each.negativeSign() +
                            each.toString(1234567);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const std::string name = each.name().toStdString();
        QLocale::setDefault(each);
        const Number number;
        for (const qint64 each : amounts) {
            SCOPED_TRACE(name + " " + std::to_string(each));
            const Currency amount = raw(each);
            for (const bool symbol : {true, false}) {
                const QString shown = number.FormatMoney(amount, symbol, true);
                EXPECT_TRUE(number.IsValidMoney(shown)) << shown.toStdString();
                EXPECT_EQ(number.RemoveMoneyFormatting(shown), amount.roundedToCents()) << shown.toStdString();
            }
        }
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_GT(seen.size(), 20) << "locales with separators and digits of their own";
}

// M10-M12: forms typed in locales whose separators, minus signs or digits
// differ from the ten every field is checked in. nullptr: refused.
TEST(AmountsAcrossLocaleChanges, TypedInTheLocalesOwnForms) {
    struct Row {
        const char* locale;
        QString typed;
        const char* amount;
    };
    const Row rows[] = {
        // a plain space, a no-break space and a narrow one between groups
        {"fr_FR", u(u"1 234,50"), "1234.5"},
        {"fr_FR", u(u"1\u00A0234,50"), "1234.5"},
        {"fr_FR", u(u"1\u202F234,50"), "1234.5"},
        {"sv_SE", u(u"1 234,50"), "1234.5"},
        {"sv_SE", u(u"1\u00A0234,50"), "1234.5"},
        {"fr_FR", u(u"12,50 \u20AC"), "12.5"},
        {"de_DE", u(u"12,50\u20AC"), "12.5"},
        {"de_DE", u(u"\u20AC 1.000"), "1000"},
        {"de_DE", u(u"0,004"), "0.004"},
        {"de_DE", u(u"1.234.567,891"), "1234567.891"},
        // the minus signs the locales write, and the hyphen people type
        {"sv_SE", u(u"-12,50"), "-12.5"},
        {"sv_SE", u(u"\u221212,50"), "-12.5"},
        {"fa_IR", u(u"\u200E\u2212\u06F1\u06F2\u066B\u06F5\u06F0"), "-12.5"},
        {"fa_IR", u(u"-\u06F1\u06F2\u066B\u06F5"), "-12.5"},
        {"ar_EG", u(u"\u061C-\u0661\u0662\u066B\u0665\u0660"), "-12.5"},
        {"ps_AF", u(u"\u200E-\u200E\u06F1\u06F2\u066B\u06F5\u06F0"), "-12.5"},
        {"he_IL", u(u"\u200E-12.50"), "-12.5"},
        // the script's digits with the point a keyboard types
        {"fa_IR", u(u"\u06F1\u06F2.\u06F5"), "12.5"},
        {"fa_IR", u(u"\u06F1\u066C\u06F2\u06F3\u06F4"), "1234"},
        {"ar_EG", u(u"12.50"), "12.5"},
        {"mr_IN", u(u"\u0967\u0968,\u0969\u096A,\u096B\u096C\u096D.\u096B"), "1234567.5"},
        {"mr_IN", u(u"12.50"), "12.5"},
        {"ja_JP", u(u"\uFF11\uFF0C\uFF12\uFF13\uFF14"), "1234"},
        {"ja_JP", u(u"\uFFE5\uFF11\uFF12\uFF0E\uFF15\uFF10"), nullptr},  // a symbol no preference names
        // what the locale itself writes of a seven-digit amount, its first
        // group of four digits, and of an amount in a script whose group
        // mark is a reversed comma (added after reading)
        {"es_ES", u(u"1234.567,50"), "1234567.5"},
        {"es_ES", u(u"1.234.567,50"), "1234567.5"},
        {"es_ES", u(u"\u20AC1000.000"), "1000000"},
        {"pl_PL", u(u"1234\u00A0567,50"), "1234567.5"},
        {"pt_PT", u(u"-9999\u00A0999,99"), "-9999999.99"},
        {"bg_BG", u(u"1234 567"), "1234567"},
        {"es_ES", u(u"12.34.567"), nullptr},
        {"es_ES", u(u"12345.678"), nullptr},
        {"es_ES", u(u"1234.567.890"), nullptr},
        {"en_US", u(u"1234,567"), nullptr},
        {"ff_Adlm_BF", u(u"\U0001E951\u2E41\U0001E952\U0001E953\U0001E954.\U0001E955\U0001E950"), "1234.5"},
        {"ff_Adlm_BF", u(u"\U0001E951\u2E41\U0001E950\U0001E950\U0001E950\u2E41\U0001E950\U0001E950\U0001E950"), "1000000"},
        // another locale's form: read as meant or refused, never as another
        // amount ("12.50" as 1,250 in German, "12,50" as 1,250 in English)
        {"de_DE", u(u"12.50"), "12.5"},
        {"en_US", u(u"12,50"), "12.5"},
        {"de_DE", u(u"1,234.50"), nullptr},
        {"en_US", u(u"1.234,50"), nullptr},
        {"sv_SE", u(u"1.234,50"), nullptr},
        {"fr_FR", u(u"1.234,50"), nullptr},
        // nothing but letters, or a number and letters
        {"fa_IR", u(u"\u0631\u06CC\u0627\u0644"), nullptr},
        {"ar_EG", u(u"\u0661\u0662x"), nullptr},
    };
    const Number number;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed.toStdString());
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(number.IsValidMoney(row.typed), row.amount != nullptr);
        Currency expected;
        if (row.amount)
            ASSERT_TRUE(Currency::parse(QString::fromLatin1(row.amount), &expected));
        EXPECT_EQ(number.RemoveMoneyFormatting(row.typed), expected);
    }
}

// A thread of its own that runs what it is handed, one call at a time, as a
// worker thread of the program writes amounts (an export, a sync).
class Worker {
public:
    Worker() : mThread([this] { loop(); }) {}
    ~Worker() {
        run([this] { mDone = true; });
        mThread.join();
    }
    void run(const std::function<void()>& call) {
        std::unique_lock lock(mMutex);
        mCall = call;
        mWake.notify_all();
        mWake.wait(lock, [this] { return !mCall; });
    }

private:
    void loop() {
        std::unique_lock lock(mMutex);
        while (!mDone) {
            mWake.wait(lock, [this] { return bool(mCall); });
            mCall();
            mCall = nullptr;
            mWake.notify_all();
        }
    }
    std::mutex mMutex;
    std::condition_variable mWake;
    std::function<void()> mCall;
    bool mDone = false;
    std::thread mThread;
};

// M13-M16: the user's locale changes while the program runs: every amount
// and decimal hour written after the change is in the new locale, on the
// main thread and on a thread that wrote before it, small and large amounts
// alike, and typed texts are read in it.
TEST(AmountsAcrossLocaleChanges, TheLocaleChangedWhileTheProgramRuns) {
    struct Step {
        const char* locale;
        QString small;      // 12.50
        QString below;      // 999.99
        QString large;      // 1,234.50
        QString hours;      // 5,400 s in mode 7
        QString hoursCents; // 5,400 s in mode 11
    };
    const Step steps[] = {
        {"en_US", u(u"$12.50"), u(u"$999.99"), u(u"$1,234.50"), u(u"1.5"), u(u"1.50h")},
        {"de_DE", u(u"$12,50"), u(u"$999,99"), u(u"$1.234,50"), u(u"1,5"), u(u"1,50h")},
        {"en_US", u(u"$12.50"), u(u"$999.99"), u(u"$1,234.50"), u(u"1.5"), u(u"1.50h")},
        {"ar_EG", u(u"$\u0661\u0662\u066B\u0665\u0660"), u(u"$\u0669\u0669\u0669\u066B\u0669\u0669"),
         u(u"$\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0660"), u(u"\u0661\u066B\u0665"),
         u(u"\u0661\u066B\u0665\u0660h")},
        {"fa_IR", u(u"$\u06F1\u06F2\u066B\u06F5\u06F0"), u(u"$\u06F9\u06F9\u06F9\u066B\u06F9\u06F9"),
         u(u"$\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5\u06F0"), u(u"\u06F1\u066B\u06F5"),
         u(u"\u06F1\u066B\u06F5\u06F0h")},
        {"de_CH", u(u"$12.50"), u(u"$999.99"), u(u"$1\u2019234.50"), u(u"1.5"), u(u"1.50h")},
        {"fr_FR", u(u"$12,50"), u(u"$999,99"), u(u"$1\u202F234,50"), u(u"1,5"), u(u"1,50h")},
        {"en_US", u(u"$12.50"), u(u"$999.99"), u(u"$1,234.50"), u(u"1.5"), u(u"1.50h")},
    };
    const QLocale before = QLocale();
    Worker worker;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(step.locale)));
        const auto write = [](QStringList& out) {
            const Number number;
            out = {number.FormatMoney(raw(125'000), true, true), number.FormatMoney(raw(9'999'900), true, true),
                   number.FormatMoney(raw(12'345'000), true, true), number.FormatTime(5400, 7),
                   number.FormatTime(5400, 11)};
        };
        const QStringList expected = {step.small, step.below, step.large, step.hours, step.hoursCents};
        QStringList onMain, onWorker;
        write(onMain);
        worker.run([&] { write(onWorker); });
        EXPECT_EQ(onMain, expected);
        EXPECT_EQ(onWorker, expected) << "a thread that wrote in the locale before";
        // And what it writes reads back there, on either thread.
        const Number number;
        EXPECT_EQ(number.RemoveMoneyFormatting(step.small), raw(125'000));
        Currency onWorkerRead;
        worker.run([&] { onWorkerRead = Number().RemoveMoneyFormatting(step.large); });
        EXPECT_EQ(onWorkerRead, raw(12'345'000));
    }
    // A grouped text read after the change in the locale it means.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(Number().RemoveMoneyFormatting(QStringLiteral("1.234")), Currency::fromUnits(1234));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(Number().RemoveMoneyFormatting(QStringLiteral("1.234")), raw(12'340));
    QLocale::setDefault(before);
}

// M18-M20: every display mode in a locale with a decimal comma, and decimal
// hours around a thousand hours and in other separators and digits.
TEST(AmountsAcrossLocaleChanges, EveryDurationModeInOtherLocales) {
    struct Row {
        const char* locale;
        qint64 seconds;
        qint64 mode;
        QString shown;
    };
    const Row rows[] = {
        // M18: 1 h 30 min 5 s and 1,234 h 10 min in German
        {"de_DE", 5405, 1, u(u"1")},           {"de_DE", 5405, 2, u(u"30")},
        {"de_DE", 5405, 3, u(u"05")},          {"de_DE", 5405, 4, u(u"1:30")},
        {"de_DE", 5405, 5, u(u"   1:30")},     {"de_DE", 5405, 6, u(u"1h 30m")},
        {"de_DE", 5405, 7, u(u"1,5")},         {"de_DE", 5405, 8, u(u"1:30:05")},
        {"de_DE", 5405, 9, u(u"1h 30m 5s")},   {"de_DE", 5405, 10, u(u"1h 30m")},
        {"de_DE", 5405, 11, u(u"1,50h")},      {"de_DE", 5405, 12, u(u"1h 30m")},
        {"de_DE", 4'443'000, 1, u(u"1234")},   {"de_DE", 4'443'000, 2, u(u"10")},
        {"de_DE", 4'443'000, 3, u(u"00")},     {"de_DE", 4'443'000, 4, u(u"1234:10")},
        {"de_DE", 4'443'000, 5, u(u"1234:10")}, {"de_DE", 4'443'000, 6, u(u"1234h 10m")},
        {"de_DE", 4'443'000, 7, u(u"1.234,17")}, {"de_DE", 4'443'000, 8, u(u"1234:10:00")},
        {"de_DE", 4'443'000, 9, u(u"1234h 10m")}, {"de_DE", 4'443'000, 10, u(u"1234h 10m")},
        {"de_DE", 4'443'000, 11, u(u"1.234,17h")}, {"de_DE", 4'443'000, 12, u(u"1234h 10m")},
        {"de_DE", 59, 7, u(u"0,02")},          {"de_DE", 1200, 7, u(u"0,33")},
        {"de_DE", 3600, 7, u(u"1")},           {"de_DE", 0, 11, u(u"0,00h")},
        // M19: decimal hours around a thousand hours; colons never grouped
        {"en_US", 3'599'964, 7, u(u"999.99")}, {"de_DE", 3'599'964, 7, u(u"999,99")},
        {"en_US", 3'599'964, 11, u(u"999.99h")}, {"de_DE", 3'599'964, 11, u(u"999,99h")},
        {"en_US", 3'599'985, 7, u(u"1,000")},  {"de_DE", 3'599'985, 7, u(u"1.000")},
        {"en_US", 3'599'985, 11, u(u"1,000.00h")}, {"de_DE", 3'599'985, 11, u(u"1.000,00h")},
        {"en_US", 3'599'999, 4, u(u"999:59")}, {"de_DE", 3'599'999, 11, u(u"1.000,00h")},
        {"de_DE", 3'600'000, 4, u(u"1000:00")}, {"de_DE", 3'600'000, 7, u(u"1.000")},
        {"de_DE", 3'600'000, 11, u(u"1.000,00h")},
        // M20: other separators and digits
        {"fr_FR", 4'443'000, 11, u(u"1\u202F234,17h")},
        {"fr_FR", 4'443'000, 7, u(u"1\u202F234,17")},
        {"de_CH", 4'443'000, 11, u(u"1\u2019234.17h")},
        {"ar_EG", 5400, 7, u(u"\u0661\u066B\u0665")},
        {"ar_EG", 5400, 11, u(u"\u0661\u066B\u0665\u0660h")},
        {"ar_EG", 4'443'000, 11, u(u"\u0661\u066C\u0662\u0663\u0664\u066B\u0661\u0667h")},
        {"ar_EG", 3'599'985, 7, u(u"\u0661\u066C\u0660\u0660\u0660")},
        {"en_IN", 360'000'000, 7, u(u"1,00,000")},
        {"en_IN", 360'000'000, 11, u(u"1,00,000.00h")},
        {"mr_IN", 4'443'000, 11, u(u"\u0967,\u0968\u0969\u096A.\u0967\u096Dh")},
        // digits beyond the first plane drop their trailing zeros too
        // (added after reading)
        {"ff_Adlm_BF", 5400, 7, u(u"\U0001E951.\U0001E955")},
        {"ff_Adlm_BF", 5400, 11, u(u"\U0001E951.\U0001E955\U0001E950h")},
        {"ff_Adlm_BF", 7196, 7, u(u"\U0001E952")},
        {"ff_Adlm_BF", 3'599'985, 7, u(u"\U0001E951\u2E41\U0001E950\U0001E950\U0001E950")},
        {"ccp_BD", 5400, 7, u(u"\U00011137.\U0001113B")},
        {"ccp_BD", 1200, 7, u(u"\U00011136.\U00011139\U00011139")},
        {"ccp_BD", 36'000, 7, u(u"\U00011137\U00011136")},
    };
    const Number number;
    for (const Row& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(number.FormatTime(row.seconds, row.mode), row.shown)
            << row.locale << " " << row.seconds << " s, mode " << row.mode;
    }
}

}  // namespace
