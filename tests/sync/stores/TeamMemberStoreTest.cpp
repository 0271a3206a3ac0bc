// The team-member store's lookups by UID, name and e-mail address, through
// renames, new UIDs and removals.

#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"

// Exercises the member store in app->EmployeeKeeper with cloud sync off and on, comparing lookup
// results by object identity. Local members enter through CreateNewEmployeeLocal or
// GetCurrentEmployee, cloud members through AddEmployee or as sync rows built by memberRow and
// handed to ReceiveBC or the sync controller's broadcaster. The user's identity comes from the
// preferences while sync is off and from Dravik's CurrentUserID while it is on, so the tests set
// these before asking for the current member. Two tests that need an empty store put a new one
// into app->EmployeeKeeper. Callbacks and the file owner are set through class-level calls and are
// reset before a test ends.
class TeamMemberStore : public CloudRecordsFixture {};

TEST_F(TeamMemberStore, LookupsFollowRenamesNewUIDsAndRemovals) {
    auto& store = *app->EmployeeKeeper;
    auto bob = store.CreateNewEmployeeLocal(QStringLiteral("Bob Stone"), QString());
    auto eve = store.CreateNewEmployeeLocal(QStringLiteral("Eve"), QString());
    eve->Email = QStringLiteral("eve@example.com");
    // The address was written straight into the field, so the store is told that a lookup key
    // changed before the address rows are checked.
    store.MemberKeysChanged();
    enum By { Name, UID, Email };
    struct Row {
        const char* row;
        By by;
        QString text;
        std::shared_ptr<cEmployee> expected;
    };
    auto check = [&](const char* stage, std::initializer_list<Row> rows) {
        SCOPED_TRACE(stage);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.row);
            // Any selector other than Name and UID falls through to the address lookup.
            const auto found = r.by == Name ? store.GetEmployeeByName(r.text)
                               : r.by == UID ? store.GetEmployeeByUID(r.text)
                                             : store.GetEmployeeByEmail(r.text);
            // Comparing shared pointers compares identity: another member with the same name or
            // UID would not pass.
            EXPECT_EQ(found, r.expected);
        }
    };
    // Copied now, because SetUID replaces the value and the old UID must still be looked up
    // afterwards.
    const QString bobUID = bob->UID;
    // Names match as a whole in any letter case, so "Bob" does not find "Bob Stone". Bob was given
    // no address here, and an empty search text must not lead to him or to anyone else.
    check("added", {
        {"name in other case", Name, "bob stone", bob},
        {"UID in other case", UID, bobUID.toUpper(), bob},
        {"address in other case", Email, "EVE@example.com", eve},
        {"unknown name", Name, "Bob", nullptr},
        {"empty UID", UID, "", nullptr},
        {"empty address", Email, "", nullptr},
    });
    // Neither this rename nor the new UID is followed by MemberKeysChanged, so both have to bring
    // the lookups up to date themselves, dropping the old key as well as adding the new one.
    store.Rename(QStringLiteral("Robert Stone"), QStringLiteral("RS"), bob);
    bob->SetUID(QStringLiteral("42"));
    check("renamed and re-keyed", {
        {"the new name", Name, "robert stone", bob},
        {"the old name", Name, "Bob Stone", nullptr},
        {"the new UID", UID, "42", bob},
        {"the old UID", UID, bobUID, nullptr},
    });
    store.Remove(eve);
    check("removed", {
        {"by name", Name, "Eve", nullptr},
        {"by address", Email, "eve@example.com", nullptr},
        {"the others stay", UID, "42", bob},
    });
}

namespace {

// Builds a row as sync would deliver it, with all values as text. A column left out of the list is
// absent from the row, which the store treats differently from a column that is present but empty;
// IncomingRows relies on that difference.
std::shared_ptr<DataToFromSync> memberRow(const QList<QPair<QString, QString>>& values,
                                          const QString& kind = QStringLiteral("Employee"),
                                          bool deleted = false) {
    auto row = std::make_shared<DataToFromSync>(kind, deleted);
    for (const auto& [k, v] : values)
        row->AddDataPublic(k, v);
    return row;
}

}  // namespace

