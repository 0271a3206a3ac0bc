// Two records chosen in one of the filter bar's popups, and a merge or a
// departure leaves one of them: the popup's face names the one left, the
// popup ticks it alone when it opens again, and the list holds its sessions,
// the merged ones included.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class FilterChoicesNarrowedToOneByAChange : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
        edit = Category::make(QStringLiteral("Edit"), Currency(), 0x445566, QString());
        app->CatKeeper->AddNewCategory(review, true);
        app->CatKeeper->AddNewCategory(edit, true);
        session(internal, 2026, 12, 14, 9, 0, 3600, review);
        session(build, 2026, 12, 14, 10, 0, 1800, edit);
        session(audit, 2026, 12, 14, 12, 0, 2700, edit);
        dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        eve = cEmployee::makeLocal(QStringLiteral("Eve Ray"), QStringLiteral("ER"));
        app->EmployeeKeeper->AddEmployee(dana);
        app->EmployeeKeeper->AddEmployee(eve);
        session(audit, 2026, 12, 14, 11, 0, 7200, nullptr, dana);
        session(design, 2026, 12, 14, 13, 0, 600, nullptr, eve);
        flush();
    }
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    QStringList tickedRows(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected && r->Tag.typeId() != QMetaType::QString)
                out << r->DisplayText;
        return out;
    }

    std::shared_ptr<Category> review, edit;
    std::shared_ptr<cEmployee> dana, eve;
};

// c08: the rows touch records of their own, so each figure holds whatever
// the rows before it did. The four projects' twelve hours of 2, 9 and 15
// December carry no category and the current user; with the sessions above
// the file holds 59,100 seconds.
TEST_F(FilterChoicesNarrowedToOneByAChange, TheOneLeftIsNamedTickedAndListed) {
    struct Row {
        const char* id;
        int popup;  // 2 projects, 3 categories, 4 people
        QStringList tick;
        std::function<void()> change;
        const char* face;
        int64_t seconds;  // listed afterwards
    };
    const Row rows[] = {
        {"c08a Review merged into Edit", 3, {"Review", "Edit"},
         [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, edit)); }, "Edit", 3600 + 1800 + 2700},
        // Build's and Audit's three hours each, Edit's 0:30 and 0:45, Dana's 2:00.
        {"c08b Audit merged into Build", 2, {"Build", "Audit"}, [&] { app->ProjectKeeper->MergeProjects(build, audit); },
         "Build", 6 * 3600 + 1800 + 2700 + 7200},
        // As the team window deletes a member: with the member's sessions.
        {"c08c Eve leaves the team", 4, {"Dana Lee", "Eve Ray"}, [&] { app->EmployeeKeeper->Remove(eve, true); },
         "Dana Lee", 7200},
        // The last one chosen goes too: every session left, all but Eve's
        // 0:10 and Dana's 2:00.
        {"c08d Dana, chosen alone, leaves too", 4, {"Dana Lee"}, [&] { app->EmployeeKeeper->Remove(dana, true); },
         "All People", 59100 - 600 - 7200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        open(5);
        ccCustomPopup* popup = bar()->PopupAt(row.popup - 1);
        PopupChoices::tick(bar(), popup, row.tick);
        row.change();
        flush();
        // A deletion with sessions holds window updates a moment.
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        settle();
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face);
        const std::string ticked = tickedRows(popup).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ticked, row.popup == 4 && row.tick.size() == 1 ? "" : row.face);
        delete window.data();
        clearViews();
    }
}

}  // namespace
