// A start after a run that ended without its quit, against a journal that
// is odd on the disk (emptied, cut between its records, made read-only, very
// long, beside another file's journal, copied from another data file) or a
// data file that is no longer the file the journal began on; and a launch on
// a data file the preferences name that is not there (its drive's folder
// gone, a link that reaches nothing).
#include "tests/app/journal/JournalFixture.h"
#include "tests/app/MainWindowProgramFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "windows/support/Open_Quit_win.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

using OddJournalAtTheStart = JournalFixture;

// Whether a journal kept in the backups folder holds `text` (any journal
// kept there, for an empty text).
bool journalsInBackupsHold(const QString& backups, const QByteArray& text) {
    for (const QString& name : QDir(backups).entryList(QDir::Files))
        if (name.contains(QStringLiteral("Journal")) && TestFiles::readFile(backups + QLatin1Char('/') + name).contains(text))
            return true;
    return false;
}

// J3, J4, J5: two batches of changes ("first", "second") and the journal
// then emptied (as a power cut can leave a file), cut exactly after its
// first batch, or made read-only (as a copy from a read-only medium is). The
// start brings back exactly what the journal still holds whole; an emptied
// journal, whose changes may be lost, is told of and kept, and one merely
// cut or read-only is not called unreadable; a later kill and a start from
// the file saved bring nothing back a second time.
TEST_F(OddJournalAtTheStart, WhatTheJournalStillHoldsComesBackOnce) {
    const struct {
        const char* name;
        std::function<void(const QString& journal, qint64 firstEnd)> act;
        QStringList notes;
        bool keptUnread = false;
    } rows[] = {
        {"J3 emptied", [](const QString& j, qint64) { ASSERT_TRUE(QFile::resize(j, 0)); }, {"work"}, true},
        {"J4 cut after its first whole batch", [](const QString& j, qint64 firstEnd) { ASSERT_TRUE(QFile::resize(j, firstEnd)); },
         {"first", "work"}},
        {"J5 read-only",
         [](const QString& j, qint64) { ASSERT_TRUE(QFile::setPermissions(j, QFile::ReadOwner | QFile::ReadGroup)); },
         {"first", "second", "work"}},
        {"J5 read-only and cut in its second batch",
         [](const QString& j, qint64 firstEnd) {
             ASSERT_TRUE(QFile::resize(j, firstEnd + (QFileInfo(j).size() - firstEnd) / 2));
             ASSERT_TRUE(QFile::setPermissions(j, QFile::ReadOwner | QFile::ReadGroup));
         },
         {"first", "work"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(journalPath());
        QFile::remove(dataPath());
        QDir(backupPath()).removeRecursively();
        QDir().mkpath(backupPath());
        auto web = loadNewFile();
        addSession(web, 60, QStringLiteral("first"));
        flush();
        const qint64 firstEnd = QFileInfo(journalPath()).size();
        addSession(web, 120, QStringLiteral("second"));
        flush();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(row.act(journalPath(), firstEnd));
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(notesIn(QStringLiteral("Web")), row.notes);
        EXPECT_EQ(journalsInBackupsHold(backupPath(), QByteArray()), row.keptUnread)
            << QDir(backupPath()).entryList(QDir::Files).join(" | ").toStdString();
        EXPECT_EQ(recoveryNotice().contains(QStringLiteral("could not be read")), row.keptUnread)
            << recoveryNotice().toStdString();
        EXPECT_EQ(row.notes.size() > 1 || row.keptUnread, toldOfRecovery()) << recoveryNotice().toStdString();

        // Killed again at once, then started from the file on disk: nothing twice.
        killAndStart();
        EXPECT_EQ(notesIn(QStringLiteral("Web")), row.notes);
        startFromFileOnDisk();
        EXPECT_EQ(notesIn(QStringLiteral("Web")), row.notes);
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
        File::FileLoaded = false;
    }
}

// J6: a long run of edits of one session's notes (the journal grows by a
// batch for each), the last a 20,000-character note of line ends, a line
// separator, a no-break space, a tab and a character outside the BMP at its
// end: the start shows that last text exactly, on one session.
TEST_F(OddJournalAtTheStart, ALongJournalBringsBackTheLastTextExactly) {
    loadNewFile();
    auto s = sessionNoted(QStringLiteral("work"));
    ASSERT_TRUE(s);
    for (int i = 1; i <= 1500; ++i) {
        s->SetComment(QStringLiteral("n") + QString::number(i));
        ASSERT_NO_FATAL_FAILURE(flush());
    }
    const QString head = QStringLiteral("a\r\nb\rc\u2028d\u00A0e\tf");
    const QString last = head + QString(20000 - head.size() - 2, QLatin1Char('x')) + QStringLiteral("\U0001F600");
    ASSERT_EQ(last.size(), 20000);
    s->SetComment(last);
    ASSERT_NO_FATAL_FAILURE(killAndStart());
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({last}));
    startFromFileOnDisk();
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({last}));
}

