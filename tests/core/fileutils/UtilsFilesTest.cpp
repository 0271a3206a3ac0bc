/*
 * Runs the file helpers of Utils against real files and links: splitting names, comparing paths,
 * storing locations, finding program folders, copying, deleting, moving to the Trash and
 * revealing. A test typically lays out files, calls a helper, then checks both its answer and what
 * is left on disk, while a WarningWatch counts what was logged meanwhile. Some tests change state
 * of the whole process, such as environment variables, the remove hook or the desktop shell, and
 * must put it back before the next test runs.
 */
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestHome.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

// ReadWrite does not truncate, so the contents stay and only the date changes. A failed ASSERT
// leaves this helper alone; the calling test goes on.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Counts the warnings logged since it was made that contain a text.
class WarningWatch {
public:
    // Remembering the length hides earlier warnings without clearing the shared history. This
    // relies on the history only growing while the watch lives.
    WarningWatch() : m_start(Debug::WarningHistory().size()) {}
    // A short text is also found inside longer ones: "Utils.CopyFile" counts "Utils.CopyFile NOT
    // SUPPORTED!" as well.
    int count(const QString& text) const { return Debug::WarningHistory().mid(m_start).count(text); }
    bool any() const { return Debug::WarningHistory().size() > m_start; }

private:
    qsizetype m_start;
};

class FilesTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so a test starts with an empty folder, which is
    // removed with its contents afterwards.
    QTemporaryDir dir;
    QString path(const QString& relative) const { return dir.path() + "/" + relative; }
    // Only builds the path; nothing is created, so an item may stand for a missing file.
    FolderItem item(const QString& relative) const { return FolderItem(path(relative)); }
};

}  // namespace

TEST(FileNames, ExtensionsFollowTheDotRules) {
    struct Row { const char* name; const char* extension; const char* without; };
    // The extension runs from the last dot and includes it, but a dot that opens the name starts
    // none. In "..notes" the last dot is the second character, giving "." and ".notes". In each
    // row the two parts joined give the name back.
    const Row rows[] = {
        {"Notes", "", "Notes"},
        {".profile", "", ".profile"},
        {"report.final.rtf", ".rtf", "report.final"},
        {"Invoice.rtfd", ".rtfd", "Invoice"},
        {"memo.", ".", "memo"},
        {"..notes", ".notes", "."},
        // Characters outside the Basic Multilingual Plane on either side of the dot.
        {"R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80.rtf", ".rtf", "R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a.\xF0\x9F\x98\x80", ".\xF0\x9F\x98\x80", "a"},
    };
    for (const Row& row : rows) {
        // The test never creates these files: the split has to work from the name alone.
        const FolderItem file("/tmp/x/" + QString::fromUtf8(row.name));
        EXPECT_EQ(Utils::GetExtension(file), QString::fromUtf8(row.extension)) << row.name;
        EXPECT_EQ(Utils::NameWithoutExtension(file), QString::fromUtf8(row.without)) << row.name;
    }
}

TEST(FileNames, EqualityIsByPathAndLetterCaseCounts) {
    // Two nil items are equal, and a nil item differs from a real path whichever side it is on.
    EXPECT_TRUE(Utils::Equals(FolderItem(), FolderItem()));
    EXPECT_FALSE(Utils::Equals(FolderItem(), FolderItem("/tmp/a")));
    EXPECT_FALSE(Utils::Equals(FolderItem("/tmp/a"), FolderItem()));
    // Both sides reduce to /tmp/a once the ".." and the trailing slash are resolved.
    EXPECT_TRUE(Utils::Equals(FolderItem("/tmp/x/../a"), FolderItem("/tmp/a/")));
    // Two different files on a Linux file system.
    EXPECT_FALSE(Utils::Equals(FolderItem("/tmp/Report.rtf"), FolderItem("/tmp/report.rtf")));
}

