// A phone's new category or project that no record here has by UID takes
// over the record of its name: where two records here share the name but
// for letter case, the one of exactly that name is the phone's, and the
// other keeps its UID, name, rate and sessions. A blank name takes over
// nothing and is refused.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"

namespace {

class PhoneRecordsFoundByName : public DeviceSyncFixture {};

QByteArray categoryElement(const QString& uid, const QString& name, qint64 lastModified) {
    return ("<category uid=\"" + uid + "\"><name>" + name + "</name><rate>30</rate><lastModified>" +
            QString::number(lastModified) + "</lastModified><menuOrder>1</menuOrder><dividerFollows>false"
            "</dividerFollows><color>&amp;h00112233</color></category>")
        .toUtf8();
}

QByteArray projectElement(const QString& uid, const QString& name, qint64 lastModified) {
    return ("<project uid=\"" + uid + "\"><name>" + name + "</name><defaultCategoryUID></defaultCategoryUID>"
            "<lastModified>" + QString::number(lastModified) + "</lastModified><notes>from the phone</notes>"
            "<menuOrder>1</menuOrder></project>")
        .toUtf8();
}

// Cases D1, D2: both orders of the twins in the stores, the phone naming
// either of them.
TEST_F(PhoneRecordsFoundByName, TheTwinOfExactlyThatNameTakesThePhonesUID) {
    struct Row {
        const char* name;
        const char* first;   // made first here
        const char* second;  // made second
        const char* phone;   // the phone's name for its new record
    };
    const Row table[] = {
        {"lower case named, made second", "Travel", "travel", "travel"},
        {"lower case named, made first", "travel", "Travel", "travel"},
        {"capital named, made second", "travel", "Travel", "Travel"},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ++k;
        const QString suffix = QStringLiteral(" %1").arg(k);
        auto c1 = newCategory(QString::fromLatin1(row.first) + suffix, Currency::fromUnits(10));
        auto c2 = newCategory(QString::fromLatin1(row.second) + suffix, Currency::fromUnits(20));
        auto p1 = newProject(QString::fromLatin1(row.first) + suffix);
        auto p2 = newProject(QString::fromLatin1(row.second) + suffix);
        auto s1 = newSession(p1, 600, "first's work", c1);
        auto s2 = newSession(p2, 600, "second's work", c2);
        const bool firstIsNamed = QString::fromLatin1(row.first) == QString::fromLatin1(row.phone);
        auto named = firstIsNamed ? std::make_pair(c1, p1) : std::make_pair(c2, p2);
        auto other = firstIsNamed ? std::make_pair(c2, p2) : std::make_pair(c1, p1);
        const QString otherCategoryUID = other.first->UID(), otherProjectUID = other.second->UID();
        const QString otherName = other.first->Name();
        const Currency otherRate = other.first->Rate();

        const QString phoneName = QString::fromLatin1(row.phone) + suffix;
        const QString cUID = QStringLiteral("C-phone-%1").arg(k), pUID = QStringLiteral("P-phone-%1").arg(k);
        apply(doc(categoryElement(cUID, phoneName, nowUnix(60)), projectElement(pUID, phoneName, nowUnix(60))));

        EXPECT_EQ(named.first->UID(), cUID);
        EXPECT_EQ(named.second->UID(), pUID);
        EXPECT_EQ(other.first->UID(), otherCategoryUID);
        EXPECT_EQ(other.second->UID(), otherProjectUID);
        EXPECT_EQ(other.first->Name(), otherName);
        EXPECT_EQ(other.second->Name(), otherName);
        EXPECT_EQ(other.first->Rate(), otherRate);
        EXPECT_EQ(other.second->Notes(), QString());
        EXPECT_EQ(s1->myProject(), p1);
        EXPECT_EQ(s2->myProject(), p2);
        EXPECT_EQ(app->CatKeeper->FindCategoryByUID(cUID), named.first);
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(pUID), named.second);
    }
}

