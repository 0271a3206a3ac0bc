// The category and project menus of the session list's rows over a session
// that is timing: the session keeps timing, now in the project or category
// chosen, the lists of both projects follow at once, and once stopped it is
// saved where it was moved to.
#include "tests/app/main/HandWorkedList.h"

#include "model/category/CatKeeper_o.h"

#include <QPointer>

namespace {

class RowMenusOverATimer : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        uid1 = s1->GetUID();
    }
    // Clicks the cell of the column on s1's row (s1 alone selected) and
    // chooses `entry` on the menu that opens.
    void clickAndChoose(int column, const QString& entry) {
        ASSERT_TRUE(selectSessions(list, {s1}));
        deliver();
        ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
        QStringList seen;
        chooseOnNextMenu(entry, &seen);
        const int line = rowOf(list, s1);
        ASSERT_GE(line, 0);
        list->Event_CellClick(line, column, 40, 5, false);
        ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); }))
            << "no menu opened";
        ASSERT_TRUE(seen.contains(entry)) << text(seen.join(QStringLiteral(", ")));
        deliver();
    }
    std::shared_ptr<Session> s1;
    QString uid1;
};

// D4, D5: s1 (Design / Drafting) timing; "Web" chosen on its project menu,
// or "Review" on its category menu.
TEST_F(RowMenusOverATimer, KeepsTimingWhereItWasMoved) {
    const struct {
        const char* what;
        bool projectMenu;
        const char* entry;
        const char* project;
        const char* category;
        QStringList designNotes;
        QStringList webNotes;
    } rows[] = {
        {"D4 moved to Web", true, "Web", "Web", "Drafting", {QStringLiteral("s2")},
         {QStringLiteral("s1"), QStringLiteral("s4"), QStringLiteral("taxi")}},
        {"D5 given Review", false, "Review", "Design", "Review", {QStringLiteral("s1"), QStringLiteral("s2")},
         {QStringLiteral("s4"), QStringLiteral("taxi")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        s1->StartTiming(false);
        deliver();
        ASSERT_TRUE(s1->IsTiming());
        const auto& columns = *list->ColumnList;
        ASSERT_NO_FATAL_FAILURE(
            clickAndChoose(int(r.projectMenu ? columns.Project : columns.Category), QString::fromLatin1(r.entry)));
        EXPECT_TRUE(s1->IsTiming()) << "still timing";
        ASSERT_TRUE(s1->myProject() && s1->TheCategory());
        EXPECT_EQ(text(s1->myProject()->Name()), r.project);
        EXPECT_EQ(text(s1->TheCategory()->Name()), r.category);
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.designNotes);
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.webNotes);
        s1->StopTiming(true, true);
        deliver();
        ASSERT_NO_FATAL_FAILURE(reopen());
        s1 = app->SessionKeeper->GetSession(uid1);
        ASSERT_TRUE(s1 && s1->myProject() && s1->TheCategory());
        EXPECT_FALSE(s1->IsTiming());
        EXPECT_EQ(text(s1->myProject()->Name()), r.project) << "in the file";
        EXPECT_EQ(text(s1->TheCategory()->Name()), r.category) << "in the file";
        // Back where it was for the next row.
        s1->SetProject(named(QStringLiteral("Design")), true);
        for (const auto& c : app->CatKeeper->GetCatListByCategory(true))
            if (c && c->Name() == QStringLiteral("Drafting"))
                s1->SetTheCategory(c);
        deliver();
        ASSERT_NO_FATAL_FAILURE(reopen());
        s1 = app->SessionKeeper->GetSession(uid1);
        ASSERT_TRUE(s1);
    }
}

}  // namespace
