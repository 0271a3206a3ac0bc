// Who may talk to the desktop: devices never paired, refused or stopped,
// strangers borrowing a paired phone's name, requests replayed, and
// connections that stall or flood while the user's own phone syncs.
#include "tests/sync/device/PeerFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"

#include <QTcpSocket>

#include <functional>

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kNul = QString(QChar(0));

// A device's document with one session of the project P-acme.
QString oneSession(const QString& uid, const QString& notes, qint64 lastModified, qint64 until) {
    return QStringLiteral(
               "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
               "<categories/><projects/><sessions><s uid=\"%3\"><notes>%4</notes><projectUID>P-acme</projectUID>"
               "<date>%1</date><duration>3600</duration><lastModified>%1</lastModified></s></sessions>"
               "<expenses/><deleted-objects/></bellwick-sync>")
        .arg(lastModified)
        .arg(until)
        .arg(uid, notes);
}

}  // namespace

class WhoMayTalkToTheDesktopTest : public PeerFixture {
protected:
    std::shared_ptr<Project> acme;
    void SetUp() override {
        PeerFixture::SetUp();
        acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
    }
    int64_t sessionsOf(const QString& notes) {
        int64_t n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s && !s->Deleted() && s->Comment() == notes;
        return n;
    }
    // A whole conversation after the hello, in one run of bytes: the clock,
    // the date request, the document and the goodbye.
    static QString restOfASync(const QString& document) {
        return QString::number(nowUnix()) + kNul + QString::number(nowUnix(-100)) + kNul +
               QString::number(document.toUtf8().size()) + kNul + document + QStringLiteral("Goodbye") + kNul;
    }
};

