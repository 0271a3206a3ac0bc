/*
 * Checks the registry that remembers which records were deleted and when, so that they can be
 * recognised by UID later. Entries go in through AddItem or Read, and Write turns them into a
 * block of text lines in a DiskIO that Read can take back. The tests cover that block's form, the
 * 150-day limit, input that must be refused or dropped, UIDs in another letter case, and use from
 * two threads. Moments are computed from a clock the fixture sets, which lets dates be compared
 * for equality.
 */
#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "platform/Clock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <functional>

namespace {

constexpr qint64 kDay = 86400;
// 2025-12-17 10:30:00 GMT, local offset +1.
constexpr qint64 kNowMs = 1765967400000LL;

// The order of the members counts, since they are built from top to bottom. The warning history is
// noted last, so warnings logged while the others are set up do not show in newWarnings.
class DeletedItemsTest : public ::testing::Test {
protected:
    App app;
    ScopedClock clock{std::make_shared<ManualClock>(kNowMs, 3600)};
    DeletedItemsKeeper keeper;
    QString historyBefore = Debug::WarningHistory();
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }

    // Takes fractions of a day, which lets a test step by one second: 1.0 / kDay is 1/86400 of a
    // day. The 1.0 is needed, as 1 / kDay would be integer division and give 0.
    static Date daysAgo(double days) {
        const Date now = Date::now();
        return Date::fromTotalSeconds(now.TotalSeconds() - days * kDay, now.GMTOffset());
    }
    // A block as a data file holds it, read back through a line reader.
    static DiskIO block(const QStringList& lines) {
        DiskIO io;
        for (const QString& line : lines)
            io.Append(line, false);
        return io;
    }
};

TEST_F(DeletedItemsTest, AnEmptyRegistryWritesSixLines) {
    DiskIO io;
    ASSERT_TRUE(keeper.Write(io));
    EXPECT_EQ(io.Lines(), QStringList({"###Recently Deleted Items:", "0", "###########", "###UID of deleted object",
                                       "###Date of deletion", "###########"}));
}

// The entries' lines, each date line cut to its number: the number, which
// older readers take, is the deletion's local wall clock, and the offset of
// that moment follows it (checked to be one; what it reads back as, the
// read-back tests check).
QStringList dateNumbers(const QStringList& entries) {
    QStringList out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Entries come as pairs of lines, so even positions hold UIDs and pass unchanged. Odd ones
        // hold dates: "3849000123 3600" becomes "3849000123".
        if (i % 2 == 0) {
            out << entries[i];
            continue;
        }
        const QStringList parts = entries[i].split(u' ');
        bool ok = false;
        // When a date line does not have exactly two parts, ok stays false and the check below
        // reports the line.
        const int offset = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        EXPECT_TRUE(ok && std::abs(offset) <= 14 * 3600) << entries[i].toStdString();
        out << parts[0];
    }
    return out;
}

TEST_F(DeletedItemsTest, BlockLines) {
    // Registered as B then A, but expected as A then B. The check skips six lines because the
    // entries begin after the heading, whose second line holds their count.
    keeper.AddItem("S-B", Date::fromTotalSeconds(3849000000.0, 1));
    keeper.AddItem("S-A", Date::fromTotalSeconds(3849000123.0, 1));
    DiskIO io;
    ASSERT_TRUE(keeper.Write(io));
    EXPECT_EQ(dateNumbers(io.Lines().mid(6)), QStringList({"S-A", "3849000123", "S-B", "3849000000"}));
    EXPECT_EQ(io.Lines().at(1), "2");
}

// Saving unchanged data writes the same file: the entries follow in UID
// order, whatever order they were registered in.
TEST_F(DeletedItemsTest, TheBlockListsItsEntriesInUIDOrder) {
    // Padding to three digits makes text order agree with number order: S-009 comes before S-010,
    // whereas S-9 would come after S-10.
    const auto uid = [](int i) { return QStringLiteral("S-%1").arg(i, 3, 10, QLatin1Char('0')); };
    QStringList expected;
    for (int i = 99; i >= 0; --i)
        keeper.AddItem(uid(i), Date::fromTotalSeconds(3849000000.0 + i, 1));
    for (int i = 0; i < 100; ++i)
        expected << uid(i) << QString::number(3849000000LL + i);
    DiskIO io;
    ASSERT_TRUE(keeper.Write(io));
    EXPECT_EQ(dateNumbers(io.Lines().mid(6)), expected);
}

