// The main window's duration field focused on a timer, a length typed and
// not yet left, when the timer is stopped or paused by another way: the other
// computer of the account, the tray or the menu bar. The length typed stands
// on the timer as it now is (a "+" adds to the length the stop left), the
// stop or pause stands beside it, and the next run reads the same.
#include "tests/app/main/DurationFieldOnATimer.h"

#include "app/menubar/MenuBar1.h"
#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

namespace {

enum class Ends { StoppedElsewhere, PausedElsewhere, StoppedFromTheTray, PausedFromTheMenuBar };
enum class State { Stopped, Paused };

struct Row {
    const char* name;
    const char* typed;  // nothing typed when empty
    Ends ends;
    int64_t seconds;    // the timer's length afterwards, and in the next run
    State state;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class DurationTypedWhileTheTimerEndsElsewhere : public DurationFieldOnATimer,
                                                public ::testing::WithParamInterface<Row> {
protected:
    // The other computer's row of the timer: stopped (or paused) ten minutes
    // ago after 50 minutes of work.
    std::shared_ptr<DataToFromSync> endedThere(bool paused) const {
        const qint64 now = qint64(Utils::GetUnixTimeFromDate(Date::now()));
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", design->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(qint64(Utils::GetUnixTimeFromDate(timer->TheDate()))));
        r->AddDataPublic("duration", QStringLiteral("3000"));
        r->AddDataPublic("last_modified", QString::number(now - 600));
        r->AddDataPublic("notes", QStringLiteral("here"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", QVariant());
        r->AddDataPublic("paused", paused ? QStringLiteral("1") : QStringLiteral("0"));
        return r;
    }
    // Handed over as the inbound sync hands rows: queued on the controller's
    // bus, delivered behind the windows' freeze.
    void deliverSync(const std::shared_ptr<DataToFromSync>& row) {
        auto bus = app->Dravik->MyBroadcaster;
        bus->Freeze(true);
        bus->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        bus->Freeze(false);
        app->Freeze = true;
        bus->ProcessQueue(true);
        app->Unfreeze(100);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }
};

}  // namespace

// Cases C15's neighbours: a Design timer that has run an hour, its duration
// field focused; the row's length typed, then the timer ends another way,
// then the field is left.
TEST_P(DurationTypedWhileTheTimerEndsElsewhere, TheTypedLengthStandsBesideTheStop) {
    const Row& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(timingWithFieldFocused(3600, QStringLiteral("here")));
    if (*r.typed)
        type(QString::fromLatin1(r.typed));
    switch (r.ends) {
    case Ends::StoppedElsewhere:
        deliverSync(endedThere(false));
        ASSERT_FALSE(timer->IsTiming()) << "the other computer's stop was taken";
        break;
    case Ends::PausedElsewhere:
        deliverSync(endedThere(true));
        ASSERT_TRUE(timer->IsPaused()) << "the other computer's pause was taken";
        break;
    case Ends::StoppedFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Design"), MenuTag::Of(QStringLiteral("STOP"), timer));
        settle();
        ASSERT_FALSE(timer->IsTiming());
        break;
    case Ends::PausedFromTheMenuBar:
        ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditStartPause")));
        settle();
        ASSERT_TRUE(timer->IsPaused());
        break;
    }
    leaveField();
    settle();

    EXPECT_FALSE(timer->Deleted());
    EXPECT_FALSE(timer->IsTiming());
    EXPECT_EQ(timer->IsPaused(), r.state == State::Paused);
    EXPECT_EQ(timer->GetTimeUnrounded(), r.seconds);
    EXPECT_EQ(strayedSessions(), QStringList());
    if (timer->IsPaused())
        w->StopTiming(std::shared_ptr<Session>());
    ASSERT_TRUE(File::SaveFile());
    closeWindows();
    EXPECT_EQ(savedSeconds(), std::vector<int64_t>{r.seconds});
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheFieldIsFocused, DurationTypedWhileTheTimerEndsElsewhere,
    ::testing::Values(Row{"NothingTypedStoppedElsewhere", "", Ends::StoppedElsewhere, 3000, State::Stopped},
                      Row{"TypedThenStoppedElsewhere", "2h", Ends::StoppedElsewhere, 7200, State::Stopped},
                      Row{"AddedThenStoppedElsewhere", "+15m", Ends::StoppedElsewhere, 3900, State::Stopped},
                      Row{"TypedThenPausedElsewhere", "2h", Ends::PausedElsewhere, 7200, State::Paused},
                      Row{"TypedThenStoppedFromTheTray", "2h", Ends::StoppedFromTheTray, 7200, State::Stopped},
                      Row{"AddedThenStoppedFromTheTray", "+15m", Ends::StoppedFromTheTray, 4500, State::Stopped},
                      Row{"TypedThenPausedFromTheMenuBar", "2h", Ends::PausedFromTheMenuBar, 7200, State::Paused}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });
