// An idle service that answers errors for a while (restarting, gone from the
// bus, timing out) says nothing of the user: it must neither cut an absence
// short, as if the user had come back, nor lengthen one by the minutes the
// user worked while it failed.
#include "tests/app/idle/IdleFixture.h"
#include "tests/support/PrivateDesktop.h"

#include "core/utils/UtilsMoments.h"
#include "tests/support/WaitUntil.h"

#include <QDBusPendingCallWatcher>

#include <set>

namespace {

using AnAbsenceThroughServiceErrors = IdleFixture;

TEST_F(AnAbsenceThroughServiceErrors, AsksAboutTheWholeAbsenceAndNoMore) {
    struct Row {
        const char* name;
        int leftAt;                 // the minute the user leaves
        std::set<int> failing;      // the minutes at which the service answers an error
        int asked;                  // the minutes the away question asks about
    };
    // The user is back at minute 12; the threshold is 5 minutes.
    const Row rows[] = {
        {"c02 one error four minutes into the absence", 0, {2}, 12},
        {"c04 the service gone for three minutes and back", 0, {4, 5, 6}, 12},
        {"c06 errors while the user still works", 6, {1, 2, 3, 4, 5}, 6},
        {"c07 one error the minute before the return", 0, {11}, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        PrivateDesktop desktop(QStringLiteral("mutter"));
        REQUIRE_DESKTOP(desktop);
        desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(0));
        useDesktop(desktop);
        keeper().MakeAwayWindow = [this](const Date& wentIdle, const std::shared_ptr<Session>& s) {
            auto* w = new FakeAwayWindow(wentIdle, s);
            made << QPointer<FakeAwayWindow>(w);
            return w;
        };
        auto* source = dynamic_cast<QObject*>(keeper().mIdleSource.get());
        ASSERT_TRUE(source);
        app->Prefs->WarnMe = true;
        app->Prefs->WarnIdleTicks = 18000;
        timing(web, 7200);
        // One poll a minute; each waits for its question's answer, so that
        // the next poll reads it.
        const auto poll = [&] {
            watcher().CheckUserAway();
            ASSERT_TRUE(waitUntil([&] { return source->findChildren<QDBusPendingCallWatcher*>().isEmpty(); }));
        };
        poll();
        const Date left = Utils::ElapsedFrom(Date::now(), r.leftAt * 60.0);
        for (int minute = 1; minute <= 12; ++minute) {
            advance(60);
            desktop.call("SetFailing", r.failing.count(minute) > 0);
            const int idleMinutes = minute < 12 ? std::max(0, minute - r.leftAt) : 0;
            desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(idleMinutes * 60000ull));
            poll();
            EXPECT_TRUE(openWindows().isEmpty()) << "asked at minute " << minute << ", the user still away";
        }
        // The poll reads before the answer comes: the return shows a second on.
        advance(1);
        poll();
        ASSERT_EQ(openWindows().size(), 1);
        EXPECT_EQ(openWindows().first()->WentIdle, left);
        EXPECT_EQ(Date::now().TotalSeconds() - openWindows().first()->WentIdle.TotalSeconds(), r.asked * 60.0 + 1);
        openWindows().first()->Close();
    }
}

}  // namespace
