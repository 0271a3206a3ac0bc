// What a start after a run that ended without its quit finds in the journal
// beside the data file, and what it makes of it: the changes back before a
// window opens, said once; the running timer offered back; a journal that
// does not belong to the file, or cannot be read, kept and never applied.
#include "tests/app/journal/JournalFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "storage/journal/JournalRecovery.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>

namespace {

using JournalRecoveryTest = JournalFixture;

// Returns the first file name in the folder that contains `part`, or an empty string when none
// does, so callers test isEmpty() both for a copy that must be there and for one that must not. It
// shows one match only; a test expecting several copies has to walk the folder itself.
QString backupNamed(const QString& folder, const QString& part) {
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.contains(part))
            return name;
    return QString();
}

// Does without flush(): the change has to travel from the session to the file by the journal's own
// working, and the test only reads the file until the time is up.
TEST_F(JournalRecoveryTest, AChangeReachesTheJournalWithinThePromise) {
    auto web = loadNewFile();
    ASSERT_TRUE(journal().IsOpen());
    EXPECT_EQ(journal().Path(), journalPath());
    EXPECT_TRUE(journalNow().batches.empty()) << "a journal begun at a save holds nothing yet";
    addSession(web, 5400, QStringLiteral("Call with Dana"));
    // Reads the file anew at each call, so it sees what is on disk and not what the journal object
    // holds in memory. The line breaks around the note make it match as a whole line of the
    // session's text, not as part of a longer one.
    const auto holdsIt = [&] {
        for (const auto& b : journalNow().batches)
            for (const auto& s : b.sessions)
                if (s.text.contains(QStringLiteral("\nCall with Dana\n")))
                    return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(holdsIt, RecoveryJournal::kPromiseMs));
}

// One change of each kind the notice tells apart: a new project, a new session and an edited one.
// The edited note carries a line break and a character outside the 16-bit range, so both must
// survive the way through the journal and the file.
TEST_F(JournalRecoveryTest, AKilledRunsChangesComeBackAndTheStartSaysSoOnce) {
    auto web = loadNewFile();
    auto office = std::make_shared<Project>(QStringLiteral("Office"), QString());
    app->ProjectKeeper->AddNewProject(office, false, false);
    addSession(web, 5400, QStringLiteral("Call with Dana"));
    sessionNoted(QStringLiteral("work"))->SetComment(QStringLiteral("work on the\nhome page \U0001F600"));
    // Found by its new note, since sessionNoted compares the whole comment and "work" no longer
    // matches.
    sessionNoted(QStringLiteral("work on the\nhome page \U0001F600"))->Update(false, false, std::nullopt, false);
    killAndStart();

    EXPECT_EQ(notesIn(QStringLiteral("Web")),
              QStringList({"Call with Dana", QStringLiteral("work on the\nhome page \U0001F600")}));
    // An empty list also proves that the project came back: notesIn returns a "<no project
    // Office>" entry when it cannot find it.
    EXPECT_EQ(notesIn(QStringLiteral("Office")), QStringList());
    const auto dana = sessionNoted(QStringLiteral("Call with Dana"));
    ASSERT_NE(dana, nullptr);
    EXPECT_EQ(dana->GetTimeUnrounded(), 5400);
    // The counts follow the changes above: "Call with Dana" is the new session, the rewritten
    // "work" the changed one, and Office falls under the closing words, which give no number. The
    // clock has not moved since the start, hence 12:00.
    EXPECT_EQ(recoveryNotice(),
              "Bellwick did not quit properly last time.\nEverything you did until 12:00 is back: 1 new session, 1 "
              "changed session and changes to projects, categories, clients or the file's settings.");
    // killAndStart empties `asked` just before it opens the file, so this counts what that one
    // start said.
    EXPECT_EQ(dialogs.asked.size(), 1);

    // What came back was saved at once: the next start finds it in the
    // file, and says nothing.
    startNewShell();
    // Without this the notice of the first start would still be in the list and toldOfRecovery()
    // would find it.
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")),
              QStringList({"Call with Dana", QStringLiteral("work on the\nhome page \U0001F600")}));
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Office"), true));
    EXPECT_FALSE(toldOfRecovery());
}

