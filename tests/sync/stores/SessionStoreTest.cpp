// The session store: storing, finding by UID and calendar UID in any letter
// case, erasing and restoring, replacing an older copy, re-keying, and the
// questions about all sessions.

#include "tests/sync/CloudRecordsFixture.h"

class SessionStore : public CloudRecordsFixture {
public:
    cSessionKeeper& store() { return *app->SessionKeeper; }
    // A copy of a session built elsewhere (as a reader builds one), not yet
    // offered to the store.
    std::shared_ptr<Session> copyOf(const QString& uid) {
        auto held = app->SessionKeeper;
        app->SessionKeeper.reset();
        auto copy = Session::Create(nullptr, uid, false);
        app->SessionKeeper = held;
        return copy;
    }
};

TEST_F(SessionStore, StoreFindEraseAndRestore) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60);
    s->SetiCalUID(QStringLiteral("EVENT-1"));
    const QString uid = s->UID;
    auto hidden = p->CreateInvisibleEmptySession();

    struct Row {
        const char* row;
        std::function<std::shared_ptr<Session>()> lookup;
        std::shared_ptr<Session> expected;
    };
    auto check = [&](const char* stage, std::initializer_list<Row> rows) {
        SCOPED_TRACE(stage);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.row);
            EXPECT_EQ(r.lookup(), r.expected);
        }
    };
    check("stored", {
        {"by UID", [&] { return store().GetSession(uid); }, s},
        {"by UID in lower case", [&] { return store().GetSession(uid.toLower()); }, s},
        {"by calendar UID in other case", [&] { return store().GetSessionbyCalUID("event-1"); }, s},
        {"an invisible one like any other", [&] { return store().GetSession(hidden->UID); }, hidden},
        {"not deleted", [&] { return store().GetDeletedSession(uid); }, nullptr},
        {"empty calendar UID", [&] { return store().GetSessionbyCalUID(""); }, nullptr},
    });

    s->Delete(true, nullptr, true, false);
    check("erased", {
        {"by UID", [&] { return store().GetSession(uid); }, nullptr},
        {"among the deleted", [&] { return store().GetDeletedSession(uid.toLower()); }, s},
        {"its event still leads to it", [&] { return store().GetSessionbyCalUID("EVENT-1"); }, s},
    });
    {
        LogCapture log;
        app->DeletedItems->RemoveUIDFromList(uid);
        EXPECT_TRUE(store().EraseSession(uid)) << "erasing twice still answers true";
        EXPECT_TRUE(log.msgs().contains("cSessionKeeper.EraseSession has already deleted this session. " + uid));
        EXPECT_TRUE(log.debugLog().join('\n').contains("app.DeletedItems doesn't know about it!"));
        EXPECT_TRUE(app->DeletedItems->HaveUID(uid)) << "registered again";
        EXPECT_FALSE(store().EraseSession("S-NOBODY"));
        EXPECT_TRUE(log.msgs().contains("cSessionKeeper.EraseSession session not present S-NOBODY"));
    }

    s->UnDelete();
    check("restored", {
        {"by UID", [&] { return store().GetSession(uid); }, s},
        {"not deleted", [&] { return store().GetDeletedSession(uid); }, nullptr},
    });
    EXPECT_TRUE(p->HaveSession(s));
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));

    // A session that was never erased is not restored.
    auto never = newSession(p, 30);
    p->RemoveSession(never);
    LogCapture log;
    store().UnEraseSession(never);
    EXPECT_TRUE(log.debugLog().join('\n').contains("cSessionKeeper.UnEraseSession"));
    EXPECT_FALSE(p->HaveSession(never));

    // The calendar index follows a new calendar UID.
    s->SetiCalUID(QStringLiteral("EVENT-2"));
    EXPECT_EQ(store().GetSessionbyCalUID("EVENT-2"), s);
    EXPECT_EQ(store().GetSessionbyCalUID("EVENT-1"), nullptr);

    store().EraseAll();
    EXPECT_TRUE(store().GetAllSessions().empty());
    EXPECT_EQ(store().GetSession(uid), nullptr);
    EXPECT_EQ(store().GetSessionbyCalUID("EVENT-2"), nullptr);
}

