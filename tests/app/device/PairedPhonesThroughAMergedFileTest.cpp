// Another person's data file merged into ours brings their records, not their
// paired phones: our phone's answer and the moment up to which its changes
// were taken stay ours (a later moment would skip the phone's work in
// between). And the work the merge brings in is ours now, so the next
// document for our phone must carry it, however long ago it was last
// changed in the other file.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/myXMLDocSync.h"
#include "tests/support/ScopedTZ.h"

namespace {

class PairedPhonesThroughAMergedFile : public LifeCycleFixture {
protected:
    static Date moment(qint64 unix) { return *xmlUtils::CreateDateFromImport(QString::number(unix), 0); }
    std::shared_ptr<SyncDevice> device(const char* key) const {
        return app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(key));
    }
    void pair(const char* key, const char* name, int permission, qint64 lastSynced) {
        app->SyncKeyKeeper->AddSyncKey(QString::fromLatin1(key), QString::fromUtf8(name));
        device(key)->SyncAllowed = permission;
        device(key)->SetLastSynced(moment(lastSynced));
    }
    // The document our phone is sent when it asks for our changes since its
    // last sync, as the connection works it out: a second before that, or
    // the phone's pending earlier date.
    QByteArray documentFor(const char* key, qint64 phoneAsksSince) const {
        app->Prefs->WinPrefsSyncWifi = true;
        std::optional<Date> since = moment(phoneAsksSince - 1);
        const Date pending = device(key)->GetMinDateForNextSync();
        if (pending.UnixSeconds() < since->UnixSeconds())
            since = pending;
        return myXMLDocSync(since, QStringLiteral("Phone")).ToXML();
    }
};

// 2026-03-10 12:00 UTC, the test clock's start.
constexpr qint64 kNow = 1773144000;

// Cases C4, C5, C6: our answer to the phone, allowed or refused, against
// Dana's other answer; a merge must neither let a refused phone in nor shut
// out an allowed one.
TEST_F(PairedPhonesThroughAMergedFile, OurPhonesStayOursAndTheMergedWorkReachesThem) {
    const struct {
        const char* id;
        int ours;
        int danas;
    } rows[] = {{"allowed here, refused there", SyncDevice::Yes, SyncDevice::No},
                {"refused here, allowed there", SyncDevice::No, SyncDevice::Yes}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        // Dana's file, last worked on a week ago: her phone under our phone's
        // key (a phone paired with both computers) synced a day from now, and
        // one of her own.
        clock->setNow((kNow - 7 * 86400) * 1000);
        auto mobile = loadNewFile();
        addSession(mobile, 5400, QStringLiteral("Dana's 90 minutes"));
        pair("K-ann", "Dana's view of Ann's phone", row.danas, kNow + 86400);
        pair("K-dana", "Dana's phone", SyncDevice::Yes, kNow - 7 * 86400);
        ASSERT_TRUE(File::SaveFile());
        const QString danas = dir->path() + QStringLiteral("/Dana.bwd");
        QFile::remove(danas);
        ASSERT_TRUE(QFile::copy(dataPath(), danas));

        // Our file: Ann's phone with our answer, last synced an hour ago;
        // its name holds text a reader could trip on.
        startNewShell();
        File::FileLoaded = false;
        clock->setNow(kNow * 1000);
        loadNewFile();
        const QString annName = QString::fromUtf8("Ann's <b>phone</b> & \xF0\x9F\x93\xB1\xE2\x80\xA8x");
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-ann"), annName);
        device("K-ann")->SyncAllowed = row.ours;
        device("K-ann")->SetLastSynced(moment(kNow - 3600));
        ASSERT_TRUE(File::SaveFile());
        clock->setNow((kNow + 60) * 1000);

        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(danas, merge, true));
        ASSERT_TRUE(visibleNotes().contains(QStringLiteral("Dana's 90 minutes")));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 600,
                   QStringLiteral("Ann's 10 minutes"));

        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
            const auto ann = device("K-ann");
            ASSERT_TRUE(ann);
            EXPECT_EQ(ann->DisplayName, annName);
            EXPECT_EQ(ann->SyncAllowed, row.ours);
            EXPECT_EQ(qint64(ann->LastSynced().UnixSeconds()), kNow - 3600);
            EXPECT_FALSE(device("K-dana"));
        };
        check("after the merge");
        // C6: Ann's phone asks for what changed since its last sync, an hour
        // ago; the merged session was last changed a week ago in Dana's file.
        const QByteArray sent = documentFor("K-ann", kNow - 3600);
        ASSERT_TRUE(sent.contains("<notes>Ann's 10 minutes</notes>")) << sent.toStdString();
        EXPECT_TRUE(sent.contains("<notes>Dana's 90 minutes</notes>"));

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        check("after a save and the next run");
    EXPECT_TRUE(documentFor("K-ann", kNow - 3600).contains("<notes>Dana's 90 minutes</notes>"));
    }
}