// One file reached by two paths is one file; a path not made yet is compared
// once the links of the folders it lies in are followed.
TEST(FileNames, EqualityFollowsLinksToTheSameFile) {
    QTemporaryDir tmp(TestHome::path() + QStringLiteral("/eq-XXXXXX"));
    ASSERT_TRUE(tmp.isValid());
    const auto at = [&](const char* rel) { return FolderItem(tmp.path() + QLatin1Char('/') + QLatin1String(rel)); };
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("real")));
    QFile data(at("real/Work.bwd").nativePath());
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();
    // Differs from Work.bwd in one letter's case only, so the test needs a file system where case
    // counts.
    QFile other(at("real/work.bwd").nativePath());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(QFile::link(at("real").nativePath(), at("linked").nativePath()));
    ASSERT_TRUE(QFile::link(at("real/Work.bwd").nativePath(), at("Link.bwd").nativePath()));
    ASSERT_TRUE(QFile::link(at("Link.bwd").nativePath(), at("LinkToLink.bwd").nativePath()));
    // QFile::link makes symbolic links, so the hard link needs the system call. There is no link
    // to follow here: the two paths are the same file only by its identity on disk.
    ASSERT_EQ(::link(QFile::encodeName(at("real/Work.bwd").nativePath()).constData(),
                     QFile::encodeName(at("Hard.bwd").nativePath()).constData()),
              0);
    // New.bwd and the folder sub are never created. For "linked/sub/New.bwd" the link has to be
    // followed at the nearest existing folder: linked leads to real, which gives real/sub/New.bwd.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } rows[] = {
        {"real/Work.bwd", "Link.bwd", true},
        {"real/Work.bwd", "LinkToLink.bwd", true},
        {"real/Work.bwd", "linked/Work.bwd", true},
        {"real/Work.bwd", "Hard.bwd", true},
        {"real/Work.bwd", "real/work.bwd", false},
        {"linked/work.bwd", "Link.bwd", false},
        {"linked/New.bwd", "real/New.bwd", true},
        {"linked/sub/New.bwd", "real/sub/New.bwd", true},
        {"linked/New.bwd", "real/new.bwd", false},
        {"Link.bwd", "real/New.bwd", false},
    };
    // Compared in both orders, because the answer must not depend on which item comes first.
    for (const auto& r : rows) {
        EXPECT_EQ(Utils::Equals(at(r.a), at(r.b)), r.same) << r.a << " and " << r.b;
        EXPECT_EQ(Utils::Equals(at(r.b), at(r.a)), r.same) << r.b << " and " << r.a;
    }
}

TEST(StoredLocations, WriteAndReadBack) {
    EXPECT_EQ(Utils::FolderItemWrite(FolderItem()), "NIL");
    for (const char* nilText : {"NIL", "nil", ""})
        EXPECT_TRUE(Utils::FolderItemRead(nilText).isNil()) << nilText;

    // Spaces, quotes, a dollar sign and a non-ASCII letter must survive the round trip, and the
    // stored text must stay on one line.
    const FolderItem odd("/tmp/My \"Invoices\"/$HOME é.rtf");
    const QString stored = Utils::FolderItemWrite(odd);
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_TRUE(Utils::Equals(Utils::FolderItemRead(stored), odd));

    // Location data from another system (not a UTF-8 absolute path) and
    // broken Base64 give nil with the read warning.
    WarningWatch watch;
    // The length 8 is given because the data starts with zero bytes, at which a plain C string
    // would end. The literal is split because the "b" of "book" is a hex digit and would otherwise
    // be read as part of \x9e.
    EXPECT_TRUE(Utils::FolderItemRead(QByteArray("\x00\x00\x01\x9e" "book", 8).toBase64()).isNil());
    EXPECT_TRUE(Utils::FolderItemRead("relative/path").isNil());
    EXPECT_TRUE(Utils::FolderItemRead("@@not base64@@").isNil());
    // One warning for each of the three unreadable values; the nil texts read earlier came before
    // the watch was made.
    EXPECT_EQ(watch.count("Utils.FolderItemRead"), 3);
}

