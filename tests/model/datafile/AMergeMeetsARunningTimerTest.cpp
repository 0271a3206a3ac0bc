// A merged file that carries a copy of a session whose timer runs here:
// the copy must not end the timer or take the time it has counted; its later
// notes come in.
#include "tests/model/datafile/DataFileFixture.h"

#include "core/utils/UtilsDates.h"
#include "model/stores/ProjectKeeper_o.h"

namespace {

class AMergeMeetsARunningTimer : public DataFileFixture {
protected:
    bool merge(const QStringList& lines) {
        DiskIO io;
        load(io, lines);
        ImportStyle style;
        style.Style = 2;
        if (!app->CatKeeper->Read(io, 24, style))
            return false;
        const bool ok = app->ProjectKeeper->Read(io, 24, style);
        flush();
        return ok;
    }
};

// The laptop's file holds the session as it stood there, its notes edited
// after the timer started here.
TEST_F(AMergeMeetsARunningTimer, TheTimerRunsOnWithTheTimeItCounted) {
    enum State { Timing, Paused, Stopped };
    const struct {
        const char* row;
        State state;
    } rows[] = {{"timing", Timing}, {"paused", Paused}, {"stopped: the later copy is taken", Stopped}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        eraseStores();
        const QString uid = QStringLiteral("S-3f2a9c1e-merge-timer");
        // The file: the session as the laptop holds it, edited two hours
        // after the timer here started, and not running there.
        auto web = newProject(QStringLiteral("Web"));
        auto there = web->AddSession(Date::now(), 0, QStringLiteral("design review, edited on the laptop"),
                                     nullptr, Currency(), Currency(), uid, true, false, nullptr, false,
                                     QString(), true, false);
        ASSERT_TRUE(there);
        there->SetLastModified(Date::fromUnixSeconds(Utils::GetUnixTimeFromDate(Date::now()) + 7200, 0));
        flush();
        const QStringList file = writeStore();

        // Here: the same session, its timer started and run for 40 minutes
        // (2400 s) when the merge comes.
        eraseStores();
        web = newProject(QStringLiteral("Web"));
        auto here = web->AddSession(Date::now(), 0, QStringLiteral("design review"), nullptr, Currency(),
                                    Currency(), uid, true, false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(here);
        flush();
        here->StartTiming(false);
        advance(2400);
        if (r.state == Paused)
            here->Pause(true, true);
        if (r.state == Stopped)
            here->StopTiming(true, true);
        flush();
        ASSERT_EQ(here->GetTimeUnrounded(), 2400);

        ASSERT_TRUE(merge(file)) << newWarnings().toStdString();

        const auto held = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(held);
        if (r.state == Stopped) {
            EXPECT_EQ(held->Comment(), QStringLiteral("design review, edited on the laptop"));
            EXPECT_EQ(held->myProject(), web);
            EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());
            continue;
        }
        EXPECT_EQ(held->Comment(), QStringLiteral("design review, edited on the laptop"));
        EXPECT_EQ(held->IsTiming(), r.state == Timing);
        EXPECT_EQ(held->IsPaused(), r.state == Paused);
        EXPECT_EQ(held->GetTimeUnrounded(), 2400) << "the 40 minutes counted here stay";
        EXPECT_EQ(held->myProject(), web);
        EXPECT_TRUE(here->IsTiming() || here->IsPaused()) << "the timer here was not ended";
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), 1u);
        held->StopTiming(true, true);
    }
}

}  // namespace
