/*
 * Pins the text that Utils::GetEventHash builds from an event, by which a changed event is told
 * from an unchanged one. The test sets the parts of a hand-made event and compares the text, then
 * takes away the end and the calendar in turn and expects NilObjectException.
 */
#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class FakeCalendar : public ALCalendar {
protected:
    QString GetTitle() const override { return "Work"; }
};

class FakeEvent : public ALCalendarEvent {
public:
    std::optional<Date> start, end;
    QString mNotes, mTitle;
    std::shared_ptr<ALCalendar> mCalendar = std::make_shared<FakeCalendar>();

protected:
    std::optional<Date> GetStartDate() const override { return start; }
    std::optional<Date> GetEndDate() const override { return end; }
    QString GetNotes() const override { return mNotes; }
    QString GetTitle() const override { return mTitle; }
    std::shared_ptr<ALCalendar> GetCalendar() const override { return mCalendar; }
};

TEST(CalendarEventHash, EachFieldCountsAndMissingPartsThrow) {
    ScopedClock clock(std::make_shared<ManualClock>(1765967400000LL, 3600));  // offset +1 all year
    FakeEvent event;
    event.start = Date::fromFields(2025, 12, 17, 10, 0, 0, 1);
    event.end = Date::fromFields(2025, 12, 17, 11, 30, 0, 1);
    // Each part is written as its length, a colon and its text, in the order start, end, notes,
    // title, calendar. The times are in UTC, so 10:00 at +1 becomes 09:00, and empty notes and an
    // empty title still leave a "0:" each.
    EXPECT_EQ(Utils::GetEventHash(event), "19:2025-12-17 09:00:0019:2025-12-17 10:30:000:0:4:Work");
    event.mNotes = "n";
    event.mTitle = "t";
    EXPECT_EQ(Utils::GetEventHash(event), "19:2025-12-17 09:00:0019:2025-12-17 10:30:001:n1:t4:Work");
    // The fields stay apart: text moved from the notes into the title is a change.
    event.mNotes = "ab";
    // Without the lengths both versions would read "abc"; with them they are "2:ab1:c" and
    // "1:a2:bc".
    event.mTitle = "c";
    const QString before = Utils::GetEventHash(event);
    event.mNotes = "a";
    event.mTitle = "bc";
    EXPECT_NE(Utils::GetEventHash(event), before);
    event.end.reset();
    EXPECT_THROW(Utils::GetEventHash(event), NilObjectException) << "an event without an end";
    event.end = event.start;
    event.mCalendar = nullptr;
    EXPECT_THROW(Utils::GetEventHash(event), NilObjectException);
}

}  // namespace
