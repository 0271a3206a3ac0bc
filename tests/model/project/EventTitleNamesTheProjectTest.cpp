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

// K1 (added): blanks around a job number are no part of it. A job number
// cleared down to a blank names nothing (else nearly every title, which holds
// a blank, would name the project), and one typed with a blank after it is
// still found in a title.
TEST_F(EventTitleNamesTheProject, BlanksAroundAJobNumberAreNoPartOfIt) {
    struct Case {
        QString jobNumber, title;
        bool taken;
    };
    const std::vector<Case> cases = {
        {" ", "Lunch with Bob", false},
        {"\t", "Lunch\twith Bob", false},
        {QStringLiteral("\u00A0"), QStringLiteral("Lunch\u00A0with Bob"), false},
        {"J-7 ", "J-7: site visit", true},
        {" J-7", "Visit (J-7)", true},
        {"J-7 ", "Lunch with Bob", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.jobNumber.toStdString() + "\" / " + c.title.toStdString());
        auto p = newProject(QStringLiteral("Acme"));
        p->SetJobNumber(c.jobNumber);
        p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
        EXPECT_EQ(p->CanAddSessionFromNewEvent(eventOf(c.title, QStringLiteral("Work"))), c.taken);
        app->ProjectKeeper->EraseAll();
    }
}

}  // namespace
