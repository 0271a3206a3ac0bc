// Durations and times as people type them in other locales and scripts, and
// the day and week bounds and labels on the nights the clocks change, at the
// year's turn and on 29 February. Expected values are worked out by hand.
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <optional>

namespace {

Date at(const char* text) {
    return localDate(QString::fromLatin1(text));
}

// D2, D3, D5, D6: seconds of what is typed, in the typist's locale.
TEST(TypedAndShownAtEveryEdge, DurationsReadAsTheTypistMeantThem) {
    struct Row {
        const char* locale;
        const char* typed;
        qint64 seconds;
    };
    const Row rows[] = {
        {"de_DE", "1.5", 5400},    // D2: the "." that picks decimal hours is their point
        {"de_DE", "1,5", 5400},    // D2: the German decimal comma
        {"de_DE", "2,5h", 9000},   // D2: with a unit, not cut to 2 h
        {"de_DE", "0,25", 900},    // D2
        {"fr_FR", "2,5h", 9000},   // D2
        {"fr_FR", "1,5 h", 5400},  // D2
        {"en_US", "2.5h", 9000},   // D3
        {"en_US", "1.5 hours", 5400},
        {"en_US", "1.5 min", 90},                       // D3: the unit word decides
        {"en_US", "1 30", 5400},                        // D5: one hour thirty
        {"ja_JP", "\xef\xbc\x91:\xef\xbc\x93\xef\xbc\x90", 5400},  // D6: full-width 1:30
        {"ja_JP", "\xef\xbc\x99\xef\xbc\x90", 5400},               // D6: full-width 90
        {"ja_JP", "\xef\xbc\x91\xef\xbc\x9a\xef\xbc\x93\xef\xbc\x90", 5400},  // D6: full-width colon too
        {"en_IN", "1.5", 5400},
    };
    for (const Row& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row.typed)), row.seconds) << row.locale << " " << row.typed;
    }
}

