// A session timed here, sent to the phone while its timer ran, then stopped
// here; the phone, holding the shorter running copy, changes only its notes
// and sends it back. The phone's notes and the length timed here both stand,
// and the merged copy goes back to the phone.
#include "tests/sync/device/PeerFixture.h"

namespace {
const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kFirst = QStringLiteral("HelloBWv1");
}  // namespace

class ATimerStoppedHereAgainstThePhonesCopy : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = false;
        File::FileLoaded = true;
        app->Prefs->StopOthers = 0;
        acme = newProject(QStringLiteral("Acme"));
        device = pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
        flush();
        startServer();
    }
    // One conversation at the phone's clock "at" seconds after the start:
    // the phone gets our changes, then sends the given document, if any.
    PeerRun conversation(qint64 at, const QByteArray& phonesDocument = {}) {
        using namespace step;
        QJsonArray script{hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(0), step::apply()};
        if (!phonesDocument.isEmpty())
            script.append(QJsonObject{{"do", "send"}, {"document", QString::fromUtf8(phonesDocument)}});
        script.append(goodbye());
        script.append(silence(300));
        const PeerRun run = runPeer(script, {QStringLiteral("--now"), QString::number(nowUnix(at))});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        waitUntil([] { return false; }, 300);
        flush();
        return run;
    }
    static QString phoneDuration(const PeerRun& run, const QString& uid) {
        return run.store.value(QStringLiteral("sessions")).toObject().value(uid).toObject().value(
            QStringLiteral("duration")).toVariant().toString();
    }
    // What our next document to the phone says of the session's length.
    qint64 nextSentDuration(const QString& uid) const {
        const QByteArray xml = myXMLDocSync(device->LastSynced(), device->DisplayName).ToXML();
        const qsizetype at = xml.indexOf("uid=\"" + uid.toUtf8() + "\"");
        if (at < 0)
            return -1;
        const qsizetype from = xml.indexOf("<duration>", at) + 10;
        return xml.mid(from, xml.indexOf("</duration>", from) - from).toLongLong();
    }
    std::shared_ptr<Project> acme;
    std::shared_ptr<SyncDevice> device;
};

// B4, B6, B7: timed from the row's start, the phone syncs at 30 min (it
// holds 1800 s); here the timer is stopped at 40 min (or it runs to 40 min
// and the length is then typed as 50 min); at 41 min 40 s the phone's copy
// changes, and at 43 min 20 s the phone sends it. Where the phone kept the
// 1800 s it was sent, the length set here stands; a length the phone
// changed itself (2000 s) is the later change and is taken.
TEST_F(ATimerStoppedHereAgainstThePhonesCopy, ThePhonesChangesAndOurLengthBothStand) {
    const struct {
        const char* name;
        qint64 typedHere;      // 0: the stop's own length
        qint64 phoneDuration;  // what the phone sends back
        qint64 after;          // ours, and in our next document
    } rows[] = {
        {"B4 stopped here, the phone's notes changed", 0, 1800, 2400},
        {"B6 stopped here and typed as 50 min, the phone's notes changed", 3000, 1800, 3000},
        {"B7 stopped here, the phone set the length itself", 0, 2000, 2000},
    };
    qint64 t = 0;  // each row's start, seconds after the fixture's
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto s = newSession(acme, 0, QStringLiteral("ours"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(t - 3600), 0), true);
        s->StartTiming(false);
        advance(1800);
        flush();
        const PeerRun first = conversation(t + 1800);
        EXPECT_EQ(phoneDuration(first, s->UID), QStringLiteral("1800"));
        advance(600);
        s->StopTiming(true, true);
        if (row.typedHere) {
            s->SetTime(row.typedHere);
            s->SetLastModifiedToNow(std::nullopt);
        }
        flush();
        advance(200);
        const QByteArray phones =
            "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1000\" changesUntil=\"" +
            QByteArray::number(nowUnix(t + 2600)) +
            "\"><categories></categories><projects></projects><sessions><s uid=\"" + s->UID.toUtf8() +
            "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() + "</projectUID><rate>0</rate><date>" +
            QByteArray::number(qint64(s->TheDate().UnixSeconds())) + "</date><duration>" +
            QByteArray::number(row.phoneDuration) + "</duration><lastModified>" + QByteArray::number(nowUnix(t + 2500)) +
            "</lastModified></s></sessions><expenses></expenses><deleted-objects></deleted-objects></bellwick-sync>";
        conversation(t + 2600, phones);
        EXPECT_EQ(s->Comment(), QStringLiteral("phone"));
        EXPECT_FALSE(s->IsTiming() || s->IsPaused());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.after);
        if (row.phoneDuration == 1800)
            EXPECT_EQ(nextSentDuration(s->UID), row.after);
        t += 2600;
    }
}
