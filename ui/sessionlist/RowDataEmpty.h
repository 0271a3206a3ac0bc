#pragma once

#include "ui/sessionlist/RowData.h"

// A blank divider line among the top-level rows: a RowData without a
// session. Made only by the master row's refresh, which decides where blank
// lines stand. Main thread.
class RowDataEmpty : public RowData {
public:
    // The list, the level of the row that makes it and the column list.
    static std::shared_ptr<RowDataEmpty> Create(SessionBox_o* list, int64_t level,
                                                const std::shared_ptr<::ColumnList>& columns);

    // None, without a warning.
    std::shared_ptr<::Session> GetSession() override { return nullptr; }
    // With true refreshes the row number first; then makes the tick cell of
    // line TheRow a plain cell (no check box). Writes no text.
    void Update(bool wantRowNumber) override;
};
