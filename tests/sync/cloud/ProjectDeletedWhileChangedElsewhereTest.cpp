// One account on two computers: B renames two projects and syncs; then A,
// which has not seen the renames, deletes them, one before its cycle and one
// while the cycle runs. A deletion stands over the other side's change: the
// projects end deleted on both computers.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectDeletedWhileChangedElsewhere : public TwoComputers {};

TEST_F(ProjectDeletedWhileChangedElsewhere, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectDeletedWhileChangedElsewhere.TheDeletionStandsOnBoth";
    serveAsOther();
}

TEST_F(ProjectDeletedWhileChangedElsewhere, TheDeletionStandsOnBoth) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    newProject(QStringLiteral("Gone a"));
    newProject(QStringLiteral("Gone b"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ProjectDeletedWhileChangedElsewhere.OtherComputer"));
    const QStringList pushed =
        onOther({"sync", "at|200", "rename-project|Gone a|Gone a2", "rename-project|Gone b|Gone b2", "sync"});
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "synced") << pushed.join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        2, [](int k) { return k == 1; },
        [&](int k) {
            const auto p = projectNamed(k ? QStringLiteral("Gone b") : QStringLiteral("Gone a"));
            ASSERT_TRUE(p);
            app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
        }));
    EXPECT_EQ(recordsNamed(QStringLiteral("Gone ")), QStringList{});
    EXPECT_EQ(onOther({"sync", "describe|Gone "}), QStringList{"synced"});
    stopOther();
}

}  // namespace
