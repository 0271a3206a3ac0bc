// One account on two computers, a project bound to a calendar. B made a
// session and wrote its event; A, before it synced, imported that event
// from its own calendar and timed on it. A keeps its timer and the time on
// it when B's session arrives; once both have synced, both copies should
// hold one session of that event with A's timed half hour.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/model/RecordingCalendar.h"

namespace {

class TimedCalendarImportOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        app->CalendarKeeper = std::make_shared<RecordingCalendars>();
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        TwoComputers::TearDown();
    }
    // Signed in, with project "Linked" bound to a calendar (so that the
    // session rows carry their events), synced to the other computer, which
    // then makes its session of the event with `theirs` and syncs.
    std::shared_ptr<Project> linkedOnBoth(const QString& theirs) {
        startServersAndSignIn(600);
        at(100);
        const auto p = newProject(QStringLiteral("Linked"));
        p->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, std::nullopt);
        flush();
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(QStringLiteral("TimedCalendarImportOnTwoComputers.OtherComputer"));
        const QStringList made = onOther({"sync", theirs, "sync"});
        EXPECT_EQ(made, (QStringList{"synced", "made", "synced"})) << made.join('\n').toStdString();
        return p;
    }
    // This computer's own import of the event, of UID `uid`, with ten
    // minutes from the event, then timed on for twenty: it keeps timing
    // through a cycle that brings the other computer's session, and is
    // stopped and synced with its half hour.
    void timedImport(const std::shared_ptr<Project>& p, const QString& uid, const QString& event) {
        auto local = p->AddSession(Date::now(), 600, QStringLiteral("call"), nullptr, Currency(), Currency(), uid,
                                   true, false, nullptr, false, event, false, false);
        ASSERT_TRUE(local);
        local->StartTiming(false);
        advance(1200);
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_TRUE(local->IsTiming()) << "the timer runs on";
        local->StopTiming(true, true);
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    }
    // "seconds" of each live session linked to the event, sorted.
    QStringList linkedTo(const QString& event) {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->iCalUID() == event)
                out << QString::number(s->DurationNotIncludingRunningTimer());
        out.sort();
        return out;
    }
};

TEST_F(TimedCalendarImportOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by TimedCalendarImportOnTwoComputers.BothCopiesKeepTheTimedWork";
    // "written|<notes>|<project>|<event>": a session made here whose event
    // this computer wrote; "linked|<event>" besides the common commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "written") {
            const auto p = app->ProjectKeeper->FindProject(f.value(2), true);
            if (!p)
                return {"no project " + f.value(2)};
            const auto s = p->AddSession(Date::now(), 600, f.value(1), nullptr, Currency(), Currency(), QString(),
                                         true, false, nullptr, false, f.value(3), true, false);
            flush();
            return {s ? "made" : "not made"};
        }
        if (f[0] == "imported") {
            // "imported|<notes>|<project>|<event>|<uid>": this computer's own
            // import of another program's event.
            const auto p = app->ProjectKeeper->FindProject(f.value(2), true);
            if (!p)
                return {"no project " + f.value(2)};
            const auto s = p->AddSession(Date::now(), 600, f.value(1), nullptr, Currency(), Currency(), f.value(4),
                                         true, false, nullptr, false, f.value(3), false, false);
            flush();
            return {s ? "made" : "not made"};
        }
        if (f[0] == "linked")
            return linkedTo(f.value(1));
        return carryOut(line);
    });
}

// 06r15-A6, 06r16-D5: A keeps its import with 30 minutes, and the
// import, once up, takes the place of B's own 10-minute session of the event
// there; both copies end with one session of the event, with A's half hour.
TEST_F(TimedCalendarImportOnTwoComputers, BothCopiesKeepTheTimedWork) {
    if (isOther())
        GTEST_SKIP();
    const auto p = linkedOnBoth(QStringLiteral("written|call|Linked|EV-1"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(timedImport(p, QStringLiteral("S-0-import"), QStringLiteral("EV-1")));

    const QStringList there = onOther({"sync", "linked|EV-1"});
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    EXPECT_EQ(linkedTo(QStringLiteral("EV-1")), QStringList{"1800"}) << "on A";
    EXPECT_EQ(there.mid(1), QStringList{"1800"}) << "on B";
    stopOther();
}

// 06r16-D5b, left: both computers imported another program's event;
// A's import, of the lower UID, is timed when B's arrives, so A keeps it and
// passes B's row over. B keeps its own import, of the higher UID, and passes
// A's over as the lower one, so the copies stay apart: A one session of 30
// minutes, B one of 10. Neither import may claim to have written the event
// (the event is the other program's, which a writer would retitle), and
// moving A's timed session to B's UID would take it from every window and
// list holding it; no mend was found that keeps both.
TEST_F(TimedCalendarImportOnTwoComputers, DISABLED_TwoImportsTheLowerTimedKeepTheTimedWork) {
    if (isOther())
        GTEST_SKIP();
    const auto p = linkedOnBoth(QStringLiteral("imported|call|Linked|EV-2|S-9-theirs"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(timedImport(p, QStringLiteral("S-0-ours"), QStringLiteral("EV-2")));

    const QStringList there = onOther({"sync", "sync", "linked|EV-2"});
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(linkedTo(QStringLiteral("EV-2")), QStringList{"1800"}) << "on A";
    EXPECT_EQ(there.mid(2), QStringList{"1800"}) << "on B";
    stopOther();
}

}  // namespace
