/*
 * Makes a blank row and turns its tick cell plain. Create sets fields but inserts no line, so
 * TheRow must already be right when Update runs, unless true is passed to refresh it.
 */
#include "ui/sessionlist/RowDataEmpty.h"

#include "platform/RuntimeException.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/ColumnList.h"

std::shared_ptr<RowDataEmpty> RowDataEmpty::Create(SessionBox_o* list, int64_t level,
                                                   const std::shared_ptr<::ColumnList>& columns) {
    std::shared_ptr<RowDataEmpty> row(new RowDataEmpty());
    row->SessionBox = list;
    row->mLevel = level;
    row->ColumnList = columns;
    return row;
}

void RowDataEmpty::Update(bool wantRowNumber) {
    if (wantRowNumber)
        UpdateOurRowNumber();
    SessionBox_o* list = SessionBox;
    if (!list)
        throw NilObjectException(QStringLiteral("RowDataEmpty.Update has no list"));
    // TheRow is read after the refresh above, so the order matters.
    list->SetCellType(int(TheRow), int(ColumnList->Ticked), ListboxModel::kTypePlain);
}
