// Where the clocks move by half an hour (Lord Howe Island), an hour typed
// into a start, or morning and afternoon swapped, lands on the clock reading
// asked for, and a swapped end is the time that really passes until it.
#include "tests/model/RecordsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include <QLocale>

#include <functional>

namespace {

// Runs single edits on a session in a zone whose clocks move by 30 minutes, then compares start,
// end and duration. Each row carries its edit as a function, so one loop drives both the typed
// hours and the morning and afternoon swaps.
class HourEditsHalfAnHourShift : public RecordsFixture {
protected:
    void TearDown() override {
        // The test body changes the process-wide default locale, so it is put back here, before
        // the base class tears down, and later tests do not inherit it.
        QLocale::setDefault(QLocale::system());
        RecordsFixture::TearDown();
    }
};

TEST_F(HourEditsHalfAnHourShift, LandOnTheClockReadingAskedFor) {
    struct Row {
        const char* name;
        const char* start;
        int64_t duration;
        // SetHoursforDate takes the hour as seconds, so 3 * 3600 means hour 3; the minutes of the
        // start stay, 01:15 becoming 03:15.
        std::function<void(Session&)> edit;
        const char* expectStart;
        const char* expectEnd;
        int64_t expectDuration;
    };
    // The offset tells the two passes of the repeated half hour apart. In the last row 01:00
    // +11:00 plus 3600 s is 01:30 +10:30; moved to 13:30 +10:30 the clock shows 12.5 hours, but 13
    // hours pass, hence 46800. The spring swap loses half an hour instead: 12.5 less 0.5 gives
    // 43200.
    const Row rows[] = {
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
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // hours on a 24-hour clock
    // The zone must be in force before localDate and localText run below, as both work in local
    // time.
    ScopedTZ zone("Australia/Lord_Howe");
    clock->followSystemZone();
    auto p = newProject(QStringLiteral("Acme"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = p->AddSession(localDate(QString::fromLatin1(r.start)), r.duration, QString(), nullptr, Currency(),
                               Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        r.edit(*s);
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(r.expectStart));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(r.expectEnd));
        EXPECT_EQ(s->GetTimeUnrounded(), r.expectDuration);
    }
}

}  // namespace
