// The category store's lookups, menu lists and menu order.
#include "tests/model/RecordsFixture.h"

namespace {
// Runs the category store behind app->CatKeeper through lookups, lists and sorting on categories
// built by cat(). GlobalCats and the dated GetAll keep an empty element 0, so real categories
// start at index 1 there, while GetAll(bool) and GetCatListByCategory return categories only. The
// tests compare names, read out by names(), rather than pointers wherever order matters.
class CategoryLookups : public RecordsFixture {
protected:
    // Pass from = 1 for lists with an empty element 0. A null further on shows as "<empty>", so a
    // bad list fails with a readable difference instead of a crash.
    QStringList names(const std::vector<std::shared_ptr<Category>>& cats, size_t from = 0) {
        QStringList out;
        for (size_t i = from; i < cats.size(); ++i)
            out << (cats[i] ? cats[i]->Name() : QStringLiteral("<empty>"));
        return out;
    }
    // The default of 99999 is the order that the "new ones" row of the sorting test uses; among
    // equal orders the name decides.
    std::shared_ptr<Category> cat(const QString& name, int64_t order = 99999) {
        auto c = newCategory(name, Currency());
        c->SetMenuOrder(order);
        return c;
    }
};
}  // namespace

TEST_F(CategoryLookups, AnEmptyStore) {
    CatKeeper_o& store = *app->CatKeeper;
    EXPECT_EQ(store.CountCats(), 0);
    // The stale entry shows that GetCatList replaces what it is given: one blank entry is left,
    // the same one that leads the menus of a filled store.
    QStringList list{QStringLiteral("stale")};
    store.GetCatList(list, true);
    EXPECT_EQ(list, QStringList{QString()});
    EXPECT_TRUE(store.GetAll(true).empty());
    EXPECT_TRUE(store.GetCatListByCategory(true).empty());
    // Two nulls go in and one comes out, so the list is rebuilt down to its empty element 0 and
    // not appended to.
    std::vector<std::shared_ptr<Category>> dated{nullptr, nullptr};
    store.GetAll(dated, std::nullopt);
    EXPECT_EQ(dated.size(), 1u);
    store.ReorderCategoriesByMenuOrder();
    ASSERT_EQ(store.GlobalCats.size(), 1u);
    EXPECT_EQ(store.GlobalCats[0], nullptr);
}

TEST_F(CategoryLookups, FindingByNameUIDAndReplacement) {
    CatKeeper_o& store = *app->CatKeeper;
    auto design = cat(QStringLiteral("Design"));
    auto design2 = cat(QStringLiteral("design"));
    EXPECT_EQ(store.FindCategory(QStringLiteral("DESIGN"), false), nullptr) << "two answer alike: none is picked";
    EXPECT_TRUE(store.CategoryNamed(QStringLiteral("DESIGN")).Tie());
    EXPECT_EQ(store.FindCategory(QStringLiteral("design"), false), design2) << "the exact name first";
    EXPECT_EQ(store.FindCategory(QStringLiteral("Design"), false), design);
    EXPECT_EQ(store.FindCategory(QStringLiteral("design"), true), design2) << "exact letter case";
    // With Design passed over, the exact match is out of the running and only one loose match is
    // left, so there is no tie.
    EXPECT_EQ(store.FindCategory(QStringLiteral("Design"), false, design), design2) << "passing over the first";
    EXPECT_EQ(store.FindCategory(QStringLiteral("Writing"), false), nullptr);
    EXPECT_EQ(store.FindCategoryByUID(design2->UID()), design2);
    EXPECT_EQ(store.FindCategoryByUID(QStringLiteral("C-none")), nullptr);

    EXPECT_EQ(store.FindReplacementCategory(design->UID()), nullptr) << "never replaced";
    auto old = cat(QStringLiteral("Old"));
    const QString oldUID = old->UID();
    ASSERT_TRUE(store.DeleteCategory(old, design2));
    EXPECT_EQ(store.FindReplacementCategory(oldUID), design2);
    ASSERT_TRUE(store.DeleteCategory(design2, design));
    EXPECT_EQ(store.FindReplacementCategory(oldUID), design) << "merged on: where its work went at last";
}

