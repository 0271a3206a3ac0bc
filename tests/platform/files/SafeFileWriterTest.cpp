#include "platform/files/SafeFileWriter.h"
#include "tests/support/PipeGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// A folder, a named pipe or a device where a write or a copy lands (itself,
// or where a link there leads) belongs to something else: both say false,
// it stays what it was, and no temporary is left beside it. The device is
// one of the test's own, so that nothing of the system's is at stake.
TEST(SafeFileWriter, WhatIsNoPlainFileIsNeverReplaced) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bwd");
    ASSERT_TRUE(writeBytes(source, "the data"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("places/folder")));
    ASSERT_TRUE(writeBytes(dir.filePath("places/folder/inside.txt"), "the user's"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("places/pipe")).constData(), 0600), 0);
    const bool haveDevice =
        ::mknod(QFile::encodeName(dir.filePath("places/null")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    QDir().mkpath(dir.filePath("links"));
    ASSERT_TRUE(QFile::link(dir.filePath("places/pipe"), dir.filePath("links/to a pipe")));
    ASSERT_TRUE(QFile::link(dir.filePath("places/folder"), dir.filePath("links/to a folder")));
    if (haveDevice)
        ASSERT_TRUE(QFile::link(dir.filePath("places/null"), dir.filePath("links/to a device")));

    const auto kindOf = [](const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("nothing");
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("folder of ") + QDir(path).entryList(QDir::Files | QDir::Hidden).join(u',');
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("pipe");
        if (S_ISCHR(st.st_mode))
            return QStringLiteral("device");
        return QStringLiteral("file");
    };
    const struct {
        const char* target;
        const char* kind;
    } rows[] = {
        {"places/folder", "folder of inside.txt"}, {"places/pipe", "pipe"},
        {"places/null", "device"},                  {"links/to a pipe", "pipe"},
        {"links/to a folder", "folder of inside.txt"}, {"links/to a device", "device"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        const QString target = dir.filePath(QString::fromUtf8(row.target));
        if (!QFileInfo(target).isSymLink() && !QFileInfo::exists(target))
            continue;  // no device on this system
        QString why;
        EXPECT_FALSE(SafeFileWriter::Write(target, "new", &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(SafeFileWriter::Copy(source, target, &why));
        EXPECT_EQ(kindOf(target).toStdString(), row.kind);
        EXPECT_EQ(QFileInfo(dir.filePath(QString::fromUtf8(row.target))).isSymLink(),
                  QByteArray(row.target).startsWith("links/"));
    }
    // A pipe as the source of a copy is refused at once, never waited on.
    bool copied = true;
    EXPECT_FALSE(WaitedOnAPipe(dir.filePath("places/pipe"), [&] {
        copied = SafeFileWriter::Copy(dir.filePath("links/to a pipe"), dir.filePath("copy.bwd"));
    })) << "the copy waited on the pipe";
    EXPECT_FALSE(copied);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy.bwd")));
    EXPECT_EQ(readFile(dir.filePath("places/folder/inside.txt")), "the user's");
    EXPECT_EQ(QDir(dir.filePath("places")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              haveDevice ? QStringList({"folder", "null", "pipe"}) : QStringList({"folder", "pipe"}))
        << "no temporary is left";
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

// The names in the folder, hidden ones too, sorted.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Another process (util-linux's flock) that holds the lock on a file as a
// running writer holds it on its temporary, until the object goes.
class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        m_process.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), path, QStringLiteral("-c"),
                                                  QStringLiteral("echo held; cat")});
    }
    ~LockHolder() {
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    bool holding() {
        return m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000) &&
               m_process.readAll().startsWith("held");
    }

private:
    QProcess m_process;
};

// Leftovers of killed writes beside a target: the write removes its own
// target's, the folder-wide clean-up those of every target (or of the targets
// it is told), and nothing else of the folder is touched, above all not the
// temporary a running writer holds.
TEST(SafeFileWriter, LeftoversOfKilledWritesGoAndNothingElse) {
    struct Row {
        const char* name;
        bool isFolder;
        bool ofTarget;  // a temporary of data.bwd that nobody writes
        bool ofOther;   // a temporary of other.txt that nobody writes
    };
    const Row rows[] = {
        {".data.bwd.tmp-1z141z3", false, true, false},
        {".data.bwd.tmp-0", false, true, false},  // empty: killed right after its creation
        {".other.txt.tmp-k2", false, false, true},
        {".data.bwd.tmp-held", false, false, false},  // a running writer's
        {"data.bwd.tmp-abc", false, false, false},   // not hidden
        {".data.bwd.tmp-ABC", false, false, false},  // capitals are no part of the name
        {".data.bwd.tmp-12345678", false, false, false},
        {".data.bwd.tmp-", false, false, false},
        {".data.bwd.tmp-abc.bak", false, false, false},
        {".data.bwd.tmp-d1r", true, false, false},
        {".other.txt", false, false, false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bwd");
    const auto plant = [&] {
        for (const Row& row : rows) {
            const QString planted = dir.filePath(QString::fromLatin1(row.name));
            if (row.isFolder)
                ASSERT_TRUE(QDir().mkpath(planted));
            else if (!QFileInfo::exists(planted))
                ASSERT_TRUE(writeBytes(planted, QByteArray(row.name).endsWith("tmp-0") ? QByteArray() : QByteArray("part of a save")));
        }
        // A link named like a temporary leads to a file of the user's.
        QFile::link(dir.filePath("notes.txt"), dir.filePath(".data.bwd.tmp-1ink"));
        ASSERT_TRUE(writeBytes(dir.filePath("notes.txt"), "the user's"));
    };
    const auto expectLeft = [&](bool targetsGone, bool othersGone) {
        QStringList expected{".data.bwd.tmp-1ink", "notes.txt"};
        for (const Row& row : rows)
            if (!((row.ofTarget && targetsGone) || (row.ofOther && othersGone)))
                expected << QString::fromLatin1(row.name);
        if (QFileInfo::exists(path))
            expected << "data.bwd";
        expected.sort();
        EXPECT_EQ(namesIn(dir.path()), expected);
        EXPECT_EQ(readFile(dir.filePath("notes.txt")), "the user's");
        EXPECT_EQ(readFile(dir.filePath(".data.bwd.tmp-held")), "part of a save");
    };
    ASSERT_NO_FATAL_FAILURE(plant());
    LockHolder writer(dir.filePath(".data.bwd.tmp-held"));
    ASSERT_TRUE(writer.holding());

    ASSERT_TRUE(SafeFileWriter::Write(path, "saved"));
    EXPECT_EQ(readFile(path), "saved");
    {
        SCOPED_TRACE("after a write");
        expectLeft(true, false);
    }
    ASSERT_NO_FATAL_FAILURE(plant());
    EXPECT_EQ(SafeFileWriter::RemoveLeftovers(path), 2);
    EXPECT_EQ(SafeFileWriter::RemoveLeftovers(path), 0) << "nothing is left to remove";
    ASSERT_NO_FATAL_FAILURE(plant());
    EXPECT_EQ(SafeFileWriter::RemoveLeftoversIn(dir.path(), [](const QString& target) { return target == "other.txt"; }),
              1);
    {
        SCOPED_TRACE("of the targets named");
        expectLeft(false, true);
    }
    EXPECT_EQ(SafeFileWriter::RemoveLeftoversIn(dir.path()), 2);
    {
        SCOPED_TRACE("of every target");
        expectLeft(true, true);
    }
}

// A clean-up that runs while a write is under way (in this process here; a
// running copy's is the same lock) leaves that write's temporary alone, at
// every point of the write, and the write ends well.
TEST(SafeFileWriter, ACleanUpPassesOverAWriteUnderWay) {
    static QString target;
    static QList<int> removedAt;
    static QList<int> temporariesAt;
    QTemporaryDir dir;
    target = dir.filePath("prefs.plist");
    removedAt.clear();
    temporariesAt.clear();
    SafeFileWriter::detail::OnStageForTests([](SafeFileWriter::detail::Stage stage) {
        if (stage > SafeFileWriter::detail::Stage::Closed)
            return;
        removedAt << SafeFileWriter::RemoveLeftovers(target) + SafeFileWriter::RemoveLeftoversIn(QFileInfo(target).path());
        temporariesAt << QDir(QFileInfo(target).path()).entryList({".prefs.plist.tmp-*"}, QDir::Files | QDir::Hidden).size();
    });
    const bool written = SafeFileWriter::Write(target, "whole");
    SafeFileWriter::detail::OnStageForTests(nullptr);
    EXPECT_TRUE(written);
    EXPECT_EQ(readFile(target), "whole");
    EXPECT_EQ(removedAt, QList<int>(5, 0)) << "created, part written, written, flushed, closed";
    EXPECT_EQ(temporariesAt, QList<int>(5, 1));
    EXPECT_EQ(namesIn(dir.path()), QStringList{"prefs.plist"});
}

}  // namespace
