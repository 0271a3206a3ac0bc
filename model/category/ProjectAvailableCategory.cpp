#include "model/category/ProjectAvailableCategory.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"

ProjectAvailableCategory::ProjectAvailableCategory(std::shared_ptr<::Project> project,
                                                   std::shared_ptr<::Category> category)
    : Project(std::move(project)), Category(std::move(category)) {}

QString ProjectAvailableCategory::GetUID() {
    const QString categoryUID = Category ? Category->UID() : QString();
    if (!Project)
        return QStringLiteral("No Project ") + categoryUID;
    return Project->UID() + categoryUID;
}

std::shared_ptr<DataToFromSync> ProjectAvailableCategory::SyncExport() {
    if (!Category)
        return nullptr;
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("PROJECT_AVAILABLE_CATEGORIES"), Deleted);
    row->ForCloud = true;
    row->OriginalObject = shared_from_this();
    row->AddDataPublic(QStringLiteral("project_guid"), Project ? Project->UID() : QString());
    row->AddDataPublic(QStringLiteral("category_guid"), Category->UID());
    return row;
}

void ProjectAvailableCategory::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    if (!row)
        return;
    Deleted = row->Deleted;
    App* app = App::instance();
    if (!app)
        return;
    const QString projectUID = row->GetPublicDataElement(QStringLiteral("project_guid")).toString();
    const QString categoryUID = row->GetPublicDataElement(QStringLiteral("category_guid")).toString();
    if (app->ProjectKeeper)
        Project = app->ProjectKeeper->FindProjectByUID(projectUID);
    if (app->CatKeeper)
        Category = app->CatKeeper->FindCategoryByUID(categoryUID);
}
