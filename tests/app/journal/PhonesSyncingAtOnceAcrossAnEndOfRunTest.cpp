// Two phones sync at once and the run ends in the middle: phone A has been
// sent the desktop's changes, then phone B's document brings a session; the
// run is saved, killed or both, before or after A's own document arrives.
// The next run still sends A that session when A next asks, and asks
// neither phone again for what it already brought.
#include "tests/app/journal/JournalFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/Clock.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

namespace {

// A moment as the program holds a phone's dates: at the local offset in
// force then.
Date at(qint64 unix) {
    return Date::fromUnixSeconds(double(unix), Clock::localOffsetAt(unix) / 3600.0);
}

QByteArray document(qint64 since, qint64 until, const QString& sessions) {
    return ("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" + QByteArray::number(since) +
            "\" changesUntil=\"" + QByteArray::number(until) + "\"><categories/><projects/><sessions>" +
            sessions.toUtf8() + "</sessions><expenses/><deleted-objects/></bellwick-sync>");
}

enum class End { Kill, SaveThenNextRun, SaveThenKill };

struct Interruption {
    const char* name;
    bool aPassEnded;  // A's own document applied before the end of the run
    End end;
    friend void PrintTo(const Interruption& r, std::ostream* os) { *os << r.name; }
};

class PhonesSyncingAtOnceAcrossAnEndOfRun : public JournalFixture, public ::testing::WithParamInterface<Interruption> {
protected:
    std::shared_ptr<SyncDevice> phone(const char* key) const {
        return app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(key));
    }
    // What the desktop sends a phone asking from `since`: the changes from
    // one second before it, or from the phone's pending date when that
    // is earlier.
    QByteArray sentTo(const char* key, qint64 since) {
        const auto d = phone(key);
        d->ChangesTaken();
        const Date from = std::min(at(since - 1), d->GetMinDateForNextSync());
        app->Prefs->WinPrefsSyncWifi = true;
        return myXMLDocSync(from, d->DisplayName).ToXML();
    }
    void applyFrom(const char* key, const QByteArray& doc) {
        XMLParser reader(doc, phone(key), nullptr, 0);
        reader.RunHere();
        ASSERT_TRUE(reader.Error.isEmpty()) << reader.Error.toStdString();
    }
};

}  // namespace

// C8, C10, C11: phone A's pending date, lowered by phone B's pass
// while A's sync was under way, through a save, a kill and the next run.
TEST_P(PhonesSyncingAtOnceAcrossAnEndOfRun, TheOtherPhoneIsStillSentTheSession) {
    const Interruption& row = GetParam();
    auto web = loadNewFile();
    app->Prefs->WinPrefsSyncWifi = true;
    const qint64 now = qint64(Date::now().UnixSeconds());
    for (const char* key : {"K-A", "K-B"}) {
        app->SyncKeyKeeper->AddSyncKey(QString::fromLatin1(key), QStringLiteral("Phone ") + QString::fromLatin1(key));
        phone(key)->SyncAllowed = SyncDevice::Yes;
    }
    phone("K-A")->SetLastSynced(at(now - 600));
    phone("K-B")->SetLastSynced(at(now - 7200));
    ASSERT_TRUE(File::SaveFile());

    // A asks from its last sync and is sent the desktop's changes.
    advance(10);
    ASSERT_FALSE(sentTo("K-A", now - 600).contains("S-from-B"));
    // B's document: forty minutes on Web, logged on B five minutes ago.
    advance(10);
    applyFrom("K-B", document(now - 7200, now + 20,
                              QStringLiteral("<s uid=\"S-from-B\"><notes>logged on B</notes><projectUID>%1</projectUID>"
                                             "<date>%2</date><duration>2400</duration><lastModified>%3</lastModified></s>")
                                  .arg(web->UID())
                                  .arg(now - 3000)
                                  .arg(now - 300)));
    if (row.aPassEnded) {
        advance(10);
        applyFrom("K-A", document(now - 600, now + 30, QString()));
    }
    advance(10);
    switch (row.end) {
    case End::Kill:
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        break;
    case End::SaveThenNextRun:
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        break;
    case End::SaveThenKill:
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        break;
    }
    advance(600);
    const auto session = app->SessionKeeper->GetSession(QStringLiteral("S-from-B"));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->GetTimeUnrounded(), 2400);
    ASSERT_TRUE(phone("K-A") && phone("K-B"));
    // Neither phone is asked again for what it brought.
    EXPECT_EQ(phone("K-B")->LastSynced(), at(now + 20));
    EXPECT_EQ(phone("K-A")->LastSynced(), at(row.aPassEnded ? now + 30 : now - 600));
    // A asks from the end of the document it was sent (the desktop's time
    // then, ten seconds in): B's session is in what it gets.
    EXPECT_TRUE(sentTo("K-A", now + 10).contains("<s uid=\"S-from-B\"")) << "phone A would never get B's 40 minutes";
}

INSTANTIATE_TEST_SUITE_P(Ends, PhonesSyncingAtOnceAcrossAnEndOfRun,
                         ::testing::Values(Interruption{"KilledWhileAWaits", false, End::Kill},
                                           Interruption{"KilledAfterAsPass", true, End::Kill},
                                           Interruption{"SavedWhileAWaits", false, End::SaveThenNextRun},
                                           Interruption{"SavedAfterAsPass", true, End::SaveThenNextRun},
                                           Interruption{"SavedThenKilledWhileAWaits", false, End::SaveThenKill},
                                           Interruption{"SavedThenKilledAfterAsPass", true, End::SaveThenKill}),
                         [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });
