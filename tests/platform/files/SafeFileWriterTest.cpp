#include "platform/files/SafeFileWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

using TestFiles::readFile;

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct FailAt {
    explicit FailAt(SafeFileWriter::detail::Step step) { SafeFileWriter::detail::FailAtStepForTests(step); }
    ~FailAt() { SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None); }
};

// A write that fails at any step leaves the old file whole and no
// temporary file behind; one that succeeds leaves exactly the new file.
TEST(SafeFileWriter, TheTargetIsTheOldFileOrTheNewOneNeverAMix) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bwd");
    ASSERT_TRUE(writeBytes(path, "old contents"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    for (auto step : {SafeFileWriter::detail::Step::WriteData, SafeFileWriter::detail::Step::Rename}) {
        SCOPED_TRACE(int(step));
        FailAt failing(step);
        QString why;
        EXPECT_FALSE(SafeFileWriter::Write(path, QByteArray(100000, 'n'), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(readFile(path), "old contents");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"data.bwd"}));
    }

    // The rename itself fails: a file cannot replace a folder (EISDIR).
    const QString folder = dir.filePath("folder.bwd");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString why;
    EXPECT_FALSE(SafeFileWriter::Write(folder, "lost", &why));
    EXPECT_EQ(why, "Cannot replace the file: " + QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"data.bwd"})) << "no temporary file left";

    ASSERT_TRUE(SafeFileWriter::Write(path, "new contents"));
    EXPECT_EQ(readFile(path), "new contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"data.bwd"}));
    EXPECT_EQ(modeOf(path), 0640) << "a replaced file keeps its permissions";

    EXPECT_FALSE(SafeFileWriter::Write(dir.filePath("no/such/folder/file"), "x"));
    EXPECT_FALSE(SafeFileWriter::Write("", "x"));
}

TEST(SafeFileWriter, NewFilesGetTheModeAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath("secret");
    ASSERT_TRUE(SafeFileWriter::Write(path, "k", nullptr, 0600));
    EXPECT_EQ(modeOf(path), 0600);
}

// A data file kept in a synced folder and reached through a link: the save
// lands in the real file and the link stays a link, also for a failed save
// and for a link to a link.
TEST(SafeFileWriter, WritesThroughASymbolicLinkAndKeepsIt) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("synced"));
    const QString real = dir.filePath("synced/real.bwd");
    const QString link = dir.filePath("link.bwd");
    const QString linkToLink = dir.filePath("again.bwd");
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(QFile::link(link, linkToLink));

    {
        FailAt failing(SafeFileWriter::detail::Step::Rename);
        EXPECT_FALSE(SafeFileWriter::Write(link, "lost"));
    }
    EXPECT_EQ(readFile(real), "old");
    EXPECT_EQ(QDir(dir.filePath("synced")).entryList(QDir::Files | QDir::Hidden), QStringList({"real.bwd"}));

    ASSERT_TRUE(SafeFileWriter::Write(link, "new"));
    EXPECT_EQ(readFile(real), "new") << "the real file is the one replaced";
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is kept";
    EXPECT_EQ(modeOf(real), 0640);
    EXPECT_EQ(QDir(dir.filePath("synced")).entryList(QDir::Files | QDir::Hidden), QStringList({"real.bwd"}))
        << "the temporary file was made beside the real file";

    ASSERT_TRUE(SafeFileWriter::Write(linkToLink, "newer"));
    EXPECT_EQ(readFile(real), "newer");
    EXPECT_TRUE(QFileInfo(linkToLink).isSymLink());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(SafeFileWriter, CopyCarriesModeAndDateAndFailsWhole) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bwd");
    const QString copy = dir.filePath("copy.bwd");
    ASSERT_TRUE(writeBytes(source, QByteArray(200000, 's')));
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(writeBytes(copy, "previous"));

    {
        FailAt failing(SafeFileWriter::detail::Step::WriteData);
        QString why;
        EXPECT_FALSE(SafeFileWriter::Copy(source, copy, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(readFile(copy), "previous");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"copy.bwd", "source.bwd"}));

    ASSERT_TRUE(SafeFileWriter::Copy(source, copy));
    EXPECT_EQ(readFile(copy), readFile(source));
    EXPECT_EQ(modeOf(copy), 0600) << "the copy has the source's permissions";
    EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());

    QString why;
    EXPECT_FALSE(SafeFileWriter::Copy(dir.filePath("missing"), copy, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(SafeFileWriter::Copy(dir.path(), copy, &why)) << "a folder is no file to copy";
    EXPECT_EQ(readFile(copy), readFile(source));
}

}  // namespace
