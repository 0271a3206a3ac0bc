// An hour typed, or morning and afternoon swapped, on a day the clocks change:
// the session lands on the clock reading the user asked for, and an end
// moved to the other half of the day is the time that passes until it.
#include "tests/model/RecordsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QLocale>

#include <functional>
#include <vector>

namespace {

class AmPmAndHourEdits : public RecordsFixture {
protected:
    struct Row {
        const char* name;
        const char* start;
        int64_t duration;
        std::function<void(Session&)> edit;
        const char* expectStart;
        const char* expectEnd;
        int64_t expectDuration;
    };
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        RecordsFixture::TearDown();
    }
    // Each row's session made in the zone, edited, and read back on its clock.
    void expectEachLandsAsAsked(const char* zoneName, const std::vector<Row>& rows) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // hours on a 24-hour clock
        ScopedTZ zone(zoneName);
        clock->followSystemZone();
        auto p = newProject(QStringLiteral("Acme"));
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            auto s = p->AddSession(localDate(QString::fromLatin1(r.start)), r.duration, QString(), nullptr,
                                   Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                   false);
            r.edit(*s);
            EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(r.expectStart));
            EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(r.expectEnd));
            EXPECT_EQ(s->GetTimeUnrounded(), r.expectDuration);
        }
    }
};

TEST_F(AmPmAndHourEdits, LandOnTheClockReadingAskedFor) {
    expectEachLandsAsAsked("Europe/Berlin", {
        {"autumn: 09:00 to the evening", "2027-10-31 09:00:00 +01:00", 1800,
         [](Session& s) { s.AdjustAmPm(false); }, "2027-10-31 21:00:00 +01:00", "2027-10-31 21:30:00 +01:00", 1800},
        {"autumn: a night start to the afternoon", "2027-10-31 01:30:00 +02:00", 1800,
         [](Session& s) { s.AdjustAmPm(false); }, "2027-10-31 13:30:00 +01:00", "2027-10-31 14:00:00 +01:00", 1800},
        {"autumn: an evening start back to the night", "2027-10-31 13:30:00 +01:00", 1800,
         [](Session& s) { s.AdjustAmPm(false); }, "2027-10-31 01:30:00 +02:00", "2027-10-31 02:00:00 +02:00", 1800},
        {"spring: an evening start back to the night", "2027-03-28 13:30:00 +02:00", 1800,
         [](Session& s) { s.AdjustAmPm(false); }, "2027-03-28 01:30:00 +01:00", "2027-03-28 03:00:00 +02:00", 1800},
        {"autumn: hour 5 typed after the repeated hour", "2027-10-31 00:30:00 +02:00", 1800,
         [](Session& s) { s.SetHoursforDate(5 * 3600); }, "2027-10-31 05:30:00 +01:00", "2027-10-31 06:00:00 +01:00",
         1800},
        {"spring: hour 3 typed over the skipped hour", "2027-03-28 00:30:00 +01:00", 1800,
         [](Session& s) { s.SetHoursforDate(3 * 3600); }, "2027-03-28 03:30:00 +02:00", "2027-03-28 04:00:00 +02:00",
         1800},
        {"autumn: hour 0 typed from the afternoon", "2027-10-31 15:00:00 +01:00", 1800,
         [](Session& s) { s.SetHoursforDate(0); }, "2027-10-31 00:00:00 +02:00", "2027-10-31 00:30:00 +02:00", 1800},
        {"autumn: an end at 02:00 moved to 14:00", "2027-10-31 01:00:00 +02:00", 3600,
         [](Session& s) { s.AdjustAmPm(true); }, "2027-10-31 01:00:00 +02:00", "2027-10-31 14:00:00 +01:00",
         14 * 3600},
        {"spring: an end at 01:30 moved to 13:30", "2027-03-28 01:00:00 +01:00", 1800,
         [](Session& s) { s.AdjustAmPm(true); }, "2027-03-28 01:00:00 +01:00", "2027-03-28 13:30:00 +02:00",
         11 * 3600 + 1800},
        {"autumn: an end after midnight flipped back into the day before", "2027-10-30 13:00:00 +02:00", 13 * 3600,
         [](Session& s) { s.AdjustAmPm(true); }, "2027-10-30 13:00:00 +02:00", "2027-10-30 14:00:00 +02:00", 3600},
        {"spring: an end after midnight flipped back into the day before", "2027-03-27 14:00:00 +01:00", 12 * 3600,
         [](Session& s) { s.AdjustAmPm(true); }, "2027-03-27 14:00:00 +01:00", "2027-03-27 15:00:00 +01:00", 3600},
    });
}

