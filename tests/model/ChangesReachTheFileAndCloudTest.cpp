// Every change of a record reaches the auto-save keeper and the cloud: a
// record whose name only looks like a placeholder's travels like any other,
// a burst of changes of one record arrives once after the code that made it
// has returned, and what waits when the data file closes is dropped.
#include "tests/model/RecordsFixture.h"
#include "tests/support/QtPrinters.h"

namespace {

class ChangesReachTheFileAndCloud : public RecordsFixture {};

// K1: the placeholders are the records that stand for work of no project or
// category; records whose names only come near theirs travel.
TEST_F(ChangesReachTheFileAndCloud, ARecordNamedNearAPlaceholderTravels) {
    auto noProject = app->ProjectKeeper->GetNoProject();
    ASSERT_TRUE(noProject);
    auto twins = {newProject(QStringLiteral("No Projects")), newProject(QStringLiteral("NO PROJECT 2"))};
    auto category = newCategory(QStringLiteral("No Categories"), Currency::fromUnits(80));
    clearRecorders();
    for (const auto& p : twins)
        p->SetNotes(QStringLiteral("call the client"));
    category->SetRate(Currency::fromUnits(95));
    noProject->SetNotes(QStringLiteral("placeholder notes"));
    flush();
    QStringList expected;
    for (const auto& p : twins)
        expected << p->GetUID();
    expected << category->GetUID();
    QStringList posted = recorded.posted;
    posted.sort();
    expected.sort();
    EXPECT_EQ(posted, expected);
}

// K2
TEST_F(ChangesReachTheFileAndCloud, ABurstOfChangesArrivesOnceAfterTheCaller) {
    auto web = newProject(QStringLiteral("Web"));
    auto s = newSession(web, 600);
    clearRecorders();
    s->SetComment(QStringLiteral("one"));
    s->SetComment(QStringLiteral("two"));
    s->SetTime(1200);
    EXPECT_TRUE(recorded.posted.isEmpty());
    flush();
    EXPECT_EQ(recorded.posted, QStringList{s->GetUID()});
}

// K3, K4
TEST_F(ChangesReachTheFileAndCloud, WaitingChangesDroppedAtEraseAndWithoutAFile) {
    auto web = newProject(QStringLiteral("Web"));
    auto s = newSession(web, 600);
    clearRecorders();
    s->SetComment(QStringLiteral("one"));
    web->SetNotes(QStringLiteral("two"));
    app->ChangeKeeper->EraseAll();
    flush();
    EXPECT_TRUE(recorded.posted.isEmpty());
    s->SetComment(QStringLiteral("three"));
    flush();
    EXPECT_EQ(recorded.posted, QStringList{s->GetUID()});

    recorded.clear();
    File::FileLoaded = false;
    app->ChangeKeeper->AddChangedItem(s, true, nullptr, false, false);
    flush();
    EXPECT_TRUE(recorded.posted.isEmpty());
    app->ChangeKeeper->AddChangedItem(s, true, nullptr, true, false);
    flush();
    EXPECT_EQ(recorded.posted, QStringList{s->GetUID()});
    File::FileLoaded = true;
}

}  // namespace
