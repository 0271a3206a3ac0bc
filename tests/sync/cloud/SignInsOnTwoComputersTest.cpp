// One account signed in on two computers before either has synced: the
// second computer's first cycle runs first, and the first computer's cycles
// must still go through.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class SignInsOnTwoComputers : public TwoComputers {};

TEST_F(SignInsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by SignInsOnTwoComputers.DISABLED_TheFirstComputerSyncsAfterTheSecond";
    serveAsOther();
}

// Left failing: each computer's sign-in writes the account's rounding row
// when it finds none, and the first computer's row has not gone up when the
// second signs in; the second computer syncs first, and every cycle of the
// first is then refused by the server as a duplicate (PREFERENCES,
// RoundIncr): "sync failed" until its database is reset.
TEST_F(SignInsOnTwoComputers, DISABLED_TheFirstComputerSyncsAfterTheSecond) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    startOther(QStringLiteral("SignInsOnTwoComputers.OtherComputer"));
    const QStringList seen = onOther({"sync"});
    ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
    at(300);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList again = onOther({"sync"});
    EXPECT_EQ(again.value(0), "synced") << again.join('\n').toStdString();
    stopOther();
}

}  // namespace
