// A project that reads only the events that name it takes an event whose
// title holds its job number or its name without the job number, and no
// other: a name or job number that is empty names nothing.
#include "tests/model/project/BoundCalendarsFixture.h"

namespace {

class EventTitleNamesTheProject : public BoundCalendars {};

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
        EXPECT_EQ(p->CanAddSessionFromNewEvent(eventOf(c.title, QStringLiteral("Work"))), c.taken);
        app->ProjectKeeper->EraseAll();
    }
}

}  // namespace
