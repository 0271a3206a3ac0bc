// A session's construction, identity, deletion and restoring, its timer's
// bookkeeping in its project, and the Freeze flag given back on every way out.

#include "tests/model/RecordsFixture.h"

#include "core/utils/UtilsUID.h"
#include "model/session/FreezeGuard.h"

// Takes sessions through creation, timing, deletion and restoring, and checks after each step that
// the session store, the project's own list and the deleted-items registry agree about them. Time
// moves by advance alone, so durations and modification times can be compared exactly. Posts wait
// on a bus until it is processed, so a test clears the recorders before the act and flushes before
// it reads them. The StopOthers preference decides what starting one timer does to others, which
// is why tests with several timers set it first.
class SessionLifecycle : public RecordsFixture {};

TEST_F(SessionLifecycle, NewSessionDefaults) {
    auto p = newProject(QStringLiteral("Acme"));
    // An empty UID makes Create generate one. Create also files the session in the store and in
    // the project, as the lookups below show; no separate adding is needed.
    auto s = Session::Create(p, QString(), false);
    EXPECT_TRUE(s->UID.startsWith("S-"));
    EXPECT_TRUE(s->DoNotRound());
    EXPECT_TRUE(s->MadeinBW());
    EXPECT_EQ(s->Sequence, 0);
    EXPECT_TRUE(s->UpdateForCloud());
    EXPECT_FALSE(s->Freeze);
    EXPECT_EQ(s->CategoryField(), nullptr);
    EXPECT_EQ(s->Employee(), me());
    EXPECT_EQ(s->TheDate(), Date::now());
    EXPECT_EQ(s->GetLastModified(), Date::now());
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s);
    EXPECT_TRUE(p->HaveSession(s));
    EXPECT_EQ(s->myProject(), p);

    // A session may exist without a project, and a UID that is given is taken as it stands,
    // without the "S-" prefix.
    auto loose = Session::Create(nullptr, QStringLiteral("given-uid"), false);
    EXPECT_EQ(loose->UID, "given-uid");
    EXPECT_EQ(app->SessionKeeper->GetSession("given-uid"), loose);
    EXPECT_EQ(loose->myProject(), nullptr);
}

TEST_F(SessionLifecycle, ASecondSessionOfOneUIDReplacesAnOlderOneOnly) {
    auto p = newProject(QStringLiteral("Acme"));
    auto first = Session::Create(p, QStringLiteral("S-SAME"), false);

    // Modified at the same second: the newcomer is refused and leaves no trace.
    EXPECT_THROW(Session::Create(p, QStringLiteral("S-SAME"), false), RuntimeException);
    EXPECT_EQ(app->SessionKeeper->GetSession("S-SAME"), first);
    EXPECT_EQ(p->GetUboundSessions(), 2) << "placeholder and first only";

    // The later modification time decides which session keeps a UID, and a tie goes to the one
    // already stored, so the clock has to move before the next try.
    advance(60);
    auto second = Session::Create(p, QStringLiteral("S-SAME"), false);
    EXPECT_EQ(app->SessionKeeper->GetSession("S-SAME"), second);
    EXPECT_TRUE(first->Deleted());
    // Both the store and the project must switch to the newcomer; otherwise the project would hold
    // two sessions of one UID.
    EXPECT_FALSE(p->HaveSession(first));
    EXPECT_TRUE(p->HaveSession(second));
    EXPECT_FALSE(app->DeletedItems->HaveUID("S-SAME"))
        << "the UID lives on in the newer session, so it is not registered as deleted";
}

