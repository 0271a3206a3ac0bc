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
// check box and the record's name in the one column "Name". Every row
// carries its record: ticking or unticking a row puts that very record in or
// out of the list's selection message and posts it on the report window's
// bus (two records of one name, or of names that differ only in case, stay
// apart); selection messages of its kind posted there tick the rows of their
// records. A refresh keeps the rows while the store's mark says nothing
// changed there, and a row's tick stays with its record. The base stands for
// the three kinds and does nothing itself. Main thread only.
class ReportDrawerListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportDrawerListBox(QWidget* parent = nullptr);
    ~ReportDrawerListBox() override;

    // Keeps the bus and registers the list on it.
    void SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus);
    // Adds an unchecked row for the record, under its name.
    void AddRowFor(const NamedDataPtr& record);
    // Checks the row of this very record, else adds a checked row for it.
    void AddItem(const NamedDataPtr& item);
    // Unchecks every row; with post, empties the message and posts it.
    void RemoveAll(bool post);
    // Checks every row; with post, the message asks for all and is posted.
    void SetAll(bool post);
    // Queues the message on the bus, the list as sender.
    void SendBroadcast();

    virtual bool CheckUpdaterIsForUs(const QVariant& value) const;
    virtual void MyCellAction(int row, int column, bool post);
    // Rebuilds the rows from the store, keeping each record's check, and the
    // message from the checked rows.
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
    // The record the row carries (none for an entry that names no record).
    NamedDataPtr RowRecord(int row) const;
    int RowCount() const { return topLevelItemCount(); }

    std::shared_ptr<::Broadcaster> Broadcaster;
    std::shared_ptr<::Updater> Updater;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A row's check was changed by the user (keyboard).
    void itemCheckChanged(QTreeWidgetItem* item, int column);
    // The work of the variants: the rows of the store in order, each
    // record with the name its row shows (an entry that names no record has
    // none), and whether a row's record is still one of the store's.
    virtual void StoreRows(NamedDataList& records, QStringList& names) const;
    virtual bool StillHeld(const NamedDataPtr& record) const;
    // The record of the store that a row's record stands for now: itself, the
    // one it was merged into (to the end of the chain), or none.
    virtual NamedDataPtr LiveOf(const NamedDataPtr& record) const;
    // A mark of the store that stays the same while StoreRows answers as it
    // did (see ProjectKeeper_o::MenuMark); 0 when the store keeps none, and
    // the rows are then read at every refresh.
    virtual uint64_t StoreMark() const;
    void cellAction(int row, int column, bool post);
    void rebuild();
    // While true, check changes are the list's own.
    bool mFilling = false;
    std::shared_ptr<FunctionListener> mListener;

private:
    static constexpr int kRecordRole = Qt::UserRole;
    // The rows' names, records and checks as the rows were last made: a
    // refresh of an unchanged store compares the store's rows with these and
    // carries the checks over by row, without reading the rows. They hold
    // while mRowsMadeAt equals mRowChanges, which counts every change of the
    // rows other than a change of a check.
    void rememberRows(QStringList names, NamedDataList records, std::vector<Qt::CheckState> checks);
    // A row's data changed: its check is noted, or any other change counted.
    void noteRowChange(const QTreeWidgetItem* item);
    bool rowsRemembered() const { return mRowsMadeAt == mRowChanges && mRowNames.size() == topLevelItemCount(); }
    int rowOf(const QTreeWidgetItem* item) const;
    // The first row of this very record, or -1.
    int rowOfRecord(const NamedDataPtr& record) const;
    QTreeWidgetItem* makeRow(const NamedDataPtr& record, const QString& name, Qt::CheckState check) const;
    QStringList mRowNames;
    NamedDataList mRowRecords;
    std::vector<Qt::CheckState> mRowChecks;
    quint64 mRowChanges = 0;
    quint64 mRowsMadeAt = ~quint64(0);
    // The store's mark when the rows were last compared with its rows (0:
    // none).
    uint64_t mRowsMark = 0;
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
    void StoreRows(NamedDataList& records, QStringList& names) const override;
    bool StillHeld(const NamedDataPtr& record) const override;
    NamedDataPtr LiveOf(const NamedDataPtr& record) const override;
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
    void StoreRows(NamedDataList& records, QStringList& names) const override;
    bool StillHeld(const NamedDataPtr& record) const override;
    NamedDataPtr LiveOf(const NamedDataPtr& record) const override;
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
    void StoreRows(NamedDataList& records, QStringList& names) const override;
    bool StillHeld(const NamedDataPtr& record) const override;
    NamedDataPtr LiveOf(const NamedDataPtr& record) const override;
};
