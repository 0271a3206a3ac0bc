// Time away is the time that passed: absences across daylight-saving and zone
// changes and a wall clock set by hand, ended by the user's return or by a
// quit and a new start, answered with Subtract, Move and Keep.
#include "tests/app/idle/IdleFixture.h"

#include "tests/app/away/AwayWindowsOnScreen.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// 2026-10-25 01:00 GMT: Berlin's clocks go back from 03:00 to 02:00.
constexpr qint64 kAutumnMs = 1792890000000;
// 2026-03-29 01:00 GMT: Berlin's clocks go forward from 02:00 to 03:00.
constexpr qint64 kSpringMs = 1774746000000;
// A Wednesday in June, far from any change.
constexpr qint64 kJuneMs = 1781085600000;

class AwayClockChanges : public IdleFixture {
protected:
    void SetUp() override {
        IdleFixture::SetUp();
        app->Prefs->StopOthers = 0;
        app->Prefs->WarnMe = true;
        app->Prefs->WarnIdleTicks = 5 * 60 * 60;  // five minutes
        support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, true, false);
        keeper().MakeAwayWindow = &Away_win::Make;
    }
    void TearDown() override {
        deleteAwayWindows();
        IdleFixture::TearDown();
    }
    std::shared_ptr<Project> support;
};

enum class Ending { Return, Restart };
enum class Choice { Subtract, Move, Keep };

struct ClockEvent {
    const char* name;
    qint64 atMs;               // the event falls halfway through the absence
    std::function<void(ManualClock&, std::optional<ScopedTZ>&)> happen;
    bool knownAcrossRestart;   // a later run can still tell the span
    int64_t timerShift;        // what the running timer gains beyond the time that passed
};

TEST_F(AwayClockChanges, TheWindowOffersAndTakesTheTimeThatPassed) {
    const ClockEvent events[] = {
        {"no change", kJuneMs, [](ManualClock&, std::optional<ScopedTZ>&) {}, true, 0},
        {"autumn change", kAutumnMs, [](ManualClock&, std::optional<ScopedTZ>&) {}, true, 0},
        {"spring change", kSpringMs, [](ManualClock&, std::optional<ScopedTZ>&) {}, true, 0},
        {"a flight to New York", kJuneMs,
         [](ManualClock&, std::optional<ScopedTZ>& zone) {
             zone.reset();
             zone.emplace("America/New_York");
         },
         true, 0},
        // Only a clock that runs on through the absence sees through this;
        // a new run knows the wall clock alone.
        {"the wall clock set back an hour", kJuneMs,
         [](ManualClock& clock, std::optional<ScopedTZ>&) {
             clock.setNow(clock.nowMSecsSinceEpoch() - 3600 * 1000);
         },
         false, -3600},
    };
    const int64_t absences[] = {4 * 60, 10 * 60, 30 * 60, 3 * 3600};
    constexpr int64_t kTimedBefore = 2 * 3600;

    for (const ClockEvent& event : events) {
        for (const int64_t away : absences) {
            for (const Ending ending : {Ending::Return, Ending::Restart}) {
                if (ending == Ending::Restart && !event.knownAcrossRestart)
                    continue;
                for (const Choice choice : {Choice::Subtract, Choice::Move, Choice::Keep}) {
                    SCOPED_TRACE(QStringLiteral("%1, %2 s away, %3, choice %4")
                                     .arg(event.name)
                                     .arg(away)
                                     .arg(ending == Ending::Return ? "return" : "restart")
                                     .arg(int(choice))
                                     .toStdString());
                    std::optional<ScopedTZ> zone(std::in_place, "Europe/Berlin");
                    clock->followSystemZone();
                    clock->setNow(event.atMs - away * 500);
                    auto session = timing(web, kTimedBefore);
                    keeper().EraseAll();
                    tick(0, 0);
                    tick(0, 0);  // present; the absence starts here

                    // How much the running timer shows as timed when the user
                    // answers (it reads the wall clock, which may have moved).
                    int64_t timerReads = 0;
                    if (ending == Ending::Return) {
                        tick(double(away / 2), double(away / 2));
                        event.happen(*clock, zone);
                        tick(double(away), double(away - away / 2));
                        timerReads = session->GetTimeUnrounded();
                        tick(0, 0);  // back
                    } else {
                        // The quit records its moment in the preferences file;
                        // the next run reads that file.
                        app->Prefs->SetDateWentIdle(Date::now());
                        const QString xml = app->Prefs->Write_GetXML();
                        app->Prefs->SetDateWentIdle(std::nullopt);
                        advance(double(away / 2));
                        event.happen(*clock, zone);
                        advance(double(away - away / 2));
                        Preferences_o next;
                        next.Read_XML(xml);
                        app->Prefs->DateWentIdleInSecondsSince1904 = next.DateWentIdleInSecondsSince1904.load();
                        app->Prefs->DateWentIdleGMTSecondsSince1904 = next.DateWentIdleGMTSecondsSince1904.load();
                        timerReads = session->GetTimeUnrounded();
                        app->AfterDataCreated();
                    }
                    // The timer counts between moments: only a clock set by
                    // hand moves it, and never below the time stored before
                    // it started (a clock set back before the start makes
                    // the running part zero, not negative).
                    EXPECT_EQ(timerReads, kTimedBefore + std::max<int64_t>(0, away + event.timerShift));

                    const QList<Away_win*> open = awayWindows();
                    if (away <= 5 * 60) {
                        EXPECT_TRUE(open.isEmpty()) << "below the threshold";
                        session->StopTiming(true, true);
                        break;
                    }
                    ASSERT_EQ(open.size(), 1);
                    Away_win* w = open.first();
                    EXPECT_EQ(w->myMinutes, away / 60);
                    switch (choice) {
                    case Choice::Subtract:
                        w->OK_Action();
                        EXPECT_EQ(session->GetTimeUnrounded(), timerReads - away);
                        break;
                    case Choice::Move: {
                        w->SetCurrentProject(support);
                        w->OK_Action();
                        EXPECT_EQ(session->GetTimeUnrounded(), timerReads - away);
                        int64_t moved = 0;
                        for (const auto& s : support->GetAllSessions())
                            if (!s->Deleted())
                                moved += s->GetTimeUnrounded();
                        EXPECT_EQ(moved, away);
                        break;
                    }
                    case Choice::Keep:
                        w->pbKeep_Action();
                        EXPECT_EQ(session->GetTimeUnrounded(), timerReads);
                        break;
                    }
                    EXPECT_TRUE(awayWindows().isEmpty());
                    EXPECT_FALSE(app->Prefs->DateWentIdle()) << "the answered absence is forgotten";
                    session->StopTiming(true, true);
                    for (const auto& s : support->GetAllSessions())
                        s->Delete(false, nullptr, false, false);
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (qobject_cast<Away_win*>(top))
                            delete top;
                }
            }
        }
    }
}

