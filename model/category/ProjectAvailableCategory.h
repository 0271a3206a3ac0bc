#pragma once

#include "core/changes/SyncableData.h"

#include <memory>

class Category;
class Project;

// A project paired with a category used in it: team projects tell their
// members through the cloud which categories they offer. Two pairs of the
// same project and category have the same UID. Main thread only.
class ProjectAvailableCategory : public SyncableData,
                                 public std::enable_shared_from_this<ProjectAvailableCategory> {
public:
    ProjectAvailableCategory(std::shared_ptr<::Project> project, std::shared_ptr<::Category> category);

    // The project's UID followed by the category's UID ("No Project " and the
    // category's UID without a project).
    QString GetUID() override;
    // A row of kind "PROJECT_AVAILABLE_CATEGORIES" with the public values
    // "project_guid" and "category_guid"; null without a category.
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Finds project and category by the row's UIDs in the stores.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    SyncableKind SyncKind() const override { return SyncableKind::ProjectAvailableCategory; }

    std::shared_ptr<::Project> Project;
    std::shared_ptr<::Category> Category;
    bool Deleted = false;
};
