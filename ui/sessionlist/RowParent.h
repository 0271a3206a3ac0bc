#pragma once

#include "core/bus/BroadcastListener.h"

#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <memory>

class ColumnList;
class Session;
class SessionBox_o;
class RowSubtotal;

// The base of every row of a session list: the master row, subtotal rows,
// session rows and blank divider rows. A placed row is the row tag of one
// line of its list; it keeps that line's number in TheRow and finds it again
// on demand (UpdateOurRowNumber), which the list answers from its line index
// without a scan.
//
// Ownership: rows are shared. The list owns the master row and, through its
// row tags, every placed row; a subtotal row owns its child rows and session
// rows. ParentRow and SessionBox only observe, so a tree nobody killed is
// still freed once the list lets go of it. Kill ends a row's subscriptions
// (the session buses hold their listeners) and drops its references.
// Main thread.
class RowParent : public BroadcastListener, public std::enable_shared_from_this<RowParent> {
public:
    ~RowParent() override;

    // Refreshes the row number and returns TheRow.
    int64_t GetRow();
    // Base version: warns "RowParent.GetSession is a virtual method" and
    // returns none.
    virtual std::shared_ptr<Session> GetSession();
    // Base version: nothing.
    virtual void Kill() {}
    // Base versions: nothing (and false).
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    // Takes the row's line (and a blank line directly above it) out of the
    // list, tells the parent and kills the row. A row without a list only
    // logs "RowParent.RemoveRow had no sessionbox" (level 1).
    virtual void RemoveRow();
    // Base version no row replaces: warns "RowParent.Update is a virtual
    // method".
    virtual void Update(const std::shared_ptr<Session>& session, int64_t value);
    // Stores the number of the first line whose row tag is this row in
    // TheRow. When no line holds the row it logs "RowParent.UpdateOurRowNumber
    // could not find us in Sessionbox!" and keeps TheRow; false then.
    // Throws NilObjectException without a list.
    bool UpdateOurRowNumber();

    bool Killed() const { return mKilled; }
    int64_t Level() const { return mLevel; }

    // The small members stand together: a list holds a row per session.
    std::shared_ptr<::ColumnList> ColumnList;
    bool mKilled = false;
    bool ShowingColoredBackground = false;
    int32_t mLevel = 0;  // a level is a place in the kind list: a few at most
    std::weak_ptr<RowSubtotal> ParentRow;
    QPointer<SessionBox_o> SessionBox;
    int64_t TheRow = 0;
    // The line list that holds this row's line and that line, noted there
    // by the list (ListboxModel) so that finding the line of a row takes no
    // table of every row; a list that finds another's note here keeps the
    // row in a table of its own.
    const void* LinesHolder = nullptr;
    void* LineHeld = nullptr;

protected:
    RowParent() = default;
};
