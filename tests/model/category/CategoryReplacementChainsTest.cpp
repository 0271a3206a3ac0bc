// A category replaced by one that is replaced in turn: its sessions, counts
// and the successor of its UID all end at the category that is left.

#include "tests/model/RecordsFixture.h"

// Deletes Design into Support and then Support into Admin, and checks that sessions, the project's
// default category and both old UIDs arrive at Admin. The second deletion has to carry on what the
// first one handed over.
class CategoryReplacementChains : public RecordsFixture {
public:
    CatKeeper_o& store() { return *app->CatKeeper; }
};

// Case C1.
TEST_F(CategoryReplacementChains, SessionsAndSuccessorsEndAtTheCategoryLeft) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto support = newCategory(QStringLiteral("Support"), Currency::fromUnits(60));
    auto admin = newCategory(QStringLiteral("Admin"), Currency::fromUnits(40));
    auto p = newProject(QStringLiteral("Acme"));
    p->SetDefaultCategory(design);
    auto d1 = newSession(p, 3600, QStringLiteral("d1"), design);
    auto d2 = newSession(p, 3600, QStringLiteral("d2"), design);
    auto s1 = newSession(p, 1800, QStringLiteral("s1"), support);
    // Null entries and invisible sessions are passed over, and the comments are sorted, so the
    // result does not depend on the store's order.
    const auto visible = [&](const std::shared_ptr<Category>& c) {
        QStringList notes;
        for (const auto& s : store().GetSessionsWithThisCategory(c))
            if (s && !s->Invisible())
                notes << s->Comment();
        notes.sort();
        return notes;
    };

    ASSERT_TRUE(store().DeleteCategory(design, support));
    // Support now holds two inherited sessions beside its own, so the next deletion must move all
    // three.
    EXPECT_EQ(visible(support), (QStringList{"d1", "d2", "s1"}));
    ASSERT_TRUE(store().DeleteCategory(support, admin));
    flush();

    EXPECT_EQ(visible(admin), (QStringList{"d1", "d2", "s1"}));
    EXPECT_TRUE(visible(design).isEmpty());
    EXPECT_TRUE(visible(support).isEmpty());
    for (const auto& s : {d1, d2, s1}) {
        EXPECT_EQ(s->CategoryField(), admin) << s->Comment().toStdString();
        // Sessions that began under rates of 80 and 60 now give Admin's 40.
        EXPECT_EQ(s->Rate(), Currency::fromUnits(40)) << s->Comment().toStdString();
    }
    EXPECT_EQ(p->DefaultCategoryField(), admin);
    EXPECT_EQ(store().FindReplacementCategory(design->UID()), admin) << "Design → Support → Admin";
    EXPECT_EQ(store().FindReplacementCategory(support->UID()), admin);
}
