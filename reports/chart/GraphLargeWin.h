#pragma once

#include "ui/controls/BWWindow.h"

class GraphClone;

// "Quick Report Pie Chart": the report window's chart in a resizable window
// of its own. Its one control, TheGraph, fills the window; closing the window
// detaches the clone from its parent. Main thread.
class GraphLargeWin : public BWWindow {
    Q_OBJECT
public:
    explicit GraphLargeWin(QWidget* parent = nullptr);

    GraphClone* TheGraph() const { return mGraph; }
    // The menu item Close.
    void _Close_Action();

protected:
    void Event_Open() override;
    // Detaches the clone; never stops the close.
    bool Event_CancelClose();
    void closeEvent(QCloseEvent* event) override;
    // TheGraph keeps its distances to all four edges.
    void resizeEvent(QResizeEvent* event) override;

private:
    GraphClone* mGraph = nullptr;
};
