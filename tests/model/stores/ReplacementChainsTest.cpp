// A project merged into another that is itself merged later: rows from the
// other copy still naming the first project's UID must reach the project that
// holds its sessions now, not fall to "No Project".

#include "tests/model/RecordsFixture.h"

#include "core/changes/DeletedItemsKeeper.h"

class ReplacementChains : public RecordsFixture {
public:
    ProjectKeeper_o& store() { return *app->ProjectKeeper; }
    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        store().AddNewProject(p, false, false);
        return p;
    }
};

// Cases P3, P4: merge chains, a successor gone at the end, a loop back.
TEST_F(ReplacementChains, FollowEveryMergeToTheProjectHeldNow) {
    auto a = addProject(QStringLiteral("A"));
    auto b = addProject(QStringLiteral("B"));
    auto c = addProject(QStringLiteral("C"));
    auto d = addProject(QStringLiteral("D"));

    store().MergeProjects(b, a);  // A into B
    store().MergeProjects(c, b);  // B into C
    EXPECT_EQ(store().FindReplacementProject(a->UID()), c) << "A → B → C";
    EXPECT_EQ(store().FindReplacementProject(b->UID()), c);

    store().MergeProjects(d, c);  // and C into D
    EXPECT_EQ(store().FindReplacementProject(a->UID()), d) << "three merges";

    store().Delete(d);  // the end of the chain deleted outright
    EXPECT_EQ(store().FindReplacementProject(a->UID()), nullptr)
        << "no project holds A's sessions any more";

    // X merged into Y, X comes back under its UID, then Y merged into X: the
    // successors loop X → Y → X and a lookup must still end, at the X held now.
    auto x = addProject(QStringLiteral("X"));
    auto y = addProject(QStringLiteral("Y"));
    store().MergeProjects(y, x);
    auto xBack = std::make_shared<Project>(QStringLiteral("X"), x->UID());
    store().AddNewProject(xBack, false, false);
    store().MergeProjects(xBack, y);
    EXPECT_EQ(store().FindReplacementProject(y->UID()), xBack);
    EXPECT_EQ(store().FindProjectByUID(x->UID()), xBack);
}

// Case D3 and a re-keyed successor: B took A's place and then got a new UID
// (as a cloud row re-keys it); rows naming A must still reach B, and a
// deletion recorded under B's old UID moves to the new one.
TEST_F(ReplacementChains, ASuccessorGivenANewUIDIsStillFound) {
    auto a = addProject(QStringLiteral("A"));
    auto b = addProject(QStringLiteral("B"));
    store().MergeProjects(b, a);
    const QString oldB = b->UID();
    app->DeletedItems->AddItem(oldB);
    ASSERT_TRUE(store().ChangeProjectUID(b, QStringLiteral("P-NEW-B")));

    EXPECT_EQ(store().FindProjectByUID(QStringLiteral("P-NEW-B")), b);
    EXPECT_EQ(store().FindProjectByUID(oldB), nullptr);
    EXPECT_FALSE(app->DeletedItems->HaveUID(oldB));
    EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("P-NEW-B")));
    EXPECT_EQ(store().FindReplacementProject(a->UID()), b) << "A's successor lost when B was re-keyed";
}