// Where the clocks move by half an hour (Lord Howe Island) the same holds.
TEST_F(AmPmAndHourEdits, LandOnTheClockReadingAskedForWhereTheClocksMoveHalfAnHour) {
    expectEachLandsAsAsked("Australia/Lord_Howe", {
        {"spring: hour 3 typed over the skipped half hour", "2026-10-04 01:15:00 +10:30", 1800,
         [](Session& s) { s.SetHoursforDate(3 * 3600); }, "2026-10-04 03:15:00 +11:00", "2026-10-04 03:45:00 +11:00",
         1800},
        {"spring: hour 1 typed back before it", "2026-10-04 03:15:00 +11:00", 1800,
         [](Session& s) { s.SetHoursforDate(1 * 3600); }, "2026-10-04 01:15:00 +10:30", "2026-10-04 01:45:00 +10:30",
         1800},
        {"autumn: hour 5 typed after the repeated half hour", "2027-04-04 00:45:00 +11:00", 1800,
         [](Session& s) { s.SetHoursforDate(5 * 3600); }, "2027-04-04 05:45:00 +10:30", "2027-04-04 06:15:00 +10:30",
         1800},
        {"autumn: hour 0 typed from the afternoon", "2027-04-04 15:00:00 +10:30", 1800,
         [](Session& s) { s.SetHoursforDate(0); }, "2027-04-04 00:00:00 +11:00", "2027-04-04 00:30:00 +11:00", 1800},
        {"spring: an afternoon start back to the night", "2026-10-04 13:00:00 +11:00", 1800,
         [](Session& s) { s.AdjustAmPm(false); }, "2026-10-04 01:00:00 +10:30", "2026-10-04 01:30:00 +10:30", 1800},
        {"spring: an end at 01:30 moved to 13:30", "2026-10-04 01:00:00 +10:30", 1800,
         [](Session& s) { s.AdjustAmPm(true); }, "2026-10-04 01:00:00 +10:30", "2026-10-04 13:30:00 +11:00", 43200},
        {"autumn: an end in the repeated half hour moved to the afternoon", "2027-04-04 01:00:00 +11:00", 3600,
         [](Session& s) { s.AdjustAmPm(true); }, "2027-04-04 01:00:00 +11:00", "2027-04-04 13:30:00 +10:30", 46800},
    });
}

