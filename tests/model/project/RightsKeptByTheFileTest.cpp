// A team member who may not see a shared project's money still may not
// after the file is saved and opened again: the project's row then still
// carries no client, so this copy never clears the client the owner set.
#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {
class RightsKeptByTheFile : public DataFileFixture {};
}  // namespace

// A1
TEST_F(RightsKeptByTheFile, NoMoneyRightsStillSendNoClientAfterAReopen) {
    for (const bool money : {false, true}) {
        SCOPED_TRACE(money);
        const QString name = money ? QStringLiteral("Owned") : QStringLiteral("Shared");
        auto p = newProject(name);
        p->AllowedToSeeMoney = money;
        flush();
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(name);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->AllowedToSeeMoney, money);
        EXPECT_EQ(back->SyncExport()->GetPublicData()->contains("client_guid"), money);
    }
}
