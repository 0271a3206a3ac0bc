// The recovery journal's records: what is written reads back as it was, a
// journal cut by a kill reads up to its last whole record, and a record that
// went bad on the disk costs only itself.
#include "storage/journal/JournalFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using namespace JournalFormat;

// The header most tests here open their journal with. The path has letters outside ASCII, and the
// second number of the base is above 2^53, so passing it through a double anywhere on the way
// would lose its last digits.
Header header() {
    Header h;
    h.dataPath = QStringLiteral("/home/ann/Work \u00e9t\u00e9.bwd");
    h.account = QStringLiteral("ann@example.org");
    h.base = FileIdentity{123456, 1773144000123456789LL};
    h.startedMs = 1773144000000;
    return h;
}

// Holds one session and no frame, deletions or timers, so a test can tell batches apart by the
// session's uid alone. The session always belongs to P-1.
Batch sessionBatch(qint64 moment, const QString& uid, const QString& notes) {
    Batch b;
    b.momentMs = moment;
    b.sessions.push_back({uid, QStringLiteral("P-1"), QStringLiteral("SESSION\n") + notes + QStringLiteral("\n########\n")});
    return b;
}

// A record of the journal's layout around contents of the test's own making
// (its CRC taken with zlib here, not by the code under test).
QByteArray recordAround(const QByteArray& contents) {
    // Twelve bytes stand before the contents: the mark at 0 to 3, the length at 4 to 7 and the CRC
    // at 8 to 11. The damage offsets and the mid(12) in the tests below count on this.
    QByteArray r("BWJ\x01", 4);
    auto u32 = [&r](quint32 v) {
        // Low byte first, whatever the machine's own order: a length of 14 becomes 0e 00 00 00.
        for (int i = 0; i < 4; ++i)
            r.append(char((v >> (8 * i)) & 0xff));
    };
    u32(quint32(contents.size()));
    // The CRC covers the contents only, not the mark or the length in front of them.
    u32(quint32(crc32(0L, reinterpret_cast<const Bytef*>(contents.constData()), uInt(contents.size()))));
    return r + contents;
}

TEST(JournalFormat, WhatIsWrittenReadsBackAsItWas) {
    Batch full;
    full.momentMs = 1773144001000;
    // Three pieces for two projects: one more piece than uids, as in the golden batch further
    // down, which leaves one gap between pieces for each project.
    full.frame = Frame{{QStringLiteral("head\n"), QStringLiteral("between \U0001F600\n"), QStringLiteral("tail\n")},
                       {QStringLiteral("P-1"), QStringLiteral("P-2")}};
    full.sessions.push_back({QStringLiteral("S-1"), QStringLiteral("P-1"),
                             QStringLiteral("SESSION\nNotes with a tab\tand \u2028 and \U0001F600\n########\n")});
    // A session with no text must come back as an entry with empty text, not drop out of the list.
    full.sessions.push_back({QStringLiteral("S-2"), QStringLiteral("P-2"), QString()});
    full.deleted = {QStringLiteral("S-3"), QStringLiteral("S-4")};
    // The second timer has no fourth value, and that must read back as nullopt, not as 0.
    full.timers = std::vector<TimerEntry>{{QStringLiteral("S-1"), false, 600, 1773143400000},
                                          {QStringLiteral("S-2"), true, 1200, std::nullopt}};
    Batch empty;
    empty.momentMs = 1773144002000;
    // Set but empty, which is not the same as leaving timers unset the way sessionBatch does; the
    // encoding has to keep the two apart.
    empty.timers = std::vector<TimerEntry>{};

    // The last record is a heartbeat later than either batch, so lastMomentMs comes out right only
    // if heartbeats count towards it too.
    const QByteArray bytes = EncodeHeader(header()) + EncodeBatch(full) + EncodeHeartbeat(1773144003000) +
                             EncodeBatch(empty) + EncodeHeartbeat(1773144004000);
    const Contents c = Read(bytes);
    ASSERT_TRUE(c.headerRead);
    EXPECT_EQ(c.header.dataPath, QStringLiteral("/home/ann/Work \u00e9t\u00e9.bwd"));
    EXPECT_EQ(c.header.account, "ann@example.org");
    EXPECT_EQ(c.header.base, (FileIdentity{123456, 1773144000123456789LL}));
    EXPECT_EQ(c.header.startedMs, 1773144000000);
    ASSERT_EQ(c.batches.size(), 2u);
    const Batch& b = c.batches[0];
    EXPECT_EQ(b.momentMs, 1773144001000);
    ASSERT_TRUE(b.frame);
    EXPECT_EQ(b.frame->pieces, QStringList({"head\n", "between \U0001F600\n", "tail\n"}));
    EXPECT_EQ(b.frame->projectUIDs, QStringList({"P-1", "P-2"}));
    ASSERT_EQ(b.sessions.size(), 2u);
    EXPECT_EQ(b.sessions[0].uid, "S-1");
    EXPECT_EQ(b.sessions[0].text, QStringLiteral("SESSION\nNotes with a tab\tand \u2028 and \U0001F600\n########\n"));
    EXPECT_EQ(b.sessions[1].projectUID, "P-2");
    EXPECT_EQ(b.sessions[1].text, "");
    EXPECT_EQ(b.deleted, QStringList({"S-3", "S-4"}));
    ASSERT_TRUE(b.timers);
    EXPECT_EQ(*b.timers, (std::vector<TimerEntry>{{"S-1", false, 600, 1773143400000}, {"S-2", true, 1200, std::nullopt}}));
    EXPECT_FALSE(c.batches[1].frame);
    ASSERT_TRUE(c.batches[1].timers) << "an empty list of timers is a list: every timer stopped";
    EXPECT_TRUE(c.batches[1].timers->empty());
    EXPECT_EQ(c.lastMomentMs, 1773144004000) << "the last sign of life";
    EXPECT_EQ(c.wholeLength, bytes.size());
    EXPECT_FALSE(c.cutShort);
    EXPECT_EQ(c.refused, 0);
}

