#pragma once

// The signed-in controller over a local sync database with the records
// wired to it as a sign-in leaves them: their changes reach the database,
// and rows that come in reach the records.

#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/ChangeKeeper.h"
#include "storage/datafile/File.h"

class RecordsOnCloud : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        File::FileLoaded = true;
        // The signed-in member's row, as the first download brings it.
        peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) "
                   "VALUES (77, 'Ann', 'Cloud', 'AC', 'ann@example.org', 77, 0)");
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        app->ChangeKeeper->DeregisterBroadcasting(dravik);
        File::FileLoaded = false;
        CloudFixture::TearDown();
    }
    // Every change announced so far, in the database.
    void written() {
        flush();
        ASSERT_TRUE(dravik->FlushOutboundQueue()) << newWarnings().toStdString();
    }
    // The helper's work done by hand: rows changed after the snapshot, then
    // gathered and delivered to the records.
    void arrive(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        ASSERT_TRUE(dravik->BroadcastChanges(*set, true));
        flush();
    }
};
