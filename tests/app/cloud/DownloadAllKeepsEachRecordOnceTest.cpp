// Download All From Cloud rebuilds this computer's sync database from the
// server and then sends up everything this computer holds. Whatever the
// records went through before it (renamed here or there, a project deleted
// there, two projects whose names differ only in letter case, a timer running
// here, the command run twice) each record must come out exactly once, under
// the same name on both computers.
#include "tests/app/cloud/DownloadAllFromCloud.h"

namespace {

class DownloadAllKeepsEachRecordOnce : public DownloadAllFromCloud {
protected:
    struct Story {
        QStringList there;  // on the other computer, then synced
        QStringList here;   // on this computer, not sent before the download
        int downloads = 1;  // Download All From Cloud, one after the other
    };

    // Both computers start from "D9 Work" and "D9 work" (case twins), one
    // category and three synced sessions.
    void tell(const Story& story) {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        onThis({"project|D9 Work", "project|D9 work", "category|D9 Dev|5000", "session|D9 upper|D9 Work|D9 Dev",
                "session|D9 lower|D9 work|D9 Dev", "session|D9 third|D9 Work|D9 Dev"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther("DownloadAllKeepsEachRecordOnce.OtherComputer");
        ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");
        if (!story.there.isEmpty())
            ASSERT_EQ(onOther(QStringList{"at|60"} + story.there + QStringList{"sync"}).join('\n'), "synced");
        at(120);
        onThis(story.here);
        for (int k = 0; k < story.downloads; ++k) {
            SCOPED_TRACE(k + 1);
            ASSERT_NO_FATAL_FAILURE(downloadAll());
        }
    }
    int sessionsWithNotes(const QString& notes) {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && s->Comment() == notes;
        return n;
    }
};

TEST_F(DownloadAllKeepsEachRecordOnce, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of DownloadAllKeepsEachRecordOnce";
    serveAsOther();
}

// Case D7, before any download: the case twins reach the other computer as
// two projects, each with its own sessions.
TEST_F(DownloadAllKeepsEachRecordOnce, CaseTwinsReachTheOtherComputerApart) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(tell({{}, {}, 0}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work",
        "project work",
        "session lower|work|Dev|5000|open",
        "session third|Work|Dev|5000|open",
        "session upper|Work|Dev|5000|open",
    }));
}

// Case D7 for categories and clients: twins in letter case, each with its
// own rate or project, reach the other computer apart.
TEST_F(DownloadAllKeepsEachRecordOnce, CategoryAndClientTwinsReachTheOtherComputerApart) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(tell({{}, {"category|D9 dev|7000", "session|D9 cheap|D9 Work|D9 dev",
                                        "client|D9 Acme", "client|D9 acme", "project-client|D9 Work|D9 Acme",
                                        "project-client|D9 work|D9 acme"}, 1}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "category dev 7000",
        "client Acme",
        "client acme",
        "project Work of Acme",
        "project work of acme",
        "session cheap|Work|dev|7000|open",
        "session lower|work|Dev|5000|open",
        "session third|Work|Dev|5000|open",
        "session upper|Work|Dev|5000|open",
    }));
}

// Cases D5, D7: a project renamed here and not yet sent keeps the new name
// on both computers, and its case twin keeps its own session.
TEST_F(DownloadAllKeepsEachRecordOnce, ARenameHereNotYetSent) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(tell({{}, {"rename-project|D9 Work|D9 Work Renamed"}}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work Renamed",
        "project work",
        "session lower|work|Dev|5000|open",
        "session third|Work Renamed|Dev|5000|open",
        "session upper|Work Renamed|Dev|5000|open",
    }));
}

// Cases D5, D7: a project and a category renamed on the other computer are
// not put back to their old names by this computer's upload after the
// download.
TEST_F(DownloadAllKeepsEachRecordOnce, RenamesThereStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(
        tell({{"rename-project|D9 work|D9 work elsewhere", "rename-category|D9 Dev|D9 Development"}, {}}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Development 5000",
        "project Work",
        "project work elsewhere",
        "session lower|work elsewhere|Development|5000|open",
        "session third|Work|Development|5000|open",
        "session upper|Work|Development|5000|open",
    }));
}

// Case D6: a project deleted on the other computer (with its session) stays
// deleted; its case twin stays with its two sessions.
TEST_F(DownloadAllKeepsEachRecordOnce, AProjectDeletedThereStaysDeleted) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(tell({{"delete-project|D9 work"}, {}}));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work",
        "session third|Work|Dev|5000|open",
        "session upper|Work|Dev|5000|open",
    }));
}

// Cases D2, D3, D4: a new session and a timer started here, then Download All
// twice in a row: every record once, the timer still running on this
// computer, the new work on both.
TEST_F(DownloadAllKeepsEachRecordOnce, TwiceInARowWithATimerRunningHere) {
    if (isOther())
        GTEST_SKIP();
    Story story{{}, {"session|D9 new here|D9 work|D9 Dev"}, 0};
    ASSERT_NO_FATAL_FAILURE(tell(story));
    const auto timer = sessionWithNotes(QStringLiteral("D9 third"));
    ASSERT_TRUE(timer);
    timer->StartTiming(false);
    flush();
    const QString timerUid = timer->UID;
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(downloadAll());
        EXPECT_EQ(sessionsWithNotes(QStringLiteral("D9 third")), 1);
        EXPECT_EQ(sessionsWithNotes(QStringLiteral("D9 new here")), 1);
        const auto running = sessionWithNotes(QStringLiteral("D9 third"));
        ASSERT_TRUE(running);
        EXPECT_EQ(running->UID.toStdString(), timerUid.toStdString());
        EXPECT_TRUE(running->IsTiming()) << "the timer stopped by the download";
    }
    ASSERT_NO_FATAL_FAILURE(expectOnBoth({
        "category Dev 5000",
        "project Work",
        "project work",
        "session lower|work|Dev|5000|open",
        "session new here|work|Dev|5000|open",
        "session third|Work|Dev|5000|open",
        "session upper|Work|Dev|5000|open",
    }));
}

}  // namespace
