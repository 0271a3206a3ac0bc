#pragma once

#include "core/changes/SyncableData.h"

#include <memory>

class Category;
class Project;

// A project paired with a category that may be used in it: team projects
// tell their members through the cloud which categories they offer. The link
// exists only to be sent; incoming rows never become links. Two links of the
// same project and category have the same UID. It lives here rather than
// with the category windows because the session record makes links too.
// Records are exported on the main thread only.
class ProjectAvailableCategory : public SyncableData,
                                 public std::enable_shared_from_this<ProjectAvailableCategory> {
public:
    ProjectAvailableCategory() = default;
    ProjectAvailableCategory(std::shared_ptr<::Project> project, std::shared_ptr<::Category> category);

    // The project's UID followed by the category's UID ("No Project " and the
    // category's UID without a project). Throws NilObjectException without a
    // category.
    QString GetUID() override;
    // A row of kind "PROJECT_AVAILABLE_CATEGORIES": "project_guid" (only with
    // a project) and "category_guid". Null for a link that is not withdrawn
    // when its project or category is missing or deleted, and after any
    // error (a withdrawn link without a category: logged at level 4).
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Not used: only logs.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    SyncableKind SyncKind() const override { return SyncableKind::ProjectAvailableCategory; }

    std::shared_ptr<::Project> Project;
    std::shared_ptr<::Category> Category;
    bool Deleted = false;
};
