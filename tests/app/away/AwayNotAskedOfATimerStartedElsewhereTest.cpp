// A timer started on the other computer of the account runs here too, as
// its row brought it. The user's absence from this computer says nothing of
// that timer: the user may be working at the other computer on it all that
// while. This computer asks about its own timers only.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"

namespace {

class AwayNotAskedOfATimerStartedElsewhere : public AwayFixture {
public:
    static qint64 unix(const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); }
    // The other computer's row of the session: its timer started there.
    void startedThere(const std::shared_ptr<Session>& s, qint64 timerStart) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", web->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(unix(s->TheDate())));
        r->AddDataPublic("duration", QStringLiteral("0"));
        r->AddDataPublic("last_modified", QString::number(unix(Date::now())));
        r->AddDataPublic("notes", QStringLiteral("work"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", QString::number(timerStart));
        r->AddDataPublic("paused", QStringLiteral("0"));
        auto bus = app->Dravik->MyBroadcaster;
        bus->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        bus->ProcessQueue(true);
        deliver();
    }
};

// X1-X5: Web's timer runs for an hour, started here or there; the user is
// away from this computer for 20 minutes of it and comes back. Asked, Return
// would take the 20 minutes off a timer the user was working on there.
TEST_F(AwayNotAskedOfATimerStartedElsewhere, OnlyThisComputersTimersAreAsked) {
    enum class Start { Here, There, HereThenItsRow, ThereThenPausedHere, PausedHereResumedThere };
    const struct {
        const char* name;
        Start start;
        int windows;
    } rows[] = {
        {"X1 started here", Start::Here, 1},
        {"X2 started on the other computer", Start::There, 0},
        {"X3 started here, its own row coming back from the cloud", Start::HereThenItsRow, 1},
        {"X4 started there, paused and resumed here", Start::ThereThenPausedHere, 1},
        {"X5 paused here, resumed on the other computer", Start::PausedHereResumedThere, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(app->Dravik);
        auto s = addSession(web, 0);
        switch (row.start) {
        case Start::Here: s->StartTiming(false); break;
        case Start::There: startedThere(s, unix(Date::now())); break;
        case Start::HereThenItsRow:
            s->StartTiming(false);
            startedThere(s, unix(*s->ActiveTimerStartTime));
            break;
        case Start::ThereThenPausedHere:
            startedThere(s, unix(Date::now()));
            s->Pause(true, true);
            s->Resume(true, true);
            break;
        case Start::PausedHereResumedThere:
            s->StartTiming(false);
            s->Pause(true, true);
            startedThere(s, unix(Date::now()));
            break;
        }
        ASSERT_TRUE(s->IsTiming());
        work(2400);
        absence(1200);
        EXPECT_EQ(awayWindows().size(), row.windows);
        deleteAwayWindows();
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600) << "the hour stands";
    }
}

}  // namespace
