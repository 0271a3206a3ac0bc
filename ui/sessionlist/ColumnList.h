#pragma once

#include <cstdint>

class Listbox;

// The column numbers of a session list. Every session list has the same
// layout, so the numbers are constants set by the constructor; rows address
// cells only through them. EndTime is never set and so shares 0 with the
// hidden Selected column.
class ColumnList {
public:
    ColumnList();
    virtual ~ColumnList() = default;

    // Widths and alignments for a list of at least 13 columns: Selected,
    // SessionNo, Ticked and Who hidden, Resume 19, Project 120, Duration 10
    // (right, -5), StartEndTime 10, Money 50 (right, -20), Category 110
    // (offset 50) and Comment the rest ("*"); Date and Budget keep theirs.
    // A column the list lacks throws OutOfBoundsException at its step, the
    // steps before it having taken effect.
    virtual void SetDefaultColumnWidths(Listbox* list);

    int64_t Selected = 0;
    int64_t SessionNo = 0;
    int64_t Ticked = 0;
    int64_t Resume = 0;
    int64_t Project = 0;
    int64_t Date = 0;
    int64_t Budget = 0;
    int64_t Duration = 0;
    int64_t StartEndTime = 0;
    int64_t Money = 0;
    int64_t Category = 0;
    int64_t Who = 0;
    int64_t Comment = 0;
    int64_t EndTime = 0;
};
