// The bounds that keep a phone (or anything else on the network) from
// holding the desktop's memory or its connections: each closes the
// connection with a warning, and a closed conversation changes nothing.
#include "tests/sync/device/PeerFixture.h"

#include <QTcpSocket>

#include <functional>

namespace {

// Pushes the device sync server past its limits on size, time and number of connections, and
// checks how it lets go. The size and time cases are rows for runRows, which pairs a fresh phone,
// starts a server with the row's limits, plays the script and then compares warnings, open
// sockets, the last sync date and memory with what they were before. The connection test opens
// plain sockets itself, because it needs many at once and no conversation.
const QString kAgain = QStringLiteral("HelloAgainBWv1");

// Resident memory of this process in KiB.
qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the text is read whole and then split. A line
    // "VmRSS:  51200 kB" gives 51200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

}  // namespace

class ConnectionLimitsTest : public PeerFixture {
protected:
    struct Row {
        const char* name;
        QJsonArray script;
        // Looked for as a part of the warnings, so a row may give only the end of the message.
        QString warning;
        DeviceSyncLimits limits = {};
        std::function<void()> setup = {};
    };

    void runRows(const std::vector<Row>& rows) {
        // Whole seconds an hour back, so that a conversation which wrongly counted as a sync would
        // show as a changed date.
        const Date lastSynced = Date::fromUnixSeconds(nowUnix() - 3600, 0);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            app->SyncKeyKeeper->EraseAll();
            auto phone = pair("K-1", "My Phone", SyncDevice::Yes);
            phone->SetLastSynced(lastSynced);
            dialogs = ScriptedDeviceSyncDialogs();
            if (row.setup)
                row.setup();
            // Taken after the setup, so that warnings from the setup don't count for the row.
            const qsizetype mark = Debug::WarningHistory().size();
            const qint64 before = residentKiB();
            startServer(row.limits);
            const PeerRun run = runPeer(row.script);
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
            EXPECT_TRUE(run.transcript.contains("< closed")) << run.output.toStdString();
            EXPECT_TRUE(warningsSince(mark).contains(row.warning)) << warningsSince(mark).toStdString();
            // The phone can see the close before the server has dropped its entry, hence the wait.
            EXPECT_TRUE(waitUntil([&] { return server->MySockets.isEmpty(); }));
            EXPECT_EQ(phone->LastSynced(), lastSynced);
            // 32 MiB, half of the largest length a phone may announce.
            EXPECT_LT(residentKiB() - before, 32 * 1024) << "resident memory grew";
            server.reset();
        }
    }
};

TEST_F(ConnectionLimitsTest, SizesAndLengths) {
    using namespace step;
    const QJsonArray toLength{hello(kAgain, "K-1", "My Phone"), expect("HelloBWv1"), tellClock(), ask(nowUnix())};
    // The length is text because one row needs 9223372036854775808, one more than a signed 64-bit
    // number holds.
    const auto withLength = [&](const QString& length) {
        QJsonArray s = toLength;
        s.append(QJsonObject{{"do", "send"}, {"document", "<x/>"}, {"length", length}, {"no_body", true}});
        s.append(closed());
        return s;
    };
    QJsonArray noNul = toLength;
    noNul.append(QJsonObject{{"do", "raw"}, {"bytes", "x"}, {"repeat", 64 * 1024}});
    noNul.append(closed());
    const QString outOfRange = QStringLiteral("Device sync connection closed: a document length out of range: ");
    // "Hello" 13108 times is 65540 bytes, just over 64 KiB, and 67108865 is 64 * 1024 * 1024 + 1,
    // the first length refused.
    runRows({
        {"64 KiB without a NUL", noNul,
         QStringLiteral("Device sync connection closed: more than 4096 bytes without the end of a message")},
        {"a hello of 64 KiB", QJsonArray{QJsonObject{{"do", "raw"}, {"bytes", "Hello"}, {"repeat", 13108}}, closed()},
         QStringLiteral("more than 4096 bytes without the end of a message at stage 0")},
        {"length -1", withLength("-1"), outOfRange + "-1"},
        {"length 2^63", withLength("9223372036854775808"), outOfRange + "9223372036854775808"},
        {"length 64 MiB + 1", withLength("67108865"), outOfRange + "67108865"},
    });
}

