// The away question open here while the other computer of the account
// changes the same timer and its row arrives with a sync: stopped there
// (with that computer's own answer, or none), paused there, or moved there
// to another project. The window closes or follows; the time is never
// taken twice, and the data file holds what both sides meant.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"

#include <QLabel>
#include <QRadioButton>

namespace {

class AwayWindowWhileTheOtherComputerMovesTheTimer : public AwayFixture {
public:
    static qint64 unix(const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); }
    // The other computer's row of the session.
    std::shared_ptr<DataToFromSync> rowThere(const std::shared_ptr<Session>& s, const std::shared_ptr<Project>& in,
                                             qint64 duration, std::optional<qint64> timerStart, bool paused,
                                             std::optional<qint64> answeredAt) const {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", in->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(unix(s->TheDate())));
        r->AddDataPublic("duration", QString::number(duration));
        r->AddDataPublic("last_modified", QString::number(unix(Date::now())));
        r->AddDataPublic("notes", QStringLiteral("work"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", timerStart ? QVariant(QString::number(*timerStart)) : QVariant());
        r->AddDataPublic("paused", paused ? QStringLiteral("1") : QStringLiteral("0"));
        if (answeredAt)
            r->AddDataPrivate("Away_Dialog_Last_Closed", QString::number(*answeredAt));
        return r;
    }
    // Handed over as the inbound sync hands rows: queued on the controller's
    // bus and delivered.
    void deliverSync(const std::shared_ptr<DataToFromSync>& row) {
        auto bus = app->Dravik->MyBroadcaster;
        bus->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        bus->ProcessQueue(true);
        deliver();
    }
};

// O1 to O4: Web timed since 09:00 (t0), an hour of work, 20 minutes away,
// the window shown here at t0 + 80 min; five seconds later the other
// computer's row arrives.
TEST_F(AwayWindowWhileTheOtherComputerMovesTheTimer, TheWindowHearsTheOtherComputersTimer) {
    enum class There { StoppedAfterSubtract, StoppedUnanswered, Paused, MovedToPrint };
    const struct {
        const char* name;
        There there;
        bool windowCloses;
        int64_t keeps;         // the session's seconds when all is done
        const char* projectAfter;
    } rows[] = {
        // Answered there with Subtract and stopped: the hour stands, once.
        {"O1 stopped there after its Subtract", There::StoppedAfterSubtract, true, 3600, "Web"},
        // Stopped there without a question: what it stopped with stands.
        {"O2 stopped there, no question there", There::StoppedUnanswered, true, 4800, "Web"},
        {"O3 paused there", There::Paused, true, 4800, "Web"},
        // Still timing, now in Print: the window asks on and Subtract here
        // takes the 20 minutes off the session in Print.
        {"O4 moved there to Print, Subtract here", There::MovedToPrint, false, 3600 + 5, "Print"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(app->Dravik);
        auto print = project(QStringLiteral("Print"));
        auto s = timedThenAway(3600, 1200);
        const QString uid = s->UID;
        const qint64 started = unix(s->TheDate());
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        const qint64 shown = unix(w->DateWindowShown());
        advance(5);
        switch (row.there) {
        case There::StoppedAfterSubtract:
            deliverSync(rowThere(s, web, 3600, std::nullopt, false, shown + 3));
            break;
        case There::StoppedUnanswered:
            deliverSync(rowThere(s, web, 4800, std::nullopt, false, std::nullopt));
            break;
        case There::Paused:
            deliverSync(rowThere(s, web, 4800, std::nullopt, true, std::nullopt));
            break;
        case There::MovedToPrint:
            deliverSync(rowThere(s, print, 0, started, false, std::nullopt));
            break;
        }
        EXPECT_EQ(awayWindows().isEmpty(), row.windowCloses);
        if (!row.windowCloses) {
            ASSERT_EQ(awayWindows().size(), 1);
            w = awayWindows().first();
            w->UpdateText();
            EXPECT_TRUE(w->lMainMessage->text().contains(QStringLiteral("Print"))) << w->lMainMessage->text().toStdString();
            ASSERT_TRUE(w->SubtractRadio->isChecked());
            w->OK_Action();
            deliver();
        }
        EXPECT_TRUE(awayWindows().isEmpty());
        if (s->IsTiming() || s->IsPaused())
            s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), row.keeps);
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetTimeUnrounded(), row.keeps);
        ASSERT_TRUE(again->myProject());
        EXPECT_EQ(again->myProject()->Name(), QString::fromUtf8(row.projectAfter));
    }
}

}  // namespace
