// "No Project" and "No Category" hold the work filed under no project or
// category. The desktop never sends them to a phone as records, but a phone
// learns their UIDs from the expenses it is sent (an expense always names
// its project and category). An element of the phone's under such a UID
// must not rename the placeholder: renamed, it would be sent to the phones
// as one of the user's projects or categories, and its work with it.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"

namespace {

class PhoneChangesToThePlaceholders : public DeviceSyncFixture {};

}  // namespace

// Case D4 (added after reading the code): the phone's category element
// under our "No Category"'s UID with another name, and its project element
// under "No Project"'s UID with another name, both dated later than ours.
TEST_F(PhoneChangesToThePlaceholders, KeepTheirNamesAndStayOutOfTheNextDocument) {
    const auto noProject = app->ProjectKeeper->GetNoProject();
    const auto noCategory = app->CatKeeper->GetNoCategory();
    ASSERT_TRUE(noProject);
    ASSERT_TRUE(noCategory);
    const QString noProjectName = noProject->Name();
    const QString noCategoryName = noCategory->Name();
    noProject->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
    noCategory->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
    auto filed = newSession(noProject, 5400, QStringLiteral("filed nowhere"), noCategory);

    const QByteArray category = "<category uid=\"" + noCategory->UID().toUtf8() +
                                "\"><name>Misc</name><rate>0</rate><lastModified>" +
                                QByteArray::number(nowUnix(-60)) + "</lastModified><menuOrder>3</menuOrder>"
                                "<color>&amp;h00112233</color></category>";
    const QByteArray project = "<project uid=\"" + noProject->UID().toUtf8() +
                               "\"><name>Inbox</name><lastModified>" + QByteArray::number(nowUnix(-60)) +
                               "</lastModified><notes></notes><menuOrder>2</menuOrder></project>";
    apply(doc(category, project));
    flush();

    EXPECT_EQ(app->ProjectKeeper->NoProjectIfAny(), noProject);
    EXPECT_EQ(noProject->Name(), noProjectName);
    EXPECT_EQ(app->CatKeeper->GetNoCategory(), noCategory);
    EXPECT_EQ(noCategory->Name(), noCategoryName);
    EXPECT_EQ(filed->myProject(), noProject);
    EXPECT_EQ(filed->TheCategory(), noCategory);
    EXPECT_EQ(filed->DurationNotIncludingRunningTimer(), 5400);

    // The next document still holds neither as a record, and the session
    // still goes out as work of no project and no category.
    const QString sent = QString::fromUtf8(myXMLDocSync(std::nullopt, QStringLiteral("phone")).ToXML());
    EXPECT_FALSE(sent.contains(QStringLiteral("<project uid=\"") + noProject->UID() + QLatin1Char('"')))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("<category uid=\"") + noCategory->UID() + QLatin1Char('"')))
        << sent.toStdString();
    const qsizetype at = sent.indexOf(QStringLiteral("<s uid=\"") + filed->UID + QLatin1Char('"'));
    ASSERT_GE(at, 0) << sent.toStdString();
    const QString element = sent.mid(at, sent.indexOf(QStringLiteral("</s>"), at) - at);
    EXPECT_FALSE(element.contains(QStringLiteral("<projectUID>"))) << element.toStdString();
    EXPECT_FALSE(element.contains(QStringLiteral("<categoryUID>"))) << element.toStdString();
}