TEST_F(JournalRecoveryTest, DeletionsAndMovesComeBack) {
    auto web = loadNewFile();
    auto office = std::make_shared<Project>(QStringLiteral("Office"), QString());
    app->ProjectKeeper->AddNewProject(office, false, false);
    addSession(web, 60, QStringLiteral("to delete"));
    addSession(web, 120, QStringLiteral("to move"));
    // Both sessions must be in the data file before they are touched. Otherwise the journal would
    // tell of sessions new since the save, and not of one deleted and one changed.
    ASSERT_TRUE(File::SaveFile());
    // Taken while the session can still be found by its note; the checks after the restart need
    // the UID of something that is gone by then.
    const QString deletedUID = sessionNoted(QStringLiteral("to delete"))->GetUID();
    sessionNoted(QStringLiteral("to delete"))->Delete(false, nullptr, true, false);
    sessionNoted(QStringLiteral("to move"))->SetProject(office, false);
    killAndStart();

    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"work"}));
    EXPECT_EQ(notesIn(QStringLiteral("Office")), QStringList({"to move"}));
    EXPECT_EQ(app->SessionKeeper->GetSession(deletedUID), nullptr);
    EXPECT_TRUE(app->DeletedItems->HaveUID(deletedUID)) << "a deleted session stays deleted for the phone and cloud";
    // The move to Office is counted as a change to the session, next to the one deletion.
    EXPECT_TRUE(recoveryNotice().contains(QStringLiteral("1 changed session")));
    EXPECT_TRUE(recoveryNotice().contains(QStringLiteral("1 deleted session")));
}

// The flush inside killAndStart has nothing to write here, and WriteNow() must still report
// success. The start then stays silent and leaves an open journal without batches.
TEST_F(JournalRecoveryTest, NothingChangedSinceTheSaveNothingToSay) {
    loadNewFile();
    killAndStart();
    EXPECT_FALSE(toldOfRecovery());
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"work"}));
    EXPECT_TRUE(journal().IsOpen());
    EXPECT_TRUE(journalNow().batches.empty());
}

// A run killed after its save wrote the data file, before its journal began
// again: the file holds every change; none is applied a second time.
TEST_F(JournalRecoveryTest, AKillBetweenTheSaveAndTheNewJournalAppliesNothingTwice) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("saved once"));
    flush();
    // Copied before the save, because the save begins the journal again and the batch with "saved
    // once" would be gone from it.
    const QByteArray before = TestFiles::readFile(journalPath());
    ASSERT_TRUE(File::SaveFile());
    // What a kill right after the data file's rename leaves: the old journal
    // with the note that the save began.
    TestFiles::writeFile(journalPath(), before + JournalFormat::EncodeSaving(kStartMs));
    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    // notesIn keeps duplicates, so a session added a second time from the old journal would show
    // up here as a second "saved once".
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"saved once", "work"}));
    EXPECT_FALSE(toldOfRecovery());
}

TEST_F(JournalRecoveryTest, AJournalOfAnotherVersionOfTheFileIsKeptNotApplied) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("kept in the journal only"));
    flush();
    startNewShell();
    // Another program writes the data file meanwhile (a copy put back by a
    // file-sync service).
    const QByteArray file = TestFiles::readFile(dataPath());
    // The same bytes go back, but as a newly written file with its own modification time. The
    // journal knows its data file by that time, so equal content does not make it the same
    // version.
    QFile::remove(dataPath());
    TestFiles::writeFile(dataPath(), file);
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));

    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"work"}));
    const QString kept = backupNamed(backupPath(), QStringLiteral("(Changed Elsewhere Journal AutoBackup)"));
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(recoveryNotice().startsWith(
        QStringLiteral("Bellwick did not quit properly last time, and its data file was changed by another program "
                       "since.\nThe changes Bellwick kept of that run were not applied to it. They are kept in ")));
    // The notice must name the very file found in the backup folder, so that the user can find it.
    EXPECT_TRUE(recoveryNotice().contains(kept));
    // The kept copy is read back as a journal, which shows that it is still whole and usable and
    // not just present. There was one flush, so it holds one batch.
    const auto c = JournalFormat::Read(TestFiles::readFile(backupPath() + QLatin1Char('/') + kept));
    ASSERT_EQ(c.batches.size(), 1u);
    EXPECT_TRUE(c.batches[0].sessions[0].text.contains(QStringLiteral("kept in the journal only")));
}

