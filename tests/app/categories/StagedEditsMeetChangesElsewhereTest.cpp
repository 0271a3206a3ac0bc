// What the user staged in a category manager (a move to the archive, a
// deletion, a new place in the menu, a divider) while a sync or a phone
// changes categories, the staged one or another: the lists keep the staged
// edit when they show the change, and OK applies both.
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/app/WithShell.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

// Drives a table of pairs, one staged edit and one outside change, through two category manager
// windows. For each pair a test rebuilds the store with the same four categories, opens the
// window, stages the edit by clicking its button, then changes the store directly and announces it
// while the window is still open. It reads the list rows first, clicks OK, and only then looks at
// the categories themselves. The order matters: the rows show the edit while it is pending, the
// store shows it once applied. The helpers here find a category by name, announce a change and ask
// whether a list shows a category.
class StagedEdits : public WithShell<CategoryFixture> {
public:
    // Passes over deleted categories and returns the first match, or null when none is left, so a
    // caller must check before it dereferences the result.
    std::shared_ptr<Category> named(const QString& name) const {
        for (const auto& c : app->CatKeeper->GetAll())
            if (c && !c->Deleted() && c->Name() == name)
                return c;
        return nullptr;
    }
    // A change from outside, announced on the store's bus as a sync's or a
    // phone's rows announce it.
    void announce() {
        // The callers read the list rows straight after this returns, so the flush has to follow
        // the update.
        app->CatKeeper->Update();
        flush();
    }
    static bool listed(const CategoryListBox* list, const std::shared_ptr<Category>& c) { return rowOf(list, c) >= 0; }
};

enum class Staged { ToArchive, Deleted, ToTop, DividerBelow, FromArchive };
// The changes ending in Other reach A, those ending in Staged reach the category the row's edit
// was made on, and AddNew touches neither.
enum class Change { RenameOther, RenameStaged, ArchiveOther, AddNew, DeleteOther, ArchiveStaged, UnarchiveStaged, DeleteStaged };

struct Row {
    const char* id;
    Staged staged;
    Change change;
};

// Both tests walk this table. The simple manager's test leaves out the rows that move between
// lists, which leaves X4 to X11, X13 and X17. The id only labels failures.
const Row kRows[] = {
    {"X1", Staged::ToArchive, Change::RenameOther},   {"X2", Staged::ToArchive, Change::RenameStaged},
    {"X3", Staged::ToArchive, Change::AddNew},        {"X4", Staged::Deleted, Change::RenameOther},
    {"X5", Staged::Deleted, Change::RenameStaged},    {"X6", Staged::Deleted, Change::ArchiveOther},
    {"X7", Staged::ToTop, Change::RenameOther},       {"X8", Staged::ToTop, Change::DeleteOther},
    {"X9", Staged::ToTop, Change::AddNew},            {"X10", Staged::DividerBelow, Change::RenameStaged},
    {"X11", Staged::DividerBelow, Change::ArchiveOther}, {"X12", Staged::ToArchive, Change::ArchiveStaged},
    {"X13", Staged::Deleted, Change::ArchiveStaged},   {"X14", Staged::FromArchive, Change::RenameStaged},
    {"X15", Staged::FromArchive, Change::UnarchiveStaged}, {"X16", Staged::FromArchive, Change::DeleteOther},
    {"X17", Staged::ToTop, Change::DeleteStaged},      {"X18", Staged::ToArchive, Change::DeleteStaged},
};

// The category a row's staged edit is made on: B, but C for the move to the
// top and the archived D for the move back from the archive.
std::shared_ptr<Category> stagedOf(Staged staged, const std::shared_ptr<Category>& b, const std::shared_ptr<Category>& c,
                                   const std::shared_ptr<Category>& d) {
    return staged == Staged::ToTop ? c : staged == Staged::FromArchive ? d : b;
}

// Categories A, B, C active (in that order), D archived; B is the staged
// one, A the other one the change reaches.
void changeElsewhere(StagedEdits& f, Change change, const std::shared_ptr<Category>& a,
                     const std::shared_ptr<Category>& b) {
    // The last parameter is whatever category the caller staged, not necessarily B: both tests
    // pass their staged one, so X14 renames D and X17 deletes C.
    switch (change) {
    case Change::RenameOther: a->SetName(QStringLiteral("Ay")); break;
    case Change::RenameStaged: b->SetName(QStringLiteral("Bee")); break;
    case Change::ArchiveStaged: b->SetArchived(true); break;
    case Change::UnarchiveStaged: b->SetArchived(false); break;
    // The store's own "no category" is handed over as the replacement. The test still holds its
    // pointer to the deleted category and can ask about it later.
    case Change::DeleteStaged: f.app->CatKeeper->DeleteCategory(b, f.app->CatKeeper->GetNoCategory()); break;
    case Change::ArchiveOther: a->SetArchived(true); break;
    case Change::AddNew:
        f.app->CatKeeper->AddNewCategory(Category::make("E", Currency::fromUnits(5), 0x112233, QString()), true);
        break;
    case Change::DeleteOther: f.app->CatKeeper->DeleteCategory(a, f.app->CatKeeper->GetNoCategory()); break;
    }
    f.announce();
}

