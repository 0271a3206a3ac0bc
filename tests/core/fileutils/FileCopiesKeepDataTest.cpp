// Copying files and folders never loses what the user had: a file copied
// onto itself stays, a folder copied into itself or into a folder of its own
// is copied as it was. And two files whose names differ in letter case are
// two files.
#include "core/utils/UtilsFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>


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

// F8: on a file system where letter case counts, two files whose names
// differ in case are two files, also when both exist.
TEST(FileCopiesKeepData, ExistingFilesDifferingInCaseAreTwoFiles) {
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/Data.bwd"), "upper");
    writeFile(dir.path() + QStringLiteral("/data.bwd"), "lower");
    EXPECT_FALSE(Utils::Equals(FolderItem(dir.path() + QStringLiteral("/Data.bwd")),
                               FolderItem(dir.path() + QStringLiteral("/data.bwd"))));
}

}  // namespace
