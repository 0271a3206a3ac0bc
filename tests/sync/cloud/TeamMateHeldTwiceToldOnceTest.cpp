// A mate held twice on a team (her address in two letter cases, or her id
// listed twice in the sharing group) is told of a change once: each telling
// is a write of her status object and a read-and-sync on her computer.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include <thread>

TEST_F(ChangeWatcher, AMateHeldTwiceIsToldOnce) {
    struct Case {
        const char* id;
        int64_t first;  // the value the first write takes
        std::function<void()> notify;
    };
    // The local database finds a member's row by her address in any case.
    controller->emails.insert("dana@example.com", 501);
    controller->emails.insert("Dana@Example.com", 501);
    controller->emails.insert("lee@example.com", 502);
    controller->emails.insert("ME@example.com", 1042);
    controller->groups.insert(5, {"501", "501", "502"});
    const Case cases[] = {
        {"c19 by address", 1000,
         [&] {
             w->NotifyTeam(QStringList{"dana@example.com", "ME@example.com", "Dana@Example.com", "lee@example.com"});
         }},
        {"c20 by group", 2000, [&] { w->NotifyTeam(int64_t(5)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        world.nextRandom = c.first;
        std::thread(c.notify).join();
        // Told once each, Dana first: the two writes took the first two values.
        EXPECT_EQ(object(501).section(',', 0, 0).toLongLong(), c.first);
        EXPECT_EQ(object(502).section(',', 0, 0).toLongLong(), c.first + 1);
    }
}
