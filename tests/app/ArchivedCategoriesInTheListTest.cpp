// A category archived after its work was booked leaves the menus, not the
// figures: the main window's list, subtotalled by category, still shows its
// sessions under its own subtotal row with their hours and money, also
// after the archiving reaches an open list.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"

namespace {
class ArchivedCategoriesInTheList : public MainWindowProgram {};
}  // namespace

// E1: Build 40.00/h (0:30) and Legacy 60.00/h (1:30), Legacy archived
// before the file opens or while the list shows it: subtotal rows Build
// 30m $20.00 and Legacy 1h 30m $90.00.
TEST_F(ArchivedCategoriesInTheList, AnArchivedCategorysWorkStaysInTheFigures) {
    for (const bool whileShown : {false, true}) {
        SCOPED_TRACE(whileShown ? "archived while the list shows it" : "archived before");
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        auto build = Category::make(QStringLiteral("Build"), Currency::fromUnits(40), 0x446688, QString());
        auto legacy = Category::make(QStringLiteral("Legacy"), Currency::fromUnits(60), 0x884466, QString());
        app->CatKeeper->AddNewCategory(build, true);
        app->CatKeeper->AddNewCategory(legacy, true);
        design->AddSession(Date::now(), 1800, QStringLiteral("new work"), build, Currency(), Currency(), QString(),
                           true, false, nullptr, false, QString(), true, false);
        design->AddSession(Date::now(), 5400, QStringLiteral("old work"), legacy, Currency(), Currency(), QString(),
                           true, false, nullptr, false, QString(), true, false);
        if (!whileShown)
            legacy->SetArchived(true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {3, 1}, true);
        ASSERT_NE(list, nullptr);
        list->UpdateSessions();
        deliverPosts(*app);
        if (whileShown) {
            auto held = app->CatKeeper->FindCategory(QStringLiteral("Legacy"), true);
            ASSERT_TRUE(held);
            held->SetArchived(true);
            deliverPosts(*app);
        }
        const QString shown = listing(*list);
        EXPECT_TRUE(shown.contains(QStringLiteral("S1 Build | 30m | $20.00"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("S1 Legacy | 1h 30m | $90.00"))) << shown.toStdString();
        list->UpdateSessions();
        deliverPosts(*app);
        EXPECT_EQ(shown.toStdString(), listing(*list).toStdString()) << "as a fresh build shows it";
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}