TEST_F(DeletedItemsTest, WriteThenReadThroughAFileKeepsRecentEntries) {
    const Date fresh = daysAgo(3);
    const Date older = daysAgo(149);
    keeper.AddItem("S-fresh", fresh);
    keeper.AddItem("C-older", older);
    // Four entries are registered and three must come back. The limit includes its own moment: 150
    // days exactly is kept, one second more is not.
    keeper.AddItem("P-expired", daysAgo(150 + 1.0 / kDay));  // 150 days and one second
    keeper.AddItem("P-edge", daysAgo(150));                  // exactly at the cutoff

    QTemporaryDir dir;
    DiskIO out;
    out.Append("Bellwick Data", false);
    ASSERT_TRUE(keeper.Write(out));
    out.Append("###END", false);
    ASSERT_TRUE(out.WriteAll(dir.filePath("data.bwd")));

    DiskIO in;
    ASSERT_TRUE(in.ReadAll(dir.filePath("data.bwd"), true));
    EXPECT_EQ(in.Get(true), "Bellwick Data");
    DeletedItemsKeeper reread;
    ASSERT_TRUE(reread.Read(in, 18, ImportStyle{0}));
    EXPECT_EQ(reread.Count(), 3);
    EXPECT_TRUE(reread.HaveUID("S-fresh"));
    EXPECT_TRUE(reread.HaveUID("C-older"));
    EXPECT_TRUE(reread.HaveUID("P-edge"));
    EXPECT_FALSE(reread.HaveUID("P-expired"));
    EXPECT_EQ(reread.GetDateChanged("S-fresh"), fresh);
    EXPECT_EQ(reread.GetDateChanged("C-older")->TotalSeconds(), older.TotalSeconds());
    // The "###END" line stands after the block in the file, yet the next read gives "NIL", the
    // reader's answer when no data is left. Lines that open with ### are not handed out as data
    // here.
    EXPECT_EQ(in.Get(true), "NIL") << "the block was read to its end";
}

