// One account on two computers: a category, a project's client and a
// session changed several times on A before its next cycle, while B changes
// other fields of the same records and syncs first. Each record reaches B as
// it stands last on A, B's changes stand beside A's on both, and the copies
// end equal.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class ChangedOftenBeforeACycleOnTwoComputers : public TwoComputers {};

TEST_F(ChangedOftenBeforeACycleOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ChangedOftenBeforeACycleOnTwoComputers.LastStateHereAndOtherFieldsThereStand";
    serveAsOther([this](const QString& line) { return carryOut(line); });
}

// C2, K3, Q1 on two computers.
TEST_F(ChangedOftenBeforeACycleOnTwoComputers, LastStateHereAndOtherFieldsThereStand) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(900);
    at(100);
    ASSERT_TRUE(onThis({"project|Qp", "client|Qk1", "client|Qk2", "client|Qk3", "project-client|Qp|Qk1",
                        "category|Qc|5000", "session|Qs|Qp|Qc"})
                    .isEmpty());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangedOftenBeforeACycleOnTwoComputers.OtherComputer"));
    ASSERT_EQ(onOther({"sync", "at|150", "category-rate|Qc|7000", "sync"}), (QStringList{"synced", "synced"}));

    at(200);
    ASSERT_TRUE(onThis({"rename-category|Qc|Qc2", "project-client|Qp|Qk2", "notes|Qs|Qs1", "at|210",
                        "rename-category|Qc2|Qc3", "project-client|Qp|Qk3", "notes|Qs1|Qs2", "at|220",
                        "rename-category|Qc3|Qc & Co", "notes|Qs2|Qs3"})
                    .isEmpty());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList want = {"category c & Co 7000", "client k1", "client k2", "client k3", "project p of k3",
                              "session s3|p|c & Co|7000|open"};
    EXPECT_EQ(recordsNamed(QStringLiteral("Q")), want) << "here";
    EXPECT_EQ(onOther({"sync", "describe|Q"}), (QStringList{"synced"} + want)) << "there";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed(QStringLiteral("Q")), want) << "and so it stays here";
    EXPECT_EQ(onOther({"sync", "describe|Q"}), (QStringList{"synced"} + want)) << "and there";
    stopOther();
}

// P1: a session cut on A and pasted back before A's next cycle, with the
// session's notes changed after the paste: B holds it once, with those
// notes, and so does A.
TEST_F(ChangedOftenBeforeACycleOnTwoComputers, ACutUndoneBeforeTheCycleLeavesOneCopyOnBoth) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(900);
    at(100);
    ASSERT_TRUE(onThis({"project|Qp", "category|Qc|5000", "session|Qs|Qp|Qc"}).isEmpty());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangedOftenBeforeACycleOnTwoComputers.OtherComputer"));
    ASSERT_EQ(onOther({"sync", "describe|Qs"}), (QStringList{"synced", "session |Qp|Qc|5000|open"}));

    at(200);
    const auto s = sessionWithNotes(QStringLiteral("Qs"));
    ASSERT_TRUE(s);
    s->Delete(false, nullptr, true, false);
    flush();
    // The session list's Paste of the cut session: back where it was.
    s->UnDelete();
    s->Update(true, false, std::nullopt, true);
    flush();
    ASSERT_TRUE(onThis({"at|210", "notes|Qs|Qs pasted"}).isEmpty());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList want = {"session  pasted|Qp|Qc|5000|open"};
    EXPECT_EQ(recordsNamed(QStringLiteral("Qs")), want) << "here";
    EXPECT_EQ(onOther({"sync", "describe|Qs"}), (QStringList{"synced"} + want)) << "there, once";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed(QStringLiteral("Qs")), want) << "and so it stays";
    stopOther();
}

}  // namespace