TEST(JournalFormat, AJournalCutAnywhereReadsUpToItsLastWholeRecord) {
    const QByteArray first = EncodeHeader(header()) + EncodeBatch(sessionBatch(1000, "S-1", "one"));
    const QByteArray last = EncodeBatch(sessionBatch(2000, "S-2", "two"));
    // Starts at 0, where the journal ends exactly between two records and nothing is cut, and
    // stops one byte before the last record would be whole. Cuts of 1 to 11 leave less than the
    // twelve bytes that stand before the contents.
    for (qsizetype cut = 0; cut < last.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Contents c = Read(first + last.left(cut));
        ASSERT_TRUE(c.headerRead);
        ASSERT_EQ(c.batches.size(), 1u);
        EXPECT_EQ(c.batches[0].sessions[0].uid, "S-1");
        // Stays at the end of the first batch for every cut. This is the length from which a
        // journal can be gone on with.
        EXPECT_EQ(c.wholeLength, first.size());
        EXPECT_EQ(c.cutShort, cut > 0);
        EXPECT_EQ(c.refused, 0) << "a cut is no damage";
    }
}

TEST(JournalFormat, ARecordDamagedBetweenWholeOnesIsLeftOutAlone) {
    const QByteArray head = EncodeHeader(header());
    const QByteArray one = EncodeBatch(sessionBatch(1773144001000, "S-1", "one"));
    const QByteArray two = EncodeBatch(sessionBatch(1773144002000, "S-2", "two"));
    const QByteArray three = EncodeBatch(sessionBatch(1773144003000, "S-3", "three"));
    struct Row {
        const char* name;
        qsizetype at;  // in record two
    };
    // Offset 5 is the second byte of the length. If that byte was 0, the flip adds 0x5a00 = 23040
    // to the length, so the record claims to run far past the end of the journal. The reader must
    // still find record three and not take this for a cut.
    const Row rows[] = {{"its mark", 1}, {"its length", 5}, {"its CRC", 9}, {"its contents", 20},
                        {"its last byte", two.size() - 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray damaged = two;
        // XOR with a value other than 0 always changes the byte, whatever it held.
        damaged[row.at] = char(damaged[row.at] ^ 0x5a);
        const Contents c = Read(head + one + damaged + three);
        ASSERT_TRUE(c.headerRead);
        ASSERT_EQ(c.batches.size(), 2u);
        EXPECT_EQ(c.batches[0].sessions[0].uid, "S-1");
        EXPECT_EQ(c.batches[1].sessions[0].uid, "S-3");
        // One damaged record counts once, however many bytes have to be passed over to reach the
        // next whole one.
        EXPECT_EQ(c.refused, 1);
        EXPECT_FALSE(c.cutShort);
        EXPECT_EQ(c.lastMomentMs, 1773144003000);
    }
}

TEST(JournalFormat, ContentsThatPassTheirCheckButDontParseAreRefused) {
    // CRCs that hold over contents no writer makes: a count larger than
    // the record, a text running past it, an unknown type, a second header.
    QByteArray hugeCount;
    // These 14 bytes claim 0x7fffffff = 2147483647 sessions with nothing behind the count, so the
    // count has to be held against the bytes that are left.
    hugeCount.append(char(2));                      // a batch
    hugeCount.append(QByteArray(8, '\0'));           // its moment
    hugeCount.append(char(0));                       // no frame, no timers
    hugeCount.append(QByteArray("\xff\xff\xff\x7f", 4));  // sessions
    QByteArray longText;
    longText.append(char(3));
    longText.append(QByteArray(4, '\0'));  // a moment cut short
    QByteArray unknown("\x09", 1);
    const QByteArray tail = EncodeBatch(sessionBatch(5000, "S-9", "after"));
    // Here mid(12) takes the mark, length and CRC off an encoded header and recordAround puts new
    // ones on. The fourth case is therefore a well-formed header record that is wrong only because
    // it comes second.
    for (const QByteArray& contents : {hugeCount, longText, unknown, EncodeHeader(header()).mid(12)}) {
        const Contents c = Read(EncodeHeader(header()) + recordAround(contents) + tail);
        ASSERT_TRUE(c.headerRead);
        ASSERT_EQ(c.batches.size(), 1u);
        // The batch behind the bad record is still read: a refusal doesn't end the reading.
        EXPECT_EQ(c.batches[0].sessions[0].uid, "S-9");
        EXPECT_EQ(c.refused, 1);
    }
}

TEST(JournalFormat, OnlyAHeaderFirstMakesAJournal) {
    const QByteArray batch = EncodeBatch(sessionBatch(1000, "S-1", "one"));
    struct Row {
        const char* name;
        QByteArray bytes;
        bool header;
    };
    // In the last row the header is found although it isn't the first record, but the batch ahead
    // of it is dropped, so headerRead is true while batches stays empty.
    const Row rows[] = {
        {"nothing", QByteArray(), false},
        {"a data file's text", QByteArray("24\nBellwickDataFile\n"), false},
        {"a batch alone", batch, false},
        {"a batch before the header", batch + EncodeHeader(header()), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Contents c = Read(row.bytes);
        EXPECT_EQ(c.headerRead, row.header);
        EXPECT_TRUE(c.batches.empty()) << "no batch counts without a header before it";
    }
}

TEST(JournalFormat, ASaveThatBeganIsKnownUntilTheNextBatch) {
    const QByteArray head = EncodeHeader(header());
    const QByteArray batch = EncodeBatch(sessionBatch(1000, "S-1", "one"));
    struct Row {
        const char* name;
        QByteArray tail;
        bool saving;
    };
    // A saving record sets the flag, a batch after it clears it, and a heartbeat leaves it alone.
    // In the last row the same batch stands on both sides of the saving record, so only its place
    // makes the difference.
    const Row rows[] = {
        {"none", batch, false},
        {"after the last batch", batch + EncodeSaving(2000), true},
        {"then a sign of life", batch + EncodeSaving(2000) + EncodeHeartbeat(3000), true},
        {"a batch after it (the save failed)", batch + EncodeSaving(2000) + batch, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(head + row.tail).savingSeen, row.saving);
    }
}

TEST(JournalFormat, CloudEntriesCountFromTheLastNoteThatAllWereWritten) {
    const QByteArray head = EncodeHeader(header());
    struct Row {
        const char* name;
        QByteArray tail;
        QStringList entries;
    };
    // A written record drops the entries ahead of it and leaves later ones: [1], written, [3]
    // gives only [3]. Entries that are kept stay in the order they were recorded.
    const Row rows[] = {
        {"none", QByteArray(), {}},
        {"two held", EncodeCloudEntries(1, "[1]") + EncodeCloudEntries(2, "[2]"), {"[1]", "[2]"}},
        {"written since", EncodeCloudEntries(1, "[1]") + EncodeCloudWritten(2), {}},
        {"held again after", EncodeCloudEntries(1, "[1]") + EncodeCloudWritten(2) + EncodeCloudEntries(3, "[3]"),
         {"[3]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Contents c = Read(head + row.tail);
        EXPECT_EQ(c.cloudEntries, row.entries);
        // The cloud records must be known types; an unknown one would be counted here.
        EXPECT_EQ(c.refused, 0);
    }
}

// The journal's layout byte for byte, against a file written by hand from
// the layout (tests/fixtures/journal): each record's mark, length, CRC and
// contents in their order.
TEST(JournalFormat, WritesTheGoldenFileByteForByte) {
    const qint64 start = 1773144000000;
    // No account is set, so the golden bytes also fix how a header without one is written.
    Header h;
    h.dataPath = QStringLiteral("/home/ann/.local/share/Bellwick/Bellwick Data.bwd");
    h.base = FileIdentity{1234, 1773144000123456789LL};
    h.startedMs = start;
    Batch b;
    b.momentMs = start + 1000;
    // The first piece ends at the heading for the number of sessions and the second begins at the
    // next section, so the sessions of P-1 belong between them.
    b.frame = Frame{{QStringLiteral("24\nBellwickDataFile\n###Projects\nOnline Shop\n########\n###Number of sessions:\n"),
                     QStringLiteral("###Number of Menu Items:\n0\n")},
                    {QStringLiteral("P-1")}};
    // This text is part of the compared bytes: changing one character here changes the record's
    // CRC, and the fixture has to change with it.
    b.sessions.push_back(
        {QStringLiteral("S-1"), QStringLiteral("P-1"),
         QStringLiteral("SESSION\n3855988800\n5400\n0\nCall with Dana\n0\n0\nNo Category\nFalse\n[EMPTY_LINE]\n0\n"
                        "False\nAnn Smith\nAS\n3855988800\n0\nTrue\nReserved\nFalse\n3855994200\nS-1\nTrue\n"
                        "[EMPTY_LINE]\nC-1\nlocal.-1\nReserved\nReserved\nReserved\n########\n")});
    b.deleted = {QStringLiteral("S-9")};
    b.timers = std::vector<TimerEntry>{{QStringLiteral("S-1"), false, 600, start}};
    // The order is the fixture's own. The cloud-written record comes last, and the checks on the
    // golden file rest on that: it empties cloudEntries and supplies lastMomentMs.
    const QByteArray written = EncodeHeader(h) + EncodeBatch(b) + EncodeHeartbeat(start + 5000) +
                               EncodeSaving(start + 6000) +
                               EncodeCloudEntries(start + 7000, R"([["Client","CL-1",{"deleted":false}]])") +
                               EncodeCloudWritten(start + 8000);
    const QByteArray golden = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("journal/day.journal")));
    // Compared as hex so that a mismatch prints as readable digits instead of raw bytes.
    EXPECT_EQ(written.toHex(), golden.toHex());
    // Reads the fixture, not the bytes just written, so the reader is held to the layout by itself
    // and can't merely agree with the writer.
    const Contents c = Read(golden);
    ASSERT_EQ(c.batches.size(), 1u);
    EXPECT_EQ(c.batches[0].sessions[0].text, b.sessions[0].text);
    // Still set after the two cloud records, which don't clear it as a batch would.
    EXPECT_TRUE(c.savingSeen);
    EXPECT_TRUE(c.cloudEntries.isEmpty());
    EXPECT_EQ(c.lastMomentMs, start + 8000);
    // This fixture ends inside a record; the one batch ahead of the cut must survive.
    const Contents cut = Read(TestFiles::readFile(TestFiles::fixtures(QStringLiteral("journal/cut.journal"))));
    EXPECT_TRUE(cut.cutShort);
    EXPECT_EQ(cut.batches.size(), 1u);
}

}  // namespace
