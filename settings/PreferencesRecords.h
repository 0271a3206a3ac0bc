#pragma once

#include "platform/Date.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Broadcaster;
class Category;
class Project;

// What the preferences need of the records and stores they name: the default
// category and project, the session store's last stop, the recent projects,
// the team member who uses this copy and the cloud's bus of incoming rows.
// The records and stores sit above the preferences: they fill the links
// (Hook<PreferencesRecords::Links>), each store its own, when they are part of
// the program, and read the application's stores at every call. A link not
// filled answers as a missing store does (nothing found, nothing kept). Main
// thread.
namespace PreferencesRecords {

struct Links {
    // The category store: a category by name (letter case ignored), and the
    // built-in "No Category".
    std::function<bool()> HasCategoryStore;
    std::function<std::shared_ptr<Category>(const QString& name)> FindCategory;
    std::function<std::shared_ptr<Category>()> NoCategory;
    std::function<QString(const Category&)> CategoryName;
    std::function<bool(const Category&)> CategoryDeleted;
    // Whether the category store holds this very record (under its UID).
    std::function<bool(const Category&)> CategoryHeld;
    // The category a held one goes on as: itself while the store holds it,
    // else the one it was merged or moved into (to the end of a chain of
    // them); none when it was deleted without a successor.
    std::function<std::shared_ptr<Category>(const std::shared_ptr<Category>&)> LiveCategory;
    // The category the store holds under a UID (none for none), and a
    // category's UID: names may be shared, or lose a character in the file.
    std::function<std::shared_ptr<Category>(const QString& uid)> FindCategoryByUID;
    std::function<QString(const Category&)> CategoryUID;
    // The project store: a project by name (trimmed, letter case ignored,
    // deleted ones passed over), and any project.
    std::function<std::shared_ptr<Project>(const QString& name)> FindProject;
    std::function<std::shared_ptr<Project>()> AnyProject;
    std::function<QString(const Project&)> ProjectName;
    std::function<bool(const Project&)> ProjectDeleted;
    // The project a held one goes on as, as LiveCategory.
    std::function<std::shared_ptr<Project>(const std::shared_ptr<Project>&)> LiveProject;
    // The project held under a UID, and a project's UID, as for categories.
    std::function<std::shared_ptr<Project>(const QString& uid)> FindProjectByUID;
    std::function<QString(const Project&)> ProjectUID;
    // The session store's moment of the last stop, kept by the preferences
    // file; null without a session store.
    std::function<std::optional<Date>*()> LastSessionStopped;
    // ... and the UID and the name of the member whose stop that is.
    std::function<QString*()> LastSessionStoppedBy;
    std::function<QString*()> LastSessionStoppedByName;
    // The recent projects: a name read from the preferences, and the names to
    // write (none without the list); the UIDs beside them, index for index
    // (files before them hold names only).
    std::function<void(const QString& name)> AddRecentProjectName;
    std::function<QStringList()> RecentProjectNames;
    std::function<void(const QString& uid)> AddRecentProjectUID;
    std::function<QStringList()> RecentProjectUIDs;
    // The team: initials made from a name, and the member who uses this copy
    // (none without one).
    std::function<QString(const QString& name)> InitialsFor;
    std::function<std::optional<QString>()> CurrentMemberName;
    std::function<std::optional<QString>()> CurrentMemberInitials;
    // The cloud sync controller's bus of incoming rows; null without one.
    std::function<std::shared_ptr<Broadcaster>()> CloudRowsBus;
};

// The links filled so far (none filled: all empty).
const Links& links();

bool HasCategoryStore();
std::shared_ptr<Category> FindCategory(const QString& name);
std::shared_ptr<Category> NoCategory();
// "" and false for a link not filled.
QString CategoryName(const Category& category);
bool CategoryDeleted(const Category& category);
bool CategoryHeld(const Category& category);
// None for a link not filled.
std::shared_ptr<Category> LiveCategory(const std::shared_ptr<Category>& held);
// The live (not deleted) category or project held under the UID; none for
// an empty UID or none held.
std::shared_ptr<Category> FindCategoryByUID(const QString& uid);
QString CategoryUID(const Category& category);
std::shared_ptr<Project> FindProjectByUID(const QString& uid);
QString ProjectUID(const Project& project);
std::shared_ptr<Project> LiveProject(const std::shared_ptr<Project>& held);
QString ProjectName(const Project& project);
bool ProjectDeleted(const Project& project);
std::optional<Date>* LastSessionStopped();
QString* LastSessionStoppedBy();
QString* LastSessionStoppedByName();
void AddRecentProjectName(const QString& name);
QStringList RecentProjectNames();
void AddRecentProjectUID(const QString& uid);
QStringList RecentProjectUIDs();
// "" without the team's link.
QString InitialsFor(const QString& name);
std::optional<QString> CurrentMemberName();
std::optional<QString> CurrentMemberInitials();
std::shared_ptr<Broadcaster> CloudRowsBus();

}  // namespace PreferencesRecords
