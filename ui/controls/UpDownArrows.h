#pragma once

#include <QWidget>

// The small pair of arrows (13 by 23 points): a press on the upper half
// raises Up, on the lower half Down. One step per press. Main thread.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 13;
    static constexpr int kHeight = 23;

    explicit UpDownArrows(QWidget* parent = nullptr);

Q_SIGNALS:
    void Up();
    void Down();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // -1 none, 0 upper, 1 lower half pressed.
    int mPressed = -1;
};
