/*
 * Holds a selection of projects, categories or employees, together with an Action that tells
 * whether it stands for hand-picked items or for all of them. The base class edits the list and
 * sets the Action; the derived classes narrow which type is acceptable and fill the list from
 * their keeper when everything is to be shown. Readers take names by index, or ask for the typed
 * lists of live records, which are built anew on each call and leave the held list as it is.
 */
#include "ui/main/Updater.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

namespace NamedData {

// A null item fails all three casts and so is no named data.
bool IsNamedData(const NamedDataPtr& item) {
    return std::dynamic_pointer_cast<Project>(item) || std::dynamic_pointer_cast<Category>(item) ||
           std::dynamic_pointer_cast<cEmployee>(item);
}

QString GetName(const NamedDataPtr& item) {
    if (auto p = std::dynamic_pointer_cast<Project>(item))
        return p->GetName();
    if (auto c = std::dynamic_pointer_cast<Category>(item))
        return c->GetName();
    if (auto e = std::dynamic_pointer_cast<cEmployee>(item))
        return e->GetName();
    return QString();
}

}  // namespace NamedData

Updater::Updater() : DataList(std::make_shared<NamedDataList>()) {}

Updater::~Updater() = default;

// Adds an item at most once and leaves Action alone, which lets the SetShowAll overrides fill the
// list after choosing kAll. The type is not tested here; OkToAddData is a separate question for
// the caller.
void Updater::AddData(const NamedDataPtr& item) {
    if (HaveData(item) == -1)
        DataList->push_back(item);
}

// Compares by object identity, not by name or UID: two objects standing for the same record count
// as different. Gives the position, or -1 for none.
int Updater::HaveData(const NamedDataPtr& item) const {
    for (std::size_t i = 0; i < DataList->size(); ++i)
        if ((*DataList)[i].get() == item.get())
            return int(i);
    return -1;
}

bool Updater::OkToAddData(const NamedDataPtr& item) const {
    return NamedData::IsNamedData(item);
}

void Updater::RemoveData(const NamedDataPtr& item) {
    const int index = HaveData(item);
    if (index < 0) {
        Debug::Msg(QStringLiteral("Remove data didn't remove anything."));
        return;
    }
    DataList->erase(DataList->begin() + index);
    // A list that has lost an item no longer stands for all, so kAll ends here; when nothing was
    // removed, the early return keeps the Action as it was.
    Action = kItems;
}

void Updater::RemoveDataAll() {
    DataList->clear();
    Action = kItems;
}

void Updater::SetData(const NamedDataPtr& item) {
    DataList->clear();
    AddData(item);
    Action = kItems;
}

// Takes over the caller's list itself, not a copy: later additions and removals here show in the
// caller's list, and the other way round. Null is refused because the other methods use DataList
// without testing it.
void Updater::SetDataMultiple(const std::shared_ptr<NamedDataList>& list) {
    if (!list)
        throw NilObjectException(QStringLiteral("Updater.SetDataMultiple given no list"));
    DataList = list;
    Action = kItems;
}

void Updater::SetShowAll() {
    Action = kAll;
}

// Valid indexes run from 0 to size - 1: with three items, 2 is the last and 3 throws. A null entry
// within the range gives a warning and an empty name instead.
QString Updater::GetName(int index) const {
    if (index < 0 || std::size_t(index) >= DataList->size())
        throw OutOfBoundsException(QStringLiteral("Updater.GetName index %1 of %2").arg(index).arg(DataList->size()));
    const NamedDataPtr& item = (*DataList)[std::size_t(index)];
    if (!item) {
        Debug::Warning(QStringLiteral("Updater.Getname failed!"), 4);
        return QString();
    }
    return NamedData::GetName(item);
}

bool UpdaterProjects::OkToAddData(const NamedDataPtr& item) const {
    return Updater::OkToAddData(item) && std::dynamic_pointer_cast<Project>(item);
}

// Adds to what the list already holds without clearing it; AddData skips the projects that are
// there already. With no keeper the list stays as it was, and only the Action changes.
void UpdaterProjects::SetShowAll() {
    Updater::SetShowAll();
    App* app = App::instance();
    const auto all = app && app->ProjectKeeper ? app->ProjectKeeper->GetAllProjects() : ProjectKeeper_o::ProjectList{};
    if (all.empty())
        Debug::Warning(QStringLiteral("UpdaterProjects found no global projects"), 5);
    for (const auto& p : all)
        AddData(p);
}

bool UpdaterCategories::OkToAddData(const NamedDataPtr& item) const {
    return Updater::OkToAddData(item) && std::dynamic_pointer_cast<Category>(item);
}

void UpdaterCategories::SetShowAll() {
    Updater::SetShowAll();
    App* app = App::instance();
    // Archived categories too: the sessions filed under them are work done,
    // and "All Categories" (or every box of the drawer ticked) must not
    // leave their hours out of a report.
    const auto all = app && app->CatKeeper ? app->CatKeeper->GetAll(true)
                                           : std::vector<std::shared_ptr<Category>>{};
    if (all.empty())
        Debug::Warning(QStringLiteral("UpdaterCategories found no global categories"), 5);
    for (const auto& c : all)
        if (c)
            AddData(c);
}

bool UpdaterEmployees::OkToAddData(const NamedDataPtr& item) const {
    return Updater::OkToAddData(item) && std::dynamic_pointer_cast<cEmployee>(item);
}

void UpdaterEmployees::SetShowAll() {
    Updater::SetShowAll();
    App* app = App::instance();
    const auto all = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetAllEmployees()
                                                : std::vector<std::shared_ptr<cEmployee>>{};
    if (all.empty())
        Debug::Warning(QStringLiteral("SetShowAll Employees found no global employees"), 5);
    for (const auto& e : all)
        AddData(e);
}

namespace {

// Builds the typed list in a copy, so following records never changes the selection itself. The
// result can be shorter than the held list, so its positions must not be used as indexes for
// GetName.
template <class Record>
std::vector<std::shared_ptr<Record>> liveOf(const std::shared_ptr<NamedDataList>& held) {
    std::vector<std::shared_ptr<Record>> live;
    if (!held)
        return live;
    // An item of another type becomes null here and is dropped below.
    for (const auto& item : *held)
        live.push_back(std::dynamic_pointer_cast<Record>(item));
    LiveRecord::FollowAll(live);
    // Runs after FollowAll so that entries that are null by then go too, and callers can use each
    // pointer untested.
    std::erase(live, nullptr);
    return live;
}

}  // namespace

std::vector<std::shared_ptr<Project>> Updater::LiveProjects() const {
    return liveOf<Project>(DataList);
}

std::vector<std::shared_ptr<Category>> Updater::LiveCategories() const {
    return liveOf<Category>(DataList);
}

std::vector<std::shared_ptr<cEmployee>> Updater::LiveMembers() const {
    return liveOf<cEmployee>(DataList);
}
