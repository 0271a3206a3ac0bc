// The connectivity probe and the sync server check against loopback
// stand-ins; the local sync database's file, its opening and its backup.
#include "tests/sync/cloud/CloudFixture.h"

#include "platform/files/FolderItem.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Answers every request with one status and body, after a delay (or never).
class LoopbackServer : public QObject {
public:
    // Port 0 lets the system pick a free port, which url() reads back, so servers in different
    // tests can't collide. The handlers read the public fields while a request is being served, so
    // a test changes the next answer by assigning them, with no restart.
    LoopbackServer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++requests;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // When silent, the connection stays open and unanswered, so the client ends
                    // the wait by its own timeout, not by a refusal or a closed socket.
                    if (!s->readAll().contains("\r\n\r\n") || silent)
                        return;
                    // The socket is the timer's context: if it is destroyed before the delay runs
                    // out, the reply is dropped instead of being written to a deleted object.
                    QTimer::singleShot(delayMs, s, [this, s] {
                        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                        s->disconnectFromHost();
                    });
                });
            }
        });
    }
    QString url(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()) + path;
    }
    QTcpServer server;
    int status = 200;
    QByteArray body;
    int delayMs = 0;
    bool silent = false;
    // Counts accepted connections; every answer closes its connection, so each answered request
    // adds one.
    int requests = 0;
};

class Endpoints : public CloudFixture {};

