// A session timed (or paused) here that a phone moved to another project: the
// timer goes along, still counting, the project it left shows no timer of it,
// and it is still the user's one timer, stopped where it is now by the next
// start with "Stop Other Timers".
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/project/Project.h"

namespace {

class TimedWorkMovedByAPhone : public DeviceSyncFixture {
protected:
    static QByteArray phoneSession(const QString& uid, const QString& projectUid, qint64 edited) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>moved on the phone</notes><projectUID>" + projectUid.toUtf8() +
               "</projectUID><rate>10</rate><date>1773100000</date><duration>100</duration><lastRound>0</lastRound>"
               "<lastModified>" +
               QByteArray::number(edited) + "</lastModified></s>";
    }
    static QByteArray phoneProject(const QString& uid, const QString& name, qint64 edited) {
        return "<project uid=\"" + uid.toUtf8() + "\"><name>" + name.toUtf8() +
               "</name><notes></notes><menuOrder>1</menuOrder><lastModified>" + QByteArray::number(edited) +
               "</lastModified></project>";
    }
};

// A2 from a phone: Acme's session timed here 600 s (or 200 s, then paused);
// the phone, which knew it at 100 s, moved it to Beta, to a project it made
// in the same document, or to Acme's case twin "acme".
TEST_F(TimedWorkMovedByAPhone, TheTimerGoesAlongAndIsStoppedThere) {
    enum To { Beta, NewOnThePhone, CaseTwin };
    const struct {
        const char* id;
        To to;
        bool paused;
    } rows[] = {
        {"to Beta, timing", Beta, false},
        {"to Beta, paused", Beta, true},
        {"to a project the phone made, timing", NewOnThePhone, false},
        {"to the case twin, paused", CaseTwin, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ++n;
        app->Prefs->StopOthers = 0;
        auto acme = newProject(QStringLiteral("Acme %1").arg(n));
        auto beta = newProject(QStringLiteral("Beta %1").arg(n));
        auto twin = newProject(QStringLiteral("acme %1").arg(n));
        auto s = newSession(acme, 0, QStringLiteral("ours"));
        s->StartTiming(false);
        const int64_t timed = row.paused ? 200 : 600;
        advance(timed);
        if (row.paused)
            s->Pause(true, true);
        advance(600 - timed);
        flush();

        const QString newUID = QStringLiteral("P-phone-%1").arg(n);
        const QString target = row.to == Beta ? beta->UID() : row.to == CaseTwin ? twin->UID() : newUID;
        const QByteArray projects =
            row.to == NewOnThePhone ? phoneProject(newUID, QStringLiteral("Phone %1").arg(n), nowUnix(300)) : "";
        apply(doc({}, projects, phoneSession(s->UID, target, nowUnix(300))));
        flush();

        const auto home = app->ProjectKeeper->FindProjectByUID(target);
        ASSERT_TRUE(home);
        EXPECT_EQ(s->myProject(), home);
        EXPECT_EQ(s->Comment(), QStringLiteral("moved on the phone"));
        EXPECT_TRUE(home->HaveSession(s));
        EXPECT_FALSE(acme->HaveSession(s));
        EXPECT_EQ(s->IsTiming(), !row.paused);
        EXPECT_EQ(s->IsPaused(), row.paused);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer() + s->GetActiveTimerDuration(), timed);
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{s});

        app->Prefs->StopOthers = 2;
        auto next = newSession(beta, 0, QStringLiteral("next"));
        next->StartTiming(false);
        EXPECT_TRUE(s->isStopped());
        EXPECT_EQ(s->myProject(), home);
        EXPECT_EQ(s->GetTimeUnrounded(), timed);
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{next});
        next->StopTiming(true, true);
        flush();
        advance(-600);  // each row's phone document is stamped on the same clock
    }
}

}  // namespace