TEST(StoredLocations, ShortResultIsStillWrittenWithAWarning) {
    WarningWatch watch;
    // The two bytes of "/a" become four Base64 characters, "L2E=". The warning does not stop the
    // value from being returned.
    EXPECT_EQ(Utils::FolderItemWrite(FolderItem("/a")), "L2E=");
    EXPECT_EQ(watch.count("User data save location was unexpectantly short: L2E="), 1);
}

TEST(ProgramFolders, ApplicationSupportLiesInTheTestHomeAndIsCreated) {
    const FolderItem support = Utils::GetApplicationSupportFolder();
    // Stops the test here on nil, as the lines below use the folder.
    ASSERT_FALSE(support.isNil());
    EXPECT_EQ(support.nativePath(), TestHome::path() + "/.local/share/Bellwick");
    EXPECT_TRUE(support.isFolder());
    EXPECT_TRUE(Utils::Equals(Utils::GetApplicationSupportFolderNew(), support));
}

TEST(ProgramFolders, PlainFileInTheWayGivesNil) {
    QTemporaryDir otherHome;
    const QByteArray saved = qgetenv("BELLWICK_HOME");
    qputenv("BELLWICK_HOME", otherHome.path().toUtf8());
    // A plain file takes the name the folder needs, so the folder cannot be created.
    writeFile(otherHome.path() + "/.local/share/Bellwick", "not a folder");
    WarningWatch watch;
    const FolderItem support = Utils::GetApplicationSupportFolder();
    // Put back before the checks, so a failing check cannot leave the wrong home set; the checks
    // name the other home's path directly.
    qputenv("BELLWICK_HOME", saved);
    EXPECT_TRUE(support.isNil());
    EXPECT_EQ(watch.count("Unable to create folderitem"), 1);
    // The file in the way must not be replaced or emptied to make room for the folder.
    EXPECT_EQ(readFile(otherHome.path() + "/.local/share/Bellwick"), "not a folder");
}

TEST(ProgramFolders, GetOrCreateFolderOnNilLogsNothing) {
    WarningWatch watch;
    // A nil parent is passed on as nil quietly, unlike a folder that could not be created, which
    // is logged.
    EXPECT_TRUE(Utils::GetOrCreateFolder(FolderItem(), "x").isNil());
    EXPECT_FALSE(watch.any());
}

TEST(ProgramFolders, DemoFileFallsBackToTheBareName) {
    const QByteArray saved = qgetenv("BELLWICK_RESOURCES");
    QTemporaryDir resources;
    qputenv("BELLWICK_RESOURCES", resources.path().toUtf8());
    // The resources folder exists but holds no demo file yet, so the bare name is resolved against
    // the current directory. Once the file is written below, the resources folder wins.
    EXPECT_EQ(Utils::GetDemoFile().nativePath(), QDir::current().absoluteFilePath("Bellwick Data Sample.bwd"));
    writeFile(resources.path() + "/Bellwick Data Sample.bwd", "demo");
    EXPECT_EQ(Utils::GetDemoFile().nativePath(), resources.path() + "/Bellwick Data Sample.bwd");
    if (saved.isNull())
        qunsetenv("BELLWICK_RESOURCES");
    else
        qputenv("BELLWICK_RESOURCES", saved);
}

TEST_F(FilesTest, CopyFileFollowsTheDateAndFolderRules) {
    // Two days back, so that a copy stamped with the current time would differ clearly from one
    // that kept the source's date.
    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
    struct Row {
        const char* name;
        int destinationAgeSeconds;  // relative to the source; 0 same date
        bool overwriteNewer;
        bool expectedResult;
        const char* expectedContent;
    };
    // Only a destination newer than the source is protected, and only while overwriteNewer is
    // false: at +60 the call returns false and "old" stays, while 0 and -60 both give "new".
    const Row rows[] = {
        {"newer destination kept", 60, false, false, "old"},
        {"same date replaced", 0, false, true, "new"},
        {"older destination replaced", -60, false, true, "new"},
        {"newer destination overwritten", 60, true, true, "new"},
    };
    for (const Row& row : rows) {
        // The row's name doubles as its folder, so the rows cannot touch each other's files.
        const QString name = QString::fromUtf8(row.name);
        writeFile(path(name + "/src"), "new");
        writeFile(path(name + "/dst"), "old");
        // The dates are set after both files are written, since writing would change them again.
        setModified(path(name + "/src"), base);
        setModified(path(name + "/dst"), base.addSecs(row.destinationAgeSeconds));
        EXPECT_EQ(Utils::CopyFile(item(name + "/src"), item(name + "/dst"), row.overwriteNewer),
                  row.expectedResult) << row.name;
        EXPECT_EQ(readFile(path(name + "/dst")), row.expectedContent) << row.name;
    }
    // The copy keeps the source's date, so copying again is a same-date copy.
    EXPECT_EQ(item("same date replaced/dst").modificationDate().toSecsSinceEpoch(),
              base.toSecsSinceEpoch());
}

