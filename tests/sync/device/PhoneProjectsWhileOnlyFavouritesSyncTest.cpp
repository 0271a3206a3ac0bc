// While only the favourite projects are synced, a project the phone makes
// is one the user works on from the phone: the next document must not
// withdraw it (a deletion the phone takes with the project's work) because
// it is no favourite here.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {
class PhoneProjectsWhileOnlyFavouritesSync : public DeviceSyncFixture {};
}  // namespace

// Case L1 (added at 09:41, after reading the builder's and the reader's
// tests of favourites): the phone's new project with a session, then the
// phone's rename of it, each followed by the next document for the phone.
TEST_F(PhoneProjectsWhileOnlyFavouritesSync, AProjectThePhoneMadeIsNotWithdrawnFromIt) {
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-fav"), QStringLiteral("Phone"));
    auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-fav"));
    ASSERT_TRUE(phone);
    phone->SetLastSynced(Date::fromUnixSeconds(double(nowUnix(-3600)), 0));
    const QByteArray made = QByteArray::number(nowUnix(-600));
    const auto reader = apply(doc({},
              "<project uid=\"P-phone-made\"><name>Made on the phone</name><lastModified>" + made +
                  "</lastModified><notes></notes><menuOrder>3</menuOrder></project>",
              "<s uid=\"S-phone-made\"><notes>phone work</notes><projectUID>P-phone-made</projectUID><rate>0</rate>"
              "<date>" + QByteArray::number(nowUnix(-4000)) + "</date><duration>1800</duration><lastModified>" +
                  made + "</lastModified></s>"),
          0, phone);
    flush();
    auto project = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-phone-made"));
    ASSERT_TRUE(project) << reader->Refused.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-phone-made")));

    const auto nextDocument = [&](qint64 since) {
        return QString::fromUtf8(
            myXMLDocSync(Date::fromUnixSeconds(double(since), 0), QStringLiteral("Phone")).ToXML());
    };
    const QString deletion = QStringLiteral("<o uid=\"P-phone-made\"");
    // The next documents, from before the phone made it and from after.
    for (const qint64 since : {nowUnix(-3600), nowUnix(-60)}) {
        SCOPED_TRACE(since);
        const QString sent = nextDocument(since);
        EXPECT_FALSE(sent.contains(deletion)) << sent.toStdString();
    }
    // The phone renames it later: the rename comes back, the project stays
    // on the phone.
    advance(120);
    apply(doc({},
              "<project uid=\"P-phone-made\"><name>Renamed on the phone</name><lastModified>" +
                  QByteArray::number(nowUnix(-30)) + "</lastModified><notes></notes><menuOrder>3</menuOrder></project>"),
          0, phone);
    flush();
    ASSERT_EQ(project->Name(), QStringLiteral("Renamed on the phone"));
    const QString sent = nextDocument(nowUnix(-60));
    EXPECT_FALSE(sent.contains(deletion)) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("<project uid=\"P-phone-made\""))) << sent.toStdString();
}
