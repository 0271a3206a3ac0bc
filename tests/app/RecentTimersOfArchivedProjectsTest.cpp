// The recent timers of a project archived after it was timed: archiving
// takes a project off the timing menus, so the favourites view offers no
// timer of it (nor of an archived category), in the run that archived it
// and in the next; the pair is not forgotten, and a record taken out of the
// archive is offered again.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/Stores.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/TimerKeeper.h"
#include "ui/sessionlist/SessionBox_o.h"

namespace {

class RecentTimersOfArchivedProjects : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    void timePair(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c) {
        auto s = p->AddSession(Date::now(), 0, QStringLiteral("work"), c, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        app->SessionBroadcaster->ProcessQueue(true);
        advance(600);
        s->StopTiming(true, true);
        app->SessionBroadcaster->ProcessQueue(true);
        advance(60);
    }
    // The pairs the favourites view is given, newest first.
    QString offered() {
        QStringList out;
        const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
        EXPECT_TRUE(list.has_value());
        if (list)
            for (const auto& s : *list)
                out << s->myProject()->Name() + QLatin1Char('/') + s->TheCategory()->Name();
        return out.join(QLatin1String("; "));
    }
    ScopedHome home;
};

// Added after reading (E9): Site/Work timed, then Design/Other; then Site,
// or the category Work ("Show category only in reports"), archived.
TEST_F(RecentTimersOfArchivedProjects, NoTimerOfAnArchivedRecordIsOfferedUntilItComesBack) {
    const struct {
        const char* name;
        bool category;  // Work archived, else Site
    } rows[] = {{"the project archived", false}, {"the category archived", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Site"), QString()), true, false);
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Work"), Currency(), 0, QString()), false);
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Other"), Currency(), 0, QString()), false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        app->TimerKeeper->EraseAll();
        auto site = app->ProjectKeeper->FindProject(QStringLiteral("Site"));
        auto work = app->CatKeeper->FindCategory(QStringLiteral("Work"), true);
        auto other = app->CatKeeper->FindCategory(QStringLiteral("Other"), true);
        ASSERT_TRUE(site && work && other);
        ASSERT_NO_FATAL_FAILURE(timePair(site, work));
        ASSERT_NO_FATAL_FAILURE(timePair(design, other));
        ASSERT_EQ(offered(), "Design/Other; Site/Work");
        const QString siteUid = site->UID(), workUid = work->UID();
        auto archive = [&](bool on) {
            if (row.category)
                app->CatKeeper->FindCategoryByUID(workUid)->SetArchived(on);
            else
                app->ProjectKeeper->FindProjectByUID(siteUid)->SetArchived(on);
            app->SessionBroadcaster->ProcessQueue(true);
        };

        archive(true);
        EXPECT_EQ(offered(), "Design/Other") << "in the run that archived it";
        ASSERT_TRUE(File::SaveFileAndPrefs());

        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        EXPECT_EQ(offered(), "Design/Other") << "in the next run";
        archive(false);
        EXPECT_EQ(offered(), "Design/Other; Site/Work") << "taken out of the archive";
    }
}

// Added after reading (E9, kind 7): the main window open on Favorites with
// one recent timer to show; Design/Work timed, then Site/Work. Site
// archived: the view shows Design's timer in its place (the archived pair
// must not take the one place); taken out again: Site's, as a fresh build.
TEST_F(RecentTimersOfArchivedProjects, TheOpenFavouritesViewFollowsTheArchive) {
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Site"), QString()), true, false);
    app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Work"), Currency(), 0, QString()), false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    app->TimerKeeper->EraseAll();
    auto site = app->ProjectKeeper->FindProject(QStringLiteral("Site"));
    auto work = app->CatKeeper->FindCategory(QStringLiteral("Work"), true);
    ASSERT_TRUE(site && work);
    app->Prefs->NumberOfRecentToDisplay = 1;
    ASSERT_NO_FATAL_FAILURE(timePair(design, work));
    ASSERT_NO_FATAL_FAILURE(timePair(site, work));

    MainWindow* main = app->GetTopWindow();
    ASSERT_TRUE(main);
    UIState* ui = main->TheUIState();
    ui->SetMode(2, false);
    ui->GetCurrentState()->ViewData()->SetSessionReloadNeeded(true);
    ui->Update(true);
    auto deliver = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            app->TimerKeeper->Broadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    };
    deliver();
    SessionBox_o* list = main->SessionBox();
    ASSERT_TRUE(list);
    auto shown = [&] {
        QStringList out;
        for (const auto& s : list->mySessions)
            out << s->myProject()->Name();
        out.sort();
        return out.join(QLatin1String(", ")).toStdString();
    };
    ASSERT_EQ(shown(), "Site");

    site->SetArchived(true);
    deliver();
    EXPECT_EQ(shown(), "Design") << "archived";
    site->SetArchived(false);
    deliver();
    EXPECT_EQ(shown(), "Site") << "taken out of the archive";
    list->UpdateSessions();
    EXPECT_EQ(shown(), "Site") << "a fresh build";
}

}  // namespace