// C10 (added after the first cases ran): two runs in one minute, each killed
// and each followed by another program's copy of the data file: both
// journals are kept, the second beside the first, not over it.
TEST_F(JournalRecoveryTest, TwoJournalsKeptInOneMinuteAreBothKept) {
    // The clock stands still throughout, so both kept journals fall in the same minute and a name
    // made from the time alone would be the same for both.
    auto web = loadNewFile();
    QStringList texts;
    for (const char* text : {"first run's work", "second run's work"}) {
        // Looked up again in each round: startNewShell() replaces the running program, and the
        // project held from the round before belongs to the old one.
        web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        addSession(web, 60, QString::fromLatin1(text));
        flush();
        startNewShell();
        const QByteArray file = TestFiles::readFile(dataPath());
        QFile::remove(dataPath());
        TestFiles::writeFile(dataPath(), file);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        texts << QString::fromLatin1(text);
    }
    QStringList kept;
    // Gathers which of the two texts turn up in any kept journal, each noted once. Had the second
    // copy replaced the first, only "second run's work" would be found.
    for (const QString& name : QDir(backupPath()).entryList(QDir::Files)) {
        if (!name.contains(QStringLiteral("(Changed Elsewhere Journal AutoBackup)")))
            continue;
        const auto c = JournalFormat::Read(TestFiles::readFile(backupPath() + QLatin1Char('/') + name));
        for (const auto& batch : c.batches)
            for (const auto& session : batch.sessions)
                for (const QString& text : texts)
                    if (session.text.contains(text) && !kept.contains(text))
                        kept << text;
    }
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"first run's work", "second run's work"}))
        << QDir(backupPath()).entryList(QDir::Files).join(" | ").toStdString();
}

TEST_F(JournalRecoveryTest, AJournalThatCannotBeReadIsKeptAndTheFileOpens) {
    loadNewFile();
    // The run is ended first, so the bytes written next are what the new start meets and not a
    // file the old run still has open as its journal.
    startNewShell();
    TestFiles::writeFile(journalPath(), "not a journal at all");
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"work"}));
    const QString kept = backupNamed(backupPath(), QStringLiteral("(Unread Journal AutoBackup)"));
    ASSERT_FALSE(kept.isEmpty());
    // Compared byte for byte: a journal that could not be understood is put aside unaltered.
    EXPECT_EQ(TestFiles::readFile(backupPath() + QLatin1Char('/') + kept), "not a journal at all");
    EXPECT_TRUE(recoveryNotice().startsWith(
        QStringLiteral("Bellwick did not quit properly last time, and the record of the changes it kept could not be "
                       "read.\nIt is kept in ")));
    EXPECT_TRUE(journalNow().headerRead) << "a new journal took its place once it was kept";
}

