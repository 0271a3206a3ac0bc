// The conversation of one sync, driven by the scripted phone over loopback:
// hellos and permissions, the clock, the date request, the documents both
// ways, the goodbye, and how the desktop answers what a phone gets wrong.
#include "tests/sync/device/PeerFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"

#include <QElapsedTimer>

#include <functional>

namespace {

// Plays whole conversations between a scripted phone and the desktop's server, and checks both
// what went over the wire and what was left in the stores. Most cases are rows: runRow puts the
// shared state back, runs the row's setup, starts a server, plays the script, then compares the
// transcript and the logged texts before calling the row's own check. Tests that need two phones,
// or have to act while a phone is midway, start the server and the phones themselves. Documents
// are applied apart from the conversation, so checks on records wait for them.
const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

// A phone's document with one session of the project P-acme.
QString sessionDocument(const QString& uid, qint64 date, const QString& notes) {
    // The date goes in first and fills every %1, so the session's date, its last change and the
    // end of the document's range are the same second. The uid and the notes are then filled in
    // one pass, so a "%3" inside the uid would stay as it is.
    return QStringLiteral(
               "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1773100000\" changesUntil=\"%1\">"
               "<categories/><projects/><sessions><s uid=\"%2\"><notes>%3</notes><projectUID>P-acme</projectUID>"
               "<date>%1</date><duration>600</duration><lastModified>%1</lastModified></s></sessions>"
               "<expenses/><deleted-objects/></bellwick-sync>")
        .arg(date)
        .arg(uid, notes);
}

// A key in extra replaces the same key of the basic step.
QJsonObject sendDocument(const QString& text, QJsonObject extra = {}) {
    QJsonObject s{{"do", "send"}, {"document", text}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

}  // namespace

class ConversationTest : public PeerFixture {
protected:
    // An empty setup or check is skipped. The args go to the scripted phone, as in the row that
    // skews its clock.
    struct Row {
        const char* name;
        std::function<void()> setup;
        QJsonArray script;
        QStringList transcript;  // lines in this order
        QStringList logged;      // texts in the warnings, the sync log or the information lines
        std::function<void(const PeerRun&)> check;
        QStringList args = {};
    };

    void runRow(const Row& row) {
        SCOPED_TRACE(row.name);
        app->SyncKeyKeeper->EraseAll();
        dialogs = ScriptedDeviceSyncDialogs();
        boxes.clear();
        // Rows change these and the next row must not inherit them: the cloud rows switch cloud
        // sync on, the unknown hello uses up its notice, one row unloads the data file, and the
        // skewed clock leaves an offset of -30.
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->MsgNeweriOSRequired = true;
        File::FileLoaded = true;
        xmlUtils::CurrentDelta = 0;
        // The logs grow through the whole test, so their sizes are noted here and only what comes
        // after is searched. Otherwise a text logged by an earlier row could satisfy this one.
        const qsizetype warningsMark = Debug::WarningHistory().size();
        const qsizetype syncLogMark = syncLogText().size();
        msgsMark = logs.msgs().size();
        if (row.setup)
            row.setup();
        startServer();
        const PeerRun run = runPeer(row.script, row.args);
        // The three logs are searched as one text, so a row needn't say which of them a message
        // goes to.
        const QString logged = warningsSince(warningsMark) + syncLogText().mid(syncLogMark) +
                               logs.msgs().mid(msgsMark).join(QLatin1Char('\n'));
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(inOrder(run.transcript, row.transcript)) << run.output.toStdString();
        for (const QString& text : row.logged)
            EXPECT_TRUE(logged.contains(text)) << text.toStdString() << "\n" << logged.toStdString();
        // Has to come before the server is dropped, because some checks look at its sockets and
        // whether it still listens.
        if (row.check)
            row.check(run);
        server.reset();
        flush();
    }

    // The information lines of the row running.
    QStringList msgs() const { return logs.msgs().mid(msgsMark); }
    // A member rather than a local of runRow, so that the checks can reach their own row's lines
    // through msgs().
    qsizetype msgsMark = 0;

    std::shared_ptr<Project> acme;
    void SetUp() override {
        PeerFixture::SetUp();
        // The uid is fixed because sessionDocument names P-acme as the project of its session.
        acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
    }
    // Gives a count rather than a yes or no, so that a document applied twice would show as 2.
    // Empty entries in the list count as nothing.
    int64_t sessionsOf(const QString& notes) {
        int64_t n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s && s->Comment() == notes;
        return n;
    }
};

TEST_F(ConversationTest, HellosAndPermissions) {
    using namespace step;
    const Row rows[] = {
        {"first contact of a phone whose name has a space",
         [&] { dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}}; },
         {hello(kFirst, "K-1", "My Phone"), expect(kFirst)},
         {"> HelloBWv1 K-1 My Phone", "< HelloBWv1"},
         {"First contact from new iOS device:  My Phone", "Starting brand new sync with  My Phone"},
         [&](const PeerRun&) {
             EXPECT_EQ(dialogs.asked, QStringList{"My Phone"});
             const auto d = app->SyncKeyKeeper->GetDeviceByKey("K-1");
             ASSERT_TRUE(d);
             EXPECT_EQ(d->DisplayName, "My Phone");
             EXPECT_EQ(d->SyncAllowed, SyncDevice::Yes);
             // Accepting a phone leaves device sync switched on.
             EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi.load());
         }},
        {"a hello of two words",
         {},
         {raw(QStringLiteral("HelloBWv1 K-1") + QChar(0)), closed()},
         {"< closed"},
         {"Didn't get enough data in authentication. Got HelloBWv1 K-1"},
         [&](const PeerRun&) {
             // A hello without a name is turned away before the user is asked and before anything
             // is paired.
             EXPECT_TRUE(dialogs.asked.isEmpty());
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 0);
         }},
        {"a hello with an empty name",
         {},
         {raw(QStringLiteral("HelloBWv1 K-1  ") + QChar(0)), closed()},
         {"< closed"},
         {"Didn't get enough data in authentication."},
         {}},
        {"a hello split over two reads",
         [&] { pair("K-1", "My Phone", SyncDevice::Yes); },
         {with(hello(kAgain, "K-1", "My Phone"), "split", QJsonArray{3}), expect(kFirst), silence(300)},
         {"< HelloBWv1", "= nothing within 300 ms"},
         {"Received Hello: HelloAgainBWv1 K-1 My Phone"},
         [&](const PeerRun&) {
             // The first read ends after three bytes, "Hel". One logged hello, and silence after
             // the one answer, show that the pieces were joined and not handled separately.
             EXPECT_EQ(msgs().filter("Received Hello:").size(), 1);
             EXPECT_TRUE(dialogs.asked.isEmpty());
         }},
        {"a repeat hello, permission 1",
         [&] { pair("K-1", "My Phone", SyncDevice::Yes); },
         {hello(kAgain, "K-1", "My Phone"), expect(kFirst)},
         {"< HelloBWv1"},
         {"Send OK: HelloBWv1"},
         [&](const PeerRun&) { EXPECT_TRUE(dialogs.asked.isEmpty()); }},
        {"a repeat hello, permission 0",
         [&] { pair("K-1", "My Phone", SyncDevice::No); },
         {hello(kAgain, "K-1", "My Phone"), closed()},
         {"< closed"},
         {"///// STOP SYNC BY NOT RESPONDING /////"},
         [&](const PeerRun&) { EXPECT_TRUE(dialogs.asked.isEmpty()); }},
        {"a repeat hello, permission 2",
         [&] {
             // Ask puts the question to the user even on a repeat hello. The answer Sync then
             // replaces it with Yes, as the check reads back.
             pair("K-1", "My Phone", SyncDevice::Ask);
             dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
         },
         {hello(kAgain, "K-1", "My Phone"), expect(kFirst)},
         {"< HelloBWv1"},
         {},
         [&](const PeerRun&) {
             EXPECT_EQ(dialogs.asked, QStringList{"My Phone"});
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);
         }},
        {"a first contact from an allowed phone asks again",
         [&] {
             // The word of the hello decides here, not the stored permission: kFirst brings up the
             // dialog though the phone is allowed, while kAgain from the same phone would not.
             pair("K-1", "My Phone", SyncDevice::Yes);
             dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
         },
         {hello(kFirst, "K-1", "My Phone"), expect(kFirst)},
         {"< HelloBWv1"},
         {},
         [&](const PeerRun&) {
             EXPECT_EQ(dialogs.asked, QStringList{"My Phone"});
             // The answer goes to the record that K-1 already has, so no second one appears.
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
         }},
        {"an unknown hello word twice",
         {},
         {hello("HelloBWv9", "K-1", "My Phone"), expect("DeniedBWV1"), hello("HelloBWv9", "K-1", "My Phone"),
          expect("DeniedBWV1")},
         {"< DeniedBWV1", "< DeniedBWV1"},
         {"Unknown hello from iOS device."},
         [&](const PeerRun&) {
             // Two refused hellos but one notice: the preference is on when the row starts and off
             // after it, which keeps the second hello quiet.
             ASSERT_EQ(dialogs.updates.size(), 1);
             EXPECT_TRUE(dialogs.updates[0].startsWith(
                 "This version of Bellwick needs to be updated to sync to your iPhone/iPad/iPod.  Visit "));
             EXPECT_FALSE(app->Prefs->MsgNeweriOSRequired.load());
             EXPECT_TRUE(dialogs.asked.isEmpty());
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 0);
         }},
        {"cloud sync on",
         [&] { app->Prefs->WinPrefSyncCloud = true; },
         {hello(kFirst, "K-1", "My Phone"), expect("DeniedBWV1")},
         {"< DeniedBWV1"},
         {},
         [&](const PeerRun&) {
             // The phone may have its refusal and be finished before the box is shown, so the box
             // is waited for.
             ASSERT_TRUE(waitUntil([&] { return !boxes.isEmpty(); }));
             EXPECT_EQ(boxes.first(), "To sync via wifi you need to sign out of cloud sync.  Go to the preferences to "
                                      "sign out.");
             EXPECT_TRUE(dialogs.asked.isEmpty());
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 0);
         }},
        // A2: a paired phone while the desktop is signed in to the cloud is
        // refused without the sign-out notice, and keeps its pairing.
        {"cloud sync on, a repeat hello of an allowed phone",
         [&] {
             auto d = pair("K-1", "My Phone", SyncDevice::Yes);
             d->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
             app->Prefs->WinPrefSyncCloud = true;
         },
         {hello(kAgain, "K-1", "My Phone"), expect("DeniedBWV1")},
         {"< DeniedBWV1"},
         {},
         [&](const PeerRun&) {
             // Gives an unwanted box 300 ms to turn up. Running out of time is the good outcome,
             // so the result is not checked.
             waitUntil([&] { return !boxes.isEmpty(); }, 300);
             EXPECT_TRUE(boxes.isEmpty()) << boxes.first().toStdString();
             EXPECT_TRUE(dialogs.asked.isEmpty());
             const auto d = app->SyncKeyKeeper->GetDeviceByKey("K-1");
             ASSERT_TRUE(d);
             EXPECT_EQ(d->SyncAllowed, SyncDevice::Yes);
             // The refusal must not move the last sync date, or the next sync would ask for too
             // short a range.
             EXPECT_EQ(qint64(d->LastSynced().UnixSeconds()), nowUnix(-3600));
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
         }},
        {"no data file loaded",
         [&] { File::FileLoaded = false; },
         {hello(kFirst, "K-1", "My Phone"), closed()},
         {"< closed"},
         {"External communication attempt but no file was loaded."},
         [&](const PeerRun&) {
             // runRow sets this only at the start of a row, so it is put back here for the flush
             // that ends this one.
             File::FileLoaded = true;
             EXPECT_TRUE(dialogs.asked.isEmpty());
         }},
        // Mended: a phone is known by its key alone.
        {"a stranger giving an allowed phone's name with a new key",
         [&] {
             pair("K-1", "My Phone", SyncDevice::Yes);
             // The answer is held back for 800 ms while the phone listens for 400 ms. Had the name
             // been enough, HelloBWv1 would have come within that silence.
             dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 800}};
         },
         {hello(kAgain, "K-2", "My Phone"), silence(400), expect(kFirst)},
         {"> HelloAgainBWv1 K-2 My Phone", "= nothing within 400 ms", "< HelloBWv1"},
         {"First contact from new iOS device:  My Phone"},
         [&](const PeerRun&) {
             EXPECT_EQ(dialogs.asked, QStringList{"My Phone"});
             // The new key gets a record of its own beside K-1, though both carry the name "My
             // Phone".
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 2);
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);
         }},
        {"\"Don't Sync\" for a stranger",
         [&] { dialogs.answers = {{DeviceSyncDialogs::Answer::DontSync, 0}}; },
         {hello(kFirst, "K-9", "Stranger"), expect("DeniedBWV1"), closed()},
         {"< DeniedBWV1", "< closed"},
         {"Permission denied to sync with Stranger"},
         [&](const PeerRun&) {
             // No allowed phone is left after this refusal, so device sync is switched off
             // altogether: the preference, the listening socket, the announcement and the open
             // connections all go.
             EXPECT_FALSE(app->Prefs->WinPrefsSyncWifi.load());
             EXPECT_FALSE(server->Listening());
             EXPECT_FALSE(dnssd.announced);
             EXPECT_TRUE(server->MySockets.isEmpty());
             // A refusal is kept as a record with No, unlike a dialog that is closed without an
             // answer, which leaves none.
             const auto d = app->SyncKeyKeeper->GetDeviceByKey("K-9");
             ASSERT_TRUE(d);
             EXPECT_EQ(d->SyncAllowed, SyncDevice::No);
         }},
        // Added case A5: a stranger refused on the network the user's own
        // phone syncs on; the own phone, still allowed, goes on syncing.
        {"\"Don't Sync\" for a stranger while the own phone is allowed",
         [&] {
             // This allowed phone is the one difference from the row before, and it is what keeps
             // the server listening after the stranger is refused.
             pair("K-1", "My Phone", SyncDevice::Yes);
             dialogs.answers = {{DeviceSyncDialogs::Answer::DontSync, 0}};
         },
         {hello(kFirst, "K-9", "Stranger"), expect("DeniedBWV1"), hello(kAgain, "K-1", "My Phone"), expect(kFirst)},
         {"< DeniedBWV1", "< HelloBWv1"},
         {"Permission denied to sync with Stranger"},
         [&](const PeerRun&) {
             EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi.load());
             EXPECT_TRUE(server->Listening());
             EXPECT_TRUE(dnssd.announced);
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-9")->SyncAllowed, SyncDevice::No);
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);
         }},
        {"a dialog closed without an answer",
         [&] { dialogs.answers = {{DeviceSyncDialogs::Answer::Closed, 0}}; },
         {hello(kFirst, "K-9", "Stranger"), expect("DeniedBWV1")},
         {"< DeniedBWV1"},
         {},
         [&](const PeerRun&) {
             // The phone is denied this time only: nothing is stored for its key, and device sync
             // stays on.
             EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 0);
             EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi.load());
         }},
    };
    for (const Row& row : rows)
        runRow(row);
}

