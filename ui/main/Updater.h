#pragma once

#include "core/changes/SyncableData.h"

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Category;
class Project;
class cEmployee;

// The records a selection message carries: projects, categories and team
// members. Each is held as the record itself (its SyncableData face, so two
// holders of one record hold the same pointer); NamedData gives its name.
using NamedDataPtr = std::shared_ptr<SyncableData>;
using NamedDataList = std::vector<NamedDataPtr>;

namespace NamedData {
// True for a project, a category or a team member.
bool IsNamedData(const NamedDataPtr& item);
// The record's name: a project's or category's Name, a team member's
// display name. "" for anything else.
QString GetName(const NamedDataPtr& item);
}  // namespace NamedData

// The selection message with which the record selectors of a window and its
// session list tell one another which projects, categories or team members
// are chosen. It travels on a window's selection bus as
// QVariant::fromValue(std::shared_ptr<Updater>) and is never copied: every
// receiver sees the object the sender posted, and a receiver that keeps it
// keeps that object. Receivers tell the kind by the subclass.
//
// Action: 0 (kItems) the records of DataList are the selection; 1 (kRefresh)
// the records of the kind changed, reload them; 3 (kAll) every record of the
// kind. Main thread only.
class Updater {
public:
    enum : int64_t { kItems = 0, kRefresh = 1, kAll = 3 };

    Updater();
    virtual ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    int64_t Action = kItems;
    // The chosen records in the order added. A shared list object: after
    // SetDataMultiple it is the caller's list itself.
    std::shared_ptr<NamedDataList> DataList;

    // Appends the item unless this very record is held already. Action stays.
    void AddData(const NamedDataPtr& item);
    // Index of the element that is this very record; -1 when absent.
    int HaveData(const NamedDataPtr& item) const;
    // True when the item is a record of a kind a message carries; the
    // subclasses also require their own kind. Offered to holders.
    virtual bool OkToAddData(const NamedDataPtr& item) const;
    // Takes the record out (Action 0); an absent record only shows a debug
    // line and changes nothing, Action included.
    void RemoveData(const NamedDataPtr& item);
    // Empties the list; Action 0.
    void RemoveDataAll();
    // Exactly this record; Action 0.
    void SetData(const NamedDataPtr& item);
    // The caller's list becomes DataList itself (not a copy); Action 0.
    void SetDataMultiple(const std::shared_ptr<NamedDataList>& list);
    // Action 3. The subclasses then add every record of their store after
    // what is held, without emptying it first.
    virtual void SetShowAll();
    // The name of the element at the index. A nil element gives a level-4
    // warning and "". An index outside DataList raises OutOfBoundsException.
    QString GetName(int index) const;
    // How many records are held.
    int Count() const { return int(DataList ? DataList->size() : 0); }
    // The records of that kind held, as they stand now: one merged since
    // stands for the record its sessions went to, each once; one deleted is
    // left out.
    std::vector<std::shared_ptr<Project>> LiveProjects() const;
    std::vector<std::shared_ptr<Category>> LiveCategories() const;
    std::vector<std::shared_ptr<cEmployee>> LiveMembers() const;
};

// A selection of projects; show all adds every project not deleted,
// archived ones included.
class UpdaterProjects : public Updater {
public:
    bool OkToAddData(const NamedDataPtr& item) const override;
    void SetShowAll() override;
};

// A selection of categories; show all adds every category, archived ones
// included.
class UpdaterCategories : public Updater {
public:
    bool OkToAddData(const NamedDataPtr& item) const override;
    void SetShowAll() override;
};

// A selection of team members; show all adds every team member.
class UpdaterEmployees : public Updater {
public:
    bool OkToAddData(const NamedDataPtr& item) const override;
    void SetShowAll() override;
};

Q_DECLARE_METATYPE(std::shared_ptr<Updater>)