// X1 to X18 (cases added after reading the tests): the category manager.
TEST_F(StagedEdits, TheManagerKeepsWhatWasStagedThroughAChangeElsewhere) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.id);
        // Each row starts from an empty store; otherwise the E added by X3 would still be there
        // when X9 looks for its own.
        app->CatKeeper->EraseAll();
        auto a = newCategory("A", Currency::fromUnits(10));
        auto b = newCategory("B", Currency::fromUnits(20));
        auto c = newCategory("C", Currency::fromUnits(30));
        auto d = newCategory("D", Currency::fromUnits(40));
        d->SetArchived(true);
        // Only the first entry spells out the pair, which fixes the type for the others. The loop
        // copies pointers, so the order is set on the categories themselves.
        for (auto [cat, order] : {std::pair{a, 1}, {b, 2}, {c, 3}, {d, 4}})
            cat->SetMenuOrder(order);
        // Done before the window is built, so that it opens on A, B, C and a move of C to the top
        // is a real change from third place to first.
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        const auto staged = stagedOf(r.staged, b, c, d);
        // A deletion from either side wins. X4 deletes in the window; X18 stages a move to the
        // archive, but the category is deleted elsewhere, so nothing of the move may remain.
        const bool stagedGoes = r.change == Change::DeleteStaged || r.staged == Staged::Deleted;
        CategoryManager_w w;
        ManagerBoxCat* from = r.staged == Staged::FromArchive ? w.ArchiveBox : w.CatBox;
        // One button serves both directions of the move, so the focused list and its selected row
        // are all that sets the two cases apart.
        giveFocus(from);
        selectRows(from, {rowOf(from, staged)});
        switch (r.staged) {
        case Staged::ToArchive:
        case Staged::FromArchive: w.MoveBut->click(); break;
        case Staged::Deleted: w.DeleteBut->click(); break;
        case Staged::ToTop: w.MoveTop->click(); break;
        case Staged::DividerBelow: w.AddSeparatorBut->click(); break;
        }
        changeElsewhere(*this, r.change, a, staged);
        // Taken after the outside change and before OK, so a failure message shows both lists as
        // they stood while the edit was pending.
        const std::string rows = (rowTexts(w.CatBox).join('|') + " / " + rowTexts(w.ArchiveBox).join('|')).toStdString();

        // The lists still show the staged edit, each category once.
        const bool inActive = listed(w.CatBox, staged), inArchive = listed(w.ArchiveBox, staged);
        // Three outcomes: gone from both lists, only in the archive, or only among the active
        // ones. The last also covers the move out of the archive, so D must be active in X14 to
        // X16.
        if (stagedGoes)
            EXPECT_FALSE(inActive || inArchive) << rows;
        else if (r.staged == Staged::ToArchive)
            EXPECT_TRUE(!inActive && inArchive) << rows;
        else
            EXPECT_TRUE(inActive && !inArchive) << rows;
        if (!stagedGoes && r.staged == Staged::ToTop)
            EXPECT_EQ(rowOf(w.CatBox, c), 0) << rows;
        if (r.staged == Staged::DividerBelow) {
            const int row = rowOf(w.CatBox, b);
            // Stops here when B has no row: with -1 the next line would read row 0 and compare the
            // wrong text.
            ASSERT_GE(row, 0) << rows;
            EXPECT_EQ(w.CatBox->RowText(row + 1), QStringLiteral("---")) << rows;
        }
        for (const CategoryListBox* list : {static_cast<CategoryListBox*>(w.CatBox), static_cast<CategoryListBox*>(w.ArchiveBox)})
            for (int i = 0; i < list->RowCount(); ++i)
                if (auto cat = list->CategoryAt(i)) {
                    // Compares with the current name, so a rename from elsewhere must already show
                    // in the row. Rows without a category are passed over.
                    EXPECT_EQ(list->RowText(i), cat->Name()) << rows;
                    EXPECT_EQ(rowOf(w.CatBox, cat) >= 0 && rowOf(w.ArchiveBox, cat) >= 0, false) << rows;
                }

        w.OKBut->click();
        flush();
        // OK applied the staged edit and kept the change from elsewhere.
        if (stagedGoes) {
            EXPECT_FALSE(CategoryWindows::StoreHolds(staged));
        } else {
            EXPECT_TRUE(CategoryWindows::StoreHolds(staged));
            // Only the move to the archive may leave the category archived. For X15, unarchived
            // both in the window and elsewhere, this expects false.
            EXPECT_EQ(staged->Archived(), r.staged == Staged::ToArchive);
            if (r.change == Change::RenameStaged)
                EXPECT_EQ(staged->Name(), QStringLiteral("Bee"));
        }
        if (!stagedGoes && r.staged == Staged::ToTop) {
            // Compares places relative to each other, not exact numbers. A counts only while the
            // store holds it, since X8 deletes it.
            EXPECT_LT(c->MenuOrder(), b->MenuOrder());
            if (CategoryWindows::StoreHolds(a))
                EXPECT_LT(c->MenuOrder(), a->MenuOrder());
        }
        if (r.staged == Staged::DividerBelow)
            EXPECT_TRUE(b->DividerFollows());
        switch (r.change) {
        case Change::RenameOther: EXPECT_EQ(a->Name(), QStringLiteral("Ay")); break;
        case Change::ArchiveOther: EXPECT_TRUE(a->Archived()); break;
        case Change::AddNew:
            // Must stop the test when E is missing, because the next line dereferences it.
            ASSERT_NE(named("E"), nullptr);
            EXPECT_FALSE(named("E")->Archived());
            break;
        case Change::DeleteOther: EXPECT_FALSE(CategoryWindows::StoreHolds(a)); break;
        default: break;
        }
        // Looks for side effects: of the categories not staged, D must still be archived and B and
        // C active. A is left out because ArchiveOther archives it.
        for (const auto& other : {b, c, d})
            if (other != staged)
                EXPECT_EQ(other->Archived(), other == d) << other->Name().toStdString();
        expectIntegrity();
    }
}

