// The account's sync database file deleted or replaced behind the program's
// back while it is signed in (a cleaner, a user tidying the support folder).
// The work made before and after must still reach the account's other
// computer, and nothing of it may vanish from this one.
#include "tests/sync/cloud/TwoComputers.h"

#include <QFile>

namespace {

class SyncDatabaseGoneWhileSignedIn : public TwoComputers {
protected:
    // Both computers hold a synced session; the file goes (`gone`), each
    // side makes one more session, and A's timer runs a few cycles.
    // With quitFirst the program quits and starts again before its timer
    // runs.
    void workAcross(const std::function<void(const QString& path)>& gone, bool quitFirst = false) {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
        onThis({"project|DG Alpha", "category|DG Dev|5000", "session|DG made before|DG Alpha|DG Dev"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(QStringLiteral("SyncDatabaseGoneWhileSignedIn.OtherComputer"));
        ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

        at(100);
        gone(DravikBase::LocalDBPath(user.name));
        onThis({"session|DG made after|DG Alpha|DG Dev"});
        ASSERT_EQ(onOther({"at|120", "session|DG made there|DG Alpha|DG Dev", "sync"}).join('\n'), "synced");
        if (quitFirst) {
            quit();
            ASSERT_NO_FATAL_FAILURE(startAgain());
        }
        for (int tick = 0; tick < 4; ++tick) {
            at(130 + 10 * tick);
            dravik->TimerAction();
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 120000));
            flush();
        }
        const QStringList want = {
            "category Dev 5000",
            "project Alpha",
            "session made after|Alpha|Dev|5000|open",
            "session made before|Alpha|Dev|5000|open",
            "session made there|Alpha|Dev|5000|open",
        };
        ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("DG "), want, 400));
    }
};

TEST_F(SyncDatabaseGoneWhileSignedIn, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of SyncDatabaseGoneWhileSignedIn";
    serveAsOther();
}

// Case D1.
TEST_F(SyncDatabaseGoneWhileSignedIn, Deleted) {
    if (isOther())
        GTEST_SKIP();
    workAcross([](const QString& path) {
        for (const char* s : {"", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(s));
    });
}

// Case D1 with a quit before the next cycle: the next start must find the
// work made after the deletion, not a database downloaded without it.
TEST_F(SyncDatabaseGoneWhileSignedIn, DeletedThenAQuit) {
    if (isOther())
        GTEST_SKIP();
    workAcross(
        [](const QString& path) {
            for (const char* s : {"", "-wal", "-shm"})
                QFile::remove(path + QString::fromLatin1(s));
        },
        true);
}

// Case D2, while running: deleted and an empty file made in its place (a
// restore of the folder from before the first sign-in).
TEST_F(SyncDatabaseGoneWhileSignedIn, ReplacedByAnEmptyFile) {
    if (isOther())
        GTEST_SKIP();
    workAcross([](const QString& path) {
        for (const char* s : {"", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(s));
        TestFiles::writeFile(path, QByteArray());
    });
}

}  // namespace