// T5: a typed time lands on today's date at today's own offset, on the
// spring and autumn days, at the year's last minutes and on 29 February.
TEST(TypedAndShownAtEveryEdge, TypedTimesLandOnTodayAtItsOwnOffset) {
    ScopedLocale locale("en_US");
    struct Row {
        const char* now;
        const char* typed;
        const char* expected;  // wall clock and offset, seconds of the call; none when refused
    };
    const Row rows[] = {
        {"2026-03-29 00:10:00 +01:00", "9:30", "2026-03-29 09:30:00 +02:00"},
        {"2026-03-29 00:10:00 +01:00", "1:30 AM", "2026-03-29 01:30:00 +01:00"},
        {"2026-10-25 00:10:00 +02:00", "9:30", "2026-10-25 09:30:00 +01:00"},
        {"2026-10-25 23:55:00 +01:00", "1:15 AM", "2026-10-25 01:15:00 +02:00"},
        {"2026-12-31 23:55:00 +01:00", "9:30", "2026-12-31 09:30:00 +01:00"},
        {"2028-02-29 23:55:00 +01:00", "11:50 PM", "2028-02-29 23:50:00 +01:00"},
        {"2026-03-30 00:10:00 +02:00", "930", nullptr},  // T3: refused, never a moment weeks away
        {"2026-03-30 00:10:00 +02:00", "14h30", "2026-03-30 14:30:00 +02:00"},  // T4
    };
    for (const Row& row : rows) {
        InZone zone("Europe/Berlin", row.now);
        const std::optional<Date> parsed = Utils::ParseTime(QString::fromLatin1(row.typed));
        if (!row.expected) {
            EXPECT_FALSE(parsed.has_value()) << row.now << " " << row.typed;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << row.now << " " << row.typed;
        EXPECT_EQ(localText(*parsed), QString::fromLatin1(row.expected)) << row.now << " " << row.typed;
    }
}

// T6 (added): the time a field shows is read back as that time in every
// locale, the words some write beside the digits included: Bulgarian
// "9:30 ч.", Low German "Kl. 9.30", Upper Sorbian "9:30 hodź.", Ewe
// "ŋdi ga 9:30", Bodo and Dzongkha. A Bulgarian user who changed only the
// end of the start-end range "9:30 ч.-10:30 ч." had it refused.
TEST(TypedAndShownAtEveryEdge, TimesShownAreReadBackInEveryLocale) {
    InZone zone("UTC", "2026-06-10 15:20:00 +00:00");
    // The locales that write words beside the digits, checked by name so that
    // the table cannot pass by finding none of them.
    for (const char* name : {"bg_BG", "nds_DE", "hsb_DE", "ee_GH", "brx_IN", "dz_BT"}) {
        ScopedLocale locale(QString::fromLatin1(name));
        Date nine = Date::now();
        nine.SetHour(9);
        nine.SetMinute(30);
        const QString shown = Utils::ShortTimeWorking(nine);
        EXPECT_FALSE(shown.contains(QLatin1String("9:30")) && shown.size() == 4) << name;
        const std::optional<Date> back = Utils::ParseTime(shown);
        ASSERT_TRUE(back.has_value()) << name << " " << shown.toStdString();
        EXPECT_EQ(QString::asprintf("%d:%02d", back->Hour(), back->Minute()), QString::fromLatin1("9:30")) << name;
    }
    QStringList wrong;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (QLocale(l.name()) != l)  // a script the name does not select
            continue;
        ScopedLocale locale(l.name());
        for (int hour : {0, 1, 9, 11, 12, 13, 21, 23}) {
            for (int minute : {0, 5, 30, 59}) {
                Date at = Date::now();
                at.SetHour(hour);
                at.SetMinute(minute);
                const QString shown = Utils::ShortTimeWorking(at);
                const std::optional<Date> back = Utils::ParseTime(shown);
                if (!back || back->Hour() != hour || back->Minute() != minute)
                    wrong << l.name() + " " + shown;
            }
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " texts, first: " << wrong.mid(0, 5).join(" | ").toStdString();
}

// L3 (added): a time with seconds shows the locale's clock without its zone,
// and without the brackets or the comma that stood around the zone: a user
// in Taiwan read "下午2:05:40 []" in the report window's range.
TEST(TypedAndShownAtEveryEdge, TimesWithSecondsShowNoTraceOfTheZone) {
    InZone zone("UTC", "2026-06-10 15:20:00 +00:00");
    const Date at = Date::fromFields(2026, 6, 10, 14, 5, 40, 0);
    struct Row {
        const char* locale;
        const char* shown;
    };
    const Row rows[] = {
        {"zh_TW", "\u4E0B\u53482:05:40"},  // "Bh:mm:ss [t]"
        {"zh_HK", "\u4E0B\u53482:05:40"},  // "APh:mm:ss [t]"
        {"be_BY", "14:05:40"},              // "HH:mm:ss, t"
        {"sq_AL", "2:05:40 E PASDITES"},    // "h:mm:ss AP, t"
        {"zh_CN", "14:05:40"},              // "t HH:mm:ss"
        {"nds_DE", "Klock 14.05:40"},       // "'Klock' H.mm:ss (t)"
        {"de_DE", "14:05:40"},
        {"en_US", "2:05:40 PM"},
    };
    for (const Row& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(Utils::LongTimeWorking(at).toStdString(), std::string(row.shown)) << row.locale;
    }
    QStringList stray;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        ScopedLocale locale(l.name());
        const QString shown = Utils::LongTimeWorking(at);
        if (shown.contains(QLatin1String("[]")) || shown.contains(QLatin1String("()")) || shown.endsWith(QLatin1Char(',')) ||
            shown.startsWith(QLatin1Char(',')))
            stray << l.name() + " " + shown;
    }
    EXPECT_TRUE(stray.isEmpty()) << stray.mid(0, 5).join(" | ").toStdString();
}

// W1, W2, W3: week bounds and labels where a week holds a change of the
// clocks or the year's turn.
TEST(TypedAndShownAtEveryEdge, WeeksThatHoldAChangeOfTheClocks) {
    InZone zone("Europe/Berlin", "2026-06-10 12:00:00 +02:00");
    struct Row {
        const char* date;
        int weekStart;
        int days;
        const char* start;
        const char* end;
        const char* label;
    };
    const Row rows[] = {
        {"2026-03-30 00:30:00 +02:00", 1, 1, "2026-03-29 00:00:00 +01:00", "2026-04-04 23:59:59 +02:00", "Mar 29 - Apr 4"},
        {"2026-10-28 10:00:00 +01:00", 1, 3, "2026-10-25 00:00:00 +02:00", "2026-10-31 23:59:59 +01:00", "Oct 25 - Oct 31"},
        {"2026-10-26 00:30:00 +01:00", 2, 0, "2026-10-26 00:00:00 +01:00", "2026-11-01 23:59:59 +01:00", "Oct 26 - Nov 1"},
        {"2026-12-31 23:30:00 +01:00", 2, 3, "2026-12-28 00:00:00 +01:00", "2027-01-03 23:59:59 +01:00", "Dec 28 - Jan 3"},
        {"2025-12-12 10:00:00 +01:00", 7, 6, "2025-12-06 00:00:00 +01:00", "2025-12-12 23:59:59 +01:00", "Dec 6 - Dec 12"},
    };
    for (const Row& row : rows) {
        const Date d = at(row.date);
        EXPECT_EQ(Utils::GetDaysSinceWeekStart(d, row.weekStart), row.days) << row.date;
        EXPECT_EQ(localText(Utils::GetWeekStartDay(d, row.weekStart)), QString::fromLatin1(row.start)) << row.date;
        EXPECT_EQ(localText(Utils::GetWeekEndDay(d, row.weekStart)), QString::fromLatin1(row.end)) << row.date;
        EXPECT_EQ(Utils::WeekofTheYear(d, std::nullopt, std::nullopt, row.weekStart), QString::fromLatin1(row.label))
            << row.date;
    }
}

// M1: the "Recent" range at the clock's edges.
TEST(TypedAndShownAtEveryEdge, RecentRangeAtTheClocksEdges) {
    struct Row {
        const char* now;
        const char* low;
        const char* high;
    };
    const Row rows[] = {
        {"2026-02-15 12:00:00 +01:00", "2025-11-01 00:00:00 +01:00", "2026-02-28 23:59:59 +01:00"},
        {"2026-12-31 23:55:00 +01:00", "2026-09-01 00:00:00 +02:00", "2026-12-31 23:59:59 +01:00"},
        {"2028-02-29 12:00:00 +01:00", "2027-11-01 00:00:00 +01:00", "2028-02-29 23:59:59 +01:00"},
        {"2026-05-31 23:55:00 +02:00", "2026-02-01 00:00:00 +01:00", "2026-05-31 23:59:59 +02:00"},
        {"2026-03-29 03:10:00 +02:00", "2025-12-01 00:00:00 +01:00", "2026-03-31 23:59:59 +02:00"},
    };
    for (const Row& row : rows) {
        InZone zone("Europe/Berlin", row.now);
        EXPECT_EQ(localText(Utils::GetRecentLowDate()), QString::fromLatin1(row.low)) << row.now;
        EXPECT_EQ(localText(Utils::GetRecentHighDate()), QString::fromLatin1(row.high)) << row.now;
    }
}

// L1: day labels where the day of the year turns over.
TEST(TypedAndShownAtEveryEdge, DayLabelsAtTheYearsTurnAndOnLeapDays) {
    struct Row {
        const char* locale;
        const char* now;
        const char* date;
        bool relative;
        const char* label;
    };
    const Row rows[] = {
        {"en_US", "2028-03-01 09:00:00 +01:00", "2028-02-29 18:00:00 +01:00", true, "Yesterday"},
        {"en_US", "2028-03-01 09:00:00 +01:00", "2028-02-28 18:00:00 +01:00", true, "Mon Feb 28"},
        {"en_US", "2027-01-01 00:10:00 +01:00", "2027-01-01 09:00:00 +01:00", true, "Today"},
        {"en_US", "2027-01-01 00:10:00 +01:00", "2026-12-30 09:00:00 +01:00", true, "Dec 30 2026"},
        {"de_DE", "2027-01-01 00:10:00 +01:00", "2026-12-30 09:00:00 +01:00", true, "30 Dec 2026"},
        {"en_US", "2026-12-31 12:00:00 +01:00", "2026-12-17 09:00:00 +01:00", false, "Thurs Dec 17"},
        {"de_DE", "2026-12-31 12:00:00 +01:00", "2026-12-17 09:00:00 +01:00", false, "Thurs 17 Dec"},
        {"en_US", "2026-10-26 00:10:00 +01:00", "2026-10-25 02:30:00 +01:00", true, "Yesterday"},
    };
    for (const Row& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        InZone zone("Europe/Berlin", row.now);
        EXPECT_EQ(Utils::DayOfTheYear(at(row.date), true, true, row.relative), QString::fromLatin1(row.label))
            << row.locale << " " << row.now << " " << row.date;
    }
}

}  // namespace

