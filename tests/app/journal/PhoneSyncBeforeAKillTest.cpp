// A phone's document applied shortly before the program is killed: what
// comes back from the journal keeps the phone's work and the paired phones'
// dates together, so that the other phone is still sent that work.
#include "tests/app/journal/JournalFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

class PhoneSyncBeforeAKill : public JournalFixture {};

// C6 (added after reading the code, kind 4): phone A brings a session it
// logged before phone B's last sync; the run is killed before the next save.
// The session comes back, and so does phone B's pending date: B's next
// document, asked from its last sync, holds A's session.
TEST_F(PhoneSyncBeforeAKill, AnotherPhonesPendingDateComesBackWithThePhonesWork) {
    auto web = loadNewFile();
    app->Prefs->WinPrefsSyncWifi = true;
    const qint64 now = qint64(Date::now().UnixSeconds());
    for (const char* key : {"K-A", "K-B"}) {
        app->SyncKeyKeeper->AddSyncKey(QString::fromLatin1(key), QStringLiteral("Phone ") + QString::fromLatin1(key));
        app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(key))->SyncAllowed = SyncDevice::Yes;
    }
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-A"))->SetLastSynced(Date::fromUnixSeconds(now - 7200, 0));
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-B"))->SetLastSynced(Date::fromUnixSeconds(now - 600, 0));
    ASSERT_TRUE(File::SaveFile());

    // Phone A's work of half an hour, logged 30 minutes ago: before B's sync.
    const QByteArray doc =
        "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" + QByteArray::number(now - 3600) +
        "\" changesUntil=\"" + QByteArray::number(now) +
        "\"><categories/><projects/><sessions><s uid=\"S-from-A\"><notes>logged on phone A</notes><projectUID>" +
        web->UID().toUtf8() + "</projectUID><date>" + QByteArray::number(now - 3600) +
        "</date><duration>1800</duration><lastModified>" + QByteArray::number(now - 1800) +
        "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
    XMLParser reader(doc, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-A")), nullptr, 0);
    reader.RunHere();
    ASSERT_TRUE(reader.Error.isEmpty()) << reader.Error.toStdString();
    ASSERT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-from-A")));
    ASSERT_EQ(app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-B"))->GetMinDateForNextSync(),
              Date::fromUnixSeconds(now - 3600, 0));

    killAndStart();
    const auto back = app->SessionKeeper->GetSession(QStringLiteral("S-from-A"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTimeUnrounded(), 1800);
    // Phone A is not asked again for what it brought.
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-A"))->LastSynced(), Date::fromUnixSeconds(now, 0));
    // Phone B's next sync asks from its last one; what it is sent is built
    // from the earlier of that and its pending date.
    const auto b = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-B"));
    ASSERT_TRUE(b);
    const Date asked = Date::fromUnixSeconds(now - 601, 0);
    const Date from = std::min(asked, b->GetMinDateForNextSync());
    app->Prefs->WinPrefsSyncWifi = true;
    const QByteArray sent = myXMLDocSync(from, QStringLiteral("Phone K-B")).ToXML();
    EXPECT_TRUE(sent.contains("<s uid=\"S-from-A\"")) << "phone B would never get phone A's half hour\n"
                                                       << sent.toStdString();
}
