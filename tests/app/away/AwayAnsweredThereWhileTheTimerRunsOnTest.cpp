// The same absence asked on both computers of the account while the timer
// runs on: the other computer's answer arrives with a sync while the window
// here is open. An answer given there after this window showed closes it
// without taking anything here (the minutes came off once, there); an answer
// to an older absence, given there before this window showed, leaves the
// question here open. What the session holds reaches the data file, and the
// question's moment is spent on disk once no window asks it.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"

#include <QRadioButton>

namespace {

class AwayAnsweredThereWhileTheTimerRunsOn : public AwayFixture {
public:
    static qint64 unix(const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); }
    // The other computer's row of the session, still timing since `timerStart`.
    std::shared_ptr<DataToFromSync> rowThere(const std::shared_ptr<Session>& s, qint64 duration, qint64 timerStart,
                                             qint64 answeredAt) const {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", web->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(unix(s->TheDate())));
        r->AddDataPublic("duration", QString::number(duration));
        r->AddDataPublic("last_modified", QString::number(unix(Date::now())));
        r->AddDataPublic("notes", QStringLiteral("work"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", QString::number(timerStart));
        r->AddDataPublic("paused", QStringLiteral("0"));
        r->AddDataPrivate("Away_Dialog_Last_Closed", QString::number(answeredAt));
        return r;
    }
    void deliverSync(const std::shared_ptr<DataToFromSync>& row) {
        auto bus = app->Dravik->MyBroadcaster;
        bus->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        bus->ProcessQueue(true);
        deliver();
    }
};

// R1 to R4: Web timed an hour, the user away 20 minutes; the window here
// shows at `shown` with 80 minutes on the timer. Five seconds later the
// other computer's row arrives: its timer still runs.
TEST_F(AwayAnsweredThereWhileTheTimerRunsOn, BothCopiesHoldTheAnswerGivenOnce) {
    const struct {
        const char* name;
        qint64 answeredThere;  // seconds after `shown`
        bool subtractedThere;  // the row carries the hour left after a Subtract
        bool windowCloses;
        int64_t keeps;  // the session's seconds when stopped, ten seconds after `shown`
    } rows[] = {
        // Subtracted there three seconds after this window showed; the timer
        // restarted there with the answer: an hour, then seven seconds.
        {"R1 Subtract there after this window showed", 3, true, true, 3600 + 7},
        // Kept there: the 80 minutes stand, and are not asked again here.
        {"R2 Keep there after this window showed", 3, false, true, 4800 + 10},
        // An older absence answered there before this one began: the
        // question here stays and its Subtract takes the 20 minutes here.
        {"R3 an older absence answered there", -1500, false, false, 4800 + 10 - 1200},
        // Answered there in the very second this window showed: not after it.
        {"R4 answered there as this window showed", 0, false, false, 4800 + 10 - 1200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(app->Dravik);
        auto s = timedThenAway(3600, 1200);
        const QString uid = s->UID;
        const qint64 started = unix(s->TheDate());
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        const qint64 shown = unix(w->DateWindowShown());
        ASSERT_TRUE(app->Prefs->DateWentIdle().has_value());
        advance(5);
        const qint64 answered = shown + row.answeredThere;
        if (row.subtractedThere)
            deliverSync(rowThere(s, 3600, answered, answered));
        else
            deliverSync(rowThere(s, 0, started, answered));
        EXPECT_EQ(awayWindows().isEmpty(), row.windowCloses);
        ASSERT_TRUE(s->IsTiming()) << "the timer runs on there";
        if (row.windowCloses) {
            // No stamp of its own: a later one would travel back and close a
            // newer question there.
            if (s->AwayWindowLastClosed())
                EXPECT_LE(unix(*s->AwayWindowLastClosed()), answered);
        } else {
            ASSERT_EQ(awayWindows().size(), 1);
            w = awayWindows().first();
            advance(5);
            w->UpdateText();
            EXPECT_EQ(w->myMinutes, 20);
            ASSERT_TRUE(w->SubtractRadio->isChecked());
            w->OK_Action();
            deliver();
        }
        EXPECT_TRUE(awayWindows().isEmpty());
        if (row.windowCloses)
            advance(5);
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), row.keeps);

        // The question is spent on disk: a start after a kill asks nothing.
        app->Prefs->Read();
        EXPECT_FALSE(app->Prefs->DateWentIdle().has_value());
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetTimeUnrounded(), row.keeps);
    }
}

}  // namespace