// The same in the simple manager, whose one list holds archived categories
// too and which has no move between lists.
TEST_F(StagedEdits, TheSimpleManagerKeepsWhatWasStagedThroughAChangeElsewhere) {
    for (const Row& r : kRows) {
        // Skipped before any setup, so the switch below needs no case for these two edits.
        if (r.staged == Staged::ToArchive || r.staged == Staged::FromArchive)
            continue;
        SCOPED_TRACE(r.id);
        app->CatKeeper->EraseAll();
        auto a = newCategory("A", Currency::fromUnits(10));
        auto b = newCategory("B", Currency::fromUnits(20));
        auto c = newCategory("C", Currency::fromUnits(30));
        auto d = newCategory("D", Currency::fromUnits(40));
        d->SetArchived(true);
        for (auto [cat, order] : {std::pair{a, 1}, {b, 2}, {c, 3}, {d, 4}})
            cat->SetMenuOrder(order);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        const auto staged = stagedOf(r.staged, b, c, d);
        const bool stagedGoes = r.change == Change::DeleteStaged || r.staged == Staged::Deleted;
        CategoryManager_old w;
        // With a single list, selecting the row is enough and no focus has to be set first.
        selectRows(w.CatBox, {rowOf(w.CatBox, staged)});
        switch (r.staged) {
        case Staged::Deleted: w.DeleteBut->click(); break;
        case Staged::ToTop: w.MoveTop->click(); break;
        case Staged::DividerBelow: w.AddSeparatorBut->click(); break;
        default: break;
        }
        changeElsewhere(*this, r.change, a, staged);
        const std::string rows = rowTexts(w.CatBox).join('|').toStdString();
        // Being archived does not take a row out of this list, so only a deletion, staged or from
        // elsewhere, may make it disappear.
        EXPECT_EQ(listed(w.CatBox, staged), !stagedGoes) << rows;
        if (!stagedGoes && r.staged == Staged::ToTop)
            EXPECT_EQ(rowOf(w.CatBox, c), 0) << rows;
        if (r.staged == Staged::DividerBelow) {
            const int row = rowOf(w.CatBox, b);
            ASSERT_GE(row, 0) << rows;
            EXPECT_EQ(w.CatBox->RowText(row + 1), QStringLiteral("---")) << rows;
        }
        for (int i = 0; i < w.CatBox->RowCount(); ++i)
            if (auto cat = w.CatBox->CategoryAt(i))
                EXPECT_EQ(w.CatBox->RowText(i), cat->Name()) << rows;
        w.OKBut->click();
        flush();
        EXPECT_EQ(CategoryWindows::StoreHolds(staged), !stagedGoes);
        // Reached by X10 alone: X5 deletes the category it renames, and X2 and X14 are skipped
        // above.
        if (!stagedGoes && r.change == Change::RenameStaged)
            EXPECT_EQ(staged->Name(), QStringLiteral("Bee"));
        if (!stagedGoes && r.change == Change::ArchiveStaged)
            EXPECT_TRUE(staged->Archived());
        if (!stagedGoes && r.staged == Staged::ToTop) {
            EXPECT_LT(c->MenuOrder(), b->MenuOrder());
            if (CategoryWindows::StoreHolds(a))
                EXPECT_LT(c->MenuOrder(), a->MenuOrder());
        }
        if (r.staged == Staged::DividerBelow)
            EXPECT_TRUE(b->DividerFollows());
        switch (r.change) {
        case Change::RenameOther: EXPECT_EQ(a->Name(), QStringLiteral("Ay")); break;
        case Change::ArchiveOther: EXPECT_TRUE(a->Archived()); break;
        case Change::AddNew: EXPECT_NE(named("E"), nullptr); break;
        case Change::DeleteOther: EXPECT_FALSE(CategoryWindows::StoreHolds(a)); break;
        default: break;
        }
        // No row run here stages or changes D, yet this list shows it among the others, so OK must
        // leave it archived.
        EXPECT_TRUE(d->Archived());
        expectIntegrity();
    }
}

}  // namespace
