// Sharing a project queues it and its sessions for the cloud again; the
// project's invisible placeholder is no session of anyone's and must not be
// sent to the team.
#include "tests/sync/project/ProjectRowFixture.h"

// E2
TEST_F(ProjectCloudRow, SharingQueuesTheSessionsButNotThePlaceholder) {
    const auto placeholder = acme->CreateInvisibleEmptySession();
    ASSERT_TRUE(placeholder && placeholder->Invisible());
    const auto a = newSession(acme, 60);
    const auto b = newSession(acme, 60);
    acme->SetGroup_id(12);
    clearRecorders();
    advance(30);
    acme->SyncExportJustShared({});
    flush();
    for (const QString& uid : {acme->UID(), a->UID, b->UID})
        EXPECT_TRUE(recorded.posted.contains(uid)) << uid.toStdString();
    EXPECT_FALSE(recorded.posted.contains(placeholder->UID));
}
