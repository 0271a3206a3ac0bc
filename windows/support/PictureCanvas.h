#pragma once

#include <QPixmap>
#include <QWidget>

// A transparent canvas whose backdrop is one picture of the resources, drawn
// at its top-left corner at the picture's own size (read once per run
// through the picture factory). It reports the pointer entering and leaving
// it and mouse presses. Main thread.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    // The picture's file in the resources ("icon64.png", "totd07_thisyear.tif").
    PictureCanvas(const QString& file, QWidget* parent);

    QPixmap Backdrop;

Q_SIGNALS:
    void entered();
    void left();
    void pressed(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