TEST_F(ConversationTest, ClockDatesAndDocuments) {
    using namespace step;
    const auto accepted = [&] { pair("K-1", "My Phone", SyncDevice::Yes); };
    const QJsonObject hi = hello(kAgain, "K-1", "My Phone");
    // Read once, so that the scripts and the dates expected from them are reckoned from the same
    // second.
    const qint64 now = nowUnix();
    const QString doc = sessionDocument("S-phone", now - 600, "from the phone");
    const QString cut = sessionDocument("S-cut", now - 600, QStringLiteral("caf\u00e9 \U0001F600 cut"));
    // The cuts are counted in bytes, so the offsets come from the UTF-8 text. In the QString the e
    // acute is one unit and the emoji two, but in UTF-8 they take two and four bytes, and offsets
    // from the QString would fall in the wrong places.
    const QByteArray cutBytes = cut.toUtf8();
    // In the first row the phone gives its time as now + 30 and is answered 30, while the offset
    // kept here has the opposite sign, -30.
    const Row rows[] = {
        {"the phone's clock 30 s ahead",
         accepted,
         {hi, expect(kFirst), with(tellClock(), "expect_offset", 30)},
         {QStringLiteral("> %1").arg(now + 30), "< 30"},
         {"Send Delta:-30"},
         [&](const PeerRun&) { EXPECT_EQ(xmlUtils::CurrentDelta.load(), -30); },
         {"--skew", "30"}},
        {"a new phone is sent everything and asked since 0",
         [&] { dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}}; },
         {hello(kFirst, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(now - 100)},
         {"< 0"},
         {"MIN SYNC DATE OF THIS DEVICE WAS "},
         [&](const PeerRun& run) {
             // A phone with no earlier sync gets the range from 0 although it asked for now - 100,
             // so it receives the older records too.
             EXPECT_TRUE(run.received.contains("changesSince=\"0\"")) << run.received.toStdString();
         }},
        {"the date request one second back",
         [&] { pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(now - 50, 0)); },
         {hi, expect(kFirst), tellClock(), ask(now - 100)},
         {QStringLiteral("< %1").arg(now - 51)},
         {},
         [&](const PeerRun& run) {
             // Both sides step back one second: the desktop last synced at now - 50 and asks from
             // now - 51, the phone asks from now - 100 and is sent changes since now - 101. The
             // overlap means a change in the boundary second is sent again rather than missed.
             EXPECT_TRUE(run.received.contains(QStringLiteral("changesSince=\"%1\"").arg(now - 101).toUtf8()))
                 << run.received.toStdString();
         }},
        {"the phone's minimum date earlier than its request",
         [&] {
             auto d = pair("K-1", "My Phone", SyncDevice::Yes);
             d->SetLastSynced(Date::fromUnixSeconds(now - 50, 0));
             // The earlier of the two dates wins, now - 5000 against the requested now - 100, and
             // this one is used as it stands, without the second taken off.
             d->SetMinDateForNextSync(Date::fromUnixSeconds(now - 5000, 0));
         },
         {hi, expect(kFirst), tellClock(), ask(now - 100)},
         {},
         {},
         [&](const PeerRun& run) {
             EXPECT_TRUE(run.received.contains(QStringLiteral("changesSince=\"%1\"").arg(now - 5000).toUtf8()))
                 << run.received.toStdString();
         }},
        {"length, document and goodbye in one write",
         accepted,
         {hi, expect(kFirst), tellClock(), ask(now - 100), sendDocument(doc, {{"goodbye", "Goodbye"}}), silence(300)},
         {"> Goodbye"},
         {"Goodbye Received", "///// SYNC COMPLETE /////"},
         [&](const PeerRun&) {
             // The goodbye can be over before the document is applied, so the session is waited
             // for before the date is read.
             ASSERT_TRUE(waitUntil([&] { return sessionsOf("from the phone") == 1; }));
             // The end of the document's range.
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->LastSynced(), Date::fromUnixSeconds(now - 600, 0));
         }},
        {"a document in pieces",
         accepted,
         {hi, expect(kFirst), tellClock(), ask(now - 100),
          sendDocument(doc, {{"split", QJsonArray{2, 30, 200, 300}}, {"split_pause_ms", 120}}), goodbye(),
          silence(300)},
         {},
         {"Goodbye Received"},
         [&](const PeerRun&) {
             ASSERT_TRUE(waitUntil([&] { return sessionsOf("from the phone") == 1; }));
             // However many reads the document takes, it is logged as received once, when it is
             // complete.
             EXPECT_EQ(msgs().filter("Received XML...").size(), 1);
         }},
        // Case B2: cut inside the two bytes of an e acute, inside
        // the four of an emoji, and before the last byte.
        {"a document cut inside its characters",
         accepted,
         {hi, expect(kFirst), tellClock(), ask(now - 100),
          sendDocument(cut, {{"split", QJsonArray{int(cutBytes.indexOf("\xC3\xA9")) + 1,
                                                 int(cutBytes.indexOf("\xF0\x9F\x98\x80")) + 2,
                                                 int(cutBytes.size()) - 1}},
                             {"split_pause_ms", 120}}),
          goodbye(), silence(300)},
         {},
         {"Goodbye Received"},
         [&](const PeerRun&) {
             // Compares the text exactly. If each piece were decoded by itself, the halves of a
             // cut character would turn into replacement characters and no session would match.
             ASSERT_TRUE(waitUntil([&] { return sessionsOf(QStringLiteral("caf\u00e9 \U0001F600 cut")) == 1; }));
             EXPECT_EQ(msgs().filter("Received XML...").size(), 1);
         }},
        {"a length that is no number",
         accepted,
         {hi, expect(kFirst), tellClock(), ask(now - 100), raw(QStringLiteral("abc") + QChar(0) + doc + QChar(0)),
          goodbye(), silence(300)},
         {},
         {"WARNING: Couldn't parse size of XML to come. Got: abc", "Failed to get a nice goodbye. :( Got Goodbye instead."},
         [&](const PeerRun&) { ASSERT_TRUE(waitUntil([&] { return sessionsOf("from the phone") == 1; })); }},
        {"a hello while the desktop waits for the goodbye",
         accepted,
         {hi, expect(kFirst), tellClock(), ask(now - 100), sendDocument(doc), pause(200), hi, expect(kFirst)},
         {"< HelloBWv1", "< HelloBWv1"},
         {"///// START NEW SYNC /////"},
         [&](const PeerRun&) {
             // The second hello starts a new conversation on the same connection instead of being
             // taken for a bad goodbye.
             EXPECT_EQ(msgs().filter("Send OK: HelloBWv1").size(), 2);
         }},
        {"a clock message that names no time: no offset, the dates as sent",
         accepted,
         {hi, expect(kFirst), raw(QStringLiteral("soon") + QChar(0)), silence(300), ask(now - 100),
          sendDocument(sessionDocument("S-clockless", now - 900, "clockless")), goodbye()},
         {},
         {"Received bad date : soon", "Goodbye Received"},
         [&](const PeerRun&) {
             // Filled inside the wait, so the session that ended it is the one examined below.
             std::shared_ptr<Session> s;
             ASSERT_TRUE(waitUntil([&] { return (s = app->SessionKeeper->GetSession("S-clockless")) != nullptr; }));
             // With no offset the date must come through unchanged. Whole seconds of this size are
             // exact in a double, so comparing for equality works.
             EXPECT_EQ(s->TheDate().UnixSeconds(), double(now - 900));
             EXPECT_EQ(xmlUtils::CurrentDelta.load(), 0);
         }},
        {"a message after the goodbye",
         accepted,
         {hi, expect(kFirst), tellClock(), ask(now - 100), sendDocument(doc), goodbye(), raw(QStringLiteral("More") + QChar(0)),
          silence(300)},
         {},
         {"Goodbye Received", "Additional unexpected message received: More"},
         {}},
    };
    for (const Row& row : rows)
        runRow(row);
}

