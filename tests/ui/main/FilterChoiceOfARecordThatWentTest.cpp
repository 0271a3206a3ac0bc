// One record chosen in a filter-bar popup goes while no updates are held: a
// category deleted in the manager, a client deleted in the client list, a
// project merged, archived or deleted. The face names what the choice is
// now and the list shows what it admits: a merged record's successor, every
// record again for one deleted, never the gone record's sessions under a
// face that says all.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "reports/chart/Graph.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ReportsContainer.h"

namespace {

class FilterChoiceOfARecordThatWent : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
        edit = Category::make(QStringLiteral("Edit"), Currency(), 0x445566, QString());
        app->CatKeeper->AddNewCategory(review, true);
        app->CatKeeper->AddNewCategory(edit, true);
        session(internal, 2026, 12, 14, 9, 0, 3600, review);
        session(build, 2026, 12, 14, 10, 0, 1800, edit);
        flush();
    }
    static BottomMenus* barOf(MainWindow* w) {
        return w->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    }
    static int64_t secondsOf(MainWindow* w) {
        int64_t sum = 0;
        for (const auto& s : w->SessionBox()->GetActiveSessions())
            sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    void waitForThaw() {
        flush();
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
        settle();
    }

    // A record ticked alone in a popup, a change, and what the face and the
    // list then say.
    struct Row {
        const char* id;
        int popup;  // 0 clients, 1 projects, 2 categories
        QString tick;
        std::function<void()> change;
        const char* face;
        int64_t seconds;  // listed afterwards
    };

    std::shared_ptr<Category> review, edit;
};

// The rows change the world for the rows after them. The world's four
// projects hold 12:00; with Review's 1:00 on Internal and Edit's 0:30 on
// Build the file holds 48,600 seconds.
TEST_F(FilterChoiceOfARecordThatWent, TheFaceAndListLeaveIt) {
    const Row rows[] = {
        // Its sessions stay, without a category.
        {"c01 Review deleted outright in the manager", 2, QStringLiteral("Review"),
         [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, nullptr)); }, "All Categories", 48600},
        // Audit stays, without a client.
        {"c02 Zeta deleted in the client list", 0, QStringLiteral("Zeta"), [&] { app->ClientKeeper->Delete(zeta); },
         "All Clients", 48600},
        // Design's 3:00 and Build's 3:30 all under Design.
        {"c09 Build merged into Design", 1, QStringLiteral("Build"), [&] { app->ProjectKeeper->MergeProjects(design, build); },
         "Design", 3 * 3600 + 3 * 3600 + 1800},
        // A choice archived while shown stays the choice: the face and the
        // list keep to Audit's 3:00 alike.
        {"c05 Audit archived", 1, QStringLiteral("Audit"), [&] { audit->SetArchived(true); }, "Audit", 3 * 3600},
        // Internal's 4:00 go with it; Audit, archived, is left out.
        {"c04 Internal deleted", 1, QStringLiteral("Internal"), [&] { app->ProjectKeeper->Delete(internal); },
         "All Projects", 48600 - 3 * 3600 - 4 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        open(5);
        ccCustomPopup* popup = barOf(window)->PopupAt(row.popup);
        PopupChoices::tick(barOf(window), popup, QStringList{row.tick});
        ASSERT_EQ(PopupChoices::face(popup), row.tick);
        row.change();
        waitForThaw();
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face);
        delete window.data();
        clearViews();
    }
}

// c04 again and again: the bar and the list answer the project store's
// post in no fixed order, which each new window draws afresh. When the bar
// read the view first, about once in twenty, its face stayed "Projects..."
// over every project's sessions.
TEST_F(FilterChoiceOfARecordThatWent, AChosenProjectDeletedLeavesTheFaceWhicheverHearsFirst) {
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const QString name = QStringLiteral("Passing %1").arg(i);
        auto passing = projectOf(name, nullptr);
        session(passing, 2026, 12, 15, 9, 0, 600, review);
        flush();
        open(5);
        ccCustomPopup* popup = barOf(window)->PopupAt(1);
        PopupChoices::tick(barOf(window), popup, QStringList{name});
        ASSERT_EQ(PopupChoices::face(popup), name);
        app->ProjectKeeper->Delete(passing);
        waitForThaw();
        EXPECT_TRUE(showsSeconds(48600)) << described();
        ASSERT_EQ(PopupChoices::face(popup).toStdString(), "All Projects");
        delete window.data();
        clearViews();
    }
}

