/*
 * Loads a named picture for the window's pixel density and paints it at the top left. Init and a
 * density change noticed in paintEvent both go through SetGraphics, which sets the picture and its
 * density flag together, because paintEvent chooses the drawn size by that flag.
 */
#include "ui/controls/CanvasRetina.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "platform/RuntimeException.h"

#include <QPainter>

CanvasRetina::CanvasRetina(QWidget* parent) : QWidget(parent) {}

void CanvasRetina::Init(const QString& pictureName) {
    BackdropName = pictureName;
    SetGraphics();
    update();
}

void CanvasRetina::SetGraphics() {
    try {
        CurrentPic = PictureFactory::GetPicture(BackdropName, window(), false, true);
        // Set after the picture: if the load throws on a density change, the old picture keeps its
        // matching flag and the next paint tries again.
        RetinaSizedPics = PictureFactory::isRetina(window());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CanvasRetina.SetGraphics"), 3, std::current_exception());
    }
}

void CanvasRetina::paintEvent(QPaintEvent*) {
    try {
        if (CurrentPic.isNull())
            return;
        // The widget does not erase its background, so the area is cleared
        // here (transparent, showing what lies behind).
        if (PictureFactory::isRetina(window()) != RetinaSizedPics)
            SetGraphics();
        if (CurrentPic.isNull())
            return;
        QPainter painter(this);
        // A picture of 200 x 100 pixels fills 100 x 50 points here.
        if (RetinaSizedPics)
            painter.drawPixmap(QRectF(0, 0, CurrentPic.width() / 2.0, CurrentPic.height() / 2.0), CurrentPic,
                               QRectF(CurrentPic.rect()));
        else
            painter.drawPixmap(0, 0, CurrentPic);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CanvasRetina.Paint"), 3, std::current_exception());
    }
}
