// A phone keeps its own "No Project" and "No Category" under UIDs of its
// own making. Sent to us as records, they name our placeholders, whatever
// their UIDs: a second placeholder beside ours, or ours replaced by the
// phone's, would move the work filed under none (its hours and its rate)
// or split it between two records of one name.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {
class PhonePlaceholdersUnderTheirOwnUIDs : public DeviceSyncFixture {};
}  // namespace

// Cases added at 09:55, after reading the reader's code: the phone's
// placeholder under a UID we do not hold, from a phone that has synced
// before (our placeholders are older than its last sync) and from a phone
// syncing for the first time, in two letter cases.
TEST_F(PhonePlaceholdersUnderTheirOwnUIDs, LeaveOursTheOnlyOneWithItsWork) {
    const struct {
        const char* id;
        bool syncedBefore;
        const char* categoryName;
        const char* projectName;
    } rows[] = {
        {"K1 a phone that synced before", true, "No Category", "No Project"},
        {"K2 a phone that synced before, other letter case", true, "no category", "NO PROJECT"},
        {"K3 a first sync", false, "No Category", "No Project"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ++n;
        const auto noProject = app->ProjectKeeper->GetNoProject();
        const auto noCategory = app->CatKeeper->GetNoCategory();
        ASSERT_TRUE(noProject);
        ASSERT_TRUE(noCategory);
        noProject->LastModified = Date::fromUnixSeconds(double(nowUnix(-7200)), 0);
        noCategory->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-7200)), 0));
        auto filed = newSession(noProject, 5400, QStringLiteral("filed nowhere %1").arg(n), noCategory);
        filed->SetRate(Currency::fromUnits(40));
        filed->Update(false, false, Date::fromUnixSeconds(double(nowUnix(-7200)), 0), false);
        ASSERT_EQ(filed->Rate(), Currency::fromUnits(40));
        std::shared_ptr<SyncDevice> phone;
        if (row.syncedBefore) {
            phone = std::make_shared<SyncDevice>(QStringLiteral("K-%1").arg(n), QStringLiteral("Phone"));
            phone->SetLastSynced(Date::fromUnixSeconds(double(nowUnix(-3600)), 0));
        }
        const QByteArray stamp = QByteArray::number(nowUnix(-60));
        const QByteArray category = "<category uid=\"C-phone-none-" + QByteArray::number(n) + "\"><name>" +
                                    row.categoryName + "</name><rate>75</rate><lastModified>" + stamp +
                                    "</lastModified><menuOrder>0</menuOrder><color>&amp;h00FF0000</color></category>";
        const QByteArray project = "<project uid=\"P-phone-none-" + QByteArray::number(n) + "\"><name>" +
                                   row.projectName + "</name><lastModified>" + stamp +
                                   "</lastModified><notes></notes><menuOrder>0</menuOrder></project>";
        apply(doc(category, project), 0, phone);
        flush();

        int categoriesNamed = 0;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c && c->Name().compare(QStringLiteral("No Category"), Qt::CaseInsensitive) == 0)
                ++categoriesNamed;
        EXPECT_EQ(categoriesNamed, 1);
        int projectsNamed = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p && !p->Deleted() && p->Name().compare(QStringLiteral("No Project"), Qt::CaseInsensitive) == 0)
                ++projectsNamed;
        EXPECT_EQ(projectsNamed, 1);
        // The work filed under none stays where it was, at its rate.
        EXPECT_FALSE(filed->Deleted());
        EXPECT_EQ(filed->myProject(), app->ProjectKeeper->NoProjectIfAny());
        EXPECT_EQ(filed->TheCategory(), app->CatKeeper->GetNoCategory());
        EXPECT_EQ(filed->DurationNotIncludingRunningTimer(), 5400);
        EXPECT_EQ(filed->Rate(), Currency::fromUnits(40));
    }
}
