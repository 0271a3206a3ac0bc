#pragma once

#include <QPointer>
#include <QTreeWidget>

class Graph;

// The list beside a pie chart: one row per slice (a 10 x 10 swatch, the
// name, the share, and two hidden columns with the time and the slice's
// index), largest slice first. Selecting rows highlights their slices in the
// chart and its clone; Edit > Copy puts the selected rows on the clipboard as
// tab-separated text. The chart pushes itself in with SetGraph every time it
// recomputes. Main thread.
class GraphLegend : public QTreeWidget {
    Q_OBJECT
public:
    explicit GraphLegend(QWidget* parent = nullptr);

    // Sets the chart (none allowed) and rebuilds the rows.
    void SetGraph(Graph* graph);
    // Rebuilds every row from the chart; stays disabled without a chart,
    // without slices and after a failed rebuild.
    void Update();
    // Sets every listed slice's highlight to its row's selection, then
    // repaints the chart once.
    void HighlightSlice();
    // The selected rows in display order: name, share and time, tab-separated,
    // each line ended by a line feed. Empty with no row selected.
    virtual QString GetSelectedAsText();
    // Edit > Copy: the copy text on the clipboard. A failure is logged and
    // beeps, the clipboard stays as it was and the program goes on. True.
    bool _EditCopy_Action();
    void _EditSelectAll_Action();
    // The menu bar's handlers of Edit > Copy and Edit > Select All while
    // the legend has the focus.
    Q_INVOKABLE bool EditCopy_Action() { return _EditCopy_Action(); }
    Q_INVOKABLE bool EditSelectAll_Action() {
        _EditSelectAll_Action();
        return true;
    }

    QPointer<Graph> MyGraph;

    // The leading number of a cell's text, read the locale's way (0 when
    // there is none).
    static double LeadingNumber(const QString& text);

protected:
    // Copy and Select All act on the legend while it has the focus; it
    // claims their keys ahead of the menu bar's items of the same keys.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Event_Open();
    // A click on a heading sorts by that column, smallest first; a second
    // click on the same heading turns the order round. Rebuilt rows keep
    // that order.
    void SortByHeading(int column);
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    // The chart's grouping when the rows were built: a selection is kept
    // only within it.
    int mRowsGrouping = -1;
};
