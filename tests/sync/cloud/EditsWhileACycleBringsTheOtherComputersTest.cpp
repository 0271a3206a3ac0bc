// One account on two computers. The other computer changed a session and
// synced; this computer's next cycle brings that change down, and while the
// cycle runs the user here changes the same session: another field, the same
// field, or deletes it. Both changes stand where they differ, this later one
// where they meet, on both computers, and after this computer's next start.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class EditsWhileACycleBringsTheOtherComputers : public TwoComputers {};

TEST_F(EditsWhileACycleBringsTheOtherComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by EditsWhileACycleBringsTheOtherComputers.BothStandOrTheLaterOne";
    serveAsOther();
}

// Cases X1-X4.
TEST_F(EditsWhileACycleBringsTheOtherComputers, BothStandOrTheLaterOne) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* there;  // the other computer's change, made first
        const char* here;   // this computer's, while its cycle brings the other's
    } rows[] = {
        {"move|XC 1 s|XC Other", "notes|XC 1 s|XC 1 mine"},   // X1: project there, notes here
        {"notes|XC 2 s|XC 2 theirs", "delete|XC 2 s"},        // X2: notes there, deleted here
        {"notes|XC 3 s|XC 3 theirs", "notes|XC 3 s|XC 3 mine"},  // X3: notes on both
        {"done|XC 4 s", "notes|XC 4 s|XC 4 mine"},             // X4: done there, notes here
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(400));
    onThis({"project|XC Work", "project|XC Other", "category|XC Dev|5000"});
    for (int k = 1; k <= 4; ++k)
        onThis({QStringLiteral("session|XC %1 s|XC Work|XC Dev").arg(k)});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("EditsWhileACycleBringsTheOtherComputers.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    QStringList there{"at|100"};
    for (const Row& r : rows)
        there << QString::fromUtf8(r.there);
    ASSERT_EQ(onOther(there << "sync").join('\n'), "synced");

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        4, [](int) { return true; }, [&](int k) { onThis({QString::fromUtf8(rows[k].here)}); }));
    const QStringList want = {
        "category Dev 5000",
        "project Other",
        "project Work",
        "session 1 mine|Other|Dev|5000|open",
        "session 3 mine|Work|Dev|5000|open",
        "session 4 mine|Work|Dev|5000|done",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("XC "), want, 500));
    onThis({"quit-and-start"});
    EXPECT_EQ(recordsNamed("XC ").join('\n').toStdString(), want.join('\n').toStdString())
        << "after the next start, from the database alone";
    stopOther();
}

}  // namespace
