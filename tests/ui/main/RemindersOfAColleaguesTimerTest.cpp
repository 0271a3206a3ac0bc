// The reminders speak of the user's own timers. A colleague's timer in a
// shared project, whose cloud row says it runs on the mate's computer, is
// not the user timing: the user who times nothing is still reminded that
// nothing is timing, and a timing reminder names only the user's own
// projects. The user's own timer started on another computer is the
// user's, though.
#include "tests/ui/main/RemindersFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"

namespace {

class RemindersOfAColleaguesTimer : public Reminders {
protected:
    // The session's cloud row as another computer writes it, its timer
    // running since now, as the inbound detection hands it on.
    static void runningRowArrives(const std::shared_ptr<Session>& s) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), s->UID);
        row->AddDataPublic(QStringLiteral("timer_start"), QString::number(Utils::GetUnixTimeFromDate(Date::now())));
        row->AddDataPublic(QStringLiteral("paused"), QStringLiteral("0"));
        s->SyncImport(row);
    }
    // A session of `who` in the project whose timer another computer runs.
    std::shared_ptr<Session> startedElsewhere(const std::shared_ptr<Project>& p,
                                              const std::shared_ptr<cEmployee>& who) {
        auto s = newSession(p, 0);
        s->SetEmployee(who);
        runningRowArrives(s);
        return s;
    }
};

// Case R04 (added after reading): Bo Lind times Shared on his computer;
// Ann times nothing, or Design here, or Shared on her other computer.
TEST_F(RemindersOfAColleaguesTimer, RemindersFollowTheUsersOwnTimers) {
    const struct {
        const char* name;
        bool annTimesDesign;
        bool annTimesSharedElsewhere;
        const char* posted;
    } rows[] = {
        {"Ann times nothing", false, false, "Not currently timing...|"},
        {"Ann times Design here", true, false, "Design being timed...|"},
        {"Ann times Shared on her other computer", false, true, "Shared being timed...|"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto shared = newProject(QStringLiteral("Shared"));
        auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lind"), QStringLiteral("BL"));
        app->EmployeeKeeper->AddEmployee(bo);
        ASSERT_NE(bo, me());
        auto bos = startedElsewhere(shared, bo);
        std::shared_ptr<Session> anns;
        if (row.annTimesDesign)
            anns = timing(design);
        if (row.annTimesSharedElsewhere)
            anns = startedElsewhere(shared, me());
        flush();
        NotificationsCenter::ResetLastShown();
        advance(1801);
        EXPECT_EQ(tick(), QStringList{QString::fromLatin1(row.posted)});
        bos->StopTiming(true, true);
        if (anns)
            anns->StopTiming(true, true);
    }
}

}  // namespace
