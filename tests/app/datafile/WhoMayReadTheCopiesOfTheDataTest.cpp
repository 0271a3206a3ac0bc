// Who may read what the program writes of the user's records: a data file
// kept private (600) or shared with a group through a setgid folder (660),
// under a umask of 077 and of 002. A save keeps the file as the user set it
// (a group that loses the file after one save has lost its data; a private
// file that comes back 664 shows every session to the whole computer), and
// no copy the program makes beside it (backups, the crash-recovery copy, the
// recovery journal, the export for older versions, a Move File's new file,
// the saves after a kill and the next start) is wider than the file itself.
// And odd things where the data file should be (an empty file, a file of
// one line, a folder, a named pipe) are refused, without a hang, and left
// as they were.
#include "tests/app/journal/JournalFixture.h"
#include "tests/support/PipeGuard.h"

#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = UserDialogs::Answer;

// The process's umask for the length of a scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : mOld(::umask(mask)) {}
    ~ScopedUmask() { ::umask(mOld); }

private:
    mode_t mOld;
};

struct StatOf {
    bool ok = false;
    mode_t type = 0;
    unsigned mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};
StatOf statOf(const QString& path) {
    struct stat st {};
    StatOf out;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return out;
    out.ok = true;
    out.type = st.st_mode & S_IFMT;
    out.mode = unsigned(st.st_mode & 07777);
    out.uid = st.st_uid;
    out.gid = st.st_gid;
    return out;
}
bool setMode(const QString& path, unsigned mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}
bool setOwner(const QString& path, uid_t uid, gid_t gid) {
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}
QString octal(unsigned mode) { return QStringLiteral("0%1").arg(mode, 3, 8, QLatin1Char('0')); }

// A group the tests share their files with (the tests run as root, who may
// give a file any group).
constexpr gid_t kTeamGroup = 4242;
constexpr uid_t kColleague = 4343;

// The files of a folder as a write of the safe writer passes its points,
// the temporary file among them: "name mode" of every file wider than the
// mode looked for.
struct DuringWrites {
    static inline QString folder;
    static inline unsigned mode = 0;
    static inline QStringList wider;
    static void onStage(SafeFileWriter::detail::Stage) {
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const StatOf st = statOf(f.filePath());
            if (st.ok && (st.mode & ~mode) != 0)
                wider << f.fileName() + u' ' + octal(st.mode);
        }
    }
};

class WhoMayReadTheCopiesOfTheData : public JournalFixture {
protected:
    void TearDown() override {
        SafeFileWriter::detail::OnStageForTests(nullptr);
        JournalFixture::TearDown();
    }

    // Every file under the test's folder wider than `mode`, or (with a
    // group) not of that group, as "name mode group".
    QStringList widerThan(unsigned mode, std::optional<gid_t> group) const {
        QStringList out;
        QDirIterator it(dir->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const StatOf st = statOf(path);
            if (!st.ok || st.type != S_IFREG)
                continue;
            if ((st.mode & ~mode) != 0 || (group && st.gid != *group))
                out << QDir(dir->path()).relativeFilePath(path) + u' ' + octal(st.mode) + u' ' +
                           QString::number(st.gid);
        }
        out.sort();
        return out;
    }
};

