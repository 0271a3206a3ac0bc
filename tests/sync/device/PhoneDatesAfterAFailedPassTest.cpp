// Two phones syncing at about the same time: phone one's document was built
// and sent, then phone two's changes were applied, then phone one's own
// document failed part-way. Phone one never got phone two's changes, so its
// next sync still holds them, whether its pass succeeded or failed.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "platform/RuntimeException.h"

class PhoneDatesAfterAFailedPass : public DeviceSyncFixture {};

TEST_F(PhoneDatesAfterAFailedPass, ThePhoneStillGetsWhatAnotherPhoneBroughtMeanwhile) {
    const qint64 now = nowUnix();
    auto acme = newProject(QStringLiteral("Acme"));
    const auto document = [&](const QString& session) {
        return QStringLiteral("<bellwick-sync changesSince=\"%1\" changesUntil=\"%2\"><categories/><projects/>"
                              "<sessions><s uid=\"%3\"><notes>%3</notes><projectUID>%4</projectUID><date>%5</date>"
                              "<duration>600</duration><lastModified>%5</lastModified></s></sessions><expenses/>"
                              "<deleted-objects/></bellwick-sync>")
            .arg(now - 100)
            .arg(now)
            .arg(session, acme->UID())
            .arg(now - 50)
            .toUtf8();
    };
    for (const bool oneFails : {false, true}) {
        SCOPED_TRACE(oneFails ? "phone one's pass fails" : "phone one's pass succeeds");
        const QString key1 = QStringLiteral("K-1-%1").arg(oneFails), key2 = QStringLiteral("K-2-%1").arg(oneFails);
        app->SyncKeyKeeper->AddSyncKey(key1, QStringLiteral("Phone one"));
        app->SyncKeyKeeper->AddSyncKey(key2, QStringLiteral("Phone two"));
        auto one = app->SyncKeyKeeper->GetDeviceByKey(key1);
        auto two = app->SyncKeyKeeper->GetDeviceByKey(key2);
        for (const auto& d : {one, two}) {
            d->SyncAllowed = SyncDevice::Yes;
            d->ChangesTaken();
            d->SetLastSynced(Date::fromUnixSeconds(now - 100, 0));
        }
        // Phone one's document is built and sent now; phone two's pass then
        // brings a session.
        one->ChangesTaken();
        const QString fromTwo = QStringLiteral("S-two-%1").arg(oneFails);
        ASSERT_TRUE(apply(document(fromTwo), 0, two)->Applied);
        // Phone one's own document, failing in its sessions or not.
        auto reader = apply(document(QStringLiteral("S-one-%1").arg(oneFails)), 0, one, [oneFails](const QString& step) {
            if (oneFails && step == QLatin1String("Sessions"))
                throw RuntimeException(QStringLiteral("injected"));
        });
        ASSERT_EQ(reader->Error.isEmpty(), !oneFails);

        // Phone one's next sync asks for the changes since its end; the
        // desktop's document starts no later than the pending date.
        Date from = Date::fromUnixSeconds(now - 1, 0);
        if (one->GetMinDateForNextSync() < from)
            from = one->GetMinDateForNextSync();
        const QByteArray next = myXMLDocSync(from, QStringLiteral("Phone one")).ToXML();
        EXPECT_TRUE(next.contains(fromTwo.toUtf8())) << next.toStdString();
    }
}
