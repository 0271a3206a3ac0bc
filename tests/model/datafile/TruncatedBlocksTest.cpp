// A data file cut anywhere inside the records' blocks is a clear failure,
// never a store that is silently shorter; a block out of step fails too.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class TruncatedBlocks : public DataFileFixture {};

TEST_F(TruncatedBlocks, EveryCutPointFails) {
    const QStringList golden = fixtureLines(QStringLiteral("records-v24.txt"));
    ASSERT_GT(golden.size(), 250);
    ASSERT_TRUE(readBlocks(golden, 24, 2)) << "the whole text reads";
    int cuts = 0;
    for (qsizetype keep = golden.size() - 1; keep >= 0; --keep) {
        // Cutting only comment lines off leaves every value in place.
        if (golden[keep].startsWith(QLatin1String("###")))
            continue;
        SCOPED_TRACE(QStringLiteral("cut before line %1: %2").arg(keep + 1).arg(golden[keep]).toStdString());
        eraseStores();
        EXPECT_FALSE(readBlocks(golden.mid(0, keep), 24, 2));
        ++cuts;
    }
    EXPECT_GT(cuts, 200);
    EXPECT_TRUE(Debug::WarningHistory().contains("The data ends in the middle of a record"));
}

TEST_F(TruncatedBlocks, ASessionThatCannotBeReadFailsItsProjectAndReadsNoFurther) {
    auto p = newProject(QStringLiteral("Cut"));
    const QStringList good = {"SESSION", "3855988800", "60", "0", "ok", "0", "0", "X", "False", "CAL-a",
                              "0", "False", "Ann Smith", "AS", "3855988800", "0", "True", "Reserved",
                              "False", "3855988860", "S-a", "True", "", "Reserved", "Reserved",
                              "Reserved"};
    QStringList bad = good;
    bad[2] = "sixty";  // the duration
    bad[20] = "S-b";
    QStringList shifted = good;
    shifted.removeAt(4);  // a line missing: the rest is out of step
    shifted[19] = "S-c";
    struct Row {
        const char* name;
        QStringList blocks;
    };
    const Row rows[] = {
        {"a number that is none", bad + good},
        {"a block one line short", shifted + good},
        {"an unknown identity line", QStringList{"SESSIONS"} + good.mid(1) + good},
        {"the marker search meets the end", good.mid(0, 23)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->SessionKeeper->EraseAll();
        p->Sessions.assign(1, nullptr);
        DiskIO io;
        load(io, QStringList{"2"} + row.blocks);
        EXPECT_FALSE(p->ReadSessions(io, 24, ImportStyle{}));
        EXPECT_FALSE(app->SessionKeeper->GetSession("S-a")) << "no block after the failure is read";
    }
}

TEST_F(TruncatedBlocks, SessionCountBounds) {
    auto p = newProject(QStringLiteral("Counts"));
    for (const auto& [count, ok] : {std::pair{"-1", false}, std::pair{"0", true},
                                    std::pair{"100000", false}}) {
        SCOPED_TRACE(count);
        DiskIO io;
        load(io, {count});
        EXPECT_EQ(p->ReadSessions(io, 24, ImportStyle{}), ok);
    }
    // 99999 is accepted: the reader then wants that many blocks.
    newWarnings();
    DiskIO io;
    load(io, {"99999"});
    EXPECT_FALSE(p->ReadSessions(io, 24, ImportStyle{}));
    const QString warnings = newWarnings();
    EXPECT_FALSE(warnings.contains("Bad number of sessions found!"));
    EXPECT_TRUE(warnings.contains("The data ends in the middle of a record"));
}

}  // namespace
