// The project store applying "Project" rows from the sync controller's bus:
// deletions, updates, new projects, projects of one name merged or renamed;
// and its calendar questions.

#include "tests/model/RecordingCalendar.h"
#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/client/Contact.h"
#include "model/stores/LiveRecord.h"

class IncomingProjectRows : public SignedInMemberFixture {
public:
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& name, qint64 age = 0,
                                        qint64 group = 0, bool deleted = false) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), deleted);
        r->AddDataPublic("guid", uid);
        if (deleted)
            return r;
        r->AddDataPublic("name", name);
        r->AddDataPublic("last_modified",
                         QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + age));
        if (group)
            r->AddDataPublic("zgroup_id", QString::number(group));
        return r;
    }
    bool receive(const std::shared_ptr<DataToFromSync>& r) {
        const bool result = app->ProjectKeeper->ReceiveBC(QVariant::fromValue(r));
        flush();
        return result;
    }
    std::shared_ptr<Project> held(const QString& name, const QString& uid) {
        auto p = std::make_shared<Project>(name, uid);
        app->ProjectKeeper->AddNewProject(p, false, false);
        return p;
    }
    std::shared_ptr<Project> find(const QString& uid) { return app->ProjectKeeper->FindProjectByUID(uid); }
    // How often the store's list and regular menu hold the project.
    int timesListed(const std::shared_ptr<Project>& p) {
        const auto all = app->ProjectKeeper->GetAllProjects();
        return int(std::count(all.begin(), all.end(), p));
    }
    int timesInMenu(const QString& name) {
        return int(app->ProjectKeeper->GetNameList(ProjectKeeper_o::MenuKind::Regular).count(name));
    }
};

TEST_F(IncomingProjectRows, DeletionsUpdatesAndNewProjects) {
    auto gone = held(QStringLiteral("Gone"), QStringLiteral("P-gone"));
    auto other = held(QStringLiteral("Other"), QStringLiteral("P-other"));
    auto third = held(QStringLiteral("Third"), QStringLiteral("P-third"));
    clearRecorders();

    EXPECT_TRUE(receive(row("P-gone", QString(), 0, 0, true)));
    EXPECT_FALSE(find("P-gone"));
    EXPECT_TRUE(gone->Deleted());
    EXPECT_EQ(timesInMenu("Gone"), 0);
    EXPECT_TRUE(app->DeletedItems->HaveUID("P-gone"));
    EXPECT_FALSE(recorded.posted.contains("P-gone")) << "a deletion from the cloud is not sent back";
    EXPECT_TRUE(syncLogText().contains("Incoming project deletion P-gone"));
    {
        LogCapture log;
        EXPECT_TRUE(receive(row("P-nobody", QString(), 0, 0, true)));
        EXPECT_TRUE(log.msgs().contains("Received deletion for project we don't have: P-nobody"));
    }

    // An update may give a held project another project's name: nothing is
    // merged or renamed on that path.
    clearRecorders();
    EXPECT_TRUE(receive(row("p-third", "Other", 10)));
    EXPECT_EQ(third->Name(), "Other");
    EXPECT_EQ(find("P-other"), other);
    EXPECT_EQ(other->Name(), "Other");
    EXPECT_FALSE(recorded.posted.contains("P-third")) << "an applied row is not sent back";

    EXPECT_TRUE(receive(row("P-new", "Brand new")));
    const auto added = find("P-new");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Name(), "Brand new");
    EXPECT_EQ(timesListed(added), 1);
    EXPECT_EQ(timesInMenu("Brand new"), 1);
    EXPECT_FALSE(recorded.posted.contains("P-new")) << "a received project is not sent back";
    EXPECT_TRUE(syncLogText().contains("New project created from incoming sync: Brand new P-new"));

    // A full reload (no data file loaded): no duplicate check at all.
    File::FileLoaded = false;
    EXPECT_TRUE(receive(row("P-twin", "Brand new")));
    File::FileLoaded = true;
    ASSERT_TRUE(find("P-twin"));
    EXPECT_EQ(find("P-new"), added);
    EXPECT_FALSE(added->Deleted());

    const auto count = app->ProjectKeeper->GetAllProjects().size();
    EXPECT_FALSE(receive(row("P-bad", QString()))) << "a row without a name fails its import";
    auto session = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    session->AddDataPublic("guid", "P-session");
    EXPECT_FALSE(receive(session));
    EXPECT_FALSE(app->ProjectKeeper->ReceiveBC(QVariant(1)));
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), count);
}

