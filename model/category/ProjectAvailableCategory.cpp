/*
 * Turns a project and category pair into an outgoing sync row. Both the UID and the row are built
 * from the two held records at the moment of the call, and the Deleted flag decides how strictly
 * those records are checked first.
 */
#include "model/category/ProjectAvailableCategory.h"

#include "core/diagnostics/Debug.h"
#include "core/changes/DataToFromSync.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "platform/RuntimeException.h"

// The leading :: is needed because inside the class the plain names mean the members, not the
// types.
ProjectAvailableCategory::ProjectAvailableCategory(std::shared_ptr<::Project> project,
                                                   std::shared_ptr<::Category> category)
    : Project(std::move(project)), Category(std::move(category)) {}

QString ProjectAvailableCategory::GetUID() {
    if (!Category)
        throw NilObjectException();
    const QString categoryUID = Category->GetUID();
    if (!Project)
        return QStringLiteral("No Project ") + categoryUID;
    // Joined without a separator, project first: "P1" and "C7" give "P1C7".
    return Project->GetUID() + categoryUID;
}

std::shared_ptr<DataToFromSync> ProjectAvailableCategory::SyncExport() {
    try {
        // A withdrawal skips these checks, since it must still go out after its project or
        // category was itself deleted.
        if (!Deleted) {
            if (!Project || Project->Deleted())
                return nullptr;
            if (!Category || Category->Deleted())
                return nullptr;
        }
        if (!Category)
            throw NilObjectException();
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("PROJECT_AVAILABLE_CATEGORIES"), false);
        row->Deleted = Deleted;
        row->ForCloud = true;
        if (Project)
            row->AddDataPublic(QStringLiteral("project_guid"), Project->GetUID());
        row->AddDataPublic(QStringLiteral("category_guid"), Category->GetUID());
        row->OriginalObject = shared_from_this();
        return row;
    } catch (...) {
        // Runs before the logging, so an exception it rethrows reaches the caller instead of
        // becoming a null row.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectAvailableCategory.SyncExport"), 4, std::current_exception());
        return nullptr;
    }
}

void ProjectAvailableCategory::SyncImport(const std::shared_ptr<DataToFromSync>&) {
    Debug::Warning(QStringLiteral("ProjectAvailableCategory.SyncImport Not used!"), 3, nullptr, false);
}
