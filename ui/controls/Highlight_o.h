#pragma once

class QPainter;

// What the cell highlight asks of its session list: repaint one cell.
class HighlightedList {
public:
    virtual ~HighlightedList();
    virtual void InvalidateCellSafe(int row, int column) = 0;
};

// Which cell of a session list has the keyboard: its row and column and a
// frame inside the cell (x, y from the cell's top-left corner, Width,
// Height). The list writes the fields and calls Show; its painting asks
// HasFocus. Hidden, and on row -99 (no list has it), when made. The list
// must outlive the highlight or call Kill first. Main thread.
class Highlight_o {
public:
    explicit Highlight_o(HighlightedList* list);

    // True only while shown and on that cell.
    bool HasFocus(int row, int column) const;
    // Hides a shown highlight and asks the list to repaint the focused cell;
    // the cell is kept. After Kill it hides and then throws NilObjectException.
    void Hide();
    // Drops the reference to the list.
    void Kill();
    // While shown on this cell: fills a rounded frame (corners 5) at (x +
    // xOffset, y), Width by Height, in the primary colour, and answers true.
    // Otherwise draws nothing: false.
    bool DrawCell(QPainter& g, int row, int column, int xOffset, int unused);
    // Shows the highlight; repaints nothing.
    void Show();

    int FocusColumn = 0;
    int FocusRow = 0;
    int Height = 0;
    HighlightedList* myListBox = nullptr;
    bool Visible = false;
    int Width = 0;
    int x = 0;
    int y = 0;
};
