// Team, client and session lookups over a database made from the schema
// fixture, each answered as usual and with the database refusing the read.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>

namespace {

// Each test works on its own database, with three employees whose guid and zuser_id differ (42 and
// 4200). A lookup that read the wrong one of the two columns would show at once.
class Lookups : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.sqlite");
        syncdb::make(path);
        syncdb::Peek peek(path);
        peek.exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) VALUES"
                  " (42, 'Ann', 'Lee', 'AL', 'ann@example.org', 4200, 5),"
                  " (43, '', 'Moe', 'M', 'moe@example.org', 4300, 5), (44, 'Cy', 'X', 'CX', 'cy@x.org', 4400, 0)");
        peek.exec("INSERT INTO client (guid, name) VALUES ('CL-1', 'Acme')");
        peek.exec("INSERT INTO session (session_id, guid) VALUES (7, 'S-7')");
        ASSERT_TRUE(dravik->OpenDB(path));
    }
    // The database refuses every read of the table from now on.
    void refuseReads(const char* table) {
        // Static because SQLite takes a plain function pointer: the lambda can't capture, yet
        // needs the name long after this function returns.
        static QString hidden;
        // One name is held at a time, so refusing a second table lets the first be read again.
        hidden = QString::fromLatin1(table);
        sqlite3_set_authorizer(
            dravik->DB.handle(),
            [](void*, int action, const char* t, const char*, const char*, const char*) {
                // SQLite asks this while compiling a statement. A denial makes the statement fail,
                // which the lookups must treat as an error and not as an empty result. The table
                // name may be null for other actions.
                return (action == SQLITE_READ || action == SQLITE_DELETE) && t && hidden == t ? SQLITE_DENY
                                                                                              : SQLITE_OK;
            },
            nullptr);
    }
    bool logged(const QString& text) { return Debug::WarningHistory().contains(text); }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<DravikBase> dravik = DravikBase::GetInstance();
};

TEST_F(Lookups, Answers) {
    // An address gives the zuser_id, while the name and initials lookups below take the guid.
    EXPECT_EQ(dravik->GetEmpByEmail("ann@example.org"), 4200);
    EXPECT_EQ(dravik->GetEmpByEmail("ann@example.org "), 0) << "not trimmed";
    EXPECT_EQ(dravik->GetEmpByEmail("x' OR '1'='1"), 0);
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("42"), "Ann Lee");
    // The space between the names stays even when the first name is empty.
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("43"), " Moe");
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("99"), "");
    EXPECT_EQ(dravik->GetEmpInitialsByGUID("42"), "AL");
    EXPECT_EQ(dravik->GetEmployeesForGroupID(5), QStringList({"42", "43"}));
    // 0 is matched like any other group and doesn't mean all of them, so only Cy is found.
    EXPECT_EQ(dravik->GetEmployeesForGroupID(0), QStringList({"44"}));
    ASSERT_TRUE(dravik->GetEmployeeList().has_value());
    EXPECT_EQ(dravik->GetEmployeeList()->rows.size(), 3u);
    EXPECT_EQ(dravik->GetClientName("CL-1"), "Acme");
    EXPECT_EQ(dravik->GetClientName("C-category"), "");
    // True means that the delete ran, not that a row was there to remove.
    EXPECT_TRUE(dravik->DeleteSession(99));
    EXPECT_TRUE(dravik->DeleteSession(7));
    EXPECT_TRUE(dravik->CheckColumnExists("proj2emp", "RATE"));
    EXPECT_FALSE(dravik->CheckColumnExists("no_such_table", "rate"));
    // The odd table name matches no table, and the client read after it shows that nothing in it
    // was executed.
    EXPECT_FALSE(dravik->CheckColumnExists("proj2emp') ; DROP TABLE client; --", "rate"));
    EXPECT_EQ(dravik->GetClientName("CL-1"), "Acme") << "the table name is only data";
}

TEST_F(Lookups, DatabaseErrors) {
    refuseReads("employee");
    // The same 0 as for an unknown address, so only the log tells a failed read from a missing
    // member.
    EXPECT_EQ(dravik->GetEmpByEmail("ann@example.org"), 0);
    EXPECT_TRUE(logged("DravikBase.GetEmpByEmail"));
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("42"), "");
    EXPECT_TRUE(logged("DravikBase.GetEmpFullNameByGUID error getting employee name: "));
    EXPECT_EQ(dravik->GetEmpInitialsByGUID("42"), "");
    EXPECT_TRUE(logged("DravikBase.GetEmpInitialsByGUID error getting employee initials: "));
    EXPECT_TRUE(dravik->GetEmployeesForGroupID(5).isEmpty());
    // Here the caller can tell: the empty optional means failure, not a team without members.
    EXPECT_FALSE(dravik->GetEmployeeList().has_value());
    refuseReads("client");
    EXPECT_EQ(dravik->GetClientName("CL-1"), "");
    refuseReads("session");
    EXPECT_FALSE(dravik->DeleteSession(7));
    // Lifted while the connection is still open, so the answers after CloseDB come from the
    // missing database alone.
    sqlite3_set_authorizer(dravik->DB.handle(), nullptr, nullptr);

    dravik->CloseDB();
    EXPECT_EQ(dravik->GetEmpByEmail("ann@example.org"), 0);
    EXPECT_EQ(dravik->GetClientName("CL-1"), "");
    EXPECT_FALSE(dravik->DeleteSession(7));
    EXPECT_FALSE(dravik->GetEmployeeList().has_value());
}

}  // namespace