TEST_F(SessionLifecycle, DeleteAndUnDelete) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 600, QStringLiteral("notes"));
    s->StartTiming(false);
    // These 120 s are still in the running timer when Delete comes; stopping folds them into the
    // stored 600, which gives the 720 checked below.
    advance(120);
    const Date modifiedAtStart = s->GetLastModified();
    clearRecorders();

    s->Delete(true, nullptr, true, false);
    flush();
    EXPECT_TRUE(s->Deleted());
    EXPECT_FALSE(s->IsTiming()) << "a timing session is stopped first";
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 720);
    // Sequence goes from 0 to 1 with the deletion, and the second Delete below must not raise it
    // again.
    EXPECT_EQ(s->Sequence, 1);
    // The link outlasts the deletion although the project has dropped the session. UnDelete takes
    // no project, yet the session has to come back to this one.
    EXPECT_EQ(s->myProject(), p) << "the session still names its project";
    EXPECT_FALSE(p->HaveSession(s));
    EXPECT_FALSE(p->isTiming());
    // Live and erased sessions are asked for separately: the same UID gives nothing here and the
    // session from GetDeletedSession.
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), nullptr);
    EXPECT_EQ(app->SessionKeeper->GetDeletedSession(s->UID), s);
    EXPECT_TRUE(app->DeletedItems->HaveUID(s->UID));
    EXPECT_TRUE(onBus.deleted.contains(s->UID));
    EXPECT_TRUE(syncLogText().contains("Deleted session " + s->UID));
    EXPECT_GT(s->GetLastModified(), modifiedAtStart) << "stopping the timer posted it";
    // Taken before the clock moves on, so the comparison after UnDelete shows that neither the
    // second Delete nor UnDelete touched the modification time.
    const Date afterDelete = s->GetLastModified();

    advance(10);
    s->Delete(true, nullptr, true, false);
    EXPECT_EQ(s->Sequence, 1) << "a second delete does nothing";

    clearRecorders();
    s->UnDelete();
    flush();
    EXPECT_FALSE(s->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s);
    EXPECT_TRUE(p->HaveSession(s));
    EXPECT_FALSE(app->DeletedItems->HaveUID(s->UID));
    EXPECT_TRUE(onBus.posted.isEmpty() && recorded.posted.isEmpty()) << "undelete posts nothing";
    EXPECT_EQ(s->GetLastModified(), afterDelete);

    LogCapture log;
    // Restoring a live session is allowed and leaves a line in the debug log.
    s->UnDelete();
    EXPECT_TRUE(log.debugLog().join('\n').contains("Undelete called but wasn't deleted. (Session)"));
}

TEST_F(SessionLifecycle, DeletingAnInvisibleSessionLeavesCalendarAndSyncLogAlone) {
    auto p = newProject(QStringLiteral("Acme"));
    auto hidden = p->CreateInvisibleEmptySession();
    // Deleting a visible session raises Sequence and writes its UID to the sync log. A hidden one
    // does neither, but still leaves its project.
    hidden->Delete(true, nullptr, true, true);
    EXPECT_EQ(hidden->Sequence, 0);
    EXPECT_FALSE(hidden->iCalNeedUpdate);
    EXPECT_TRUE(hidden->DelayCloudSync);
    EXPECT_FALSE(syncLogText().contains(hidden->UID));
    EXPECT_FALSE(p->HaveSession(hidden));
}

TEST_F(SessionLifecycle, ChangeGUIDAndKill) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60);
    const QString old = s->UID;
    // ChangeGUID moves the store's entry along with the UID. Code that writes UID itself has to
    // call the store's ChangeID afterwards, as the re-keying tests do.
    s->ChangeGUID();
    EXPECT_NE(s->UID, old);
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s);
    EXPECT_EQ(app->SessionKeeper->GetSession(old), nullptr);

    // The timer is started first so that Kill has a running one to end; an interval of -1
    // afterwards means that no tick is due.
    s->StartTiming(false);
    s->Kill();
    // A killed session stays frozen and lets go of its project, category, employee and bus, so
    // whoever still holds a pointer must expect null from these getters.
    EXPECT_TRUE(s->Killed && s->Freeze);
    EXPECT_EQ(s->myProject(), nullptr);
    EXPECT_EQ(s->CategoryField(), nullptr);
    EXPECT_EQ(s->Employee(), nullptr);
    EXPECT_EQ(s->BusIfAny(), nullptr);
    EXPECT_EQ(s->MinuteTimerInterval(), -1);
    s->SetTheCategory(app->CatKeeper->GetNoCategory());
    EXPECT_EQ(s->CategoryField(), nullptr) << "a killed session ignores category changes";
}

