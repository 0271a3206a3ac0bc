// The user's clock as the time fields read it, in locales whose digits are
// not ASCII or whose times begin with a word: whether the clock has 24 hours,
// the character between hours and minutes, the decimal point, the times typed
// in them, and the date texts that capitalise the day-half markers.
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>

namespace {

// 2026-12-19 (a Saturday) 14:05:40 at offset 0.
const qint64 kNowMs = QDateTime(QDate(2026, 12, 19), QTime(14, 5, 40), Qt::UTC).toMSecsSinceEpoch();

QString hourMinute(const std::optional<Date>& d) {
    return d ? QString::asprintf("%04d-%02d-%02d %02d:%02d", d->Year(), d->Month(), d->Day(), d->Hour(),
                                 d->Minute())
             : QStringLiteral("none");
}

}  // namespace

// C26, C27, C28: the clock and number settings of locales that write their own
// digits (Persian, Arabic, Bengali) or put the day-half word first (Korean).
TEST(ClockSettingsInEveryScript, TwentyFourHoursSeparatorAndDecimalPoint) {
    struct Row {
        const char* locale;
        bool clock24;
        const char* separator;
        const char* decimalPoint;
    };
    const Row rows[] = {
        {"en_US", false, ":", "."},
        {"de_DE", true, ":", ","},
        {"fi_FI", true, ".", ","},
        {"ja_JP", true, ":", "."},
        {"ko_KR", false, ":", "."},          // "오후 1:00": the word comes first
        {"fa_IR", true, ":", "\u066B"},      // "۱۳:۰۰", Persian digits
        {"ar_EG", false, ":", "\u066B"},     // "١:٠٠ م", Arabic-Indic digits
        {"bn_BD", false, ":", "."},          // Bengali digits
        {"zh_TW", false, ":", "."},          // "下午1:00": the day period comes first
        {"ccp_BD", false, ":", "."},         // Chakma digits lie beyond the BMP
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(row.locale);
        Utils::detail::ForgetDecimalPointForTests();
        EXPECT_EQ(Utils::is24HourTime(), row.clock24);
        EXPECT_EQ(Utils::GetTimeSeparator(), QString::fromUtf8(row.separator));
        EXPECT_EQ(Utils::GetDecimalPoint(), QString::fromUtf8(row.decimalPoint));
    }
    Utils::detail::ForgetDecimalPointForTests();
}

// C12: times typed in those locales, in their digits and with their words; a
// plain 12 on a 24-hour clock is noon.
TEST(ClockSettingsInEveryScript, TimesTypedInTheLocalesOwnDigitsAndWords) {
    ScopedClock clock(std::make_shared<ManualClock>(kNowMs, 0));
    struct Row {
        const char* locale;
        const char* typed;
        const char* expected;
    };
    const Row rows[] = {
        {"fa_IR", "۱۴:۳۰", "2026-12-19 14:30"},
        {"fa_IR", "۱۲", "2026-12-19 12:00"},
        {"fa_IR", "12", "2026-12-19 12:00"},
        {"ja_JP", "午後2:30", "2026-12-19 14:30"},
        {"ja_JP", "12", "2026-12-19 12:00"},
        {"ko_KR", "오후 2:30", "2026-12-19 14:30"},
        {"ko_KR", "오전 9:15", "2026-12-19 09:15"},
        {"ar_EG", "٢:٣٠ م", "2026-12-19 14:30"},
        {"de_DE", "12 PM", "2026-12-19 12:00"},
        {"de_DE", "00:00", "2026-12-19 00:00"},
        {"fr_FR", "14h30", "2026-12-19 14:30"},
        {"fr_FR", "14h", "2026-12-19 14:00"},
        {"en_US", "12 PM", "2026-12-19 12:00"},
        {"en_US", "12 AM", "2026-12-19 00:00"},
        {"en_US", "00:00", "2026-12-19 00:00"},
        {"en_US", "25:00", "none"},
        {"en_US", "9:75", "none"},
        {"en_US", "930", "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " / " + row.typed);
        ScopedLocale locale(row.locale);
        const std::optional<Date> parsed = Utils::ParseTime(QString::fromUtf8(row.typed));
        EXPECT_EQ(hourMinute(parsed), QString::fromUtf8(row.expected));
        if (parsed) {
            EXPECT_EQ(parsed->Second(), 40) << "seconds stay those of the call";
        }
    }
}

// C25: only the day-half markers are written in capitals, never the letters
// "am" or "pm" inside a day's or a month's name ("Samstag", "tammikuuta",
// "Kamis").
TEST(ClockSettingsInEveryScript, DayAndMonthNamesKeepTheirLetters) {
    const Date saturday = Date::fromFields(2026, 12, 19, 14, 5, 0, 0);
    const Date thursday = Date::fromFields(2026, 12, 24, 9, 5, 0, 0);
    const Date january = Date::fromFields(2027, 1, 14, 9, 5, 0, 0);
    struct Row {
        const char* locale;
        const Date* date;
        const char* inLongDate;
    };
    const Row rows[] = {
        {"de_DE", &saturday, "Samstag"},
        {"fr_FR", &saturday, "samedi"},
        {"fi_FI", &january, "tammikuuta"},
        {"id_ID", &thursday, "Kamis"},
        {"en_US", &saturday, "Saturday"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(row.locale);
        const QString text = Utils::LongDateWorking(*row.date);
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.inLongDate))) << text.toStdString();
    }
    {
        // The day period of a Taiwanese clock is written as its word, not as
        // a stray letter in front of a 24-hour time.
        ScopedLocale taiwan("zh_TW");
        EXPECT_EQ(Utils::ShortTimeWorking(saturday), QStringLiteral("下午2:05"));
        EXPECT_EQ(Utils::ShortTimeWorking(thursday), QStringLiteral("上午9:05"));
    }
    ScopedLocale locale("en_US");
    EXPECT_TRUE(Utils::ShortTimeWorking(saturday).endsWith("PM")) << Utils::ShortTimeWorking(saturday).toStdString();
    EXPECT_TRUE(Utils::ShortTimeWorking(thursday).endsWith("AM")) << Utils::ShortTimeWorking(thursday).toStdString();
}

// C31: a morning marker in the locale's own words or letters keeps an end
// time typed as a morning time in the morning.
TEST(ClockSettingsInEveryScript, MorningMarkersInTheLocalesOwnWords) {
    struct Row {
        const char* locale;
        const char* typed;
        bool morning;
    };
    const Row rows[] = {
        {"ko_KR", "오전 9:30", true},
        {"ko_KR", "오후 9:30", false},
        {"ja_JP", "午前9:30", true},
        {"ja_JP", "午後9:30", false},
        {"ar_EG", "٩:٣٠ ص", true},
        {"ar_EG", "٩:٣٠ م", false},
        {"en_US", "9:30 a.m.", true},
        {"en_US", "9:30", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " / " + row.typed);
        ScopedLocale locale(row.locale);
        EXPECT_EQ(Utils::ParseTime_ContainsAM(QString::fromUtf8(row.typed)), row.morning);
    }
}