TEST_F(Endpoints, ConnectivityProbe) {
    LoopbackServer probe;
    dravik->Settings.ProbeURL = probe.url("/ncsi.txt");
    dravik->Settings.ProbeBody = "Microsoft NCSI";
    dravik->Settings.ProbeName = "localhost";
    dravik->Settings.ProbeAddress = "127.0.0.1";
    struct Row {
        const char* name;
        int status;
        QByteArray body;
        int delayMs;
        const char* address;
        bool expected;
    };
    // Each failing row departs from a good answer in one respect only, so a wrong result points at
    // the one check that let it through.
    const Row rows[] = {
        {"correct (letter case ignored)", 200, "microsoft ncsi", 0, "127.0.0.1", true},
        {"a sign-in page instead of the probe", 200, "<html>sign in</html>", 0, "127.0.0.1", false},
        {"status other than 200", 404, "Microsoft NCSI", 0, "127.0.0.1", false},
        {"the name resolves to another address", 200, "Microsoft NCSI", 0, "10.9.9.9", false},
        {"slower than 3 s", 200, "Microsoft NCSI", 3500, "127.0.0.1", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        probe.status = r.status;
        probe.body = r.body;
        probe.delayMs = r.delayMs;
        dravik->Settings.ProbeAddress = QString::fromLatin1(r.address);
        // Made anew for each row, so the count of log lines below covers this row's call alone.
        LogCapture logs;
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(dravik->isInternetAvailable(), r.expected);
        // 3400 ms lies between the 3 s limit and the slow row's answer at 3500 ms, so passing
        // shows that the call gave up before the answer came.
        EXPECT_LT(took.elapsed(), 3400);
        if (r.delayMs > 3000)
            EXPECT_TRUE(logs.msgs().filter("Error. Took").size() == 1);
    }
    // Safe mode: false at once, without a request.
    const int before = probe.requests;
    app->SafeMode = true;
    EXPECT_FALSE(dravik->isInternetAvailable());
    // The last row's 3500 ms delay is still set, so a false result could also come from a timeout;
    // the unchanged count is what shows that nothing was asked.
    EXPECT_EQ(probe.requests, before);
    // Switched off before the next check, whose false would otherwise come from safe mode and say
    // nothing about the host.
    app->SafeMode = false;
    // Plain http to a host that is not loopback is never asked.
    dravik->Settings.ProbeURL = "http://example.org/ncsi.txt";
    EXPECT_FALSE(dravik->isInternetAvailable());
}

TEST_F(Endpoints, SyncServerCheck) {
    LoopbackServer sync;
    dravik->Settings.SyncServer = sync.url();
    struct Row {
        int status;
        bool silent;
        bool expected;
        bool warning;
    };
    // An error status is an answer and gives false without a warning; only the server that never
    // answers gives false with one.
    for (const Row& r : {Row{200, false, true, false}, Row{404, false, false, false}, Row{500, false, false, false},
                         Row{200, true, false, true}}) {
        SCOPED_TRACE(r.status);
        sync.status = r.status;
        sync.silent = r.silent;
        // Moves the starting point to the present end of the history, so that a warning from an
        // earlier row isn't counted for this one.
        historyStart = Debug::WarningHistory().size();
        EXPECT_EQ(dravik->isDSSSyncServiceAvailable(1), r.expected);
        EXPECT_EQ(newWarnings().contains("DravikBase.isDSSSyncServiceAvailable Network exception "), r.warning);
    }
}

TEST_F(Endpoints, LocalDatabaseOpenPrepareAndBackup) {
    // Not a database: the first pragma that reads the file fails.
    const QString bad = QStringLiteral("junk@example.org");
    TestFiles::writeFile(DravikBase::LocalDBPath(bad), QByteArray(4096, 'x'));
    EXPECT_FALSE(dravik->OpenDBForUser(bad, "pw", 5));
    EXPECT_TRUE(newWarnings().contains("Could not turn on WAL Mode: file is not a database"));
    // The failed call was given 5, so 77 shows that the user fields aren't touched until the
    // database has opened.
    EXPECT_EQ(dravik->CurrentUserID, 77) << "user fields unchanged";
    QFile::remove(DravikBase::LocalDBPath(bad));

    // Two accounts in turn: each its own file, the second replacing the first.
    const QString second = QStringLiteral("bo@example.org");
    syncdb::make(DravikBase::LocalDBPath(second));
    ASSERT_TRUE(dravik->OpenDBForUser(second, "pw2", 501));
    dravik->DB.exec("INSERT INTO client (guid, name) VALUES ('L-bo', 'Bo''s')");
    // The row went into the second account's file, so the first one's, which peek still reads, has
    // none.
    EXPECT_EQ(peek->one("SELECT count(*) FROM client WHERE guid = 'L-bo'"), "0");
    EXPECT_EQ(dravik->mCurrentUserName, second);
    EXPECT_EQ(dravik->CurrentUserID, 501);

    // Backup onto an existing file: it becomes a copy of the open database.
    const QString target = helperDir.filePath("backup.sqlite");
    TestFiles::writeFile(target, "old content");
    QFile::remove(target);
    {
        // The inner scope closes this connection before the backup writes to the same file. The
        // table made here shows later whether the backup replaced the old content or merged into
        // it.
        syncdb::Peek old(target);
        old.exec("CREATE TABLE leftover (x)");
    }
    EXPECT_TRUE(dravik->BackupLocalDB(FolderItem(target)));
    syncdb::Peek copy(target);
    EXPECT_EQ(copy.one("SELECT name FROM client WHERE guid = 'L-bo'"), "Bo's");
    EXPECT_EQ(copy.one("SELECT count(*) FROM sqlite_master WHERE name = 'leftover'"), "0");
    // Closed before its files are removed, and also what leaves no database open for the last
    // check.
    dravik->DB.close();
    // In WAL mode SQLite keeps the -wal and -shm files beside the database, so they are removed
    // with it.
    for (const char* s : {"", "-wal", "-shm"})
        QFile::remove(DravikBase::LocalDBPath(second) + QString::fromLatin1(s));

    // Before any sign-in: false, an empty destination left behind.
    const QString early = helperDir.filePath("early.sqlite");
    EXPECT_FALSE(dravik->BackupLocalDB(FolderItem(early)));
    // The destination exists even after a failed backup, so a caller must go by the return value,
    // not by the file's presence.
    EXPECT_TRUE(QFile::exists(early));
    EXPECT_EQ(QFileInfo(early).size(), 0);
}

}  // namespace