TEST_F(TeamMemberStore, TheCurrentMemberWithCloudSyncOff) {
    auto& store = *app->EmployeeKeeper;
    auto ann = store.GetCurrentEmployee();
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetName(), "Ann Smith");
    EXPECT_EQ(ann->Initials(), "AS");
    EXPECT_TRUE(ann->isLocalEmployee());
    // A second call finds the member made by the first, so the count below stays at 1.
    EXPECT_EQ(store.GetCurrentEmployee(), ann);
    EXPECT_EQ(store.GetNumberOfEmployees(), 1);

    // Not kept: the next call follows a new user name.
    app->Prefs->UserName = QStringLiteral("Bo Lund");
    app->Prefs->UserInitials = QStringLiteral("BL");
    // No member has the new name, so the call makes one and the count goes from 1 to 2.
    auto bo = store.GetCurrentEmployee();
    ASSERT_NE(bo, nullptr);
    EXPECT_NE(bo, ann);
    EXPECT_EQ(bo->GetName(), "Bo Lund");
    // If case mattered, this name would match nobody and a third member would appear; the count
    // below must stay at 2.
    app->Prefs->UserName = QStringLiteral("ann smith");
    EXPECT_EQ(store.GetCurrentEmployee(), ann) << "letter case is ignored";
    EXPECT_EQ(store.GetNumberOfEmployees(), 2);
}

TEST_F(TeamMemberStore, TheCurrentMemberWithCloudSyncOn) {
    // Starts from an empty store, so no local member can stand in for the missing cloud one.
    auto store = cEmployeeKeeper::Create();
    app->EmployeeKeeper = store;
    app->Prefs->WinPrefSyncCloud = true;

    EXPECT_EQ(store->GetCurrentEmployee(), nullptr) << "nobody signed in";
    EXPECT_TRUE(Debug::WarningHistory().contains("cEmployeeKeeper.GetCurrentEmployee"));
    // With cloud sync on, a local member is refused with null and nothing is added.
    EXPECT_EQ(store->CreateNewEmployeeLocal(QStringLiteral("Cy"), QString()), nullptr);
    EXPECT_TRUE(store->IsEmpty());

    // Knowing the user's ID is not enough: the member is found by UID, and none exists until the
    // row with guid "42" arrives.
    app->Dravik->CurrentUserID = 42;
    EXPECT_EQ(store->GetCurrentEmployee(), nullptr) << "the member's row has not come yet";
    // The row arrives on the sync controller's bus, which the store follows.
    app->Dravik->MyBroadcaster->BroadcastNow(
        QVariant::fromValue(memberRow({{"guid", "42"}, {"first", "Ann"}, {"last", "Cloud"}})), nullptr);
    auto me = store->GetCurrentEmployee();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->UID, "42");
    EXPECT_FALSE(me->isLocalEmployee());

    // Kept from now on, until the store is erased.
    app->Dravik->CurrentUserID = 7;
    // User 7 has no row, so a fresh lookup would give null, as it did for 42 above. Getting the
    // same object shows that the kept one is returned.
    EXPECT_EQ(store->GetCurrentEmployee(), me);
    // Erasing ends the members and also forgets the kept one. The user ID is still 7, so the next
    // question finds nobody.
    store->EraseAll();
    EXPECT_TRUE(me->Killed);
    EXPECT_EQ(store->GetNumberOfEmployees(), 0);
    EXPECT_EQ(store->GetCurrentEmployee(), nullptr) << "asked again after EraseAll";
}

TEST_F(TeamMemberStore, AMemberIsNeverReplaced) {
    auto& store = *app->EmployeeKeeper;
    // Both members are built by hand, outside the store, so that they can carry the same UID.
    auto first = std::make_shared<cEmployee>();
    first->UID = QStringLiteral("9");
    first->FullName = QStringLiteral("First");
    auto second = std::make_shared<cEmployee>();
    second->UID = QStringLiteral("9");
    second->FullName = QStringLiteral("Second");
    LogCapture msgs;
    EXPECT_TRUE(store.AddEmployee(first));
    EXPECT_FALSE(store.AddEmployee(second));
    // The message names the refused newcomer, not the member already held.
    EXPECT_TRUE(msgs.msgs().contains("Already have Second"));
    EXPECT_EQ(store.GetEmployeeByUID("9"), first);
    EXPECT_EQ(store.GetNumberOfEmployees(), 1);
    EXPECT_TRUE(store.EmployeeExists("9"));
    EXPECT_FALSE(store.EmployeeExists("10"));
    // Removal goes by the object and not just its UID: UID 9 is held, but by the first member, so
    // the second one throws.
    EXPECT_THROW(store.Remove(second), KeyNotFoundException) << "not the held one";
}

