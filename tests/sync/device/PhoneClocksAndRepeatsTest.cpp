// Phones whose clocks are hours off, syncing at once; a phone's document
// that arrives twice; a phone that syncs while another phone's pairing
// question waits.
#include "tests/sync/device/PeerFixture.h"

#include "model/project/Project.h"

#include <map>

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");

// A phone's document with one Acme session; every date on the phone's clock.
QString sessionDocument(const QString& uid, qint64 date, qint64 duration, qint64 edited, qint64 until,
                        const QString& notes) {
    return QStringLiteral(
               "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
               "<categories/><projects/><sessions><s uid=\"%3\"><notes>%7</notes><projectUID>P-acme</projectUID>"
               "<date>%4</date><duration>%5</duration><lastModified>%6</lastModified></s></sessions>"
               "<expenses/><deleted-objects/></bellwick-sync>")
        .arg(until - 600)
        .arg(until)
        .arg(uid)
        .arg(date)
        .arg(duration)
        .arg(edited)
        .arg(notes);
}

class PhoneClocksAndRepeats : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = false;
        File::FileLoaded = true;
        acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
    }
    QString gate(const QString& what, int phone) const { return work.filePath(what + QString::number(phone)); }
    // Seconds and count of Acme's sessions under the UID.
    std::pair<qint64, int> acmeTotals(const QString& uid) const {
        qint64 seconds = 0;
        int count = 0;
        for (const auto& s : acme->GetAllSessions()) {
            if (s->UID != uid)
                continue;
            seconds += s->DurationNotIncludingRunningTimer();
            ++count;
        }
        return {seconds, count};
    }
    std::shared_ptr<Project> acme;
};

}  // namespace

// M1, C3: phone 1 runs three hours behind our clock, phone 2 five hours
// ahead. Each says its clock, then each sends a session it logged on its own
// clock; whichever phone measured its clock last, each session lands at the
// moment on our clock it was logged at: phone 1's an hour ago, phone 2's two
// hours ago, edited a minute ago.
TEST_F(PhoneClocksAndRepeats, EachPhonesDatesMoveByItsOwnClock) {
    using namespace step;
    const struct {
        const char* name;
        std::vector<const char*> events;  // "C1": phone 1 says its clock; "S1": phone 1 sends its session
    } rows[] = {
        {"one's clock, two's clock, one sends, two sends", {"C1", "C2", "S1", "S2"}},
        {"one's clock, two's clock, two sends, one sends", {"C1", "C2", "S2", "S1"}},
        {"two's clock, one's clock, two sends, one sends", {"C2", "C1", "S2", "S1"}},
        {"two's whole sync, then one's", {"C2", "S2", "C1", "S1"}},
    };
    const std::map<int, qint64> skew{{1, -3 * 3600}, {2, 5 * 3600}};
    const qint64 now = nowUnix();
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++round;
        app->SyncKeyKeeper->EraseAll();
        pair(QStringLiteral("K-1"), QStringLiteral("Phone One"), SyncDevice::Yes);
        pair(QStringLiteral("K-2"), QStringLiteral("Phone Two"), SyncDevice::Yes);
        startServer();
        const auto uid = [&](int i) { return QStringLiteral("S-r%1-phone-%2").arg(round).arg(i); };
        const auto tag = [&](const char* what, int i) { return gate(QStringLiteral("r%1-").arg(round) + what, i); };
        std::map<int, std::unique_ptr<QProcess>> peers;
        for (int i = 1; i <= 2; ++i) {
            const qint64 phoneNow = now + skew.at(i);
            peers[i] = startPeer(
                {with(QJsonObject{{"do", "wait"}}, "file", tag("start", i)), QJsonObject{{"do", "connect"}},
                 hello(kAgain, QStringLiteral("K-%1").arg(i), i == 1 ? "Phone One" : "Phone Two"), expect(kFirst),
                 with(tellClock(), "expect_offset", double(skew.at(i))),
                 with(QJsonObject{{"do", "mark"}}, "file", tag("clocked", i)),
                 with(QJsonObject{{"do", "wait"}}, "file", tag("go", i)), ask(phoneNow - 600),
                 with(send(), "document",
                      sessionDocument(uid(i), phoneNow - 3600 * i, 1800, phoneNow - 60, phoneNow, uid(i))),
                 goodbye()},
                {QStringLiteral("--skew"), QString::number(skew.at(i))});
        }
        for (const QString event : row.events) {
            SCOPED_TRACE(event.toStdString());
            const int i = event.mid(1).toInt();
            if (event.startsWith('C')) {
                TestFiles::writeFile(tag("start", i), "1");
                ASSERT_TRUE(waitUntil([&] { return QFile::exists(tag("clocked", i)); }, 20000));
            } else {
                TestFiles::writeFile(tag("go", i), "1");
                ASSERT_TRUE(waitUntil([&] { return bool(app->SessionKeeper->GetSession(uid(i))); }, 20000));
            }
        }
        for (int i = 1; i <= 2; ++i) {
            const PeerRun run = finish(*peers[i]);
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        }
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE(i);
            const auto s = app->SessionKeeper->GetSession(uid(i));
            ASSERT_TRUE(s);
            EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), now - 3600 * i);
            EXPECT_EQ(qint64(s->GetLastModified().UnixSeconds()), now - 60);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1800);
        }
        server.reset();
    }
}