TEST_F(DeletedItemsTest, ReadingRules) {
    // Converted to an integer first, because QString::number on a double keeps six significant
    // digits by default and would lose the seconds. No offset follows the number, so these cases
    // also show that Read takes a date line without one.
    const QString recent = QString::number(qint64(daysAgo(1).TotalSeconds()));
    // The warning expected whenever the lines run out before the announced entries have been read.
    const char* const cut =
        "EVENT: DeletedItemsKeeper.Read\n(0) Description: The data ends in the middle of a record\n Type: "
        "IOException\n Trace: \n\n";
    // Each case is a block without its ### headings, read with a given version and import style.
    // With style 0 entries are registered; with 1 and 2 Read succeeds but registers none. A count
    // of 99999 is accepted and then fails for want of entries, while 100000 is refused outright.
    // An impossible date costs just its own entry: with "1e300" for S-1, S-2 is still read.
    const struct {
        const char* name;
        QStringList lines;
        int version;
        int style;
        bool ok;
        QStringList registered;
        const char* warning;
    } cases[] = {
        {"version 17 holds no block", {"1", "S-1", recent}, 17, 0, true, {}, ""},
        {"one entry", {"1", "S-1", recent}, 18, 0, true, {"S-1"}, ""},
        {"merging registers nothing", {"2", "S-1", recent, "S-2", recent}, 18, 2, true, {}, ""},
        {"merging reports only", {"1", "S-1", recent}, 19, 1, true, {}, ""},
        {"99,999 entries is allowed, and then wanted", {"99999"}, 18, 0, false, {}, cut},
        {"100,000 is refused", {"100000", "S-1", recent}, 18, 0, false, {}, "EVENT: Bad number of sync keys detected\n\n"},
        {"a negative count is refused", {"-1"}, 18, 0, false, {}, "EVENT: Bad number of sync keys detected\n\n"},
        {"a count that is no number is 0", {"abc", "S-1", recent}, 18, 0, true, {}, ""},
        {"a moment with a fraction", {"1", "S-1", recent + ".5"}, 18, 0, true, {"S-1"}, ""},
        {"a block cut short fails", {"1", "S-1"}, 18, 0, false, {}, cut},
        {"the later of two entries stands", {"2", "S-1", "3849000000", "S-1", recent}, 18, 0, true, {"S-1"}, ""},
        {"a moment beyond any date is dropped, the next entry read", {"2", "S-1", "1e300", "S-2", recent}, 18, 0, true, {"S-2"}, ""},
        {"a moment far before any date is dropped", {"2", "S-1", "-1e300", "S-2", recent}, 18, 0, true, {"S-2"}, ""},
        {"a moment past what a double holds is dropped", {"2", "S-1", "1e999", "S-2", recent}, 18, 0, true, {"S-2"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted again for each case, so that a warning from one row is not counted in the next.
        // The keeper is new each time for the same reason.
        historyBefore = Debug::WarningHistory();
        DeletedItemsKeeper k;
        DiskIO io = block(c.lines);
        EXPECT_EQ(k.Read(io, c.version, ImportStyle{c.style}), c.ok);
        QStringList registered;
        // Asked in a fixed order, which lets the result be compared directly with the expected
        // list.
        for (const char* uid : {"S-1", "S-2"})
            if (k.HaveUID(uid))
                registered << uid;
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(newWarnings(), c.warning);
    }
}

// UIDs arrive from paired devices and the cloud: one that looks like a
// comment, an escape or holds a line break reads back as it was, and the
// entries after it stay in step.
TEST_F(DeletedItemsTest, UIDsThatLookLikeLinesOfTheFileReadBack) {
    // Each of these would upset a block of plain lines. Written as it is, "S-2\nsecond line" would
    // take up two lines, and the reader would look for the date in "second line".
    const QStringList uids = {"###S-1", "S-2\nsecond line", "S^r3", "[EMPTY_LINE]", "S-5\r"};
    for (const QString& uid : uids)
        keeper.AddItem(uid, daysAgo(1));
    keeper.AddItem("S-plain", daysAgo(2));
    DiskIO io;
    ASSERT_TRUE(keeper.Write(io));
    // A marker after the block: it is the next line read only if Read took neither too few lines
    // nor too many.
    io.Append(QString("after"), false);
    io.ResetCursor();
    DeletedItemsKeeper reread;
    ASSERT_TRUE(reread.Read(io, 24, ImportStyle{0})) << newWarnings().toStdString();
    EXPECT_EQ(io.Get(true), "after") << "the block took exactly its own lines";
    EXPECT_EQ(reread.Count(), uids.size() + 1);
    for (const QString& uid : uids + QStringList{"S-plain"})
        EXPECT_TRUE(reread.HaveUID(uid)) << uid.toStdString();
}

TEST_F(DeletedItemsTest, ALiveRecordIsNeverMarkedDeleted) {
    LogCapture log;
    // Read asks this check about the UIDs it meets. Two of the three below count as live and are
    // passed over with a log message, while CL-client is registered. Read still returns true, as a
    // live record is no error in the data.
    keeper.SetLiveRecordCheck([](const QString& uid) { return uid == "P-live" || uid == "S-live"; });
    const QString recent = QString::number(qint64(daysAgo(1).TotalSeconds()));
    DiskIO io = block({"3", "P-live", recent, "S-live", recent, "CL-client", recent});
    ASSERT_TRUE(keeper.Read(io, 18, ImportStyle{0}));
    EXPECT_FALSE(keeper.HaveUID("P-live"));
    EXPECT_FALSE(keeper.HaveUID("S-live"));
    EXPECT_TRUE(keeper.HaveUID("CL-client"));
    EXPECT_TRUE(log.msgs().contains("Read deleted item but already have item so ignored: P-live"));
}

// The steps build on one another, so their order matters: S-1 is registered, becomes S-2, is dated
// back and is then removed, with S-now beside it for comparison.
TEST_F(DeletedItemsTest, EntryOperations) {
    LogCapture log;
    keeper.AddItem("S-1", daysAgo(5));
    // The same UID again makes no second entry; the date moves from 5 days ago to 1.
    keeper.AddItem("S-1", daysAgo(1));
    EXPECT_EQ(keeper.Count(), 1);
    EXPECT_EQ(keeper.GetDateChanged("S-1"), daysAgo(1));

    keeper.AddItem("S-now");
    EXPECT_EQ(keeper.GetDateChanged("S-now"), Date::now());

    // Renaming an unknown UID creates nothing, while renaming a known one takes its date along to
    // the new name.
    keeper.ChangeUID("S-unknown", "S-2");
    EXPECT_FALSE(keeper.HaveUID("S-2"));
    keeper.ChangeUID("S-1", "S-2");
    EXPECT_FALSE(keeper.HaveUID("S-1"));
    EXPECT_EQ(keeper.GetDateChanged("S-2"), daysAgo(1));

    // This can also move a date back, here from 1 day ago to 2. For an unknown UID it adds no
    // entry and logs a warning.
    keeper.SetLastModified("S-2", daysAgo(2));
    EXPECT_EQ(keeper.GetDateChanged("S-2"), daysAgo(2));
    keeper.SetLastModified("S-missing", daysAgo(2));
    EXPECT_FALSE(keeper.HaveUID("S-missing"));
    EXPECT_EQ(newWarnings(), "EVENT: DeletedItemsKeeper.SetLastModified didnt find ID S-missing\n\n");

    // Get gives the entries deleted at the asked moment or later. S-2 was deleted 2 days ago, so
    // asking from 1.5 days ago misses it, asking from exactly 2 days finds it, and asking from one
    // second later misses it again.
    EXPECT_EQ(keeper.Get(daysAgo(1.5))->keys(), QStringList({"S-now"}));
    EXPECT_EQ(keeper.Get(daysAgo(2))->keys(), QStringList({"S-2", "S-now"})) << "deleted at the very moment";
    EXPECT_EQ(keeper.Get(daysAgo(2 - 1.0 / kDay))->keys(), QStringList({"S-now"})) << "one second later";

    keeper.RemoveUIDFromList("S-2");
    // Removing an unknown UID is quiet: the log below holds one message, for S-2.
    keeper.RemoveUIDFromList("S-never");
    EXPECT_EQ(log.msgs(), QStringList({"Removed UID from deleted list: S-2"}));
    keeper.EraseAll();
    EXPECT_EQ(keeper.Count(), 0);
}

// L5-L9: a phone names a record by its UID in lower case; the computers use
// upper case. Every operation meets the entry whichever case asks, and the
// entry keeps the spelling it was registered under.
TEST_F(DeletedItemsTest, AUIDInAnotherLetterCaseMeetsItsEntry) {
    const QString phone = QStringLiteral("s-0a1b2c3d-aaaa-bbbb-cccc-0123456789ab");
    const QString ours = phone.toUpper();
    // Each step runs on a keeper that holds the lower-case UID dated 3 days ago. The last two
    // columns give the keys expected afterwards and the age of the date, with -1 where no entry is
    // left. L6 shows that registering again takes over the new spelling, while dating the entry in
    // L7 leaves the old one.
    const struct {
        const char* id;
        std::function<void(DeletedItemsKeeper&)> step;
        QStringList uids;
        qint64 daysAgoNow;
    } rows[] = {
        {"L5 asked in our case", [](DeletedItemsKeeper&) {}, {phone}, 3},
        {"L6 registered again in our case: one entry, the later moment",
         [&](DeletedItemsKeeper& k) { k.AddItem(ours, daysAgo(1)); }, {ours}, 1},
        {"L7 dated in our case", [&](DeletedItemsKeeper& k) { k.SetLastModified(ours, daysAgo(2)); }, {phone}, 2},
        {"L8 forgotten in our case", [&](DeletedItemsKeeper& k) { k.RemoveUIDFromList(ours); }, {}, -1},
        {"L9 moved to a new UID from our case",
         [&](DeletedItemsKeeper& k) { k.ChangeUID(ours, QStringLiteral("S-NEW")); }, {"S-NEW"}, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        DeletedItemsKeeper k;
        k.AddItem(phone, daysAgo(3));
        row.step(k);
        // A default Date lies before the registered moments, so this returns all entries.
        const auto all = k.Get(Date());
        ASSERT_TRUE(all);
        EXPECT_EQ(all->keys(), row.uids);
        EXPECT_EQ(k.Count(), int(row.uids.size()));
        // Asked in upper case here and in lower case two lines on, so at least one of the two
        // differs from the registered spelling. With no entry left, the original UID is used to
        // show that it is gone.
        const QString asked = row.uids.isEmpty() ? ours : row.uids.front().toUpper();
        EXPECT_EQ(k.HaveUID(asked), !row.uids.isEmpty());
        EXPECT_EQ(k.HaveUID(asked.toLower()), !row.uids.isEmpty());
        if (!row.uids.isEmpty())
            EXPECT_EQ(k.GetDateChanged(asked), daysAgo(double(row.daysAgoNow)));
        DiskIO io;
        ASSERT_TRUE(k.Write(io));
        // Compares just the first line, the UID. On an empty list mid gives an empty list, so the
        // row without entries needs no case of its own.
        EXPECT_EQ(dateNumbers(io.Lines().mid(6)).mid(0, 1), row.uids.mid(0, 1)) << "the block names it as registered";
    }
}

// The device-sync parser's thread registers while the main thread reads,
// writes and forgets entries (run under the sanitizers).
TEST_F(DeletedItemsTest, GuardedAgainstAnotherThread) {
    // The other thread adds, dates and looks up entries in the same keeper that the loop below
    // writes out and removes from, so the calls overlap in no fixed order.
    QThread* device = QThread::create([this] {
        for (int i = 0; i < 2000; ++i) {
            keeper.AddItem(QStringLiteral("S-%1").arg(i), daysAgo(1));
            keeper.SetLastModified(QStringLiteral("S-%1").arg(i), daysAgo(2));
            keeper.HaveUID(QStringLiteral("S-%1").arg(i / 2));
        }
    });
    device->start();
    for (int i = 0; i < 200; ++i) {
        DiskIO io;
        ASSERT_TRUE(keeper.Write(io));
        keeper.RemoveUIDFromList(QStringLiteral("S-%1").arg(i));
    }
    // Must come before the delete, since destroying a QThread that is still running aborts the
    // program, and before the count, which is settled only once the thread has finished.
    device->wait();
    delete device;
    // A lower bound, because the outcome depends on timing: 2000 entries are added and at most 200
    // removed, but a removal that runs before its UID was added takes nothing away.
    EXPECT_GE(keeper.Count(), 1800);
}

}  // namespace