TEST_F(JournalRecoveryTest, ADamagedRecordCostsOnlyItsOwnChanges) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("first"));
    flush();
    // Each flush adds one batch to the end of the file, so the sizes taken after the flushes mark
    // where a batch begins and ends.
    const qint64 firstEnd = QFileInfo(journalPath()).size();
    addSession(web, 120, QStringLiteral("second"));
    flush();
    const qint64 secondEnd = QFileInfo(journalPath()).size();
    addSession(web, 180, QStringLiteral("third"));
    flush();
    startNewShell();
    // A byte of the second batch goes bad on the disk.
    QByteArray bytes = TestFiles::readFile(journalPath());
    // The middle of the second batch, clear of both neighbours. With ends at 400 and 600, say, it
    // would be byte 500.
    const qint64 at = firstEnd + (secondEnd - firstEnd) / 2;
    // Flipping one bit is sure to change the byte, whatever it held, and leaves the length alone,
    // so the third batch stays where it was.
    bytes[at] = char(bytes[at] ^ 0x20);
    TestFiles::writeFile(journalPath(), bytes);
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));

    // "third" was written after the damage and still comes back, so reading must go on past a bad
    // record instead of stopping there.
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"first", "third", "work"}));
    const QString kept = backupNamed(backupPath(), QStringLiteral("(Damaged Journal AutoBackup)"));
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(TestFiles::readFile(backupPath() + QLatin1Char('/') + kept), bytes) << "kept as it was written";
    // Two new sessions are "first" and "third"; the one record left out is the batch with
    // "second".
    EXPECT_TRUE(recoveryNotice().contains(QStringLiteral("is back: 2 new sessions.\n\n1 record of the changes could "
                                                         "not be read back and left out. The record of the "
                                                         "changes is kept in ")));
}

TEST_F(JournalRecoveryTest, AJournalCutByTheKillComesBackUpToItsLastWholeChange) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("whole"));
    flush();
    const qint64 wholeEnd = QFileInfo(journalPath()).size();
    addSession(web, 120, QStringLiteral("cut"));
    flush();
    startNewShell();
    const QByteArray bytes = TestFiles::readFile(journalPath());
    // Keeps the first batch and half of the second. With wholeEnd at 400 and 600 bytes in all, 400
    // + 200 / 2 = 500 bytes remain.
    TestFiles::writeFile(journalPath(), bytes.left(wholeEnd + (bytes.size() - wholeEnd) / 2));
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"whole", "work"}));
    EXPECT_FALSE(recoveryNotice().contains(QStringLiteral("could not be read"))) << "a cut is said nothing of";
    // The searched part is common to the names of all the journal copies the other tests look for,
    // so this rules out a copy kept as damaged, unread or changed elsewhere.
    EXPECT_TRUE(backupNamed(backupPath(), QStringLiteral("Journal AutoBackup")).isEmpty());
}

TEST_F(JournalRecoveryTest, TheRunningTimerComesBackAsTheUserChooses) {
    struct Row {
        const char* name;
        UserDialogs::Answer answer;
        bool timing;
        int64_t secondsAt1230;  // the session's time at the new start, 12:30
    };
    // 10 minutes stored before the timer started at 12:00; the run was last
    // known to work at 12:10; the program starts again at 12:30.
    const Row rows[] = {
        {"keep timing: the time since 12:00 counts", UserDialogs::Answer::Action, true, 600 + 1800},
        {"stop at 12:10", UserDialogs::Answer::Alternate, false, 600 + 600},
        {"discard the time since 12:00", UserDialogs::Answer::Other, false, 600},
    };
    // For each answer the time is the 600 seconds stored before plus what the answer grants: 1800
    // from 12:00 to 12:30 makes 2400, 600 up to 12:10 makes 1200, and discarding leaves 600.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before left the clock at 12:30; the times in the notice and the sums need each
        // row to begin at 12:00.
        clock->setNow(kStartMs);
        auto web = loadNewFile();
        auto session = addSession(web, 600, QStringLiteral("Typing the shop copy"));
        session->StartTiming(false);
        advance(600);
        // Written at 12:10, which makes that the last moment the run is known to have worked. It
        // is the time the notice and the "Stop at" button name.
        flush();
        clock->setNow(kStartMs + 1800 * 1000);
        // The answer has to be ready before the file is opened, because the question is put during
        // the open.
        dialogs.answers = {row.answer};
        // This flushes once more with the clock at 12:30. No change was made since 12:10, and the
        // notice expected below still says 12:10.
        killAndStart();

        ASSERT_EQ(dialogs.dialogs.size(), 1);
        const UserDialogs::MessageDialog& asked = dialogs.dialogs.first();
        EXPECT_EQ(asked.message, "Bellwick did not quit properly last time.");
        EXPECT_EQ(asked.explanation,
                  "Everything you did until 12:10 is back: 1 new session.\n\nYou were timing Web since 12:00.");
        EXPECT_EQ(asked.actionCaption, "Keep Timing");
        EXPECT_EQ(asked.alternateCaption, "Stop at 12:10");
        EXPECT_EQ(asked.otherCaption, "Discard");
        // The user has to pick one of the three; there is no way to leave the timer undecided.
        EXPECT_FALSE(asked.cancelShown);
        const auto back = sessionNoted(QStringLiteral("Typing the shop copy"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->IsTiming(), row.timing);
        EXPECT_FALSE(back->IsPaused());
        EXPECT_EQ(back->GetTimeUnrounded(), row.secondsAt1230);
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), row.timing ? 1u : 0u);

        // The choice is in the file too.
        startNewShell();
        dialogs.dialogs.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto saved = sessionNoted(QStringLiteral("Typing the shop copy"));
        ASSERT_NE(saved, nullptr);
        // Only a stopped session has a settled time to compare; for the timer kept running, the
        // check is that it is offered again.
        if (!row.timing)
            EXPECT_EQ(saved->GetTimeUnrounded(), row.secondsAt1230);
        EXPECT_EQ(dialogs.dialogs.size(), row.timing ? 1 : 0) << "a timer kept running is offered again after "
                                                                "the next kill";
        startNewShell();
        QFile::remove(dataPath());
        QFile::remove(journalPath());
        // killAndStart clears `asked` but not this list, and the next row expects exactly one
        // dialog in it.
        dialogs.dialogs.clear();
    }
}

