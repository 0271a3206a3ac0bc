// A project the phone makes under the name of one archived here: the phone's
// new work must stay where the user sees it, on both sides, and the
// archived project's own history must stay as it was.
#include "tests/sync/device/DeviceSyncFixture.h"

namespace {

class PhoneProjectsMeetingArchivedNamesakes : public DeviceSyncFixture {
protected:
    static QByteArray phoneProject(const QString& uid, const QString& name, qint64 lastModified) {
        return ("<project uid=\"" + uid + "\"><name>" + name.toHtmlEscaped() +
                "</name><defaultCategoryUID></defaultCategoryUID><lastModified>" + QString::number(lastModified) +
                "</lastModified><notes>started again</notes><menuOrder>1</menuOrder></project>")
            .toUtf8();
    }
    static QByteArray phoneSession(const QString& uid, const QString& projectUID, qint64 lastModified) {
        return ("<s uid=\"" + uid + "\"><notes>first day back</notes><projectUID>" + projectUID +
                "</projectUID><date>" + QString::number(lastModified - 7200) +
                "</date><duration>5400</duration><rate>40</rate><lastModified>" + QString::number(lastModified) +
                "</lastModified></s>")
            .toUtf8();
    }
};

}  // namespace

// Case X1 (added): "Acme" archived here with 3 h of last year's work; the
// phone makes a new "Acme" (a name in another letter case too) and times
// 1.5 h in it. Its project and session are active here, the next document
// to the phone withdraws neither, and the archived project keeps its 3 h.
TEST_F(PhoneProjectsMeetingArchivedNamesakes, ThePhonesNewWorkStaysActiveOnBothSides) {
    const struct {
        const char* name;
        QString ours, phones;
    } rows[] = {
        {"the same name", QStringLiteral("Acme"), QStringLiteral("Acme")},
        {"the name in other letters", QStringLiteral("Globex"), QStringLiteral("globex")},
    };
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++k;
        auto archived = newProject(row.ours);
        for (int i = 0; i < 3; ++i)
            newSession(archived, 3600, QStringLiteral("last year %1 %2").arg(k).arg(i));
        archived->SetArchived(true);
        archived->LastModified = Date::fromUnixSeconds(double(nowUnix(-86400 * 200)), 0);
        const QString ourUID = archived->UID();

        const QString pUID = QStringLiteral("P-phone-%1").arg(k), sUID = QStringLiteral("S-phone-%1").arg(k);
        apply(doc({}, phoneProject(pUID, row.phones, nowUnix(-60)), phoneSession(sUID, pUID, nowUnix(-60))));

        const auto session = app->SessionKeeper->GetSession(sUID);
        ASSERT_TRUE(session);
        ASSERT_TRUE(session->myProject());
        EXPECT_FALSE(session->myProject()->Archived()) << "the phone's session went into an archived project";
        EXPECT_EQ(session->DurationNotIncludingRunningTimer(), 5400);
        const auto phones = app->ProjectKeeper->FindProjectByUID(pUID);
        ASSERT_TRUE(phones);
        EXPECT_FALSE(phones->Archived());

        // The archived history is untouched: its 3 sessions of 1 h each.
        int64_t archivedSeconds = 0;
        int archivedCount = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->Comment().startsWith(QStringLiteral("last year %1 ").arg(k))) {
                archivedSeconds += s->DurationNotIncludingRunningTimer();
                ++archivedCount;
                ASSERT_TRUE(s->myProject());
                EXPECT_TRUE(s->myProject()->Archived());
            }
        EXPECT_EQ(archivedCount, 3);
        EXPECT_EQ(archivedSeconds, 3 * 3600);

        // The next document to the phone withdraws nothing the phone made.
        const QByteArray next =
            myXMLDocSync(Date::fromUnixSeconds(double(nowUnix(-3600)), 0), QStringLiteral("phone")).ToXML();
        EXPECT_FALSE(next.contains("<o uid=\"" + pUID.toUtf8() + "\"")) << next.toStdString();
        EXPECT_FALSE(next.contains("<o uid=\"" + sUID.toUtf8() + "\"")) << next.toStdString();
        EXPECT_FALSE(next.contains("<o uid=\"" + ourUID.toUtf8() + "\"")) << next.toStdString();
    }
}

// Case X2 (added): the same for a category. "Travel" archived here at 50 an
// hour, with 2 h of old work at that rate; the phone makes a new "Travel" at
// 80 and bills 1.5 h to it. The old work keeps its category, UID and rate,
// and the phone's session is filed under a category in use at 80.
TEST_F(PhoneProjectsMeetingArchivedNamesakes, AnArchivedCategoryKeepsItsRateAndOldWork) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(50));
    auto old1 = newSession(acme, 3600, QStringLiteral("old trip 1"), travel);
    auto old2 = newSession(acme, 3600, QStringLiteral("old trip 2"), travel);
    ASSERT_EQ(old1->Rate(), Currency::fromUnits(50));
    travel->SetArchived(true);
    travel->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-86400 * 200)), 0));
    const QString ourUID = travel->UID();

    const QByteArray category =
        "<category uid=\"C-phone\"><name>Travel</name><rate>80</rate><lastModified>" +
        QByteArray::number(nowUnix(-60)) + "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>";
    const QByteArray session = "<s uid=\"S-trip\"><notes>new trip</notes><projectUID>" + acme->UID().toUtf8() +
                               "</projectUID><categoryUID>C-phone</categoryUID><date>" +
                               QByteArray::number(nowUnix(-7200)) +
                               "</date><duration>5400</duration><rate>80</rate><lastModified>" +
                               QByteArray::number(nowUnix(-60)) + "</lastModified></s>";
    apply(doc(category, {}, session));

    EXPECT_EQ(travel->UID(), ourUID);
    EXPECT_EQ(travel->Rate(), Currency::fromUnits(50));
    EXPECT_TRUE(travel->Archived());
    for (const auto& s : {old1, old2}) {
        EXPECT_EQ(s->TheCategory(), travel);
        EXPECT_EQ(s->Rate(), Currency::fromUnits(50));
    }
    const auto trip = app->SessionKeeper->GetSession(QStringLiteral("S-trip"));
    ASSERT_TRUE(trip);
    ASSERT_TRUE(trip->TheCategory());
    EXPECT_FALSE(trip->TheCategory()->Archived());
    EXPECT_EQ(trip->TheCategory()->UID(), QStringLiteral("C-phone"));
    EXPECT_EQ(trip->TheCategory()->Rate(), Currency::fromUnits(80));
    EXPECT_EQ(trip->Rate(), Currency::fromUnits(80));
}