// A session's own bus is made when it is first needed; what it carries must
// not depend on that: a listener that comes after a change, before the change
// is delivered, still hears it, as one that came first does, and a deletion
// reaches a listener of a session nothing had listened to.
TEST_F(SessionLifecycle, ASessionsOwnListenersHearWhatWasPostedBeforeThem) {
    auto p = newProject(QStringLiteral("Acme"));
    auto early = newSession(p, 60);
    auto late = newSession(p, 60);
    auto gone = newSession(p, 60);
    clearRecorders();
    QStringList heard, deleted;
    const auto listener = std::make_shared<FunctionListener>(
        [&](const QVariant& v) {
            // The comment tells which session was heard, as one listener serves all three.
            if (auto s = v.value<std::shared_ptr<Session>>())
                heard << s->Comment();
            return true;
        },
        [&](const QVariant& v) {
            if (auto s = v.value<std::shared_ptr<Session>>())
                deleted << s->Comment();
        });
    // The two sessions differ in order alone: early is subscribed to before its change, late after
    // it, and both before the bus is processed.
    early->Subscribe(listener);
    early->SetComment(QStringLiteral("early"));
    late->SetComment(QStringLiteral("late"));
    late->Subscribe(listener);
    gone->SetComment(QStringLiteral("gone"));
    early->Bus()->ProcessQueue(true);
    late->Bus()->ProcessQueue(true);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));

    gone->Bus()->ProcessQueue(true);  // the change nobody heard goes by
    // Subscribed after the change was delivered, so the deletion is the first thing this listener
    // can hear of the session.
    gone->Subscribe(listener);
    gone->Delete(false, nullptr, true, false);
    gone->Bus()->ProcessQueue(true);
    EXPECT_EQ(deleted, QStringList{QStringLiteral("gone")});
    // One for early and one for late; a third would be the change of gone, delivered again with
    // its deletion.
    EXPECT_EQ(heard.size(), 2) << "no change of the session is heard twice";
    // The listener writes to this test's local lists, so it must not be called after the test
    // body, while these two sessions stay in the store until TearDown.
    early->Unsubscribe(listener.get());
    late->Unsubscribe(listener.get());
}

TEST_F(SessionLifecycle, ReKeyingOntoAnotherSessionsUIDKeepsBothStored) {
    auto p = newProject(QStringLiteral("Acme"));
    auto a = newSession(p, 60, QStringLiteral("a"));
    auto b = newSession(p, 60, QStringLiteral("b"));
    const QString oldA = a->UID;
    // Writing UID does not move the store's entry, which is still filed under oldA. ChangeID is
    // therefore told the old key, finds the new one taken by b, returns false and puts the old UID
    // back.
    a->UID = b->UID;
    LogCapture log;
    EXPECT_FALSE(app->SessionKeeper->ChangeID(a, oldA));
    EXPECT_TRUE(log.debugLog().join('\n').contains(
        "Tried to do Sessionkeeper.Change ID but duplicate session found."));
    EXPECT_EQ(a->UID, oldA) << "the refused session keeps its own UID";
    EXPECT_EQ(app->SessionKeeper->GetSession(oldA), a) << "and stays in the store to be saved";
    EXPECT_EQ(app->SessionKeeper->GetSession(b->UID), b);
    const auto all = app->SessionKeeper->GetAllSessions();
    // The refused session must also be in the full list: left out of it, its time would be lost at
    // the next save.
    EXPECT_NE(std::find(all.begin(), all.end(), a), all.end());

    // A null session is refused with false.
    EXPECT_FALSE(app->SessionKeeper->AddSession(nullptr));
}

TEST_F(SessionLifecycle, InitPostsOnceAfterThawing) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = Session::Create(p, QString(), false);
    clearRecorders();
    const QString before = s->UID;
    LogCapture log;
    // The session already has a UID from Create, so "S-OTHER" is ignored and the attempt is
    // logged.
    s->Init(Date::now(), 90, QStringLiteral("n"), nullptr, Currency(), Currency(), me(), QStringLiteral("S-OTHER"),
            false, false, true);
    flush();
    EXPECT_TRUE(onBus.posted.isEmpty()) << "no post asked";
    EXPECT_EQ(s->UID, before) << "the session's own UID wins";
    EXPECT_TRUE(log.debugLog().join('\n').contains("Session.Init is setting a UID"));
    EXPECT_TRUE(s->Ticked());
    EXPECT_FALSE(s->Freeze);
    // Init sets date, duration, notes, rates and member in one go, yet the listeners hear a single
    // post for all of it.
    s->Init(Date::now(), 120, QStringLiteral("m"), nullptr, Currency(), Currency(), me(), QString(), true, false,
            false);
    flush();
    EXPECT_EQ(onBus.posted.count(s->UID), 1);
}