// The other copy deleted a project; its sessions' rows of the cycle came
// first. Sessions still in the project here are ones that copy never knew:
// they follow the project the others were merged into there, or the project
// stays for them and goes up again; either way the sync log says so.
TEST_F(IncomingProjectRows, ADeletionKeepsTheSessionsTheOtherCopyNeverKnew) {
    const struct Case {
        const char* name;
        bool sessionLeft;
        const char* successor;  // the row's successor UID
        const char* landsIn;    // the project the session is in after
        bool projectStays;
        bool projectSentUp;
        const char* logged;
        int64_t group = 0;  // shared with a team
    } cases[] = {
        {"nothing left", false, "", "", false, false, "Incoming project deletion P-0"},
        {"nothing left, merged there", false, "P-into", "", false, false, "Incoming project deletion P-1"},
        {"a session left", true, "", "Kept 2", true, true,
         "Project Kept 2 P-2 was deleted on the other copy; kept here for 1 sessions not deleted there: "},
        {"a session left, merged there", true, "P-into", "Into", false, false,
         "Project Kept 3 P-3 was merged into Into P-into on the other copy; 1 sessions not moved there moved with "
         "the others: "},
        {"a session left, its successor gone here too", true, "P-nowhere", "Kept 4", true, true,
         "Project Kept 4 P-4 was deleted on the other copy; kept here for 1 sessions not deleted there: "},
        {"a session left in a team's project", true, "", "No Project", false, false,
         "Project Kept 5 P-5 was deleted on the other copy; 1 sessions not deleted there moved to No Project: ", 12},
    };
    me();
    auto into = held(QStringLiteral("Into"), QStringLiteral("P-into"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString uid = QStringLiteral("P-%1").arg(n);
        auto project = held(QStringLiteral("Kept %1").arg(n++), uid);
        if (c.group)
            project->SetGroup_id(c.group);
        auto session = c.sessionLeft ? newSession(project, 600, QStringLiteral("never seen there")) : nullptr;
        clearRecorders();
        auto deletion = row(uid, QString(), 0, 0, true);
        deletion->Successor = QString::fromLatin1(c.successor);
        EXPECT_TRUE(receive(deletion));
        EXPECT_EQ(find(uid) == project, c.projectStays);
        EXPECT_EQ(project->Deleted(), !c.projectStays);
        EXPECT_EQ(recorded.posted.contains(uid), c.projectSentUp);
        if (session) {
            EXPECT_FALSE(session->Deleted());
            ASSERT_TRUE(session->myProject());
            EXPECT_EQ(session->myProject()->Name().toStdString(), c.landsIn);
            EXPECT_TRUE(syncLogText().contains(QString::fromLatin1(c.logged) + session->UID))
                << syncLogText().toStdString();
        } else {
            EXPECT_TRUE(syncLogText().contains(QString::fromLatin1(c.logged))) << syncLogText().toStdString();
        }
        if (!c.projectStays && QLatin1String(c.successor) == QLatin1String("P-into"))
            EXPECT_EQ(LiveRecord::ProjectOf(*app->ProjectKeeper, uid), into) << "the successor stands for it";
    }

    // Kept for a session whose change crossed the deletion, and whose own
    // deletion follows from the other copy: the project goes too, and that
    // goes up, for it was sent up again.
    auto crossed = held(QStringLiteral("Crossed"), QStringLiteral("P-crossed"));
    auto edited = newSession(crossed, 600, QStringLiteral("edited here"));
    auto other = newSession(crossed, 600, QStringLiteral("deleted there"));
    other->Delete(false, nullptr, false, false);
    EXPECT_TRUE(receive(row("P-crossed", QString(), 0, 0, true)));
    ASSERT_EQ(find("P-crossed"), crossed);
    clearRecorders();
    auto sessionGone = std::make_shared<DataToFromSync>(QStringLiteral("Session"), true);
    sessionGone->AddDataPublic("guid", edited->UID);
    EXPECT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(sessionGone)));
    flush();
    EXPECT_TRUE(edited->Deleted());
    EXPECT_FALSE(find("P-crossed"));
    EXPECT_TRUE(crossed->Deleted());
    EXPECT_TRUE(recorded.posted.contains("P-crossed"));
    EXPECT_TRUE(syncLogText().contains("Project Crossed P-crossed was kept for sessions the other copy has deleted "
                                       "since: deleted as it was there"));
}

