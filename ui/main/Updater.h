#pragma once

#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

class Category;
class Project;
class cEmployee;

// The selection message of the record selectors, in the least form the
// team-member popup needs until the record selectors arrive: what to show
// (Action) and the records chosen. It travels on a window's selection bus as
// QVariant::fromValue(std::shared_ptr<Updater>).
class Updater {
public:
    enum Action { kItems = 0, kRefresh = 1, kAll = 3 };
    virtual ~Updater();
    int Action = kItems;
};

// A selection of team members.
class UpdaterEmployees : public Updater {
public:
    std::vector<std::shared_ptr<cEmployee>> DataList;
    // No items, action kItems.
    void RemoveDataAll();
    void AddData(const std::shared_ptr<cEmployee>& member);
    // Action kAll with every member of the team-member store.
    void SetShowAll();
    QString GetName(std::size_t index) const;
};

// A selection of projects. With action kAll the session lists show every
// project of their own accord and do not read DataList.
class UpdaterProjects : public Updater {
public:
    std::vector<std::shared_ptr<Project>> DataList;
};

// A selection of categories.
class UpdaterCategories : public Updater {
public:
    std::vector<std::shared_ptr<Category>> DataList;
};

Q_DECLARE_METATYPE(std::shared_ptr<Updater>)
