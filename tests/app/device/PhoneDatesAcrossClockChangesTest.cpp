// The dates of a paired phone (up to when its changes were taken, from when
// the next document must send ours) are moments: the data file saved on one
// side of a clock change and opened on the other, or in the hour the autumn
// night repeats, gives back the same moments, so that no hour of changes is
// skipped in either direction. And the document sent to the phone gives each
// session its own moment, the two passes of the repeated hour included.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"
#include "tests/support/ScopedTZ.h"

namespace {

class PhoneDatesAcrossClockChanges : public LifeCycleFixture {
protected:
    void SetUp() override {
        tz.emplace("Europe/Berlin");
        LifeCycleFixture::SetUp();
        clock->followSystemZone();
    }
    void TearDown() override {
        LifeCycleFixture::TearDown();
        tz.reset();
    }
    void at(qint64 unix) {
        clock->setNow(unix * 1000);
        clock->followSystemZone();
    }
    std::optional<ScopedTZ> tz;
};

// Cases B1, B2.
TEST_F(PhoneDatesAcrossClockChanges, PairedPhoneDatesReopenAsTheSameMoments) {
    struct Row {
        const char* name;
        qint64 takenAt;   // when the pass ran and the file was saved
        qint64 moment;    // the phone's changesUntil / another phone's next-sync date
        qint64 openedAt;  // when the file is opened again
    };
    const Row table[] = {
        {"summer, opened in winter", 1792843200 + 60, 1792843200, 1793620800},      // 2026-10-24 14:00 CEST → 11-02
        {"winter, opened in summer", 1768467600 + 60, 1768467600, 1784102400},      // 2026-01-15 → 07-15
        {"first pass of the repeated 02:30", 1792888200 + 60, 1792888200, 1792972800},  // → 10-26
        {"second pass of the repeated 02:30", 1792891800 + 60, 1792891800, 1792972800},
        {"the last minute of summer time", 1792889940, 1792889940, 1792972800},     // 02:59 CEST
        {"the first winter 02:00", 1792890000 + 30, 1792890000, 1792972800},        // 02:00 CET
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        startNewShell();
        File::FileLoaded = false;
        at(row.takenAt);
        loadNewFile();
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-A"), QStringLiteral("Ann's phone"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-B"), QStringLiteral("Bo's phone"));
        // As a pass from Ann's phone ends: its last-synced date is the
        // document's changesUntil, Bo's phone is to be sent ours from its
        // changesSince.
        const auto moment = xmlUtils::CreateDateFromImport(QString::number(row.moment), 0);
        ASSERT_TRUE(moment);
        app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-A"))->SetLastSynced(*moment);
        // Bo's phone synced before (a new one is sent everything).
        const auto boBefore = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-B"));
        boBefore->SetLastSynced(Date::now());
        boBefore->SetMinDateForNextSync(*moment);
        ASSERT_TRUE(File::SaveFile());

        startNewShell();
        File::FileLoaded = false;
        at(row.openedAt);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto ann = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-A"));
        const auto bo = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-B"));
        ASSERT_TRUE(ann && bo);
        EXPECT_EQ(qint64(ann->LastSynced().UnixSeconds()), row.moment);
        EXPECT_EQ(qint64(bo->GetMinDateForNextSync().UnixSeconds()), row.moment);
    }
}

// E1 (another zone): the data file saved in one zone and opened in
// another, as a laptop carried across the ocean. Ann's phone's last sync and
// Bo's phone's next-sync date come back as the same moments: read as the
// same wall clock in the new zone, Berlin to New York would move them six
// hours later, and the phone's changes of those six hours would never be
// asked for.
TEST_F(PhoneDatesAcrossClockChanges, PairedPhoneDatesReopenAsTheSameMomentsInAnotherZone) {
    const struct {
        const char* name;
        const char* savedIn;
        const char* openedIn;
        qint64 moment;
    } table[] = {
        {"Berlin to New York", "Europe/Berlin", "America/New_York", 1773140400},  // 2026-03-10 11:00 UTC
        {"New York to Berlin", "America/New_York", "Europe/Berlin", 1773140400},
        {"Berlin to Kolkata, half an hour", "Europe/Berlin", "Asia/Kolkata", 1782892800},  // 2026-07-01 08:00 UTC
        {"Kolkata to Berlin in the repeated hour", "Asia/Kolkata", "Europe/Berlin", 1792888200},  // 02:30 CEST
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        tz.reset();
        tz.emplace(row.savedIn);
        startNewShell();
        File::FileLoaded = false;
        at(row.moment + 60);
        loadNewFile();
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-A"), QStringLiteral("Ann's phone"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-B"), QStringLiteral("Bo's phone"));
        const auto moment = xmlUtils::CreateDateFromImport(QString::number(row.moment), 0);
        ASSERT_TRUE(moment);
        app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-A"))->SetLastSynced(*moment);
        const auto boBefore = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-B"));
        boBefore->SetLastSynced(Date::now());
        boBefore->SetMinDateForNextSync(*moment);
        ASSERT_TRUE(File::SaveFile());

        tz.reset();
        tz.emplace(row.openedIn);
        startNewShell();
        File::FileLoaded = false;
        at(row.moment + 86400);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto ann = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-A"));
        const auto bo = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KEY-B"));
        ASSERT_TRUE(ann && bo);
        EXPECT_EQ(qint64(ann->LastSynced().UnixSeconds()), row.moment);
        EXPECT_EQ(qint64(bo->GetMinDateForNextSync().UnixSeconds()), row.moment);
    }
}

// Case A1 (another zone): a session changed here at 12:00 in Berlin
// (11:00 UTC), the file saved and opened in New York, where the phone's
// change of it at 13:00 UTC arrives. The phone's is the later change and
// stands; the session's last change read back as the same wall clock in New
// York would be 16:00 UTC and outrank it.
TEST_F(PhoneDatesAcrossClockChanges, APhonesLaterEditWinsAfterTheFileCrossedZones) {
    at(1773140400);
    auto web = loadNewFile();
    auto ours = addSession(web, 3600, QStringLiteral("ours"));
    const QString uid = ours->GetUID();
    ASSERT_TRUE(File::SaveFile());

    tz.reset();
    tz.emplace("America/New_York");
    startNewShell();
    File::FileLoaded = false;
    at(1773148200);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    app->Prefs->WinPrefsSyncWifi = true;
    auto project = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_TRUE(project);
    const QByteArray xml =
        "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1000\" changesUntil=\"1773147600\">"
        "<categories/><projects/><sessions><s uid=\"" + uid.toUtf8() + "\"><notes>phone's edit</notes><projectUID>" +
        project->UID().toUtf8() +
        "</projectUID><rate>0</rate><date>1773140400</date><duration>1800</duration>"
        "<lastModified>1773147600</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
    std::make_shared<XMLParser>(xml, nullptr, nullptr, 0)->RunHere();
    const auto s = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("phone's edit"));
    EXPECT_EQ(s->GetTimeUnrounded(), 1800);
}

