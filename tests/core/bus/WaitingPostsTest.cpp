#include "core/bus/WaitingPosts.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>
#include <vector>

namespace {

// Runs a random mix of queuing, taking out (anywhere) and walking against a
// plain map of key to place, and checks after each operation (now and then, for many keys) that each key
// is found or not found as the map says and that a walk meets exactly the
// map's keys in order of place. The hash is chosen by the row: with few
// distinct hashes every key shares its search with many others, so taking
// one out must leave the rest findable wherever their searches wrapped.
TEST(WaitingPosts, FindsAndWalksWhatWaitsThroughAnyMixOfQueuingAndTakingOut) {
    const struct {
        const char* name;
        int keys;
        int operations;
        size_t (*hashOf)(int key);
    } rows[] = {
        {"few posts, found by looking at each", 6, 400, [](int k) { return size_t(qHash(k)); }},
        {"around the point where the index starts", 14, 2000, [](int k) { return size_t(qHash(k)); }},
        {"many posts", 500, 8000, [](int k) { return size_t(qHash(k)); }},
        {"many posts sharing four hashes", 100, 3000, [](int k) { return size_t(k % 4) * 0x9E3779B9u; }},
        {"hashes whose searches wrap past the index's end", 60, 3000,
         [](int k) { return size_t(0xFFFFFFFFu - uint32_t(k % 3)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QRandomGenerator random(42);
        WaitingPosts posts;
        std::map<int, uint64_t> model;  // key -> place
        std::vector<QString> names;
        for (int k = 0; k < row.keys; ++k)
            names.push_back(QStringLiteral("K%1").arg(k));
        uint64_t ticket = 1;
        int mismatches = 0;
        for (int op = 0; op < row.operations && mismatches == 0; ++op) {
            const int k = int(random.bounded(row.keys));
            // A copy of the name: equal text elsewhere in memory must match too.
            const QString key = op % 2 ? names[size_t(k)] : QString(names[size_t(k)].data());
            const size_t hash = row.hashOf(k);
            WaitingPosts::Post* found = posts.find(key, hash);
            if ((found != nullptr) != model.contains(k)) {
                ++mismatches;
                break;
            }
            if (found && random.bounded(3) != 0) {
                ASSERT_EQ(found->place, model[k]);
                posts.erase(found);
                model.erase(k);
            } else if (!found) {
                WaitingPosts::Post& added = posts.append(key, hash, ticket);
                added.data = k;
                model[k] = ticket++;
            } else {
                found->queued = ticket++;  // replaced: keeps its place
            }
            // Every key, waiting or not, against the model (for many keys
            // now and then: it is the mix that finds faults, not the checks).
            if (op % (1 + row.keys / 40) != 0)
                continue;
            for (int other = 0; other < row.keys; ++other)
                if ((posts.find(names[size_t(other)], row.hashOf(other)) != nullptr) != model.contains(other))
                    ++mismatches;
            std::map<uint64_t, int> byPlace;
            for (const auto& [key, place] : model)
                byPlace[place] = key;
            std::vector<int> walked, expected;
            for (WaitingPosts::Post* p = posts.after(0); p; p = posts.after(p->place))
                walked.push_back(p->data.toInt());
            for (const auto& [place, key] : byPlace)
                expected.push_back(key);
            if (walked != expected || posts.size() != model.size())
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// A walk resumed from a place taken out meanwhile (a listener took the post
// out during its delivery, or a nested step did) goes on with the next post.
TEST(WaitingPosts, AWalkGoesOnFromAPlaceTakenOutMeanwhile) {
    WaitingPosts posts;
    std::vector<QString> keys;
    for (int i = 0; i < 20; ++i)
        keys.push_back(QStringLiteral("K%1").arg(i));
    for (int i = 0; i < 20; ++i)
        posts.append(keys[size_t(i)], qHash(keys[size_t(i)]), uint64_t(10 + i)).data = i;
    std::vector<int> walked;
    for (WaitingPosts::Post* p = posts.after(0); p;) {
        const int i = p->data.toInt();
        walked.push_back(i);
        const uint64_t place = p->place;
        // Each post takes itself and the one after it out.
        posts.erase(p);
        if (i + 1 < 20)
            posts.erase(posts.find(keys[size_t(i + 1)], qHash(keys[size_t(i + 1)])));
        p = posts.after(place);
    }
    EXPECT_EQ(walked, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(posts.size(), 0u);
    EXPECT_EQ(posts.after(0), nullptr);
}

}  // namespace