// The other copy merged a project into another and sent both: the merged
// project's deletion, naming its successor, and the successor, whose notes
// now end with the merged project's notes as they stood there. Notes typed
// here for the merged project before this sync follow it as its sessions
// do; notes the successor already holds are not added again. A cycle posts
// the successor's row before the deletion; a deletion that came alone in an
// earlier cycle adds nothing the successor's row does not bring.
TEST_F(IncomingProjectRows, NotesEditedHereForAProjectMergedThereFollowItsSuccessor) {
    const QString merged = QStringLiteral("Into notes\n\nOld notes");
    const QString typedOn = merged + QStringLiteral("\n\nTyped there after the merge");
    const struct {
        const char* name;
        QString here;            // the merged project's notes here
        QString there;           // the successor's notes in its row
        bool successorFirst;     // the successor's row came before the deletion
        QString after;           // the successor's notes once both rows are in
    } rows[] = {
        {"unchanged here, successor first", "Old notes", merged, true, merged},
        {"unchanged here, deletion first", "Old notes", merged, false, merged},
        {"edited here, successor first", "Old notes, edited here", merged, true,
         merged + QStringLiteral("\n\nOld notes, edited here")},
        {"unchanged here, successor typed on there since", "Old notes", typedOn, true, typedOn},
    };
    me();
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ++n;
        const QString intoUID = QStringLiteral("P-into%1").arg(n);
        const QString mergedUID = QStringLiteral("P-merged%1").arg(n);
        auto into = held(QStringLiteral("Into %1").arg(n), intoUID);
        into->SetNotes(QStringLiteral("Into notes"));
        auto gone = held(QStringLiteral("Merged %1").arg(n), mergedUID);
        gone->SetNotes(QStringLiteral("Old notes"));
        advance(100);
        gone->SetNotes(r.here);
        // The other copy merged a little later.
        advance(200);
        clearRecorders();

        auto successorRow = row(intoUID, into->Name());
        successorRow->AddDataPublic("notes", r.there);
        auto deletion = row(mergedUID, QString(), 0, 0, true);
        deletion->Successor = intoUID;
        for (const auto& next : r.successorFirst ? std::vector{successorRow, deletion}
                                                 : std::vector{deletion, successorRow})
            EXPECT_TRUE(receive(next));
        EXPECT_TRUE(gone->Deleted());
        EXPECT_EQ(into->Notes().toStdString(), r.after.toStdString());
    }
}

// A session row names a project this copy deleted while the other kept it
// for that session: the session waits in "No Project", and takes the
// project when its row comes back, with the row's rate, sending nothing up.
TEST_F(IncomingProjectRows, ASessionWaitsInNoProjectForItsProjectToComeBack) {
    me();
    auto acme = held(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    auto waiting = newSession(acme, 600, QStringLiteral("waits"));
    auto moved = newSession(acme, 600, QStringLiteral("moved meanwhile"));
    for (const auto& s : {waiting, moved}) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", QStringLiteral("P-back"));
        r->AddDataPublic("rate", QStringLiteral("7550"));
        s->SyncImport(r);
    }
    flush();
    EXPECT_EQ(waiting->myProject(), app->ProjectKeeper->GetNoProject());
    EXPECT_TRUE(syncLogText().contains("could not find project. Re-assigning to 'No Project'. " + waiting->UID +
                                       " Project ID was P-back. The session takes the project when it arrives."));
    moved->SetProject(acme, false);
    flush();
    clearRecorders();

    EXPECT_TRUE(receive(row("P-back", "Back again")));
    ASSERT_TRUE(find("P-back"));
    EXPECT_EQ(waiting->myProject(), find("P-back"));
    EXPECT_EQ(waiting->StoredRate(), Currency::fromRaw(755000));
    EXPECT_FALSE(recorded.posted.contains(waiting->UID)) << "the other copies hold it so already";
    EXPECT_EQ(moved->myProject(), acme) << "moved by the user meanwhile";
}