// Case A3: the document's date of a session started in either pass of the
// repeated hour, and of sessions on either side of the year's clock changes,
// built on a day of the other half of the year.
TEST_F(PhoneDatesAcrossClockChanges, EachSessionIsSentAtItsOwnMoment) {
    struct Row {
        const char* name;
        qint64 start;
        qint64 builtAt;
    };
    const Row table[] = {
        {"first 02:30, built the next day", 1792888200, 1792972800},
        {"second 02:30, built the next day", 1792891800, 1792972800},
        {"first 02:30, built in January", 1792888200, 1799150400},
        {"a summer morning, built in winter", 1784102400, 1793620800},
        {"a winter morning, built in summer", 1768467600, 1784102400},
    };
    at(1773144000);
    auto web = loadNewFile();
    app->Prefs->WinPrefsSyncWifi = true;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        at(row.start);
        const QString notes = QString::fromLatin1(row.name);
        auto s = web->AddSession(Date::now(), 600, notes, nullptr, Currency(), Currency(), QString(), true, false,
                                 nullptr, false, QString(), true, false);
        ASSERT_TRUE(s);
        at(row.builtAt);
        const QByteArray sent = myXMLDocSync(std::nullopt, QStringLiteral("Phone")).ToXML();
        const qsizetype atUid = sent.indexOf("<s uid=\"" + s->UID.toUtf8() + "\"");
        ASSERT_GE(atUid, 0);
        const QByteArray element = sent.mid(atUid, sent.indexOf("</s>", atUid) - atUid);
        EXPECT_TRUE(element.contains("<date>" + QByteArray::number(row.start) + "</date>")) << element.toStdString();
        s->Delete(false, nullptr, true, false);
    }
}

}  // namespace

