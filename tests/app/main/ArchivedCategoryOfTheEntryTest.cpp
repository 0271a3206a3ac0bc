// A session booked on a category archived since: the main window's category
// menu no longer offers the category, but the session shown and edited in
// the current-session area keeps it, and its rate, in memory and in the
// saved file. Only the user's own pick in the menu moves it.
#include "tests/app/main/EntryFieldsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/main/CatChanger_o.h"

namespace {

class ArchivedCategoryOfTheEntry : public EntryFields {};

// E1, E2: Legacy at 60.00/h, archived. The entry of 1 h 30 min on it is
// shown and its range and notes typed over: Legacy and 60.00/h stay, so
// 90.00; the menu lists Design's categories without Legacy; the next run
// reads Legacy back.
TEST_F(ArchivedCategoryOfTheEntry, EditingTheEntryKeepsItsArchivedCategory) {
    auto legacy = Category::make(QStringLiteral("Legacy"), Currency::fromUnits(60), 0, QString());
    app->CatKeeper->AddNewCategory(legacy, true);
    legacy->SetArchived(true);
    ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 5400));
    entry->SetTheCategory(legacy);
    entry->Update(false, false, std::nullopt, false);
    QCoreApplication::processEvents();
    auto* menu = w->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
    ASSERT_TRUE(menu);
    for (int i = 0; i < menu->count(); ++i)
        EXPECT_NE(menu->itemText(i), QStringLiteral("Legacy")) << "an archived category is not offered";
    EXPECT_EQ(entry->TheCategory(), legacy) << "shown";
    EXPECT_EQ(entry->StoredRate(), Currency::fromUnits(60));

    ASSERT_NO_FATAL_FAILURE(expectRangeTyped("9:00-10:30", "2025-12-15 09:00:00 +01:00",
                                             "2025-12-15 10:30:00 +01:00", 5400));
    EXPECT_EQ(entry->TheCategory(), legacy) << "after the range";
    notes->setFocus();
    TypeText(notes, QStringLiteral("old work"));
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_EQ(entry->Comment(), QStringLiteral("old work"));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() != entry; })) << "the entry is added";
    EXPECT_EQ(entry->TheCategory(), legacy) << "after the notes";
    EXPECT_EQ(entry->GetMoney(true, false), Currency::fromUnits(90));

    const QString uid = entry->UID;
    leaveEntry();
    const auto back = readBackDesignSession(uid);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->TheCategory());
    EXPECT_EQ(back->TheCategory()->Name(), QStringLiteral("Legacy"));
    EXPECT_TRUE(back->TheCategory()->Archived());
    EXPECT_EQ(back->GetMoney(true, false), Currency::fromUnits(90));
}

}  // namespace
