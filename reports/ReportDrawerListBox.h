#pragma once

#include "core/bus/BroadcastListener.h"
#include "ui/main/Updater.h"

#include <QHash>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <vector>

class Broadcaster;
class FunctionListener;

// The checkbox list of a report drawer: one row per record of its kind, a
// check box and the record's name in the one column "Name". Ticking or
// unticking a row changes the list's selection message and posts it on the
// report window's bus; selection messages of its kind posted there set the
// checks. A row's record is looked up by the row's name whenever the row is
// ticked or unticked; a refresh keeps what it found only while the store's
// mark says nothing changed there. The base stands for the three kinds and
// does nothing itself. Main thread only.
class ReportDrawerListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportDrawerListBox(QWidget* parent = nullptr);
    ~ReportDrawerListBox() override;

    // Keeps the bus and registers the list on it.
    void SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus);
    // Adds an unchecked row with the name.
    void AddRowWithName(const QString& name);
    // Checks the first row of the record's name, else adds a checked row.
    void AddItem(const NamedDataPtr& item);
    // Unchecks every row; with post, empties the message and posts it.
    void RemoveAll(bool post);
    // Checks every row; with post, the message asks for all and is posted.
    void SetAll(bool post);
    // Queues the message on the bus, the list as sender.
    void SendBroadcast();

    virtual bool CheckUpdaterIsForUs(const QVariant& value) const;
    virtual void MyCellAction(int row, int column, bool post);
    // Rebuilds the rows from the store, keeping the checks (matched by name,
    // letter case ignored), and the message from the checked rows.
    virtual void Update();
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}

    // The user clicked the cell: its check turns over (mixed becomes
    // checked), then the row's record goes in or out and the message is
    // posted. True: the click is handled.
    bool CellClick(int row, int column);
    // The list's Open event: builds the rows (all unchecked at first).
    void Event_Open() { Update(); }
    // The list leaves its bus.
    void Event_Close();

    bool IsChecked(int row) const;
    Qt::CheckState CheckState(int row) const;
    QString RowName(int row) const;
    int RowCount() const { return topLevelItemCount(); }

    std::shared_ptr<::Broadcaster> Broadcaster;
    std::shared_ptr<::Updater> Updater;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A row's check was changed by the user (keyboard).
    void itemCheckChanged(QTreeWidgetItem* item, int column);
    // The work of the variants: the record of a row's name (none when the
    // store has none) and the row names of the store, in order.
    virtual NamedDataPtr FindRecord(const QString& name) const;
    virtual QStringList StoreNames() const;
    // A mark of the store that stays the same while StoreNames and
    // FindRecord answer as they did (see ProjectKeeper_o::MenuMark); 0 when
    // the store keeps none, and the rows and records are then read at every
    // refresh.
    virtual uint64_t StoreMark() const;
    void cellAction(int row, int column, bool post);
    void rebuild();
    // While true, check changes are the list's own.
    bool mFilling = false;
    std::shared_ptr<FunctionListener> mListener;

private:
    // The row names as the rows were last made, their checks, and for each
    // row the first row whose name is the same ignoring case: a refresh of an
    // unchanged store compares the store's names with these and carries the
    // checks over by row, without reading the rows or folding any name.
    // They hold while mRowsMadeAt equals mRowChanges, which counts every
    // change of the rows other than a change of a check.
    void rememberRows(const QStringList& names, const QStringList& folded, std::vector<Qt::CheckState> checks);
    // A row's data changed: its check is noted, or any other change counted.
    void noteRowChange(const QTreeWidgetItem* item);
    bool rowsRemembered() const { return mRowsMadeAt == mRowChanges && mRowNames.size() == topLevelItemCount(); }
    int rowOf(const QTreeWidgetItem* item) const;
    // The number of the remembered row's record among the records the rows
    // found (kNoRecord: none), looked up once while the rows and the store's
    // mark stand; the record is then in mRowRecords.
    int recordIdOf(int row);
    QStringList mRowNames;
    std::vector<Qt::CheckState> mRowChecks;
    std::vector<int> mRowGroup;
    quint64 mRowChanges = 0;
    quint64 mRowsMadeAt = ~quint64(0);
    // The store's mark when the rows were last compared with its names (0:
    // none), and what the rows' names found there, filled as rows are read.
    static constexpr int kNotLookedUp = -2;
    static constexpr int kNoRecord = -1;
    uint64_t mRowsMark = 0;
    NamedDataList mRowRecords;
    std::vector<int> mRowRecordId;
    QHash<const SyncableData*, int> mRecordIds;
};

// The project drawer's list: the active projects in menu order, then the
// store's extra entries.
class ReportDrawerListBoxProjects : public ReportDrawerListBox {
    Q_OBJECT
public:
    explicit ReportDrawerListBoxProjects(QWidget* parent = nullptr);
    bool CheckUpdaterIsForUs(const QVariant& value) const override;
    void MyCellAction(int row, int column, bool post) override;
    void Update() override;

protected:
    NamedDataPtr FindRecord(const QString& name) const override;
    QStringList StoreNames() const override;
    uint64_t StoreMark() const override;
};

// The category drawer's list: every category, archived ones included.
class ReportDrawerListBoxCat : public ReportDrawerListBox {
    Q_OBJECT
public:
    explicit ReportDrawerListBoxCat(QWidget* parent = nullptr);
    bool CheckUpdaterIsForUs(const QVariant& value) const override;
    void MyCellAction(int row, int column, bool post) override;
    void Update() override;

protected:
    NamedDataPtr FindRecord(const QString& name) const override;
    QStringList StoreNames() const override;
};

// The team-member drawer's list: every team member in the store's order.
class ReportDrawerListBoxEmployee : public ReportDrawerListBox {
    Q_OBJECT
public:
    explicit ReportDrawerListBoxEmployee(QWidget* parent = nullptr);
    bool CheckUpdaterIsForUs(const QVariant& value) const override;
    void MyCellAction(int row, int column, bool post) override;
    void Update() override;

protected:
    NamedDataPtr FindRecord(const QString& name) const override;
    QStringList StoreNames() const override;
};