// A phone's deletions without a date delete the records here and are filed
// at the time they were applied, so the next phone's document of the
// changes since yesterday carries them, and that phone deletes them too.
// D4: a paired phone is known by its key whatever name it gives.
// "My Phone" (K-1, allowed, synced 50 s ago) renamed "Dana's iPad", or
// giving the name of another paired phone ("Tablet", K-2, refused): no
// dialog, no new pairing, K-1's own last sync asked from (now - 51), and
// K-2 keeps its refusal.
TEST_F(ConversationTest, APairedPhoneIsKnownByItsKeyUnderAnyName) {
    using namespace step;
    const qint64 now = nowUnix();
    // The two last syncs differ so that the date request shows whose record was used: now - 51
    // comes from K-1, while K-2's would give now - 5001.
    const auto paired = [&] {
        pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(now - 50, 0));
        pair("K-2", "Tablet", SyncDevice::No)->SetLastSynced(Date::fromUnixSeconds(now - 5000, 0));
    };
    // Both rows must end with the same two records, so they share one check.
    const auto sameRecords = [&](const PeerRun&) {
        EXPECT_TRUE(dialogs.asked.isEmpty());
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 2);
        EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);
        EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-2")->SyncAllowed, SyncDevice::No);
    };
    // The second row gives "tablet" where the record says "Tablet", so a match by name that
    // ignored case would be caught as well.
    const Row rows[] = {
        {"renamed",
         paired,
         {hello(kAgain, "K-1", "Dana's iPad"), expect(kFirst), tellClock(), ask(now - 100)},
         {"< HelloBWv1", QStringLiteral("< %1").arg(now - 51)},
         {},
         sameRecords},
        {"giving another paired phone's name",
         paired,
         {hello(kAgain, "K-1", "tablet"), expect(kFirst), tellClock(), ask(now - 100)},
         {"< HelloBWv1", QStringLiteral("< %1").arg(now - 51)},
         {},
         sameRecords},
    };
    for (const Row& row : rows)
        runRow(row);
}