namespace {

// A file carried to another zone: the records' moments of last change and of
// deletion are made here in Berlin at 2026-03-10 11:00 UTC, the file saved,
// and opened again in the row's zone a day later.
class RecordMomentsInAnotherZone : public PhoneDatesAcrossClockChanges {
protected:
    static constexpr qint64 kChanged = 1773140400;  // 2026-03-10 12:00 CET

    void reopenIn(const char* zone) {
        ASSERT_TRUE(File::SaveFile());
        tz.reset();
        tz.emplace(zone);
        startNewShell();
        File::FileLoaded = false;
        at(kChanged + 86400);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        app->Prefs->WinPrefsSyncWifi = true;
    }
    static void phoneSends(const QByteArray& categories, const QByteArray& projects) {
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(kChanged + 86400) + "\"><categories>" + categories +
                               "</categories><projects>" + projects +
                               "</projects><sessions/><expenses/><deleted-objects/></bellwick-sync>";
        std::make_shared<XMLParser>(xml, nullptr, nullptr, 0)->RunHere();
    }
};

// Cases A2, A5, A6: a project's and a category's change here and the phone's
// change of it an hour later, an hour earlier or at the same moment. The
// later stands; at the same moment ours is kept. Read back as the same wall
// clock, ours would be six hours later in New York (the phone's later change
// dropped) and eight hours earlier in Tokyo (the phone's earlier one taken).
TEST_F(RecordMomentsInAnotherZone, APhonesProjectAndCategoryAgainstOursByTheirMoments) {
    const struct {
        const char* zone;
        qint64 phoneOffset;  // the phone's change, against ours
        bool phoneWins;
    } rows[] = {
        {"America/New_York", 3600, true},
        {"America/New_York", -3600, false},
        {"Asia/Tokyo", -3600, false},
        {"Asia/Tokyo", 0, false},
        {"Asia/Tokyo", 3600, true},
        {"Asia/Kolkata", -1800, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + std::to_string(row.phoneOffset));
        tz.reset();
        tz.emplace("Europe/Berlin");
        startNewShell();
        File::FileLoaded = false;
        at(kChanged);
        auto web = loadNewFile();
        auto travel = Category::make(QStringLiteral("Travel"), Currency::fromUnits(40), 0x336699,
                                     QStringLiteral("C-travel"));
        app->CatKeeper->AddNewCategory(travel, true);
        const auto changed = xmlUtils::CreateDateFromImport(QString::number(kChanged), 0);
        ASSERT_TRUE(changed);
        travel->SetLastModified(*changed);
        web->LastModified = *changed;
        const QString webUID = web->UID();
        reopenIn(row.zone);
        ASSERT_EQ(qint64(app->ProjectKeeper->FindProjectByUID(webUID)->GetLastModified().UnixSeconds()), kChanged);

        const QByteArray stamp = QByteArray::number(kChanged + row.phoneOffset);
        phoneSends("<category uid=\"C-travel\"><name>Travel</name><rate>99</rate><lastModified>" + stamp +
                       "</lastModified><menuOrder>1</menuOrder><color>&amp;h00336699</color></category>",
                   "<project uid=\"" + webUID.toUtf8() + "\"><name>Web shop</name><lastModified>" + stamp +
                       "</lastModified><notes></notes><menuOrder>1</menuOrder></project>");
        const auto cat = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-travel"));
        const auto project = app->ProjectKeeper->FindProjectByUID(webUID);
        ASSERT_TRUE(cat && project);
        EXPECT_EQ(cat->Rate(), Currency::fromUnits(row.phoneWins ? 99 : 40));
        EXPECT_EQ(project->Name(), row.phoneWins ? QStringLiteral("Web shop") : QStringLiteral("Web"));
    }
}

// Cases A3, A4, A8: our session changed at 12:00 in Berlin, the file opened in
// Tokyo. The phone's change at the same moment is applied (a tie does not
// protect a session); and the document for a phone that last synced half an
// hour before our change holds it. Read back as Tokyo's wall clock, our
// change would be eight hours earlier: a phone's earlier change would win,
// and ours would never be sent.
TEST_F(RecordMomentsInAnotherZone, OurSessionsChangeKeepsItsMomentInTokyo) {
    at(kChanged);
    auto web = loadNewFile();
    const QString uid = addSession(web, 3600, QStringLiteral("ours"))->GetUID();
    reopenIn("Asia/Tokyo");
    const auto s = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(s);
    EXPECT_EQ(qint64(s->GetLastModified().UnixSeconds()), kChanged);
    // Case A4: its start stays the wall clock it was made at, 12:00 on the
    // 10th, as the user typed it, not the moment (20:00 in Tokyo).
    EXPECT_EQ(s->TheDate().Day(), 10);
    EXPECT_EQ(s->TheDate().Hour(), 12);
    EXPECT_EQ(s->TheDate().Minute(), 0);

    const auto since = xmlUtils::CreateDateFromImport(QString::number(kChanged - 1800), 0);
    ASSERT_TRUE(since);
    const QByteArray sent = myXMLDocSync(*since, QStringLiteral("Phone")).ToXML();
    EXPECT_TRUE(sent.contains("<s uid=\"" + uid.toUtf8() + "\"")) << sent.toStdString();

    const QByteArray earlier = "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(kChanged + 86400) +
                               "\"><categories/><projects/><sessions><s uid=\"" + uid.toUtf8() +
                               "\"><notes>phone, earlier</notes><projectUID>" + web->UID().toUtf8() +
                               "</projectUID><rate>0</rate><date>" + QByteArray::number(kChanged - 3600) +
                               "</date><duration>1800</duration><lastModified>" +
                               QByteArray::number(kChanged - 3600) +
                               "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
    std::make_shared<XMLParser>(earlier, nullptr, nullptr, 0)->RunHere();
    EXPECT_EQ(app->SessionKeeper->GetSession(uid)->Comment(), QStringLiteral("ours"));

    QByteArray same = earlier;
    same.replace("phone, earlier", "phone, same moment");
    same.replace("<lastModified>" + QByteArray::number(kChanged - 3600), "<lastModified>" + QByteArray::number(kChanged));
    std::make_shared<XMLParser>(same, nullptr, nullptr, 0)->RunHere();
    EXPECT_EQ(app->SessionKeeper->GetSession(uid)->Comment(), QStringLiteral("phone, same moment"));
}

// Case A7: a deletion made here keeps its moment in New York and in Tokyo:
// it is sent to phones and kept for its days from that moment.
TEST_F(RecordMomentsInAnotherZone, ADeletionKeepsItsMoment) {
    for (const char* zone : {"America/New_York", "Asia/Tokyo", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        tz.reset();
        tz.emplace("Europe/Berlin");
        startNewShell();
        File::FileLoaded = false;
        at(kChanged);
        loadNewFile();
        app->DeletedItems->AddItem(QStringLiteral("S-gone"));
        reopenIn(zone);
        const auto deleted = app->DeletedItems->GetDateChanged(QStringLiteral("S-gone"));
        ASSERT_TRUE(deleted);
        EXPECT_EQ(qint64(deleted->UnixSeconds()), kChanged);
    }
}

}  // namespace