TEST_F(SessionStore, ANewerCopyReplacesTheOlderQuietlyAndKeepsItsOwnDate) {
    auto p = newProject(QStringLiteral("Acme"));
    auto older = newSession(p, 60, QStringLiteral("older"));
    older->SetiCalUID(QStringLiteral("EVENT-1"));
    const QString uid = older->UID;

    // A copy made elsewhere two minutes later, arriving four minutes later.
    advance(120);
    const Date madeAt = Date::now();
    auto newer = copyOf(uid);
    newer->SetiCalUID(QStringLiteral("EVENT-1"));
    newer->SetLastModified(madeAt);
    advance(240);
    std::vector<SyncableDataPtr> toCloud;
    auto cloudListener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        toCloud.push_back(v.value<SyncableDataPtr>());
        return true;
    });
    app->ChangeKeeper->BroadcastToMe(cloudListener);
    clearRecorders();
    toCloud.clear();

    EXPECT_TRUE(store().AddSession(newer));
    flush();
    EXPECT_EQ(store().GetSession(uid), newer);
    EXPECT_EQ(newer->GetLastModified(), madeAt) << "not stamped now";
    EXPECT_TRUE(older->Deleted());
    EXPECT_FALSE(p->HaveSession(older));
    EXPECT_EQ(older->Sequence, 0) << "the calendar event lives on in the newer copy";
    EXPECT_EQ(store().GetSessionbyCalUID("EVENT-1"), newer);
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
    EXPECT_EQ(store().GetDeletedSession(uid), nullptr);
    EXPECT_TRUE(onBus.deleted.contains(uid)) << "lists drop the old object";
    for (const auto& r : toCloud)
        EXPECT_NE(r, older) << "no deletion of a UID that lives on goes to the cloud";
    app->ChangeKeeper->GetBroadcaster()->DeRegister(cloudListener.get());

    // Same second: refused, the stored copy stays.
    auto same = copyOf(uid);
    same->SetLastModified(madeAt);
    EXPECT_FALSE(store().AddSession(same));
    EXPECT_EQ(store().GetSession(uid), newer);
    EXPECT_TRUE(store().AddSession(newer)) << "the same object again";

    // Deleting the newer copy later removes it.
    newer->Delete(true, nullptr, true, false);
    EXPECT_EQ(store().GetSession(uid), nullptr);
}

