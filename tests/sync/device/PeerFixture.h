#pragma once

// The device sync server on loopback with the scripted phone of
// tests/peers/ talking to it: the records fixture with device sync on, a
// DNS-SD layer that only records, and dialogs the test answers.

#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/dnssd/DnsSd.h"
#include "sync/device/DeviceSyncDialogs.h"
#include "sync/device/MessageParser.h"
#include "sync/device/MessageServer.h"
#include "sync/device/NetworkUtils.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

// Answers the questions of device sync as a test says: at once, after a
// delay, or never (the test answers a waiting question itself).
class ScriptedDeviceSyncDialogs : public DeviceSyncDialogs {
public:
    void AskPermission(const QString& deviceName, std::function<void(Answer)> answered) override {
        asked << deviceName;
        if (!answers.isEmpty()) {
            const auto next = answers.takeFirst();
            QTimer::singleShot(next.second, [answered, answer = next.first] { answered(answer); });
        } else {
            waiting.push_back(std::move(answered));
        }
    }
    void AskUpdate(const QString& text, std::function<void(bool)> answered) override {
        updates << text;
        QTimer::singleShot(0, [answered, yes = updateYes] { answered(yes); });
    }
    void OpenPage(const QUrl& page) override { opened << page; }

    // Each permission question takes the next answer, given after the delay.
    QList<std::pair<Answer, int>> answers;
    std::vector<std::function<void(Answer)>> waiting;
    QStringList asked;
    QStringList updates;
    bool updateYes = false;
    QList<QUrl> opened;
};

class PeerFixture : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        DnsSd::setInstance(&dnssd);
        DeviceSyncDialogs::setInstance(&dialogs);
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { boxes << m; });
        ASSERT_TRUE(work.isValid());
        app->Prefs->WinPrefsSyncWifi = false;
        xmlUtils::CurrentDelta = 0;
    }
    void TearDown() override {
        server.reset();
        NetworkUtils::Withdraw();
        NetworkUtils::TakeLastDataReceived();
        NetworkUtils::TakeLastDataSent();
        ModuleMsgBoxThreadSafe::setPresenter({});
        DeviceSyncDialogs::setInstance(nullptr);
        DnsSd::setInstance(nullptr);
        DeviceSyncFixture::TearDown();
    }

    // The server on loopback, device sync switched on.
    void startServer(const DeviceSyncLimits& limits = DeviceSyncLimits()) {
        server = std::make_unique<MessageServer>(false, QHostAddress::LocalHost, limits);
        app->Prefs->SetWinPrefsSyncWifi(true);
        ASSERT_TRUE(server->Listening());
    }

    std::shared_ptr<SyncDevice> pair(const QString& key, const QString& name, int permission) {
        app->SyncKeyKeeper->AddSyncKey(key, name);
        auto device = app->SyncKeyKeeper->GetDeviceByKey(key);
        device->SyncAllowed = permission;
        return device;
    }

    struct PeerRun {
        int exitCode = -1;
        QStringList transcript;  // the lines without their times
        QJsonObject store;       // the phone's records at the end
        QByteArray received;     // the last document it received
        QString output;
    };

    QString peerScript() const { return TestFiles::fixtures(QStringLiteral("../peers/mobile_peer.py")); }

    // Starts the phone on the script; the event loop must run meanwhile.
    std::unique_ptr<QProcess> startPeer(const QJsonArray& script, QStringList args = {}) {
        const QString name = QString::number(++mPeers);
        const QString scriptPath = work.filePath(QStringLiteral("script-") + name + QStringLiteral(".json"));
        TestFiles::writeFile(scriptPath, QJsonDocument(script).toJson());
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        args = QStringList{peerScript(), QStringLiteral("--script"), scriptPath, QStringLiteral("--dump"),
                           work.filePath(QStringLiteral("dump-") + name + QStringLiteral(".json")),
                           QStringLiteral("--port"), QString::number(server ? server->Port() : 0),
                           QStringLiteral("--now"), QString::number(nowUnix())} +
               args;
        p->setProperty("dump", work.filePath(QStringLiteral("dump-") + name + QStringLiteral(".json")));
        p->start(QStringLiteral("python3"), args);
        return p;
    }

    PeerRun finish(QProcess& p, int timeoutMs = 60000) {
        PeerRun run;
        const bool done = waitUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
        if (!done) {
            p.kill();  // the peer this test started
            p.waitForFinished(5000);
        }
        // Whatever the server still owes (a document being applied, a
        // connection ending) settles.
        waitUntil([] { return false; }, 100);
        flush();
        run.output = QString::fromUtf8(p.readAll());
        for (const QString& line : run.output.split(QLatin1Char('\n'))) {
            const qsizetype bracket = line.indexOf(QLatin1String("] "));
            if (line.startsWith(QLatin1Char('[')) && bracket > 0)
                run.transcript << line.mid(bracket + 2);
        }
        run.exitCode = done ? p.exitCode() : -1;
        const QString dump = p.property("dump").toString();
        run.store = QJsonDocument::fromJson(TestFiles::readFile(dump)).object();
        run.received = TestFiles::readFile(dump + QStringLiteral(".received.xml"));
        return run;
    }

    PeerRun runPeer(const QJsonArray& script, QStringList args = {}, int timeoutMs = 60000) {
        auto p = startPeer(script, std::move(args));
        return finish(*p, timeoutMs);
    }

    // True when the lines appear in the transcript in this order.
    static bool inOrder(const QStringList& transcript, const QStringList& lines) {
        qsizetype at = 0;
        for (const QString& line : lines) {
            while (at < transcript.size() && transcript[at] != line)
                ++at;
            if (at == transcript.size())
                return false;
            ++at;
        }
        return true;
    }

    // The warnings logged since the mark.
    QString warningsSince(qsizetype mark) const { return Debug::WarningHistory().mid(mark); }

    MemoryDnsSd dnssd;
    ScriptedDeviceSyncDialogs dialogs;
    QStringList boxes;
    LogCapture logs;
    QTemporaryDir work{TestHome::path() + QStringLiteral("/peer-XXXXXX")};
    std::unique_ptr<MessageServer> server;

private:
    int mPeers = 0;
};

// Steps of a phone's script.
namespace step {
inline QJsonObject hello(const QString& word, const QString& key, const QString& name) {
    return {{"do", "hello"}, {"word", word}, {"key", key}, {"name", name}};
}
inline QJsonObject raw(const QString& bytes) {
    return {{"do", "raw"}, {"bytes", bytes}};
}
inline QJsonObject expect(const QString& reply) {
    return {{"do", "expect"}, {"reply", reply}};
}
inline QJsonObject closed(int withinSeconds = 20) {
    return {{"do", "expect"}, {"closed", true}, {"within_s", withinSeconds}};
}
inline QJsonObject silence(int ms) {
    return {{"do", "expect"}, {"silence_ms", ms}};
}
inline QJsonObject tellClock() {
    return {{"do", "clock"}};
}
inline QJsonObject ask(qint64 since) {
    return {{"do", "ask"}, {"since", since}};
}
inline QJsonObject apply() {
    return {{"do", "apply"}};
}
inline QJsonObject send() {
    return {{"do", "send"}};
}
inline QJsonObject goodbye(const QString& text = QStringLiteral("Goodbye")) {
    return {{"do", "goodbye"}, {"text", text}};
}
inline QJsonObject pause(int ms) {
    return {{"do", "pause"}, {"ms", ms}};
}
inline QJsonObject with(QJsonObject s, const char* key, const QJsonValue& value) {
    s.insert(QLatin1String(key), value);
    return s;
}
}  // namespace step