// A blank name names no record: a phone's category or project without one
// is refused, whether new or a change of one here, and no record here is
// taken over, renamed to nothing or made without a name to choose it by.
TEST_F(PhoneRecordsFoundByName, ABlankNameIsRefusedAndRenamesNothing) {
    const char* blanks[] = {"", "   ", "\t", " \n "};
    int k = 0;
    for (const char* blank : blanks) {
        SCOPED_TRACE(std::string("name \"") + blank + "\"");
        ++k;
        const QString suffix = QStringLiteral(" %1").arg(k);
        auto ourCategory = newCategory(QStringLiteral("Design") + suffix, Currency::fromUnits(10));
        auto ourProject = newProject(QStringLiteral("Acme") + suffix);
        ourCategory->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-3600)), 0));
        ourProject->LastModified = Date::fromUnixSeconds(double(nowUnix(-3600)), 0);
        const QString name = QString::fromLatin1(blank);
        const QString newCategoryUID = QStringLiteral("C-blank-%1").arg(k), newProjectUID = QStringLiteral("P-blank-%1").arg(k);
        auto reader = apply(doc(categoryElement(newCategoryUID, name, nowUnix(60)) +
                                    categoryElement(ourCategory->UID(), name, nowUnix(60)),
                                projectElement(newProjectUID, name, nowUnix(60)) +
                                    projectElement(ourProject->UID(), name, nowUnix(60))));
        EXPECT_EQ(reader->Refused.size(), 4) << reader->Refused.join('\n').toStdString();
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(newCategoryUID));
        EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(newProjectUID));
        EXPECT_EQ(ourCategory->Name(), QStringLiteral("Design") + suffix);
        EXPECT_EQ(ourCategory->Rate(), Currency::fromUnits(10));
        EXPECT_EQ(ourProject->Name(), QStringLiteral("Acme") + suffix);
        EXPECT_EQ(ourProject->Notes(), QString());
    }
}

// C4 (added): a phone's record that meets ours by its name only was made
// apart from ours, so which values stand is decided by the two change dates
// as for a record met by its UID: a phone's older copy does not wipe our
// later notes or set our rate back, and the two records still become one.
TEST_F(PhoneRecordsFoundByName, TheOlderOfTwoNamesakesGivesWayToTheNewer) {
    const struct {
        const char* name;
        qint64 phoneEdited;  // unix seconds of the phone's last change
        bool phoneWins;
    } rows[] = {
        {"the phone's made a day before our last change", nowUnix(-86400), false},
        {"the phone's changed after ours", nowUnix(60), true},
    };
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++k;
        const QString name = QStringLiteral("Design %1").arg(k);
        auto ours = newCategory(name, Currency::fromUnits(80));
        ours->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-60)), 0));
        auto project = newProject(name);
        project->SetNotes(QStringLiteral("contract terms: net 30"));
        project->LastModified = Date::fromUnixSeconds(double(nowUnix(-60)), 0);
        auto work = newSession(project, 3600, "our work", ours);

        const QString cUID = QStringLiteral("C-namesake-%1").arg(k), pUID = QStringLiteral("P-namesake-%1").arg(k);
        const QByteArray category =
            ("<category uid=\"" + cUID + "\"><name>" + name + "</name><rate>0</rate><lastModified>" +
             QString::number(row.phoneEdited) +
             "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>")
                .toUtf8();
        const QByteArray phoneProject =
            ("<project uid=\"" + pUID + "\"><name>" + name + "</name><defaultCategoryUID></defaultCategoryUID>"
             "<lastModified>" + QString::number(row.phoneEdited) + "</lastModified><notes></notes>"
             "<menuOrder>1</menuOrder></project>")
                .toUtf8();
        apply(doc(category, phoneProject));

        // One record of each, whichever UID the phone knows it by.
        EXPECT_EQ(app->CatKeeper->FindCategoryByUID(cUID), ours);
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(pUID), project);
        EXPECT_EQ(work->TheCategory(), ours);
        EXPECT_EQ(work->myProject(), project);
        EXPECT_EQ(ours->Rate(), Currency::fromUnits(row.phoneWins ? 0 : 80));
        EXPECT_EQ(project->Notes(), row.phoneWins ? QString() : QStringLiteral("contract terms: net 30"));
    }
}

}  // namespace
