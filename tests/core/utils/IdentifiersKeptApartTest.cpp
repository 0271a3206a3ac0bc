// Identifiers that never repeat, and a calendar event's identity that never
// runs its parts together.
#include "core/App.h"
#include "core/utils/UtilsUID.h"
#include "platform/Date.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

namespace {

// Runs the older identifier generator from eight threads and compares event hashes whose parts
// would read the same if simply joined. The fixture builds a fresh App for each test. The threads
// fill separate lists, which are merged into one set only after the joins, so a repeated
// identifier shows up as a smaller set.
class IdentifiersKeptApart : public ::testing::Test {
protected:
    App app;
};

// U3
TEST_F(IdentifiersKeptApart, OlderIdentifiersFromManyThreadsNeverRepeat) {
    // Sized before the threads start and not resized afterwards, so the reference each thread
    // holds stays valid and no lock is needed.
    std::vector<QStringList> made(8);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back([&list] {
            for (int i = 0; i < 200; ++i)
                list << Utils::GetUID_OLD(QStringLiteral("S"));
        });
    for (auto& t : threads)
        t.join();
    QSet<QString> seen;
    for (const auto& list : made)
        for (const QString& uid : list)
            seen.insert(uid);
    // Eight lists of 200 make 1600, and one repeat would leave 1599.
    EXPECT_EQ(seen.size(), 1600);
}

// U4: moving text between an event's notes and its title is a change.
TEST_F(IdentifiersKeptApart, EventIdentityKeepsItsPartsApart) {
    const Date start = Date::fromFields(2026, 6, 10, 9, 0, 0, 2);
    const Date end = Date::fromFields(2026, 6, 10, 10, 0, 0, 2);
    const QString work = QStringLiteral("Work");
    EXPECT_NE(Utils::EventHash(start, end, QStringLiteral("ab"), QStringLiteral("c"), work),
              Utils::EventHash(start, end, QStringLiteral("a"), QStringLiteral("bc"), work));
    EXPECT_NE(Utils::EventHash(start, end, QString(), QStringLiteral("Call"), work),
              Utils::EventHash(start, end, QStringLiteral("Call"), QString(), work));
    // Joined without a boundary, both sides end in "DesignWork".
    EXPECT_NE(Utils::EventHash(start, end, QString(), QStringLiteral("Design"), work),
              Utils::EventHash(start, end, QString(), QStringLiteral("DesignWork"), QString()));
}

}  // namespace
