// A project that reads only the events that name it takes an event whose
// title holds its job number or its name without the job number, and no
// other: a name or job number that is empty names nothing.
#include "tests/model/RecordingCalendar.h"
#include "tests/model/RecordsFixture.h"

#include "model/calendar/CalEvent.h"

namespace {

class EventTitleNamesTheProject : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        calendars = std::make_shared<RecordingCalendars>();
        app->CalendarKeeper = calendars;
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        RecordsFixture::TearDown();
    }
    CalEvent eventOf(const QString& title) {
        CalEvent::Values v;
        v.uid = QStringLiteral("EV-1");
        v.summary = title;
        v.shortSummary = title;
        v.start = Date::now();
        v.end = Date::fromUnixSeconds(Date::now().UnixSeconds() + 600, 0);
        v.calendarTitle = QStringLiteral("Work");
        v.calendar = calendars->GetOrMakeCalendar(QStringLiteral("Work"), QString());
        return CalEvent(v);
    }
    std::shared_ptr<RecordingCalendars> calendars;
};

// R6-18, R6-19
TEST_F(EventTitleNamesTheProject, OnlyATitleThatNamesTheProjectIsTaken) {
    struct Case {
        const char* id;
        QString name, jobNumber, title;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"R6-18", "Beta", "", "Beta review", true},
        {"R6-18", "Acme", "", "Beta review", false},
        {"R6-18", "Acme", "", "Lunch", false},
        {"R6-19", "[J-7]", "", "Lunch", false},
        {"R6-19", "[J-7]  ", "", "Lunch", false},
        {"R6-19", "[J-7] Acme", "", "Lunch", false},
        {"R6-19", "[J-7] Acme", "", "Acme call", true},
        {"R6-19", "[J-7] Acme", "J-7", "J-7 site visit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.name.toStdString() + " / " + c.title.toStdString());
        auto p = newProject(c.name);
        p->SetJobNumber(c.jobNumber);
        p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
        EXPECT_EQ(p->CanAddSessionFromNewEvent(eventOf(c.title)), c.taken);
        app->ProjectKeeper->EraseAll();
    }
}

}  // namespace
