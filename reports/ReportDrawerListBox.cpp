#include "reports/ReportDrawerListBox.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {
const QString kDivider = QStringLiteral("---");

App* app() {
    return App::instance();
}
}  // namespace

ReportDrawerListBox::ReportDrawerListBox(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Name")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(false);
    header()->setStretchLastSection(true);
    QPointer<ReportDrawerListBox> self(this);
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        });
    connect(this, &QTreeWidget::itemChanged, this, &ReportDrawerListBox::itemCheckChanged);
    // Whatever changes the rows, other than a check turned, makes the list
    // read its rows again at the next refresh. (A change of a row's data is
    // noted earlier too, as the item's change arrives: see itemCheckChanged.)
    QAbstractItemModel* rows = model();
    auto rowsChanged = [this] { ++mRowChanges; };
    connect(rows, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(rows, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    connect(rows, &QAbstractItemModel::columnsInserted, this, rowsChanged);
    connect(rows, &QAbstractItemModel::columnsRemoved, this, rowsChanged);
    connect(rows, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(rows, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.size() != 1 || roles.front() != Qt::CheckStateRole)
                    ++mRowChanges;
            });
}

ReportDrawerListBox::~ReportDrawerListBox() {
    // The rows go with the base classes: nothing of this class may hear it.
    model()->disconnect(this);
    if (Broadcaster)
        Broadcaster->DeRegister(mListener.get());
}

void ReportDrawerListBox::SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus) {
    try {
        if (!bus)
            throw NilObjectException(QStringLiteral("no bus"));
        Broadcaster = bus;
        Broadcaster->Register(mListener);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectListBox- Init"));
    }
}

QTreeWidgetItem* ReportDrawerListBox::makeRow(const NamedDataPtr& record, const QString& name,
                                              Qt::CheckState check) const {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(0, kRecordRole, QVariant::fromValue(record));
    item->setCheckState(0, check);
    return item;
}

void ReportDrawerListBox::AddRowFor(const NamedDataPtr& record) {
    mFilling = true;
    addTopLevelItem(makeRow(record, NamedData::GetName(record), Qt::Unchecked));
    mFilling = false;
}

int ReportDrawerListBox::rowOfRecord(const NamedDataPtr& record) const {
    if (!record)
        return -1;
    if (rowsRemembered()) {
        const auto at = std::find(mRowRecords.begin(), mRowRecords.end(), record);
        return at == mRowRecords.end() ? -1 : int(at - mRowRecords.begin());
    }
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (RowRecord(row) == record)
            return row;
    return -1;
}

void ReportDrawerListBox::AddItem(const NamedDataPtr& item) {
    try {
        if (!item)
            throw NilObjectException(QStringLiteral("no record"));
        int row = rowOfRecord(item);
        if (row < 0) {
            AddRowFor(item);
            row = topLevelItemCount() - 1;
        }
        mFilling = true;
        topLevelItem(row)->setCheckState(0, Qt::Checked);
        mFilling = false;
    } catch (const std::exception& e) {
        mFilling = false;
        Debug::Warning(QStringLiteral("ReportDrawerListBox.AddItem"), 3, &e);
    }
}

void ReportDrawerListBox::RemoveAll(bool post) {
    try {
        mFilling = true;
        for (int row = 0; row < topLevelItemCount(); ++row)
            topLevelItem(row)->setCheckState(0, Qt::Unchecked);
        mFilling = false;
        if (post) {
            Updater->RemoveDataAll();
            SendBroadcast();
        }
    } catch (const std::exception& e) {
        mFilling = false;
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectListBox- RemoveAll"));
    }
}

void ReportDrawerListBox::SetAll(bool post) {
    try {
        mFilling = true;
        for (int row = 0; row < topLevelItemCount(); ++row)
            topLevelItem(row)->setCheckState(0, Qt::Checked);
        mFilling = false;
        if (post) {
            Updater->SetShowAll();
            SendBroadcast();
        }
    } catch (const std::exception& e) {
        mFilling = false;
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectListBox- UpdateAll"));
    }
}

void ReportDrawerListBox::SendBroadcast() {
    if (!Broadcaster)
        throw NilObjectException(QStringLiteral("ReportDrawerListBox.SendBroadcast without a bus"));
    Broadcaster->Broadcast(QVariant::fromValue(Updater), mListener.get(), QString());
}

