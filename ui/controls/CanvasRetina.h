#pragma once

#include <QPixmap>
#include <QWidget>

// Shows one picture of the picture factory at its point size in the top-left
// corner: the "@2x" file, drawn at half its pixel size, on a window whose
// scale factor is above 1. Notices at paint time that the window moved to a
// screen of the other density and loads the picture again. Main thread.
class CanvasRetina : public QWidget {
    Q_OBJECT
public:
    explicit CanvasRetina(QWidget* parent = nullptr);

    // Stores the picture name, loads the picture and asks for a repaint.
    void Init(const QString& pictureName);
    // Loads CurrentPic for the window's density.
    void SetGraphics();

    QString BackdropName;
    QPixmap CurrentPic;
    bool RetinaSizedPics = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};
