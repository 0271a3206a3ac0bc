/*
 * Loads pictures by name from the resources folder, caches them by file name, and draws, tints or
 * scales them. A lookup goes through GetPictureByRetina, which forms the file name, asks the cache
 * and turns to the disk only when the cache has nothing. Pictures from disk keep a device-pixel
 * ratio of 1, so a @2x picture reports its full pixel size and PicturePlace halves it for drawing.
 * The cache, the read counter and the draw recorder are statics without a lock, so they belong to
 * a single thread.
 */
#include "core/utils/PictureFactory.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// Keyed by the file name that FileName forms, so the normal and the @2x picture of one name are
// separate entries.
QHash<QString, QPixmap>& cache() {
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

int& diskReads() {
    static int reads = 0;
    return reads;
}

// Throws for a null window; the window overloads of HiDPI_Scale_Picture and NeedsHigherDPImage let
// that through to their caller.
double scaleOf(const QWidget* window) {
    if (!window)
        throw NilObjectException(QStringLiteral("no window"));
    return window->devicePixelRatioF();
}

QPixmap tintedIcon(const QString& maskName, const QColor& colour, bool retina) {
    const QPixmap mask = PictureFactory::GetPictureByRetina(maskName, retina);
    if (mask.isNull())
        throw NilObjectException(QStringLiteral("no mask ") + maskName);
    // The mask is laid over the colour: the colour shows where the mask is transparent and is
    // hidden where it is opaque.
    QImage icon(mask.size(), QImage::Format_ARGB32_Premultiplied);
    icon.fill(colour);
    QPainter painter(&icon);
    painter.drawPixmap(0, 0, mask);
    painter.end();
    return QPixmap::fromImage(icon, Qt::NoOpaqueDetection);
}

}  // namespace

namespace PictureFactory {

QString FileName(const QString& name, bool retina) {
    QString file = name;
    if (!file.contains(QLatin1Char('.')))
        file += QStringLiteral(".png");
    if (retina)
        file.replace(file.indexOf(QLatin1Char('.')), 1, QStringLiteral("@2x."));
    return file;
}

QPixmap GetPicture(const QString& name, const QWidget* window, bool trayIcon, bool screenResolution) {
    try {
        // No window is a standard-density window for the file choice; the
        // scaling step below refuses it, as it refuses it there.
        if (!window && !trayIcon && !screenResolution)
            return {};
        return GetPicture(name, window ? window->devicePixelRatioF() : 1.0, trayIcon, screenResolution);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        return {};
    }
}

QPixmap GetPicture(const QString& name, double scaleFactor, bool trayIcon, bool screenResolution) {
    try {
        const bool retina = isRetina(scaleFactor);
        // Either flag returns the file chosen for the density unscaled; otherwise the standard
        // file is scaled, so at factor 2 a picture of 16 by 16 pixels comes back as 32 by 32.
        if (trayIcon || screenResolution)
            return GetPictureByRetina(name, retina);
        return HiDPI_Scale_Picture(GetPictureByRetina(name, false), scaleFactor);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        return {};
    }
}

QPixmap GetPictureByRetina(const QString& name, bool retina) {
    try {
        const QString file = FileName(name, retina);
        const QPixmap cached = GetCachedPicture(file);
        if (!cached.isNull())
            return cached;
        return GetPictureFromDisk(file, retina);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        return {};
    }
}

// Here retina only picks the folder; fileName must already carry the @2x that FileName adds.
QPixmap GetPictureFromDisk(const QString& fileName, bool retina) {
    try {
        const FolderItem resources = Utils::GetAppResourcesFolder();
        if (resources.isNil() || !resources.isFolder()) {
            Debug::Warning(QStringLiteral("Couldn't find resources folder for graphics"), 4);
            return {};
        }
        const FolderItem folder = resources.child(retina ? QStringLiteral("@2x") : QStringLiteral("Normal"));
        if (!folder.isFolder()) {
            Debug::Warning(QStringLiteral("Couldn't find graphics folder for graphics"), 4);
            return {};
        }
        // Counted before the load, so a file that turns out to be missing counts too.
        ++diskReads();
        QPixmap picture;
        // The tips pages keep some of their pictures as TIFF files.
        const bool tiff = fileName.endsWith(QStringLiteral(".tif"), Qt::CaseInsensitive);
        picture.load(folder.child(fileName).nativePath(), tiff ? "TIFF" : "PNG");
        // Qt gives a file named "@2x" a device-pixel ratio of 2 by itself;
        // drawing places these pictures through their destination rectangle,
        // so the ratio must stay 1 (else they would shrink twice).
        picture.setDevicePixelRatio(1.0);
        picture = ModernizePicture(picture);
        SetCachedPicture(picture, fileName);
        if (picture.isNull())
            Debug::Warning(QStringLiteral("Couldn't find ") + fileName + QStringLiteral(" on disk"), 3);
        return picture;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        return {};
    }
}

QPixmap GetCachedPicture(const QString& fileName) {
    return cache().value(fileName);
}

// Null pictures are not stored, because a null from GetCachedPicture means "not cached". A missing
// file is therefore looked for on disk, and warned about, at each request.
void SetCachedPicture(const QPixmap& picture, const QString& fileName) {
    if (!picture.isNull())
        cache().insert(fileName, picture);
}

int DiskReads() {
    return diskReads();
}

namespace {
DrawRecorder& drawRecorder() {
    static DrawRecorder recorder;
    return recorder;
}
}  // namespace

void SetDrawRecorder(DrawRecorder recorder) {
    drawRecorder() = std::move(recorder);
}

void DrawPicture(bool retina, const QString& name, QPainter& painter, int x, int y) {
    try {
        const QPixmap picture = GetPictureByRetina(name, retina);
        if (picture.isNull()) {
            Debug::Warning(QStringLiteral("Missing graphic for ") + name, 3);
            return;
        }
        DrawPictureFromSuppliedPicture(retina, picture, painter, x, y, name);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("PictureFactory.DrawPicture"), 3, std::current_exception());
    }
}

