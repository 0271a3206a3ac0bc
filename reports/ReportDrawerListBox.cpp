#include "reports/ReportDrawerListBox.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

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

void ReportDrawerListBox::AddRowWithName(const QString& name) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    mFilling = true;
    addTopLevelItem(item);
    mFilling = false;
}

void ReportDrawerListBox::AddItem(const NamedDataPtr& item) {
    try {
        if (!item)
            throw NilObjectException(QStringLiteral("no record"));
        const QString name = NamedData::GetName(item);
        mFilling = true;
        for (int row = 0; row < topLevelItemCount(); ++row) {
            if (topLevelItem(row)->text(0).compare(name, Qt::CaseInsensitive) == 0) {
                topLevelItem(row)->setCheckState(0, Qt::Checked);
                mFilling = false;
                return;
            }
        }
        mFilling = false;
        AddRowWithName(name);
        mFilling = true;
        topLevelItem(topLevelItemCount() - 1)->setCheckState(0, Qt::Checked);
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

NamedDataPtr ReportDrawerListBox::FindRecord(const QString&) const {
    return nullptr;
}

QStringList ReportDrawerListBox::StoreNames() const {
    return {};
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
        for (const auto& item : items)
            AddItem(item);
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
        const auto record = FindRecord(RowName(row));
        if (!record) {
            // The record was renamed or deleted since the rows were built:
            // the click is ignored and the rows follow the store again.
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

void ReportDrawerListBox::rememberRows(const QStringList& names, const QStringList& folded,
                                       std::vector<Qt::CheckState> checks) {
    mRowNames = names;
    mRowChecks = std::move(checks);
    mRowGroup.resize(size_t(names.size()));
    QHash<QString, int> first;
    first.reserve(names.size());
    for (qsizetype row = 0; row < names.size(); ++row) {
        int& group = first[folded[row]];
        if (group == 0)
            group = int(row) + 1;
        mRowGroup[size_t(row)] = group - 1;
    }
    mRowsMadeAt = mRowChanges;
}

void ReportDrawerListBox::noteRowChange(const QTreeWidgetItem* item) {
    if (!rowsRemembered())
        return;
    const int row = rowOf(item);
    if (row < 0 || row >= mRowNames.size() || item->text(0) != mRowNames[row])
        ++mRowChanges;
    else
        mRowChecks[size_t(row)] = item->checkState(0);
}

void ReportDrawerListBox::rebuild() {
    const int count = topLevelItemCount();
    // Rows untouched since the last refresh made them from a store whose
    // mark still stands: the store's names are the rows', and the records
    // found for them are still the ones it would give.
    const uint64_t mark = StoreMark();
    const bool storeUnchanged = mark != 0 && mark == mRowsMark && rowsRemembered();
    if (!rowsRemembered()) {
        // The rows were changed since the list last made them (a row added
        // for an unlisted record, say): they are read once.
        QStringList names;
        QStringList folded;
        std::vector<Qt::CheckState> checks;
        names.reserve(count);
        folded.reserve(count);
        checks.reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            names << topLevelItem(row)->text(0);
            folded << names.back().toCaseFolded();
            checks.push_back(topLevelItem(row)->checkState(0));
        }
        rememberRows(names, folded, std::move(checks));
    }
    // A check is kept by name, letter case ignored: a row is checked again
    // when any row of its name (ignoring case) was checked.
    std::vector<char> groupChecked(size_t(count), 0);
    bool anyChecked = false;
    for (int row = 0; row < count; ++row) {
        if (mRowChecks[size_t(row)] == Qt::Checked) {
            groupChecked[size_t(mRowGroup[size_t(row)])] = 1;
            anyChecked = true;
        }
    }
    mFilling = true;
    QStringList rows;
    if (!storeUnchanged) {
        rows = StoreNames();
        rows.removeAll(kDivider);
    }
    std::vector<int> toCheck;
    toCheck.reserve(size_t(count));
    if (storeUnchanged || rows == mRowNames) {
        // A refresh of an unchanged store (the usual case) keeps the rows it
        // has and sets their checks: making every row again costs far more.
        for (int row = 0; row < count; ++row) {
            const bool wasChecked = groupChecked[size_t(mRowGroup[size_t(row)])] != 0;
            const Qt::CheckState state = wasChecked ? Qt::Checked : Qt::Unchecked;
            if (mRowChecks[size_t(row)] != state)
                topLevelItem(row)->setCheckState(0, state);
            if (wasChecked)
                toCheck.push_back(row);
        }
    } else {
        QSet<QString> checked;
        for (int row = 0; row < count; ++row)
            if (groupChecked[size_t(mRowGroup[size_t(row)])] && mRowGroup[size_t(row)] == row)
                checked.insert(mRowNames[row].toCaseFolded());
        QStringList folded;
        folded.reserve(rows.size());
        std::vector<Qt::CheckState> checks;
        checks.reserve(size_t(rows.size()));
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const QString& name : rows) {
            folded << name.toCaseFolded();
            auto* item = new QTreeWidgetItem(QStringList{name});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            const bool wasChecked = anyChecked && checked.contains(folded.back());
            checks.push_back(wasChecked ? Qt::Checked : Qt::Unchecked);
            item->setCheckState(0, checks.back());
            if (wasChecked)
                toCheck.push_back(int(items.size()));
            items << item;
        }
        clear();
        addTopLevelItems(items);
        rememberRows(rows, folded, std::move(checks));
    }
    mFilling = false;
    if (!storeUnchanged) {
        // Taken after the store's names were read: reading them makes the
        // store's mark current.
        mRowsMark = StoreMark();
        mRowRecords.assign(size_t(mRowNames.size()), nullptr);
        mRowRecordId.assign(size_t(mRowNames.size()), kNotLookedUp);
        mRecordIds.clear();
    }
    // The checked rows' records in row order, each once (what a MyCellAction
    // per checked row would leave). A row of the store that names no record
    // stays out.
    std::vector<char> held(size_t(count), 0);
    std::vector<const NamedDataPtr*> wanted;
    wanted.reserve(toCheck.size());
    for (int row : toCheck) {
        const int id = recordIdOf(row);
        if (id >= 0 && !held[size_t(id)]) {
            held[size_t(id)] = 1;
            wanted.push_back(&mRowRecords[size_t(row)]);
        }
    }
    // The message is refilled only when it holds anything else: it is
    // shared, and another holder may have changed it since.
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

int ReportDrawerListBox::recordIdOf(int row) {
    int& id = mRowRecordId[size_t(row)];
    if (id == kNotLookedUp) {
        NamedDataPtr& record = mRowRecords[size_t(row)];
        record = FindRecord(mRowNames[row]);
        // Rows of one record share its number, the rows' count at most.
        if (!record) {
            id = kNoRecord;
        } else {
            auto it = mRecordIds.constFind(record.get());
            if (it == mRecordIds.constEnd())
                it = mRecordIds.insert(record.get(), int(mRecordIds.size()));
            id = *it;
        }
    }
    return id;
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

NamedDataPtr ReportDrawerListBoxProjects::FindRecord(const QString& name) const {
    App* a = app();
    return a && a->ProjectKeeper ? a->ProjectKeeper->FindProject(name, false) : nullptr;
}

uint64_t ReportDrawerListBoxProjects::StoreMark() const {
    App* a = app();
    return a && a->ProjectKeeper ? a->ProjectKeeper->MenuMark() : 0;
}

QStringList ReportDrawerListBoxProjects::StoreNames() const {
    QStringList menu;
    QStringList extras;
    if (App* a = app(); a && a->ProjectKeeper) {
        a->ProjectKeeper->GetMenu(menu);
        a->ProjectKeeper->GetExtrasMenu(extras);
    }
    // Each list starts with a placeholder. Moved, not copied: a copy of a
    // name reaches into the memory of its record.
    if (!menu.isEmpty())
        menu.removeFirst();
    if (!extras.isEmpty()) {
        extras.removeFirst();
        menu.append(std::move(extras));
    }
    return menu;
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

NamedDataPtr ReportDrawerListBoxCat::FindRecord(const QString& name) const {
    App* a = app();
    return a && a->CatKeeper ? a->CatKeeper->FindCategory(name, false) : nullptr;
}

QStringList ReportDrawerListBoxCat::StoreNames() const {
    QStringList names{QString()};
    if (App* a = app(); a && a->CatKeeper)
        a->CatKeeper->GetCatList(names, true);
    return names.mid(1);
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

NamedDataPtr ReportDrawerListBoxEmployee::FindRecord(const QString& name) const {
    App* a = app();
    return a && a->EmployeeKeeper ? a->EmployeeKeeper->GetEmployeeByName(name) : nullptr;
}

QStringList ReportDrawerListBoxEmployee::StoreNames() const {
    QStringList names;
    if (App* a = app(); a && a->EmployeeKeeper)
        for (const auto& member : a->EmployeeKeeper->GetAllEmployees())
            if (member)
                names << member->GetName();
    return names;
}
