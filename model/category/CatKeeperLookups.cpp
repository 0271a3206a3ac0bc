// The category store's lists for menus and pickers, and its menu order.
#include "model/category/CatKeeper_o.h"

#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "model/category/Category.h"

#include <algorithm>

std::vector<std::shared_ptr<Category>> CatKeeper_o::GetAll(bool includeArchived) const {
    std::vector<std::shared_ptr<Category>> result;
    for (size_t i = 1; i < GlobalCats.size(); ++i) {
        const auto& cat = GlobalCats[i];
        if (cat && (includeArchived || !cat->Archived()))
            result.push_back(cat);
    }
    return result;
}

void CatKeeper_o::GetAll(std::vector<std::shared_ptr<Category>>& list,
                         const std::optional<Date>& since) const {
    list.assign(1, nullptr);
    for (size_t i = 1; i < GlobalCats.size(); ++i) {
        const auto& cat = GlobalCats[i];
        if (!cat || cat->Archived())
            continue;
        if (!since || cat->LastModified() >= *since)
            list.push_back(cat);
    }
}

void CatKeeper_o::GetCatList(QStringList& names, bool includeArchived) const {
    names.clear();
    names.append(QString());
    for (size_t i = 1; i < GlobalCats.size(); ++i) {
        const auto& cat = GlobalCats[i];
        if (!cat)
            continue;
        if (includeArchived || !cat->Archived())
            names.append(cat->Name());
        // The divider stays where the user put it, also when the category
        // above it is hidden.
        if (cat->DividerFollows())
            names.append(QStringLiteral("---"));
    }
}

std::vector<std::shared_ptr<Category>> CatKeeper_o::GetCatMenu(bool includeArchived) const {
    std::vector<std::shared_ptr<Category>> rows;
    rows.reserve(GlobalCats.size());
    for (size_t i = 1; i < GlobalCats.size(); ++i) {
        const auto& cat = GlobalCats[i];
        if (!cat)
            continue;
        if (includeArchived || !cat->Archived())
            rows.push_back(cat);
        if (cat->DividerFollows())
            rows.push_back(nullptr);
    }
    return rows;
}

std::vector<std::shared_ptr<Category>> CatKeeper_o::GetCatListByCategory(bool includeArchived) const {
    return GetAll(includeArchived);
}

void CatKeeper_o::ReorderCategoriesByMenuOrder() {
    try {
        if (GlobalCats.empty())
            GlobalCats.assign(1, nullptr);
        // Menu orders compare as numbers: as zero-padded text, orders of a
        // million and more and negative ones would land out of place. Equal
        // orders by name, as the user's language orders names.
        const QCollator collator = NameCollator();
        std::stable_sort(GlobalCats.begin() + 1, GlobalCats.end(),
                         [&collator](const std::shared_ptr<Category>& a, const std::shared_ptr<Category>& b) {
                             if (!a || !b)
                                 return bool(b) && !a;
                             if (a->MenuOrder() != b->MenuOrder())
                                 return a->MenuOrder() < b->MenuOrder();
                             return collator.compare(a->Name(), b->Name()) < 0;
                         });
        Debug::Msg(QStringLiteral("Categories reordered."));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.ReorderCategoriesByMenuOrder"), 3, &e);
    }
}
