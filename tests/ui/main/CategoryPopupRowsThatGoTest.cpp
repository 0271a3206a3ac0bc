// The category popup's rows outlive the categories they show until the
// store's post rebuilds them: a category deleted or merged away by a sync
// while the popup is open, then chosen from its old row, must not book the
// session against a category the store no longer holds.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "ui/main/CatChanger_o.h"

namespace {
class CategoryPopupRowsThatGo : public CloudRecordsFixture {
protected:
    void TearDown() override {
        popup.reset();
        CloudRecordsFixture::TearDown();
    }
    std::unique_ptr<CatChanger_o> popup = std::make_unique<CatChanger_o>();
};
}  // namespace

// H1 (added after reading the tests): deleted, or replaced by a merge, on
// the other copy while the popup is open; the user then picks the old row.
TEST_F(CategoryPopupRowsThatGo, AChoiceOfAGoneRowBooksALiveCategory) {
    struct Case {
        const char* id;
        bool replaced;      // deleted into "Keep", else deleted outright
        const char* want;   // the session's category afterwards
    };
    const Case cases[] = {
        {"deleted by a row", false, "Other"},
        {"merged into Keep here", true, "Keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->CatKeeper->EraseAll();
        auto keep = newCategory(QStringLiteral("Keep"), Currency::fromUnits(90));
        auto other = newCategory(QStringLiteral("Other"), Currency::fromUnits(10));
        auto gone = newCategory(QStringLiteral("Gone"), Currency::fromUnits(50));
        auto s = newSession(newProject(QStringLiteral("Acme %1").arg(c.id)), 600, QStringLiteral("work"), other);
        s->SetTheCategory(other);
        popup = std::make_unique<CatChanger_o>();
        popup->Init(false);
        popup->SetSession(s);
        const int row = popup->findText(QStringLiteral("Gone"));
        ASSERT_GE(row, 0);

        if (c.replaced) {
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, keep));
        } else {
            auto deletion = std::make_shared<DataToFromSync>(QStringLiteral("Category"), true);
            deletion->AddDataPublic("guid", gone->UID());
            ASSERT_TRUE(app->CatKeeper->ReceiveBC(QVariant::fromValue(deletion)));
        }
        ASSERT_FALSE(app->CatKeeper->FindCategoryByUID(gone->UID()));
        // The store's post has not reached the popup yet: the old row is there.
        popup->Choose(row);
        flush();
        ASSERT_TRUE(s->TheCategory());
        EXPECT_FALSE(s->TheCategory()->Deleted());
        EXPECT_EQ(s->TheCategory()->Name().toStdString(), c.want);
        EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(s->TheCategory()->UID()));
    }
}
