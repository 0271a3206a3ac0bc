/*
 * Numbers the columns of a session list and gives a list its starting widths and alignments,
 * addressing each column by these numbers so that the layout follows the numbering.
 */
#include "ui/sessionlist/ColumnList.h"

#include "platform/RuntimeException.h"
#include "ui/sessionlist/Listbox.h"

ColumnList::ColumnList() {
    Selected = 0;
    SessionNo = 1;
    Ticked = 2;
    Resume = 3;
    Project = 4;
    Date = 5;
    Budget = 6;
    Duration = 7;
    StartEndTime = 8;
    Money = 9;
    Category = 10;
    Who = 11;
    Comment = 12;
}

void ColumnList::SetDefaultColumnWidths(Listbox* list) {
    if (!list)
        throw NilObjectException(QStringLiteral("ColumnList.SetDefaultColumnWidths has no list"));
    // A width of 0 makes Listbox hide the column.
    list->SetColumnWidthActual(int(Selected), 0);
    list->SetColumnWidthActual(int(SessionNo), 0);
    list->SetColumnWidthActual(int(Ticked), 0);
    list->SetColumnWidthActual(int(Resume), 19);
    list->SetColumnWidthActual(int(Project), 120);
    list->SetColumnWidthActual(int(Duration), 10);
    list->SetColumnAlignment(int(Duration), 3);
    list->SetColumnAlignmentOffset(int(Duration), -5);
    list->SetColumnWidthActual(int(Who), 0);
    list->SetColumnWidthActual(int(StartEndTime), 10);
    list->SetColumnWidthActual(int(Money), 50);
    list->SetColumnAlignment(int(Money), 3);
    list->SetColumnAlignmentOffset(int(Money), -20);
    list->SetColumnWidthActual(int(Category), 110);
    list->SetColumnAlignmentOffset(int(Category), 50);
    // Set last: the star is sized at this call from the widths in force then, and a later
    // SetColumnWidthActual would not share out the room again.
    list->SetColumnWidthExpression(int(Comment), QStringLiteral("*"));
}
