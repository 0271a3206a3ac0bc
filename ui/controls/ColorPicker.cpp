/*
 * A press runs one blocking chain: ShowMenu waits on the menu, and on the chooser if asked for,
 * then writes MyColor and requests a repaint. Painting reads MyColor afresh, so that field is the
 * only state the steps share.
 */
#include "ui/controls/ColorPicker.h"

#include "settings/Colors.h"
#include "ui/controls/UIStyles.h"

#include <QColorDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

ColorPicker::ColorPicker(QWidget* parent) : QWidget(parent) {}

void ColorPicker::Init(const QColor& colour) {
    MyColor = colour;
}

QPixmap ColorPicker::GetIcon(const QColor& colour) {
    QPixmap icon(16, 16);
    // A new pixmap's pixels are undefined, and the disc leaves the corners uncovered.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, 16, 16));
    return icon;
}

void ColorPicker::ShowMenu() {
    QMenu menu(this);
    for (const Colors::NamedColor& pair : Colors::GetColorsSorted()) {
        QAction* entry = menu.addAction(QIcon(GetIcon(pair.second)), pair.first);
        entry->setData(pair.second);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("More Colors..."))->setData(QStringLiteral("Other"));
    Q_EMIT menuAboutToShow(&menu);
    const QAction* chosen = menu.exec(mapToGlobal(QPoint(10, 10)));
    // Null when the menu is dismissed: MyColor stays as it was and no repaint is requested.
    if (!chosen)
        return;
    // Palette entries carry their colour and the chooser entry a string, so the type of the data
    // picks the branch.
    if (chosen->data().typeId() == QMetaType::QString && chosen->data().toString() == QLatin1String("Other")) {
        QColorDialog chooser(MyColor, this);
        chooser.setWindowTitle(QStringLiteral("Choose a Color"));
        chooser.setOption(QColorDialog::DontUseNativeDialog);
        Q_EMIT chooserAboutToShow(&chooser);
        if (chooser.exec() == QDialog::Accepted)
            MyColor = chooser.selectedColor();
        if (MyColor == UIStyles::Colour(0x000000))
            MyColor = UIStyles::Colour(0x010101);
    } else {
        MyColor = chosen->data().value<QColor>();
    }
    update();
}

void ColorPicker::mousePressEvent(QMouseEvent* event) {
    event->accept();
    ShowMenu();
}

void ColorPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(UIStyles::Colour(0x878787), 1));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the half-pixel inset keeps the ring inside: at width 20 the
    // path runs from 0.5 to 19.5 and the stroke from 0 to 20.
    painter.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(MyColor);
    painter.drawEllipse(QRectF(3, 3, width() - 6, height() - 6));
}
