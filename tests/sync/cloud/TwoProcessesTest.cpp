// Two controllers in two processes, each with its own throwaway home, one
// account, the real helper and the stand-in sync server: a session written
// on A reaches B's records after B's cycle, and B's edit and deletion reach
// A's records after A's.
#include "tests/sync/cloud/HelperFixture.h"

#include "tests/support/TestFiles.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Both picks the role and carries the data: "base address|report path". When it is unset,
// SecondDevice skips; when it is set, the starting test skips, so a child never starts a child of
// its own.
const char* const kPeerVariable = "BELLWICK_CLOUD_PEER";

class CloudPeer : public HelperFixture {
protected:
    // Looks sessions up by their notes, because this process has no pointer or UID from the one
    // that made them. The first match wins, and null means the session hasn't arrived.
    std::shared_ptr<Session> sessionWithNotes(const QString& notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == notes)
                return s;
        return nullptr;
    }
};

// The second process: runs only when the first starts it.
TEST_F(CloudPeer, SecondDevice) {
    const QStringList peer = qEnvironmentVariable(kPeerVariable).split('|');
    // An unset variable splits into one empty string, so the size is 1 and the test skips. A '|'
    // inside the report path would give 3 parts and skip as well.
    if (peer.size() != 2)
        GTEST_SKIP() << "started by CloudPeer.TwoControllersInTwoProcesses";
    signIn(peer[0]);
    QStringList report;
    report << (cycle() ? "cycle ok" : "cycle failed");
    auto written = sessionWithNotes("written on A");
    auto doomed = sessionWithNotes("to delete");
    report << (written ? "has written" : "lacks written") << (doomed ? "has doomed" : "lacks doomed");
    // If either session is missing, the report ends after three lines, which tells the starting
    // process how far this one got.
    if (written && doomed) {
        advance(600);
        written->SetComment("edited on B");
        report << (dravik->WriteToLocalDB(written) ? "edit written" : "edit not written");
        // The deletion is stored through the same local write as an edit, and the cycle below has
        // to carry both.
        doomed->Delete(false, nullptr, true, false);
        report << (dravik->WriteToLocalDB(doomed) ? "delete written" : "delete not written");
        report << (cycle() ? "pushed" : "push failed");
    }
    TestFiles::writeFile(peer[1], report.join('\n').toUtf8());
}

TEST_F(CloudPeer, TwoControllersInTwoProcesses) {
    if (qEnvironmentVariableIsSet(kPeerVariable))
        GTEST_SKIP();
    QTemporaryDir state;
    QProcess server;
    server.start(QStringLiteral("python3"), {TestFiles::fixtures(QStringLiteral("../servers/sync_server.py")),
                                             "--state", state.path(), "--lifetime", "240"});
    ASSERT_TRUE(server.waitForReadyRead(20000));
    const QString base = "http://127.0.0.1:" + QString::fromLatin1(server.readLine().trimmed().mid(5));
    {
        QNetworkAccessManager manager;
        QFile schema(TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json")));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        QNetworkRequest request(QUrl(base + "/admin/create?db=bellwick"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = manager.post(
            request, "{\"schema\":" + schema.readAll() + ",\"users\":[[\"ann@example.org\",\"pw\",true]],\"rows\":{}}");
        // The post returns at once and finished comes through the event loop, so connecting after
        // posting misses nothing. The account must exist before signIn below.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_EQ(reply->readAll(), "created");
        delete reply;
    }

    signIn(base);
    auto project = newProject("Shared work");
    ASSERT_TRUE(dravik->WriteToLocalDB(project));
    auto written = newSession(project, 600, "written on A");
    auto doomed = newSession(project, 300, "to delete");
    ASSERT_TRUE(dravik->WriteToLocalDB(written));
    ASSERT_TRUE(dravik->WriteToLocalDB(doomed));
    // This must succeed before the peer starts, since B can only receive what the server already
    // holds.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Device B: another process, another home.
    QTemporaryDir out;
    const QString result = out.filePath("peer.txt");
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerVariable), base + "|" + result);
    // The child gets a copy of this environment, and a home set here would otherwise be passed on
    // to B.
    env.remove(QStringLiteral("BELLWICK_HOME"));
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CloudPeer.SecondDevice"});
    ASSERT_TRUE(peer.waitForFinished(110000));
    const QByteArray log = peer.readAll();
    // A skipped test also exits with 0, so it is the report compared below that proves B did its
    // work.
    EXPECT_EQ(peer.exitCode(), 0) << log.toStdString();
    EXPECT_EQ(TestFiles::readFile(result),
              "cycle ok\nhas written\nhas doomed\nedit written\ndelete written\npushed")
        << log.toStdString();

    // Back on A: the edit and the deletion arrive with A's next cycle.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    // Reads through the pointer made before B ran, so the incoming edit must land in the existing
    // object, not in a replacement.
    EXPECT_EQ(written->Comment(), "edited on B");
    EXPECT_EQ(app->SessionKeeper->GetSession(doomed->UID), nullptr);
    server.kill();
    server.waitForFinished();
}

}  // namespace