TEST_F(SessionLifecycle, FreezeIsGivenBackOnEveryWayOut) {
    bool flag = false;
    try {
        // The guard sets the flag when made and gives it back in its destructor, which also runs
        // when the exception leaves the block.
        FreezeGuard frozen(flag);
        EXPECT_TRUE(flag);
        throw RuntimeException(QStringLiteral("part-way"));
    } catch (const RuntimeException&) {
    }
    EXPECT_FALSE(flag) << "restored after a failure";
    // Starts from true to tell the two ways out apart: restoring would leave true, Clear leaves
    // false.
    flag = true;
    {
        FreezeGuard frozen(flag, FreezeGuard::OnExit::Clear);
    }
    EXPECT_FALSE(flag) << "cleared whatever it was";

    // A construction that fails hands back no frozen half-built session: the
    // existing one of that UID is untouched and still posts.
    auto p = newProject(QStringLiteral("Acme"));
    auto kept = Session::Create(p, QStringLiteral("S-KEPT"), false);
    // The clock has not moved since the first one was made, so this newcomer is not newer and is
    // refused.
    EXPECT_THROW(Session::Create(p, QStringLiteral("S-KEPT"), false), RuntimeException);
    EXPECT_FALSE(kept->Freeze);

    // Pause ends unfrozen, stop puts back what it found.
    auto s = newSession(p, 60);
    s->StartTiming(false);
    // Set by hand before each call, since from an unfrozen start Pause and StopTiming would both
    // end with false and look alike.
    s->Freeze = true;
    s->Pause(true, false);
    EXPECT_FALSE(s->Freeze);
    s->Freeze = true;
    s->StopTiming(true, false);
    EXPECT_TRUE(s->Freeze);
    s->Freeze = false;
}

TEST_F(SessionLifecycle, TimingStateOfTheProject) {
    // With 0 the timers leave each other alone, so a paused and a running session can stand side
    // by side.
    app->Prefs->StopOthers = 0;
    auto p = newProject(QStringLiteral("Acme"));
    auto first = newSession(p, 0, QStringLiteral("first"));
    auto second = newSession(p, 0, QStringLiteral("second"));
    // Pausing a session that was never started still lists it among the project's timing sessions.
    first->Pause(true, false);
    second->StartTiming(false);
    second->StartTiming(false);
    ASSERT_EQ(p->SessionsTiming.size(), 2u) << "starting twice lists a session once";
    EXPECT_TRUE(p->isTiming());
    EXPECT_FALSE(p->isPaused());
    // The paused session was listed first, so the answer goes by state and not by position.
    EXPECT_EQ(p->GetTimingSession(), second) << "running wins over paused";

    second->StopTiming(true, false);
    EXPECT_FALSE(p->isTiming());
    EXPECT_TRUE(p->isPaused()) << "the paused one is left";
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(),
              std::vector<std::shared_ptr<Session>>{first});

    LogCapture log;
    p->RemoveSession(second);
    // The second removal finds nothing and just logs it; the message ends with the session's
    // notes, here "second".
    p->RemoveSession(second);
    EXPECT_TRUE(log.msgs().contains("Failed to find session in project to remove. (This is normal "
                                    "during a cut and paste and file clearing .) second"));
    // The session is still paused when it is removed. It has to leave SessionsTiming as well, or
    // the project would go on reporting a paused timer.
    p->RemoveSession(first);
    EXPECT_TRUE(p->SessionsTiming.empty());
    EXPECT_FALSE(p->isTiming() || p->isPaused());
}

TEST_F(SessionLifecycle, StartingStopsOrPausesTheMembersOtherTimersByPreference) {
    auto p = newProject(QStringLiteral("Acme"));
    auto colleague = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
    auto mine1 = newSession(p, 0, QStringLiteral("m1"));
    auto mine2 = newSession(p, 0, QStringLiteral("m2"));
    auto theirs = p->AddSession(Date::now(), 0, QStringLiteral("t"), nullptr, Currency(), Currency(), QString(), true,
                                false, colleague, false, QString(), true, false);
    // Lets both members' timers run together before the preference is changed.
    app->Prefs->StopOthers = 0;
    mine1->StartTiming(false);
    theirs->StartTiming(false);

    // With 1 the member's other running timer is paused and can be resumed later.
    app->Prefs->StopOthers = 1;
    mine2->StartTiming(false);
    EXPECT_TRUE(mine1->IsPaused());
    EXPECT_TRUE(theirs->IsTiming()) << "other members' timers are left alone";

    // With 2 it is stopped instead. Resuming applies the preference just as starting does.
    app->Prefs->StopOthers = 2;
    mine1->Resume(true, false);
    EXPECT_TRUE(mine2->isStopped());
    EXPECT_TRUE(mine1->IsTiming());

    // 3 has no meaning here: the other timer keeps running and the debug log says so.
    app->Prefs->StopOthers = 3;
    LogCapture log;
    mine2->StartTiming(false);
    EXPECT_TRUE(mine1->IsTiming());
    EXPECT_TRUE(log.debugLog().join('\n').contains("cSessionKeeper.StopOthers??"));
}