TEST_F(CategoryLookups, MenuListsKeepDividersOfHiddenCategories) {
    CatKeeper_o& store = *app->CatKeeper;
    auto a = cat(QStringLiteral("A"));
    auto b = cat(QStringLiteral("B"));
    auto c = cat(QStringLiteral("C"));
    auto d = cat(QStringLiteral("D"));
    a->SetDividerFollows(true);
    b->SetArchived(true);
    b->SetDividerFollows(true);
    c->SetArchived(true);
    c->SetDividerFollows(true);

    QStringList menu;
    store.GetCatList(menu, false);
    // A is followed by its own divider, B and C lose their names but not their dividers, and D has
    // none: three dividers in a row.
    EXPECT_EQ(menu, (QStringList{"", "A", "---", "---", "---", "D"}));
    // The same list goes in again uncleared; now each name stands before its own divider.
    store.GetCatList(menu, true);
    EXPECT_EQ(menu, (QStringList{"", "A", "---", "B", "---", "C", "---", "D"}));
    EXPECT_EQ(names(store.GetCatListByCategory(false)), (QStringList{"A", "D"}));
    EXPECT_EQ(names(store.GetAll(true)), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(store.CountCats(), 4);
}

TEST_F(CategoryLookups, ChangedSinceLeavesArchivedOut) {
    CatKeeper_o& store = *app->CatKeeper;
    const Date since = Date::now();
    Date earlier = since;
    earlier.SetTotalSeconds(since.TotalSeconds() - 1);
    Date later = since;
    later.SetTotalSeconds(since.TotalSeconds() + 60);
    auto old = cat(QStringLiteral("Old"));
    auto exact = cat(QStringLiteral("Exact"));
    auto fresh = cat(QStringLiteral("Fresh"));
    auto archived = cat(QStringLiteral("Archived"));
    archived->SetArchived(true);
    // The dates are set after everything else, so the archiving above cannot disturb them.
    old->SetLastModified(earlier);
    exact->SetLastModified(since);
    fresh->SetLastModified(later);
    archived->SetLastModified(later);

    std::vector<std::shared_ptr<Category>> list;
    store.GetAll(list, since);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], nullptr) << "an empty element 0";
    // The limit is inclusive: Exact equals it and stays, Old lies one second before it and drops
    // out. Archived is 60 seconds later and is still left out.
    EXPECT_EQ(names(list, 1), (QStringList{"Exact", "Fresh"}));
    // Without a date Old comes back, but Archived does not.
    store.GetAll(list, std::nullopt);
    EXPECT_EQ(names(list, 1), (QStringList{"Old", "Exact", "Fresh"}));
}

TEST_F(CategoryLookups, MenuOrderSortsByNumberThenName) {
    struct Row {
        const char* row;
        std::vector<std::pair<const char*, int64_t>> categories;  // in store order
        QStringList ordered;
    };
    // Orders must compare as numbers: as text, "10" would come before "2" and "1000000" before
    // "200000".
    const Row rows[] = {
        {"by number", {{"Two", 2}, {"Ten", 10}, {"One", 1}}, {"One", "Two", "Ten"}},
        {"equal orders by name", {{"b", 5}, {"A", 5}, {"c", 5}}, {"A", "b", "c"}},
        {"new ones after the ordered, by name", {{"New z", 99999}, {"Old", 3}, {"New a", 99999}},
         {"Old", "New a", "New z"}},
        {"a million comes after two hundred thousand", {{"Million", 1000000}, {"Lakh", 200000}},
         {"Lakh", "Million"}},
        {"negative orders come first", {{"Zero", 0}, {"Minus", -5}, {"Five", 5}}, {"Minus", "Zero", "Five"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // The store is emptied for each row, or categories of earlier rows would turn up in the
        // sorted names.
        app->CatKeeper->EraseAll();
        for (const auto& [name, order] : r.categories)
            cat(QString::fromLatin1(name), order);
        // Taken before the reorder, to be compared with the dictionary after it.
        const auto dictionary = app->CatKeeper->GlobalCatsDict;
        LogCapture log;
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        ASSERT_EQ(app->CatKeeper->GlobalCats[0], nullptr);
        EXPECT_EQ(names(app->CatKeeper->GlobalCats, 1), r.ordered);
        EXPECT_EQ(app->CatKeeper->GlobalCatsDict, dictionary) << "the UID dictionary is untouched";
        EXPECT_TRUE(log.msgs().contains("Categories reordered."));
    }
}