bool ReportDrawerListBox::CheckUpdaterIsForUs(const QVariant&) const {
    Debug::Warning(QStringLiteral("Virtual method of ReportDrawerListBox called!"), 3);
    return false;
}

void ReportDrawerListBox::MyCellAction(int, int, bool) {
    Debug::Warning(QStringLiteral("Virtual method of ReportDrawerListBox.Mycellaction called!"), 3);
}

void ReportDrawerListBox::Update() {
    Debug::Warning(QStringLiteral("Virtual method of ReportDrawerListBox.update called!"), 3);
}

void ReportDrawerListBox::StoreRows(NamedDataList& records, QStringList& names) const {
    records.clear();
    names.clear();
}

bool ReportDrawerListBox::StillHeld(const NamedDataPtr&) const {
    return false;
}

NamedDataPtr ReportDrawerListBox::LiveOf(const NamedDataPtr&) const {
    return nullptr;
}

bool ReportDrawerListBox::ReceiveBC(const QVariant& value) {
    if (!CheckUpdaterIsForUs(value))
        return false;
    const auto message = value.value<std::shared_ptr<::Updater>>();
    if (message->Action == Updater::kRefresh) {
        // A refresh is for every receiver of the bus: the list rebuilds its
        // rows and its own message from its checks and leaves the received
        // one as it came, so the session list still reads it as a refresh.
        Update();
        return true;
    }
    Updater = message;
    if (message->Action == Updater::kAll) {
        SetAll(false);
    } else {
        RemoveAll(false);
        // A copy of the list: the message is shared and AddItem posts nothing,
        // but a later holder may change it meanwhile.
        const NamedDataList items = *message->DataList;
        // Each record ticks its own row, found once for the whole message.
        QHash<const SyncableData*, int> rows;
        for (int row = topLevelItemCount() - 1; row >= 0; --row)
            if (const auto record = RowRecord(row))
                rows.insert(record.get(), row);
        for (const auto& item : items) {
            const auto found = item ? rows.constFind(item.get()) : rows.constEnd();
            if (found == rows.constEnd()) {
                AddItem(item);
                continue;
            }
            mFilling = true;
            topLevelItem(*found)->setCheckState(0, Qt::Checked);
            mFilling = false;
        }
    }
    return true;
}

bool ReportDrawerListBox::CellClick(int row, int column) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return true;
    mFilling = true;
    item->setCheckState(column, item->checkState(column) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    mFilling = false;
    MyCellAction(row, column, true);
    return true;
}

void ReportDrawerListBox::Event_Close() {
    try {
        if (!Broadcaster)
            throw NilObjectException(QStringLiteral("no bus"));
        Broadcaster->DeRegister(mListener.get());
        Broadcaster.reset();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportDrawerListBox.Close"), 3, &e);
    }
}

bool ReportDrawerListBox::IsChecked(int row) const {
    return CheckState(row) == Qt::Checked;
}

Qt::CheckState ReportDrawerListBox::CheckState(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->checkState(0) : Qt::Unchecked;
}

QString ReportDrawerListBox::RowName(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

NamedDataPtr ReportDrawerListBox::RowRecord(int row) const {
    if (rowsRemembered() && row >= 0 && size_t(row) < mRowRecords.size())
        return mRowRecords[size_t(row)];
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kRecordRole).value<NamedDataPtr>() : nullptr;
}

int ReportDrawerListBox::rowOf(const QTreeWidgetItem* item) const {
    // The model finds the row from where it last saw the item, where
    // indexOfTopLevelItem searches every row.
    return indexFromItem(item).row();
}

void ReportDrawerListBox::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    setCurrentItem(item);
    // The list turns the check over itself, wherever the cell is clicked.
    CellClick(rowOf(item), 0);
    event->accept();
}

void ReportDrawerListBox::itemCheckChanged(QTreeWidgetItem* item, int column) {
    if (!item)
        return;
    // First of all: what the list remembers of its rows must be right before
    // anything the change sets off (a click's Update) reads it.
    noteRowChange(item);
    if (mFilling)
        return;
    MyCellAction(rowOf(item), column, true);
}