TEST_F(ConnectionLimitsTest, TimeOuts) {
    using namespace step;
    DeviceSyncLimits quick;
    quick.IdleMs = 500;
    const QJsonObject hi = hello(kAgain, "K-1", "My Phone");
    const QString silent = QStringLiteral("Device sync connection closed: silent for 500 ms at stage ");
    // A byte every 300 ms keeps well inside the idle limit of 2000 ms, but the 27 bytes of the
    // hello need nearly 8 s, so only the overall limit of 2500 ms can end it.
    DeviceSyncLimits trickling;
    trickling.IdleMs = 2000;
    trickling.OverallMs = 2500;
    // The stage in the warning shows how far the conversation got. For stage 4 the phone announces
    // 100 bytes and sends five, so the document stays incomplete.
    runRows({
        {"a stall before the hello", {closed()}, silent + "0", quick},
        {"a stall after the hello", {hi, expect("HelloBWv1"), closed()}, silent + "1", quick},
        {"a stall after the clock", {hi, expect("HelloBWv1"), tellClock(), closed()}, silent + "2", quick},
        {"a stall after the document arrived",
         {hi, expect("HelloBWv1"), tellClock(), ask(nowUnix()), closed()},
         silent + "3",
         quick},
        {"a stall inside the phone's document",
         {hi, expect("HelloBWv1"), tellClock(), ask(nowUnix()), raw(QStringLiteral("100") + QChar(0) + "<bell"),
          closed()},
         silent + "4",
         quick},
        {"a stall before the goodbye",
         {hi, expect("HelloBWv1"), tellClock(), ask(nowUnix()),
          QJsonObject{{"do", "send"}, {"document", "<nothing/>"}}, closed()},
         silent + "5",
         quick},
        {"one byte every 300 ms", {QJsonObject{{"do", "trickle"}, {"bytes", "HelloAgainBWv1 K-1 My Phone"}, {"every_ms", 300}}},
         QStringLiteral("Device sync connection closed: not done in time at stage 0"), trickling},
    });
}

// While the user looks at the permission dialog the phone waits without
// being timed out.
TEST_F(ConnectionLimitsTest, NoTimeOutWhileTheDialogIsOpen) {
    using namespace step;
    DeviceSyncLimits quick;
    quick.IdleMs = 400;
    quick.OverallMs = 1200;
    // The answer comes after 2500 ms, later than both limits, so the hello arrives only if neither
    // clock runs while the dialog is open.
    dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 2500}};
    startServer(quick);
    const PeerRun run = runPeer({hello("HelloBWv1", "K-2", "Slow Reader"), expect("HelloBWv1")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey("K-2")->SyncAllowed, SyncDevice::Yes);
}

TEST_F(ConnectionLimitsTest, Connections) {
    startServer();
    const quint16 port = server->Port();
    // 100 connections opened and dropped: none stays behind.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(s.waitForConnected(5000));
        // Every second connection leaves an unfinished message behind: 16 bytes with no NUL.
        if (i % 2)
            s.write("HelloAgainBWv1 K", 16);
        s.waitForBytesWritten(1000);
        s.disconnectFromHost();
        // The server takes its connections on the event loop.
        QCoreApplication::processEvents();
    }
    // An empty list alone could also mean that the server had not taken the connections yet, so
    // the 100 log lines are waited for too.
    ASSERT_TRUE(waitUntil(
        [&] {
            return logs.msgs().filter("MessageParser connected: ").size() == 100 && server->MySockets.isEmpty();
        },
        20000))
        << server->MySockets.size();

    // Nine at once: the ninth is refused.
    const qsizetype mark = Debug::WarningHistory().size();
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < 9; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(open.back()->waitForConnected(5000));
        // Waiting after each one fixes the order in which they are taken. For the ninth the count
        // is 8 already, so its refusal is read from its own state below.
        ASSERT_TRUE(waitUntil([&] { return server->MySockets.size() == std::min(i + 1, 8); }));
    }
    ASSERT_TRUE(waitUntil([&] { return open.back()->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server->MySockets.size(), 8);
    EXPECT_TRUE(warningsSince(mark).contains("Device sync connection refused: 8 connections are open"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(open[size_t(i)]->state(), QAbstractSocket::ConnectedState) << i;
}