TEST_F(FilesTest, CopyFileIntoFoldersAndFromMissingSources) {
    writeFile(path("src.txt"), "payload");
    QDir().mkpath(path("folder"));
    WarningWatch watch;
    // With overwriteNewer true a folder is refused as destination and nothing is put in it; with
    // false, as below, the file goes into the folder under its own name.
    EXPECT_FALSE(Utils::CopyFile(item("src.txt"), item("folder"), true));
    EXPECT_EQ(watch.count("Utils.CopyFile NOT SUPPORTED!"), 1);
    EXPECT_FALSE(item("folder/src.txt").exists());

    EXPECT_TRUE(Utils::CopyFile(item("src.txt"), item("folder"), false));
    EXPECT_EQ(readFile(path("folder/src.txt")), "payload");

    // A source that does not exist is reported with the same warning as a nil one.
    EXPECT_FALSE(Utils::CopyFile(item("missing.txt"), item("dst.txt"), false));
    EXPECT_EQ(watch.count("Utils.CopyFile. Nil passed"), 1);
    EXPECT_FALSE(Utils::CopyFile(item("src.txt"), FolderItem(), false));
    EXPECT_EQ(watch.count("Utils.CopyFile"), 3);  // the two above and the nil destination
}

// A backup that replaces an older backup must never leave the user with
// neither: make the disk "fill up" half-way through the copy.
TEST_F(FilesTest, FailedCopyOverABackupLeavesTheOldBackup) {
    // At 512 KiB the source is eight times the 64 KiB limit set below, so the copy fails after
    // part of it could have been written.
    writeFile(path("data.bwd"), QByteArray(512 * 1024, 'n'));
    writeFile(path("backups/data.bwd"), "previous backup");

    bool copied = true;
    {
        // Lives only in this block, so the limit is gone when the copy is tried again.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        copied = Utils::CopyFile(item("data.bwd"), item("backups/data.bwd"), true);
    }

    EXPECT_FALSE(copied);
    EXPECT_EQ(readFile(path("backups/data.bwd")), "previous backup");
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also be found.
    EXPECT_EQ(QDir(path("backups")).entryList(QDir::Files | QDir::Hidden), QStringList{"data.bwd"})
        << "no half-written temporary file is left behind";

    // With room again the same copy goes through.
    EXPECT_TRUE(Utils::CopyFile(item("data.bwd"), item("backups/data.bwd"), true));
    EXPECT_EQ(readFile(path("backups/data.bwd")).size(), 512 * 1024);
}

