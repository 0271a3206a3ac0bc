#pragma once

#include <QColor>
#include <QWidget>

// A thin separator line: the whole control filled with one colour. Its
// thickness is the control's height or width. Main thread.
class LineStraight : public QWidget {
    Q_OBJECT
public:
    explicit LineStraight(QWidget* parent = nullptr);

    // The fill colour; opaque black (the initial value) means "not set" and
    // paints in UIStyles::GetFrameColor.
    QColor LineColor = QColor(0, 0, 0);

    // The colour painted now.
    QColor PaintColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