TEST_F(ConversationTest, DatelessDeletionsReachTheNextPhone) {
    using namespace step;
    pair("K-1", "Phone One", SyncDevice::Yes);
    pair("K-2", "Phone Two", SyncDevice::Yes);
    const auto session = newSession(acme, 600, QStringLiteral("to go"));
    const auto category = newCategory(QStringLiteral("Travel"), Currency());
    const auto project = newProject(QStringLiteral("Side"));
    const QString categoryUID = category->UID();
    // The order matches the %1 to %4 of the deletions below. The last uid belongs to no record
    // here.
    const QStringList gone{session->UID, categoryUID, project->UID(), QStringLiteral("S-not-here")};
    const qint64 now = nowUnix();
    // The ways a date can be missing: no attribute, an empty one, and 0. The fourth has no date
    // and no record either.
    const QString deletions = QStringLiteral("<o uid=\"%1\"/><o uid=\"%2\" date=\"\"/><o uid=\"%3\" date=\"0\"/>"
                                             "<o uid=\"%4\"/>")
                                  .arg(gone[0], gone[1], gone[2], gone[3]);
    const QString document = QStringLiteral("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" "
                                            "changesUntil=\"%1\"><categories/><projects/><sessions/><expenses/>"
                                            "<deleted-objects>%2</deleted-objects></bellwick-sync>")
                                 .arg(now)
                                 .arg(deletions);
    startServer();
    const PeerRun one = runPeer({hello(kAgain, "K-1", "Phone One"), expect(kFirst), tellClock(), ask(now - 100),
                                 sendDocument(document), goodbye()});
    ASSERT_EQ(one.exitCode, 0) << one.output.toStdString();
    // The second phone must not ask before the deletions are applied, or its document could be
    // built without them.
    ASSERT_TRUE(waitUntil([&] { return session->Deleted() && project->Deleted(); }, 20000));
    // A deleted session or project stays as an object marked Deleted, while the category can no
    // longer be found at all.
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(categoryUID));

    // Asks from a day back, 86400 s, so that deletions filed at now lie inside the range.
    const PeerRun two = runPeer({hello(kAgain, "K-2", "Phone Two"), expect(kFirst), tellClock(), ask(now - 86400), step::apply()});
    ASSERT_EQ(two.exitCode, 0) << two.output.toStdString();
    const QJsonObject deleted = two.store["deletions"].toObject();
    // The uid without a record is in the list too: its deletion is passed on like the others,
    // since another phone may still have that object. The date must be now, not the empty or 0
    // that came in.
    for (const QString& uid : gone) {
        EXPECT_TRUE(two.received.contains(
            QStringLiteral("<o uid=\"%1\"><date>%2</date></o>").arg(uid).arg(now).toUtf8()))
            << uid.toStdString() << "\n" << two.received.toStdString();
        EXPECT_EQ(deleted[uid].toString(), QString::number(now)) << uid.toStdString();
    }
}

