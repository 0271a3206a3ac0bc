/*
 * Tests that only one copy of the program works at a time: the first detector on a folder takes a
 * lock and listens on a socket, and a later one passes its document or a request to come forward
 * to the first and then quits. Recorders stand in for the program's reactions and count them. Some
 * tests put both detectors in one process, others start this test program or the real one as a
 * separate process. Handover is asynchronous, so the tests run the event loop until the expected
 * count changes or a time limit passes.
 */
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/DupeAppDetector.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

// The second copy is this test program started again with these variables;
// it runs only SecondCopy.HandsOverAndQuits.
static const char* kFolderVar = "BELLWICK_TEST_INSTANCE_FOLDER";
static const char* kDocumentVar = "BELLWICK_TEST_INSTANCE_DOCUMENT";

namespace {

using TestFiles::writeFile;

// Counts what a detector asks for instead of doing it. The callbacks keep a pointer to this
// object, so it has to outlive its detector; the tests declare it first, since locals are
// destroyed in reverse order.
struct Recorder {
    QStringList opened;
    int fronts = 0;
    int shown = 0;
    int quits = 0;

    DupeAppDetector::Actions actions() {
        // The callbacks are matched by position, so their order must follow that of the fields in
        // Actions. The first one returns true to report the document as opened.
        return {
            [this](const QString& path) { opened << path; return true; },
            [this] { ++fronts; },
            [this] { ++shown; },
            [this] { ++quits; },
        };
    }
};

// Runs the event loop until done() holds or the time is up.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more after the loop, so a condition met during the last round of events still
    // counts even if the time has run out.
    return done();
}

// The exit code stays -1 unless the process ended normally, so a crash can't pass for success.
struct SecondCopyResult {
    int exitCode = -1;
    QString output;
};

// Starts this test program again as the second copy and gathers its result. The wait needs two
// things: the process has ended and firstCopyDone() holds, because the message may still be on its
// way through the first copy's event loop when the second has already gone. Blocking in
// waitForFinished() instead would keep the first copy from answering.
SecondCopyResult startSecondCopy(const QString& folder, const QString& document, Recorder& first,
                                 const std::function<bool()>& firstCopyDone) {
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFolderVar, folder);
    env.insert(kDocumentVar, document);
    copy.setProcessEnvironment(env);
    // Error output is merged in, so a failed check in the second copy shows up in the first copy's
    // failure text.
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecondCopy.HandsOverAndQuits"});
    // The first copy keeps serving its socket while the second one runs.
    runUntil([&] { return copy.state() == QProcess::NotRunning && firstCopyDone(); }, 60000);
    (void)first;
    SecondCopyResult result;
    result.exitCode = copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
    result.output = QString::fromUtf8(copy.readAll());
    return result;
}

}  // namespace

// Body of the second copy (skipped in a normal run).
TEST(SecondCopy, HandsOverAndQuits) {
    const QString folder = qEnvironmentVariable(kFolderVar);
    // In a normal run the variable isn't set, and the test skips itself rather than act as a
    // second copy of nothing.
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the second copy of a single-instance test";
    Recorder dupe;
    DupeAppDetector detector(dupe.actions(), folder);
    // The first copy must already be running on this folder, or this detector would become the
    // first itself and have nobody to hand over to.
    ASSERT_TRUE(detector.WeAreADupeApp());
    ASSERT_TRUE(detector.AnotherAppExists());
    const QString document = qEnvironmentVariable(kDocumentVar);
    if (document.isEmpty())
        detector.AppLaunchWithNewDocument();
    else
        detector.AppLaunchWithOpenDocument(FolderItem(document));
    // The request to quit can come after the launch call has returned, so events are processed
    // until it arrives.
    ASSERT_TRUE(runUntil([&] { return dupe.quits > 0; }));
    EXPECT_EQ(dupe.quits, 1);
    EXPECT_TRUE(dupe.opened.isEmpty()) << "a second copy opens nothing itself";
}

class SingleInstance : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path(); }
};