void ReportDrawerListBox::cellAction(int row, int column, bool post) {
    try {
        const bool checked = CheckState(row) == Qt::Checked;
        const auto record = RowRecord(row);
        if (!record || !StillHeld(record)) {
            // The record left the store since the rows were built: the click
            // is ignored, said so, and the rows follow the store again. Its
            // tick is taken back first, or the rebuild would pass it on to
            // the record this one was merged into, which the user never
            // clicked.
            if (QTreeWidgetItem* item = topLevelItem(row)) {
                mFilling = true;
                item->setCheckState(0, checked ? Qt::Unchecked : Qt::Checked);
                mFilling = false;
            }
            if (record)
                UserDialogs::instance().Beep();
            Update();
            return;
        }
        if (checked)
            Updater->AddData(record);
        else
            Updater->RemoveData(record);
        if (post)
            SendBroadcast();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectListBox- MyCellAction"));
    }
    (void)column;
}

void ReportDrawerListBox::rememberRows(QStringList names, NamedDataList records,
                                       std::vector<Qt::CheckState> checks) {
    mRowNames = std::move(names);
    mRowRecords = std::move(records);
    mRowChecks = std::move(checks);
    mRowsMadeAt = mRowChanges;
}

void ReportDrawerListBox::noteRowChange(const QTreeWidgetItem* item) {
    if (!rowsRemembered())
        return;
    const int row = rowOf(item);
    if (row < 0 || row >= mRowNames.size() || item->text(0) != mRowNames[row] ||
        item->data(0, kRecordRole).value<NamedDataPtr>() != mRowRecords[size_t(row)])
        ++mRowChanges;
    else
        mRowChecks[size_t(row)] = item->checkState(0);
}

void ReportDrawerListBox::rebuild() {
    const int count = topLevelItemCount();
    // "All" stands over a refresh: the report goes on listing every record
    // of the kind, a record that arrived since (from a sync, say) too, so
    // its new row is ticked like the others.
    const bool showingAll = Updater && Updater->Action == Updater::kAll;
    // Rows untouched since the last refresh made them from a store whose
    // mark still stands: the store's rows are these.
    const uint64_t mark = StoreMark();
    const bool storeUnchanged = mark != 0 && mark == mRowsMark && rowsRemembered();
    if (!rowsRemembered()) {
        // The rows were changed since the list last made them (a row added
        // for an unlisted record, say): they are read once.
        QStringList names;
        NamedDataList records;
        std::vector<Qt::CheckState> checks;
        names.reserve(count);
        records.reserve(size_t(count));
        checks.reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            const QTreeWidgetItem* item = topLevelItem(row);
            names << item->text(0);
            records.push_back(item->data(0, kRecordRole).value<NamedDataPtr>());
            checks.push_back(item->checkState(0));
        }
        rememberRows(std::move(names), std::move(records), std::move(checks));
    }
    mFilling = true;
    NamedDataList records;
    QStringList names;
    if (!storeUnchanged)
        StoreRows(records, names);
    std::vector<int> toCheck;
    toCheck.reserve(size_t(count));
    if (storeUnchanged || (names == mRowNames && records == mRowRecords)) {
        // A refresh of an unchanged store (the usual case) keeps the rows it
        // has and their checks: making every row again costs far more. A
        // mixed check becomes an unchecked one.
        for (int row = 0; row < count; ++row) {
            const bool checked = mRowChecks[size_t(row)] == Qt::Checked;
            if (!checked && mRowChecks[size_t(row)] != Qt::Unchecked)
                topLevelItem(row)->setCheckState(0, Qt::Unchecked);
            if (checked)
                toCheck.push_back(row);
        }
    } else {
        // A tick stays with its record, wherever the record's row now is; the
        // tick of a record merged into another goes to that other, whose
        // sessions the merged record's now are.
        QSet<const SyncableData*> checked;
        for (int row = 0; row < count; ++row)
            if (mRowChecks[size_t(row)] == Qt::Checked && mRowRecords[size_t(row)]) {
                checked.insert(mRowRecords[size_t(row)].get());
                if (const auto live = LiveOf(mRowRecords[size_t(row)]))
                    checked.insert(live.get());
            }
        std::vector<Qt::CheckState> checks;
        checks.reserve(records.size());
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            const bool wasChecked = records[i] && checked.contains(records[i].get());
            checks.push_back(wasChecked ? Qt::Checked : Qt::Unchecked);
            if (wasChecked)
                toCheck.push_back(int(i));
            items << makeRow(records[i], names[qsizetype(i)], checks.back());
        }
        // A ticked record that the store still holds but no longer lists (a
        // project put in the archive) keeps its ticked row at the end, as a
        // received selection of it gets one: the report goes on listing its
        // sessions, so the tick stays where the user can see and clear it.
        QSet<const SyncableData*> listed;
        for (const auto& r : records)
            if (r)
                listed.insert(r.get());
        for (int row = 0; row < count; ++row) {
            NamedDataPtr r = mRowRecords[size_t(row)];
            if (mRowChecks[size_t(row)] != Qt::Checked || !r)
                continue;
            // A ticked record merged into one the store does not list either
            // (an archived project): the tick goes to that one's row.
            if (!StillHeld(r))
                r = LiveOf(r);
            if (!r || listed.contains(r.get()) || !StillHeld(r))
                continue;
            listed.insert(r.get());
            toCheck.push_back(int(records.size()));
            records.push_back(r);
            names << NamedData::GetName(r);
            checks.push_back(Qt::Checked);
            items << makeRow(r, names.back(), Qt::Checked);
        }
        clear();
        addTopLevelItems(items);
        rememberRows(std::move(names), std::move(records), std::move(checks));
    }
    mFilling = false;
    // Taken after the store's rows were read: reading them makes the
    // store's mark current.
    if (!storeUnchanged)
        mRowsMark = StoreMark();
    // The checked rows' records in row order, each once (what a MyCellAction
    // per checked row would leave). A row that names no record stays out.
    QSet<const SyncableData*> held;
    std::vector<const NamedDataPtr*> wanted;
    wanted.reserve(toCheck.size());
    for (int row : toCheck) {
        const NamedDataPtr& record = mRowRecords[size_t(row)];
        if (record && !held.contains(record.get())) {
            held.insert(record.get());
            wanted.push_back(&record);
        }
    }
    // The message is refilled only when it holds anything else: it is
    // shared, and another holder may have changed it since.
    if (showingAll) {
        mFilling = true;
        for (int row = 0; row < topLevelItemCount(); ++row)
            topLevelItem(row)->setCheckState(0, Qt::Checked);
        mFilling = false;
        // Emptied first: a record that left the store stays out of it.
        Updater->RemoveDataAll();
        Updater->SetShowAll();
        return;
    }
    NamedDataList& message = *Updater->DataList;
    const bool same = Updater->Action == Updater::kItems && message.size() == wanted.size() &&
                      std::equal(message.begin(), message.end(), wanted.begin(),
                                 [](const NamedDataPtr& in, const NamedDataPtr* want) { return in == *want; });
    if (!same) {
        Updater->RemoveDataAll();
        message.reserve(wanted.size());
        for (const NamedDataPtr* record : wanted)
            message.push_back(*record);
    }
}

