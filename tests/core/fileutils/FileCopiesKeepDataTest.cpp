// Copying, deleting and trashing files and folders never loses what the user
// had: a file copied onto itself, a newer copy, a folder copied into itself,
// a link inside a deleted tree, two files of one name sent to the Trash. And
// the names and stored locations of files read back as they were.
#include "core/utils/UtilsFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

QStringList filesUnder(const QString& root) {
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

// F1
TEST(FileCopiesKeepData, ExtensionsAndNames) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Invoice.rtfd"));
    const struct {
        const char* name;  // UTF-8
        const char* extension;
        const char* without;
    } rows[] = {
        {"Notes", "", "Notes"},
        {".profile", "", ".profile"},
        {"report.final.rtf", ".rtf", "report.final"},
        {"Invoice.rtfd", ".rtfd", "Invoice"},
        {"memo.", ".", "memo"},
        {"..notes", ".notes", "."},
        {"R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80.rtf", ".rtf", "R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a.\xF0\x9F\x98\x80", ".\xF0\x9F\x98\x80", "a"},
    };
    for (const auto& row : rows) {
        const FolderItem item(dir.path() + QLatin1Char('/') + QString::fromUtf8(row.name));
        EXPECT_EQ(Utils::GetExtension(item), QString::fromUtf8(row.extension)) << row.name;
        EXPECT_EQ(Utils::NameWithoutExtension(item), QString::fromUtf8(row.without)) << row.name;
    }
}

// F2: a copy onto the file itself, by its own path or through a link to its
// folder, leaves the file as it was.
TEST(FileCopiesKeepData, CopyOntoItselfKeepsTheFile) {
    for (const bool overwriteNewer : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Bellwick Data.bwd");
        writeFile(path, "precious");
        ASSERT_TRUE(QFile::link(dir.path(), dir.path() + QStringLiteral("-link")));
        Utils::CopyFile(FolderItem(path), FolderItem(path), overwriteNewer);
        EXPECT_EQ(readFile(path), QByteArray("precious")) << overwriteNewer;
        Utils::CopyFile(FolderItem(path), FolderItem(dir.path() + QStringLiteral("-link/Bellwick Data.bwd")),
                        overwriteNewer);
        EXPECT_EQ(readFile(path), QByteArray("precious")) << overwriteNewer << " through a link";
        QFile::remove(dir.path() + QStringLiteral("-link"));
    }
}

// F3
TEST(FileCopiesKeepData, NewerDestinationKept) {
    const QDateTime older = QDateTime::fromString(QStringLiteral("2026-01-10T10:00:00Z"), Qt::ISODate);
    const QDateTime newer = older.addSecs(3600);
    const struct {
        QDateTime destModified;
        bool overwriteNewer;
        bool copied;
    } rows[] = {{newer, false, false}, {older, false, true}, {newer, true, true}};
    for (const auto& row : rows) {
        QTemporaryDir dir;
        const QString source = dir.path() + QStringLiteral("/source.bwd");
        const QString dest = dir.path() + QStringLiteral("/dest.bwd");
        writeFile(source, "from source", older);
        writeFile(dest, "kept", row.destModified);
        EXPECT_EQ(Utils::CopyFile(FolderItem(source), FolderItem(dest), row.overwriteNewer), row.copied);
        EXPECT_EQ(readFile(dest), row.copied ? QByteArray("from source") : QByteArray("kept"));
    }
}

// F4: a folder copied into itself, or into a folder of its own, is copied as
// it was before the copy began: the copy never copies itself.
TEST(FileCopiesKeepData, FolderCopiedIntoItselfHoldsItsOldContents) {
    const struct {
        const char* into;
        QStringList after;
    } rows[] = {
        {"", {"a.txt", "copy/a.txt", "copy/sub/b.txt", "sub/b.txt"}},
        {"/sub", {"a.txt", "sub/b.txt", "sub/copy/a.txt", "sub/copy/sub/b.txt"}},
    };
    for (const auto& row : rows) {
        QTemporaryDir dir;
        const QString tree = dir.path() + QStringLiteral("/Templates");
        writeFile(tree + QStringLiteral("/a.txt"), "a");
        writeFile(tree + QStringLiteral("/sub/b.txt"), "b");
        const FolderItem copy = Utils::CopyFileorFolder(FolderItem(tree), FolderItem(tree + QString::fromLatin1(row.into)),
                                                        QStringLiteral("copy"), false);
        EXPECT_EQ(copy.nativePath(), tree + QString::fromLatin1(row.into) + QStringLiteral("/copy"));
        EXPECT_EQ(filesUnder(tree).join(u',').toStdString(), row.after.join(u',').toStdString()) << row.into;
        EXPECT_EQ(readFile(copy.nativePath() + QStringLiteral("/sub/b.txt")), QByteArray("b")) << row.into;
    }
}

