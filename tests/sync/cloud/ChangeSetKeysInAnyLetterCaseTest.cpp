// The keys of a change set and the preferences' guid are read without regard
// to letter case: each key makes the records of its kind (deletions from the
// deletes keys), the preferences' private rows make preference records
// whatever the case of their guid, other private rows and unknown keys make
// none, and the kinds are posted in their fixed order whatever the order of
// the keys.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {

class ChangeSetKeysInAnyLetterCase : public CloudFixture {
protected:
    static SyncRow rowOf(std::initializer_list<std::pair<const char*, const char*>> values) {
        auto row = std::make_shared<QHash<QString, QVariant>>();
        for (const auto& [k, v] : values)
            row->insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return row;
    }
    // What the broadcast posts, one "Kind[ deleted] guid" text a record.
    QStringList posted(const ChangeSet& set) {
        QStringList out;
        auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
            if (auto r = v.value<std::shared_ptr<DataToFromSync>>())
                out << r->Kind + (r->Deleted ? QStringLiteral(" deleted ") : QStringLiteral(" ")) +
                           r->GetPublicData()->value(QStringLiteral("guid")).toString();
            return false;
        });
        dravik->MyBroadcaster->Register(listener);
        EXPECT_TRUE(dravik->BroadcastChanges(set, true));
        dravik->MyBroadcaster->DeRegister(listener.get());
        return out;
    }
};

// B1, B2, B4
TEST_F(ChangeSetKeysInAnyLetterCase, EachKeyMakesItsRecords) {
    const struct {
        const char* key;
        const char* guid;
        const char* expected;  // the posted record, or none
    } cases[] = {
        {"SESSION_UPDATES", "S-1", "Session S-1"},
        {"Session_Deletes", "S-2", "Session deleted S-2"},
        {"session_inserts", "S-3", "Session S-3"},
        {"Employee_Deletes", "501", "Employee deleted 501"},
        {"CLIENT_INSERTS", "L-1", "Client L-1"},
        {"PRIVATE_DATA_UPDATES", "preferences", "PREF preferences"},
        {"private_data_updates", "Preferences", "PREF Preferences"},
        {"private_data_updates", "P-1", nullptr},
        {"private_data_deletes", "PREFERENCES", nullptr},
        {"session_changes", "S-4", nullptr},
        {"sessions_updates", "S-5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ChangeSet set;
        set.insert(QString::fromLatin1(c.key),
                   {{"0", rowOf({{"guid", c.guid}, {"notes", "x"}, {"prop_name", "a"}, {"prop_value", "b"}})}});
        EXPECT_EQ(posted(set), c.expected ? QStringList{QString::fromLatin1(c.expected)} : QStringList());
    }
}

// B1: whatever the order of the keys, each kind goes out in its turn.
TEST_F(ChangeSetKeysInAnyLetterCase, KindsGoOutInTheirOrder) {
    ChangeSet set;
    set.insert("PRIVATE_DATA_UPDATES", {{"0", rowOf({{"guid", "PREFERENCES"}, {"prop_name", "a"}})}});
    set.insert("Session_Updates", {{"0", rowOf({{"guid", "S-1"}})}, {"S-2", rowOf({{"guid", "S-2"}})}});
    set.insert("project_UPDATES", {{"0", rowOf({{"guid", "P-1"}})}});
    set.insert("category_updates", {{"0", rowOf({{"guid", "C-1"}})}});
    set.insert("CLIENT_UPDATES", {{"0", rowOf({{"guid", "L-1"}})}});
    set.insert("employee_updates", {{"0", rowOf({{"guid", "501"}})}});
    EXPECT_EQ(posted(set), QStringList({"Employee 501", "Client L-1", "Category C-1", "Project P-1", "Session S-1",
                                        "Session S-2", "PREF PREFERENCES"}));
}

}  // namespace
