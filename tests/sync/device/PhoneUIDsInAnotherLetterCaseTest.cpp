// The stores find a record by its UID in any letter case, and a phone may
// send a UID in another case than ours. A record deleted here must stay
// deleted when the phone's copy arrives under its UID in another case: the
// deleted items are asked in any letter case too, while no live record
// holds the UID.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class PhoneUIDsInAnotherLetterCase : public DeviceSyncFixture {
protected:
    static QByteArray stamp() { return QByteArray::number(nowUnix()); }
    static QByteArray sessionElement(const QString& uid, const QString& projectUID, const char* notes) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + projectUID.toUtf8() +
               "</projectUID><date>1773100000</date><duration>3600</duration><rate>10</rate><lastModified>" +
               stamp() + "</lastModified></s>";
    }
    static QByteArray expenseElement(const QString& uid, const QString& projectUID) {
        return "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + projectUID.toUtf8() +
               "</projectUID><date>1773100000</date><amount>25</amount><lastModified>" + stamp() +
               "</lastModified></e>";
    }
};

}  // namespace

// Case C7 (added after reading the code): each kind of record deleted here,
// its copy sent back by the phone under the UID in lower case.
TEST_F(PhoneUIDsInAnotherLetterCase, ARecordDeletedHereStaysDeleted) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto hour = newSession(acme, 3600, QStringLiteral("deleted here"));
    auto taxi = acme->AddSession(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromUnits(25),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true, true);
    ASSERT_TRUE(taxi && taxi->IsExpense());
    auto beta = newProject(QStringLiteral("Beta"));
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(80));
    const QString hourUID = hour->UID, taxiUID = taxi->UID, betaUID = beta->UID(), travelUID = travel->UID();
    hour->Delete(true, nullptr, true, false);
    taxi->Delete(true, nullptr, true, false);
    ASSERT_TRUE(app->ProjectKeeper->Delete(beta, Date::now(), true, nullptr));
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(travel, app->CatKeeper->GetNoCategory(), true));
    flush();
    for (const QString& uid : {hourUID, taxiUID, betaUID, travelUID})
        ASSERT_TRUE(app->DeletedItems->HaveUID(uid)) << uid.toStdString();
    const int sessionsBefore = app->SessionKeeper->GetSessionCount();

    advance(60);
    apply(doc("<category uid=\"" + travelUID.toLower().toUtf8() +
                  "\"><name>Travel</name><rate>90</rate><lastModified>" + stamp() + "</lastModified></category>",
              "<project uid=\"" + betaUID.toLower().toUtf8() + "\"><name>Beta</name><lastModified>" + stamp() +
                  "</lastModified></project>",
              sessionElement(hourUID.toLower(), acme->UID(), "from the phone"),
              expenseElement(taxiUID.toLower(), acme->UID())));
    flush();

    EXPECT_FALSE(app->SessionKeeper->GetSession(hourUID));
    EXPECT_FALSE(app->SessionKeeper->GetSession(taxiUID));
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), sessionsBefore);
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(betaUID));
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(travelUID));
    // Nothing named so is back in the menus either.
    EXPECT_FALSE(app->ProjectKeeper->ActiveProjectNamed(QStringLiteral("Beta")).record);
    EXPECT_FALSE(app->CatKeeper->ActiveCategoryNamed(QStringLiteral("Travel")).record);
}

// A live record's copy is still applied when the deleted items hold its
// UID in another case (a phone's deletion of a UID it had in that case,
// before the record came): they name a record only while none holds the UID.
TEST_F(PhoneUIDsInAnotherLetterCase, ALiveRecordTakesThePhonesChange) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto hour = newSession(acme, 3600, QStringLiteral("ours"));
    app->DeletedItems->AddItem(hour->UID.toLower(), Date::fromUnixSeconds(nowUnix(-3600), 0));
    hour->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
    apply(doc({}, {}, sessionElement(hour->UID, acme->UID(), "the phone's")));
    flush();
    ASSERT_EQ(app->SessionKeeper->GetSession(hour->UID), hour);
    EXPECT_FALSE(hour->Deleted());
    EXPECT_EQ(hour->Comment(), QStringLiteral("the phone's"));
}
