#include "ui/controls/ViewData.h"

#include "core/diagnostics/Debug.h"

void ViewData::SetSessionReloadNeeded(bool value) {
    mSessionReloadNeeded = value;
    if (value)
        SessionBoxReloadNeeded = true;
}

void ViewData::ClickColumn(int column) {
    ClickedColumns << column;
    SortNeeded = true;
}

void ViewData::AddProject(const std::shared_ptr<Project>& project) {
    if (!project) {
        Debug::Warning(QStringLiteral("ViewData.AddProject ni project"), 3);
        return;
    }
    AddedProjects.push_back(project);
}