// Device sync switched off while a phone is midway: the connection is
// closed and the phone's date request gets nothing.
TEST_F(ConversationTest, SwitchedOffMidway) {
    using namespace step;
    pair("K-1", "My Phone", SyncDevice::Yes);
    startServer();
    // The pause leaves 800 ms between the clock and the date request, and device sync is switched
    // off within it.
    auto peer = startPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), pause(800),
                           with(ask(nowUnix()), "expect_closed", true)});
    // Stage 2 means the clock has been handled and the date request is awaited. The list is tested
    // first because the phone may not have connected yet.
    ASSERT_TRUE(waitUntil([&] { return !server->MySockets.isEmpty() && server->MySockets[0]->Stage == 2; }, 20000));
    app->Prefs->SetWinPrefsSyncWifi(false);
    // Checked without a wait: the connections are closed by the time the setter returns.
    EXPECT_TRUE(server->MySockets.isEmpty());
    EXPECT_FALSE(server->Listening());
    const PeerRun run = finish(*peer);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("document")) << run.output.toStdString();
}

// One permission dialog at a time: a second phone's first contact while
// the first one's dialog is open is refused without a dialog.
TEST_F(ConversationTest, AFirstContactWhileADialogIsOpen) {
    using namespace step;
    startServer();
    // No answer is queued, so the dialog stays open and its reply waits in dialogs.waiting until
    // the test gives it.
    auto first = startPeer({hello(kFirst, "K-1", "Phone One"), silence(300), expect(kFirst)});
    ASSERT_TRUE(waitUntil([&] { return dialogs.waiting.size() == 1; }, 20000));
    // Started once the dialog is open, to measure the first phone's 300 ms of silence. The 500 ms
    // waited for below leaves some room.
    QElapsedTimer asked;
    asked.start();
    const PeerRun second = runPeer({hello(kFirst, "K-2", "Phone Two"), expect("DeniedBWV1")});
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(dialogs.asked, QStringList{"Phone One"});
    // The answer comes after the first phone's quiet spell, however fast
    // the second phone was.
    waitUntil([&] { return asked.elapsed() >= 500; }, 2000);
    dialogs.waiting.front()(DeviceSyncDialogs::Answer::Sync);
    const PeerRun run = finish(*first);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The second phone was refused without being asked about, so it leaves no record and can make
    // first contact again later.
    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
    EXPECT_TRUE(app->SyncKeyKeeper->GetDeviceByKey("K-1"));
}

