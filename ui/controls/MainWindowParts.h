#pragma once

class QWidget;

// What controls read of the main window that holds them: a control whose
// window implements this is in a main window. The main window implements it.
class MainWindowParts {
public:
    virtual ~MainWindowParts();
    // The segment bar under the window's title; null when it has none.
    virtual QWidget* SegmentedChooser() const = 0;
};
