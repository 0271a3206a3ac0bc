// Durations as people type them into a duration field, in several locales,
// read to the seconds they meant; and the values no person types, which are
// refused instead of being billed as some other length.
#include "core/utils/UtilsDurations.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <QLocale>

// C09: the forms of a typed duration, with the seconds worked out by hand.
TEST(DurationsTypedInEveryLocale, FormsReadAsMeant) {
    struct Row {
        const char* locale;
        const char* typed;
        qint64 seconds;
    };
    const Row rows[] = {
        {"en_US", "1:30", 5400},
        {"en_US", "1.5", 5400},
        {"en_US", "1.5 hours", 5400},
        {"en_US", "1.5m", 90},             // a minute and a half, not an hour and a half
        {"en_US", "90.5 minutes", 5430},   // not 90.5 hours
        {"en_US", "2 hrs 15 mins", 8100},
        {"en_US", "1h30m15s", 5415},
        {"en_US", "30 sec", 30},           // not 30 minutes
        {"en_US", "30 secs", 30},
        {"en_US", "1 min 30 sec", 90},
        {"en_US", "45", 2700},
        {"en_US", "0", 0},
        {"en_US", "00", 0},
        {"en_US", "0.1", 360},
        {"en_US", "-1:30", 5400},
        {"en_US", " 1:30\u00A0", 5400},
        {"en_US", "1:30\r\n", 5400},
        {"en_US", "\uFF11\uFF1A\uFF13\uFF10", 5400},  // full-width "1:30"
        {"en_US", "1 30", 5400},
        {"en_US", "9-10", 3600},
        {"en_US", "hello", -1},           // no number typed: not a silent zero
        {"en_US", "", -1},
        {"en_US", "2:30 pm", -1},          // a time of day, not a length
        {"de_DE", "1,5", 5400},
        {"de_DE", "1,5 h", 5400},
        {"de_DE", "1:30", 5400},
        {"de_DE", "1.5", 5400},
        {"en_IN", "1.5", 5400},
        {"en_IN", "2h 15m", 8100},
        {"fr_FR", "1,25", 4500},
        {"ar_EG", "\u0661:\u0663\u0660", 5400},  // "١:٣٠"
        {"ar_EG", "\u0661\u066B\u0665", 5400},   // "١٫٥"
        {"ja_JP", "1時間30分", 5400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " / " + row.typed);
        ScopedLocale locale(row.locale);
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row.typed)), row.seconds);
    }
}

// C11: numbers no person types as a duration are no duration at all.
TEST(DurationsTypedInEveryLocale, ValuesNoPersonTypesAreRefused) {
    ScopedLocale locale("en_US");
    for (const char* typed : {"99999999", "99999999:00", "1e3", "1e300", "nan", "inf", "-inf", "0x10"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(typed)), -1);
    }
}

// C32: hours and minutes written with the words of the user's language are
// read as meant, or refused; never read as some other length (the words
// being passed over would leave "1 uur 30 minuten" as 30 minutes).
TEST(DurationsTypedInEveryLocale, UnitWordsOfOtherLanguagesAreNeverMisread) {
    struct Row {
        const char* locale;
        const char* typed;
    };
    const Row rows[] = {
        {"es_ES", "1 hora 30 minutos"}, {"pt_BR", "1 hora e 30 minutos"}, {"it_IT", "1 ora 30 minuti"},
        {"de_DE", "1 Stunde 30 Minuten"}, {"de_DE", "1 Std. 30 Min."}, {"fr_FR", "1 heure 30 minutes"},
        {"nl_NL", "1 uur 30 minuten"},    {"ko_KR", "1시간 30분"},          {"zh_CN", "1小时30分钟"},
        {"fr_FR", "1 h 30"},              {"ru_RU", "1 ч 30 мин"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " / " + row.typed);
        ScopedLocale locale(row.locale);
        const qint64 seconds = Utils::ParseDuration(QString::fromUtf8(row.typed));
        EXPECT_TRUE(seconds == 5400 || seconds == -1) << seconds;
    }
}

// C10: hours and minutes, and decimal hours in the locale's own decimal
// point, read back as the seconds they name, in every locale.
RC_GTEST_PROP(DurationsTypedInEveryLocale, HoursMinutesAndDecimalHoursReadAsMeant, ()) {
    const int hours = *rc::gen::inRange(0, 100);
    const int minutes = *rc::gen::inRange(0, 60);
    const int quarters = *rc::gen::inRange(0, 4);
    const char* name = *rc::gen::element("en_US", "de_DE", "fr_FR", "ja_JP", "en_IN", "ar_EG");
    ScopedLocale scoped(QString::fromLatin1(name));
    const QLocale locale;
    const QString clock = QString::number(hours) + ":" + QString::number(minutes).rightJustified(2, '0');
    RC_ASSERT(Utils::ParseDuration(clock) == qint64(hours) * 3600 + minutes * 60);
    const QString decimal = locale.toString(hours + quarters / 4.0, 'f', 2);
    RC_ASSERT(Utils::ParseDuration(decimal) == qint64(hours * 4 + quarters) * 900);
}