// A1-A6, A10, B2, E1: a device the user did not allow sends its hello
// and, in the same write, the rest of a sync with an hour of work. None of
// it lands, and nothing but the refusal goes back to it; the user's own
// phone ("My Phone", K-1) keeps its permission. The last row, the allowed
// phone sending the same bytes, shows the work does land when it may.
TEST_F(WhoMayTalkToTheDesktopTest, WorkOfDevicesNotAllowedNeverLands) {
    using namespace step;
    const QString work = oneSession(QStringLiteral("S-x"), QStringLiteral("from stranger"), nowUnix(-30), nowUnix());
    const QString rest = restOfASync(work);
    struct Row {
        const char* name;
        std::function<void()> setup;
        QJsonArray script;
        int64_t landed;
        QStringList asked;
        QStringList logged;
        std::function<void()> check;
    };
    using A = DeviceSyncDialogs::Answer;
    const Row rows[] = {
        {"no hello at all", {}, {raw(rest), closed()}, 0, {}, {}, {}},
        {"a first contact answered Don't Sync",
         [&] { dialogs.answers = {{A::DontSync, 0}}; },
         {raw(kFirst + " K-9 Stranger" + kNul + rest), expect("DeniedBWV1"), closed()},
         0,
         {"Stranger"},
         {"First contact from new iOS device:  Stranger", "Permission denied to sync with Stranger"},
         [&] { EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-9")->SyncAllowed, SyncDevice::No); }},
        {"a first contact whose dialog is closed",
         [&] { dialogs.answers = {{A::Closed, 0}}; },
         {raw(kFirst + " K-9 Stranger" + kNul + rest), expect("DeniedBWV1"), closed()},
         0,
         {"Stranger"},
         {},
         [&] { EXPECT_FALSE(app->SyncKeyKeeper->HaveSyncKey("K-9")); }},
        {"a never-paired device's repeat hello answered Don't Sync",
         [&] { dialogs.answers = {{A::DontSync, 0}}; },
         {raw(kAgain + " K-9 Stranger" + kNul + rest), expect("DeniedBWV1"), closed()},
         0,
         {"Stranger"},
         {"Permission denied to sync with Stranger"},
         {}},
        {"a refused device says hello again",
         [&] { pair("K-9", "Stranger", SyncDevice::No); },
         {raw(kAgain + " K-9 Stranger" + kNul + rest), closed()},
         0,
         {},
         {"///// STOP SYNC BY NOT RESPONDING /////"},
         [&] { EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-9")->SyncAllowed, SyncDevice::No); }},
        {"the own phone after syncing was stopped",
         [&] { app->SyncKeyKeeper->StopAllSyncing(); },
         {raw(kAgain + " K-1 My Phone" + kNul + rest), closed()},
         0,
         {},
         {},
         [&] { EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::No); }},
        {"a stranger giving the own phone's name in other letter case",
         [&] { dialogs.answers = {{A::DontSync, 0}}; },
         {raw(kAgain + " K-9 my phone" + kNul + rest), expect("DeniedBWV1"), closed()},
         0,
         {"my phone"},
         {},
         [&] {
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);
             EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->DisplayName, "My Phone");
         }},
        {"a hello with an empty key",
         [&] { dialogs.answers = {{A::Sync, 0}}; },
         {raw(kFirst + "  Stranger" + kNul + rest), closed()},
         0,
         {},
         {},
         [&] { EXPECT_FALSE(app->SyncKeyKeeper->HaveSyncKey(QString())); }},
        {"the allowed phone", {}, {raw(kAgain + " K-1 My Phone" + kNul + rest), expect(kFirst), pause(1500)}, 1, {}, {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->SyncKeyKeeper->EraseAll();
        pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
        dialogs = ScriptedDeviceSyncDialogs();
        app->Prefs->MsgNeweriOSRequired = false;
        const qsizetype warningsMark = Debug::WarningHistory().size();
        const qsizetype syncLogMark = syncLogText().size();
        const qsizetype msgsMark = logs.msgs().size();
        if (row.setup)
            row.setup();
        startServer();
        const PeerRun run = runPeer(row.script);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        if (row.landed)
            EXPECT_TRUE(waitUntil([&] { return sessionsOf("from stranger") == row.landed; }, 10000));
        else
            waitUntil([&] { return sessionsOf("from stranger") != 0; }, 300);
        EXPECT_EQ(sessionsOf("from stranger"), row.landed);
        EXPECT_EQ(dialogs.asked, row.asked);
        const QString logged = warningsSince(warningsMark) + syncLogText().mid(syncLogMark) +
                               logs.msgs().mid(msgsMark).join(QLatin1Char('\n'));
        for (const QString& text : row.logged)
            EXPECT_TRUE(logged.contains(text)) << text.toStdString() << "\n" << logged.toStdString();
        if (!row.landed)
            EXPECT_FALSE(logged.contains("< Receiving from")) << logged.toStdString();
        if (row.check)
            row.check();
        server.reset();
        flush();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && s->Comment() == "from stranger")
                s->Delete(true, nullptr, true, false);
    }
}

// C1, C2: the phone's first document replayed after the phone has synced
// again leaves the later state: its edit (notes "second", one session S-r)
// or its deletion of S-r.
TEST_F(WhoMayTalkToTheDesktopTest, AReplayedDocumentLeavesTheLaterWork) {
    using namespace step;
    // Each row its own session, so that one row's state is not the next's.
    const auto first = [](const QString& uid) {
        return oneSession(uid, QStringLiteral("first"), nowUnix(-120), nowUnix(-110));
    };
    const auto deleted = [](const QString& uid) {
        return QStringLiteral("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
                              "<categories/><projects/><sessions/><expenses/><deleted-objects><o uid=\"%3\" "
                              "date=\"%2\"/></deleted-objects></bellwick-sync>")
            .arg(nowUnix(-110))
            .arg(nowUnix(-50))
            .arg(uid);
    };
    const struct {
        const char* name;
        QString uid;
        QString second;
        int64_t secondNotes;
    } rows[] = {
        {"edited", "S-r1", oneSession(QStringLiteral("S-r1"), QStringLiteral("second"), nowUnix(-60), nowUnix(-50)), 1},
        {"deleted", "S-r2", deleted(QStringLiteral("S-r2")), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->SyncKeyKeeper->EraseAll();
        pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
        startServer();
        const auto sync = [&](const QString& document) {
            const PeerRun run = runPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(),
                                         ask(nowUnix(-100)), QJsonObject{{"do", "send"}, {"document", document}},
                                         goodbye(), pause(300)});
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        };
        sync(first(row.uid));
        ASSERT_TRUE(waitUntil([&] { return sessionsOf("first") == 1; }, 10000));
        sync(row.second);
        ASSERT_TRUE(waitUntil([&] { return sessionsOf("first") == 0; }, 10000));
        sync(first(row.uid));
        waitUntil([&] { return sessionsOf("first") != 0; }, 1000);
        EXPECT_EQ(sessionsOf("first"), 0);
        const auto kept = app->SessionKeeper->GetSession(row.uid);
        EXPECT_EQ(kept && !kept->Deleted(), row.secondNotes == 1);
        if (kept && row.secondNotes)
            EXPECT_EQ(kept->Comment(), "second");
        server.reset();
        flush();
    }
}

// D1, D2, D3: while seven connections sit silent and one sends its hello a
// byte at a time, the user's phone syncs an hour of work; a hundred opened
// at once are turned away or timed out, and the phone syncs afterwards.
// Neither adds a paired device or a first-contact line.
TEST_F(WhoMayTalkToTheDesktopTest, APhoneSyncsBesideStalledAndFloodingConnections) {
    using namespace step;
    pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
    DeviceSyncLimits quick;
    quick.IdleMs = 1500;
    startServer(quick);
    const qsizetype syncLogMark = syncLogText().size();
    const auto phoneSyncs = [&](const QString& notes) {
        const QString document = oneSession(QStringLiteral("S-") + notes, notes, nowUnix(-30), nowUnix());
        const PeerRun run = runPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(nowUnix(-100)),
                                     QJsonObject{{"do", "send"}, {"document", document}}, goodbye(), pause(300)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(waitUntil([&] { return sessionsOf(notes) == 1; }, 10000)) << notes.toStdString();
    };

    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < 7; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, server->Port());
        ASSERT_TRUE(open.back()->waitForConnected(5000));
    }
    ASSERT_TRUE(waitUntil([&] { return server->MySockets.size() == 7; }));
    QTcpSocket* slow = open.back().get();
    const QByteArray slowHello = "HelloAgainBWv1 K-2 Slow";
    int sent = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        if (sent < slowHello.size())
            slow->write(slowHello.constData() + sent++, 1);
    });
    trickle.start(100);
    phoneSyncs(QStringLiteral("beside the stalled"));
    trickle.stop();
    EXPECT_GT(sent, 0);

    // A hundred at once.
    open.clear();
    ASSERT_TRUE(waitUntil([&] { return server->MySockets.isEmpty(); }, 10000));
    for (int i = 0; i < 100; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, server->Port());
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::all_of(open.begin(), open.end(),
                               [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
        },
        20000));
    ASSERT_TRUE(waitUntil([&] { return server->MySockets.isEmpty(); }, 10000));
    phoneSyncs(QStringLiteral("after the flood"));

    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_FALSE(syncLogText().mid(syncLogMark).contains("First contact")) << syncLogText().mid(syncLogMark).toStdString();
}