// J8, J9: two data files of one folder, each killed with work only in its
// journal. Each start brings back its own file's work only; a journal of
// the other file copied in beside a file is never laid over it, and is
// kept.
TEST_F(OddJournalAtTheStart, EachFileTakesOnlyItsOwnJournal) {
    loadNewFile();
    const QString home = dir->path() + QStringLiteral("/Home.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), home));
    const QString homeJournal = RecoveryJournal::PathFor(home);

    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(home)));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 600, QStringLiteral("saved in Home"));
    ASSERT_TRUE(File::SaveFile());
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 60, QStringLiteral("Home's journal only"));
    flush();
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_FALSE(toldOfRecovery());
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 120, QStringLiteral("Work's journal only"));
    flush();
    startNewShell();

    // J8: each file its own journal.
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"Work's journal only", "work"}));
    EXPECT_TRUE(TestFiles::readFile(homeJournal).contains("Home's journal only")) << "the other file's journal left alone";
    ASSERT_TRUE(File::SaveAndClose(false));

    // J9: Home's journal copied in beside Work.
    startNewShell();
    QFile::remove(journalPath());
    ASSERT_TRUE(QFile::copy(homeJournal, journalPath()));
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"Work's journal only", "work"}))
        << "another file's journal laid over this one";
    EXPECT_TRUE(journalsInBackupsHold(backupPath(), "Home's journal only") ||
                TestFiles::readFile(journalPath()).contains("Home's journal only"))
        << QDir(backupPath()).entryList(QDir::Files).join(" | ").toStdString();
    ASSERT_TRUE(File::SaveAndClose(false));

    // Home still has its own work to bring back.
    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(home)));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"Home's journal only", "saved in Home", "work"}));
    EXPECT_TRUE(toldOfRecovery());
}

// J11, P4, P5 with a journal: after the kill the data file is emptied to
// nothing, replaced by a folder, or replaced by a link to another data
// file. The work only the journal holds is either back in the file opened
// or kept (beside it or in the backups): never thrown away, and never laid
// over the other file the link reaches.
TEST_F(OddJournalAtTheStart, AJournalOutlivesItsFileReplacedMeanwhile) {
    const struct {
        const char* name;
        std::function<void(const QString& data, const QString& other)> act;
        bool mayApply;
    } rows[] = {
        {"J11 emptied to nothing", [](const QString& d, const QString&) { ASSERT_TRUE(QFile::resize(d, 0)); }, false},
        {"P4 a folder in its place",
         [](const QString& d, const QString&) {
             ASSERT_TRUE(QFile::remove(d));
             ASSERT_TRUE(QDir().mkpath(d));
         },
         false},
        {"P5 a link to another data file in its place",
         [](const QString& d, const QString& o) {
             ASSERT_TRUE(QFile::remove(d));
             ASSERT_TRUE(QFile::link(o, d));
         },
         false},
    };
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString other = dir->path() + QStringLiteral("/Other ") + QString::number(++round) + QStringLiteral(".bwd");
        const QByteArray text = QByteArray("only in the journal ") + QByteArray::number(round);
        QFile::remove(RecoveryJournal::PathFor(dataPath()));
        QFileInfo(dataPath()).isDir() ? void(QDir(dataPath()).removeRecursively()) : void(QFile::remove(dataPath()));
        auto web = loadNewFile();
        ASSERT_TRUE(QFile::copy(dataPath(), other));
        addSession(web, 60, QString::fromLatin1(text));
        flush();
        // Where the journal is before the file is replaced (a link put in its
        // place leads the path to another file's journal).
        const QString journal = journalPath();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(row.act(dataPath(), other));

        dialogs.asked.clear();
        dialogs.answers = {};
        File::OpenThisDocument(FolderItem(dataPath()));
        bool applied = false;
        if (File::FileLoaded && app->ProjectKeeper->FindProject(QStringLiteral("Web"), true))
            applied = notesIn(QStringLiteral("Web")).contains(QString::fromLatin1(text));
        if (!row.mayApply)
            EXPECT_FALSE(applied) << "laid over a file it did not begin on";
        if (!applied) {
            EXPECT_TRUE(journalsInBackupsHold(backupPath(), text) || TestFiles::readFile(journal).contains(text))
                << "neither applied nor kept: " << QDir(backupPath()).entryList(QDir::Files).join(" | ").toStdString();
        }
        EXPECT_FALSE(TestFiles::readFile(other).contains(text)) << "the other file took the journal's work";
        if (File::FileLoaded)
            ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
        File::FileLoaded = false;
        QFile::remove(journal);
        QFile::remove(dataPath());
    }
}