// C1, C2: a phone hours off edits a session we last changed ten minutes
// ago. Its edit of five minutes ago (on our clock) wins; one of twenty
// minutes ago loses, whichever way the phone's clock is off.
TEST_F(PhoneClocksAndRepeats, APhoneHoursOffEditsOurSessionByTheTrueOrder) {
    using namespace step;
    const struct {
        const char* name;
        qint64 skew;
        qint64 editedAgo;  // on our clock
        const char* notes;  // ours at the end
    } rows[] = {
        {"five hours ahead, edited after ours", 5 * 3600, 300, "the phone's"},
        {"five hours ahead, edited before ours", 5 * 3600, 1200, "ours"},
        {"three hours behind, edited after ours", -3 * 3600, 300, "the phone's"},
        {"three hours behind, edited before ours", -3 * 3600, 1200, "ours"},
    };
    pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
    startServer();
    const qint64 now = nowUnix();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto ours = newSession(acme, 3600, QStringLiteral("ours"));
        ours->Update(false, false, Date::fromUnixSeconds(double(now - 600), 0), true);
        const qint64 phoneNow = now + row.skew;
        const PeerRun run = runPeer(
            {hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(phoneNow - 60),
             with(send(), "document",
                  sessionDocument(ours->UID, qint64(ours->TheDate().UnixSeconds()) + row.skew, 2400,
                                  phoneNow - row.editedAgo, phoneNow, QStringLiteral("the phone's"))),
             goodbye(), silence(300)},
            {QStringLiteral("--skew"), QString::number(row.skew)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        waitUntil([] { return false; }, 300);
        flush();
        EXPECT_EQ(ours->Comment(), QString::fromLatin1(row.notes));
        EXPECT_EQ(ours->DurationNotIncludingRunningTimer(), QString::fromLatin1(row.notes) == "ours" ? 3600 : 2400);
    }
}

// R4, M3: one session of an hour that reaches us twice, from one phone in
// two syncs, twice on one connection, or from two phones that both hold it,
// is one session of an hour: Acme totals 1:00, not 2:00.
TEST_F(PhoneClocksAndRepeats, ASessionReceivedTwiceCountsOnce) {
    using namespace step;
    pair(QStringLiteral("K-1"), QStringLiteral("Phone One"), SyncDevice::Yes);
    pair(QStringLiteral("K-2"), QStringLiteral("Phone Two"), SyncDevice::Yes);
    startServer();
    const qint64 now = nowUnix();
    QString uid;
    const auto oneSync = [&](const char* key, const char* name) {
        return QJsonArray{hello(kAgain, key, name), expect(kFirst), tellClock(), ask(now - 600),
                          with(send(), "document", sessionDocument(uid, now - 7200, 3600, now - 120, now, uid)),
                          goodbye()};
    };
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> syncs;  // phone of each sync
        bool oneConnection;
    } rows[] = {
        {"one phone, two syncs", {{"K-1", "Phone One"}, {"K-1", "Phone One"}}, false},
        {"one phone, twice on one connection", {{"K-1", "Phone One"}, {"K-1", "Phone One"}}, true},
        {"two phones", {{"K-1", "Phone One"}, {"K-2", "Phone Two"}}, false},
        {"two phones, the second one's sync right after", {{"K-2", "Phone Two"}, {"K-1", "Phone One"}}, false},
    };
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        uid = QStringLiteral("S-twice-%1").arg(++round);
        std::vector<QJsonArray> runs;
        for (const auto& [key, name] : row.syncs) {
            const QJsonArray script = oneSync(key, name);
            if (row.oneConnection && !runs.empty()) {
                for (const auto& s : script)
                    runs.back().append(s);
            } else {
                runs.push_back(script);
            }
        }
        for (const QJsonArray& script : runs) {
            const PeerRun run = runPeer(script);
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
            waitUntil([] { return false; }, 300);
            flush();
        }
        EXPECT_EQ(acmeTotals(uid), std::make_pair(qint64(3600), 1));
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), now - 7200);
    }
}

