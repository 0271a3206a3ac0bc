#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QColorDialog;
class QMenu;

// A circular swatch of a project colour: a grey ring over the whole control
// and a disc of MyColor inset by 3 pixels. A press opens a menu of the sorted
// palette and "More Colors...", which opens the colour chooser; the choice
// goes into MyColor (never opaque black: the chooser's black becomes 010101,
// since black means "no colour" to the project reader). The owner reads
// MyColor; the picker raises nothing. Main thread.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);

    // Sets MyColor without redrawing.
    void Init(const QColor& colour);
    // A new 16 x 16 picture with a disc of the colour touching its edges.
    static QPixmap GetIcon(const QColor& colour);
    // Shows the colour menu 10 pixels right of and below the control's
    // top-left corner and applies the choice.
    void ShowMenu();

    QColor MyColor = QColor(0, 0, 0);

Q_SIGNALS:
    // For tests and owners that drive the picker: the menu and the chooser
    // just before they run.
    void menuAboutToShow(QMenu* menu);
    void chooserAboutToShow(QColorDialog* chooser);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