TEST_F(FilesTest, CopyFileorFolderCopiesAWholePackage) {
    writeFile(path("src/Invoice.rtfd/TXT.rtf"), "text");
    writeFile(path("src/Invoice.rtfd/images/logo.png"), "png");
    writeFile(path("src/Invoice.rtfd/.hidden"), "h");
    // A link back up the tree must not make the copy run forever.
    QFile::link(path("src/Invoice.rtfd"), path("src/Invoice.rtfd/images/loop"));
    QDir().mkpath(path("dst"));

    // The new name replaces that of the top folder only; what lies inside keeps its names and
    // places, hidden files included.
    const FolderItem copy = Utils::CopyFileorFolder(item("src/Invoice.rtfd"), item("dst"), "Copy.rtfd", false);
    EXPECT_EQ(copy.nativePath(), path("dst/Copy.rtfd"));
    EXPECT_EQ(readFile(path("dst/Copy.rtfd/TXT.rtf")), "text");
    EXPECT_EQ(readFile(path("dst/Copy.rtfd/images/logo.png")), "png");
    EXPECT_EQ(readFile(path("dst/Copy.rtfd/.hidden")), "h");

    // A single file under its own name; a failed file copy gives nil.
    writeFile(path("one.txt"), "1");
    EXPECT_EQ(Utils::CopyFileorFolder(item("one.txt"), item("dst"), "", false).nativePath(), path("dst/one.txt"));
    EXPECT_TRUE(Utils::CopyFileorFolder(item("none.txt"), item("dst"), "", false).isNil());
}

TEST_F(FilesTest, DeleteFileorFolderRemovesATreeButNotWhatLinksPointTo) {
    writeFile(path("outside/keep.txt"), "keep");
    writeFile(path("tree/a.txt"), "a");
    writeFile(path("tree/sub/b.txt"), "b");
    writeFile(path("tree/sub/deeper/c.txt"), "c");
    QFile::link(path("outside"), path("tree/sub/link-to-outside"));

    // Nil and missing items count as already deleted: the code is 0, as for success.
    EXPECT_EQ(Utils::DeleteFileorFolder(FolderItem(), false), 0);
    EXPECT_EQ(Utils::DeleteFileorFolder(item("missing"), false), 0);
    EXPECT_EQ(Utils::DeleteFileorFolder(item("tree"), false), 0);
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    // Had the link been followed, keep.txt would be gone; only the link itself may be deleted.
    EXPECT_EQ(readFile(path("outside/keep.txt")), "keep");
}

TEST_F(FilesTest, DeleteFileorFolderReportsTheFirstFailure) {
    struct Row { bool continueOnError; bool laterFileStays; };
    // Without continueOnError the first failure ends the work, so the later file and sub stay.
    // With it the rest is deleted, yet the code returned is still that of the failure.
    for (const Row row : {Row{false, true}, Row{true, false}}) {
        const QString root = row.continueOnError ? "continue" : "stop";
        writeFile(path(root + "/1-locked.txt"), "x");
        // The digit puts this name after 1-locked.txt. The stop case holds only if the locked file
        // is tried first.
        writeFile(path(root + "/2-free.txt"), "x");
        writeFile(path(root + "/sub/3.txt"), "x");
        const QString locked = path(root + "/1-locked.txt");
        // Returning a code makes the removal of that one path fail with it; nullopt lets the
        // others be removed as usual.
        FileSystem::setRemoveHook([locked](const QString& p) -> std::optional<int> {
            if (p == locked)
                return EACCES;
            return std::nullopt;
        });
        const int code = Utils::DeleteFileorFolder(item(root), row.continueOnError);
        // Cleared before the checks, so the hook does not reach the next row or a later test.
        FileSystem::setRemoveHook({});

        EXPECT_EQ(code, EACCES) << root.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path(root + "/1-locked.txt")));
        EXPECT_EQ(QFileInfo::exists(path(root + "/2-free.txt")), row.laterFileStays) << root.toStdString();
        EXPECT_EQ(QFileInfo::exists(path(root + "/sub")), row.laterFileStays) << root.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path(root))) << "the top folder stays when anything failed";
    }
}

