// A save that failed (the disk full, the network share holding the file gone
// after the computer woke), then a kill or a power cut before any later
// change, and at the next start a data file that another computer saved
// meanwhile, or the file as it was. The journal's changes were never written
// to any data file: they are applied to the file this run read, and never
// dropped as though the failed save had written them.
#include "tests/app/journal/JournalFixture.h"

#include <QDir>
#include <QFile>

namespace {

using Step = SafeFileWriter::detail::Step;
using AFailedSaveBeforeAKill = JournalFixture;

// J1, J2 (added after reading the journal): the auto-save's write fails at the
// given step, the run is killed, and the next start finds the file as this run
// read it or another computer's save of it.
TEST_F(AFailedSaveBeforeAKill, TheJournalsChangesAreNeverTakenAsSaved) {
    const struct {
        const char* name;
        Step step;  // Step::None: the other computer saved before the tick
        bool otherSave;
    } rows[] = {
        {"J2 disk full, the file as read", Step::WriteData, false},
        {"J2 cut off before the replace, the file as read", Step::Rename, false},
        {"J1 disk full, another computer's save", Step::WriteData, true},
        {"J1 cut off before the replace, another computer's save", Step::Rename, true},
        {"J3 another computer's save left as it is at the tick", Step::None, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto web = loadNewFile();
        app->FileKeeper->Event_Action();
        addSession(web, 2700, QStringLiteral("typed before the kill"));
        flush();
        app->FileKeeper->SetDirty();
        const auto otherComputersSave = [&] {
            const QByteArray theirs = bytesOf(dataPath()).replace("\nwork\n", "\nwork THEIRS\n");
            ASSERT_TRUE(QFile::remove(dataPath()));
            writeText(dataPath(), theirs);
        };
        if (row.step == Step::None) {
            ASSERT_NO_FATAL_FAILURE(otherComputersSave());
            answerFileQuestions = false;
        }
        SafeFileWriter::detail::FailAtStepForTests(row.step);
        app->FileKeeper->Event_Action();
        SafeFileWriter::detail::FailAtStepForTests(Step::None);
        ASSERT_TRUE(app->FileKeeper->Dirty) << "the save failed";
        ASSERT_FALSE(bytesOf(dataPath()).contains("typed before the kill"));

        startNewShell();  // the kill: nothing more written
        if (row.otherSave && row.step != Step::None)
            ASSERT_NO_FATAL_FAILURE(otherComputersSave());
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QCoreApplication::processEvents();

        if (!row.otherSave) {
            EXPECT_EQ(notesIn(QStringLiteral("Web")), (QStringList{"typed before the kill", "work"}))
                << dialogs.asked.join(" | ").toStdString();
            continue;
        }
        // Not applied to another version: kept, and the user told where.
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList{"work THEIRS"});
        const QString notice = recoveryNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("changed by another program")))
            << dialogs.asked.join(" | ").toStdString();
        bool keptSomewhere = false;
        for (const QString& name : QDir(backupPath()).entryList({QStringLiteral("*Changed Elsewhere Journal*")})) {
            const auto c = JournalFormat::Read(TestFiles::readFile(backupPath() + QLatin1Char('/') + name));
            for (const auto& batch : c.batches)
                for (const auto& session : batch.sessions)
                    keptSomewhere = keptSomewhere || session.text.contains(QStringLiteral("typed before the kill"));
            EXPECT_TRUE(notice.contains(name));
        }
        EXPECT_TRUE(keptSomewhere) << QDir(backupPath()).entryList().join(" | ").toStdString();
    }
}

}  // namespace