// B3, B4: the phone's key on two connections at once, the second under
// another name: the second syncs whole while the first waits at its date
// request, then the first finishes; both hours land once, and the paired
// list keeps one record named "My Phone".
TEST_F(WhoMayTalkToTheDesktopTest, OnePhoneKeyOnTwoConnections) {
    using namespace step;
    pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
    startServer();
    const QString goAhead = work.filePath(QStringLiteral("go"));
    const QString one = oneSession(QStringLiteral("S-one"), QStringLiteral("one"), nowUnix(-30), nowUnix());
    const QString two = oneSession(QStringLiteral("S-two"), QStringLiteral("two"), nowUnix(-20), nowUnix());
    auto first = startPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(),
                            QJsonObject{{"do", "wait"}, {"file", goAhead}}, ask(nowUnix(-100)),
                            QJsonObject{{"do", "send"}, {"document", one}}, goodbye(), pause(300)});
    ASSERT_TRUE(waitUntil([&] { return !server->MySockets.isEmpty() && server->MySockets[0]->Stage == 2; }, 20000));
    const PeerRun second = runPeer({hello(kAgain, "K-1", "Other Name"), expect(kFirst), tellClock(), ask(nowUnix(-100)),
                                    QJsonObject{{"do", "send"}, {"document", two}}, goodbye(), pause(300)});
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(waitUntil([&] { return sessionsOf("two") == 1; }, 10000));
    TestFiles::writeFile(goAhead, "1");
    const PeerRun run = finish(*first);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(waitUntil([&] { return sessionsOf("one") == 1; }, 10000));
    EXPECT_EQ(sessionsOf("two"), 1);
    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->DisplayName, "My Phone");
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// A9: a stranger's first contact waits on the permission
// dialog while the user's phone is midway through a sync; the phone goes on
// and its hour lands, and the user's "Don't Sync" for the stranger, given
// while the phone still waits at its date request, neither stops the
// phone's sync nor turns device sync off.
TEST_F(WhoMayTalkToTheDesktopTest, AStrangerRefusedWhileThePhoneSyncs) {
    using namespace step;
    pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
    startServer();
    const QString goAhead = work.filePath(QStringLiteral("go"));
    const QString mine = oneSession(QStringLiteral("S-mine"), QStringLiteral("mine"), nowUnix(-30), nowUnix());
    auto phone = startPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(),
                            QJsonObject{{"do", "wait"}, {"file", goAhead}}, ask(nowUnix(-100)),
                            QJsonObject{{"do", "send"}, {"document", mine}}, goodbye(), pause(300)});
    ASSERT_TRUE(waitUntil([&] { return !server->MySockets.isEmpty() && server->MySockets[0]->Stage == 2; }, 20000));
    const QString stranger = oneSession(QStringLiteral("S-x"), QStringLiteral("from stranger"), nowUnix(-30), nowUnix());
    auto other = startPeer({raw(kFirst + " K-9 Stranger" + kNul + restOfASync(stranger)), expect("DeniedBWV1"),
                            closed()});
    ASSERT_TRUE(waitUntil([&] { return dialogs.waiting.size() == 1; }, 20000));
    dialogs.waiting.front()(DeviceSyncDialogs::Answer::DontSync);
    const PeerRun refused = finish(*other);
    EXPECT_EQ(refused.exitCode, 0) << refused.output.toStdString();
    TestFiles::writeFile(goAhead, "1");
    const PeerRun run = finish(*phone);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(waitUntil([&] { return sessionsOf("mine") == 1; }, 10000));
    EXPECT_EQ(sessionsOf("from stranger"), 0);
    EXPECT_TRUE(app->Prefs->WinPrefsSyncWifi.load());
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-9")->SyncAllowed, SyncDevice::No);
    EXPECT_EQ(qint64(app->SyncKeyKeeper->GetDeviceByKey("K-1")->LastSynced().UnixSeconds()), nowUnix());
}