// A session whose project had not come yet waits in "No Project"; the
// project then comes under the name of a held one and is merged on arrival.
// The session goes where the merge puts the project's sessions, as it would
// had the project come first.
TEST_F(IncomingProjectRows, ASessionWaitingForAProjectMergedOnArrivalTakesTheProjectKept) {
    me();
    const struct {
        const char* name;
        qint64 incomingAge;  // seconds against the held project's last change
        bool heldKept;
    } rows[] = {
        {"merged into the held project, which changed later", -60, true},
        {"the held project merged into it", 60, false},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString heldUID = QStringLiteral("P-web%1").arg(++n);
        const QString incomingUID = QStringLiteral("P-comes%1").arg(n);
        auto web = held(QStringLiteral("Web"), heldUID);
        auto other = held(QStringLiteral("Elsewhere%1").arg(n), QStringLiteral("P-else%1").arg(n));
        auto waiting = newSession(other, 5400, QStringLiteral("waits for its project"));
        auto sr = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        sr->AddDataPublic("guid", waiting->UID);
        sr->AddDataPublic("project_guid", incomingUID);
        waiting->SyncImport(sr);
        flush();
        ASSERT_EQ(waiting->myProject(), app->ProjectKeeper->GetNoProject());
        web->LastModified = Date::now();
        clearRecorders();

        EXPECT_TRUE(receive(row(incomingUID, "Web", r.incomingAge)));
        const auto kept = find(r.heldKept ? heldUID : incomingUID);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->Name(), "Web");
        EXPECT_EQ(waiting->myProject(), kept) << "left in No Project, its 1.5 hours bill no one";
        EXPECT_TRUE(kept->HaveSession(waiting));
        EXPECT_FALSE(app->ProjectKeeper->GetNoProject()->HaveSession(waiting));
        // Moved off the project its row names, it goes up as a merge's moves
        // do; taking the project its row names sends nothing.
        EXPECT_EQ(recorded.posted.contains(waiting->UID), r.heldKept);
        app->ProjectKeeper->Delete(kept);
        flush();
    }
}

TEST_F(IncomingProjectRows, ANewProjectNamedLikeAHeldOne) {
    const struct {
        const char* name;
        qint64 heldGroup;
        qint64 incomingGroup;
        qint64 incomingAge;  // seconds against the held project's last change
        bool heldSurvives;
        bool incomingSurvives;
        const char* heldName;      // after
        const char* incomingName;  // after
    } rows[] = {
        {"unshared, held changed later", 0, 0, -60, true, false, "Website", ""},
        {"unshared, incoming changed later", 0, 0, 60, false, true, "", " website "},
        {"unshared, same moment", 0, 0, 0, false, true, "", " website "},
        {"held shared", 5, 0, 60, true, false, "Website", ""},
        {"incoming shared", 0, 5, -60, false, true, "", " website "},
        {"both shared, held changed later", 5, 6, -60, true, true, "Website", " website AS"},
        {"both shared, same moment", 5, 6, 0, true, true, "WebsiteAS", " website "},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        const QString heldUID = QStringLiteral("P-h%1").arg(++n);
        const QString incomingUID = QStringLiteral("P-i%1").arg(n);
        auto website = held(QStringLiteral("Website"), heldUID);
        website->SetGroup_id(r.heldGroup);
        auto work = newSession(website, 600, "work");
        website->LastModified = Date::now();
        clearRecorders();
        LogCapture log;
        EXPECT_TRUE(receive(row(incomingUID, " website ", r.incomingAge, r.incomingGroup)));
        EXPECT_TRUE(log.debugLog().join('\n').contains("Dupe: Website " + heldUID));

        const auto incoming = find(incomingUID);
        EXPECT_EQ(bool(find(heldUID)), r.heldSurvives);
        EXPECT_EQ(bool(incoming), r.incomingSurvives);
        EXPECT_EQ(website->Deleted(), !r.heldSurvives);
        if (r.heldSurvives) {
            EXPECT_EQ(website->Name(), r.heldName);
            EXPECT_EQ(timesListed(website), 1) << "never listed twice";
            EXPECT_EQ(timesInMenu(website->Name()), 1) << "its menu entry is there once";
        }
        if (incoming) {
            EXPECT_EQ(incoming->Name(), r.incomingName);
            EXPECT_EQ(timesListed(incoming), 1);
            EXPECT_EQ(timesInMenu(incoming->Name()), 1);
        }
        const auto survivor = r.heldSurvives ? website : incoming;
        EXPECT_EQ(work->myProject(), r.heldSurvives ? website : survivor) << "sessions follow the survivor";
        if (r.heldSurvives != r.incomingSurvives) {
            // One of them was merged into the other: deleted with the other
            // as its successor, and the merge goes to the cloud.
            const QString loser = r.heldSurvives ? incomingUID : heldUID;
            EXPECT_TRUE(app->DeletedItems->HaveUID(loser));
            EXPECT_EQ(app->ProjectKeeper->FindReplacementProject(loser), survivor);
            EXPECT_TRUE(recorded.posted.contains(loser));
        }
        const auto all = app->ProjectKeeper->GetAllProjects();
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const auto& p) { return p->Name() != "No Project"; }),
                  int(r.heldSurvives) + int(r.incomingSurvives));
    }
}