// P4: while a new phone's pairing question waits for the user, an allowed
// phone syncs whole: its session is applied and its sync ends; the new
// phone, let in afterwards, is sent that session.
TEST_F(PhoneClocksAndRepeats, AnAllowedPhoneSyncsWhileAnotherWaitsToBePaired) {
    using namespace step;
    auto one = pair(QStringLiteral("K-1"), QStringLiteral("Phone One"), SyncDevice::Yes);
    startServer();
    const qint64 now = nowUnix();
    auto stranger = startPeer({hello(kFirst, "K-2", "Phone Two"), expect(kFirst), tellClock(), ask(0), goodbye()});
    ASSERT_TRUE(waitUntil([&] { return dialogs.waiting.size() == 1; }, 20000));
    const PeerRun run = runPeer({hello(kAgain, "K-1", "Phone One"), expect(kFirst), tellClock(), ask(now - 600),
                                 with(send(), "document",
                                      sessionDocument("S-one", now - 3600, 900, now - 60, now, "from one")),
                                 goodbye()});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    ASSERT_TRUE(waitUntil([&] { return bool(app->SessionKeeper->GetSession(QStringLiteral("S-one"))); }, 20000));
    EXPECT_EQ(app->SessionKeeper->GetSession(QStringLiteral("S-one"))->DurationNotIncludingRunningTimer(), 900);
    ASSERT_EQ(dialogs.waiting.size(), 1u);
    dialogs.waiting.front()(DeviceSyncDialogs::Answer::Sync);
    const PeerRun two = finish(*stranger);
    EXPECT_EQ(two.exitCode, 0) << two.output.toStdString();
    EXPECT_TRUE(two.received.contains("S-one")) << two.received.toStdString();
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-2")->SyncAllowed, SyncDevice::Yes);
    EXPECT_EQ(one->SyncAllowed, SyncDevice::Yes);
    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 2);
}

// P5: a phone says its first hello again while the user is still asked
// about the first one (its app timed out and retried on the same
// connection). The user is asked once, and the phone gets one reply: with a
// second reply on the wire it would read that as the answer to its clock.
TEST_F(PhoneClocksAndRepeats, AFirstHelloRepeatedWhileItsQuestionWaits) {
    using namespace step;
    const struct {
        const char* name;
        DeviceSyncDialogs::Answer answer;
        QJsonArray after;  // the phone's steps after its two hellos
        const char* reply;
        int permission;
        bool ownPhoneAllowed = false;  // device sync stays on after a refusal
    } rows[] = {
        {"Sync", DeviceSyncDialogs::Answer::Sync,
         {expect(kFirst), with(tellClock(), "expect_offset", 0), ask(0), goodbye(), silence(300)}, "< HelloBWv1",
         SyncDevice::Yes},
        {"Don't Sync", DeviceSyncDialogs::Answer::DontSync, {expect("DeniedBWV1"), closed()}, "< DeniedBWV1",
         SyncDevice::No},
        {"Don't Sync while the own phone is allowed", DeviceSyncDialogs::Answer::DontSync,
         {expect("DeniedBWV1"), silence(500)}, "< DeniedBWV1", SyncDevice::No, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->SyncKeyKeeper->EraseAll();
        dialogs = ScriptedDeviceSyncDialogs();
        if (row.ownPhoneAllowed)
            pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
        startServer();
        QJsonArray script{hello(kFirst, "K-2", "Phone Two"), silence(300), hello(kFirst, "K-2", "Phone Two")};
        for (const auto& s : row.after)
            script.append(s);
        auto phone = startPeer(script);
        ASSERT_TRUE(waitUntil([&] { return dialogs.waiting.size() >= 1; }, 20000));
        // The second hello is in before the user answers; every question
        // the phone brings is answered alike while it runs.
        waitUntil([&] { return false; }, 600);
        QTimer answering;
        answering.setInterval(50);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            while (!dialogs.waiting.empty()) {
                auto answer = std::move(dialogs.waiting.front());
                dialogs.waiting.erase(dialogs.waiting.begin());
                answer(row.answer);
            }
        });
        answering.start();
        const PeerRun run = finish(*phone);
        answering.stop();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(run.transcript.filter(QString::fromLatin1(row.reply)).size(), 1) << run.output.toStdString();
        EXPECT_EQ(dialogs.asked, QStringList{"Phone Two"});
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), row.ownPhoneAllowed ? 2 : 1);
        EXPECT_EQ(app->Prefs->WinPrefsSyncWifi.load(), row.permission == SyncDevice::Yes || row.ownPhoneAllowed);
        const auto d = app->SyncKeyKeeper->GetDeviceByKey("K-2");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->SyncAllowed, row.permission);
        server.reset();
    }
}

// R6: a date request that names no time reads as the start of the sync
// dates: the phone is sent everything, our work of a day ago included, and
// its own document is applied as usual.
TEST_F(PhoneClocksAndRepeats, ADateRequestWithoutATimeSendsEverything) {
    using namespace step;
    // Synced an hour ago: nothing pending for it from earlier.
    pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes)
        ->SetLastSynced(Date::fromUnixSeconds(double(nowUnix(-3600)), 0));
    auto old = newSession(acme, 1800, QStringLiteral("a day ago"));
    old->Update(false, false, Date::fromUnixSeconds(double(nowUnix(-86400)), 0), true);
    startServer();
    const qint64 now = nowUnix();
    const PeerRun run =
        runPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), QJsonObject{{"do", "ask"}, {"since", "abc"}},
                 with(send(), "document", sessionDocument("S-after", now - 3600, 600, now - 60, now, "x")), goodbye()});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.received.contains(old->UID.toUtf8())) << run.received.toStdString();
    ASSERT_TRUE(waitUntil([&] { return bool(app->SessionKeeper->GetSession(QStringLiteral("S-after"))); }, 20000));
}
