#pragma once

#include <QString>

#include <functional>
#include <memory>

class CatMaker;
class Project;
class ProjectMenuResponder;

// The windows the session menus open: the new-category and new-project
// dialogs, the category and project managers and the project editor. The
// project windows open through the window registry and the application's
// commands; the category windows through the opener the windows layer
// installs at start-up (a call no opener carries out is only logged). Every
// command is also handed to the installed observer, which keeps the chooser
// the dialog would keep. Main thread.
namespace MenuCommands {

struct Call {
    // "NewCategoryDialog", "NewProjectDialog", "EditCategoriesMenu",
    // "EditProjectMenu" or "EditProject".
    QString command;
    std::shared_ptr<CatMaker> maker;
    std::shared_ptr<ProjectMenuResponder> responder;
    std::shared_ptr<Project> project;
};

// The new-category dialog, initialised with the chooser it reports to.
void ShowNewCategoryDialog(const std::shared_ptr<CatMaker>& maker);
// The new-project dialog for a new project (project null) or the given one.
void ShowNewProjectDialog(const std::shared_ptr<ProjectMenuResponder>& responder,
                          const std::shared_ptr<Project>& project);
// The category manager and the project manager.
void EditCategoriesMenu();
void EditProjectMenu();
// The project editor for the project.
void EditProject(const std::shared_ptr<ProjectMenuResponder>& responder, const std::shared_ptr<Project>& project);

// Tests: sees every call; an empty function removes the observer.
void setObserver(std::function<void(const Call&)> observer);
// The windows layer opens what it has: the opener answers true for a call
// it carried out; others are only noted. An empty function removes it.
void setOpener(std::function<bool(const Call&)> opener);

}  // namespace MenuCommands
