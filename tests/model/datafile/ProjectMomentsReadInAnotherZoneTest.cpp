// The moments a project keeps (its creation and its last change) are
// instants, not wall clocks: a laptop saved in Berlin and opened in New York
// must read the same instants back. The last change decides which of two
// copies of a project is the newer when a cloud row meets a project that has
// no common base with it, so read hours late the project takes a team
// mate's newer row for an older one and sends its own older values over it.

#include "tests/model/datafile/DataFileFixture.h"
#include "tests/support/ScopedTZ.h"

namespace {

class ProjectMomentsInAnotherZone : public DataFileFixture {};

// Case H4 (added after the first cases ran).
TEST_F(ProjectMomentsInAnotherZone, ASaveInBerlinReadsTheSameInstantsInNewYork) {
    QStringList lines;
    double lastChange = 0, created = 0;
    {
        const ScopedTZ zone("Europe/Berlin");
        clock->followSystemZone();
        // 2026-03-10 12:00 UTC, 13:00 in Berlin, 08:00 in New York.
        auto p = newProject(QStringLiteral("Trip"));
        p->SetHourlyRate(Currency::fromUnits(80));
        lastChange = p->GetLastModified().UnixSeconds();
        created = p->Created.UnixSeconds();
        ASSERT_EQ(lastChange, 1773144000.0);
        lines = writeBlocks();
        eraseStores();
    }
    const ScopedTZ zone("America/New_York");
    clock->followSystemZone();
    ASSERT_TRUE(readBlocks(lines, 24, 1)) << newWarnings().toStdString();
    const auto back = projectNamed(QStringLiteral("Trip"));
    ASSERT_TRUE(back);
    // Read as 13:00 in New York, the instants came back 18,000 s (five
    // hours) late.
    EXPECT_EQ(back->GetLastModified().UnixSeconds(), 1773144000.0);
    EXPECT_EQ(back->Created.UnixSeconds(), created);
}

}  // namespace
