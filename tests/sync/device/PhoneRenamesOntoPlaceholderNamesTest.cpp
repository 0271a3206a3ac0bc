// "No Project" and "No Category" are the places of work filed under no
// project or category, found by their names: the desktop sends neither to a
// phone, and writes no project or category for the work filed there. A
// phone that renames one of the user's projects or categories to such a
// name (a name the desktop's own dialogs refuse, as taken) must not make it
// a second placeholder: its work would go to the phone as work of no
// project or category, and come back filed there.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"

namespace {

class PhoneRenamesOntoPlaceholderNames : public DeviceSyncFixture {
protected:
    // The "s" element the desktop sends for the session, as text.
    static QString sentElementOf(const QByteArray& xml, const QString& uid) {
        const QString text = QString::fromUtf8(xml);
        const qsizetype at = text.indexOf(QStringLiteral("<s uid=\"") + uid + QLatin1Char('"'));
        if (at < 0)
            return QString();
        return text.mid(at, text.indexOf(QStringLiteral("</s>"), at) - at);
    }
};

}  // namespace

// Case D23 (added after reading the code): a phone's rename of a project
// onto the placeholder's name, in any letter case.
TEST_F(PhoneRenamesOntoPlaceholderNames, AProjectKeepsItsNameAndItsWork) {
    for (const char* phoneName : {"No Project", "no project", "NO PROJECT"}) {
        SCOPED_TRACE(phoneName);
        const auto none = app->ProjectKeeper->GetNoProject();
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(QString::fromLatin1(phoneName)));
        const QString alphaName = alpha->Name();
        auto work = newSession(alpha, 3600, QStringLiteral("Alpha's hour"));
        alpha->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
        const QByteArray project = "<project uid=\"" + alpha->UID().toUtf8() + "\"><name>" + phoneName +
                                   "</name><lastModified>" + QByteArray::number(nowUnix(-60)) +
                                   "</lastModified><notes>from the phone</notes><menuOrder>1</menuOrder></project>";
        apply(doc({}, project));
        flush();

        EXPECT_EQ(alpha->Name(), alphaName);
        // The phone's other changes are taken.
        EXPECT_EQ(alpha->Notes(), QStringLiteral("from the phone"));
        EXPECT_EQ(app->ProjectKeeper->NoProjectIfAny(), none);
        EXPECT_EQ(work->myProject(), alpha);
        // The phone still gets Alpha's work as Alpha's.
        const QByteArray sent = myXMLDocSync(std::nullopt, QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(sentElementOf(sent, work->UID)
                        .contains(QStringLiteral("<projectUID>") + alpha->UID() + QStringLiteral("</projectUID>")))
            << sent.toStdString();
        // And its own name back with its next sync.
        const QByteArray next = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-30), 0), QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(QString::fromUtf8(next).contains(QStringLiteral("<project uid=\"") + alpha->UID() +
                                                     QStringLiteral("\"><name>") + alphaName))
            << next.toStdString();
    }
}

// The same for a category renamed onto "No Category": its rate and its
// sessions stay its own.
TEST_F(PhoneRenamesOntoPlaceholderNames, ACategoryKeepsItsNameAndItsWork) {
    for (const char* phoneName : {"No Category", "no category"}) {
        SCOPED_TRACE(phoneName);
        auto travel = newCategory(QStringLiteral("Travel %1").arg(QString::fromLatin1(phoneName)),
                                  Currency::fromUnits(80));
        const QString travelName = travel->Name();
        auto project = newProject(QStringLiteral("Trips %1").arg(QString::fromLatin1(phoneName)));
        auto work = newSession(project, 3600, QStringLiteral("on the road"), travel);
        travel->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
        const QByteArray category = "<category uid=\"" + travel->UID().toUtf8() + "\"><name>" + phoneName +
                                    "</name><rate>80</rate><lastModified>" + QByteArray::number(nowUnix(-60)) +
                                    "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color>"
                                    "</category>";
        apply(doc(category));
        flush();

        EXPECT_EQ(travel->Name(), travelName);
        EXPECT_NE(app->CatKeeper->GetNoCategory(), travel);
        EXPECT_EQ(work->TheCategory(), travel);
        EXPECT_EQ(work->GetMoney(true, false), Currency::fromUnits(80));
        const QByteArray sent = myXMLDocSync(std::nullopt, QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(sentElementOf(sent, work->UID)
                        .contains(QStringLiteral("<categoryUID>") + travel->UID() + QStringLiteral("</categoryUID>")))
            << sent.toStdString();
        const QByteArray next = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-30), 0), QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(QString::fromUtf8(next).contains(QStringLiteral("<category uid=\"") + travel->UID() +
                                                     QStringLiteral("\"><name>") + travelName))
            << next.toStdString();
    }
}
