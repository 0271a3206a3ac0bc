#include "ui/sessionlist/RowParent.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/RowSubtotal.h"

RowParent::~RowParent() = default;

int64_t RowParent::GetRow() {
    UpdateOurRowNumber();
    return TheRow;
}

std::shared_ptr<Session> RowParent::GetSession() {
    Debug::Warning(QStringLiteral("RowParent.GetSession is a virtual method"), 3);
    return nullptr;
}

bool RowParent::ReceiveBC(const QVariant&) {
    return false;
}

void RowParent::ReceiveBCDelete(const QVariant&) {}

void RowParent::Update(const std::shared_ptr<Session>&, int64_t) {
    Debug::Warning(QStringLiteral("RowParent.Update is a virtual method"), 3);
}

bool RowParent::UpdateOurRowNumber() {
    SessionBox_o* list = SessionBox;
    if (!list)
        throw NilObjectException(QStringLiteral("RowParent.UpdateOurRowNumber has no list"));
    // The stored number is most often still right, and confirming it is
    // cheaper than finding the line's number.
    if (list->Model()->isFirstLineOf(int(TheRow), this))
        return true;
    const int row = list->RowOf(this);
    if (row < 0) {
        Debug::Msg(QStringLiteral("RowParent.UpdateOurRowNumber could not find us in Sessionbox!"));
        return false;
    }
    TheRow = row;
    return true;
}

void RowParent::RemoveRow() {
    try {
        SessionBox_o* list = SessionBox;
        if (!list) {
            Debug::Warning(QStringLiteral("RowParent.RemoveRow had no sessionbox"), 1);
            return;
        }
        // Keeps the row alive while its line, which may own it, goes.
        const std::shared_ptr<RowParent> self = shared_from_this();
        UpdateOurRowNumber();
        if (TheRow != -1 && TheRow <= list->ListCount() - 1) {
            const int row = int(TheRow);
            // Read in place: a count taken on the row above would write to
            // that row's object, far away in memory, for every row removed.
            // Its kind is told by its type, without a cast for each removal.
            RowParent* above = row > 0 ? list->Model()->rowTagPointer(row - 1) : nullptr;
            const bool blankAbove = above && RowKinds::Of(above) == RowKinds::Blank;
            list->RemoveRow(row);
            if (blankAbove)
                list->RemoveRow(row - 1);
        }
        if (auto parent = ParentRow.lock())
            parent->SubRowWasRemoved(self);
        Kill();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowParent.RemoveRow"), 3, std::current_exception());
    }
}