TEST_F(SessionLifecycle, TimerFoldsTheRunningIntervalAndTicksOnWholeMinutes) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 65);
    s->StartTiming(false);
    // From 65 s it is 55 s to the next whole minute at 120 s, hence 55000 ms.
    EXPECT_EQ(s->MinuteTimerInterval(), 55000) << "first tick when the duration reaches 2 min";
    advance(30);
    // Includes the running interval: 65 stored and 30 running make 95, shown as 60.
    EXPECT_EQ(s->GetTimeUnrounded(), 95);
    EXPECT_EQ(s->GetTimeDisplay(), 60) << "a timing session shows whole minutes, unrounded";
    // Runs the tick by hand. The first interval was shorter to reach a whole minute; the ones
    // after it last a full one.
    s->PerformAction();
    EXPECT_EQ(s->MinuteTimerInterval(), 60000);
    s->Pause(true, false);
    // Pausing folds the 30 running seconds into the stored 65 and clears the start time, so they
    // can't be counted a second time.
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 95);
    EXPECT_FALSE(s->ActiveTimerStartTime.has_value());
    EXPECT_EQ(s->MinuteTimerInterval(), -1);
    // Stands for a duration of 60 s that rounding had raised by 35 to 95. Resuming takes the 35
    // off again, so that rounding isn't counted as worked time.
    s->LastRoundAmount = 35;
    s->Resume(true, false);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 60) << "resume takes an old rounding out";
    EXPECT_TRUE(s->DoNotRound());
    s->StopTiming(true, false);
    EXPECT_FALSE(s->DoNotRound()) << "a stopped timer is rounded from now on";
    EXPECT_TRUE(s->isStopped());
    // One sound for each change of state, in order; the tick in between plays none.
    const std::vector<TimerSound> heard{TimerSound::Start, TimerSound::Pause, TimerSound::Resume,
                                        TimerSound::Stop};
    EXPECT_EQ(sounds.played, heard) << "the fixture's recording player hears the timer";
}

TEST_F(SessionLifecycle, StartingOrResumingPutsTheProjectFirstAmongTheRecent) {
    // Keeps the start of b from pausing or stopping a, so the pause and resume below are the
    // test's own.
    app->Prefs->StopOthers = 0;
    auto acme = newProject(QStringLiteral("Acme"));
    auto beta = newProject(QStringLiteral("Beta"));
    auto fav = newProject(QStringLiteral("Favourite"));
    // Written in capitals while the project is "Favourite": favourites are matched by name without
    // regard to case.
    app->RecentProjects->FavoriteProjects = QStringList{QStringLiteral("FAVOURITE")};
    int posts = 0;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant&) { return ++posts, true; });
    app->RecentProjects->MyBroadcaster->Register(listener);
    using List = std::vector<std::shared_ptr<Project>>;

    auto a = newSession(acme, 0);
    auto b = newSession(beta, 0);
    a->StartTiming(false);
    b->StartTiming(false);
    // The project started last comes first.
    EXPECT_EQ(app->RecentProjects->GetProjects(), (List{beta, acme}));
    a->Pause(true, false);
    EXPECT_EQ(app->RecentProjects->GetProjects(), (List{beta, acme})) << "pausing moves nothing";
    a->Resume(true, false);
    EXPECT_EQ(app->RecentProjects->GetProjects(), (List{acme, beta}));

    // Delivers the posts of the earlier starts before the counter is reset, so the 1 below belongs
    // to the favourite alone.
    app->RecentProjects->MyBroadcaster->ProcessQueue(true);
    posts = 0;
    newSession(fav, 0)->StartTiming(false);
    app->RecentProjects->MyBroadcaster->ProcessQueue(true);
    EXPECT_EQ(app->RecentProjects->GetProjects(), (List{acme, beta})) << "favourites stay apart";
    EXPECT_EQ(posts, 1) << "the list is posted all the same";

    // A session the current member moves in puts its project first too.
    auto moved = newSession(acme, 60);
    // No timer is started here; the move by itself brings Beta to the front, where Acme was.
    moved->SetProject(beta, true);
    EXPECT_EQ(app->RecentProjects->GetProjects().front(), beta);
}

