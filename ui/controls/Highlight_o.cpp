/*
 * Keeps one focused cell and paints its frame: the list sets the fields and calls Show, its
 * painting offers cells to DrawCell, and Hide asks for the repaint that removes the frame.
 */
#include "ui/controls/Highlight_o.h"

#include "platform/RuntimeException.h"
#include "ui/controls/UIStyles.h"

#include <QPainter>
#include <QPainterPath>

HighlightedList::~HighlightedList() = default;

Highlight_o::Highlight_o(HighlightedList* list) : FocusRow(-99), myListBox(list) {}

bool Highlight_o::HasFocus(int row, int column) const {
    return Visible && row == FocusRow && column == FocusColumn;
}

void Highlight_o::Hide() {
    if (!Visible)
        return;
    // Cleared before the repaint is requested, so that DrawCell already answers false if the list
    // paints at once.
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

bool Highlight_o::DrawCell(QPainter& g, int row, int column, int xOffset, int) {
    if (!HasFocus(row, column))
        return false;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(x + xOffset, y, Width, Height), 5, 5);
    g.fillPath(frame, UIStyles::GetPrimaryColor());
    return true;
}
