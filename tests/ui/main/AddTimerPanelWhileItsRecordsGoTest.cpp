// The add-timer panel of the main window holds a project and a category the
// user picked until Done or Cancel. When that project or category is deleted
// or merged in another window meanwhile, Done must not hand the keeper a
// recent timer of a record that is gone to offer, and Cancel still cleans up.
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/ShellRecorder.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainWindow.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/TimerKeeper.h"

#include <QApplication>
#include <QPointer>

#include <functional>

namespace {

class AddTimerPanelWhileItsRecordsGo : public WithShellRecorder<GlobalMenuFixture> {
protected:
    void SetUp() override {
        GlobalMenuFixture::SetUp();
        app->TimerKeeper = std::make_shared<TimerKeeper>();
        design = project(QStringLiteral("Design"));
        travel = project(QStringLiteral("Travel"));
        meeting = Category::make(QStringLiteral("Meeting"), Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(meeting, false);
        app->Prefs->SetDefaultProject(design);
        window = new MainWindow(design);
        window->show();
        flush();
        strip = window->ControlAs<NewTimerButtonContainer>(QStringLiteral("NewTimerButtonContainer1"));
        panel = window->ControlAs<NewTimerContainer>(QStringLiteral("NewTimerContainer1"));
    }
    void TearDown() override {
        RetroactiveEditMenu::PopUp = nullptr;
        ButtonAddMenu::PopUp = nullptr;
        delete window.data();
        app->TimerKeeper.reset();
        GlobalMenuFixture::TearDown();
    }
    // Picks the category row of that very category, as the user does.
    bool chooseCategory(const std::shared_ptr<Category>& cat) {
        CatChanger_o* popup = panel->MainCategoryMenu;
        for (int row = 0; row < popup->count(); ++row)
            if (popup->CategoryAt(row) == cat)
                return popup->Choose(row);
        return false;
    }
    // The recent timers the keeper offers the menus.
    std::vector<std::shared_ptr<Session>> offered() const {
        const auto all = app->TimerKeeper->GetInvisibleRecentSessions();
        EXPECT_TRUE(all.has_value());
        return all ? std::vector<std::shared_ptr<Session>>(all->begin(), all->end())
                   : std::vector<std::shared_ptr<Session>>();
    }

    QPointer<MainWindow> window;
    NewTimerButtonContainer* strip = nullptr;
    NewTimerContainer* panel = nullptr;
    std::shared_ptr<Project> design, travel;
    std::shared_ptr<Category> meeting;
};

TEST_F(AddTimerPanelWhileItsRecordsGo, DoneOffersNoTimerOfARecordThatIsGone) {
    struct Row {
        const char* name;
        bool pickMeeting;                   // the category popup set to Meeting
        std::function<void()> meanwhile;    // another window's command
        const char* project;                // the timer offered: its project, or nullptr for none
    };
    const Row rows[] = {
        // case P1: no recent timer brings a deleted project back
        {"Travel deleted", false, [&] { app->ProjectKeeper->Delete(travel); }, nullptr},
        // case P2: Travel's records now live in Design, and so does its timer
        {"Travel merged into Design", false, [&] { app->ProjectKeeper->MergeProjects(design, travel); },
         "Design"},
        // case P3: the project stands; the deleted category is not kept
        {"Meeting deleted", true, [&] { app->CatKeeper->DeleteCategory(meeting, nullptr); }, "Travel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        strip->ShowNewTimerControls();
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(panel->MainProjectsMenu->Choose(QStringLiteral("Travel")));
        if (row.pickMeeting)
            ASSERT_TRUE(chooseCategory(meeting));
        row.meanwhile();
        flush();
        panel->bDone->Press();
        flush();
        EXPECT_FALSE(panel->isVisible());
        const auto timers = offered();
        if (!row.project) {
            EXPECT_TRUE(timers.empty()) << timers.size() << " timer(s) offered";
        } else {
            ASSERT_EQ(timers.size(), 1u);
            ASSERT_TRUE(timers[0]->myProject());
            EXPECT_EQ(timers[0]->myProject()->Name(), QString::fromLatin1(row.project));
            EXPECT_FALSE(timers[0]->myProject()->Deleted());
            EXPECT_NE(timers[0]->TheCategory(), meeting);
            EXPECT_FALSE(timers[0]->TheCategory() && timers[0]->TheCategory()->Deleted());
        }
        for (const auto& s : timers)
            EXPECT_FALSE(s->Deleted());
        // a program of its own state for the next row
        app->TimerKeeper->EraseAll();
        travel = project(QStringLiteral("Travel"));
        meeting = Category::make(QStringLiteral("Meeting"), Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(meeting, false);
    }
}

// case P4: Cancel after the chosen project went away deletes the panel's
// session and gives the keeper nothing.
TEST_F(AddTimerPanelWhileItsRecordsGo, CancelAfterTheProjectWentAwayLeavesNothing) {
    strip->ShowNewTimerControls();
    ASSERT_TRUE(panel->MainProjectsMenu->Choose(QStringLiteral("Travel")));
    const QString uid = panel->TheSession->GetUID();
    app->ProjectKeeper->Delete(travel);
    flush();
    panel->bCancel->Press();
    flush();
    EXPECT_FALSE(panel->TheSession);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(app->SessionKeeper->GetSession(uid));
    EXPECT_TRUE(offered().empty());
}

// cases P5-P7: the panel's project renamed meanwhile (to a new name, or to
// the letter-case twin of another project) or its category merged into
// another. The menus name the record as it is now, and Done's timer is in
// the very project the user picked and bills the category standing for the
// picked one: never the twin that merely shares the name.
TEST_F(AddTimerPanelWhileItsRecordsGo, DoneTimesWhatTheMenusNameAfterTheirRecordsChange) {
    struct Row {
        const char* name;
        bool pickMeeting;
        std::function<void()> meanwhile;
        const char* projectShown;
        const char* categoryShown;  // nullptr: not asked
    };
    std::shared_ptr<Category> review;
    const Row rows[] = {
        {"Travel renamed Trips", false,
         [&] { ASSERT_TRUE(app->ProjectKeeper->RenameProject(travel, QStringLiteral("Trips"))); }, "Trips", nullptr},
        {"Travel renamed design, the twin of Design", false,
         [&] { ASSERT_TRUE(app->ProjectKeeper->RenameProject(travel, QStringLiteral("design"))); }, "design", nullptr},
        {"Meeting merged into Review", true, [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(meeting, review)); },
         "Travel", "Review"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        review = Category::make(QStringLiteral("Review"), Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(review, false);
        strip->ShowNewTimerControls();
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(panel->MainProjectsMenu->Choose(QStringLiteral("Travel")));
        if (row.pickMeeting)
            ASSERT_TRUE(chooseCategory(meeting));
        const auto picked = travel;
        row.meanwhile();
        flush();
        EXPECT_EQ(panel->MainProjectsMenu->Text(), QString::fromLatin1(row.projectShown));
        if (row.categoryShown)
            EXPECT_EQ(panel->MainCategoryMenu->currentText(), QString::fromLatin1(row.categoryShown));
        panel->bDone->Press();
        flush();
        const auto timers = offered();
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0]->myProject(), picked);
        EXPECT_NE(timers[0]->myProject(), design);
        if (row.categoryShown) {
            ASSERT_TRUE(timers[0]->TheCategory());
            EXPECT_EQ(timers[0]->TheCategory(), review);
        }
        app->TimerKeeper->EraseAll();
        travel = project(QStringLiteral("Travel"));
        meeting = Category::make(QStringLiteral("Meeting"), Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(meeting, false);
    }
}

}  // namespace

