// Sessions moved by the session list's project menu, few enough to be
// changed one by one or so many that the windows wait for the batch to end,
// reach the list an open main window shows: its rows and total equal the
// hand-worked hours at once.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/controls/SessionMenusFixture.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class SessionMenuBatchesReachTheOpenList : public ViewWorld {
protected:
    BottomMenus* bar() {
        return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    }
};

// The list filtered to client Acme (Design and Build, 6:00); 11, 12 and 22
// sessions of 1:00 of the clientless Internal moved into Build add as many
// hours; moving them back out leaves 6:00.
TEST_F(SessionMenuBatchesReachTheOpenList, TheFilteredListShowsEveryMovedSession) {
    open(5);
    PopupChoices::tick(bar(), bar()->Popup1, {"Acme"});
    ASSERT_TRUE(showsSeconds(6 * 3600)) << described();
    for (int count : {11, 12, 22}) {
        SCOPED_TRACE(count);
        std::vector<std::shared_ptr<Session>> moved;
        for (int i = 0; i < count; ++i)
            moved.push_back(session(internal, 2026, 12, 1 + i % 15, 14, 0, 3600));
        flush();
        settle();
        for (const auto& [target, hours] : {std::pair{build, 6 + count}, std::pair{internal, 6}}) {
            MenuDriver driver;
            driver.choose(target->Name());
            auto popup = ProjectPopup::Create(moved, nullptr, nullptr, 200, 500);
            ASSERT_TRUE(popup);
            popup.reset();
            ASSERT_TRUE(driver.waitClosed());
            flush();
            settle();
            for (const auto& s : moved)
                ASSERT_EQ(s->myProject(), target);
            EXPECT_TRUE(showsSeconds(int64_t(hours) * 3600)) << described();
        }
        for (const auto& s : moved)
            s->Delete(true, nullptr, true, false);
        flush();
        settle();
    }
}

}  // namespace
