#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class Category;
class Project;
class ProjectAvailableCategory;
class ProjectMenuResponder;

// The windows the application's commands open but that live in the layers
// above (the project, category, client and team-member editors and lists,
// the preferences and reminder windows): each registers a maker under its
// class name when its layer starts, and the commands ask the registry for a
// window by that name. A command whose window has no registered maker is
// disabled in the menus and opens nothing. Main thread only.
namespace WindowMakers {

// What a command hands the maker; a maker uses what its window needs.
struct Request {
    // The receiver of a project the window creates (project dialogs).
    ProjectMenuResponder* responder = nullptr;
    // The record to edit; null for a new one. For the report window's older
    // invoice window: the project its popup shows (null for "All Projects").
    std::shared_ptr<Project> project;
    // The projects the window works on (the team window's category choice:
    // the projects being shared, the first one handed to the category
    // window).
    QList<std::shared_ptr<Project>> projects;
    // The category choice ("AddEditProjectCategories"): called by the window
    // with the links of the ticked categories when its OK is pressed; never
    // called on Cancel. The opener shows the window modally and reads the
    // links once it has returned.
    std::function<void(const QList<std::shared_ptr<ProjectAvailableCategory>>&)> categoriesChosen;
    // The categories the choice starts ticked besides those already shared
    // or used: what an earlier visit chose that is not saved yet.
    QList<std::shared_ptr<Category>> categoriesTicked;
    // The session list a window works from (the invoice window: the main
    // window's list, a SessionBox_o).
    QWidget* sessionList = nullptr;
    // What a report window hands its older invoice window (with `project`):
    // only the selected rows, its Sessions and Invoiced / Reported boxes, and
    // the report window itself.
    bool selectedOnly = false;
    bool showDetails = true;
    bool showDone = true;
    QWidget* opener = nullptr;
};

// Makes (or, for a shared window, resets and returns) the window; null when
// it could not. The caller shows it.
using Maker = std::function<QWidget*(const Request&)>;

// The window names the application's commands ask for.
inline const QString kNewProjectDialog = QStringLiteral("NewProjectDialog");
inline const QString kProjectManager = QStringLiteral("ProjectManager_w");
inline const QString kCategoryManager = QStringLiteral("CategoryManager_w");
inline const QString kNewCategoryDialog = QStringLiteral("NewCategoryDialog");
inline const QString kClientEdit = QStringLiteral("wClientEdit");
inline const QString kClientManager = QStringLiteral("wClientManager");
inline const QString kEmployeeManagerCloud = QStringLiteral("EmployeeManagerCloud");
inline const QString kEmployeeManagerLocal = QStringLiteral("EmployeeManagerLocal");
inline const QString kPreferences = QStringLiteral("Pref_win");
inline const QString kReminder = QStringLiteral("RemindWin");
inline const QString kMobileAppNotice = QStringLiteral("BellwickiOSAvailable");
inline const QString kTaskBarTip = QStringLiteral("wTipsTaskBarMac");
inline const QString kTipsWizard = QStringLiteral("TipsWizard");
inline const QString kAddEditProjectCategories = QStringLiteral("AddEditProjectCategories");
// The version-1 project window the data file reader opens for the oldest
// formats (no project in the request: the default one).
inline const QString kProjectWin = QStringLiteral("ProjectWin");
// The shared merge window ("Import"): made when none is open, else the open
// one.
inline const QString kMergeWin = QStringLiteral("MergeWin");

namespace detail {
inline QHash<QString, Maker>& makers() {
    static QHash<QString, Maker> all;
    return all;
}
}  // namespace detail

// Registers (or replaces) the maker of a window; an empty maker removes it.
inline void Register(const QString& name, Maker maker) {
    if (maker)
        detail::makers().insert(name, std::move(maker));
    else
        detail::makers().remove(name);
}
inline void Unregister(const QString& name) {
    detail::makers().remove(name);
}
inline bool Has(const QString& name) {
    return detail::makers().contains(name);
}
// The window made by the registered maker; null without one.
inline QWidget* Make(const QString& name, const Request& request = {}) {
    const auto it = detail::makers().constFind(name);
    if (it == detail::makers().cend())
        return nullptr;
    return (*it)(request);
}

}  // namespace WindowMakers
