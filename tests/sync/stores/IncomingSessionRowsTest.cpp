// The session store applying "Session" rows from the sync controller's bus:
// deletions, updates, new sessions by team permission, calendar duplicates,
// and the removal of identical sessions.

#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "sync/cloud/SyncKeeper.h"

class IncomingSessionRows : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;
        me();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        bo = std::make_shared<cEmployee>();
        bo->UID = QStringLiteral("77");
        bo->FullName = QStringLiteral("Bo Lund");
        app->EmployeeKeeper->AddEmployee(bo);
        acme = newProject(QStringLiteral("Acme"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
    }
    void TearDown() override {
        SyncKeeper::SampleDataGUIDs.clear();
        CloudRecordsFixture::TearDown();
    }

    // A row as the inbound detection makes it from the local sync database.
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& projectUID,
                                        const QString& memberUID, const QString& notes = "call") {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 start = qint64(Utils::GetUnixTimeFromDate(Date::now())) - 3600;
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", projectUID);
        r->AddDataPublic("category_guid", design->UID());
        r->AddDataPublic("employee_guid", memberUID);
        r->AddDataPublic("date", QString::number(start));
        r->AddDataPublic("duration", QStringLiteral("1800"));
        r->AddDataPublic("last_modified", QString::number(start));
        r->AddDataPublic("notes", notes);
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("6000"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        return r;
    }
    std::shared_ptr<DataToFromSync> deletion(const QString& uid) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), true);
        r->AddDataPublic("guid", uid);
        return r;
    }
    // Hands the row to the store and delivers what it posted.
    bool receive(const std::shared_ptr<DataToFromSync>& r) {
        const bool result = app->SessionKeeper->ReceiveBC(QVariant::fromValue(r));
        flush();
        return result;
    }
    std::shared_ptr<Session> stored(const QString& uid) { return app->SessionKeeper->GetSession(uid); }
    // A local session linked to a calendar event; imported from the calendar
    // unless madeHere.
    std::shared_ptr<Session> linked(const QString& uid, const QString& event, bool madeHere) {
        auto s = acme->AddSession(Date::now(), 600, "event", design, Currency(), Currency(), uid, true,
                                  false, nullptr, false, event, madeHere, false);
        return s;
    }

    std::shared_ptr<cEmployee> bo;
    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
};

TEST_F(IncomingSessionRows, ReachTheStoreThroughTheSyncControllersBus) {
    const auto r = row("S-bus", acme->UID(), "42");
    auto other = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    other->AddDataPublic("guid", QStringLiteral("S-bus-2"));
    app->Dravik->MyBroadcaster->Broadcast(QVariant::fromValue(r), nullptr, QString());
    app->Dravik->MyBroadcaster->Broadcast(QVariant::fromValue(other), nullptr, QString());
    EXPECT_FALSE(stored("S-bus")) << "delivered on the main thread later, not at the post";
    flush();
    ASSERT_TRUE(stored("S-bus"));
    EXPECT_EQ(stored("S-bus")->myProject(), acme);
    EXPECT_FALSE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(other))) << "another kind";
    EXPECT_FALSE(app->SessionKeeper->ReceiveBC(QVariant(QStringLiteral("text"))));
    EXPECT_FALSE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(stored("S-bus"))))
        << "a session announcing itself needs nothing";
}

