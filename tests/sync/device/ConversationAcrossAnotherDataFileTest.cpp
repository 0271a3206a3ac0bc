// A phone's conversation is with the data file its hello was accepted for.
// When the user opens another data file while the conversation runs (after
// the hello, before the phone asks for the changes or sends its own), the
// other file's records are not sent to that phone, and the phone's records
// are not applied to the other file.
#include "tests/sync/device/PeerFixture.h"

namespace {
const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kFirst = QStringLiteral("HelloBWv1");
}  // namespace

class ConversationAcrossAnotherDataFile : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = false;
        File::FileLoaded = true;
        app->Prefs->FilePath = FolderItem(TestHome::path() + QStringLiteral("/personal.bwd"));
    }

    // What opening the other file does to the stores: the records and the
    // paired devices are the other file's, its path is the loaded one. The
    // other file has paired the same phone too.
    void openTheOtherFile() {
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->SyncKeyKeeper->EraseAll();
        app->Prefs->FilePath = FolderItem(TestHome::path() + QStringLiteral("/work.bwd"));
        auto work = newProject(QStringLiteral("Work client"));
        newSession(work, 3600, QStringLiteral("work file's session"));
        pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
        flush();
    }
    QStringList projectNames() const {
        QStringList names;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p)
                names << p->Name();
        return names;
    }
};

// Case N8 (added after the first cases, kind 2): the file changes between
// the accepted hello and the phone's clock.
TEST_F(ConversationAcrossAnotherDataFile, NeitherFileGetsTheOthersRecords) {
    using namespace step;
    auto personal = newProject(QStringLiteral("Personal"));
    newSession(personal, 1800, QStringLiteral("personal file's session"));
    pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
    flush();
    startServer();
    const QString phoneDoc = QStringLiteral(
                                 "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1\" changesUntil=\"%1\">"
                                 "<categories/><projects><project uid=\"P-phone\"><name>Phone's project</name>"
                                 "<lastModified>%1</lastModified><notes/><menuOrder>1</menuOrder></project>"
                                 "</projects><sessions><s uid=\"S-phone\"><notes>phone's session</notes>"
                                 "<projectUID>P-phone</projectUID><date>%1</date><duration>600</duration>"
                                 "<lastModified>%1</lastModified></s></sessions><expenses/><deleted-objects/>"
                                 "</bellwick-sync>")
                                 .arg(nowUnix(-60));
    // The phone waits after the hello: the user opens the other file then.
    auto peer = startPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), pause(1500), tellClock(), ask(0),
                           QJsonObject{{"do", "send"}, {"document", phoneDoc}, {"goodbye", "Goodbye"}},
                           silence(300)});
    ASSERT_TRUE(waitUntil([&] { return logs.msgs().contains(QStringLiteral("Send OK: HelloBWv1")); }, 20000));
    openTheOtherFile();
    const PeerRun run = finish(*peer);
    flush();

    EXPECT_FALSE(run.received.contains("Work client")) << run.received.toStdString();
    EXPECT_FALSE(run.received.contains("work file's session")) << run.received.toStdString();
    EXPECT_FALSE(app->SessionKeeper->GetSession(QStringLiteral("S-phone")));
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-phone")));
    EXPECT_EQ(projectNames().filter(QStringLiteral("Phone's project")), QStringList());
    // The other file's own pairing of the phone is as it was: its next sync
    // there is asked from the start.
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"))->LastSynced(), Date());
}

// Beside N8: a phone's document whose pass starts only after another file
// was loaded (it waited behind another document) is not applied to that
// file, whose own pairing of the phone keeps its dates.
TEST_F(ConversationAcrossAnotherDataFile, ADocumentWaitingWhileTheFileChangesIsNotApplied) {
    app->Prefs->WinPrefsSyncWifi = true;
    const auto ofThePersonalFile = pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
    openTheOtherFile();
    const auto ofTheWorkFile = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
    auto work = app->ProjectKeeper->FindProject(QStringLiteral("Work client"));
    ASSERT_TRUE(work);
    const QByteArray session = "<s uid=\"S-phone\"><notes>phone's session</notes><projectUID>" + work->UID().toUtf8() +
                               "</projectUID><date>" + QByteArray::number(nowUnix(-600)) +
                               "</date><duration>600</duration><lastModified>" + QByteArray::number(nowUnix(-60)) +
                               "</lastModified></s>";
    auto reader = apply(doc({}, {}, session), 0, ofThePersonalFile);
    flush();
    EXPECT_FALSE(reader->Applied);
    EXPECT_FALSE(app->SessionKeeper->GetSession(QStringLiteral("S-phone")));
    EXPECT_EQ(ofTheWorkFile->LastSynced(), Date());

    // The work file's own pairing of the phone is applied as ever.
    reader = apply(doc({}, {}, session), 0, ofTheWorkFile);
    flush();
    EXPECT_TRUE(reader->Applied);
    EXPECT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-phone")));
}
