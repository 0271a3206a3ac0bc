#pragma once

#include "ui/controls/MainWindowParts.h"

#include <QWidget>

class QLabel;

// The one window the program shows until the main window exists: a line of
// text. Like the main window it captures the system's fill and frame colours
// into UIStyles each time it paints, and it answers what controls ask of a
// main window (its segment bar, an empty strip under the title here).
class MainWindowStandIn : public QWidget, public MainWindowParts {
    Q_OBJECT
public:
    explicit MainWindowStandIn(const QString& text, QWidget* parent = nullptr);

    QWidget* SegmentedChooser() const override { return m_segmentedChooser; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_text;
    QWidget* m_segmentedChooser;
};
