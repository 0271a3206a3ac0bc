// The project popup in its main host: the real main window of the real
// program, over a data file.
#include "tests/support/WaitUntil.h"
#include "tests/app/MainWindowProgramFixture.h"

#include "core/WindowMakers.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QDialog>

using ProjectsMenuHost = MainWindowProgram;

TEST_F(ProjectsMenuHost, TheMainWindowsProjectPopup) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto build = std::make_shared<Project>(QStringLiteral("Build"), QString());
    app->ProjectKeeper->AddNewProject(build, false, false);
    app->Prefs->SetDefaultProject(design);

    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState() && w->CurrentSession(); }));
    ProjectsMenu_o* popup = w->MainProjectsMenu();
    popup->Update();

    // Choosing a project moves the current session to it.
    ASSERT_TRUE(popup->Choose(QStringLiteral("Build")));
    EXPECT_EQ(w->CurrentProject, build);
    EXPECT_EQ(w->CurrentSession()->myProject(), build);
    const auto session = w->CurrentSession();

    // A rename in the store shows at once.
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(build, QStringLiteral("Building")));
    app->ProjectKeeper->Update();
    EXPECT_TRUE(waitUntil([&] { return popup->Text() == QStringLiteral("Building"); }, 3000))
        << popup->Text().toStdString();

    // Archived from the project manager: the popup falls back to the default
    // project and the session stays where it is.
    WindowMakers::Register(WindowMakers::kProjectManager, [build](const WindowMakers::Request&) {
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, dialog, [dialog, build] {
            build->SetArchived(true);
            dialog->accept();
        });
        return static_cast<QWidget*>(dialog);
    });
    ASSERT_TRUE(popup->Choose(QStringLiteral("Edit Menu...")));
    ASSERT_TRUE(waitUntil([&] { return build->Archived(); }));
    WindowMakers::Unregister(WindowMakers::kProjectManager);
    app->ProjectKeeper->Update();  // the manager's change reaches the store's listeners
    EXPECT_TRUE(waitUntil([&] { return popup->Text() == QStringLiteral("Design"); }, 3000))
        << popup->Text().toStdString();
    EXPECT_EQ(session->myProject(), build) << "the current session is not moved";
    EXPECT_EQ(w->CurrentProject, build);
}