// An older version stored only the wall-clock seconds: they are read at the
// offset of their own moment, so an autumn change since the quit neither
// hides a short absence nor lengthens a long one.
TEST_F(AwayClockChanges, AnOlderFilesWallClockSecondsAreReadAtTheirOwnOffset) {
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(kAutumnMs - 5 * 60 * 1000);  // 02:55 summer time
    const Date quit = Date::now();
    app->Prefs->DateWentIdleInSecondsSince1904 = int64_t(quit.TotalSeconds());
    app->Prefs->DateWentIdleGMTSecondsSince1904 = 0;
    advance(10 * 60);  // 02:05 winter time
    const std::optional<Date> read = app->Prefs->DateWentIdle();
    ASSERT_TRUE(read);
    EXPECT_EQ(Date::now().UnixSeconds() - read->UnixSeconds(), 600);

    // A moment written with its GMT twin is read from the twin, whatever the
    // zone in force now.
    app->Prefs->SetDateWentIdle(quit);
    {
        ScopedTZ elsewhere("Asia/Tokyo");
        ASSERT_TRUE(app->Prefs->DateWentIdle());
        EXPECT_EQ(*app->Prefs->DateWentIdle(), quit);
    }
    app->Prefs->SetDateWentIdle(std::nullopt);
    EXPECT_FALSE(app->Prefs->DateWentIdle());
}

// The moment the absence began is handed on at that moment's own offset: back
// after the clocks went back, an absence from 02:40 summer time does not
// begin at 01:40 on the wall clock.
TEST_F(AwayClockChanges, TheStartOfAnAbsenceIsSeenAtItsOwnOffset) {
    keeper().MakeAwayWindow = [this](const Date& wentIdle, const std::shared_ptr<Session>& s) {
        auto* w = new FakeAwayWindow(wentIdle, s);
        made << QPointer<FakeAwayWindow>(w);
        return w;
    };
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(localTextMs(QStringLiteral("2026-10-25 02:40:00 +02:00")));
    auto session = timing(web, 3600);
    keeper().EraseAll();
    tick(0, 0);
    tick(0, 0);  // present; the absence starts here
    tick(40 * 60, 40 * 60);
    tick(0, 0);  // back at 02:20 winter time
    const QList<FakeAwayWindow*> open = openWindows();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(localText(open.first()->WentIdle), QStringLiteral("2026-10-25 02:40:00 +02:00"));
    EXPECT_EQ(localText(Date::now()), QStringLiteral("2026-10-25 02:20:00 +01:00"));
    session->StopTiming(true, true);
}

}  // namespace