// A negative y asks for vertical centring, worked out in points: a retina picture 32 pixels high
// is 16 points, so in a height of 22 it gets y = 11 - 8 + 1 = 4. The height is cut to whole points
// for centring only; 33 pixels centre as 16 points but are drawn 16.5 high.
QRectF PicturePlace(bool retina, const QSize& pixelSize, int graphicsHeight, int x, int y) {
    const int pointHeight = retina ? int(pixelSize.height() / 2.0) : pixelSize.height();
    if (y < 0)
        y = int(graphicsHeight / 2.0 - pointHeight / 2.0 + 1.0);
    if (retina)
        return QRectF(x, y, pixelSize.width() * 0.5, pixelSize.height() * 0.5);
    return QRectF(x, y, pixelSize.width(), pixelSize.height());
}

void DrawPictureFromSuppliedPicture(bool retina, const QPixmap& picture, QPainter& painter, int x, int y) {
    DrawPictureFromSuppliedPicture(retina, picture, painter, x, y, QString());
}

void DrawPictureFromSuppliedPicture(bool retina, const QPixmap& picture, QPainter& painter, int x, int y,
                                    const QString& label) {
    try {
        if (picture.isNull())
            throw NilObjectException(QStringLiteral("no picture"));
        // The recorder gets x and y as passed in, so a y that asks for centring is recorded as the
        // negative number.
        if (const DrawRecorder& recorder = drawRecorder())
            recorder(label, x, y);
        const QRectF place = PicturePlace(retina, picture.size(), painter.window().height(), x, y);
        painter.drawPixmap(place, picture, QRectF(picture.rect()));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("PictureFactory.DrawPictureFromSuppliedPicture"), 3,
                          std::current_exception());
    }
}

// A missing mask throws NilObjectException to the caller, where the lookups by name return a null
// picture; GetClientIcon does the same.
QPixmap GetProjectIcon(const QColor& colour, bool retina) {
    return tintedIcon(ColourScheme::IsDarkMode() ? QStringLiteral("project_icon_mask_darkmode")
                                             : QStringLiteral("project_icon_mask"),
                      colour, retina);
}

QPixmap GetClientIcon(const QColor& colour, bool retina) {
    return tintedIcon(QStringLiteral("client_icon_mask"), colour, retina);
}

QPixmap HiDPI_Scale_Picture(const QPixmap& picture, const QWidget* window) {
    return HiDPI_Scale_Picture(picture, scaleOf(window));
}

QPixmap HiDPI_Scale_Picture(const QPixmap& picture, double scaleFactor) {
    if (!NeedsHigherDPImage(scaleFactor) || picture.isNull())
        return picture;
    // Cut to whole pixels: a width of 17 at factor 1.5 gives 25, not 26. A factor below 1 shrinks
    // the picture.
    const int width = int(std::trunc(scaleFactor * picture.width()));
    const int height = int(std::trunc(scaleFactor * picture.height()));
    QImage scaled(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show through the transparent parts of
    // the picture.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, width, height), picture, picture.rect());
    painter.end();
    return QPixmap::fromImage(scaled);
}

QPixmap HiDPI_Scale_Picture_TrayIcon(const QPixmap& picture, const QWidget*) {
    return picture;
}

QPixmap ModernizePicture(const QPixmap& picture) {
    if (picture.isNull() || picture.hasAlphaChannel())
        return picture;
    // Without NoOpaqueDetection Qt would turn an all-opaque picture back into
    // one without alpha.
    return QPixmap::fromImage(picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                              Qt::NoOpaqueDetection);
}

bool isRetina(const QWidget* window) {
    try {
        return window && isRetina(window->devicePixelRatioF());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("PictureFactory.isRetina"), 3, std::current_exception());
        return false;
    }
}

// Any factor above 1 picks the @2x files, 1.25 as well as 2.
bool isRetina(double scaleFactor) {
    return scaleFactor > 1.0;
}

bool NeedsHigherDPImage(const QWidget* window) {
    return NeedsHigherDPImage(scaleOf(window));
}

// Differs from isRetina below 1: at 0.75 a picture is scaled, but from the standard file.
bool NeedsHigherDPImage(double scaleFactor) {
    return scaleFactor != 1.0;
}

QIcon ImageNamed(const QString& name) {
    QIcon ours;
    for (const bool retina : {false, true}) {
        const QPixmap picture = GetPictureByRetina(name, retina);
        if (!picture.isNull())
            ours.addPixmap(picture);
    }
    // The desktop theme's icon of that name wins where there is one; the program's own pictures,
    // in whichever densities were found, are the fallback.
    return QIcon::fromTheme(name, ours);
}

}  // namespace PictureFactory
