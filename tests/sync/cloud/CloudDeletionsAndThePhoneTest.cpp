// Records deleted here or on the other computer, and a paired phone that
// still holds them: the phone is told of each deletion, and its older copy
// does not bring the record back. So also after the controller's reload
// rebuilds the records from the local sync database (which holds no row of a
// record deleted here): what the data file alone knows, the deletions and
// the phones paired with the file, comes through it.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

namespace {

class CloudDeletionsAndThePhone : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
    }
    void TearDown() override {
        app->SyncKeyKeeper.reset();
        RecordsOnCloud::TearDown();
    }
    static qint64 nowUnix(qint64 plus = 0) { return kStartMs / 1000 + plus; }
    // The phone's document holding its copy of the session as it was ten
    // minutes before the deletion here (a phone sending all it holds).
    static QByteArray phoneCopy(const QString& uid, const QString& projectUID) {
        const QByteArray stamp = QByteArray::number(nowUnix(-600));
        return "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" + stamp +
               "\"><categories></categories><projects></projects><sessions><s uid=\"" + uid.toUtf8() +
               "\"><notes>as the phone holds it</notes><projectUID>" + projectUID.toUtf8() +
               "</projectUID><date>1773100000</date><duration>1800</duration><rate>10</rate><lastModified>" +
               stamp + "</lastModified></s></sessions><expenses></expenses><deleted-objects></deleted-objects>"
                       "</bellwick-sync>";
    }
};

// Case R1 (added after reading the reload): a paired phone, a session and a
// category deleted here and written to the database; then, or not, the
// reload.
TEST_F(CloudDeletionsAndThePhone, ASessionDeletedHereStaysDeletedForThePhone) {
    const struct {
        const char* what;
        bool reload;
    } rows[] = {
        {"no rebuild", false},
        {"after the reload", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto apollo = newProject(QStringLiteral("Apollo %1").arg(row.reload));
        auto kept = newSession(apollo, 3600, QStringLiteral("kept"));
        auto gone = newSession(apollo, 1800, QStringLiteral("deleted here"));
        auto travel = newCategory(QStringLiteral("Travel %1").arg(row.reload), Currency::fromUnits(80));
        // The phone paired with the file, last synced an hour ago.
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-%1").arg(row.reload), QStringLiteral("phone"));
        app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-%1").arg(row.reload))
            ->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
        ASSERT_NO_FATAL_FAILURE(written());
        const QString goneUID = gone->UID, keptUID = kept->UID, projectUID = apollo->UID(),
                      travelUID = travel->UID();
        gone->Delete(false, nullptr, true, false);
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(travel, app->CatKeeper->GetNoCategory(), true));
        ASSERT_NO_FATAL_FAILURE(written());
        ASSERT_EQ(peek->one("SELECT count(*) FROM session WHERE guid = '" + goneUID + "'"), "0");

        if (row.reload)
            ASSERT_TRUE(dravik->ClearAndReload()) << newWarnings().toStdString();
        ASSERT_TRUE(app->SessionKeeper->GetSession(keptUID)) << "the live session comes back from the database";
        EXPECT_FALSE(app->SessionKeeper->GetSession(goneUID));
        EXPECT_TRUE(app->DeletedItems->HaveUID(goneUID));
        EXPECT_TRUE(app->DeletedItems->HaveUID(travelUID));
        EXPECT_FALSE(app->DeletedItems->HaveUID(keptUID));

        // The phone stays paired, and is sent the deletions.
        const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-%1").arg(row.reload));
        ASSERT_TRUE(phone) << "the paired phone is forgotten";
        EXPECT_EQ(phone->LastSynced(), Date::fromUnixSeconds(nowUnix(-3600), 0));
        flush();
        const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-3600), 0), QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(sent.contains(goneUID.toUtf8())) << sent.toStdString();

        // The phone's copy of the session, older than the deletion, does not
        // bring it back.
        auto reader = std::make_shared<XMLParser>(phoneCopy(goneUID, projectUID), nullptr, nullptr, 0);
        reader->RunHere();
        flush();
        const auto back = app->SessionKeeper->GetSession(goneUID);
        EXPECT_TRUE(!back || back->Deleted()) << "the session deleted here came back from the phone";
    }
}

// Case R2 (added after reading the reload): a session and a category the
// other computer deleted, their rows gone from the database at a cycle: the
// phone is told of both deletions, and its older copy of the session does
// not bring it back.
TEST_F(CloudDeletionsAndThePhone, ADeletionFromTheOtherComputerReachesThePhone) {
    auto apollo = newProject(QStringLiteral("Apollo"));
    auto gone = newSession(apollo, 1800, QStringLiteral("deleted there"));
    auto kept = newSession(apollo, 3600, QStringLiteral("kept"));
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(80));
    ASSERT_NO_FATAL_FAILURE(written());
    const QString goneUID = gone->UID, projectUID = apollo->UID(), travelUID = travel->UID();
    gone.reset();
    travel.reset();

    ASSERT_NO_FATAL_FAILURE(arrive("DELETE FROM session WHERE guid = '" + goneUID + "'; DELETE FROM category WHERE guid = '" +
                                   travelUID + "'"));
    EXPECT_FALSE(app->SessionKeeper->GetSession(goneUID));
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(travelUID));
    ASSERT_TRUE(app->SessionKeeper->GetSession(kept->UID));

    const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-3600), 0), QStringLiteral("phone")).ToXML();
    EXPECT_TRUE(sent.contains(goneUID.toUtf8())) << sent.toStdString();
    EXPECT_TRUE(sent.contains(travelUID.toUtf8())) << sent.toStdString();

    auto reader = std::make_shared<XMLParser>(phoneCopy(goneUID, projectUID), nullptr, nullptr, 0);
    reader->RunHere();
    flush();
    const auto back = app->SessionKeeper->GetSession(goneUID);
    EXPECT_TRUE(!back || back->Deleted()) << "the session deleted there came back from the phone";
}

}  // namespace
