#pragma once

#include <QRect>
#include <QWidget>

// Fills the title-bar area of the away window in the primary colour: each
// rectangle it is asked to paint is filled from that rectangle's left edge
// over the whole width of the window, at the rectangle's top and height. The
// away window decides where the view sits. Main thread.
class TitleBarView : public QWidget {
    Q_OBJECT
public:
    explicit TitleBarView(QWidget* parent = nullptr);

    // The area filled for a rectangle asked to be painted.
    static QRect FillArea(const QRect& asked, int windowWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
};