TEST_F(SessionStore, AFailedChangeOfUIDNeverDropsASession) {
    auto p = newProject(QStringLiteral("Acme"));
    auto a = newSession(p, 60, QStringLiteral("a"));
    auto b = newSession(p, 60, QStringLiteral("b"));
    struct Row {
        const char* row;
        QString newUID;
        QString previous;  // what ChangeID is told
        bool result;
        QString storedUnder;
    };
    const QString oldA = a->UID;
    const Row rows[] = {
        {"onto another session's UID", b->UID, oldA, false, oldA},
        {"empty previous UID", "S-NEW", "", false, oldA},
        {"a fresh UID", "S-NEW", oldA, true, "S-NEW"},
        {"previous UID not stored", "S-NEWER", "S-NOT-STORED", true, "S-NEWER"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const QString before = a->UID;
        a->UID = r.newUID;
        const bool changed = app->SessionKeeper->ChangeID(a, r.previous);
        if (r.previous.isEmpty())
            a->UID = before;
        EXPECT_EQ(changed, r.result);
        EXPECT_EQ(store().GetSession(r.storedUnder), a);
        EXPECT_EQ(store().GetSession(b->UID), b);
    }
}

TEST_F(SessionStore, LastSessionAndLastStopMoment) {
    auto p = newProject(QStringLiteral("Acme"));
    auto mate = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
    EXPECT_EQ(store().GetLastSession(true), nullptr) << "only invisible sessions";
    EXPECT_EQ(store().GetDateLastSessionStopped(), std::nullopt);

    auto at = [&](int64_t startOffset, int64_t seconds, const std::shared_ptr<cEmployee>& who) {
        Date start = Date::now();
        start.SetTotalSeconds(start.TotalSeconds() + double(startOffset));
        return p->AddSession(start, seconds, QStringLiteral("s"), nullptr, Currency(), Currency(),
                             QString(), true, false, who, false, QString(), true, false);
    };
    auto early = at(-7200, 600, nullptr);
    auto limit = at(3440, 60, nullptr);   // ends exactly 3500 s from now
    auto tooFar = at(3441, 60, nullptr);  // a second later
    auto theirs = at(3000, 60, mate);
    EXPECT_EQ(store().GetLastSession(true), limit);
    EXPECT_EQ(store().GetLastSession(false), limit);
    limit->Delete(true, nullptr, true, false);
    EXPECT_EQ(store().GetLastSession(false), theirs) << "every member counts";
    EXPECT_EQ(store().GetLastSession(true), early) << "only mine";
    EXPECT_NE(tooFar, nullptr);

    // Without a remembered moment: the unrounded end of my last session.
    const Date earlyEnd = early->GetEndTimeUnrounded();
    EXPECT_EQ(store().GetDateLastSessionStopped(), earlyEnd);
    // A remembered moment comes first, unless my own work ended after it by
    // now; an entry of mine lying ahead is no work done.
    const Date remembered = Date::fromUnixSeconds(earlyEnd.UnixSeconds() + 60, 0);
    store().DateLastSessionStopped = remembered;
    auto ahead = at(600, 60, nullptr);
    EXPECT_EQ(store().GetDateLastSessionStopped(), remembered);
    ahead->Delete(true, nullptr, true, false);
    store().DateLastSessionStopped = Date::fromUnixSeconds(1000, 0);
    EXPECT_EQ(store().GetDateLastSessionStopped(), earlyEnd) << "my entry ended after the moment remembered";
    store().EraseAll();
    EXPECT_EQ(store().DateLastSessionStopped, Date::fromUnixSeconds(1000, 0)) << "EraseAll keeps it";
}

TEST_F(SessionStore, LongNotesAreCountedInCharacters) {
    auto p = newProject(QStringLiteral("Acme"));
    const QString clef = QString::fromUcs4(U"\U0001D11E");  // one character, two UTF-16 units
    struct Row {
        const char* row;
        QString notes;
        bool found;
    };
    const Row rows[] = {
        {"exactly the limit", QString(15000, 'a'), false},
        {"one over", QString(15001, 'a'), true},
        {"the limit in characters of two units each", clef.repeated(15000), false},
        {"one over in such characters", clef.repeated(15001), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = newSession(p, 60, r.notes);
        EXPECT_EQ(store().HaveLongSession(15000), r.found ? s : nullptr);
        s->Delete(false, nullptr, false, false);
    }
    EXPECT_TRUE(store().HaveVisibleSessions() == false);
    newSession(p, 60);
    EXPECT_TRUE(store().HaveVisibleSessions());
}

TEST_F(SessionStore, AProjectKeepsItsSessionsInOrderAcrossRemovals) {
    auto p = newProject(QStringLiteral("Acme"));
    const auto hidden = p->Sessions[1];
    std::vector<std::shared_ptr<Session>> s;
    for (int i = 0; i < 5; ++i)
        s.push_back(newSession(p, 60, QString::number(i)));
    s[1]->Delete(true, nullptr, true, false);
    s[3]->Delete(true, nullptr, true, false);
    p->RemoveSession(s[3]);  // again: not there any more
    auto later = newSession(p, 60, QStringLiteral("later"));
    using V = std::vector<std::shared_ptr<Session>>;
    EXPECT_EQ(V(p->Sessions.begin(), p->Sessions.end()), (V{nullptr, hidden, s[0], s[2], s[4], later}))
        << "element 0 stays empty; the rest keep the order they joined in";
    EXPECT_EQ(p->GetUboundSessions(), 5);
    EXPECT_FALSE(p->HaveSession(s[1]));
    EXPECT_TRUE(p->HaveSession(s[4]));
    EXPECT_FALSE(p->HaveSession(nullptr));
    s[1]->UnDelete();
    EXPECT_EQ(p->Sessions.back(), s[1]) << "a restored session joins at the end";
}

TEST_F(SessionStore, FindingASessionRowWithoutASyncDatabase) {
    auto p = newProject(QStringLiteral("Acme"));
    auto cat = newCategory(QStringLiteral("Design"), Currency());
    auto s = newSession(p, 60, QStringLiteral("notes"), cat);
    EXPECT_EQ(store().FindSession(s->TheDate(), p, cat, Currency(), "notes", QString()), "")
        << "no database open";
    LogCapture log;
    EXPECT_EQ(store().FindSession(s->TheDate(), nullptr, cat, Currency(), "notes", QString()), "");
    EXPECT_TRUE(log.debugLog().join('\n').contains("cSessionKeeper.FindSession"));
    app->Dravik.reset();
    EXPECT_EQ(store().FindSession(s->TheDate(), nullptr, nullptr, Currency(), "", QString()), "")
        << "no sync controller";
}

// A caller may keep a session it looked up for as long as the store's look-up
// generation stands: every step that changes any look-up's answer must move
// it. Each step runs through the public paths and is checked against the
// answers of every look-up for the UIDs and calendar UIDs in play.
TEST_F(SessionStore, EveryChangeToALookupMovesTheGeneration) {
    auto p = newProject(QStringLiteral("Acme"));
    auto a = newSession(p, 60, QStringLiteral("a"));
    auto b = newSession(p, 60, QStringLiteral("b"));
    const QString uidA = a->UID;
    std::shared_ptr<Session> copyA;
    const QStringList uids = {uidA, b->UID, QStringLiteral("S-RENAMED")};
    const QStringList calendarUids = {QStringLiteral("EVENT-1"), QStringLiteral("EVENT-2")};
    using Answers = std::vector<Session*>;
    const auto answers = [&] {
        Answers out;
        for (const QString& uid : uids) {
            out.push_back(store().GetSession(uid).get());
            out.push_back(store().GetDeletedSession(uid).get());
        }
        for (const QString& cal : calendarUids)
            out.push_back(store().GetSessionbyCalKey(cal).get());
        return out;
    };
    struct Step {
        const char* step;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a takes an event", [&] { a->SetiCalUID("EVENT-1"); }},
        {"b takes another", [&] { b->SetiCalUID("EVENT-2"); }},
        {"b takes a's event", [&] { b->SetiCalUID("EVENT-1"); }},
        {"a deleted", [&] { a->Delete(true, nullptr, true, false); }},
        {"a restored", [&] { a->UnDelete(); }},
        {"a newer copy of a replaces it",
         [&] {
             advance(60);
             copyA = copyOf(uidA);
             copyA->SetLastModified(Date::now());
             store().AddSession(copyA);
         }},
        {"the copy re-keyed",
         [&] {
             copyA->UID = "S-RENAMED";
             store().ChangeID(copyA, uidA);
         }},
        {"the copy forgotten", [&] { store().ForgetSession(copyA); }},
        {"erased by UID", [&] { store().EraseSession(b->UID); }},
        {"everything erased", [&] { store().EraseAll(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.step);
        const Answers before = answers();
        const quint64 generation = cSessionKeeper::LookupGeneration();
        step.run();
        flush();
        ASSERT_NE(answers(), before) << "each step changes some look-up";
        EXPECT_NE(cSessionKeeper::LookupGeneration(), generation);
    }

    // A store made in place of another answers differently as well.
    const quint64 generation = cSessionKeeper::LookupGeneration();
    auto held = app->SessionKeeper;
    app->SessionKeeper = std::make_shared<cSessionKeeper>();
    EXPECT_NE(cSessionKeeper::LookupGeneration(), generation);
    app->SessionKeeper = held;
    copyA->Kill();  // forgotten, so no longer the store's to end
}

// Added after the first cases ran (C1): two sessions once linked to one
// calendar event (a merged file's copy of an imported event, or a session
// given the event after another), the later one holding the link. The first
// one letting go of the event must not take the later one's link with it:
// calendar sync would find no session for the event and import it again,
// and its hours would count twice.
TEST_F(SessionStore, ASessionLettingGoOfAnEventLeavesTheLaterHoldersLink) {
    const struct {
        const char* what;
        const char* taken;    // the calendar UID the later session takes
        const char* newCal;   // what the first one moves to
        const char* movedIn;  // project the first one moves to, or none
    } rows[] = {
        {"the first one's event cleared", "EVENT-1", "", nullptr},
        {"the first one given another event", "EVENT-1", "EVENT-9", nullptr},
        {"the later one took it in other letter case", "event-1", "", nullptr},
        {"the first one moved to another project", "EVENT-1", nullptr, "Other"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        store().EraseAll();
        auto p = newProject(QStringLiteral("Acme"));
        auto first = newSession(p, 60, QStringLiteral("first"));
        auto later = newSession(p, 60, QStringLiteral("later"));
        first->SetiCalUID(QStringLiteral("EVENT-1"));
        later->SetiCalUID(QString::fromUtf8(r.taken));
        ASSERT_EQ(store().GetSessionbyCalUID("EVENT-1"), later);

        if (r.movedIn)
            first->SetProject(newProject(QString::fromUtf8(r.movedIn)), false);
        else
            first->SetiCalUID(QString::fromUtf8(r.newCal));
        flush();
        EXPECT_EQ(store().GetSessionbyCalUID("EVENT-1"), later);
        if (r.newCal && *r.newCal)
            EXPECT_EQ(store().GetSessionbyCalUID(QString::fromUtf8(r.newCal)), first);
    }
}

// Case E1: a session given a new UID (as a sign-in renews a demonstration
// one) is found by the new UID only, still by its calendar event, and the
// deletion, the undo and the calendar lookup of an erased session all follow
// the new UID.
TEST_F(SessionStore, FindsFollowASessionThatChangedUID) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 600, QStringLiteral("call"));
    s->SetiCalUID(QStringLiteral("EVENT-K"));
    const QString before = s->UID;
    s->ChangeGUID();
    const QString after = s->UID;
    ASSERT_NE(after.toCaseFolded(), before.toCaseFolded());
    EXPECT_TRUE(after.startsWith(QStringLiteral("S-")));
    EXPECT_EQ(store().GetSession(after), s);
    EXPECT_EQ(store().GetSession(after.toLower()), s);
    EXPECT_EQ(store().GetSession(before), nullptr);
    EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("event-k")), s);
    EXPECT_EQ(std::count(p->Sessions.begin(), p->Sessions.end(), s), 1);

    s->Delete(true, nullptr, true, false);
    EXPECT_EQ(store().GetSession(after), nullptr);
    EXPECT_EQ(store().GetDeletedSession(after), s);
    EXPECT_EQ(store().GetDeletedSession(before), nullptr);
    EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-K")), s) << "an erased session is still recognised";
    EXPECT_TRUE(app->DeletedItems->HaveUID(after));
    EXPECT_FALSE(app->DeletedItems->HaveUID(before));

    s->UnDelete();
    EXPECT_EQ(store().GetSession(after), s);
    EXPECT_EQ(store().GetDeletedSession(after), nullptr);
    EXPECT_FALSE(app->DeletedItems->HaveUID(after));
    EXPECT_EQ(std::count(p->Sessions.begin(), p->Sessions.end(), s), 1);
    EXPECT_EQ(store().GetSessionCount(), 2) << "the project's empty entry and this one";
}