TEST_F(IncomingSessionRows, DeletionsAndUpdates) {
    auto mine = newSession(acme, 600, "mine", design);
    auto erased = newSession(acme, 600, "gone", design);
    const QString mineUID = mine->UID;
    const QString erasedUID = erased->UID;
    erased->Delete(false, nullptr, true, false);
    clearRecorders();

    // A deletion of a held session: gone from the store and the project,
    // registered as deleted, nothing recorded for the cloud.
    EXPECT_TRUE(receive(deletion(mineUID)));
    EXPECT_FALSE(stored(mineUID));
    EXPECT_FALSE(acme->HaveSession(mine));
    EXPECT_TRUE(app->DeletedItems->HaveUID(mineUID));
    EXPECT_TRUE(recorded.posted.isEmpty());
    EXPECT_TRUE(onBus.deleted.contains(mineUID));

    // Unknown and erased-this-run: a sync-log line, nothing else.
    for (const QString& uid : {QStringLiteral("S-never"), erasedUID}) {
        SCOPED_TRACE(uid.toStdString());
        EXPECT_TRUE(receive(deletion(uid)));
        EXPECT_TRUE(syncLogText().contains("Received deletion for session we don't have. Ignoring. " + uid));
    }
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), 1) << "the invisible session of Acme";

    // An update of a held colleague's session in a project that hides the
    // others' sessions is applied all the same.
    auto bos = acme->AddSession(Date::now(), 600, "old", design, Currency(), Currency(), "S-bo", true,
                                false, bo, false, QString(), true, false);
    acme->AllowedToSeeOthers = false;
    clearRecorders();
    EXPECT_TRUE(receive(row("S-bo", acme->UID(), "77", "new notes")));
    EXPECT_EQ(bos->Comment(), "new notes");
    EXPECT_EQ(stored("S-bo"), bos);
    EXPECT_TRUE(recorded.posted.isEmpty()) << "an applied row is not sent back";
}

TEST_F(IncomingSessionRows, NewSessionsFollowTheTeamPermission) {
    auto replaced = newProject(QStringLiteral("Old name"));
    const QString replacedUID = replaced->UID();
    app->ProjectKeeper->MergeProjects(acme, replaced);
    const struct {
        const char* name;
        bool seeOthers;
        QString project;
        QString member;
        bool added;
        const char* warning;  // "" for none
        bool inAcme;          // else in "No Project"
        bool sentBack;        // recorded for the cloud: it moved to the successor
    } rows[] = {
        {"own session, others hidden", false, acme->UID(), "42", true, "", true, false},
        {"colleague's, others hidden", false, acme->UID(), "77", false, "", true, false},
        {"unknown member, others hidden", false, acme->UID(), "99", false,
         "cSessionKeeper.ReceiveDataToSync nil employee on session checking", true, false},
        {"colleague's, others shown", true, acme->UID(), "77", true, "", true, false},
        {"project UID of a merged project", true, replacedUID, "77", true, "", true, true},
        {"no project", true, "", "77", true, "", false, false},
        {"a project nobody knows", false, "P-unknown", "77", true,
         "Session had a bad project UID of P-unknown", false, false},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        acme->AllowedToSeeOthers = r.seeOthers;
        const QString uid = QStringLiteral("S-new-%1").arg(++n);
        clearRecorders();
        LogCapture log;
        EXPECT_TRUE(receive(row(uid, r.project, r.member)));
        const auto s = stored(uid);
        EXPECT_EQ(bool(s), r.added);
        const QString warnings = log.debugLog().join('\n');
        if (*r.warning)
            EXPECT_TRUE(warnings.contains(r.warning)) << warnings.toStdString();
        else
            EXPECT_FALSE(warnings.contains("cSessionKeeper.ReceiveDataToSync")) << warnings.toStdString();
        // "No Project", made for a session that names none, is recorded for
        // the data file (the cloud writer leaves it out); the session itself
        // is sent back only when it moved.
        QStringList sent = recorded.posted;
        if (const auto none = app->ProjectKeeper->NoProjectIfAny())
            sent.removeAll(none->UID());
        EXPECT_EQ(sent, r.sentBack ? QStringList{uid} : QStringList());
        if (!s)
            continue;
        EXPECT_EQ(s->myProject(), r.inAcme ? acme : app->ProjectKeeper->GetNoProject());
        EXPECT_TRUE(s->myProject()->HaveSession(s));
        EXPECT_EQ(s->Comment(), "call");
        EXPECT_FALSE(s->IsExpense());
    }

    // An expense row becomes an Expense.
    auto expense = row("S-expense", acme->UID(), "42");
    expense->AddDataPublic("expense", QStringLiteral("1250"));
    EXPECT_TRUE(receive(expense));
    ASSERT_TRUE(stored("S-expense"));
    EXPECT_TRUE(stored("S-expense")->IsExpense());
    EXPECT_EQ(stored("S-expense")->ExpenseAmount(), Currency::fromCents(1250));
}

