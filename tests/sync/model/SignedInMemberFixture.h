#pragma once

// Signed-in records as the sync controller holds them for ann@example.org,
// member 42 of a team whose local sync database knows her: project rows
// from the cloud import only for a member the database knows.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"

#include <optional>

class SignedInMemberFixture : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        db.emplace(*app->Dravik);
        db->exec("CREATE TABLE employee (guid INTEGER, email TEXT);"
                 "INSERT INTO employee VALUES (42, 'ann@example.org');"
                 "CREATE TABLE project (guid TEXT, zuser_id INTEGER);");
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        app->Dravik->CurrentUserID = 42;
    }
    void TearDown() override {
        app->Dravik->CurrentUserID = 0;
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    std::optional<SharingDatabase> db;
};
