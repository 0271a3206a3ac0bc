// Two new records of one document whose names match the same record here
// (letter case aside): the first takes that record over, the second is a
// record of its own. The phone's work filed under each lands where the phone
// filed it; none of it is dropped as work of an unknown project, nor moved
// to "No Category".
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class PhoneNamesakesInOneDocument : public DeviceSyncFixture {};

QByteArray categoryElement(const QString& uid, const QString& name, int rate, qint64 lastModified) {
    return ("<category uid=\"" + uid + "\"><name>" + name + "</name><rate>" + QString::number(rate) +
            "</rate><lastModified>" + QString::number(lastModified) +
            "</lastModified><menuOrder>1</menuOrder><dividerFollows>false</dividerFollows>"
            "<color>&amp;h00112233</color></category>")
        .toUtf8();
}

QByteArray projectElement(const QString& uid, const QString& name, qint64 lastModified) {
    return ("<project uid=\"" + uid + "\"><name>" + name + "</name><defaultCategoryUID></defaultCategoryUID>"
            "<lastModified>" + QString::number(lastModified) + "</lastModified><notes></notes>"
            "<menuOrder>1</menuOrder></project>")
        .toUtf8();
}

QByteArray sessionElement(const QString& uid, const QString& project, const QString& category,
                          int rate, qint64 seconds, qint64 start, qint64 lastModified) {
    return ("<s uid=\"" + uid + "\"><notes>" + uid + "</notes><projectUID>" + project +
            "</projectUID><categoryUID>" + category + "</categoryUID><rate>" + QString::number(rate) + "</rate><date>" +
            QString::number(start) + "</date><duration>" + QString::number(seconds) +
            "</duration><billed>False</billed><archived>False</archived><lastModified>" +
            QString::number(lastModified) + "</lastModified><doNotRound>False</doNotRound></s>")
        .toUtf8();
}

// The document as the phone builds it at the fixture clock's present.
QByteArray untilNow(QByteArray xml) {
    return xml.replace("changesUntil=\"" + QByteArray::number(DeviceSyncFixture::kStartMs / 1000) + "\"",
                       "changesUntil=\"" + xmlUtils::xsdDateTime(Date::now()).toUtf8() + "\"");
}

// Case N1, N2: one record here, "Design" (a project) and "Travel" (a
// category at 80); the phone's document brings two of each, the second
// differing from the first in letter case only, and one session under each.
TEST_F(PhoneNamesakesInOneDocument, EachKeepsItsOwnRecordAndItsWork) {
    struct Row {
        const char* name;
        const char* first;   // the phone's first namesake
        const char* second;  // its second
    };
    const Row table[] = {
        {"exact name first", "Design", "design"},
        {"other case first", "design", "Design"},
        {"both in other cases", "DESIGN", "design"},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ++k;
        const QString suffix = QStringLiteral(" %1").arg(k);
        auto ours = newProject(QStringLiteral("Design") + suffix);
        auto ourCategory = newCategory(QStringLiteral("Design") + suffix, Currency::fromUnits(80));
        auto ourSession = newSession(ours, 600, "ours", ourCategory);
        const QString p1 = QStringLiteral("P1-%1").arg(k), p2 = QStringLiteral("P2-%1").arg(k);
        const QString c1 = QStringLiteral("C1-%1").arg(k), c2 = QStringLiteral("C2-%1").arg(k);
        const QString s1 = QStringLiteral("S1-%1").arg(k), s2 = QStringLiteral("S2-%1").arg(k);
        const QString first = QString::fromLatin1(row.first) + suffix;
        const QString second = QString::fromLatin1(row.second) + suffix;
        auto reader = apply(doc(categoryElement(c1, first, 80, nowUnix(60)) + categoryElement(c2, second, 50, nowUnix(60)),
                  projectElement(p1, first, nowUnix(60)) + projectElement(p2, second, nowUnix(60)),
                  sessionElement(s1, p1, c1, 80, 3600, nowUnix(-7200), nowUnix(60)) +
                      sessionElement(s2, p2, c2, 50, 7200, nowUnix(-7200), nowUnix(60))));
        flush();
        EXPECT_EQ(reader->Refused, QStringList());

        auto project1 = app->ProjectKeeper->FindProjectByUID(p1);
        auto project2 = app->ProjectKeeper->FindProjectByUID(p2);
        ASSERT_TRUE(project1);
        ASSERT_TRUE(project2);
        EXPECT_NE(project1, project2);
        EXPECT_EQ(project1->Name(), first);
        EXPECT_EQ(project2->Name(), second);
        auto category1 = app->CatKeeper->FindCategoryByUID(c1);
        auto category2 = app->CatKeeper->FindCategoryByUID(c2);
        ASSERT_TRUE(category1);
        ASSERT_TRUE(category2);
        EXPECT_NE(category1, category2);
        EXPECT_EQ(category1->Rate(), Currency::fromUnits(80));
        EXPECT_EQ(category2->Rate(), Currency::fromUnits(50));

        auto phone1 = app->SessionKeeper->GetSession(s1);
        auto phone2 = app->SessionKeeper->GetSession(s2);
        ASSERT_TRUE(phone1) << "the first namesake's hour was dropped";
        ASSERT_TRUE(phone2) << "the second namesake's two hours were dropped";
        EXPECT_EQ(phone1->myProject(), project1);
        EXPECT_EQ(phone2->myProject(), project2);
        EXPECT_EQ(phone1->TheCategory(), category1);
        EXPECT_EQ(phone2->TheCategory(), category2);
        EXPECT_EQ(phone1->GetTimeUnrounded(), 3600);
        EXPECT_EQ(phone2->GetTimeUnrounded(), 7200);
        EXPECT_EQ(phone1->Rate(), Currency::fromUnits(80));
        EXPECT_EQ(phone2->Rate(), Currency::fromUnits(50));
        // Our own session stays with the record the first namesake took over.
        EXPECT_EQ(ourSession->myProject(), ours);
        EXPECT_EQ(ourSession->TheCategory(), ourCategory);
        EXPECT_TRUE(ours == project1 || ours == project2);
        EXPECT_TRUE(ourCategory == category1 || ourCategory == category2);
    }
}

