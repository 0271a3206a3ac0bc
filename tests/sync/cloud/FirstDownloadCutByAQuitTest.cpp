// A first download of an account holding thousands of sessions, cut off
// when the computer quits (the helper killed while the server's reply is on
// its way). The next start downloads the account again and holds every
// session once: the sum of the hours is the account's.
#include "tests/sync/cloud/TwoComputers.h"

#include <QProcess>

namespace {

class FirstDownloadCutByAQuit : public TwoComputers {
protected:
    // The sessions whose notes start "cut ", and the seconds they add up to.
    std::pair<int, int64_t> held() {
        int n = 0;
        int64_t seconds = 0;
        QSet<QString> notes;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible() || !s->Comment().startsWith(QLatin1String("cut ")))
                continue;
            ++n;
            seconds += s->DurationNotIncludingRunningTimer();
            notes.insert(s->Comment());
        }
        EXPECT_EQ(notes.size(), n) << "a session is held twice";
        return {n, seconds};
    }
};

// D1, D2, D3: 2,000 sessions of 0:15 (500:00 in all).
TEST_F(FirstDownloadCutByAQuit, TheNextStartHoldsEverySessionOnce) {
    startServersAndSignIn(600);
    at(100);
    const auto project = newProject(QStringLiteral("cut Big"));
    const auto dev = newCategory(QStringLiteral("cut Dev"), Currency::fromCents(6000));
    for (int k = 0; k < 2000; ++k)
        newSession(project, 900, QStringLiteral("cut %1").arg(k), dev);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(server.rows("t5").size(), 2000);

    // This computer as a new one: no database, no records; its first
    // download cut off while the server's answer comes late.
    quit();
    const QString db = DravikBase::LocalDBPath(user.name);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(db + QString::fromLatin1(suffix));
    server.request("/admin/fault", "{\"delay\": 3}");
    QProcess helper;
    helper.setProgram(dravik->Settings.HelperPath);
    helper.setArguments({db, QStringLiteral("bellwick"), server.base, user.name});
    helper.start();
    ASSERT_TRUE(helper.waitForStarted(10000));
    helper.write(user.password.toUtf8());
    helper.closeWriteChannel();
    // Killed once it made the file and waits for the reply.
    waitUntil([&] { return QFile::exists(db); }, 2500);
    helper.kill();
    helper.waitForFinished(5000);
    ASSERT_TRUE(QFile::exists(db)) << "the cut left no file: nothing of the case was tried";
    server.request("/admin/fault", "{}");

    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_EQ(held(), (std::pair<int, int64_t>{2000, 1800000}));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(held(), (std::pair<int, int64_t>{2000, 1800000}));
    EXPECT_EQ(server.rows("t5").size(), 2000) << "the cut download took sessions off the server";

    // D2, D4: a quit right after the download, before anything was saved:
    // the next start opens that database and holds the sessions again.
    quit();
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_EQ(held(), (std::pair<int, int64_t>{2000, 1800000}));
}

}  // namespace