// Under a substitute home the Trash is the one inside it (never the user's
// real Trash), laid out as the desktop's: the item under files/ and a note
// of where it came from under info/. A name already in the Trash is kept.
TEST_F(FilesTest, MoveToTrashUsesTheTrashOfTheHome) {
    const QString trash = Utils::GetTrashFolder().nativePath();
    // Must come before the recursive removal below: it ends the test if the Trash lies outside the
    // test home.
    ASSERT_TRUE(trash.startsWith(TestHome::path() + "/"));
    // Starts without old entries; a leftover of the same name would make the first file below
    // arrive under a numbered name.
    QDir(trash).removeRecursively();

    writeFile(path("old draft.rtf"), "draft");
    EXPECT_TRUE(Utils::DeleteButMoveToTrash(item("old draft.rtf")));
    EXPECT_FALSE(QFileInfo::exists(path("old draft.rtf")));
    EXPECT_EQ(readFile(trash + "/files/old draft.rtf"), "draft");
    const QByteArray note = readFile(trash + "/info/old draft.rtf.trashinfo");
    // The path is percent-encoded except for its slashes, so the name appears in the note as
    // old%20draft.rtf.
    EXPECT_TRUE(note.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(path("old draft.rtf"), "/") + "\n"))
        << note.toStdString();
    EXPECT_TRUE(note.contains("\nDeletionDate=")) << note.toStdString();

    // The same name a second time: the number goes before the extension, giving "old draft 2.rtf",
    // and the first file is not overwritten.
    writeFile(path("old draft.rtf"), "second draft");
    writeFile(path("Invoice.rtfd/TXT.rtf"), "folder");
    EXPECT_TRUE(Utils::DeleteButMoveToTrash(item("old draft.rtf")));
    EXPECT_TRUE(Utils::DeleteButMoveToTrash(item("Invoice.rtfd")));
    EXPECT_EQ(readFile(trash + "/files/old draft.rtf"), "draft") << "the first one is kept";
    EXPECT_EQ(readFile(trash + "/files/old draft 2.rtf"), "second draft");
    EXPECT_EQ(readFile(trash + "/files/Invoice.rtfd/TXT.rtf"), "folder");

    // Failures are reported and logged; nothing is lost.
    WarningWatch watch;
    EXPECT_FALSE(Utils::DeleteButMoveToTrash(FolderItem()));
    EXPECT_FALSE(Utils::DeleteButMoveToTrash(item("missing.txt")));
    EXPECT_EQ(watch.count("Utils.DeleteButMoveToTrash"), 2);
    writeFile(path("kept.txt"), "kept");
    QDir(trash).removeRecursively();
    // With a plain file in place of the Trash, its files and info folders cannot be made and the
    // move has to fail.
    writeFile(trash, "a file where the Trash should be");
    EXPECT_FALSE(Utils::DeleteButMoveToTrash(item("kept.txt")));
    EXPECT_EQ(readFile(path("kept.txt")), "kept");
    EXPECT_EQ(watch.count("Utils.DeleteButMoveToTrash could not move " + path("kept.txt")), 1);
    // Clears the way for a real Trash folder to be made again in this home, which other tests
    // share.
    QFile::remove(trash);
}

TEST_F(FilesTest, ShowinFinderRevealsFilesAndOpensFolders) {
    RecordingDesktopShell shell;
    DesktopShell::setInstance(&shell);
    // Quotes, a dollar sign and an ampersand mean something to a command shell; the path must
    // reach the desktop unchanged.
    const QString odd = path("it's \"$HOME\" & more.txt");
    writeFile(odd, "x");
    QDir().mkpath(path("folder"));

    WarningWatch watch;
    Utils::ShowinFinder(item("missing.txt"));
    Utils::ShowinFinder(FolderItem());
    EXPECT_EQ(shell.beeps, 2);
    // One beep and one warning each for the missing and the nil item. The lists checked below also
    // show that neither was opened or revealed.
    EXPECT_EQ(watch.count("Couldn't show file.  Folder doesn't exist"), 2);

    Utils::ShowinFinder(item("folder"));
    Utils::ShowinFinder(FolderItem(odd));
    EXPECT_EQ(shell.openedFolders, QStringList{path("folder")});
    EXPECT_EQ(shell.revealedFiles, QStringList{odd});

    // No file manager answered: the file's folder is opened instead.
    shell.revealSucceeds = false;
    Utils::ShowinFinder(FolderItem(odd));
    EXPECT_EQ(shell.openedFolders.last(), dir.path());
    // The shell is a local object, so its pointer must be withdrawn before the test returns.
    DesktopShell::setInstance(nullptr);
}
