#include "ui/controls/Highlight_o.h"

#include "platform/RuntimeException.h"

HighlightedList::~HighlightedList() = default;

Highlight_o::Highlight_o(HighlightedList* list) : FocusRow(-99), myListBox(list) {}

bool Highlight_o::HasFocus(int row, int column) const {
    return Visible && row == FocusRow && column == FocusColumn;
}

void Highlight_o::Hide() {
    if (!Visible)
        return;
    Visible = false;
    if (!myListBox)
        throw NilObjectException(QStringLiteral("Highlight_o.Hide: no list"));
    myListBox->InvalidateCellSafe(FocusRow, FocusColumn);
}

void Highlight_o::Kill() {
    myListBox = nullptr;
}

void Highlight_o::Show() {
    Visible = true;
}
