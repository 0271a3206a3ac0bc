// The moment the next start offers time away from, across closes and starts
// with cloud sync on, where a timer runs on while the program is closed: an
// absence left unanswered is asked once, counting from its start; a moment
// the start used up without asking is never offered again. Each run is the
// real start's tail (App::AfterDataCreated) and the real close
// (File::SaveAndClose) with the preferences written and read back; the
// records the cloud would hand to the start are made again for each run,
// the timer running unless another computer stopped it.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "integrations/idle/IdleKeeper.h"
#include "tests/app/away/AwayWindowsOnScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class AbsenceAcrossRestarts : public LifeCycleFixture {
protected:
    void TearDown() override {
        deleteAwayWindows();
        LifeCycleFixture::TearDown();
    }
    Date clockAt(int hour, int minute) const {
        // The day after the fixture's (2026-03-11, GMT).
        return Date::fromUnixSeconds(double(kStartMs / 1000 + 12 * 3600 + hour * 3600 + minute * 60), 0);
    }
    void moveClockTo(int hour, int minute) {
        const qint64 target = qint64(clockAt(hour, minute).UnixSeconds() * 1000);
        ASSERT_GE(target, clock->nowMSecsSinceEpoch());
        clock->advanceMSecs(target - clock->nowMSecsSinceEpoch());
    }
    // A start: the preferences as the last close wrote them, the records as
    // the cloud has them (Design's session, timed since 09:00 unless
    // `timing` is off), then the start's own tail.
    std::shared_ptr<Session> start(bool firstRun, const QString& notes, bool timing) {
        if (!firstRun) {
            deleteAwayWindows();
            startNewShell();
            app->Prefs->Read();
        }
        app->Prefs->WinPrefSyncCloud = true;
        app->Prefs->WarnMe = true;
        app->Prefs->WarnIdleTicks = 5 * 60 * 60;  // five minutes
        app->Prefs->StopOthers = 0;
        app->CreateDefaultData();
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        const int64_t sinceNine = int64_t(Date::now().UnixSeconds() - clockAt(9, 0).UnixSeconds());
        // Timed since 09:00, as the other runs' timer ran.
        auto session = design->AddSession(clockAt(9, 0), sinceNine, notes, nullptr, Currency(), Currency(), QString(),
                                          true, false, nullptr, false, QString(), true, false);
        if (timing)
            session->StartTiming(false);
        app->AfterDataCreated();
        return session;
    }
    void close() { ASSERT_TRUE(File::SaveAndClose()); }
    // The one away window the start opened answered with Subtract: the
    // minutes it offered, -1 when none opened.
    int64_t answerWithSubtract(const std::shared_ptr<Session>& session) {
        const auto windows = awayWindows();
        if (windows.isEmpty())
            return -1;
        EXPECT_EQ(windows.size(), 1);
        Away_win* w = windows.first();
        const int64_t minutes = w->myMinutes;
        EXPECT_TRUE(w->SubtractRadio->isChecked());
        const int64_t before = session->GetTimeUnrounded();
        w->OK->click();
        EXPECT_EQ(session->GetTimeUnrounded(), before - minutes * 60) << "the minutes offered, taken once";
        return minutes;
    }
};

TEST_F(AbsenceAcrossRestarts, AStoredAbsenceIsOfferedOnceForItsOwnQuestion) {
    struct Row {
        const char* waits;   // "unanswered": its window open at the quit;
                             // "spent": the start before asked nothing
        const char* closed;  // what another computer did meanwhile
        int64_t offeredAtNextStart;  // minutes, -1: nothing offered
    };
    const Row rows[] = {
        // Away from 10:00; the next start at 11:31 counts from then.
        {"unanswered", "nothing", 91},
        {"unanswered", "notes", 91},
        // Stopped there: its time was decided there, nothing to ask.
        {"unanswered", "stopped", -1},
        // The start at 09:00 found a moment of 08:58: too short to ask.
        // The close at 10:31 stores its own: an hour away at 11:31.
        {"spent", "nothing", 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.waits) + ", closed: " + row.closed);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        deleteAwayWindows();
        const bool unanswered = QLatin1String(row.waits) == "unanswered";

        // The first run, started at 09:00.
        moveClockTo(9, 0);
        app->Prefs->SetDateWentIdle(unanswered ? std::nullopt : std::optional<Date>(clockAt(8, 58)));
        auto session = start(true, QStringLiteral("drawing"), true);
        EXPECT_TRUE(awayWindows().isEmpty());
        if (unanswered) {
            // Away from 10:00, back at 10:30: asked, and not answered.
            moveClockTo(10, 30);
            app->IdleKeeper->DisplayAwayWindows(clockAt(10, 0));
            ASSERT_EQ(awayWindows().size(), 1);
        }
        moveClockTo(10, 31);
        close();

        // Closed for an hour.
        moveClockTo(11, 31);
        const QString notes = QLatin1String(row.closed) == "notes" ? QStringLiteral("drawing the north wall")
                                                                    : QStringLiteral("drawing");
        session = start(false, notes, QLatin1String(row.closed) != "stopped");
        EXPECT_EQ(answerWithSubtract(session), row.offeredAtNextStart);
        EXPECT_EQ(session->Comment(), notes) << "the other computer's notes stand";
        EXPECT_TRUE(awayWindows().isEmpty());
        if (!session->IsTiming())
            session->StartTiming(false);  // the user times again
        moveClockTo(11, 35);
        close();

        // A minute later: nothing to offer, from any earlier moment.
        moveClockTo(11, 36);
        start(false, notes, true);
        EXPECT_TRUE(awayWindows().isEmpty()) << "offered again";
        EXPECT_FALSE(app->Prefs->DateWentIdle().has_value()) << "the moment is spent";
        deleteAwayWindows();
    }
}

// A run killed after its start used up the stored moment: the next start
// finds none, and offers nothing of the hours the killed run worked.
TEST_F(AbsenceAcrossRestarts, ARunKilledAfterItsStartLeavesNoMomentToOffer) {
    moveClockTo(9, 0);
    app->Prefs->SetDateWentIdle(clockAt(8, 58));
    ASSERT_TRUE(app->Prefs->Write());
    start(true, QStringLiteral("drawing"), true);
    EXPECT_TRUE(awayWindows().isEmpty());

    // Killed at noon: no close. The next start at 12:05.
    moveClockTo(12, 5);
    const auto session = start(false, QStringLiteral("drawing"), true);
    EXPECT_EQ(answerWithSubtract(session), -1) << "three hours of work offered as time away";
}

}  // namespace