// E2: a stranger refused with "Don't Sync" stays refused after the
// paired devices are saved and read again (as at the next start): its repeat
// hello with an hour of work is dropped, nothing lands, and the own phone
// still syncs without a question.
TEST_F(WhoMayTalkToTheDesktopTest, ARefusalOutlastsARestart) {
    using namespace step;
    pair("K-1", "My Phone", SyncDevice::Yes)->SetLastSynced(Date::fromUnixSeconds(nowUnix(-3600), 0));
    dialogs.answers = {{DeviceSyncDialogs::Answer::DontSync, 0}};
    startServer();
    const PeerRun refused = runPeer({hello(kFirst, "K-9", "Stranger"), expect("DeniedBWV1")});
    EXPECT_EQ(refused.exitCode, 0) << refused.output.toStdString();
    server.reset();

    DiskIO out;
    ASSERT_TRUE(app->SyncKeyKeeper->Write(out));
    auto readBack = std::make_shared<SyncDeviceKeeper>();
    DiskIO in;
    for (const QString& line : out.Lines())
        in.Append(line, false);
    ASSERT_TRUE(readBack->Read(in, 24, ImportStyle{}));
    app->SyncKeyKeeper = readBack;
    ASSERT_EQ(readBack->GetNumberOfDevices(), 2);
    EXPECT_EQ(readBack->GetDeviceByKey("K-9")->SyncAllowed, SyncDevice::No);
    EXPECT_EQ(readBack->GetDeviceByKey("K-1")->SyncAllowed, SyncDevice::Yes);

    dialogs = ScriptedDeviceSyncDialogs();
    startServer();
    const QString stranger = oneSession(QStringLiteral("S-x"), QStringLiteral("from stranger"), nowUnix(-30), nowUnix());
    const PeerRun again = runPeer({raw(kAgain + " K-9 Stranger" + kNul + restOfASync(stranger)), closed()});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    const QString mine = oneSession(QStringLiteral("S-mine"), QStringLiteral("mine"), nowUnix(-30), nowUnix());
    const PeerRun phone = runPeer({hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(nowUnix(-100)),
                                   QJsonObject{{"do", "send"}, {"document", mine}}, goodbye(), pause(300)});
    EXPECT_EQ(phone.exitCode, 0) << phone.output.toStdString();
    EXPECT_TRUE(waitUntil([&] { return sessionsOf("mine") == 1; }, 10000));
    EXPECT_EQ(sessionsOf("from stranger"), 0);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}
