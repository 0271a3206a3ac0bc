// The recovery journal's place beside the data file taken, before a start,
// by something that is not a journal: a folder, a named pipe, a link to a
// pipe elsewhere, a link that loops, a link to a device. The start opens the
// file without waiting on a pipe or reading a device without end, what
// stands there is left as it was (none of it is a journal this program
// wrote), and the work typed afterwards is saved and opened again.
#include "tests/app/journal/JournalFixture.h"
#include "storage/journal/JournalRecovery.h"
#include "tests/support/PipeGuard.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

class ThingsInTheJournalsPlace : public JournalFixture {
protected:
    enum class Thing { Folder, Pipe, LinkToAPipe, LoopingLink, LinkToNull, LinkToZero };

    // Puts `thing` at `path`; false when this system will not make it.
    bool put(Thing thing, const QString& path) {
        const QByteArray at = QFile::encodeName(path);
        const QString elsewhere = dir->path() + QStringLiteral("/elsewhere");
        QDir().mkpath(elsewhere);
        switch (thing) {
        case Thing::Folder:
            TestFiles::writeFile(path + QStringLiteral("/inside.txt"), "the user's");
            return QFileInfo(path).isDir();
        case Thing::Pipe:
            return ::mkfifo(at.constData(), 0600) == 0;
        case Thing::LinkToAPipe:
            return ::mkfifo(QFile::encodeName(elsewhere + QStringLiteral("/pipe")).constData(), 0600) == 0 &&
                   QFile::link(elsewhere + QStringLiteral("/pipe"), path);
        case Thing::LoopingLink:
            return QFile::link(path + QStringLiteral(".other"), path) &&
                   QFile::link(path, path + QStringLiteral(".other"));
        case Thing::LinkToNull:
        case Thing::LinkToZero: {
            // A device of its own, so that nothing of the system's is at stake.
            const QString node = elsewhere + (thing == Thing::LinkToNull ? QStringLiteral("/null") : QStringLiteral("/zero"));
            const dev_t device = thing == Thing::LinkToNull ? makedev(1, 3) : makedev(1, 5);
            return ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, device) == 0 && QFile::link(node, path);
        }
        }
        return false;
    }

    // What stands at `path`, following one link: its kind, and for a folder
    // what it holds.
    static QString whatIsAt(const QString& path) {
        struct stat st {};
        QString text;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            text = QStringLiteral("link to ") + QFileInfo(path).symLinkTarget() + QStringLiteral(", ");
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return text + QStringLiteral("nothing");
        if (S_ISFIFO(st.st_mode))
            return text + QStringLiteral("pipe");
        if (S_ISCHR(st.st_mode))
            return text + QStringLiteral("device ") + QString::number(major(st.st_rdev)) + QLatin1Char(',') +
                   QString::number(minor(st.st_rdev));
        if (S_ISDIR(st.st_mode))
            return text + QStringLiteral("folder: ") + QString::fromUtf8(TestFiles::readFile(path + QStringLiteral("/inside.txt")));
        return text + QStringLiteral("file");
    }

    // One start with `thing` in the journal's place, then a session typed,
    // saved, and the next run's start from the file.
    void startWith(Thing thing, bool keptAsItWas) {
        auto web = loadNewFile();
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
        const QString place = journalPath();
        QFile::remove(place);
        if (!put(thing, place))
            GTEST_SKIP() << "this system will not make it";
        const QString before = whatIsAt(place);
        // Any pipe a reader could wait on: the one in the place or behind it.
        const QString pipe = thing == Thing::LinkToAPipe ? dir->path() + QStringLiteral("/elsewhere/pipe") : place;

        dialogs.asked.clear();
        bool opened = false;
        EXPECT_FALSE(WaitedOnAPipe(pipe, [&] { opened = File::OpenThisDocument(FolderItem(dataPath())); }))
            << "the start waited on the pipe";
        ASSERT_TRUE(opened);
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"work"}));
        EXPECT_FALSE(toldOfRecovery()) << recoveryNotice().toStdString();

        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 60, QStringLiteral("typed after"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        bool saved = false;
        EXPECT_FALSE(WaitedOnAPipe(pipe, [&] { saved = File::SaveFile(); })) << "the save waited on the pipe";
        EXPECT_TRUE(saved);
        if (keptAsItWas)
            EXPECT_EQ(whatIsAt(place).toStdString(), before.toStdString());

        bool closed = false;
        EXPECT_FALSE(WaitedOnAPipe(pipe, [&] { closed = File::SaveAndClose(false); })) << "the quit waited on the pipe";
        EXPECT_TRUE(closed);
        startNewShell();
        bool again = false;
        EXPECT_FALSE(WaitedOnAPipe(pipe, [&] { again = File::OpenThisDocument(FolderItem(dataPath())); }));
        ASSERT_TRUE(again);
        QStringList notes = notesIn(QStringLiteral("Web"));
        notes.sort();
        EXPECT_EQ(notes, QStringList({"typed after", "work"}));
        if (keptAsItWas)
            EXPECT_EQ(whatIsAt(place).toStdString(), before.toStdString());
    }
};

// C1, C2 (pipes), C3 beside it: a folder, a pipe, a link to a pipe, a link
// that loops. The loop leads nowhere, so the journal may take its place.
TEST_F(ThingsInTheJournalsPlace, AFolderAPipeOrALoopingLinkNeitherHangsNorLosesWork) {
    const struct {
        const char* id;
        Thing thing;
        bool keptAsItWas;
    } rows[] = {
        {"C1 a folder", Thing::Folder, true},
        {"C2 a named pipe", Thing::Pipe, true},
        {"C2 a link to a pipe elsewhere", Thing::LinkToAPipe, true},
        {"C3 a link that loops", Thing::LoopingLink, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        JournalFixture::TearDown();
        JournalFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startWith(row.thing, row.keptAsItWas));
    }
}

// C2 (devices): a link to a device that reads as nothing, and to one that
// never ends. Neither is read without end, and neither device is replaced.
TEST_F(ThingsInTheJournalsPlace, ALinkToADeviceIsNeitherReadWithoutEndNorReplaced) {
    for (const Thing thing : {Thing::LinkToNull, Thing::LinkToZero}) {
        SCOPED_TRACE(thing == Thing::LinkToNull ? "a link to a null device" : "a link to a zero device");
        JournalFixture::TearDown();
        JournalFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startWith(thing, true));
    }
}

// C2 for the journal of cloud changes in the application-support folder: a
// named pipe or a folder in its place is not read, not waited on, and left.
TEST_F(ThingsInTheJournalsPlace, APipeOrAFolderInTheCloudJournalsPlaceIsLeftAlone) {
    const QString place = RecoveryJournal::CloudPath();
    ASSERT_FALSE(place.isEmpty());
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
        QFile::remove(place);
        QDir(place).removeRecursively();
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(place).constData(), 0600), 0);
        else
            TestFiles::writeFile(place + QStringLiteral("/inside.txt"), "the user's");
        const QString before = whatIsAt(place);
        JournalRecovery::CloudOutcome outcome;
        EXPECT_FALSE(WaitedOnAPipe(place, [&] { outcome = JournalRecovery::RecoverCloud(); }))
            << "the start waited on the pipe";
        EXPECT_EQ(outcome.changes, 0);
        EXPECT_TRUE(outcome.keptAs.isEmpty()) << outcome.keptAs.toStdString();
        EXPECT_EQ(whatIsAt(place).toStdString(), before.toStdString());
    }
    QFile::remove(place);
    QDir(place).removeRecursively();
}

}  // namespace
