// A second return of the user while the away window of a timer is still
// open, after the timer's project was merged into another (once or twice)
// or renamed in letter case: the same window is brought forward and no
// second one opens for the same timer, so the minutes can be taken once.
#include "tests/app/away/AwayFixture.h"

#include <QRadioButton>

namespace {

class AwaySecondReturnAfterTheProjectGoes : public AwayFixture {};

// R1 to R3: an hour of work, 20 minutes away (window shown), the project
// changes, 10 more minutes of work, then 6 minutes away and back.
TEST_F(AwaySecondReturnAfterTheProjectGoes, OneWindowForTheTimerThroughTheChange) {
    enum class Change { MergedOnce, MergedTwice, RenamedInCase };
    const struct {
        const char* name;
        Change change;
        const char* timesIn;
    } rows[] = {
        {"R1 Web merged into Archive", Change::MergedOnce, "Archive"},
        {"R2 Web into Archive, Archive into Attic", Change::MergedTwice, "Attic"},
        {"R3 Web renamed WEB", Change::RenamedInCase, "WEB"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto archive = project(QStringLiteral("Archive"));
        auto attic = project(QStringLiteral("Attic"));
        auto s = timedThenAway(3600, 1200);
        const QString uid = s->UID;
        ASSERT_TRUE(onlyWindow());
        switch (row.change) {
        case Change::MergedOnce:
            app->ProjectKeeper->MergeProjects(archive, web);
            break;
        case Change::MergedTwice:
            app->ProjectKeeper->MergeProjects(archive, web);
            deliver();
            app->ProjectKeeper->MergeProjects(attic, archive);
            break;
        case Change::RenamedInCase:
            web->SetName(QStringLiteral("WEB"));
            break;
        }
        deliver();
        work(600);
        absence(360);
        deliver();
        const auto open = awayWindows();
        ASSERT_EQ(open.size(), 1) << "a second window for the same timer";
        Away_win* w = open.first();
        auto live = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(live);
        EXPECT_EQ(w->mySession(), live);
        w->UpdateText();
        EXPECT_EQ(w->myMinutes, 20 + 10 + 6) << "the count goes on from the first absence";
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        live->StopTiming(true, true);
        EXPECT_EQ(live->GetTimeUnrounded(), 3600 + 1200 + 600 + 360 - 36 * 60);
        ASSERT_TRUE(live->myProject());
        EXPECT_EQ(live->myProject()->Name(), QString::fromUtf8(row.timesIn));
    }
}

}  // namespace