TEST_F(IncomingSessionRows, AFailedRowLeavesNothingHalfDone) {
    // The sender wrote this event from its own session: normally our import
    // of it gives way. Without its "expense" value the row cannot be built,
    // and it must not cost the local copy first.
    auto local = linked("S-local", "EV-1", false);
    auto r = row("S-theirs", acme->UID(), "42");
    r->GetPublicData()->remove("expense");
    r->AddDataPrivate("cal_event_uid", "EV-1");
    r->AddDataPrivate("cal_event_created_by_bellwick", "1");
    const auto before = acme->GetAllSessions().size();
    clearRecorders();
    {
        LogCapture log;
        EXPECT_FALSE(receive(r));
        EXPECT_TRUE(log.debugLog().join('\n').contains("cSessionKeeper.ReceiveDataToSync"));
    }
    EXPECT_EQ(stored("S-local"), local);
    EXPECT_FALSE(local->Deleted());
    EXPECT_FALSE(stored("S-theirs"));
    EXPECT_EQ(acme->GetAllSessions().size(), before);
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("EV-1"), local);
    EXPECT_TRUE(recorded.posted.isEmpty());

    // A row whose start is no number is refused before it touches anything.
    auto bad = row("S-bad", acme->UID(), "42");
    bad->AddDataPublic("date", QStringLiteral("soon"));
    EXPECT_FALSE(receive(bad));
    EXPECT_FALSE(stored("S-bad"));
    EXPECT_EQ(acme->GetAllSessions().size(), before);

    // A row without a project value at all fails the same way.
    auto noProject = row("S-np", acme->UID(), "42");
    noProject->GetPublicData()->remove("project_guid");
    EXPECT_FALSE(receive(noProject));
    EXPECT_FALSE(stored("S-np"));
}

TEST_F(IncomingSessionRows, CalendarDuplicates) {
    // In the log lines %E stands for the event, %L for the local UID and %R
    // for the row's UID.
    const struct {
        const char* name;
        bool localMadeHere;  // else imported from the calendar here
        const char* localUID;
        const char* rowUID;
        const char* rowMadeBySender;
        bool rowApplied;
        bool localKept;
        const char* logLine;  // "" for none
    } rows[] = {
        {"sender wrote the event: our import gives way", false, "S-5", "S-1", "1", true, false,
         "Importing session but has already been imported from calendar based on calendar UID of %E. "
         "Deleting that. Retaining %R"},
        {"we wrote the event: their import is not applied", true, "S-1", "S-5", "0", false, true, ""},
        {"two imports, ours lower: ours gives way", false, "S-1", "S-5", "0", true, false,
         "Deleting dupe %L"},
        {"two imports, ours higher: theirs is ignored", false, "S-5", "S-1", "0", false, true,
         "Ignoring import on %R"},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString event = QStringLiteral("EV-%1").arg(++n);
        const QString localUID = QString::fromUtf8(r.localUID) + event;
        const QString rowUID = QString::fromUtf8(r.rowUID) + event;
        auto local = linked(localUID, event, r.localMadeHere);
        auto incoming = row(rowUID, acme->UID(), "42");
        incoming->AddDataPrivate("cal_event_uid", event);
        incoming->AddDataPrivate("cal_event_created_by_bellwick", QString::fromUtf8(r.rowMadeBySender));
        clearRecorders();
        EXPECT_TRUE(receive(incoming));
        EXPECT_EQ(bool(stored(rowUID)), r.rowApplied);
        EXPECT_EQ(bool(stored(localUID)), r.localKept);
        EXPECT_EQ(local->Deleted(), !r.localKept);
        // A local loser's deletion goes to the cloud; nothing else does.
        EXPECT_EQ(recorded.posted, r.localKept ? QStringList() : QStringList{localUID});
        const QString line = QString::fromUtf8(r.logLine)
                                 .replace("%E", event)
                                 .replace("%L", localUID)
                                 .replace("%R", rowUID);
        if (!line.isEmpty())
            EXPECT_TRUE(syncLogText().contains(line)) << syncLogText().toStdString();
        const QString linkedNow = r.rowApplied ? rowUID : localUID;
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(event)->UID, linkedNow);
    }

    // A session erased during this run keeps its event entry; its own row
    // coming back, changed on the other copy since (an older row would meet
    // the deletion and stay deleted), is no duplicate of itself.
    auto erased = linked("S-9", "EV-9", false);
    erased->Delete(false, nullptr, true, false);
    auto back = row("s-9", acme->UID(), "42");
    back->AddDataPublic("last_modified", QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60));
    EXPECT_TRUE(receive(back));
    ASSERT_TRUE(stored("S-9"));
    EXPECT_NE(stored("S-9"), erased);
}