TEST_F(SessionLifecycle, DeletingTheLastProjectLeavesNoProject) {
    auto only = newProject(QStringLiteral("Only"));
    // The deleted project must be marked, registered as deleted and gone from the UID lookup, and
    // "No Project" must be there once no other is left.
    app->ProjectKeeper->Delete(only);
    EXPECT_TRUE(only->Deleted());
    EXPECT_TRUE(app->DeletedItems->HaveUID(only->UID()));
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(only->UID()), nullptr);
    ASSERT_TRUE(app->ProjectKeeper->NoProjectIfAny());
}

// The questions about all stored sessions leave out the erased ones, through
// deleting, restoring, a newer copy replacing an older one and re-keying; and
// clearing the store lets go of the erased ones as well.
TEST_F(SessionLifecycle, WholeStoreAnswersCountOnlyTheLiveSessions) {
    auto p = newProject(QStringLiteral("Acme"));
    cSessionKeeper& store = *app->SessionKeeper;
    // The sessions stored by now are the base, and later counts are given relative to it.
    const int64_t before = store.GetSessionCount();
    auto a = newSession(p, 60, QStringLiteral("a"));
    auto b = newSession(p, 60, QStringLiteral("b"));
    auto c = newSession(p, 60, QStringLiteral("c"));

    // Asks the store in three ways, by count, by list and by walking it, and expects each of a, b
    // and c to turn up exactly when it is in live.
    auto check = [&](const char* stage, std::vector<std::shared_ptr<Session>> live) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(store.GetSessionCount(), before + int64_t(live.size()));
        const auto all = store.GetAllSessions();
        EXPECT_EQ(int64_t(all.size()), store.GetSessionCount());
        std::vector<Session*> walked;
        store.ForEachSession([&walked](Session* s) { walked.push_back(s); });
        EXPECT_EQ(int64_t(walked.size()), store.GetSessionCount());
        for (const auto& s : {a, b, c}) {
            const bool expected = std::find(live.begin(), live.end(), s) != live.end();
            EXPECT_EQ(std::find(all.begin(), all.end(), s) != all.end(), expected) << s->Comment().toStdString();
            EXPECT_EQ(std::find(walked.begin(), walked.end(), s.get()) != walked.end(), expected)
                << s->Comment().toStdString();
        }
    };
    check("three stored", {a, b, c});
    b->Delete(false, nullptr, true, false);
    c->Delete(false, nullptr, true, false);
    check("two erased", {a});
    // Erasing an erased session still returns true, but must not lower the count a second time.
    EXPECT_TRUE(store.EraseSession(b->UID)) << "erasing again";
    check("erased again", {a});
    b->UnDelete();
    check("one restored", {a, b});

    // A newer copy of a's UID replaces a: one session under the UID still.
    advance(60);
    // Live now are the newer copy and b, which makes before + 2. The old a is deleted but can't be
    // found as such, because its UID belongs to a live session.
    auto newer = Session::Create(p, a->UID, false);
    EXPECT_TRUE(a->Deleted());
    EXPECT_EQ(store.GetSession(a->UID), newer);
    EXPECT_EQ(store.GetDeletedSession(a->UID), nullptr);
    EXPECT_EQ(store.GetSessionCount(), before + 2);

    // A new UID for b: still one entry for it.
    const QString old = b->UID;
    // Here the new UID is free, so ChangeID accepts it and the old key no longer finds anything.
    b->UID = QStringLiteral("S-REKEYED");
    EXPECT_TRUE(store.ChangeID(b, old));
    EXPECT_EQ(store.GetSession(old), nullptr);
    // Asked for in lower case on purpose: UIDs are found without regard to case.
    EXPECT_EQ(store.GetSession(QStringLiteral("s-rekeyed")), b);
    EXPECT_EQ(store.GetSessionCount(), before + 2);
    // Forgetting takes a live session out of the store, which leaves the newer copy of a above the
    // base.
    EXPECT_TRUE(store.ForgetSession(b));
    EXPECT_FALSE(store.ForgetSession(c)) << "an erased session is not forgotten";
    EXPECT_EQ(store.GetSessionCount(), before + 1);

    store.EraseAll();
    // 0 and not the base count: EraseAll also clears what was stored before this test's three
    // sessions.
    EXPECT_EQ(store.GetSessionCount(), 0);
    EXPECT_TRUE(store.GetAllSessions().empty());
    EXPECT_EQ(store.GetDeletedSession(c->UID), nullptr);
    EXPECT_TRUE(c->Killed) << "erased sessions are killed with the live ones";
}