// A file written in Berlin, opened in New York a day later.
class PhonesAfterTheFileCrossedZones : public PairedPhonesThroughAMergedFile {
protected:
    void SetUp() override {
        tz.emplace("Europe/Berlin");
        PairedPhonesThroughAMergedFile::SetUp();
    }
    void TearDown() override {
        PairedPhonesThroughAMergedFile::TearDown();
        tz.reset();
    }
    void at(qint64 unix) {
        clock->setNow(unix * 1000);
        clock->followSystemZone();
    }
    void openInNewYork() {
        tz.reset();
        tz.emplace("America/New_York");
        startNewShell();
        File::FileLoaded = false;
        at(kNow + 86400);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        app->Prefs->WinPrefsSyncWifi = true;
    }
    std::optional<ScopedTZ> tz;
};

// Case A4: the document built in New York for a phone tells it our
// session's last change at the moment it was made in Berlin. Sent six hours
// late, the phone would take our old copy for newer than its own edit of
// those six hours.
TEST_F(PhonesAfterTheFileCrossedZones, TheNextDocumentSendsOurLastChangeAtItsMoment) {
    at(kNow);
    auto web = loadNewFile();
    const QString uid = addSession(web, 2700, QStringLiteral("made in Berlin"))->GetUID();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openInNewYork());
    const QByteArray sent = myXMLDocSync(moment(kNow - 60), QStringLiteral("Phone")).ToXML();
    const qsizetype at = sent.indexOf("<s uid=\"" + uid.toUtf8() + "\"");
    ASSERT_GE(at, 0) << sent.toStdString();
    const QByteArray element = sent.mid(at, sent.indexOf("</s>", at) - at);
    EXPECT_TRUE(element.contains("<lastModified>" + QByteArray::number(kNow) + "</lastModified>"))
        << element.toStdString();
}

// Case A7: a paired phone saved by a program that wrote no offsets beside
// its dates (the two spare lines "Reserved") opens in another zone with its
// name, its answer and its dates read as such a file always was: the wall
// clocks, on the local clock.
TEST_F(PhonesAfterTheFileCrossedZones, APhoneFromAFileWithoutOffsetsOpensAsBefore) {
    at(kNow);
    loadNewFile();
    pair("K-old", "Old phone", SyncDevice::Yes, kNow - 3600);
    device("K-old")->SetMinDateForNextSync(moment(kNow - 7200));
    ASSERT_TRUE(File::SaveFile());
    QStringList lines = QString::fromUtf8(bytesOf(dataPath())).split(QLatin1Char('\n'));
    const qsizetype key = lines.indexOf(QStringLiteral("K-old"));
    ASSERT_GT(key, 0);
    ASSERT_EQ(lines[key - 1], QStringLiteral("Old phone"));
    ASSERT_EQ(lines[key + 3], QStringLiteral("1"));
    // What the older program wrote: the name, the key, the two dates, the
    // answer and two spare lines.
    lines[key + 4] = QStringLiteral("Reserved");
    lines[key + 5] = QStringLiteral("Reserved");
    ASSERT_NO_FATAL_FAILURE(writeText(dataPath(), lines.join(QLatin1Char('\n')).toUtf8()));
    ASSERT_NO_FATAL_FAILURE(openInNewYork());

    const auto old = device("K-old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->DisplayName, QStringLiteral("Old phone"));
    EXPECT_EQ(old->SyncAllowed, SyncDevice::Yes);
    // 12:00 and 11:00 in Berlin, read as 12:00 and 11:00 in New York.
    EXPECT_EQ(old->LastSynced().Hour(), 12);
    EXPECT_EQ(old->LastSynced().Minute(), 0);
    EXPECT_EQ(old->LastSynced().Day(), 10);
    EXPECT_EQ(old->GetMinDateForNextSync().Hour(), 11);
    EXPECT_EQ(sessionCount(), 1);
}

}  // namespace