// A1-A3, A5, B1-B6: the data file through a save, a backup run, the
// crash-recovery copy, the journal, an export for older versions, a kill
// and the next start, and a Move File; every file left is no wider than the
// data file, in its group, and the data file itself keeps its mode.
TEST_F(WhoMayReadTheCopiesOfTheData, EveryCopyIsNoWiderThanTheDataFile) {
    const struct {
        const char* id;
        unsigned mode;
        mode_t umask;
        bool shared;  // in a setgid folder of kTeamGroup
        bool backupsBeside = false;  // backups in the data file's folder
    } rows[] = {
        {"A1 private under umask 002", 0600, 002, false},
        {"A1 private under umask 022", 0600, 022, false},
        {"A2 group-shared under umask 077", 0660, 077, true},
        {"A3 group-shared under umask 002", 0660, 002, true},
        {"A3 group-readable under umask 002", 0640, 002, true},
        {"B2 group-shared, backups beside it, umask 077", 0660, 077, true, true},
        {"B1 private, backups beside it, umask 002", 0600, 002, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        JournalFixture::TearDown();
        JournalFixture::SetUp();
        const ScopedUmask mask(row.umask);
        const std::optional<gid_t> group = row.shared ? std::optional<gid_t>(kTeamGroup) : std::nullopt;
        if (row.shared) {
            for (const QString& folder : {dir->path(), backupPath()}) {
                ASSERT_TRUE(setOwner(folder, 0, kTeamGroup));
                ASSERT_TRUE(setMode(folder, 02770));
            }
        }
        auto web = loadNewFile();
        if (row.shared)
            ASSERT_TRUE(setOwner(dataPath(), 0, kTeamGroup));
        ASSERT_TRUE(setMode(dataPath(), row.mode));
        app->Prefs->Backup = true;
        app->Prefs->BackupToSaveFolder = row.backupsBeside;
        DuringWrites::folder = dir->path();
        DuringWrites::mode = row.mode;
        DuringWrites::wider.clear();
        SafeFileWriter::detail::OnStageForTests(&DuringWrites::onStage);

        addSession(web, 600, QStringLiteral("saved"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(octal(statOf(dataPath()).mode), octal(row.mode)) << "the save changed the file's mode";
        if (group)
            EXPECT_EQ(statOf(dataPath()).gid, *group) << "the save took the file from its group";

        app->FileKeeper->DoBackups();
        app->FileKeeper->DoBackupsCrashRecovery();
        const QString backupFolder = row.backupsBeside ? dir->path() : backupPath();
        EXPECT_GE(QDir(backupFolder).entryList({QStringLiteral("*AutoBackup*")}, QDir::Files).size(), 2)
            << QDir(backupFolder).entryList(QDir::Files).join(u'|').toStdString();

        addSession(web, 900, QStringLiteral("journalled"));
        ASSERT_NO_FATAL_FAILURE(flush());
        ASSERT_TRUE(QFileInfo::exists(journalPath()));

        dialogs = ScriptedUserDialogs();
        dialogs.answers = {Answer::Action};
        dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Older.bwd"))};
        app->ExportExportasVersion1_Action();
        ASSERT_TRUE(QFileInfo::exists(dir->path() + QStringLiteral("/Older.bwd")))
            << dialogs.asked.join(u'|').toStdString();
        EXPECT_EQ(widerThan(row.mode, group).join(u'\n').toStdString(), "") << "with the journal and the copies";

        // B4: the run killed; the next one brings the journal back and saves.
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        EXPECT_TRUE(sessionNoted(QStringLiteral("journalled"))) << "the kill lost the journalled work";
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(octal(statOf(dataPath()).mode), octal(row.mode)) << "the save after a kill changed the mode";

        // B6: Move File to a new place in the same folder.
        const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(moved)};
        ASSERT_TRUE(app->fileSaveAs_Action()) << dialogs.asked.join(u'|').toStdString();
        ASSERT_EQ(QFileInfo(loadedPath()).absoluteFilePath(), QFileInfo(moved).absoluteFilePath());
        EXPECT_EQ(octal(statOf(moved).mode), octal(row.mode)) << "Move File changed who may read the file";
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("after the move"));
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
        SafeFileWriter::detail::OnStageForTests(nullptr);

        EXPECT_EQ(widerThan(row.mode, group).join(u'\n').toStdString(), "");
        DuringWrites::wider.removeDuplicates();
        EXPECT_EQ(DuringWrites::wider.join(u'\n').toStdString(), "") << "while a write was under way";
    }
}

// A4: a colleague's data file in a shared folder, reached through the group.
// A save by this program keeps the file the colleague's, in the group, with
// its mode, so the colleague can still open it.
TEST_F(WhoMayReadTheCopiesOfTheData, AColleaguesFileStaysTheirsAfterASave) {
    const ScopedUmask mask(022);
    ASSERT_TRUE(setOwner(dir->path(), 0, kTeamGroup));
    ASSERT_TRUE(setMode(dir->path(), 02775));
    auto web = loadNewFile();
    ASSERT_TRUE(setOwner(dataPath(), kColleague, kTeamGroup));
    ASSERT_TRUE(setMode(dataPath(), 0660));

    addSession(web, 600, QStringLiteral("added by Ann"));
    ASSERT_TRUE(File::SaveFile());
    const StatOf st = statOf(dataPath());
    EXPECT_EQ(st.uid, kColleague) << "the save took the file from its owner";
    EXPECT_EQ(st.gid, kTeamGroup);
    EXPECT_EQ(octal(st.mode), octal(0660));
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nadded by Ann\n"));
}

// Odd things where a data file should be, each made at `path`.
enum class Odd { Empty, FirstLineOnly, Folder, Pipe };
void makeOdd(Odd odd, const QString& path) {
    QFile::remove(path);
    switch (odd) {
    case Odd::Empty:
        TestFiles::writeFile(path, QByteArray());
        break;
    case Odd::FirstLineOnly:
        TestFiles::writeFile(path, "###Bellwick Data File stored in file version 24 format.\n");
        break;
    case Odd::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        TestFiles::writeFile(path + QStringLiteral("/inside.txt"), "kept");
        break;
    case Odd::Pipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }
}
// What the odd thing is now, to compare before and after.
QString describeOdd(const QString& path) {
    const StatOf st = statOf(path);
    if (!st.ok)
        return QStringLiteral("gone");
    if (st.type == S_IFIFO)
        return QStringLiteral("pipe");
    if (st.type == S_IFDIR)
        return QStringLiteral("folder:") + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u',');
    return QStringLiteral("file:") + QString::fromLatin1(TestFiles::readFile(path).toHex());
}

