#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A canvas whose background is a cached picture of a two-colour gradient,
// top to bottom or left to right, with an optional A7A7A7 line along its top
// row and DFDFDF line along its bottom row. The picture is rebuilt only when
// the size changes; before Init the canvas shows nothing. Main thread.
class CanvasGradient : public QWidget {
    Q_OBJECT
public:
    explicit CanvasGradient(QWidget* parent = nullptr);

    void Init(const QColor& startColor, const QColor& endColor, bool sideways, bool lineOnTop,
              bool lineOnBottom);
    // Builds the picture anew for the current size.
    void RecacheGradient();

    QColor EndColor;
    bool LineOnBottom = false;
    bool LineOnTop = false;
    // The cached gradient; null before Init.
    QPixmap p;
    bool Sideways = false;
    QColor StartColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};