// A timer running on a session at the longest time a session holds (a
// hundred years), stopped at the last moment the killed run was known to
// work: it stops at that longest time, as a stop in the run itself leaves
// it. The time with the run's part in it lay past what a session takes, and
// the stop left the session at the time the last save wrote.
TEST_F(JournalRecoveryTest, ATimerAtTheLongestTimeStopsThereOnRecovery) {
    // 100 years of 365.25 days: 36525 * 86400 seconds. That is beyond a signed 32-bit number, so
    // the times here need 64 bits.
    constexpr int64_t kLongest = 3155760000;
    struct Row {
        const char* name;
        UserDialogs::Answer answer;
        int64_t secondsAfter;
    };
    const Row rows[] = {
        {"stop at 12:10", UserDialogs::Answer::Alternate, kLongest},
        {"discard the time since 12:00", UserDialogs::Answer::Other, kLongest - 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clock->setNow(kStartMs);
        auto web = loadNewFile();
        auto session = addSession(web, 600, QStringLiteral("A century of copy"));
        // Leaves room for 30 seconds while the timer runs for 600 up to 12:10. Stopping there
        // would give kLongest + 570, which has to be held at kLongest; discarding gives back
        // kLongest - 30.
        session->SetTime(kLongest - 30);
        // Puts kLongest - 30 in the data file, so a stop that failed to take effect would show as
        // that value and not as kLongest.
        ASSERT_TRUE(File::SaveFile());
        session->StartTiming(false);
        advance(600);
        flush();
        clock->setNow(kStartMs + 1800 * 1000);
        dialogs.answers = {row.answer};
        killAndStart();

        const auto back = sessionNoted(QStringLiteral("A century of copy"));
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->IsTiming());
        EXPECT_EQ(back->GetTimeUnrounded(), row.secondsAfter);

        startNewShell();
        dialogs.dialogs.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto saved = sessionNoted(QStringLiteral("A century of copy"));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetTimeUnrounded(), row.secondsAfter) << "the stop is in the file";
        startNewShell();
        QFile::remove(dataPath());
        QFile::remove(journalPath());
        dialogs.dialogs.clear();
    }
}

