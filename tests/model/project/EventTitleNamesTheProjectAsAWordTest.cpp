// A calendar event names a project when its title holds the project's job
// number or name as a word of its own: job number J-7 is no part of a title
// about J-71, and a project called Art does not take every meeting whose
// title says "start" or "party" (in scripts written without blanks between
// words, a name inside a run of letters still counts). Otherwise the event's time is booked, and
// billed, to the wrong project.
#include "tests/model/project/BoundCalendarsFixture.h"

namespace {

class EventTitleNamesTheProjectAsAWord : public BoundCalendars {};

// E6
TEST_F(EventTitleNamesTheProjectAsAWord, APartOfAnotherWordOrNumberNamesNothing) {
    struct Case {
        QString name, jobNumber, title;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"[J-7] Acme", "J-7", "J-71 site visit", false},
        {"[J-7] Acme", "J-7", "Site visit XJ-7", false},
        {"[J-7] Acme", "J-7", "J-7 site visit", true},
        {"[J-7] Acme", "J-7", "Visit (J-7)", true},
        {"[J-7] Acme", "J-7", "J-7: call", true},
        {"[J-7] Acme", "J-7", "J-71 and J-7 review", true},
        {"[J-7] Acme", "J-7", "Acmeville trip", false},
        {"[J-7] Acme", "J-7", "Acme call", true},
        {"Art", "", "Party planning", false},
        {"Art", "", "Quarterly start", false},
        {"Art", "", "Art review", true},
        {"Art", "", "Review: art", true},
        {"Art", "", "Party art show", true},
        {"Art", "", QStringLiteral("Art\u00E9 review"), false},
        {"Art", "", QStringLiteral("\U0001D400Art review"), false},  // a letter outside the BMP
        {"C++", "", "C++ review", true},
        {"C++", "", "Review of C++", true},
        // Scripts written without blanks between words: a name inside a run
        // of their letters still names the project.
        {QStringLiteral("\u8A2D\u8A08"), "", QStringLiteral("\u8A2D\u8A08\u4F1A\u8B70"), true},
        {QStringLiteral("\u30C7\u30B6\u30A4\u30F3"), "", QStringLiteral("\u65B0\u3057\u3044\u30C7\u30B6\u30A4\u30F3\u6848"), true},
        {QStringLiteral("\u0E07\u0E32\u0E19"), "", QStringLiteral("\u0E1B\u0E23\u0E30\u0E0A\u0E38\u0E21\u0E07\u0E32\u0E19"), true},
        {QStringLiteral("\u8A2D\u8A08"), "", QStringLiteral("Lunch"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.title.toStdString());
        auto p = newProject(c.name);
        p->SetJobNumber(c.jobNumber);
        p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
        EXPECT_EQ(p->CanAddSessionFromNewEvent(eventOf(c.title, QStringLiteral("Work"))), c.taken);
        app->ProjectKeeper->EraseAll();
    }
}

}  // namespace
