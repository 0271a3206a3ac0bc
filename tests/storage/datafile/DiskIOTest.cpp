#include "app/App.h"
#include "core/diagnostics/Debug.h"
#include "storage/datafile/DiskIO.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using TestFiles::readFile;

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(DiskIO, ValuesBecomeLinesAndComeBack) {
    DiskIO io;
    io.Append("plain", false);
    io.Append("", false);
    io.Append("two\nlines", true);
    io.Append("typed \\n stays", true);
    io.Append(42, false);
    io.Append(qint64(3849000000LL), false);
    io.Append(3849000000.0, false);
    io.Append(12.5, false);
    io.Append(true, false);
    io.Append("###a comment", false);
    EXPECT_EQ(io.Lines(), QStringList({"plain", "[EMPTY_LINE]", "two^rlines", "typed \\^!n stays", "42",
                                       "3849000000", "3849000000", "12.5", "True", "###a comment"}));
    EXPECT_EQ(io.Get(true), "plain");
    EXPECT_EQ(io.Get(true), "");
    EXPECT_EQ(io.Get(true), "two\nlines");
    EXPECT_EQ(io.Get(true), "typed \\n stays");
    EXPECT_EQ(io.Get(false), "42");
    io.SetReadPosition(io.Lines().size() - 1);
    EXPECT_EQ(io.Get(true), "NIL") << "comments are skipped, then the end";
    EXPECT_EQ(io.Get(true), "NIL");
}

TEST(DiskIO, OlderFilesDecodeAsBefore) {
    DiskIO io;
    io.Append("a\\nb ^! c", false);
    io.BreakMarks = false;
    EXPECT_EQ(io.Get(true), "a\nb ^! c");
}

TEST(DiskIO, WriteAllAndReadAll) {
    App app;
    QTemporaryDir dir;
    const QString path = dir.filePath("Bellwick Data.bwd");
    DiskIO out;
    out.Append("first", false);
    out.Append("note with\r\nbreak", true);
    ASSERT_TRUE(out.WriteAll(path));
    EXPECT_EQ(readFile(path), "first\nnote with^rbreak");

    DiskIO in;
    in.Append("kept", false);
    ASSERT_TRUE(in.ReadAll(path, true));
    EXPECT_EQ(in.Lines(), QStringList({"kept", "first", "note with^rbreak"}));
    EXPECT_EQ(in.Get(true), "kept") << "the read position is the first line";

    ASSERT_TRUE(writeBytes(dir.filePath("crlf.txt"), "a\r\nb\rc\n"));
    DiskIO lines;
    ASSERT_TRUE(lines.ReadAll(dir.filePath("crlf.txt"), true));
    EXPECT_EQ(lines.Lines(), QStringList({"a", "b", "c"}));
    DiskIO whole;
    ASSERT_TRUE(whole.ReadAll(dir.filePath("crlf.txt"), false));
    EXPECT_EQ(whole.Lines(), QStringList({"a\r\nb\rc\n"}));

    EXPECT_FALSE(DiskIO().ReadAll(dir.filePath("missing"), true));
}

TEST(DiskIO, ReadsLineByLineFromAnOpenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bwd");
    ASSERT_TRUE(writeBytes(path, "###header\r\nfirst\r\n[EMPTY_LINE]\rnote^rline\n###comment\nlast"));
    DiskIO io;
    EXPECT_FALSE(io.Open(dir.filePath("missing")));
    ASSERT_TRUE(io.Open(path));
    EXPECT_EQ(io.Get(true), "first");
    EXPECT_EQ(io.Get(true), "");
    EXPECT_EQ(io.Get(true), "note\nline");
    EXPECT_EQ(io.Get(false), "last");
    EXPECT_EQ(io.Get(true), "NIL");
}

TEST(DiskIO, WriteAllRefusesNothingToWriteAndKeepsFailuresOutOfTheLogFiles) {
    App app;
    QTemporaryDir dir;
    const QString before = Debug::WarningHistory();
    DiskIO empty;
    EXPECT_FALSE(empty.WriteAll(dir.filePath("x")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    DiskIO some;
    some.Append("x", false);
    EXPECT_FALSE(some.WriteAll(""));
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).startsWith("EVENT: DiskIO.WriteAll\n"));
}

}  // namespace