TEST_F(IncomingProjectRows, CalendarQuestions) {
    auto reader = held(QStringLiteral("Reader"), QStringLiteral("P-r"));
    auto readsAll = held(QStringLiteral("All"), QStringLiteral("P-a"));
    auto writer = held(QStringLiteral("Writer"), QStringLiteral("P-w"));
    reader->SetiCalName(QStringLiteral("Work"));
    reader->SetiCalRead(true);
    readsAll->SetiCalName(QStringLiteral("Work"));
    readsAll->SetiCalRead(true);
    readsAll->SetiCalReadAll(true);
    writer->SetiCalName(QStringLiteral("Work"));
    writer->SetiCalWrite(true);
    // The project asking is passed over as itself: its namesake still counts.
    auto asking = held(QStringLiteral("Writer"), QStringLiteral("P-w2"));
    auto& store = *app->ProjectKeeper;
    EXPECT_EQ(store.GetWhoReadsFromThisCalendar("WORK", false, nullptr), reader);
    EXPECT_EQ(store.GetWhoReadsFromThisCalendar("work", true, nullptr), readsAll);
    EXPECT_EQ(store.GetWhoReadsFromThisCalendar("Work", false, reader), nullptr);
    EXPECT_EQ(store.GetWhoReadsFromThisCalendar("Home", false, nullptr), nullptr);
    EXPECT_EQ(store.GetWhoWritesToThisCalendar("Work", asking), writer);
    EXPECT_EQ(store.GetWhoWritesToThisCalendar("Work", writer), nullptr);

    // An ordinary failure gives none with the question's warning; the end of
    // the program or of the thread passes on.
    const ProjectKeeper_o::ProjectList list = {reader};
    LogCapture log;
    EXPECT_EQ(ProjectKeeper_o::FirstProjectWhere(
                  list, [](Project&) -> bool { throw RuntimeException("broken"); }, "question failed"),
              nullptr);
    EXPECT_TRUE(log.debugLog().join('\n').contains("question failed"));
    EXPECT_THROW(ProjectKeeper_o::FirstProjectWhere(
                     list, [](Project&) -> bool { throw EndException(); }, "question failed"),
                 EndException);
    EXPECT_THROW(ProjectKeeper_o::FirstProjectWhere(
                     list, [](Project&) -> bool { throw ThreadEndException(); }, "question failed"),
                 ThreadEndException);
}

TEST_F(IncomingProjectRows, ResynchronisingSkipsDeletedProjects) {
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    auto live = held(QStringLiteral("Live"), QStringLiteral("P-live"));
    auto dead = held(QStringLiteral("Dead"), QStringLiteral("P-dead"));
    for (const auto& p : {live, dead})
        p->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, std::nullopt);
    dead->SetDeleted(true);
    RecordingCal* work = calendars->cal(QStringLiteral("Work"));
    ASSERT_TRUE(work);
    work->calls.clear();
    app->ProjectKeeper->ResynchAllWithiCal();
    EXPECT_EQ(work->calls, QStringList{"write all Live"});
    app->CalendarKeeper.reset();
}

// A new project of a name two held projects share in some letter case: the
// held one of exactly its name is its namesake; two held alike settle
// nothing, and it is added as it came.
TEST_F(IncomingProjectRows, ANewProjectMeetsTheHeldOneOfExactlyItsName) {
    auto upper = held(QStringLiteral("Website"), QStringLiteral("P-up"));
    auto lower = held(QStringLiteral("website"), QStringLiteral("P-low"));
    auto onUpper = newSession(upper, 600, "upper");
    auto onLower = newSession(lower, 600, "lower");
    upper->LastModified = lower->LastModified = Date::now();
    EXPECT_TRUE(receive(row("P-new", "website", -60)));
    EXPECT_FALSE(find("P-new")) << "merged into the held website, which changed later";
    EXPECT_EQ(find("P-low"), lower);
    EXPECT_EQ(find("P-up"), upper);
    EXPECT_EQ(onUpper->myProject(), upper);
    EXPECT_EQ(onLower->myProject(), lower);
    EXPECT_EQ(app->ProjectKeeper->FindReplacementProject("P-new"), lower);

    auto site1 = held(QStringLiteral("Site"), QStringLiteral("P-s1"));
    auto site2 = held(QStringLiteral("Site"), QStringLiteral("P-s2"));
    EXPECT_TRUE(receive(row("P-s3", "Site", -60)));
    EXPECT_EQ(find("P-s1"), site1);
    EXPECT_EQ(find("P-s2"), site2);
    ASSERT_TRUE(find("P-s3"));
    EXPECT_EQ(find("P-s3")->Name(), "Site");
    EXPECT_FALSE(site1->Deleted() || site2->Deleted());
    EXPECT_TRUE(syncLogText().contains("Project Site P-s3 kept apart: several projects have its name"));
}