// Five minutes timed, then five paused: only the first 300 seconds count, and the time up to the
// restart adds nothing.
TEST_F(JournalRecoveryTest, APausedTimerComesBackPaused) {
    auto web = loadNewFile();
    auto session = addSession(web, 0, QStringLiteral("On hold"));
    session->StartTiming(false);
    advance(300);
    session->Pause(true, true);
    advance(300);
    killAndStart();
    const auto back = sessionNoted(QStringLiteral("On hold"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsPaused());
    EXPECT_EQ(back->GetTimeUnrounded(), 300);
    EXPECT_EQ(dialogs.dialogs.size(), 1) << "told, not asked";
    // A paused timer calls for no decision, so the dialog has no third button, unlike the one for
    // a running timer.
    EXPECT_EQ(dialogs.dialogs.first().otherCaption, "");
    EXPECT_TRUE(recoveryNotice().endsWith(QStringLiteral("\n\nWeb is paused, as it was.")));
}

TEST_F(JournalRecoveryTest, ACleanQuitLeavesNoJournalAQuitWithoutSavingKeepsIt) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("saved at the quit"));
    ASSERT_TRUE(File::SaveAndClose(false));
    EXPECT_FALSE(QFile::exists(journalPath()));

    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("after an error report"));
    // Lets the journal hear of the change but does not call WriteNow() as flush() would, so the
    // test itself does not ask for the write.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    // The quit after an error report writes nothing; the journal keeps what
    // it holds for the next start.
    File::DontSave = true;
    ASSERT_TRUE(File::SaveAndClose(false));
    // A static flag outlives the shell, so it is set back before the next start; otherwise later
    // saves would be held back too.
    File::DontSave = false;
    EXPECT_TRUE(QFile::exists(journalPath()));
    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"after an error report", "saved at the quit", "work"}));
    EXPECT_TRUE(toldOfRecovery());
}

TEST_F(JournalRecoveryTest, ASaveStartsTheJournalAgainWithTheRunningTimer) {
    auto web = loadNewFile();
    auto session = addSession(web, 0, QStringLiteral("Timing"));
    session->StartTiming(false);
    flush();
    EXPECT_EQ(journalNow().batches.size(), 1u);
    ASSERT_TRUE(File::SaveFile());
    // The batch with the timer may arrive a little after the save returns, so it is waited for.
    // The count was 1 before the save as well; the empty session list below tells the new batch
    // from the old.
    ASSERT_TRUE(waitUntil([&] { return journalNow().batches.size() == 1; }, RecoveryJournal::kPromiseMs));
    const auto c = journalNow();
    EXPECT_TRUE(c.batches[0].sessions.empty()) << "the file holds the session";
    // The timers are optional in a batch, so their presence is checked before they are read.
    ASSERT_TRUE(c.batches[0].timers);
    ASSERT_EQ(c.batches[0].timers->size(), 1u) << "the file holds no timer";
    EXPECT_EQ(c.batches[0].timers->front().uid, session->GetUID());
    EXPECT_EQ(c.batches[0].timers->front().startedMs, kStartMs);
}

TEST_F(JournalRecoveryTest, MoveFileTakesTheJournalAlong) {
    auto web = loadNewFile();
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.files = {FolderItem(moved)};
    ASSERT_TRUE(File::SaveAs(QString()));
    // journalPath() still means the place beside the old data file, where nothing may stay behind.
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_EQ(journal().Path(), RecoveryJournal::PathFor(moved));
    addSession(web, 60, QStringLiteral("in the moved file"));
    flush();
    startNewShell();
    dialogs.asked.clear();
    // Opened by hand, since killAndStart would open the old path.
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(moved)));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"in the moved file", "work"}));
}

TEST_F(JournalRecoveryTest, ARecoveryThatCannotSaveGoesOnWithItsJournal) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("before the first kill"));
    flush();
    startNewShell();
    // Makes the save that follows the recovery fail while the open itself must still succeed. The
    // failure is lifted right after, before the second run has to write.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"before the first kill", "work"}));
    EXPECT_EQ(TestFiles::readFile(dataPath()).contains("before the first kill"), false) << "the save failed";
    // The recovered changes are in memory and the journal but not in the data file, so the file
    // must still count as unsaved.
    EXPECT_TRUE(app->FileKeeper->Dirty);
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("before the second kill"));
    killAndStart();
    // The first session was never saved to the data file before the second kill, so it can only
    // come from the journal, which must have kept it while taking in the second.
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"before the first kill", "before the second kill", "work"}));
}

}  // namespace