// Every stranger that is turned away by closing the dialog leaves nothing
// behind: the paired devices stay as they were and their block still reads.
TEST_F(ConversationTest, TenThousandStrangersClosedAway) {
    using namespace step;
    pair("K-1", "My Phone", SyncDevice::Yes);
    startServer();
    constexpr int kStrangers = 10000;
    QJsonArray script;
    for (int i = 0; i < kStrangers; ++i) {
        // One answer is queued for each stranger, in the order of their hellos, since every new
        // key brings up a dialog of its own.
        dialogs.answers.append({DeviceSyncDialogs::Answer::Closed, 0});
        script.append(hello(kFirst, QStringLiteral("X-%1").arg(i), QStringLiteral("Phone %1").arg(i)));
        script.append(expect("DeniedBWV1"));
    }
    const PeerRun run = runPeer(script, {}, 600000);
    // Only the end of the output is shown, because the script has 20000 steps.
    EXPECT_EQ(run.exitCode, 0) << run.output.right(2000).toStdString();
    EXPECT_EQ(dialogs.asked.size(), kStrangers);
    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
    DiskIO out;
    ASSERT_TRUE(app->SyncKeyKeeper->Write(out));
    SyncDeviceKeeper readBack;
    DiskIO in;
    // The written lines are copied into a second DiskIO, so the reading starts from the text alone
    // and shares no state with the writer.
    for (const QString& line : out.Lines())
        in.Append(line, false);
    ASSERT_TRUE(readBack.Read(in, 24, ImportStyle{}));
    // Reading without an error is not enough: the one paired phone must be there again, and
    // nothing of the strangers.
    EXPECT_EQ(readBack.GetNumberOfDevices(), 1);
}
