// The journal's own thread: what it is given reaches the file in order, a
// new journal takes an old one's place whole, and a journal gone on with
// loses the record a kill cut short, nothing before it.
#include "storage/journal/JournalFormat.h"
#include "storage/journal/JournalWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using TestFiles::readFile;

// Each test gets a fresh folder under the test home, which QTemporaryDir removes with its contents
// when the fixture is destroyed.
class JournalWriterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The leading dot makes the file hidden on Unix, so listing the folder takes QDir::Hidden.
    QString path() const { return dir.path() + QStringLiteral("/.Work.bwd.journal"); }
    static QByteArray header() {
        JournalFormat::Header h;
        h.dataPath = QStringLiteral("/x/Work.bwd");
        h.startedMs = 1773144000000;
        return JournalFormat::EncodeHeader(h);
    }
    static QByteArray heartbeat(qint64 ms) { return JournalFormat::EncodeHeartbeat(ms); }
    QTemporaryDir dir{TestHome::path() + QStringLiteral("/writer-XXXXXX")};
};

TEST_F(JournalWriterTest, RecordsReachTheFileInTheOrderGiven) {
    JournalWriter writer;
    ASSERT_TRUE(writer.Start(path(), header()));
    // Read without a Flush: once Start has returned true, the header is already in the file.
    EXPECT_EQ(readFile(path()), header());
    QByteArray expected = header();
    for (int i = 0; i < 200; ++i) {
        // Append reports nothing and may return before the record is written. Only the Flush after
        // the loop makes it sound to compare the file.
        writer.Append(heartbeat(1773144000000 + i));
        expected += heartbeat(1773144000000 + i);
    }
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(readFile(path()), expected);
    // Size counts the header as well as the appended records.
    EXPECT_EQ(writer.Size(), expected.size());
    // Needs no Flush: when it returns true, the record can be read from the file.
    EXPECT_TRUE(writer.AppendAndWait(heartbeat(1773144009999)));
    EXPECT_EQ(readFile(path()), expected + heartbeat(1773144009999));
    EXPECT_FALSE(writer.Failed());
}

TEST_F(JournalWriterTest, ANewJournalReplacesTheOldOneWhole) {
    TestFiles::writeFile(path(), "an older journal with records of its own");
    JournalWriter writer;
    ASSERT_TRUE(writer.Start(path(), header()));
    writer.Append(heartbeat(1773144000001));
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(readFile(path()), header() + heartbeat(1773144000001));
    // Started again, the journal holds its new header only.
    ASSERT_TRUE(writer.Start(path(), header()));
    EXPECT_EQ(readFile(path()), header());
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({".Work.bwd.journal"})) << "no temporary stays behind";
}

TEST_F(JournalWriterTest, GoingOnWithAJournalCutsOffWhatAKillLeftHalfWritten) {
    const QByteArray whole = header() + heartbeat(1773144000001);
    // Seven bytes hold the four-byte mark and three of the length's four bytes.
    TestFiles::writeFile(path(), whole + heartbeat(1773144000002).left(7));
    JournalWriter writer;
    // The length given is the end of the last whole record, and Adopt drops what lies behind it.
    // Otherwise the next record would follow seven stray bytes.
    ASSERT_TRUE(writer.Adopt(path(), whole.size()));
    writer.Append(heartbeat(1773144000003));
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(readFile(path()), whole + heartbeat(1773144000003));
    const JournalFormat::Contents c = JournalFormat::Read(readFile(path()));
    EXPECT_TRUE(c.headerRead);
    EXPECT_FALSE(c.cutShort);
    EXPECT_EQ(c.lastMomentMs, 1773144000003);
}

TEST_F(JournalWriterTest, CloseRemovesTheJournalOrLeavesItForTheNextStart) {
    {
        JournalWriter writer;
        ASSERT_TRUE(writer.Start(path(), header()));
        writer.Append(heartbeat(1773144000001));
        // No Flush comes before this, so Close itself has to write out the waiting heartbeat.
        writer.Close(false);
        EXPECT_EQ(readFile(path()), header() + heartbeat(1773144000001)) << "kept: what was asked is written first";
        EXPECT_EQ(writer.Path(), QString());
    }
    JournalWriter writer;
    // The journal kept by the block above still lies at this path; Start takes its place, and then
    // Close(true) removes the new one.
    ASSERT_TRUE(writer.Start(path(), header()));
    writer.Close(true);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(JournalWriterTest, AJournalThatCannotBeWrittenSaysSo) {
    JournalWriter writer;
    // Start doesn't create the folder, so it can't make the file.
    EXPECT_FALSE(writer.Start(dir.path() + QStringLiteral("/no such folder/.Work.bwd.journal"), header()));
    EXPECT_TRUE(writer.Failed());
    // With no journal to write to, this call and the next return false instead of waiting.
    EXPECT_FALSE(writer.Flush());
    EXPECT_FALSE(writer.AppendAndWait(heartbeat(1773144000001)));
    // A journal started where it can be written works again.
    ASSERT_TRUE(writer.Start(path(), header()));
    EXPECT_FALSE(writer.Failed());
}

}  // namespace