TEST_F(IncomingSessionRows, TwoCopiesOfTwoImportsConvergeOnTheHigherUID) {
    // Copy A imported the event as S-A, copy B as S-B; each receives the
    // other's row. Copy A first.
    auto a = linked("S-A", "EV", false);
    auto fromB = row("S-B", acme->UID(), "42");
    fromB->AddDataPrivate("cal_event_uid", "EV");
    fromB->AddDataPrivate("cal_event_created_by_bellwick", "0");
    EXPECT_TRUE(receive(fromB));
    EXPECT_TRUE(a->Deleted());
    ASSERT_TRUE(stored("S-B"));
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("EV")->UID, "S-B");

    // Copy B: starts from its own import, receives A's row.
    app->SessionKeeper->EraseAll();
    auto b = linked("S-B", "EV", false);
    auto fromA = row("S-A", acme->UID(), "42");
    fromA->AddDataPrivate("cal_event_uid", "EV");
    fromA->AddDataPrivate("cal_event_created_by_bellwick", "0");
    EXPECT_TRUE(receive(fromA));
    EXPECT_FALSE(b->Deleted());
    EXPECT_FALSE(stored("S-A"));
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID("EV"), b);

    // Copy A's deletion of S-A reaches B as a deletion row: nothing to do.
    EXPECT_TRUE(receive(deletion("S-A")));
    EXPECT_EQ(stored("S-B"), b);
}

class RemovingDuplicates : public IncomingSessionRows {
public:
    // A session of Acme at the fixture's moment plus offset seconds.
    std::shared_ptr<Session> add(const char* uid, const char* notes = "call", int64_t offset = 0,
                                 const std::shared_ptr<cEmployee>& member = nullptr,
                                 Currency rate = Currency::fromUnits(60), bool billed = false) {
        auto s = acme->AddSession(Date::now(), 1800, QString::fromUtf8(notes), design, Currency(), rate,
                                  QString::fromUtf8(uid), true, false, member, billed, QString(), true,
                                  false);
        if (offset)
            s->AdjustDate(offset);
        return s;
    }
};

TEST_F(RemovingDuplicates, IdenticalSessionsLeaveTheOneOfTheHighestUID) {
    EXPECT_EQ(app->SessionKeeper->RemoveDuplicates(), 0) << "nothing identical yet";
    add("S-2");
    add("S-7");
    add("S-4");
    // Not identical to those, though equal in start, project, category,
    // notes and duration.
    const QStringList stay = {add("S-bo", "call", 0, bo)->UID,
                              add("S-case", "Call")->UID,
                              add("S-rate", "call", 0, nullptr, Currency::fromUnits(61))->UID,
                              add("S-billed", "call", 0, nullptr, Currency::fromUnits(60), true)->UID,
                              add("S-later", "call", 60)->UID};
    clearRecorders();
    EXPECT_EQ(app->SessionKeeper->RemoveDuplicates(), 2);
    flush();
    EXPECT_TRUE(stored("S-7"));
    for (const char* gone : {"S-2", "S-4"}) {
        EXPECT_FALSE(stored(gone)) << gone;
        EXPECT_TRUE(app->DeletedItems->HaveUID(gone)) << gone;
    }
    recorded.posted.sort();
    EXPECT_EQ(recorded.posted, (QStringList{"S-2", "S-4"})) << "the deletions go to the cloud";
    for (const QString& uid : stay)
        EXPECT_TRUE(stored(uid)) << uid.toStdString();
    EXPECT_EQ(app->SessionKeeper->RemoveDuplicates(), 0);
}

