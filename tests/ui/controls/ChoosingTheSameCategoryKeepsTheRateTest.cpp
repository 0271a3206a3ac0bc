// Choosing in a category menu the category a session already has changes
// nothing of it: a rate set by hand, or one the user kept when the
// category's rate was edited for new sessions only, is what the session
// bills at, and a menu choice that names its own category must not put the
// category's rate in its place. Sessions that do change category take the
// rate of the new one as before.
#include "tests/ui/controls/SessionMenusFixture.h"

#include "ui/main/CatChanger_o.h"

namespace {

class ChoosingTheSameCategory : public SessionMenus {
protected:
    void SetUp() override {
        SessionMenus::SetUp();
        design->SetRate(Currency::fromUnits(80));
        writing->SetRate(Currency::fromUnits(60));
    }

    // The ways a Design session comes to bill at another rate than Design's
    // own, worked by hand: 75 set on the session, or 80 kept when Design went
    // to 90 for new sessions only.
    struct Kept {
        const char* row;
        int64_t designRate;   // Design's rate when the menu is used
        int64_t sessionRate;  // what the session bills at
        bool byHand;          // set on the session, else kept from Design's old rate
        int64_t moneyCents;   // 600 s at the session's rate
    };
    static constexpr Kept kKept[] = {
        {"a rate set by hand", 80, 75, true, 1250},
        {"the old rate kept for existing sessions", 90, 80, false, 1333},
    };

    std::shared_ptr<Session> designSession(const Kept& k) {
        design->SetRate(Currency::fromUnits(80));
        auto s = sessions(1, design).front();
        if (k.byHand)
            s->SetRate(Currency::fromUnits(k.sessionRate));
        design->SetRate(Currency::fromUnits(k.designRate));
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(k.sessionRate));
        return s;
    }
};

TEST_F(ChoosingTheSameCategory, InTheSessionListMenuKeepsEachSessionsRate) {
    for (const Kept& k : kKept) {
        SCOPED_TRACE(k.row);
        auto kept = designSession(k);
        auto moved = sessions(1, writing).front();
        ASSERT_EQ(moved->StoredRate(), Currency::fromUnits(60));

        // Both selected, Design chosen: the Writing session moves and takes
        // Design's rate; the Design session is left as it was.
        openCat({kept, moved}, QStringLiteral("Design"));
        EXPECT_EQ(moved->TheCategory(), design);
        EXPECT_EQ(moved->StoredRate(), Currency::fromUnits(k.designRate));
        EXPECT_EQ(kept->TheCategory(), design);
        EXPECT_EQ(kept->StoredRate(), Currency::fromUnits(k.sessionRate));
        EXPECT_EQ(kept->GetMoney(true, false), Currency::fromCents(k.moneyCents));
    }
}

TEST_F(ChoosingTheSameCategory, InTheMainWindowsMenuKeepsTheRate) {
    for (const Kept& k : kKept) {
        SCOPED_TRACE(k.row);
        auto s = designSession(k);
        CatChanger_o menu;
        menu.Init(true);
        menu.SetSession(s);
        ASSERT_EQ(menu.currentText(), QStringLiteral("Design"));

        const int row = menu.findText(QStringLiteral("Design"));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(menu.Choose(row));
        EXPECT_EQ(s->TheCategory(), design);
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(k.sessionRate));

        // Another category still brings its own rate.
        ASSERT_TRUE(menu.Choose(menu.findText(QStringLiteral("Writing"))));
        EXPECT_EQ(s->TheCategory(), writing);
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(60));
        menu.SetSession(nullptr);
    }
}

}  // namespace
