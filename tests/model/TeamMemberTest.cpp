// Team members: display names, initials, renames and UIDs.

#include "tests/model/RecordsFixture.h"

#include "core/changes/DataToFromSync.h"

class TeamMember : public RecordsFixture {};

TEST_F(TeamMember, NamesAndInitials) {
    // A UID is local when it starts with "local." in any letter case. Local members show FullName;
    // others show first and last joined by a blank, or FullName when both are empty. Initials come
    // from FullName even where it is not shown: UID 42 displays Ann Smith but gets IN from Ignored
    // Name. UID 44 keeps the joining blank in its display name and has no initials, as its
    // FullName is empty.
    const struct {
        const char* name;
        const char* uid;
        const char* fullName;
        const char* first;
        const char* last;
        const char* storedInitials;
        const char* displayName;
        const char* initials;
        bool local;
    } rows[] = {
        {"local member: full name", "local.-1", "Ann Marie Smith", "Ann", "Smith", "",
         "Ann Marie Smith", "AMS", true},
        {"local prefix in capitals", "LOCAL.-2", "Ann Smith", "", "", "", "Ann Smith", "AS", true},
        {"prefix without the point", "local-3", "Full", "", "", "", "Full", "F", false},
        {"cloud member: first and last", "42", "Ignored Name", "Ann", "Smith", "", "Ann Smith",
         "IN", false},
        {"cloud member without names", "43", "Full Name", "", "", "", "Full Name", "FN", false},
        {"cloud member: last name only", "44", "", "", "Smith", "", " Smith", "", false},
        {"two blanks between words", "local.-5", "Ann  Smith", "", "", "", "Ann  Smith", "AS",
         true},
        {"stored initials win", "local.-6", "Ann Smith", "", "", "XY", "Ann Smith", "XY", true},
        {"empty name", "local.-7", "", "", "", "", "", "", true},
        {"letters as typed", "local.-8", "ann van der berg", "", "", "", "ann van der berg", "avdb",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = std::make_shared<cEmployee>();
        m->UID = QString::fromUtf8(row.uid);
        m->FullName = QString::fromUtf8(row.fullName);
        m->FirstName = QString::fromUtf8(row.first);
        m->LastName = QString::fromUtf8(row.last);
        m->SetInitials(QString::fromUtf8(row.storedInitials));
        EXPECT_EQ(m->GetName(), QString::fromUtf8(row.displayName));
        EXPECT_EQ(m->isLocalEmployee(), row.local);
        EXPECT_EQ(m->Initials(), QString::fromUtf8(row.initials));
        // The second read takes the kept value and must agree with the first, which may have had
        // to make it.
        EXPECT_EQ(m->Initials(), QString::fromUtf8(row.initials)) << "made once, then kept";
    }
}

TEST_F(TeamMember, InitialsSetterTrimsAndNeverClears) {
    auto m = cEmployee::makeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    // An empty value is ignored, so the setter cannot be used to remove initials.
    m->SetInitials(QString());
    EXPECT_EQ(m->Initials(), "AS");
    m->SetInitials(QStringLiteral("  AMS "));
    EXPECT_EQ(m->Initials(), "AMS");

    auto blank = cEmployee::makeLocal(QStringLiteral("Bob Jones"), QString());
    blank->SetInitials(QString());
    EXPECT_EQ(blank->Initials(), "BJ") << "empty stays empty until read, then made from the name";
}

TEST_F(TeamMember, RenameCutsSplitsAndRecordsForTheFileAndOnlyCloudMembersForTheCloud) {
    // The name is cut to 100 characters and, when split is set, divided at the first blank only. A
    // leading blank is therefore the dividing point: " Smith" gives an empty first name and Smith
    // as the last, while FullName keeps the blank.
    const struct {
        const char* name;
        QString newName;
        bool split;
        QString fullName, first, last;
    } rows[] = {
        {"split at the first blank", "Ann Marie Smith", true, "Ann Marie Smith", "Ann",
         "Marie Smith"},
        {"one word", "Cher", true, "Cher", "Cher", ""},
        {"leading blank", " Smith", true, " Smith", "", "Smith"},
        {"150 characters keep 100", QString(150, 'x'), true, QString(100, 'x'), QString(100, 'x'),
         ""},
        {"without split first and last stay", "New Name", false, "New Name", "Old", "Names"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = cEmployee::makeLocal(QStringLiteral("Old Names"), QStringLiteral("ON"));
        // Set by hand so that the row without a split has known values to keep.
        m->FirstName = QStringLiteral("Old");
        m->LastName = QStringLiteral("Names");
        m->Rename(row.newName, QStringLiteral("NN"), row.split);
        EXPECT_EQ(m->FullName, row.fullName);
        EXPECT_EQ(m->FirstName, row.first);
        EXPECT_EQ(m->LastName, row.last);
        EXPECT_EQ(m->Initials(), "NN");
        EXPECT_FALSE(m->Freeze);
    }

    // Both changes reach the auto-save (the data file keeps both members);
    // only the cloud member's row is for the cloud.
    auto local = cEmployee::makeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    auto cloud = cEmployee::makeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    // The number becomes the whole UID, which drops the local prefix and so makes this a cloud
    // member.
    cloud->ConvertToCloud(42);
    EXPECT_EQ(cloud->UID, "42");
    EXPECT_FALSE(cloud->isLocalEmployee());
    // Drops whatever the setup above recorded, so only the two renames count.
    clearRecorders();
    local->Rename(QStringLiteral("Ann B Smith"), QStringLiteral("ABS"), true);
    cloud->Rename(QStringLiteral("Bob B Jones"), QStringLiteral("BBJ"), true);
    flush();
    EXPECT_TRUE(recorded.posted.contains(local->UID));
    EXPECT_TRUE(recorded.posted.contains(QStringLiteral("42")));
    // Both renames were posted, so the ForCloud mark on the exported row is what keeps the local
    // member out of the cloud.
    EXPECT_FALSE(local->SyncExport()->ForCloud);
    EXPECT_TRUE(cloud->SyncExport()->ForCloud);

    // The same name and initials are no change; the same in other letter
    // case is one.
    clearRecorders();
    cloud->Rename(QStringLiteral("Bob B Jones"), QStringLiteral("BBJ"), true);
    flush();
    EXPECT_TRUE(recorded.posted.isEmpty());
    // No clearing is needed before this rename, since the list was just found empty.
    cloud->Rename(QStringLiteral("bob b jones"), QStringLiteral("bbj"), true);
    flush();
    EXPECT_EQ(cloud->FullName, "bob b jones");
    EXPECT_EQ(cloud->Initials(), "bbj");
    EXPECT_TRUE(recorded.posted.contains(QStringLiteral("42")));

    // The capture has to exist before the call whose message it is to catch.
    LogCapture log;
    // A second conversion is refused: the UID stays 42 instead of becoming 7, and only a debug
    // line tells of it.
    cloud->ConvertToCloud(7);
    EXPECT_EQ(cloud->UID, "42");
    EXPECT_TRUE(log.debugLog().join('\n').contains("cEmployee.ConvertToCloud is already cloud"));
}

TEST_F(TeamMember, UIDChangesTellTheListsAndTheCurrentMemberFollowsThePreferences) {
    QStringList told;
    // The observer holds told by reference, so it has to be removed before this test returns.
    const int token = app->EmployeeKeeper->AddUIDChangeObserver(
        [&](const QString& oldUID, const QString& newUID) { told << oldUID + ">" + newUID; });

    auto m = cEmployee::makeLocal(QStringLiteral("Ann Smith"), QString());
    EXPECT_TRUE(m->UID.startsWith("local.-"));
    EXPECT_TRUE(told.isEmpty()) << "a new member's first UID tells nobody";
    const QString first = m->UID;
    // Setting the UID it already has is no change and reaches no observer.
    m->SetUID(first);
    EXPECT_TRUE(told.isEmpty());
    // An empty UID asks for a new local one, so a member is never left without a UID. Observers
    // hear of it once, as old>new.
    m->SetUID(QString());
    EXPECT_NE(m->UID, first);
    EXPECT_TRUE(m->UID.startsWith("local.-"));
    EXPECT_EQ(told, QStringList{first + ">" + m->UID});
    app->EmployeeKeeper->RemoveUIDChangeObserver(token);

    // The current member is the one named in the preferences, made when missing.
    auto current = me();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetName(), "Ann Smith");
    // A lookup by name ignores letter case as long as one member matches.
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("ANN SMITH")), current);
    // Creating a member under an exactly matching name returns the existing one, so repeated calls
    // add no duplicates.
    EXPECT_EQ(app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Smith"), QString()), current);
    // A name in other letter case is another member's.
    const auto twin = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("ann smith"), QString());
    ASSERT_TRUE(twin);
    EXPECT_NE(twin, current);
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("ANN SMITH")), nullptr) << "a tie picks none";
    // The current member is still found although the two names differ only in letter case, so me()
    // does not suffer from the tie above.
    EXPECT_EQ(me(), current);
    // Removed so that the checks below start again with a single Ann Smith.
    app->EmployeeKeeper->Remove(twin);
    // The rename has to update the preferences as well. If UserName stayed Ann Smith, me() would
    // no longer find this member by name and would make another.
    current->Rename(QStringLiteral("Ann Jones"), QStringLiteral("AJ"), true);
    EXPECT_EQ(app->Prefs->UserName, "Ann Jones") << "the current member's name is the user's name";
    EXPECT_EQ(app->Prefs->UserInitials, "AJ");
    EXPECT_EQ(me(), current);

    // With cloud syncing on, creation returns null instead of a member, so callers have to check
    // the result.
    app->Prefs->WinPrefSyncCloud = true;
    EXPECT_EQ(app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl"), QString()),
              nullptr)
        << "no local members while cloud syncing";
    // Switched off again so that the setting does not outlast this check.
    app->Prefs->WinPrefSyncCloud = false;
}
