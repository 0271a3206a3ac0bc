#include "ui/main/Updater.h"

#include "core/App.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

Updater::~Updater() = default;

void UpdaterEmployees::RemoveDataAll() {
    DataList.clear();
    Action = kItems;
}

void UpdaterEmployees::AddData(const std::shared_ptr<cEmployee>& member) {
    if (member)
        DataList.push_back(member);
}

void UpdaterEmployees::SetShowAll() {
    DataList.clear();
    Action = kAll;
    App* app = App::instance();
    if (app && app->EmployeeKeeper)
        DataList = app->EmployeeKeeper->GetAllEmployees();
}

QString UpdaterEmployees::GetName(std::size_t index) const {
    return index < DataList.size() && DataList[index] ? DataList[index]->GetName() : QString();
}
