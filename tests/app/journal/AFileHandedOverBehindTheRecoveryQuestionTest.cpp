// The start after a run that ended without its quit asks what to do with the
// timer that was running ("Keep Timing", "Stop at", "Discard") while the
// data file it opens is half read: the journal's changes are back in memory,
// the file is not yet marked open. The program goes on behind the question,
// and a second copy may hand over another data file (double-clicked in the
// file manager). Neither file may end up holding the other's records, and
// the work the journal gave back must not be lost.
#include "tests/app/journal/JournalFixture.h"

#include "storage/journal/RecoveryJournal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <QFile>

namespace {

using RecoveryQuestionBehind = JournalFixture;

// Added after reading the open's code: the recovery question waits inside
// the open, before the file is marked open (cases J1-J3, by the answer). The
// file handed over opens once the open in progress has ended, as if it had
// been double-clicked just after: the file asked about is opened whole with
// the user's choice, saved with it, and then gives way to the other.
TEST_F(RecoveryQuestionBehind, AFileHandedOverBehindItOpensAfterItWithOnlyItsOwnRecords) {
    struct Row {
        const char* id;
        UserDialogs::Answer answer;
        int64_t typingSeconds;  // Typing the shop copy in Work.bwd afterwards
    };
    // Ten minutes stored before the timer started at 12:00; the killed run
    // last worked at 12:10; the start is at 12:30 and the clock stands
    // there, so a timer kept running has run 30 minutes when Work.bwd closes.
    const Row rows[] = {
        {"J1 Keep Timing", UserDialogs::Answer::Action, 600 + 1800},
        {"J2 Stop at 12:10", UserDialogs::Answer::Alternate, 600 + 600},
        {"J3 Discard", UserDialogs::Answer::Other, 600},
    };
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    const auto has = [](const QByteArray& bytes, const char* notes) { return bytes.contains(notes); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(kStartMs);
        // Other.bwd: a project of its own with an hour of its own.
        {
            app->CreateDefaultData();
            auto mine = std::make_shared<Project>(QStringLiteral("Other work"), QString());
            app->ProjectKeeper->AddNewProject(mine, true, false);
            app->AfterDataCreated();
            addSession(mine, 3600, QStringLiteral("kept in Other"));
            app->Prefs->FilePath = FolderItem(other);
            ASSERT_TRUE(File::SaveAndClose(false));
            startNewShell();
        }
        // Work.bwd: ten minutes saved, a session made after the save (in
        // the journal only), the timer started at 12:00 and the run killed
        // at 12:10.
        auto web = loadNewFile();
        auto typing = addSession(web, 600, QStringLiteral("Typing the shop copy"));
        ASSERT_TRUE(File::SaveFile());
        addSession(web, 900, QStringLiteral("only in the journal"));
        typing->StartTiming(false);
        advance(600);
        flush();
        clock->setNow(kStartMs + 1800 * 1000);
        startNewShell();

        dialogs = ScriptedUserDialogs();
        bool handedOver = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (handedOver || !text.startsWith(QLatin1String("Bellwick did not quit properly")))
                return;
            handedOver = true;
            app->Event_OpenDocument(FolderItem(other));
            dialogs.answers = {row.answer};
        };
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(handedOver) << "no recovery question";
        EXPECT_EQ(app->Prefs->FilePath.name().toStdString(), "Work.bwd") << "the open asked about is finished first";
        EXPECT_FALSE(sessionNoted(QStringLiteral("kept in Other"))) << "Other.bwd read into Work.bwd's records";
        EXPECT_TRUE(sessionNoted(QStringLiteral("only in the journal")));

        // The hand-over is not lost: Other.bwd opens next.
        EXPECT_TRUE(waitUntil([&] { return app->Prefs->FilePath.name() == QLatin1String("Other.bwd"); }, 5000));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_TRUE(sessionNoted(QStringLiteral("kept in Other")));
        EXPECT_FALSE(sessionNoted(QStringLiteral("Typing the shop copy"))) << "Work.bwd's records in Other.bwd";
        EXPECT_FALSE(sessionNoted(QStringLiteral("only in the journal"))) << "Work.bwd's records in Other.bwd";
        ASSERT_TRUE(File::SaveFile());
        const QByteArray otherOnDisk = bytesOf(other);
        EXPECT_TRUE(has(otherOnDisk, "kept in Other"));
        EXPECT_FALSE(has(otherOnDisk, "Typing the shop copy") || has(otherOnDisk, "only in the journal"))
            << "Other.bwd saved with Work.bwd's records";

        // Work.bwd, read by the next start, holds what the journal gave back
        // and the user's choice for the timer, and nothing of Other.bwd.
        startNewShell();
        dialogs = ScriptedUserDialogs();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" || ").toStdString();
        EXPECT_FALSE(sessionNoted(QStringLiteral("kept in Other")));
        EXPECT_TRUE(sessionNoted(QStringLiteral("only in the journal")));
        const auto back = sessionNoted(QStringLiteral("Typing the shop copy"));
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->IsTiming());
        EXPECT_EQ(back->GetTimeUnrounded(), row.typingSeconds);

        startNewShell();
        QFile::remove(dataPath());
        QFile::remove(journalPath());
        QFile::remove(other);
        QFile::remove(RecoveryJournal::PathFor(other));
    }
}

}  // namespace
