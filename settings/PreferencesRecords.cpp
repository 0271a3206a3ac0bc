#include "settings/PreferencesRecords.h"

#include "core/Hook.h"

namespace PreferencesRecords {

const Links& links() {
    static const Links none;
    const Links* filled = Hook<Links>::Get();
    return filled ? *filled : none;
}

bool HasCategoryStore() {
    const auto& link = links().HasCategoryStore;
    return link && link();
}

std::shared_ptr<Category> FindCategory(const QString& name) {
    const auto& link = links().FindCategory;
    return link ? link(name) : nullptr;
}

std::shared_ptr<Category> NoCategory() {
    const auto& link = links().NoCategory;
    return link ? link() : nullptr;
}

QString CategoryName(const Category& category) {
    const auto& link = links().CategoryName;
    return link ? link(category) : QString();
}

bool CategoryDeleted(const Category& category) {
    const auto& link = links().CategoryDeleted;
    return link && link(category);
}

bool CategoryHeld(const Category& category) {
    const auto& link = links().CategoryHeld;
    return link && link(category);
}

std::shared_ptr<Category> FindCategoryByUID(const QString& uid) {
    const auto& link = links().FindCategoryByUID;
    if (uid.isEmpty() || !link)
        return nullptr;
    auto category = link(uid);
    return category && !CategoryDeleted(*category) ? category : nullptr;
}

QString CategoryUID(const Category& category) {
    const auto& link = links().CategoryUID;
    return link ? link(category) : QString();
}

std::shared_ptr<Project> FindProjectByUID(const QString& uid) {
    const auto& link = links().FindProjectByUID;
    if (uid.isEmpty() || !link)
        return nullptr;
    auto project = link(uid);
    return project && !ProjectDeleted(*project) ? project : nullptr;
}

QString ProjectUID(const Project& project) {
    const auto& link = links().ProjectUID;
    return link ? link(project) : QString();
}

QString ProjectName(const Project& project) {
    const auto& link = links().ProjectName;
    return link ? link(project) : QString();
}

std::shared_ptr<Category> LiveCategory(const std::shared_ptr<Category>& held) {
    const auto& link = links().LiveCategory;
    return link && held ? link(held) : nullptr;
}

std::shared_ptr<Project> LiveProject(const std::shared_ptr<Project>& held) {
    const auto& link = links().LiveProject;
    return link && held ? link(held) : nullptr;
}

bool ProjectDeleted(const Project& project) {
    const auto& link = links().ProjectDeleted;
    return link && link(project);
}

std::optional<Date>* LastSessionStopped() {
    const auto& link = links().LastSessionStopped;
    return link ? link() : nullptr;
}

QString* LastSessionStoppedBy() {
    const auto& link = links().LastSessionStoppedBy;
    return link ? link() : nullptr;
}

QString* LastSessionStoppedByName() {
    const auto& link = links().LastSessionStoppedByName;
    return link ? link() : nullptr;
}

void AddRecentProjectName(const QString& name) {
    if (const auto& link = links().AddRecentProjectName)
        link(name);
}

QStringList RecentProjectNames() {
    const auto& link = links().RecentProjectNames;
    return link ? link() : QStringList();
}

void AddRecentProjectUID(const QString& uid) {
    if (const auto& link = links().AddRecentProjectUID)
        link(uid);
}

QStringList RecentProjectUIDs() {
    const auto& link = links().RecentProjectUIDs;
    return link ? link() : QStringList();
}

QString InitialsFor(const QString& name) {
    const auto& link = links().InitialsFor;
    return link ? link(name) : QString();
}

std::optional<QString> CurrentMemberName() {
    const auto& link = links().CurrentMemberName;
    return link ? link() : std::nullopt;
}

std::optional<QString> CurrentMemberInitials() {
    const auto& link = links().CurrentMemberInitials;
    return link ? link() : std::nullopt;
}

std::shared_ptr<Broadcaster> CloudRowsBus() {
    const auto& link = links().CloudRowsBus;
    return link ? link() : nullptr;
}

}  // namespace PreferencesRecords