// Case N1b (added after the first run): the second namesake comes in a
// later document from the same phone, once the first is ours under its UID:
// taken over (our copy newer or older) or made from the phone's, or ours
// sent to the phone at its last sync. The phone holds both records; here
// they stay two, each with its own rate and work.
TEST_F(PhoneNamesakesInOneDocument, ALaterNamesakeLeavesTheRecordThePhoneHasAlready) {
    enum How { TakenOursNewer, TakenTheirsNewer, MadeFromThePhones, SentToThePhone };
    const std::pair<How, const char*> table[] = {
        {TakenOursNewer, "taken over, ours the newer"},
        {TakenTheirsNewer, "taken over, the phone's the newer"},
        {MadeFromThePhones, "made from the phone's"},
        {SentToThePhone, "ours, sent at the last sync"},
    };
    for (const auto& [how, label] : table) {
        SCOPED_TRACE(label);
        const int k = int(how);
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-%1").arg(k), QStringLiteral("Phone"));
        auto device = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-%1").arg(k));
        const QString name = QStringLiteral("Travel %1").arg(k);
        const QString c1 = QStringLiteral("C1-%1").arg(k), c2 = QStringLiteral("C2-%1").arg(k);
        const QString p1 = QStringLiteral("P1-%1").arg(k), p2 = QStringLiteral("P2-%1").arg(k);
        const QString s2 = QStringLiteral("S2-%1").arg(k);
        std::shared_ptr<Category> ours;
        std::shared_ptr<Project> ourProject;
        if (how != MadeFromThePhones) {
            ours = newCategory(name, Currency::fromUnits(80));
            ourProject = newProject(name);
        }
        advance(60);
        if (how == SentToThePhone) {
            apply(untilNow(doc({})), 0, device);
        } else {
            const qint64 stamp = how == TakenTheirsNewer ? nowUnix(7 * 86400) : nowUnix(-86400);
            apply(untilNow(doc(categoryElement(c1, name, 80, stamp), projectElement(p1, name, stamp))), 0, device);
            if (!ours) {
                ours = app->CatKeeper->FindCategoryByUID(c1);
                ourProject = app->ProjectKeeper->FindProjectByUID(p1);
            }
            ASSERT_TRUE(ours);
            ASSERT_TRUE(ourProject);
            ASSERT_EQ(ours->UID(), c1);
            ASSERT_EQ(ourProject->UID(), p1);
        }
        flush();
        const QString oursUID = ours->UID(), ourProjectUID = ourProject->UID();
        auto ourSession = newSession(ourProject, 3600, "ours", ours);
        advance(3600);
        apply(untilNow(doc(categoryElement(c2, name.toLower(), 50, nowUnix(-60)),
                           projectElement(p2, name.toLower(), nowUnix(-60)),
                           sessionElement(s2, p2, c2, 50, 1800, nowUnix(-600), nowUnix(-60)))),
              0, device);
        flush();

        EXPECT_EQ(ours->UID(), oursUID);
        EXPECT_EQ(ours->Name(), name);
        EXPECT_EQ(ours->Rate(), Currency::fromUnits(80));
        EXPECT_EQ(ourProject->UID(), ourProjectUID);
        EXPECT_EQ(ourProject->Name(), name);
        EXPECT_EQ(ourSession->TheCategory(), ours);
        EXPECT_EQ(ourSession->myProject(), ourProject);
        auto theirs = app->CatKeeper->FindCategoryByUID(c2);
        auto theirProject = app->ProjectKeeper->FindProjectByUID(p2);
        ASSERT_TRUE(theirs);
        ASSERT_TRUE(theirProject);
        EXPECT_NE(theirs, ours);
        EXPECT_NE(theirProject, ourProject);
        EXPECT_EQ(theirs->Name(), name.toLower());
        EXPECT_EQ(theirs->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(theirProject->Name(), name.toLower());
        auto phoneSession = app->SessionKeeper->GetSession(s2);
        ASSERT_TRUE(phoneSession);
        EXPECT_EQ(phoneSession->TheCategory(), theirs);
        EXPECT_EQ(phoneSession->myProject(), theirProject);
        EXPECT_EQ(phoneSession->Rate(), Currency::fromUnits(50));
    }
}

}  // namespace
