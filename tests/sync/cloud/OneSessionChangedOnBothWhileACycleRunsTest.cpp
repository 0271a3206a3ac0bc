// One session changed on both computers at once: B changes it and syncs,
// then A's cycle brings B's change down while A's user changes the same
// session, a change the cloud writer holds until the cycle has ended. Where
// the two changes touch different fields both stand; where they touch the
// same one, A's, made later, stands; and both copies agree, also after both
// programs quit and start again.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class OneSessionChangedOnBothWhileACycleRuns : public TwoComputers {};

TEST_F(OneSessionChangedOnBothWhileACycleRuns, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by OneSessionChangedOnBothWhileACycleRuns.BothChangesStandOrTheLaterOne";
    serveAsOther();
}

struct Crossing {
    const char* name;
    const char* onB;   // B's line, "{}" for the case's prefix
    const char* onA;   // A's line, made while A's cycle runs
    const char* want;  // the session both copies end with, beside P, Q and X
};

// C22-C25
TEST_F(OneSessionChangedOnBothWhileACycleRuns, BothChangesStandOrTheLaterOne) {
    if (isOther())
        GTEST_SKIP();
    // clang-format off
    const Crossing crossings[] = {
        {"C22 A notes, B Mark Done", "done|{}s", "notes|{}s|{}sA", "session sA|P|X|5000|done"},
        {"C23 A Mark Done, B notes", "notes|{}s|{}sB", "done|{}s", "session sB|P|X|5000|done"},
        {"C24 both notes, A later", "notes|{}s|{}sB", "notes|{}s|{}sA", "session sA|P|X|5000|open"},
        {"C25 A moves it, B notes", "notes|{}s|{}sB", "move|{}s|{}Q", "session sB|Q|X|5000|open"},
    };
    // clang-format on
    const int n = int(std::size(crossings));
    const auto prefix = [](int k) { return QStringLiteral("K%1 ").arg(k); };
    const auto fill = [&](const char* line, int k) { return QString::fromUtf8(line).replace("{}", prefix(k)); };

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    for (int k = 0; k < n; ++k) {
        const QString t = prefix(k);
        onThis({"project|" + t + "P", "project|" + t + "Q", "category|" + t + "X|5000",
                "session|" + t + "s|" + t + "P|" + t + "X"});
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("OneSessionChangedOnBothWhileACycleRuns.OtherComputer");
    QStringList onB{"sync", "at|1000"};
    for (int k = 0; k < n; ++k)
        onB << fill(crossings[k].onB, k);
    onB << "sync";
    const QStringList b = onOther(onB);
    ASSERT_EQ(b.join('\n'), "synced\nsynced");

    // A's cycle brings B's changes; A's user changes the sessions meanwhile.
    at(1100);
    server.request("/admin/fault", "{\"delay\": 3}");
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    at(1150);
    for (int k = 0; k < n; ++k)
        ASSERT_TRUE(onThis({fill(crossings[k].onA, k)}).isEmpty());
    flush();
    ASSERT_TRUE(dravik->SyncInProgress.load()) << "the changes were made while the cycle ran";
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    server.request("/admin/fault", "{}");
    flush();
    at(1200);
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 3, 1300));

    const auto check = [&](const char* when) {
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(std::string(crossings[k].name) + ", " + when);
            const std::string want = std::string("category X 5000\nproject P\nproject Q\n") + crossings[k].want;
            EXPECT_EQ(recordsNamed(prefix(k)).join('\n').toStdString(), want) << "on A";
            EXPECT_EQ(onOther({"describe|" + prefix(k)}).join('\n').toStdString(), want) << "on B";
        }
    };
    check("after both synced");
    ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
    ASSERT_TRUE(onOther({"quit-and-start"}).isEmpty());
    check("after a quit and a start of both");
    stopOther();
}

}  // namespace
