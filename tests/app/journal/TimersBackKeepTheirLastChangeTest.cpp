// A timer that comes back as it ran (after a kill, or when a close is
// cancelled) is no change of its session: the session keeps the moment of
// its last real change. Stamped with the moment it came back, the session
// would look newer than a change made meanwhile on another computer, and the
// next sync would drop that change as older. A timer stopped or discarded on
// the way back is a change, made now.
#include "tests/app/journal/JournalFixture.h"


namespace {

using TimersBackKeepTheirLastChange = JournalFixture;

qint64 unixOf(const Date& d) {
    return qint64(d.UnixSeconds());
}

// T3: 10 minutes stored, the timer started at 12:00 (paused at 12:05 in the
// last row); the run last known to work at 12:10, started again at 12:30.
TEST_F(TimersBackKeepTheirLastChange, AfterAKill) {
    constexpr qint64 k1200 = kStartMs / 1000;
    struct Row {
        const char* name;
        bool pause;
        UserDialogs::Answer answer;
        qint64 lastModified;
    };
    const Row rows[] = {
        {"keep timing", false, UserDialogs::Answer::Action, k1200},
        {"paused, as it was", true, UserDialogs::Answer::Action, k1200 + 300},
        {"stop at 12:10", false, UserDialogs::Answer::Alternate, k1200 + 1800},
        {"discard", false, UserDialogs::Answer::Other, k1200 + 1800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clock->setNow(kStartMs);
        auto web = loadNewFile();
        auto session = addSession(web, 600, QStringLiteral("Typing the shop copy"));
        session->StartTiming(false);
        if (row.pause) {
            advance(300);
            session->Pause(true, true);
            advance(300);
        } else {
            advance(600);
        }
        flush();
        clock->setNow(kStartMs + 1800 * 1000);
        dialogs.answers = {row.answer};
        killAndStart();

        const auto back = sessionNoted(QStringLiteral("Typing the shop copy"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(unixOf(back->GetLastModified()), row.lastModified);

        startNewShell();
        QFile::remove(dataPath());
        QFile::remove(journalPath());
        dialogs.dialogs.clear();
    }
}

// T4: a close whose save fails and is cancelled gives the timers back as
// they ran; a close stops them first only without cloud sync.
TEST_F(TimersBackKeepTheirLastChange, AfterACancelledClose) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        clock->setNow(kStartMs);
        auto web = loadNewFile();
        auto session = addSession(web, 600, QStringLiteral("Typing the shop copy"));
        session->StartTiming(false);
        advance(300);
        if (paused)
            session->Pause(true, true);
        const qint64 lastChange = unixOf(session->GetLastModified());
        advance(600);
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        dialogs.answers = {UserDialogs::Answer::Cancel};
        const bool closed = File::SaveAndClose(true);
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        ASSERT_FALSE(closed);
        EXPECT_EQ(session->IsTiming(), !paused);
        EXPECT_EQ(session->IsPaused(), paused);
        EXPECT_EQ(session->GetTimeUnrounded(), paused ? 900 : 1500);
        EXPECT_EQ(unixOf(session->GetLastModified()), lastChange);

        startNewShell();
        QFile::remove(dataPath());
        QFile::remove(journalPath());
        dialogs.dialogs.clear();
    }
}

// T2: the file saved at a clean quit and opened again an hour later, and
// the journal read back after a kill: the session's moment is its edit's.
TEST_F(TimersBackKeepTheirLastChange, AReopenedSessionKeepsItsEditsMoment) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "after a kill" : "after a clean quit");
        clock->setNow(kStartMs);
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("Typing the shop copy"));
        flush();
        clock->setNow(kStartMs + 3600 * 1000);
        if (killed)
            killAndStart();
        else
            startFromFileOnDisk();
        const auto back = sessionNoted(QStringLiteral("Typing the shop copy"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(unixOf(back->GetLastModified()), kStartMs / 1000);

        startNewShell();
        QFile::remove(dataPath());
        QFile::remove(journalPath());
        dialogs.dialogs.clear();
    }
}

}  // namespace
