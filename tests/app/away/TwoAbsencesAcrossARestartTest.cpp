// Two timers away together, one window answered and the other left open at
// the close, with cloud sync on so that both timers run on while the
// program is closed: the next start asks about each timer for the time it
// still owes an answer for, the unanswered one from when the user left,
// the answered one only from the close. Each run is the real start's tail
// and the real close, with the preferences written and read back.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "integrations/idle/IdleKeeper.h"
#include "tests/app/away/AwayWindowsOnScreen.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class TwoAbsencesAcrossARestart : public LifeCycleFixture {
protected:
    void TearDown() override {
        deleteAwayWindows();
        LifeCycleFixture::TearDown();
    }
    // That time of 2026-03-11, GMT.
    Date clockAt(int hour, int minute) const {
        return Date::fromUnixSeconds(double(kStartMs / 1000 + 12 * 3600 + hour * 3600 + minute * 60), 0);
    }
    void moveClockTo(int hour, int minute) {
        const qint64 target = qint64(clockAt(hour, minute).UnixSeconds() * 1000);
        ASSERT_GE(target, clock->nowMSecsSinceEpoch());
        clock->advanceMSecs(target - clock->nowMSecsSinceEpoch());
    }
    // A start: the preferences as the last close wrote them, the records as
    // the cloud has them (Design's and Web's sessions, timed since 09:00
    // with what was taken off them so far), then the start's own tail.
    void start(bool firstRun) {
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
        const int64_t sinceNine = int64_t(Date::now().UnixSeconds() - clockAt(9, 0).UnixSeconds());
        for (const char* name : {"Design", "Web"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            const int64_t taken = QLatin1String(name) == "Design" ? designTaken : webTaken;
            auto s = p->AddSession(clockAt(9, 0), sinceNine - taken, QString::fromLatin1(name), nullptr, Currency(),
                                   Currency(), QString(), true, false, nullptr, false, QString(), true, false);
            s->StartTiming(false);
            (QLatin1String(name) == "Design" ? design : web) = s;
        }
        app->AfterDataCreated();
    }
    Away_win* windowOf(const std::shared_ptr<Session>& s) const {
        for (Away_win* w : awayWindows())
            if (w->mySession() == s)
                return w;
        return nullptr;
    }

    std::shared_ptr<Session> design, web;
    int64_t designTaken = 0, webTaken = 0;
};

// Case A09 (added after reading): away 10:00 to 10:30; Web's window
// answered (Keep, or Subtract of its 30 minutes), Design's left open; closed
// at 10:31; started again at 11:31: Design is asked about 91 minutes (from
// 10:00), Web about 60 (the hour closed).
// Disabled: the program keeps one moment of absence for all its timers, so
// the next start asks Web about 91 minutes too, its answered half hour
// among them (a second Subtract takes it off again). Asking each timer from
// its own moment needs a moment per timer kept across the close, which the
// preferences file does not hold.
TEST_F(TwoAbsencesAcrossARestart, DISABLED_EachTimerIsAskedOnlyAboutTheTimeItOwesAnAnswerFor) {
    const struct {
        const char* name;
        bool subtract;
    } rows[] = {{"Web kept its minutes", false}, {"Web gave its minutes back", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        deleteAwayWindows();
        designTaken = webTaken = 0;
        moveClockTo(9, 0);
        app->Prefs->SetDateWentIdle(std::nullopt);
        start(true);
        moveClockTo(10, 30);
        app->IdleKeeper->DisplayAwayWindows(clockAt(10, 0));
        ASSERT_EQ(awayWindows().size(), 2);
        Away_win* forWeb = windowOf(web);
        ASSERT_TRUE(forWeb);
        if (row.subtract) {
            forWeb->OK->click();
            webTaken = 30 * 60;
        } else {
            forWeb->pbKeep->click();
        }
        EXPECT_EQ(web->GetTimeUnrounded(), 5400 - webTaken);
        ASSERT_TRUE(windowOf(design));
        moveClockTo(10, 31);
        ASSERT_TRUE(File::SaveAndClose());

        moveClockTo(11, 31);
        start(false);
        Away_win* askDesign = windowOf(design);
        Away_win* askWeb = windowOf(web);
        ASSERT_TRUE(askDesign) << "Design's absence was never answered";
        EXPECT_EQ(askDesign->myMinutes, 91);
        if (askWeb)
            EXPECT_EQ(askWeb->myMinutes, 60) << "Web's 10:00 to 10:30 was answered already";
        else
            ADD_FAILURE() << "Web was not asked about the hour closed";
        deleteAwayWindows();
    }
}

}  // namespace