TEST_F(SingleInstance, SecondCopyHandsItsDocumentToTheFirstAndQuits) {
    Recorder first;
    DupeAppDetector detector(first.actions(), folder());
    // Constructing the first detector takes the lock, which has to happen before the second
    // process is started.
    ASSERT_FALSE(detector.WeAreADupeApp());
    EXPECT_FALSE(detector.AnotherAppExists());
    // Masks out all but the group's and others' read and write bits; none of them may be set.
    EXPECT_EQ(QFileInfo(detector.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                                                QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions()) << "the socket is reachable by its user only";

    const QString document = dir.path() + "/My Hours.bwd";
    writeFile(document, "###Created by Bellwick\n");
    const SecondCopyResult copy =
        startSecondCopy(folder(), document, first, [&] { return !first.opened.isEmpty(); });
    EXPECT_EQ(copy.exitCode, 0) << copy.output.toStdString();
    // A skipped test would also end with exit code 0, so the output is checked for a test that
    // really passed.
    EXPECT_TRUE(copy.output.contains("[  PASSED  ] 1 test")) << copy.output.toStdString();
    EXPECT_EQ(first.opened, QStringList{document});
    // Opening a handed-over document also brings the first copy forward once. The launch without a
    // document below therefore waits for a count of 2.
    EXPECT_EQ(first.fronts, 1);
    EXPECT_EQ(first.quits, 0);

    // A launch without a document only brings the first copy forward.
    const SecondCopyResult front =
        startSecondCopy(folder(), QString(), first, [&] { return first.fronts == 2; });
    EXPECT_EQ(front.exitCode, 0) << front.output.toStdString();
    EXPECT_EQ(first.fronts, 2);
    EXPECT_EQ(first.opened.size(), 1);
}

TEST_F(SingleInstance, SecondCopyRefusedPathIsNotOpened) {
    Recorder first;
    DupeAppDetector detector(first.actions(), folder());
    const QString notes = dir.path() + "/notes.txt";
    writeFile(notes, "not a data file");
    const qsizetype before = Debug::WarningHistory().size();
    const SecondCopyResult copy =
        startSecondCopy(folder(), notes, first, [&] { return first.shown > 0; });
    // The second copy ends normally although its document is refused; the refusal shows only in
    // the first copy, as a warning and without a request to come forward.
    EXPECT_EQ(copy.exitCode, 0) << copy.output.toStdString();
    EXPECT_TRUE(first.opened.isEmpty());
    EXPECT_EQ(first.fronts, 0);
    EXPECT_TRUE(Debug::WarningHistory().mid(before).contains(
        "MySpiffyIPCSocket.DataAvailable: Received unknown message: " + notes));
}

// What arrives on the socket is checked before anything is opened.
TEST_F(SingleInstance, OnlyReadableDataFilesAreOpened) {
    Recorder first;
    DupeAppDetector detector(first.actions(), folder());
    const QString good = dir.path() + "/Data.BWD";
    // The content is no data file header, so this file is accepted by its extension alone, and in
    // capitals.
    writeFile(good, "x");
    // A folder with the right extension: the name alone must not be enough.
    QDir().mkpath(dir.path() + "/Folder.bwd");
    QFile::link(good, dir.path() + "/link.bwd");
    // Data files under other names are known by their first line, in the
    // encodings a data file is read in; other text under such names is not.
    const QString unnamed = dir.path() + "/Bellwick Data";
    writeFile(unnamed, "###BELLWICK DATA FILE stored in file version 24\n24\n");
    const QString wide = dir.path() + "/Work (UTF-16).txt";
    // The byte order mark FF FE announces UTF-16 with the low byte first, so the loop writes each
    // character's low byte before its high byte. '#' becomes 23 00.
    QByteArray wideBytes("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("###Bellwick Data File stored in file version 24\n"))
        wideBytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    writeFile(wide, wideBytes);
    const QString notes = dir.path() + "/Notes.txt";
    // Nearly the same words, but with two '#' signs and a space where a data file has three and
    // none, so it must be refused.
    writeFile(notes, "## Bellwick Data File, as a heading\n");
    struct Row { QByteArray message; bool opened; };
    // The link counts as its target and is opened, whereas "Data.BWD" is refused because it is not
    // a full path, though a file of that name is in the folder. The message with a zero byte needs
    // its length of 12 given, since a plain string would end after "/tmp/a". The last one is 10
    // bytes over the limit.
    const QList<Row> rows = {
        {good.toUtf8(), true},
        {unnamed.toUtf8(), true},
        {wide.toUtf8(), true},
        {notes.toUtf8(), false},
        {(dir.path() + "/link.bwd").toUtf8(), true},
        {(dir.path() + "/missing.bwd").toUtf8(), false},
        {(dir.path() + "/Folder.bwd").toUtf8(), false},
        {"Data.BWD", false},
        {"/etc/passwd", false},
        {QByteArray("/tmp/a\0b.bwd", 12), false},
        {QByteArray(DupeAppDetector::kMaxMessageBytes + 10, 'a'), false},
    };
    for (const Row& row : rows) {
        first.opened.clear();
        // This count rises for accepted and refused messages alike, so it tells when a message has
        // been dealt with. Waiting for an opened document would run out of time on each refused
        // row.
        const int shownBefore = first.shown;
        QLocalSocket peer;
        peer.connectToServer(detector.socketPath());
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(row.message);
        peer.waitForBytesWritten(2000);
        peer.disconnectFromServer();
        const bool oversized = row.message.size() > DupeAppDetector::kMaxMessageBytes;
        // An oversized message isn't required to raise the count, so the wait for it is short: 300
        // ms in which a wrong opening could show.
        const bool handled = runUntil([&] { return first.shown > shownBefore; }, oversized ? 300 : 3000);
        EXPECT_EQ(!first.opened.isEmpty(), row.opened) << row.message.left(60).toStdString();
        if (!oversized) {
            EXPECT_TRUE(handled) << row.message.left(60).toStdString();
        }
    }
}

// Only a copy run by the same user may hand anything over; the kernel says
// who connected. Here the detector is told to expect another user.
TEST_F(SingleInstance, PeersOfAnotherUserAreDropped) {
    Recorder first;
    DupeAppDetector detector(first.actions(), folder());
    ASSERT_FALSE(detector.WeAreADupeApp());
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
    const auto sendFront = [&] {
        QLocalSocket peer;
        peer.connectToServer(detector.socketPath());
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write("?front?");
        peer.waitForBytesWritten(2000);
        peer.disconnectFromServer();
    };

    // Any number other than our own will do: the connection really comes from this user, and one
    // more than that makes it look foreign.
    detector.SetAllowedPeerUidForTests(uint(::getuid()) + 1);
    const qsizetype before = Debug::WarningHistory().size();
    sendFront();
    const QString dropped = QString("DupeAppDetector: connection from user %1").arg(::getuid());
    EXPECT_TRUE(runUntil([&] { return Debug::WarningHistory().mid(before).contains(dropped); }, 5000))
        << Debug::WarningHistory().mid(before).toStdString();
    // The warning has been seen, but a request wrongly let through could still arrive, so events
    // run a little longer before the counts are checked.
    runUntil([&] { return first.fronts > 0; }, 300);
    EXPECT_EQ(first.fronts, 0);
    EXPECT_EQ(first.shown, 0);

    // The same message with the right user must get through; this shows that the silence above
    // came from the user check and not from a broken connection.
    detector.SetAllowedPeerUidForTests(uint(::getuid()));
    sendFront();
    EXPECT_TRUE(runUntil([&] { return first.fronts == 1; }, 5000)) << "the same user is heard";
}

TEST_F(SingleInstance, LockDoesNotDependOnTheApplicationSupportFolder) {
    // A home in which the application-support folder cannot exist.
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/.local/share");
    // A plain file sits where the folder would go, so the folder can't be created.
    writeFile(home.path() + "/.local/share/Bellwick", "in the way");
    const QByteArray saved = qgetenv("BELLWICK_HOME");
    // Set before the detectors are made, because they are given no folder here and must find their
    // own place. The variable belongs to the whole process, so the old value is put back at the
    // end.
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    Recorder first;
    Recorder second;
    {
        // Two detectors in one process act as the first and second copy. Leaving the block
        // destroys both, which releases the lock for the one made afterwards.
        DupeAppDetector one(first.actions());
        DupeAppDetector two(second.actions());
        EXPECT_FALSE(one.WeAreADupeApp());
        EXPECT_TRUE(two.WeAreADupeApp());
        EXPECT_EQ(second.quits, 0) << "it reached the first copy";
    }
    // The first copy gone, the next one is first again.
    DupeAppDetector three(first.actions());
    EXPECT_FALSE(three.WeAreADupeApp());
    qputenv("BELLWICK_HOME", saved);
}

// The lock's place taken by a folder, a named pipe or a link to a folder:
// the lock cannot be a file there, yet a second copy must still find the
// first (two copies on one data file save over each other's work), and the
// thing in the lock's place is left as it was.
TEST_F(SingleInstance, ASecondCopyIsFoundWhateverStandsInTheLocksPlace) {
    // Each row names a case and a function that puts something at the lock's path; it returns
    // false if that fails, and the test then stops instead of checking an empty folder.
    const struct {
        const char* id;
        std::function<bool(const QString& lock, const QString& elsewhere)> put;
    } rows[] = {
        {"C3 a folder", [](const QString& lock, const QString&) { return QDir().mkpath(lock); }},
        {"C3 a named pipe",
         [](const QString& lock, const QString&) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"C3 a link to a folder",
         [](const QString& lock, const QString& elsewhere) {
             return QDir().mkpath(elsewhere) && QFile::link(elsewhere, lock);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // A new folder for each row, so nothing left from one case affects the next.
        QTemporaryDir here;
        const QString lock = here.path() + "/BellwickSocket.lock";
        ASSERT_TRUE(row.put(lock, here.path() + "/elsewhere"));
        const QFileInfo before(lock);
        Recorder first;
        Recorder second;
        {
            DupeAppDetector one(first.actions(), here.path());
            DupeAppDetector two(second.actions(), here.path());
            EXPECT_FALSE(one.WeAreADupeApp());
            EXPECT_TRUE(two.WeAreADupeApp());
            // A second copy that can't reach the first asks to quit while it is being constructed,
            // so a count of 0 means that the connection worked.
            EXPECT_EQ(second.quits, 0) << "it reached the first copy";
        }
        const QFileInfo after(lock);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        // exists() follows links and is false for a link without a target, so the link itself is
        // asked about as well.
        EXPECT_TRUE(after.exists() || after.isSymLink());
    }
}

// Calls the error handler directly. 50 timeouts stay silent, the closed connection isn't counted,
// and the 51st and 52nd errors add one warning each, so Errors() ends at 50 + 1 + 1 = 52.
TEST_F(SingleInstance, RepeatedSocketErrorsAreReportedFromThe51stOn) {
    Recorder first;
    DupeAppDetector detector(first.actions(), folder());
    auto difficulties = [] { return Debug::WarningHistory().count("Network access difficulty."); };
    // Warnings from earlier tests may already be in the history, so the checks compare with this
    // starting count.
    const qsizetype before = difficulties();
    for (int i = 0; i < 50; ++i)
        detector.Event_Error(QLocalSocket::SocketTimeoutError);
    detector.Event_Error(QLocalSocket::PeerClosedError);
    EXPECT_EQ(difficulties(), before) << "50 errors, and a normal hang-up is no error";
    detector.Event_Error(QLocalSocket::ConnectionError);
    EXPECT_EQ(difficulties(), before + 1);
    detector.Event_Error(QLocalSocket::UnknownSocketError);
    EXPECT_EQ(difficulties(), before + 2);
    EXPECT_EQ(detector.Errors(), 52);
}

TEST_F(SingleInstance, StaleSocketOfACrashedCopyIsReplaced) {
    // An ordinary file at the socket's path stands for what a crash leaves. Nobody holds the lock,
    // so the new detector is the first copy and has to listen there despite the file.
    writeFile(folder() + "/BellwickSocket", "left behind");
    Recorder first;
    DupeAppDetector detector(first.actions(), folder());
    EXPECT_FALSE(detector.WeAreADupeApp());
    QLocalSocket peer;
    peer.connectToServer(detector.socketPath());
    // Connecting proves that a live socket has taken the file's place; the path's mere existence
    // would not.
    EXPECT_TRUE(peer.waitForConnected(2000));
}

TEST_F(SingleInstance, DupeThatCannotReachTheFirstCopyQuits) {
    // Someone holds the lock but nobody listens.
    Recorder holder;
    auto* first = new DupeAppDetector(holder.actions(), folder());
    // Removing the socket's path makes the first copy unreachable by name while its lock stays
    // held.
    QFile::remove(first->socketPath());
    Recorder dupe;
    const qsizetype before = Debug::WarningHistory().size();
    DupeAppDetector second(dupe.actions(), folder());
    EXPECT_TRUE(second.WeAreADupeApp());
    // The count is already 1 after construction, without the test running the event loop.
    EXPECT_EQ(dupe.quits, 1);
    EXPECT_TRUE(Debug::WarningHistory().mid(before).contains(
        "Couldn't communicate with other Bellwick currently running. Please close one of the two copies"));
    delete first;
}

// The real program: while one Bellwick runs, a second one started with a
// document hands it over and ends by itself, without starting its services.
TEST(SingleInstanceProgram, SecondBellwickEndsWhileTheFirstRuns) {
    const QString program = TestFiles::binaryDir() + "/Bellwick";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both processes share this home, which is how the second finds the first, and it keeps them
    // apart from a Bellwick the user may have running.
    env.insert("BELLWICK_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    QProcessEnvironment firstEnv = env;
    firstEnv.insert("BELLWICK_QUIT_AFTER_MS", "60000");
    first.setProcessEnvironment(firstEnv);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program);
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = home.path() + "/run/BellwickSocket";
    // The second program may start only once the socket exists; before that, it might take the
    // lock itself or find nobody to talk to.
    ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(socket); }, 30000)) << "the first copy listens";

    const QString document = home.path() + "/Hours.bwd";
    writeFile(document, "###Created by Bellwick\n");
    QProcess second;
    QProcessEnvironment secondEnv = env;
    secondEnv.insert("BELLWICK_QUIT_AFTER_MS", "60000");  // it must end long before this
    second.setProcessEnvironment(secondEnv);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {document});
    // Blocking is fine here because the first copy has a process and event loop of its own. The 30
    // s limit is shorter than the 60 s set above, so an end within it can't come from that timer.
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second copy ended by itself";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // The file still has its 23 bytes, so neither copy wrote to it.
    EXPECT_EQ(QFileInfo(document).size(), qint64(strlen("###Created by Bellwick\n"))) << "nothing was saved";

    first.kill();
    // Waits until the killed process is really gone before its QProcess and the home folder are
    // cleaned up.
    first.waitForFinished(10000);
}
