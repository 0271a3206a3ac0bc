// The main window's project popup with its list open while the project
// store changes (a sync, another window): the click lands on the project the
// row showed, never on another project whose row moved under the pointer.
#include "tests/app/MainWindowProgramFixture.h"

#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QAbstractItemView>
#include <QTest>

namespace {

class ProjectPopupOpenList : public MainWindowProgram {};

// PM1: a project deleted while the list is open; PM2: one merged away.
TEST_F(ProjectPopupOpenList, AClickOnARowWhoseProjectWentOpensNoOtherProject) {
    enum class Change { Delete, MergeAway };
    struct Row {
        const char* name;
        Change change;
        const char* shownAfter;  // the project the window shows after the click
    };
    const Row rows[] = {
        {"PM1 deleted: the window stays on Design", Change::Delete, "Design"},
        {"PM2 merged into Omega: the window shows Omega", Change::MergeAway, "Omega"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->ProjectKeeper->EraseAll();
        app->CreateDefaultData();
        for (const char* name : {"Design", "Beta", "Delta", "Omega"})
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromUtf8(name), QString()), true,
                                              false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        ProjectsMenu_o* popup = w->MainProjectsMenu();
        const int row = popup->findText(QStringLiteral("Delta"));
        ASSERT_GE(row, 0);
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        const auto delta = app->ProjectKeeper->FindProject(QStringLiteral("Delta"));
        const auto omega = app->ProjectKeeper->FindProject(QStringLiteral("Omega"));
        if (r.change == Change::Delete)
            app->ProjectKeeper->Delete(delta);
        else
            app->ProjectKeeper->MergeProjects(omega, delta);
        app->ProjectKeeper->Update();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->MainProjectsMenu()->Shown());
        EXPECT_EQ(w->MainProjectsMenu()->Shown()->Name(), QString::fromUtf8(r.shownAfter));
        EXPECT_TRUE(waitUntil([&] { return popup->findText(QStringLiteral("Delta")) < 0; }, 5000))
            << "the rows catch up once the list has closed";
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
