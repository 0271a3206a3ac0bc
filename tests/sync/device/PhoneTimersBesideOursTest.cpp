// Timers on both sides: a session the phone times reaching us sync after
// sync, a session stopped or paused here while the phone still holds the
// running copy it was sent, and "Stop Other Timers" with a timer on each side.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/project/Project.h"

namespace {

class PhoneTimersBesideOurs : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        app->Prefs->StopOthers = 0;
        acme = newProject(QStringLiteral("Acme"));
    }
    QByteArray phoneSession(const QString& uid, const char* notes, qint64 duration, qint64 edited,
                            qint64 lastRound = 0) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><rate>0</rate><date>1773100000</date><duration>" + QByteArray::number(duration) +
               "</duration><lastRound>" + QByteArray::number(lastRound) + "</lastRound><lastModified>" +
               QByteArray::number(edited) + "</lastModified></s>";
    }
    // The duration our next document gives the phone for this session.
    static qint64 sentDuration(const QString& uid) {
        const QByteArray xml = myXMLDocSync(Date::fromUnixSeconds(1000, 0), QStringLiteral("Ann's phone")).ToXML();
        const qsizetype at = xml.indexOf("uid=\"" + uid.toUtf8() + "\"");
        if (at < 0)
            return -1;
        const qsizetype from = xml.indexOf("<duration>", at) + 10;
        return xml.mid(from, xml.indexOf("</duration>", from) - from).toLongLong();
    }
    // One session timed here from the fixture's clock, sent to the phone at
    // 30 min, then stopped (or paused) here at 40 min; 200 s later the phone's
    // copy arrives: still 30 min long, its notes changed at the given moment.
    std::shared_ptr<Session> stopHereThenPhoneCopy(bool pause, qint64 phoneEdited, int n) {
        auto s = newSession(acme, 0, QStringLiteral("ours"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-3600 - n), 0), true);
        const qint64 started = nowUnix();
        s->StartTiming(false);
        advance(1800);
        EXPECT_EQ(sentDuration(s->UID), 1800);
        advance(600);
        if (pause)
            s->Pause(true, true);
        else
            s->StopTiming(true, true);
        flush();
        advance(200);
        apply(doc({}, {}, phoneSession(s->UID, "phone", 1800, started + phoneEdited)));
        flush();
        return s;
    }
    std::shared_ptr<Project> acme;
};

// A1, A2, A3, A4: a session timed on the phone arrives new, grows with each
// sync, is stopped there with a rounding added; an older copy sent again
// after the stop changes nothing. One session throughout, never timing here.
TEST_F(PhoneTimersBesideOurs, APhonesRunningSessionGrowsHereSyncBySync) {
    const QString uid = QStringLiteral("S-phone-timer");
    const struct {
        const char* step;
        qint64 duration, lastRound, edited;  // as the phone sends them
        qint64 at;                           // our clock when it arrives
        qint64 expected;                     // stored here after
    } steps[] = {
        {"first seen at 10 min", 600, 0, 0, 30, 600},
        {"20 min", 1200, 0, 600, 630, 1200},
        {"stopped at 25 min, rounded up by 5 min", 1800, 300, 900, 930, 1500},
        {"the 20 min copy sent again", 1200, 0, 600, 960, 1500},
    };
    qint64 clock = 0;
    for (const auto& st : steps) {
        SCOPED_TRACE(st.step);
        advance(st.at - clock);
        clock = st.at;
        apply(doc({}, {}, phoneSession(uid, "on the phone", st.duration, nowUnix(st.edited), st.lastRound)));
        flush();
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), st.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), st.expected);
        EXPECT_FALSE(s->IsTiming() || s->IsPaused());
        EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());
        int phones = 0;
        for (const auto& each : app->SessionKeeper->GetAllSessions())
            phones += each->Comment() == QLatin1String("on the phone") && !each->Deleted();
        EXPECT_EQ(phones, 1);
    }
}

// B4, B5: a session timed here for 40 min, paused here (or stopped) while
// the phone holds the 30 min copy it was sent. A pause is a timer still held
// here, so the phone's later notes are taken and its length is not; a phone
// edit older than the stop changes nothing.
TEST_F(PhoneTimersBesideOurs, AStopOrPauseHereOutlivesThePhonesCopyOfTheRunningTimer) {
    const struct {
        const char* name;
        bool pause;
        qint64 phoneEdited;  // seconds after the start here
        const char* notes;   // ours after
    } rows[] = {
        {"paused here, notes changed there after the pause", true, 2500, "phone"},
        {"stopped here, notes changed there before the stop", false, 2000, "ours"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto s = stopHereThenPhoneCopy(row.pause, row.phoneEdited, ++n);
        EXPECT_EQ(s->Comment(), QString::fromLatin1(row.notes));
        EXPECT_EQ(s->IsPaused(), row.pause);
        EXPECT_FALSE(s->IsTiming());
        EXPECT_EQ(s->GetTimeUnrounded(), 2400);
        if (row.pause)
            s->StopTiming(true, true);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2400);
        advance(-2600);
    }
}

// D1: "Stop Other Timers" with a timer here and the phone's running session
// (20 min when last synced). Starting another timer here stops ours where it
// is and leaves the phone's session as the phone sent it; the phone's next
// sync (25 min) neither stops nor resets the timer just started.
TEST_F(PhoneTimersBesideOurs, StopOtherTimersLeavesThePhonesSessionAsSent) {
    const QString uid = QStringLiteral("S-phone-running");
    apply(doc({}, {}, phoneSession(uid, "on the phone", 1200, nowUnix(-60))));
    flush();
    const auto phones = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(phones);
    auto ours = newSession(acme, 0, QStringLiteral("ours"));
    ours->StartTiming(false);
    advance(900);
    app->Prefs->StopOthers = 2;
    auto next = newSession(acme, 0, QStringLiteral("next"));
    next->StartTiming(false);
    EXPECT_TRUE(ours->isStopped());
    EXPECT_EQ(ours->GetTimeUnrounded(), 900);
    EXPECT_FALSE(phones->IsTiming() || phones->IsPaused());
    EXPECT_EQ(phones->GetTimeUnrounded(), 1200);
    advance(120);
    apply(doc({}, {}, phoneSession(uid, "stopped on the phone", 1500, nowUnix(900))));
    flush();
    EXPECT_EQ(phones->GetTimeUnrounded(), 1500);
    EXPECT_EQ(phones->Comment(), QStringLiteral("stopped on the phone"));
    EXPECT_FALSE(phones->IsTiming() || phones->IsPaused());
    EXPECT_TRUE(next->IsTiming());
    EXPECT_EQ(next->GetTimeUnrounded(), 120);
    EXPECT_EQ(ours->GetTimeUnrounded(), 900);
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{next});
    next->StopTiming(true, true);
}

}  // namespace