// F5
TEST(FileCopiesKeepData, DeletingATreeLeavesWhatItsLinksPointTo) {
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/outside/x.txt"), "x");
    writeFile(dir.path() + QStringLiteral("/tree/a.txt"), "a");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/outside"), dir.path() + QStringLiteral("/tree/link")));
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/outside/x.txt"), dir.path() + QStringLiteral("/tree/xlink")));
    for (const bool continueOnError : {false, true}) {
        EXPECT_EQ(Utils::DeleteFileorFolder(FolderItem(dir.path() + QStringLiteral("/tree")), continueOnError), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/tree")));
        EXPECT_EQ(readFile(dir.path() + QStringLiteral("/outside/x.txt")), QByteArray("x"));
    }
}

// F6
TEST(FileCopiesKeepData, TwoFilesOfOneNameBothReachTheTrash) {
    const ScopedHome home;
    QTemporaryDir dir;
    const QString first = dir.path() + QStringLiteral("/one/Bellwick Data.bwd");
    const QString second = dir.path() + QStringLiteral("/two/Bellwick Data.bwd");
    writeFile(first, "first copy");
    writeFile(second, "second copy");
    EXPECT_TRUE(Utils::DeleteButMoveToTrash(FolderItem(first)));
    EXPECT_TRUE(Utils::DeleteButMoveToTrash(FolderItem(second)));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    std::multiset<QByteArray> trashed;
    const QString trash = Utils::GetTrashFolder().nativePath();
    for (const QString& file : filesUnder(trash))
        if (!file.endsWith(QStringLiteral(".trashinfo")))
            trashed.insert(readFile(trash + QLatin1Char('/') + file));
    EXPECT_EQ(trashed, (std::multiset<QByteArray>{"first copy", "second copy"}));
}

// F7
TEST(FileCopiesKeepData, StoredLocationsReadBack) {
    QTemporaryDir dir;
    for (const char* name : {"Bellwick Data.bwd", "it's \"mine\" $HOME.bwd", "caf\xC3\xA9 \xF0\x9F\x98\x80.bwd"}) {
        const QString path = dir.path() + QLatin1Char('/') + QString::fromUtf8(name);
        writeFile(path, "data");
        const QString stored = Utils::FolderItemWrite(FolderItem(path));
        EXPECT_FALSE(stored.contains(QLatin1Char('\n'))) << name;
        const FolderItem back = Utils::FolderItemRead(stored);
        EXPECT_EQ(back.nativePath(), path) << name;
    }
    EXPECT_EQ(Utils::FolderItemWrite(FolderItem()), QStringLiteral("NIL"));
    for (const QString& text : {QStringLiteral("NIL"), QStringLiteral("nil"), QString(), QStringLiteral("%%%"),
                                QString::fromLatin1(QByteArray("relative/x.bwd").toBase64())})
        EXPECT_TRUE(Utils::FolderItemRead(text).isNil()) << text.toStdString();
}

// F8: on a file system where letter case counts, two names that differ in
// case are two files.
TEST(FileCopiesKeepData, LocationsDifferingInCaseAreTwoFiles) {
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/Data.bwd"), "upper");
    writeFile(dir.path() + QStringLiteral("/data.bwd"), "lower");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_FALSE(Utils::Equals(FolderItem(dir.path() + QStringLiteral("/Data.bwd")),
                               FolderItem(dir.path() + QStringLiteral("/data.bwd"))));
    EXPECT_TRUE(Utils::Equals(FolderItem(dir.path() + QStringLiteral("/Data.bwd")),
                              FolderItem(dir.path() + QStringLiteral("/sub/../Data.bwd"))));
    EXPECT_TRUE(Utils::Equals(FolderItem(), FolderItem()));
    EXPECT_FALSE(Utils::Equals(FolderItem(), FolderItem(dir.path() + QStringLiteral("/Data.bwd"))));
}

// F9
TEST(FileCopiesKeepData, AFileInTheWayOfAFolderIsLeftAlone) {
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/Bellwick"), "not a folder");
    EXPECT_TRUE(Utils::GetOrCreateFolder(FolderItem(dir.path()), QStringLiteral("Bellwick")).isNil());
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/Bellwick")), QByteArray("not a folder"));
}

}  // namespace
