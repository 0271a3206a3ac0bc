// A session timed (or paused) here is a change in progress, later than any
// deletion a phone sends: the phone's deletion of it, or of its project,
// leaves it timing with the time tracked, whether or not the deletion
// carries a date.
#include "tests/sync/device/DeviceSyncFixture.h"

class TimedWorkAgainstPhoneDeletions : public DeviceSyncFixture {};

TEST_F(TimedWorkAgainstPhoneDeletions, TheTimerAndItsProjectStay) {
    const struct {
        const char* id;
        const char* rest;  // the deletion element after its uid attribute
        bool paused;
        bool ofTheProject;  // the deletion names the project, not the session
    } rows[] = {
        {"session timing, undated deletion", "/>", false, false},
        {"session paused, undated deletion", "/>", true, false},
        {"project of a timing session, undated deletion", "/>", false, true},
        {"session timing, deletion dated 0", " date=\"0\"/>", false, false},
        {"session timing, dated deletion", " date=\"1773000000\"/>", false, false},
        {"project of a paused session, dated deletion", " date=\"1773000000\"/>", true, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = newProject(QStringLiteral("Project %1").arg(++n));
        auto s = newSession(p, 1800, QStringLiteral("timed %1").arg(n));
        // Last changed before the phone's deletion; the timer started then.
        s->Update(false, false, Date::fromUnixSeconds(1772990000, 0), true);
        p->LastModified = Date::fromUnixSeconds(1772990000, 0);
        s->StartTiming(false);
        advance(600);
        if (row.paused)
            s->Pause(true, true);
        flush();
        const QString uid = row.ofTheProject ? p->UID() : s->UID;
        apply(doc({}, {}, {}, {}, "<o uid=\"" + uid.toUtf8() + "\"" + row.rest));
        flush();
        EXPECT_FALSE(s->Deleted());
        EXPECT_TRUE(app->SessionKeeper->GetSession(s->UID));
        EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(p->UID()));
        EXPECT_TRUE(p->HaveSession(s));
        EXPECT_EQ(s->IsTiming(), !row.paused);
        EXPECT_EQ(s->IsPaused(), row.paused);
        EXPECT_FALSE(app->DeletedItems->HaveUID(s->UID));
    }
}