TEST_F(TeamMemberStore, IncomingRows) {
    auto store = cEmployeeKeeper::Create();
    app->EmployeeKeeper = store;
    app->Prefs->WinPrefSyncCloud = true;
    // The signed-in user is 1, a UID that no row below uses, so none of the rows concerns the
    // user's own member.
    app->Dravik->CurrentUserID = 1;
    auto held = std::make_shared<cEmployee>();
    held->UID = QStringLiteral("5");
    held->FirstName = QStringLiteral("Eve");
    held->LastName = QStringLiteral("Old");
    store->AddEmployee(held);
    // Registers UID 8 as deleted, so that its later row has a registered deletion to undo.
    app->DeletedItems->AddItem(QStringLiteral("8"), Date::now());

    // The rows run in order on one store, so each count builds on the rows before: 1 held at the
    // start, 2 after UID 6 arrives, 3 after UID 8 returns, and 2 again once UID 5 is deleted.
    struct Row {
        const char* what;
        QVariant value;
        // The answer of ReceiveBC. True does not mean imported: a row with an empty UID or without
        // any name yet is answered with true, though the count stays at 2.
        bool taken;
        int members;  // afterwards
        const char* logged;  // in the warnings or the sync log
    } rows[] = {
        {"a text", QVariant(QStringLiteral("Employee")), false, 1, nullptr},
        {"a row of another kind", QVariant::fromValue(memberRow({{"guid", "6"}, {"first", "X"}}, "Session")),
         false, 1, nullptr},
        {"a new member", QVariant::fromValue(memberRow({{"guid", "6"}, {"first", "Ann"}, {"last", "Lee"}})), true,
         2, nullptr},
        {"a change of a held member",
         QVariant::fromValue(memberRow({{"guid", "5"}, {"first", "Eve"}, {"last", "New"}})), true, 2, nullptr},
        {"no UID yet", QVariant::fromValue(memberRow({{"guid", ""}, {"first", "A"}, {"email", "a@x.org"}})), true,
         2, "Employee a@x.org had no GUID so was not imported."},
        {"no name yet",
         QVariant::fromValue(memberRow({{"guid", "7"}, {"first", ""}, {"last", ""}, {"email", "b@x.org"}})), true,
         2, "Employee b@x.org had no name so was not imported yet."},
        {"a last name only is refused by the member",
         QVariant::fromValue(memberRow({{"guid", "7"}, {"first", ""}, {"last", "Lee"}})), false, 2,
         "cEmployeeKeeper.ReceiveBC"},
        {"a row without a name column", QVariant::fromValue(memberRow({{"guid", "7"}})), false, 2,
         "cEmployeeKeeper.ReceiveBC"},
        {"a registered deletion comes back",
         QVariant::fromValue(memberRow({{"guid", "8"}, {"first", "Dee"}, {"last", "Back"}})), true, 3, nullptr},
        {"a deletion of a held member", QVariant::fromValue(memberRow({{"guid", "5"}}, "Employee", true)), true, 2,
         nullptr},
        {"a deletion of an unknown member", QVariant::fromValue(memberRow({{"guid", "99"}}, "Employee", true)),
         false, 2, "cEmployeeKeeper.ReceiveBC"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Both logs keep growing, so their lengths before the call mark where new text begins.
        // Three rows expect the same "cEmployeeKeeper.ReceiveBC" text, and without this cut an
        // earlier row's warning would satisfy a later one.
        const QString warningsBefore = Debug::WarningHistory();
        const QString syncBefore = syncLogText();
        EXPECT_EQ(store->ReceiveBC(r.value), r.taken);
        EXPECT_EQ(store->GetNumberOfEmployees(), r.members);
        if (r.logged) {
            const QString fresh = Debug::WarningHistory().mid(warningsBefore.size()) +
                                  syncLogText().mid(syncBefore.size());
            EXPECT_TRUE(fresh.contains(QString::fromLatin1(r.logged))) << fresh.toStdString();
        }
    }
    EXPECT_EQ(held->GetName(), "Eve New") << "the change was applied before the deletion";
    EXPECT_FALSE(held->Killed) << "a deleted member lives on in its sessions";
    // The member object outlives its deletion, but the store no longer finds it.
    EXPECT_EQ(store->GetEmployeeByUID("5"), nullptr);
    ASSERT_NE(store->GetEmployeeByUID("8"), nullptr);
    // Taking the returned member in also removed its UID from the register of deletions.
    EXPECT_FALSE(app->DeletedItems->HaveUID("8"));
}

TEST_F(TeamMemberStore, SignInTurnsTheUsersLocalMemberIntoACloudMember) {
    auto& store = *app->EmployeeKeeper;
    auto ann = store.GetCurrentEmployee();
    const QString localUID = ann->UID;
    // Signing in re-keys the existing object instead of making a new one: the same pointer is
    // found under "42" and the local UID leads nowhere.
    store.Login(42);
    EXPECT_EQ(ann->UID, "42");
    EXPECT_EQ(store.GetEmployeeByUID("42"), ann);
    EXPECT_EQ(store.GetEmployeeByUID(localUID), nullptr);
    store.Login(43);
    EXPECT_EQ(ann->UID, "42") << "a cloud member is not converted again";

    // The member's row came first: it keeps its place.
    app->Prefs->UserName = QStringLiteral("Bo Lund");
    auto localBo = store.CreateNewEmployeeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
    auto rowBo = std::make_shared<cEmployee>();
    rowBo->UID = QStringLiteral("50");
    rowBo->FullName = QStringLiteral("Bo Row");
    store.AddEmployee(rowBo);
    LogCapture msgs;
    // UID 50 is already taken by the row's member, so the local Bo cannot be re-keyed to it.
    store.Login(50);
    EXPECT_EQ(store.GetEmployeeByUID("50"), rowBo);
    EXPECT_TRUE(msgs.msgs().contains("Already have Bo Lund"));
    // Three were held before this sign-in: Ann, the local Bo and the row's Bo. The local one is
    // gone, and UID 50 still finds the row's.
    EXPECT_EQ(store.GetNumberOfEmployees(), 2);

    app->Prefs->UserName = QStringLiteral("Nobody Here");
    store.Login(60);
    // Asked directly as well as through Login; with no local member of the user's name, neither
    // call makes a member for 60.
    store.ConvertLocalEmployeeToCloud(60);
    EXPECT_TRUE(msgs.msgs().contains("No local user to convert"));
    EXPECT_FALSE(store.EmployeeExists("60"));
}

TEST_F(TeamMemberStore, RemovingOtherPeoplesMembersBeforeCloudSync) {
    auto& store = *app->EmployeeKeeper;
    int asked = 0;
    QList<QUrl> opened;
    std::vector<cEmployeeKeeper::RemoveOthersAnswer> answers;
    // Plays the user's part by handing out the scripted answers in order. The list must hold an
    // answer for each question, as front() on an empty vector is undefined; the first removal
    // below runs with an empty list because it must not ask.
    cEmployeeKeeper::SetRemoveOthersAsker([&] {
        ++asked;
        const auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    cEmployeeKeeper::SetPageOpener([&](const QUrl& url) { opened << url; });
    auto me = store.GetCurrentEmployee();
    EXPECT_TRUE(store.RemoveLocalEmployees());
    EXPECT_EQ(asked, 0) << "nobody else: nothing to ask";

    auto bo = store.CreateNewEmployeeLocal(QStringLiteral("Bo"), QString());
    // Bo gets one session in a project of his own and one in a project shared with the user, so
    // that removing him empties the first project but not the second.
    auto boOnly = newProject(QStringLiteral("Bo's only"));
    auto shared = newProject(QStringLiteral("Shared"));
    auto mine = newSession(shared, 60);
    QStringList bosSessions;
    for (const auto& p : {boOnly, shared}) {
        auto s = newSession(p, 120);
        s->SetEmployeeField(bo);
        bosSessions << s->UID;
    }
    using A = cEmployeeKeeper::RemoveOthersAnswer;
    // Help opens the page and asks again, Other just asks again, and Cancel ends with false: three
    // questions but one opened page.
    answers = {A::Help, A::Other, A::Cancel};
    EXPECT_FALSE(store.RemoveLocalEmployees());
    EXPECT_EQ(asked, 3) << "Help and an unknown answer ask again";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toString().endsWith("/dev/help/converting-to-team-sync/"));
    EXPECT_EQ(store.GetEmployeeByName("Bo"), bo) << "cancel removes nothing";

    answers = {A::RemoveOthers};
    EXPECT_TRUE(store.RemoveLocalEmployees());
    EXPECT_EQ(store.GetEmployeeByName("Bo"), nullptr);
    EXPECT_EQ(store.GetCurrentEmployee(), me);
    EXPECT_EQ(app->ProjectKeeper->FindProject("Bo's only"), nullptr) << "left without sessions";
    // The user's own session keeps this project alive.
    ASSERT_NE(app->ProjectKeeper->FindProject("Shared"), nullptr);
    for (const QString& uid : bosSessions)
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
    EXPECT_EQ(app->SessionKeeper->GetSession(mine->UID), mine);
    // The callbacks refer to local variables of this test, so they are taken out before those go
    // out of scope.
    cEmployeeKeeper::SetRemoveOthersAsker({});
    cEmployeeKeeper::SetPageOpener({});
}

TEST_F(TeamMemberStore, ReassigningAndRenaming) {
    auto& store = *app->EmployeeKeeper;
    auto me = store.GetCurrentEmployee();
    auto bo = store.CreateNewEmployeeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
    auto cy = store.CreateNewEmployeeLocal(QStringLiteral("Cy"), QStringLiteral("C"));

    // Gives each member the current user's name and initials without merging them: three objects
    // remain, now alike in name.
    store.ReassignAllEmployeesToCurrent();
    for (const auto& m : {me, bo, cy}) {
        EXPECT_EQ(m->GetName(), "Ann Smith");
        EXPECT_EQ(m->Initials(), "AS");
    }
    // The name is also split into its first and last parts, not just set as a whole.
    EXPECT_EQ(bo->FirstName, "Ann");
    EXPECT_EQ(bo->LastName, "Smith");
    EXPECT_EQ(store.GetNumberOfEmployees(), 3) << "members stay apart";

    // Typed texts are cleaned: control characters, line ends, outer blanks.
    store.Rename(QStringLiteral("  Dee\u0007 Dale\r\n"), QStringLiteral(" DD\t"), cy);
    EXPECT_EQ(cy->GetName(), "Dee Dale");
    EXPECT_EQ(cy->Initials(), "DD");
    // Finds the member by name in any letter case and answers false when there is none, as for
    // "Nobody" below.
    EXPECT_TRUE(store.RenameInitials(QStringLiteral("dee dale"), QStringLiteral("DX")));
    EXPECT_EQ(store.GetEmployeeByInitials(QStringLiteral("dx")), cy);
    EXPECT_FALSE(store.RenameInitials(QStringLiteral("Nobody"), QStringLiteral("N")));

    // Filled with four entries, more than the three members held, so leftovers would show if the
    // call appended to the list or overwrote only its start.
    std::vector<std::shared_ptr<cEmployee>> list{cy, cy, cy, cy};
    store.GetAllEmployees(list);
    EXPECT_EQ(list, store.GetAllEmployees());
}

TEST_F(TeamMemberStore, RenamingTheUserRenamesTheFilesOwner) {
    auto& store = *app->EmployeeKeeper;
    auto me = store.GetCurrentEmployee();
    // Clears the owner kept by File, so that the next read takes the user's name from the
    // preferences and keeps it.
    File::SetCurrentEmployee(QString(), QString());
    EXPECT_EQ(File::CurrentEmployeeName(), "Ann Smith");
    app->Prefs->UserName = QStringLiteral("Someone Else");
    EXPECT_EQ(File::CurrentEmployeeName(), "Ann Smith") << "kept once read";
    // Puts the user's name back, so that the rename below again concerns the member held as the
    // current user.
    app->Prefs->UserName = QStringLiteral("Ann Smith");
    // Without a member argument the current user is renamed, and the new name reaches the
    // preferences and the file's owner too.
    store.Rename(QStringLiteral("Ann Berg"), QStringLiteral("AB"));
    EXPECT_EQ(File::CurrentEmployeeName(), "Ann Berg");
    EXPECT_EQ(File::CurrentEmployeeInitials(), "AB");
    EXPECT_EQ(app->Prefs->UserName, "Ann Berg");
    EXPECT_TRUE(store.RenameInitials(QStringLiteral("Ann Berg"), QStringLiteral("AnB")));
    EXPECT_EQ(File::CurrentEmployeeInitials(), "AnB");

    // The open file belongs to someone else: its owner stays.
    File::SetCurrentEmployee(QStringLiteral("Owner"), QStringLiteral("OW"));
    // The owner is now "Owner", which is not the user's name before this rename, so the file keeps
    // it.
    store.Rename(QStringLiteral("Ann Cole"), QStringLiteral("AC"));
    EXPECT_EQ(File::CurrentEmployeeName(), "Owner");
    // The owner is held by File and not by this test, so it is cleared again for whatever runs
    // next.
    File::SetCurrentEmployee(QString(), QString());
}

// N4, N5: two cloud members of one display name. A row of one of them, and
// a rename of one through the store, change that member and leave its
// namesake as it was.
TEST_F(TeamMemberStore, TwoMembersOfOneNameStayApart) {
    auto& store = *app->EmployeeKeeper;
    app->Prefs->WinPrefSyncCloud = true;
    // Neither 17 nor 18 is the signed-in user, so both are treated as other people's members.
    app->Dravik->CurrentUserID = 1;
    // Makes members that differ in UID alone. The fields are filled before AddEmployee, so the
    // store receives the member with its keys complete.
    const auto cloudMember = [&](const char* uid) {
        auto m = std::make_shared<cEmployee>();
        m->UID = QString::fromLatin1(uid);
        m->FirstName = QStringLiteral("Dana");
        m->LastName = QStringLiteral("Lee");
        m->FullName = QStringLiteral("Dana Lee");
        m->SetInitials(QStringLiteral("DL"));
        store.AddEmployee(m);
        return m;
    };
    auto first = cloudMember("17");
    auto second = cloudMember("18");
    const auto both = [&] {
        return QStringList{first->GetName(), first->Initials(), second->GetName(), second->Initials()}.join('|');
    };

    // The steps build on each other: each expected text is the state of both members after all
    // steps so far, so a change that spills over to the namesake shows at once.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* want;  // 17's name|initials|18's name|initials
    } steps[] = {
        {"18's row with new initials",
         [&] { store.ReceiveBC(QVariant::fromValue(memberRow({{"guid", "18"}, {"first", "Dana"}, {"last", "Lee"},
                                                                {"initials", "DX"}}))); },
         "Dana Lee|DL|Dana Lee|DX"},
        {"17's row with new initials",
         [&] { store.ReceiveBC(QVariant::fromValue(memberRow({{"guid", "17"}, {"first", "Dana"}, {"last", "Lee"},
                                                                {"initials", "DY"}}))); },
         "Dana Lee|DY|Dana Lee|DX"},
        {"18's row with a new last name",
         [&] { store.ReceiveBC(QVariant::fromValue(memberRow({{"guid", "18"}, {"first", "Dana"}, {"last", "Lewis"},
                                                                {"initials", "DX"}}))); },
         "Dana Lee|DY|Dana Lewis|DX"},
        {"17 renamed through the store",
         [&] { store.Rename(QStringLiteral("Dana Leigh"), QStringLiteral("DZ"), first); },
         "Dana Leigh|DZ|Dana Lewis|DX"},
        {"18 renamed back to its namesake's name, then 17 renamed",
         [&] {
             // Before this step 17 is "Dana Leigh" and 18 is "Dana Lewis". The first rename gives
             // both the name "Dana Leigh", so in the second one only the member argument tells
             // which of them becomes "Dana Lee".
             store.Rename(QStringLiteral("Dana Leigh"), QStringLiteral("DX"), second);
             store.Rename(QStringLiteral("Dana Lee"), QStringLiteral("DL"), first);
         },
         "Dana Lee|DL|Dana Leigh|DX"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        flush();
        EXPECT_EQ(both().toStdString(), s.want);
        // Sharing a name must not mix up the UID lookups either: each UID still leads to its own
        // object after every step.
        EXPECT_EQ(store.GetEmployeeByUID("17"), first);
        EXPECT_EQ(store.GetEmployeeByUID("18"), second);
    }
}
