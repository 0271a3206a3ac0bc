// Two timers of the user run here at once: one started on this computer,
// one that the other computer started and its row brought. Coming back
// from an absence asks about this computer's timer only, and the answer
// changes that timer only; an answer the other computer gives about its own
// timer leaves this computer's question open.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

class AwayBesideATimerOfTheOtherComputer : public AwayFixture {
public:
    static qint64 unix(const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); }
    // The other computer's row of the session, its timer running there since
    // `timerStart`; `answeredAt` (when set) is when its away question was
    // answered there.
    void rowThere(const std::shared_ptr<Session>& s, qint64 timerStart, std::optional<qint64> answeredAt = {}) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", s->myProject()->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(unix(s->TheDate())));
        r->AddDataPublic("duration", QStringLiteral("0"));
        r->AddDataPublic("last_modified", QString::number(unix(Date::now())));
        r->AddDataPublic("notes", QStringLiteral("there"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", QString::number(timerStart));
        r->AddDataPublic("paused", QStringLiteral("0"));
        if (answeredAt)
            r->AddDataPrivate("Away_Dialog_Last_Closed", QString::number(*answeredAt));
        s->SyncImport(r);
        deliver();
    }
};

// M1-M4: Web timed here and Support timed there, each for 40 minutes, in
// either order of starting; the user is away from here for 20 minutes and
// comes back. One question, about Web; its Subtract takes 20 minutes off Web
// alone. The other computer's answer about Support, given after the question
// here showed, closes nothing here.
TEST_F(AwayBesideATimerOfTheOtherComputer, OnlyThisComputersTimerIsAskedAndAnswered) {
    const struct {
        const char* name;
        bool thereFirst;       // Support's row came before Web was started here
        bool answeredThere;    // Support's away question answered there meanwhile
    } rows[] = {
        {"M1 here first", false, false},
        {"M2 there first", true, false},
        {"M3 here first, answered there about its own timer", false, true},
        {"M4 there first, answered there about its own timer", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto support = project(QStringLiteral("Support"));
        auto here = addSession(web, 0);
        auto there = addSession(support, 0);
        const qint64 began = unix(Date::now());
        if (row.thereFirst)
            rowThere(there, began);
        here->StartTiming(false);
        if (!row.thereFirst)
            rowThere(there, began);
        ASSERT_TRUE(here->IsTiming());
        ASSERT_TRUE(there->IsTiming());
        work(2400);
        tick(0, 0);
        const Date wentIdle = Date::now();
        tick(1200, 1200);
        tick(0, 0);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->mySession(), here);
        ASSERT_TRUE(app->Prefs->DateWentIdle().has_value());
        EXPECT_EQ(qint64(app->Prefs->DateWentIdle()->UnixSeconds()), unix(wentIdle));
        if (row.answeredThere) {
            advance(5);
            rowThere(there, began + 1200, unix(Date::now()));
            ASSERT_EQ(awayWindows().size(), 1) << "the question about Web stays";
        }
        onlyWindow()->OK_Action();  // Subtract, offered first
        EXPECT_TRUE(awayWindows().isEmpty());
        EXPECT_FALSE(app->Prefs->DateWentIdle().has_value());
        const qint64 ranFor = unix(Date::now()) - began;
        here->StopTiming(true, true);
        EXPECT_EQ(here->GetTimeUnrounded(), ranFor - 1200) << "Web loses the 20 minutes away";
        EXPECT_TRUE(there->IsTiming()) << "Support runs on";
    }
}

}  // namespace
