// The same data file through three runs in a row that each end in a kill:
// each run's changes come back once at the next start, and what came back
// before is neither brought back a second time nor lost.
#include "tests/app/journal/JournalFixture.h"

namespace {

using ThreeKillsInARow = JournalFixture;

// C3: each run adds a session, edits the notes of the one before and deletes
// another; the file on disk is never saved by the user. Expected after each
// start, worked out by hand (Web's own hour, "work", stays throughout).
TEST_F(ThreeKillsInARow, EachRunsChangesComeBackOnce) {
    loadNewFile();
    const struct {
        const char* added;  // a session of this run, 10 minutes times the run
        const char* renamed;  // the notes the last run's session gets
        const char* deleted;  // a session deleted in this run ("" none)
        QStringList expected;  // notes after the next start, sorted
        int64_t seconds;  // of all visible sessions
    } runs[] = {
        {"run 1", "", "", {"run 1", "work"}, 3600 + 600},
        {"run 2", "run 1 edited", "", {"run 1 edited", "run 2", "work"}, 3600 + 600 + 1200},
        {"run 3", "run 2 edited", "run 1 edited", {"run 2 edited", "run 3", "work"}, 3600 + 1200 + 1800},
        {"", "", "", {"run 2 edited", "run 3", "work"}, 3600 + 1200 + 1800},
    };
    QString last;
    int n = 0;
    for (const auto& run : runs) {
        ++n;
        SCOPED_TRACE(n);
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        if (*run.renamed) {
            std::shared_ptr<Session> before;
            for (const auto& s : web->GetAllSessions())
                if (!s->Invisible() && s->Comment() == last)
                    before = s;
            ASSERT_TRUE(before) << last.toStdString();
            before->SetComment(QString::fromLatin1(run.renamed));
        }
        if (*run.deleted) {
            for (const auto& s : web->GetAllSessions())
                if (!s->Invisible() && s->Comment() == QLatin1String(run.deleted))
                    s->Delete(false, nullptr, true, false);
        }
        if (*run.added) {
            addSession(web, 600 * n, QString::fromLatin1(run.added));
            last = QString::fromLatin1(run.added);
        }
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        EXPECT_EQ(visibleNotes(), run.expected);
        int64_t seconds = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                seconds += s->DurationNotIncludingRunningTimer();
        EXPECT_EQ(seconds, run.seconds);
    }
    // A clean end and a start from the file alone: the same.
    ASSERT_NO_FATAL_FAILURE(startFromFileOnDisk());
    EXPECT_EQ(visibleNotes(), runs[3].expected);
}

}  // namespace
