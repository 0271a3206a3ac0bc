// A project's session list against a plain vector doing the same: adding,
// taking out (with its index closing every hole), reading in between and
// adding again. Small lists keep their index small, where runs of entries
// wrap round its end; the large one makes the index grow several times.
#include "tests/model/RecordsFixture.h"

#include "model/project/SessionList.h"

#include <cstdint>
#include <set>

class SessionListIndex : public RecordsFixture {};

TEST_F(SessionListIndex, AnswersAsAPlainListThroughRemovalsReadsAndReAdds) {
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < 500; ++i)
        sessions.push_back(Session::Create(nullptr, QString(), false));
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };

    const struct {
        size_t poolSize;
        int steps;
    } rows[] = {{7, 400}, {12, 600}, {60, 1500}, {500, 3000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "from " << row.poolSize << " sessions");
        const std::vector<std::shared_ptr<Session>> pool(sessions.begin(),
                                                         sessions.begin() + ptrdiff_t(row.poolSize));
        SessionList list;
        list.push_back(nullptr);
        std::vector<std::shared_ptr<Session>> expected{nullptr};
        std::set<const Session*> members;
        auto held = [&](const std::shared_ptr<Session>& s) { return members.count(s.get()) > 0; };
        auto sameAsExpected = [&](int step) {
            ASSERT_EQ(list.size(), expected.size()) << "step " << step;
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(list[i], expected[i]) << "step " << step << ", element " << i;
            for (const auto& s : pool)
                ASSERT_EQ(list.contains(s.get()), held(s)) << "step " << step;
        };

        // Additions twice as likely as removals, so that the list fills most
        // of its pool; a read now and then closes the gaps.
        for (int step = 0; step < row.steps; ++step) {
            const auto& s = pool[next(uint32_t(pool.size()))];
            switch (next(7)) {
            case 0: case 1: case 2: case 3:
                if (!held(s)) {
                    list.push_back(s);
                    expected.push_back(s);
                    members.insert(s.get());
                }
                break;
            case 4: case 5:
                ASSERT_EQ(list.remove(s.get()), held(s)) << "step " << step;
                std::erase(expected, s);
                members.erase(s.get());
                break;
            default:
                sameAsExpected(step);
                break;
            }
            for (const auto& other : pool)
                ASSERT_EQ(list.contains(other.get()), held(other)) << "step " << step;
        }
        sameAsExpected(-1);

        // Every session taken out in a row, then the list read once.
        for (const auto& s : pool)
            EXPECT_EQ(list.remove(s.get()), held(s));
        EXPECT_FALSE(list.contains(nullptr));
        EXPECT_FALSE(list.remove(nullptr));
        ASSERT_EQ(list.size(), 1u) << "the null element 0 stays";
        EXPECT_EQ(list[0], nullptr);
        for (const auto& s : pool)
            EXPECT_FALSE(list.contains(s.get()));
    }
}
