// The team-member store's lookups by UID, name and e-mail address, through
// renames, new UIDs and removals.

#include "../RecordsFixture.h"

// Takes two members through adding, renaming, re-keying and removal, and after each stage looks
// them up by name, UID and address. The stages build on each other, so their order matters.
class TeamMemberStore : public RecordsFixture {};

TEST_F(TeamMemberStore, LookupsFollowRenamesNewUIDsAndRemovals) {
    auto& store = *app->EmployeeKeeper;
    auto bob = store.CreateNewEmployeeLocal(QStringLiteral("Bob Stone"), QString());
    auto eve = store.CreateNewEmployeeLocal(QStringLiteral("Eve"), QString());
    eve->Email = QStringLiteral("eve@example.com");
    // The address was written straight to the field, so the store is told that a lookup key
    // changed before anything is looked up by it.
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
            // Whatever is neither Name nor UID is looked up as an address.
            const auto found = r.by == Name ? store.GetEmployeeByName(r.text)
                               : r.by == UID ? store.GetEmployeeByUID(r.text)
                                             : store.GetEmployeeByEmail(r.text);
            EXPECT_EQ(found, r.expected);
        }
    };
    // Copied before SetUID replaces it, so the old UID can be shown to find nobody.
    const QString bobUID = bob->UID;
    // "Bob" must not find "Bob Stone": letter case is ignored, but the whole name has to match.
    // Empty text finds nobody.
    check("added", {
        {"name in other case", Name, "bob stone", bob},
        {"UID in other case", UID, bobUID.toUpper(), bob},
        {"address in other case", Email, "EVE@example.com", eve},
        {"unknown name", Name, "Bob", nullptr},
        {"empty UID", UID, "", nullptr},
        {"empty address", Email, "", nullptr},
    });
    store.Rename(QStringLiteral("Robert Stone"), QStringLiteral("RS"), bob);
    bob->SetUID(QStringLiteral("42"));
    check("renamed and re-keyed", {
        {"the new name", Name, "robert stone", bob},
        {"the old name", Name, "Bob Stone", nullptr},
        {"the new UID", UID, "42", bob},
        {"the old UID", UID, bobUID, nullptr},
    });
    store.Remove(eve);
    // Eve's object is still held here, so the null results show that the store itself let go of
    // her.
    check("removed", {
        {"by name", Name, "Eve", nullptr},
        {"by address", Email, "eve@example.com", nullptr},
        {"the others stay", UID, "42", bob},
    });
}