// A session of a day or more (a timer left running over a weekend, a trip)
// keeps its days when morning and afternoon are swapped: only a flip that
// makes a shorter session a day long is taken as meant for the day before.
TEST_F(AmPmAndHourEdits, ASessionOfADayOrMoreKeepsItsDays) {
    struct Row {
        const char* name;
        const char* start;
        int64_t duration;
        bool onEnd;
        const char* expectStart;
        int64_t expectDuration;
    };
    const Row rows[] = {
        {"the start of a 30-hour session", "2027-06-07 09:00:00 +02:00", 30 * 3600, false,
         "2027-06-07 21:00:00 +02:00", 30 * 3600},
        {"the start of a session of exactly one day", "2027-06-07 21:00:00 +02:00", 24 * 3600, false,
         "2027-06-07 09:00:00 +02:00", 24 * 3600},
        {"the end of a 26-hour session, 11:00 to 23:00", "2027-06-07 09:00:00 +02:00", 26 * 3600, true,
         "2027-06-07 09:00:00 +02:00", 38 * 3600},
        {"the end of a 13-hour session past midnight", "2027-06-07 13:00:00 +02:00", 13 * 3600, true,
         "2027-06-07 13:00:00 +02:00", 3600},
    };
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    auto p = newProject(QStringLiteral("Acme"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = p->AddSession(localDate(QString::fromLatin1(r.start)), r.duration, QString(), nullptr, Currency(),
                               Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        s->AdjustAmPm(r.onEnd);
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(r.expectStart));
        EXPECT_EQ(s->GetTimeUnrounded(), r.expectDuration);
    }
}

// Swapping morning and afternoon twice gives back the clock reading the
// session had, at every quarter hour of a day the clocks go back (the
// hours around the change), for the start and for the end. A reading in the
// repeated hour itself is left out: it names two moments, and which one a
// reading from the afternoon goes back to is not fixed.
TEST_F(AmPmAndHourEdits, SwappingTwiceGivesBackTheReading) {
    const struct {
        const char* zone;
        const char* midnight;  // the day's first moment
        int repeatedFrom, repeatedTo;  // the repeated readings, in minutes of the day
    } days[] = {{"Europe/Berlin", "2027-10-31 00:00:00 +02:00", 120, 180},
                {"America/New_York", "2027-11-07 00:00:00 -04:00", 60, 120},
                {"Australia/Lord_Howe", "2027-04-04 00:00:00 +11:00", 90, 120}};
    auto p = newProject(QStringLiteral("Acme"));
    for (const auto& day : days) {
        ScopedTZ zone(day.zone);
        clock->followSystemZone();
        const qint64 first = localTextDateTime(QString::fromLatin1(day.midnight)).toSecsSinceEpoch();
        // 25 hours of quarter hours (a day with a repeated hour), less the
        // last half day so that every end stays on the same day.
        for (qint64 at = first; at < first + 11 * 3600; at += 900) {
            const Date start = Date::fromUnixSeconds(double(at), clock->localOffsetSecondsAt(at) / 3600.0);
            for (const bool onEnd : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(day.zone), localText(start),
                                                           onEnd ? QStringLiteral("end") : QStringLiteral("start"))
                                 .toStdString());
                auto s = p->AddSession(start, 900, QString(), nullptr, Currency(), Currency(), QString(), true, false,
                                       nullptr, false, QString(), true, false);
                const QString startBefore = localText(s->TheDate());
                const QString endBefore = localText(s->GetEndTimeUnrounded());
                const Date& moved = onEnd ? s->GetEndTimeUnrounded() : s->TheDate();
                const int reading = moved.Hour() * 60 + moved.Minute();
                if (reading >= day.repeatedFrom && reading < day.repeatedTo)
                    continue;
                const int endHour = s->GetEndTimeUnrounded().Hour();
                const int endMinute = s->GetEndTimeUnrounded().Minute();
                s->AdjustAmPm(onEnd);
                if (onEnd) {
                    // The end went to the afternoon: its reading is 12 hours on.
                    EXPECT_EQ(s->GetEndTimeUnrounded().Hour(), endHour + 12)
                        << localText(s->GetEndTimeUnrounded()).toStdString();
                    EXPECT_EQ(s->GetEndTimeUnrounded().Minute(), endMinute);
                }
                s->AdjustAmPm(onEnd);
                const auto clockOf = [](const QString& text) { return text.left(19); };
                EXPECT_EQ(clockOf(localText(s->TheDate())), clockOf(startBefore));
                EXPECT_EQ(clockOf(localText(s->GetEndTimeUnrounded())), clockOf(endBefore));
                EXPECT_EQ(s->GetTimeUnrounded(), 900);
            }
        }
    }
}

}  // namespace
