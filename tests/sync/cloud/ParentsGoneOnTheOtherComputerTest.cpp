// One account on two computers: the records a session refers to (its
// project, its category) are deleted on one computer while the other still
// works on the session, and a project deleted here meets an edit made there
// of one of its sessions. Once both have synced, both copies hold the same
// records, and a session no one deleted keeps its hours on both.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class ParentsGoneOnTheOtherComputer : public TwoComputers {};

TEST_F(ParentsGoneOnTheOtherComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ParentsGoneOnTheOtherComputer.BothCopiesHoldTheSameRecords";
    serveAsOther();
}

// R3: A adds "r3 new" to project "r3 Orion" (at 200), B deletes the project
// later (at 300). R5: B deletes category "r5 Design" (no replacement) while A
// edits the notes of its session "r5 s" into "r5 t". R7: A deletes project
// "r7 Orion" with its session (at 200); B, not yet synced, edits that session's
// notes (at 300). B syncs first, then A, then both again.
TEST_F(ParentsGoneOnTheOtherComputer, BothCopiesHoldTheSameRecords) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const QStringList made = onThis({"project|r3 Orion", "category|r3 Dev|8000", "session|r3 old|r3 Orion|r3 Dev",
                                     "project|r5 P", "category|r5 Design|8000", "session|r5 s|r5 P|r5 Design",
                                     "project|r7 Orion", "category|r7 Dev|5000", "session|r7 s|r7 Orion|r7 Dev"});
    ASSERT_TRUE(made.isEmpty()) << made.join('\n').toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ParentsGoneOnTheOtherComputer.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    at(200);
    const QStringList here = onThis({"session|r3 new|r3 Orion|r3 Dev", "notes|r5 s|r5 t", "delete-project|r7 Orion"});
    ASSERT_TRUE(here.isEmpty()) << here.join('\n').toStdString();
    const QStringList there = onOther({"at|300", "delete-project|r3 Orion", "delete-category|r5 Design|",
                                       "notes|r7 s|r7 u", "sync"});
    ASSERT_EQ(there, QStringList{"synced"});
    at(400);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    for (const char* prefix : {"r3 ", "r5 ", "r7 "}) {
        SCOPED_TRACE(prefix);
        const QStringList onA = recordsNamed(QString::fromLatin1(prefix));
        QStringList onB = onOther({"sync", QStringLiteral("describe|") + prefix});
        ASSERT_EQ(onB.value(0), "synced");
        onB.removeFirst();
        EXPECT_EQ(onA, onB) << "A:\n" << onA.join('\n').toStdString() << "\nB:\n" << onB.join('\n').toStdString();
    }
    // No one deleted "r5 t", nor "r3 new", which B never saw when it deleted
    // the project: both stay, ten minutes each, in their projects.
    for (const auto& [notes, project] : {std::pair{"r5 t", "r5 P"}, std::pair{"r3 new", "r3 Orion"}}) {
        SCOPED_TRACE(notes);
        const auto s = sessionWithNotes(QString::fromLatin1(notes));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
        ASSERT_TRUE(s->myProject());
        EXPECT_EQ(s->myProject()->Name(), QString::fromLatin1(project));
    }
    stopOther();
}

}  // namespace