namespace {

// L4 (added): a date without its weekday keeps no comma that stood before
// the weekday: the backups of a Hungarian user were named "2026. dec. 17.,".
TEST(TypedAndShownAtEveryEdge, DatesWithoutTheWeekdayKeepNoCommaOfIt) {
    InZone zone("UTC", "2026-06-10 15:20:00 +00:00");
    const Date at = Date::fromFields(2026, 12, 17, 14, 5, 40, 0);
    struct Row {
        const char* locale;
        const char* shown;
    };
    const Row rows[] = {
        {"hu_HU", "2026. dec. 17."},           // "yyyy. MMMM d., dddd"
        {"az_AZ", "17 dek 2026"},              // "d MMMM yyyy, dddd"
        {"hy_AM", "2026 \u0569. \u0564\u0565\u056F 17"},
        {"en_US", "Dec 17, 2026"},             // "dddd, MMMM d, yyyy"
        {"de_DE", "17. Dez. 2026"},
        {"fr_FR", "17 d\u00E9c. 2026"},
        {"ja_JP", "2026\u5E7412\u670817\u65E5"},
    };
    for (const Row& row : rows) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(Utils::DateToStringBase(at, Utils::DateStyle::Medium, Utils::DateStyle::None).toStdString(),
                  std::string(row.shown))
            << row.locale;
    }
    QStringList stray;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        ScopedLocale locale(l.name());
        for (const Utils::DateStyle style : {Utils::DateStyle::Medium, Utils::DateStyle::Long}) {
            const QString shown = Utils::DateToStringBase(at, style, Utils::DateStyle::None);
            if (shown.endsWith(QLatin1Char(',')) || shown.startsWith(QLatin1Char(',')))
                stray << l.name() + " " + shown;
        }
    }
    EXPECT_TRUE(stray.isEmpty()) << stray.size() << ": " << stray.mid(0, 5).join(" | ").toStdString();
}

}  // namespace
