// The readers' rule for one record's block, on plain lines: what a refusal
// keeps, tells and skips under each policy, and what still fails the read.
#include "core/text/DiskIO.h"
#include "model/RefusedRecords.h"
#include "platform/RuntimeException.h"

#include <gtest/gtest.h>

namespace {

namespace R = RefusedRecords;

// Three blocks of two values each, ended by their end line; a comment line
// before the first.
const QStringList kBlocks = {"###Block 1", "a1", "a2", "########", "b1", "b2", "########", "c1", "c2", "########"};

// The reads below start right after this without a cursor reset, so the first line appended is the
// first one read.
DiskIO linesOf(const QStringList& lines) {
    DiskIO io;
    for (const QString& l : lines)
        io.AppendRaw(l);
    return io;
}

// Reads two values a block; a block whose first value is "bad" fails its
// check after both values were taken.
void readTwo(DiskIO& io, QStringList& taken) {
    // Both values are taken before the check, so a refused block leaves the cursor between its
    // second value and its end line. The reader has to find the end line itself to start the next
    // block at the right place.
    const QString first = io.GetRequired(false);
    const QString second = io.GetRequired(false);
    if (first.startsWith(QLatin1String("bad")))
        throw TypeMismatchException(QStringLiteral("the check failed"));
    // Reached only when the check passed, so a refused block leaves nothing in taken.
    taken << first + second;
}

TEST(RefusedRecordsRule, EachPolicyKeepsTellsOrFails) {
    const struct {
        const char* name;
        R::Policy policy;
        QStringList lines;
        bool fails;
        QStringList taken;
        // Under Keep a refused block is kept whole, end line included, even when it is a value
        // short: "b1" and its end line give "b1|########".
        QStringList kept;  // the kept blocks' lines, joined by "|"
        // How many refusals R::Take() hands over after the row's reads. A read that fails as a
        // whole tells none.
        int told;
    } rows[] = {
        {"all good", R::Policy::Keep, kBlocks, false, {"a1a2", "b1b2", "c1c2"}, {}, 0},
        {"the middle one fails its check, kept", R::Policy::Keep,
         {"###Block 1", "a1", "a2", "########", "bad", "b2", "########", "c1", "c2", "########"}, false,
         {"a1a2", "c1c2"}, {"bad|b2|########"}, 1},
        {"one line short: it cannot run into the next block", R::Policy::Keep,
         {"a1", "a2", "########", "b1", "########", "c1", "c2", "########"}, false, {"a1a2", "c1c2"},
         {"b1|########"}, 1},
        {"refused and told, nothing kept (a merge)", R::Policy::Note,
         {"a1", "a2", "########", "bad", "b2", "########", "c1", "c2", "########"}, false, {"a1a2", "c1c2"}, {}, 1},
        {"without a scope the read fails as before", R::Policy::Fail,
         {"a1", "a2", "########", "bad", "b2", "########", "c1", "c2", "########"}, true, {"a1a2"}, {}, 0},
        {"a block without its end (a file cut short) fails the read", R::Policy::Keep,
         {"a1", "a2", "########", "b1"}, true, {"a1a2"}, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A policy holds while its Scope lives. Fail is tested by opening no scope, and the
        // optional ends with the row, so no policy reaches the next one.
        std::optional<R::Scope> scope;
        if (row.policy != R::Policy::Fail)
            scope.emplace(row.policy);
        DiskIO io = linesOf(row.lines);
        QStringList taken;
        QStringList kept;
        bool failed = false;
        try {
            // One read for each of the three blocks. In the failing rows the second read throws
            // and the third is not tried, which is why their taken stops at "a1a2".
            for (int i = 0; i < 3; ++i) {
                const auto k = R::Read(
                    io, R::ToEndLine, [](qsizetype start) { return QStringLiteral("block at %1").arg(start); },
                    [&] { readTwo(io, taken); });
                // A result comes back only for a block whose lines are to be kept. A good block
                // gives none, and neither does one refused under Note, which shows only in what
                // Take() returns.
                if (k)
                    kept << k->lines.join(u'|');
            }
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_EQ(failed, row.fails);
        EXPECT_EQ(taken, row.taken);
        EXPECT_EQ(kept, row.kept);
        // The Fail row expects 0 right after the Note row's 1, so what one row told must not carry
        // over into the next.
        const auto told = R::Take();
        EXPECT_EQ(int(told.size()), row.told);
        if (row.told == 1) {
            EXPECT_EQ(told[0].reason.isEmpty(), false);
            // The callback gets the block's start counted from 0, while a refusal's line counts
            // from 1. In the second row "bad" stands at index 4, so the text is "block at 4" and
            // the line is 5.
            EXPECT_EQ(told[0].what, QStringLiteral("block at %1").arg(told[0].line - 1));
        }
        // -1 stands for no limit. Rows that failed come here through the catch, so the limit has
        // to be lifted on a throw as well.
        EXPECT_EQ(io.ReadLimit(), -1) << "the block's limit is lifted again";
    }
}

// A kept block goes back line for line, comments and empty-value lines as
// they were.
TEST(RefusedRecordsRule, KeptLinesAreWrittenBackAsTheyStand) {
    const R::Kept kept{{"[EMPTY_LINE]", "#^!## not a comment", "  spaced  ", "########"}};
    DiskIO out;
    // The same block twice shows that nothing is put between blocks, since each brings its own end
    // line. The break mark in its second line must not be resolved or doubled.
    R::Write(out, {kept, kept});
    EXPECT_EQ(out.Lines(), kept.lines + kept.lines);
}

// A project's block is read to its settings' end line and kept to the next
// project, its sessions with it.
TEST(RefusedRecordsRule, AProjectsBlockReachesTheNextProject) {
    const DiskIO io = linesOf({"Web", "x", "########", "###Number of sessions:", "1", "SESSION", "s", "########",
                               "###Project 2", "Site", "########", "###Number of Menu Items:", "0"});
    const auto first = R::ToNextProject(io, 0);
    ASSERT_TRUE(first);
    // Both ends count from 0 and point one past the last line. The settings end at index 2, so
    // readEnd is 3; the session's end line is at 7, so keptEnd is 8, the "###Project 2" line.
    EXPECT_EQ(first->readEnd, 3);
    EXPECT_EQ(first->keptEnd, 8);
    // The start is the project's first value, after its heading. No project follows this one, so
    // the menu items' heading at 11 ends it.
    const auto last = R::ToNextProject(io, 9);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->keptEnd, 11);
    EXPECT_FALSE(R::ToNextProject(linesOf({"Web", "x", "########", "SESSION"}), 0)) << "cut before the next";
}

TEST(RefusedRecordsRule, TheMessageNamesEachRecordAndWhatBecameOfIt) {
    const std::vector<R::Refusal> one = {{QStringLiteral("a session of 2026-03-10 09:00:00 in \u201CWeb\u201D"),
                                          QStringLiteral("its time is out of range"), 1234}};
    // The last argument chooses the wording: true for an opened file whose unread records are
    // saved back, false for a merge that leaves them out.
    EXPECT_EQ(R::Message(one, QStringLiteral("Work.bwd"), true),
              QStringLiteral("Bellwick could not read one record of \u201CWork.bwd\u201D. Everything else is open; "
                             "what could not be read stays in the file as it is, and Bellwick saves it back "
                             "unchanged.\n\n\u2022 a session of 2026-03-10 09:00:00 in \u201CWeb\u201D (line 1,234): "
                             "its time is out of range"));
    std::vector<R::Refusal> many(12, one[0]);
    const QString merged = R::Message(many, QStringLiteral("Colleague.bwd"), false);
    EXPECT_TRUE(merged.startsWith(QStringLiteral(
        "Bellwick could not read 12 records of \u201CColleague.bwd\u201D. Everything else was merged; what could not "
        "be read was left out.")));
    // At most ten records are listed; of the twelve the other two are only counted in the closing
    // line.
    EXPECT_EQ(merged.count(QStringLiteral("\u2022 ")), 10);
    EXPECT_TRUE(merged.endsWith(QStringLiteral("\u2026 and 2 more (see the log).")));
    EXPECT_TRUE(R::Message({}, QStringLiteral("Work.bwd"), true).isEmpty());
}

}  // namespace