TEST_F(RemovingDuplicates, EverySessionOfOneStartIsComparedWithEveryOther) {
    // An identical pair among five other sessions of the same start: found
    // whatever order the sessions are walked in, not only as neighbours.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        app->SessionKeeper->EraseAll();
        const QString low = QStringLiteral("S-%1-a").arg(round);
        const QString high = QStringLiteral("S-%1-b").arg(round);
        add(low.toUtf8().constData(), "same");
        for (int i = 0; i < 5; ++i)
            add(QStringLiteral("S-%1-x%2").arg(round).arg(i).toUtf8().constData(),
                QByteArray::number(i).constData());
        add(high.toUtf8().constData(), "same");
        EXPECT_EQ(app->SessionKeeper->RemoveDuplicates(), 1);
        EXPECT_TRUE(stored(high));
        EXPECT_FALSE(stored(low));
        EXPECT_EQ(app->SessionKeeper->GetSessionCount(), 6);
    }
}

TEST_F(IncomingSessionRows, DemonstrationUIDsAreReplacedBeforeSignIn) {
    auto sampleCat = newCategory("Sample design", Currency());
    auto archivedCat = newCategory("Old sample", Currency());
    archivedCat->SetArchived(true);
    auto sampleProject = newProject(QStringLiteral("Sample project"));
    auto sampleSession = newSession(sampleProject, 60);
    auto ownSession = newSession(acme, 60);
    const QString catUID = sampleCat->UID();
    const QString archivedUID = archivedCat->UID();
    const QString projectUID = sampleProject->UID();
    const QString sessionUID = sampleSession->UID;
    const QString ownUID = ownSession->UID;
    app->DeletedItems->AddItem(catUID, std::nullopt);
    for (const QString& uid : {catUID, archivedUID, projectUID, sessionUID})
        SyncKeeper::SampleDataGUIDs.insert(uid.toCaseFolded());

    SyncKeeper::RemoveSampleDataGUIDS();

    EXPECT_TRUE(sampleCat->UID().startsWith("C-"));
    EXPECT_NE(sampleCat->UID(), catUID);
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(sampleCat->UID()), sampleCat);
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(catUID));
    EXPECT_TRUE(app->DeletedItems->HaveUID(sampleCat->UID())) << "its deleted-items entry moved along";
    EXPECT_FALSE(app->DeletedItems->HaveUID(catUID));
    EXPECT_EQ(archivedCat->UID(), archivedUID) << "archived categories keep theirs";

    EXPECT_TRUE(sampleProject->UID().startsWith("P-"));
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(sampleProject->UID()), sampleProject);
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(projectUID));

    EXPECT_TRUE(sampleSession->UID.startsWith("S-"));
    EXPECT_NE(sampleSession->UID, sessionUID);
    EXPECT_EQ(stored(sampleSession->UID), sampleSession);
    EXPECT_FALSE(stored(sessionUID));
    EXPECT_EQ(ownSession->UID, ownUID);
}

// C4 beside B1: the same hour of the same notes logged in two projects, and
// in two projects of one name in other letter case, is two pieces of work:
// removing identical sessions leaves both, while a pair within one project
// is still removed.
TEST_F(RemovingDuplicates, SessionsOfTwoProjectsAreNeverIdentical) {
    const auto other = newProject(QStringLiteral("Other"));
    const auto twin = newProject(QStringLiteral("acme"));
    const auto in = [&](const std::shared_ptr<Project>& p, const char* uid) {
        return p->AddSession(Date::now(), 1800, QStringLiteral("call"), design, Currency(), Currency::fromUnits(60),
                             QString::fromUtf8(uid), true, false, nullptr, false, QString(), true, false);
    };
    in(acme, "S-acme");
    in(other, "S-other");
    in(twin, "S-twin");
    in(acme, "S-acme-again");
    EXPECT_EQ(app->SessionKeeper->RemoveDuplicates(), 1);
    for (const char* uid : {"S-other", "S-twin", "S-acme-again"})
        EXPECT_TRUE(stored(uid)) << uid;
    EXPECT_FALSE(stored("S-acme")) << "the lower UID of Acme's own pair goes";
    EXPECT_EQ(app->SessionKeeper->GetSession("S-other")->myProject(), other);
    EXPECT_EQ(app->SessionKeeper->GetSession("S-twin")->myProject(), twin);
}