// c07: two main windows, each with its own category chosen; the category of
// one is deleted. That one shows every session again, the other keeps its
// choice and its 0:30.
TEST_F(FilterChoiceOfARecordThatWent, AnotherWindowKeepsItsOwnChoice) {
    open(5);
    QPointer<MainWindow> other = new MainWindow(60, 60, 1100, 700, 1, 1, design);
    other->show();
    other->TheUIState()->GetCurrentState()->SetSegmentedLabelState(5);
    other->TheUIState()->Update(true);
    settle();
    PopupChoices::tick(barOf(window), barOf(window)->PopupAt(2), QStringList{QStringLiteral("Review")});
    PopupChoices::tick(barOf(other), barOf(other)->PopupAt(2), QStringList{QStringLiteral("Edit")});
    ASSERT_TRUE(showsSeconds(3600)) << described();
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, nullptr));
    waitForThaw();
    EXPECT_TRUE(showsSeconds(48600)) << described();
    EXPECT_EQ(PopupChoices::face(barOf(window)->PopupAt(2)).toStdString(), "All Categories");
    EXPECT_TRUE(waitUntil([&] { return secondsOf(other) == 1800; }, 2000)) << secondsOf(other);
    EXPECT_EQ(PopupChoices::face(barOf(other)->PopupAt(2)).toStdString(), "Edit");
    delete other.data();
}

// c08: the same while window updates are held (as during a sync's rows):
// when they resume, a record merged follows its successor, face and list,
// and one deleted outright leaves every session shown. The rows change the
// world for the rows after them.
TEST_F(FilterChoiceOfARecordThatWent, HeldUpdatesResumeOnWhatIsLeft) {
    const Row rows[] = {
        // Review's 1:00 and Edit's 0:30.
        {"c08a Review merged into Edit", 2, QStringLiteral("Review"),
         [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, edit)); }, "Edit", 3600 + 1800},
        // Design's 3:00, Build's 3:30.
        {"c08b Build merged into Design", 1, QStringLiteral("Build"),
         [&] { app->ProjectKeeper->MergeProjects(design, build); }, "Design", 3 * 3600 + 3 * 3600 + 1800},
        {"c08c Zeta deleted", 0, QStringLiteral("Zeta"), [&] { app->ClientKeeper->Delete(zeta); }, "All Clients", 48600},
        {"c08d Edit deleted outright", 2, QStringLiteral("Edit"),
         [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(edit, nullptr)); }, "All Categories", 48600},
        // Internal's 4:00 go with it.
        {"c08e Internal deleted", 1, QStringLiteral("Internal"), [&] { app->ProjectKeeper->Delete(internal); },
         "All Projects", 48600 - 4 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        open(5);
        ccCustomPopup* popup = barOf(window)->PopupAt(row.popup);
        PopupChoices::tick(barOf(window), popup, QStringList{row.tick});
        ASSERT_EQ(PopupChoices::face(popup), row.tick);
        app->Freeze = true;
        row.change();
        flush();
        settle();
        app->Unfreeze(0);
        waitForThaw();
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face);
        delete window.data();
        clearViews();
    }
}

// c10: the choice is saved with the window's view when it closes, and the
// record goes before the next window opens: that window neither names it
// nor lists nothing for it. The rows change the world for the rows after.
TEST_F(FilterChoiceOfARecordThatWent, TheNextWindowDropsAChoiceThatWentMeanwhile) {
    const Row rows[] = {
        {"c10a Review deleted outright", 2, QStringLiteral("Review"),
         [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, nullptr)); }, "All Categories", 48600},
        {"c10b Zeta deleted", 0, QStringLiteral("Zeta"), [&] { app->ClientKeeper->Delete(zeta); }, "All Clients", 48600},
        // Build's 3:30 go with it.
        {"c10c Build deleted", 1, QStringLiteral("Build"), [&] { app->ProjectKeeper->Delete(build); }, "All Projects",
         48600 - 3 * 3600 - 1800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        open(5);
        PopupChoices::tick(barOf(window), barOf(window)->PopupAt(row.popup), QStringList{row.tick});
        ASSERT_EQ(PopupChoices::face(barOf(window)->PopupAt(row.popup)), row.tick);
        window->close();
        settle();
        row.change();
        waitForThaw();
        open(5);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(barOf(window)->PopupAt(row.popup)).toStdString(), row.face);
        window->close();
        settle();
    }
}

// c06: the main window's pie follows the list: after its one chosen
// category is deleted outright, the pie shares add up to what they did
// before anything was chosen, not to the gone category's hour.
TEST_F(FilterChoiceOfARecordThatWent, ThePieCountsWhatTheListShowsAgain) {
    open(5);
    Graph* pie = list()->theGraphandLegend ? list()->theGraphandLegend->TheGraph : nullptr;
    ASSERT_NE(pie, nullptr);
    const auto shares = [&] {
        pie->Reload();
        double sum = 0;
        for (double v : pie->Values)
            sum += v;
        return sum;
    };
    ASSERT_TRUE(waitUntil([&] { return shares() > 0; }, 2000));
    const double everything = shares();
    PopupChoices::tick(barOf(window), barOf(window)->PopupAt(2), QStringList{QStringLiteral("Review")});
    ASSERT_TRUE(showsSeconds(3600)) << described();
    ASSERT_TRUE(waitUntil([&] { return shares() > 0 && shares() < everything; }, 2000)) << shares();
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, nullptr));
    waitForThaw();
    EXPECT_TRUE(showsSeconds(48600)) << described();
    EXPECT_TRUE(waitUntil([&] { return shares() == everything; }, 2000)) << shares() << " of " << everything;
}

}  // namespace
