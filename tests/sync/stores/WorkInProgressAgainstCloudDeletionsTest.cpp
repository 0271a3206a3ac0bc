// A session timed (or paused) here is a change in progress, later than any
// deletion another copy sends through the cloud: that copy's deletion of the
// session, or of its project, leaves it timing with the time tracked, and
// what was deleted there goes up again so that the other copy gets it back.
// A stopped session still follows the deletion.
#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

class WorkInProgressAgainstCloudDeletions : public SignedInMemberFixture {
public:
    void SetUp() override {
        SignedInMemberFixture::SetUp();
        app->Prefs->StopOthers = 0;
    }
    bool receive(const QString& kind, const QString& uid, const QString& successor = QString()) {
        auto r = std::make_shared<DataToFromSync>(kind, true);
        r->AddDataPublic("guid", uid);
        r->Successor = successor;
        const QVariant v = QVariant::fromValue(r);
        const bool dealt = kind == "Session" ? app->SessionKeeper->ReceiveBC(v) : app->ProjectKeeper->ReceiveBC(v);
        flush();
        return dealt;
    }
};

// 06r13-B5 (and its project neighbour)
TEST_F(WorkInProgressAgainstCloudDeletions, TheTimerItsSessionAndItsProjectStay) {
    enum State { Stopped, Timing, Paused };
    const struct {
        const char* id;
        State state;
        bool ofTheProject;  // the deletion names the project, not the session
        bool merged;        // ... merged there into the row's other project
    } rows[] = {
        {"stopped session deleted there", Stopped, false, false},
        {"timing session deleted there", Timing, false, false},
        {"paused session deleted there", Paused, false, false},
        {"project of a timing session deleted there", Timing, true, false},
        {"project of a paused session deleted there", Paused, true, false},
        {"project of a timing session merged there", Timing, true, true},
        {"project of a paused session merged there", Paused, true, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = newProject(QStringLiteral("Project %1").arg(++n));
        auto keep = newProject(QStringLiteral("Other %1").arg(n));  // so p is not the last project
        auto s = newSession(p, 1800, QStringLiteral("timed %1").arg(n));
        if (row.state != Stopped) {
            s->StartTiming(false);
            advance(600);
            if (row.state == Paused)
                s->Pause(true, true);
        }
        flush();
        clearRecorders();
        EXPECT_TRUE(receive(row.ofTheProject ? "Project" : "Session", row.ofTheProject ? p->UID() : s->UID,
                            row.merged ? keep->UID() : QString()));

        if (row.state == Stopped) {
            EXPECT_TRUE(s->Deleted());
            EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
            continue;
        }
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s);
        const auto home = row.merged ? keep : p;
        EXPECT_EQ(s->myProject(), home) << "a merge there takes the timer along";
        EXPECT_TRUE(home->HaveSession(s));
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{s});
        if (row.merged) {
            EXPECT_TRUE(p->Deleted());
            EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(p->UID()));
        } else {
            EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), p);
            EXPECT_FALSE(p->Deleted());
        }
        EXPECT_EQ(s->IsTiming(), row.state == Timing);
        EXPECT_EQ(s->IsPaused(), row.state == Paused);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.state == Paused ? 2400 : 1800);
        EXPECT_FALSE(app->DeletedItems->HaveUID(s->UID));
        EXPECT_EQ(app->DeletedItems->HaveUID(p->UID()), row.merged);
        if (row.merged)
            EXPECT_TRUE(recorded.posted.contains(s->UID)) << "its move goes up as a change of this copy";
        else if (row.ofTheProject)
            EXPECT_TRUE(recorded.posted.contains(p->UID())) << "the project goes up again for the other copy";
        else
            EXPECT_TRUE(recorded.posted.contains(s->UID)) << "the session goes up again for the other copy";
        s->StopTiming(true, true);
        flush();
    }
}

// 06r13-A2 with a timer (added after the mend): a project of the other copy
// arrives named like one held here whose session is timing or paused, and
// was changed later there: the held project is merged into it, and the
// timer goes along, still counting.
TEST_F(WorkInProgressAgainstCloudDeletions, ATimerGoesAlongWhenItsProjectIsMergedIntoANewerTwin) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        const QString twinUID = paused ? QStringLiteral("P-twin-paused") : QStringLiteral("P-twin-timing");
        auto held = newProject(paused ? QStringLiteral("Paused site") : QStringLiteral("Timing site"));
        newProject(paused ? QStringLiteral("Other paused") : QStringLiteral("Other timing"));
        auto s = newSession(held, 1800, QStringLiteral("site work"));
        s->StartTiming(false);
        advance(600);
        if (paused)
            s->Pause(true, true);
        held->LastModified = Date::now();
        flush();
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        row->AddDataPublic("guid", twinUID);
        row->AddDataPublic("name", held->Name().toLower());
        row->AddDataPublic("last_modified", QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60));
        EXPECT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(row)));
        flush();
        const auto twin = app->ProjectKeeper->FindProjectByUID(twinUID);
        ASSERT_TRUE(twin);
        EXPECT_TRUE(held->Deleted()) << "merged into the newer twin";
        EXPECT_EQ(s->myProject(), twin);
        EXPECT_TRUE(twin->HaveSession(s));
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(s->IsTiming(), !paused);
        EXPECT_EQ(s->IsPaused(), paused);
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{s});
        s->StopTiming(true, true);
        flush();
    }
}
