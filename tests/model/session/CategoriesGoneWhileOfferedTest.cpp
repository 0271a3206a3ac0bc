// A category menu, popup row or editor can hold a category across an event
// loop, and the store can delete or merge that category meanwhile (the
// category manager, a sync from a team mate). Choosing it afterwards must not
// book a session to a category the store no longer holds: such a session
// would come back from the next save in "No Category", billed at a rate no
// category has, and its cloud row would name a category no other copy knows.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/LiveRecord.h"

namespace {

class CategoriesGoneWhileOffered : public DataFileFixture {};

TEST_F(CategoriesGoneWhileOffered, ChoosingAGoneCategoryBooksTheLiveOneOrNone) {
    const struct {
        const char* row;
        bool merged;  // deleted into a replacement, else deleted alone
    } rows[] = {
        {"merged into another", true},
        {"deleted without a replacement", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto web = newProject(QStringLiteral("Web %1").arg(r.merged));
        const QString k = QString::number(r.merged);
        auto writing = newCategory(QStringLiteral("Writing ") + k, Currency::fromDouble(40));
        auto design = newCategory(QStringLiteral("Design ") + k, Currency::fromDouble(100));
        auto dev = newCategory(QStringLiteral("Dev ") + k, Currency::fromDouble(70));
        auto s = newSession(web, 3600, QStringLiteral("mock-ups"), writing);
        ASSERT_EQ(s->TheCategory(), writing);
        ASSERT_EQ(s->StoredRate(), Currency::fromDouble(40));
        const QString uid = s->GetUID();

        // The menu was opened on Design; the store lets go of it meanwhile.
        const std::shared_ptr<Category> offered = design;
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, r.merged ? dev : nullptr));
        flush();
        s->SetTheCategory(offered);
        flush();

        const auto expected = r.merged ? dev : writing;
        const Currency expectedRate = Currency::fromDouble(r.merged ? 70 : 40);
        EXPECT_EQ(s->TheCategory(), expected) << s->TheCategory()->Name().toStdString();
        EXPECT_EQ(s->StoredRate(), expectedRate);
        EXPECT_TRUE(LiveRecord::IsLive(s->TheCategory()));

        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->TheCategory(), expected) << back->TheCategory()->Name().toStdString();
        EXPECT_EQ(back->StoredRate(), expectedRate);
    }
}

}  // namespace