// Added after the first cases ran (M2): a new project of another computer
// named like one held here is the same project only where the job numbers
// do not tell them apart; under two job numbers (often two clients) a merge
// would bill one project's hours on the other.
TEST_F(IncomingProjectRows, ANewProjectOfAnotherJobNumberIsNotMergedByItsName) {
    const struct {
        const char* what;
        const char* heldJob;
        const char* incomingJob;
        qint64 incomingAge;
        bool merged;
    } rows[] = {
        {"other job number, held changed later", "J-1", "J-2", -60, false},
        {"other job number, incoming changed later", "J-1", "J-2", 60, false},
        {"incoming without a job number", "J-1", "", -60, true},
        {"held without a job number", "", "J-2", 60, true},
        {"job numbers in other letter case", "j-1", "J-1", -60, true},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        const QString heldUID = QStringLiteral("P-jh%1").arg(++n);
        const QString incomingUID = QStringLiteral("P-ji%1").arg(n);
        auto website = held(QStringLiteral("Website"), heldUID);
        website->SetJobNumber(QString::fromUtf8(r.heldJob));
        auto mine = newSession(website, 600, "mine");
        website->LastModified = Date::now();
        clearRecorders();
        auto incoming = row(incomingUID, QStringLiteral("Website"), r.incomingAge);
        incoming->AddDataPublic("job_number", QString::fromUtf8(r.incomingJob));
        EXPECT_TRUE(receive(incoming));

        const auto theirs = find(incomingUID);
        if (r.merged) {
            EXPECT_NE(bool(find(heldUID)), bool(theirs)) << "one project of the two stays";
            continue;
        }
        EXPECT_EQ(find(heldUID), website);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(theirs->JobNumber(), QString::fromUtf8(r.incomingJob));
        EXPECT_EQ(mine->myProject(), website) << "the hours stay on their own job";
        EXPECT_FALSE(website->Deleted());
        EXPECT_FALSE(app->DeletedItems->HaveUID(heldUID));
        EXPECT_FALSE(app->DeletedItems->HaveUID(incomingUID));
    }
}

// G1, G2: an incoming row, newer than the project, read back into it.
TEST_F(IncomingProjectRows, IncomingNumbersArriveAsTypedAndNumbersNoOneTypedAreRefused) {
    struct Case {
        const char* id;
        QString hours, tax, money;
        bool refused;
        double expectedHours, expectedTax;
        Currency expectedMoney;
    };
    const std::vector<Case> cases = {
        {"G1", "29", "11300", "1234", false, 0.29, 1.13, Currency::fromCents(1234)},
        {"G1", "250", "82500", "29", false, 2.5, 8.25, Currency::fromCents(29)},
        {"G2", "NaN", "NaN", "200", true, 1.5, 7.5, Currency()},
        {"G2", "inf", "-inf", "200", true, 1.5, 7.5, Currency()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Budget"));
        p->SetBudgetedHours(1.5);
        p->Contact->TaxRate = 7.5;
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        r->AddDataPublic("guid", p->UID());
        r->AddDataPublic("name", QStringLiteral("Budget"));
        r->AddDataPublic("last_modified",
                         QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60));
        r->AddDataPublic("budget_hours", c.hours);
        r->AddDataPublic("billing_taxrate", c.tax);
        r->AddDataPublic("budget_money", c.money);
        // A row with a number no one typed is refused whole: the project keeps
        // every value it had, the budget money included.
        if (c.refused)
            EXPECT_THROW(p->SyncImport(r), std::exception);
        else
            p->SyncImport(r);
        EXPECT_EQ(p->BudgetedHours(), c.expectedHours);
        EXPECT_EQ(p->Contact->TaxRate, c.expectedTax);
        EXPECT_EQ(p->BudgetedMoney(), c.expectedMoney);
    }
}