// C1, C2, C4, C5, C7: each odd thing opened while the user's file is loaded
// is refused with a message, without a hang; neither it nor the user's file
// is changed by the refusal, an auto-save, a backup run or the quit.
TEST_F(WhoMayReadTheCopiesOfTheData, AnOddThingOpenedIsRefusedAndLeftAsItWas) {
    const struct {
        const char* id;
        Odd odd;
    } rows[] = {
        {"C1 an empty file", Odd::Empty},
        {"C2 a file of its first line only", Odd::FirstLineOnly},
        {"C4 a folder named like a data file", Odd::Folder},
        {"C5 a named pipe", Odd::Pipe},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        JournalFixture::TearDown();
        JournalFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("mine"));
        ASSERT_TRUE(File::SaveFileAndPrefs());
        const QString odd = dir->path() + QStringLiteral("/Odd.bwd");
        ASSERT_NO_FATAL_FAILURE(makeOdd(row.odd, odd));
        const QString before = describeOdd(odd);

        bool opened = true;
        const bool hung = WaitedOnAPipe(odd, [&] { opened = File::OpenThisDocument(FolderItem(odd)); });
        EXPECT_FALSE(hung) << "the open waited on the pipe";
        EXPECT_FALSE(opened);
        EXPECT_FALSE((dialogs.asked + fileMessages).isEmpty()) << "refused in silence";

        app->FileKeeper->SetDirty();
        app->FileKeeper->SaveChangesIfNeeded();
        app->FileKeeper->DoBackups();
        EXPECT_FALSE(WaitedOnAPipe(odd, [&] { File::SaveAndClose(true); })) << "the quit waited on the pipe";
        EXPECT_EQ(describeOdd(odd).toStdString(), before.toStdString());

        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("mine"), QStringLiteral("work")}));
    }
}

// C3, C6: the preferences name a data file that is now one of the odd
// things. The start ends, within seconds, with no file loaded and the user
// told; nothing this run does (an auto-save tick, a backup run, the quit)
// writes over it or into it.
TEST_F(WhoMayReadTheCopiesOfTheData, AnOddThingAtTheStartIsLeftAsItWas) {
    const struct {
        const char* id;
        Odd odd;
    } rows[] = {
        {"C3 an empty file", Odd::Empty},
        {"C3 a file of its first line only", Odd::FirstLineOnly},
        {"C6 a folder", Odd::Folder},
        {"C6 a named pipe", Odd::Pipe},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        JournalFixture::TearDown();
        JournalFixture::SetUp();
        loadNewFile();
        ASSERT_TRUE(File::SaveFileAndPrefs());
        ASSERT_TRUE(File::SaveAndClose(false));
        ASSERT_NO_FATAL_FAILURE(makeOdd(row.odd, dataPath()));
        const QString before = describeOdd(dataPath());

        startAgain();
        File::FileLoaded = false;
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        dialogs.asked.clear();
        fileMessages.clear();
        EXPECT_FALSE(WaitedOnAPipe(dataPath(), [&] { app->Event_NewDocument(); })) << "the start waited on the pipe";
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_FALSE((dialogs.asked + fileMessages).isEmpty()) << "refused in silence";

        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        app->FileKeeper->DoBackups();
        EXPECT_FALSE(WaitedOnAPipe(dataPath(), [&] { File::SaveAndClose(true); })) << "the quit waited on the pipe";
        EXPECT_EQ(describeOdd(dataPath()).toStdString(), before.toStdString());
    }
}

}  // namespace