// K1 (added after the link rows above ran): between the kill and the next
// start the user moves the data file into another folder and leaves a link
// where it was, the file unchanged, its time kept. The preferences still
// name the same path, and it reaches the very file the killed run worked
// on: its work comes back, told once, and is saved into that file; a second
// start brings nothing back again.
TEST_F(OddJournalAtTheStart, AFileMovedAwayBehindALinkAfterTheKillGetsItsWorkBack) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("typed before the kill"));
    flush();
    startNewShell();
    const QString moved = dir->path() + QStringLiteral("/Moved/Work.bwd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).path()));
    ASSERT_TRUE(QFile::rename(dataPath(), moved));
    ASSERT_TRUE(QFile::link(moved, dataPath()));

    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}));
    EXPECT_TRUE(toldOfRecovery());
    EXPECT_TRUE(TestFiles::readFile(moved).contains("typed before the kill")) << "what came back is saved";
    EXPECT_TRUE(QFileInfo(dataPath()).isSymLink());

    killAndStart();
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}));
    EXPECT_FALSE(toldOfRecovery()) << recoveryNotice().toStdString();
    startFromFileOnDisk();
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}));
    EXPECT_TRUE(backups().filter(QStringLiteral("Journal")).isEmpty()) << backups().join(" | ").toStdString();
}

// K2, left: the killed run opened the file through a link, and before the
// next start the user takes the link away and moves the file it reached
// into its place. The journal is beside the folder the file came from,
// which nothing at the start names any more: the killed run's work is
// neither brought back nor told of. Finding it needs the journal's place
// kept where the start looks (the preferences, or a note beside the link).
TEST_F(OddJournalAtTheStart, DISABLED_AFileMovedIntoTheLinksPlaceAfterTheKillGetsItsWorkBack) {
    loadNewFile();
    const QString real = dir->path() + QStringLiteral("/Real/Work.bwd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
    ASSERT_TRUE(QFile::rename(dataPath(), real));
    ASSERT_TRUE(QFile::link(real, dataPath()));
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 60, QStringLiteral("typed before the kill"));
    flush();
    startNewShell();
    ASSERT_TRUE(QFile::remove(dataPath()));
    ASSERT_TRUE(QFile::rename(real, dataPath()));

    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}));
    EXPECT_TRUE(toldOfRecovery());
}

using AbsentFileAtALaunch = MainWindowProgram;

// P3, P6: the preferences name a data file whose folder is gone (its drive
// not mounted) or a link that reaches nothing. The launch loads nothing and
// offers another file; the quit makes no file and no folder in its place and
// the preferences keep naming it; once the file is there again, the next
// launch opens it.
TEST_F(AbsentFileAtALaunch, NothingIsMadeInItsPlaceAndTheNextLaunchOpensIt) {
    loadNewFile();
    const QByteArray whole = bytesOf(dataPath());
    File::CloseWithoutSaving(false);
    const struct {
        const char* name;
        QString named;     // what the preferences name
        QString realFile;  // where the file will be once it is back
        bool link;
    } rows[] = {
        {"P3 the drive's folder not there", dir->path() + QStringLiteral("/Stick/Work.bwd"),
         dir->path() + QStringLiteral("/Stick/Work.bwd"), false},
        {"P6 a link to a file gone", dir->path() + QStringLiteral("/Link.bwd"), dir->path() + QStringLiteral("/Gone.bwd"),
         true},
        {"P6 a link into a folder not there", dir->path() + QStringLiteral("/Deep link.bwd"),
         dir->path() + QStringLiteral("/Unmounted/Real.bwd"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.link)
            ASSERT_TRUE(QFile::link(row.realFile, row.named));
        app->Prefs->FilePath = FolderItem(row.named);
        app->Prefs->NewUser = false;
        ASSERT_TRUE(app->Prefs->Write());

        startAgain();
        ASSERT_EQ(app->Prefs->FilePath.nativePath(), row.named);
        app->Event_NewDocument();
        EXPECT_FALSE(File::FileLoaded);
        ASSERT_TRUE(app->NoFileWindow && app->NoFileWindow->isVisible());
        EXPECT_FALSE(app->Event_CancelClose());
        closeWindows();
        EXPECT_FALSE(QFileInfo::exists(row.realFile)) << "a file made in the user's file's place";
        if (QFileInfo(row.realFile).path() != dir->path())
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(row.realFile).path())) << "a folder made where the drive goes";
        EXPECT_EQ(QFileInfo(row.named).isSymLink(), row.link);

        ASSERT_TRUE(QDir().mkpath(QFileInfo(row.realFile).path()));
        TestFiles::writeFile(row.realFile, whole);
        startAgain();
        EXPECT_EQ(app->Prefs->FilePath.nativePath(), row.named) << "the preferences let the file go";
        app->Event_NewDocument();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(visibleNotes(), QStringList({"work"}));
        EXPECT_FALSE(app->Event_CancelClose());
        closeWindows();
        startAgain();
        File::FileLoaded = false;
        if (QFileInfo(row.realFile).path() != dir->path())
            QDir(QFileInfo(row.realFile).path()).removeRecursively();
        else
            QFile::remove(row.realFile);
    }
}

}  // namespace
