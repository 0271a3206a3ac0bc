// One account signed in on two computers before either has synced: the
// second computer's first cycle runs first, and the first computer's cycles
// must still go through.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class SignInsOnTwoComputers : public TwoComputers {};

TEST_F(SignInsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by SignInsOnTwoComputers.TheFirstComputerSyncsAfterTheSecond";
    serveAsOther();
}

// Each computer's sign-in makes the account's rounding row when it finds
// none. Had the first computer's row not gone up before the second signed
// in, both would hold one, the second would sync first, and every cycle of
// the first would be refused as a duplicate (PREFERENCES, RoundIncr).
TEST_F(SignInsOnTwoComputers, TheFirstComputerSyncsAfterTheSecond) {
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