uint64_t ReportDrawerListBox::StoreMark() const {
    return 0;
}

// ---- projects

ReportDrawerListBoxProjects::ReportDrawerListBoxProjects(QWidget* parent) : ReportDrawerListBox(parent) {
    Updater = std::make_shared<UpdaterProjects>();
}

bool ReportDrawerListBoxProjects::CheckUpdaterIsForUs(const QVariant& value) const {
    return std::dynamic_pointer_cast<UpdaterProjects>(value.value<std::shared_ptr<::Updater>>()) != nullptr;
}

void ReportDrawerListBoxProjects::MyCellAction(int row, int column, bool post) {
    cellAction(row, column, post);
}

void ReportDrawerListBoxProjects::Update() {
    try {
        rebuild();
    } catch (const std::exception& e) {
        mFilling = false;
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectListBox- Update"));
    }
}

bool ReportDrawerListBoxProjects::StillHeld(const NamedDataPtr& record) const {
    App* a = app();
    const auto project = std::dynamic_pointer_cast<Project>(record);
    return project && a && a->ProjectKeeper && LiveRecord::IsLive(project);
}

NamedDataPtr ReportDrawerListBoxProjects::LiveOf(const NamedDataPtr& record) const {
    App* a = app();
    const auto held = std::dynamic_pointer_cast<Project>(record);
    return held && a && a->ProjectKeeper ? LiveRecord::Of(held) : nullptr;
}

uint64_t ReportDrawerListBoxProjects::StoreMark() const {
    App* a = app();
    return a && a->ProjectKeeper ? a->ProjectKeeper->MenuMark() : 0;
}

