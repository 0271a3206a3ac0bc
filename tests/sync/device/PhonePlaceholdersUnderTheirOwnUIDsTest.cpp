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
class PhonePlaceholdersUnderTheirOwnUIDs : public DeviceSyncFixture {
protected:
    // Our placeholders hold a session of 1:30 at 40 an hour; the phone sends
    // its own placeholders, named so, under UIDs we do not hold, dated later
    // than ours. Call under ASSERT_NO_FATAL_FAILURE.
    void phoneSendsItsPlaceholders(bool syncedBefore, const char* categoryName, const char* projectName) {
        const auto noProject = app->ProjectKeeper->GetNoProject();
        const auto noCategory = app->CatKeeper->GetNoCategory();
        ASSERT_TRUE(noProject);
        ASSERT_TRUE(noCategory);
        noProject->LastModified = Date::fromUnixSeconds(double(nowUnix(-7200)), 0);
        noCategory->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-7200)), 0));
        auto filed = newSession(noProject, 5400, QStringLiteral("filed nowhere"), noCategory);
        filed->SetRate(Currency::fromUnits(40));
        filed->Update(false, false, Date::fromUnixSeconds(double(nowUnix(-7200)), 0), false);
        ASSERT_EQ(filed->Rate(), Currency::fromUnits(40));
        std::shared_ptr<SyncDevice> phone;
        if (syncedBefore) {
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("Phone"));
            phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
            ASSERT_TRUE(phone);
            phone->SetLastSynced(Date::fromUnixSeconds(double(nowUnix(-3600)), 0));
        }
        const QByteArray stamp = QByteArray::number(nowUnix(-60));
        const QByteArray category = QByteArray("<category uid=\"C-phone-none-1\"><name>") +
                                    categoryName + "</name><rate>75</rate><lastModified>" + stamp +
                                    "</lastModified><menuOrder>0</menuOrder><color>&amp;h00FF0000</color></category>";
        const QByteArray project = QByteArray("<project uid=\"P-phone-none-1\"><name>") +
                                   projectName + "</name><lastModified>" + stamp +
                                   "</lastModified><notes></notes><menuOrder>0</menuOrder></project>";
        // The phone's work filed under its own placeholders.
        const QByteArray phoneWork =
            "<s uid=\"S-phone-none-1\"><notes>phone, filed nowhere</notes><projectUID>P-phone-none-1</projectUID>"
            "<categoryUID>C-phone-none-1</categoryUID><rate>20</rate><date>" +
            QByteArray::number(nowUnix(-5000)) + "</date><duration>900</duration><lastModified>" + stamp +
            "</lastModified></s>";
        ASSERT_TRUE(apply(doc(category, project, phoneWork), 0, phone)->Applied);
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
        const auto phoneSession = app->SessionKeeper->GetSession(QStringLiteral("S-phone-none-1"));
        ASSERT_TRUE(phoneSession);
        EXPECT_EQ(phoneSession->myProject(), app->ProjectKeeper->NoProjectIfAny());
        EXPECT_EQ(phoneSession->TheCategory(), app->CatKeeper->GetNoCategory());
        EXPECT_EQ(phoneSession->DurationNotIncludingRunningTimer(), 900);
    }
};
}  // namespace

// Cases K1 to K3, added at 09:27 after reading the reader's code: from a
// phone that has synced before (our placeholders are older than its last
// sync), in two letter cases, and from a phone syncing for the first time.
TEST_F(PhonePlaceholdersUnderTheirOwnUIDs, FromAPhoneThatSyncedBefore) {
    phoneSendsItsPlaceholders(true, "No Category", "No Project");
}

TEST_F(PhonePlaceholdersUnderTheirOwnUIDs, FromAPhoneThatSyncedBeforeInOtherLetterCase) {
    phoneSendsItsPlaceholders(true, "no category", "NO PROJECT");
}

TEST_F(PhonePlaceholdersUnderTheirOwnUIDs, AtAFirstSync) {
    phoneSendsItsPlaceholders(false, "No Category", "No Project");
}