void ReportDrawerListBoxProjects::StoreRows(NamedDataList& records, QStringList& names) const {
    records.clear();
    names.clear();
    App* a = app();
    if (!a || !a->ProjectKeeper)
        return;
    QStringList menu;
    ProjectKeeper_o::ProjectList projects;
    a->ProjectKeeper->GetMenu(menu, projects);
    QStringList extras;
    ProjectKeeper_o::ProjectList extraProjects;
    a->ProjectKeeper->GetExtrasMenu(extras, extraProjects);
    names.reserve(menu.size() + extras.size());
    records.reserve(projects.size() + extraProjects.size());
    // Each list starts with a placeholder; dividers have no row.
    auto take = [&](QStringList& from, ProjectKeeper_o::ProjectList& of) {
        for (qsizetype i = 1; i < from.size(); ++i) {
            if (!of[size_t(i)] && from[i] == kDivider)
                continue;
            // Moved, not copied: a copy of a name reaches into the memory of
            // its record.
            names.append(std::move(from[i]));
            records.push_back(std::move(of[size_t(i)]));
        }
    };
    take(menu, projects);
    take(extras, extraProjects);
}

// ---- categories

ReportDrawerListBoxCat::ReportDrawerListBoxCat(QWidget* parent) : ReportDrawerListBox(parent) {
    Updater = std::make_shared<UpdaterCategories>();
}

bool ReportDrawerListBoxCat::CheckUpdaterIsForUs(const QVariant& value) const {
    return std::dynamic_pointer_cast<UpdaterCategories>(value.value<std::shared_ptr<::Updater>>()) != nullptr;
}

void ReportDrawerListBoxCat::MyCellAction(int row, int column, bool post) {
    cellAction(row, column, post);
}

void ReportDrawerListBoxCat::Update() {
    try {
        rebuild();
    } catch (...) {
        mFilling = false;
        throw;
    }
}

bool ReportDrawerListBoxCat::StillHeld(const NamedDataPtr& record) const {
    App* a = app();
    const auto category = std::dynamic_pointer_cast<Category>(record);
    return category && a && a->CatKeeper && LiveRecord::IsLive(category);
}

NamedDataPtr ReportDrawerListBoxCat::LiveOf(const NamedDataPtr& record) const {
    App* a = app();
    const auto held = std::dynamic_pointer_cast<Category>(record);
    return held && a && a->CatKeeper ? LiveRecord::Of(held) : nullptr;
}

void ReportDrawerListBoxCat::StoreRows(NamedDataList& records, QStringList& names) const {
    records.clear();
    names.clear();
    if (App* a = app(); a && a->CatKeeper) {
        for (const auto& category : a->CatKeeper->GetCatMenu(true)) {
            if (!category)
                continue;
            names << category->Name();
            records.push_back(category);
        }
    }
}

// ---- team members

ReportDrawerListBoxEmployee::ReportDrawerListBoxEmployee(QWidget* parent) : ReportDrawerListBox(parent) {
    Updater = std::make_shared<UpdaterEmployees>();
}

bool ReportDrawerListBoxEmployee::CheckUpdaterIsForUs(const QVariant& value) const {
    return std::dynamic_pointer_cast<UpdaterEmployees>(value.value<std::shared_ptr<::Updater>>()) != nullptr;
}

void ReportDrawerListBoxEmployee::MyCellAction(int row, int column, bool post) {
    cellAction(row, column, post);
}

void ReportDrawerListBoxEmployee::Update() {
    try {
        rebuild();
    } catch (...) {
        mFilling = false;
        throw;
    }
}

bool ReportDrawerListBoxEmployee::StillHeld(const NamedDataPtr& record) const {
    App* a = app();
    const auto member = std::dynamic_pointer_cast<cEmployee>(record);
    return member && a && a->EmployeeKeeper && LiveRecord::IsLive(member);
}

NamedDataPtr ReportDrawerListBoxEmployee::LiveOf(const NamedDataPtr& record) const {
    App* a = app();
    const auto held = std::dynamic_pointer_cast<cEmployee>(record);
    return held && a && a->EmployeeKeeper ? LiveRecord::Of(held) : nullptr;
}

void ReportDrawerListBoxEmployee::StoreRows(NamedDataList& records, QStringList& names) const {
    records.clear();
    names.clear();
    if (App* a = app(); a && a->EmployeeKeeper)
        for (const auto& member : a->EmployeeKeeper->GetAllEmployees())
            if (member) {
                names << member->GetName();
                records.push_back(member);
            }
}
