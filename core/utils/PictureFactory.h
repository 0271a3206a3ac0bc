#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <functional>

class QColor;
class QPainter;
class QWidget;

// The pictures the windows and controls draw: PNG files in the resources
// folder (Utils::GetAppResourcesFolder), "Normal" for standard resolution and
// "@2x" for double resolution (twice the pixel width and height). A short
// name ("close") becomes a file name ("close.png", "close@2x.png"); each
// file is read once and kept in a cache for the life of the program, so
// painting code may ask on every paint. Scaled pictures and tinted icons are
// made anew on each call and belong to the caller.
//
// A window's scale factor is its devicePixelRatioF(). An "@2x" picture is
// drawn into half its pixel size through the destination rectangle; its own
// device-pixel ratio stays 1.
//
// Main thread only (the cache has no lock).
namespace PictureFactory {

// The file name of a picture name: ".png" appended to a name without any
// point; for the double-resolution file the first point then becomes "@2x.".
// Also the cache key.
QString FileName(const QString& name, bool retina);

// The picture for a window: with trayIcon or screenResolution set, the file
// of the window's density unchanged; otherwise the standard file scaled to the
// window's scale factor. A null pixmap when missing or after an error.
QPixmap GetPicture(const QString& name, const QWidget* window, bool trayIcon, bool screenResolution);
// The same for a scale factor (the rule behind the window form).
QPixmap GetPicture(const QString& name, double scaleFactor, bool trayIcon, bool screenResolution);

// The cached picture of that resolution, read from disk at the first request.
// A null pixmap when missing.
QPixmap GetPictureByRetina(const QString& name, bool retina);
// Reads a file (already a file name) from "Normal" or "@2x", stores it in the
// cache when it exists, and logs what is missing (level 4 for the folders,
// level 3 for the file) on every failed request.
QPixmap GetPictureFromDisk(const QString& fileName, bool retina);
QPixmap GetCachedPicture(const QString& fileName);
// Stores nothing for a null pixmap.
void SetCachedPicture(const QPixmap& picture, const QString& fileName);
// How many picture files have been read from disk so far.
int DiskReads();

// Draws the named picture at its point size (DrawPictureFromSuppliedPicture);
// logs "Missing graphic for " + name when there is none.
void DrawPicture(bool retina, const QString& name, QPainter& painter, int x, int y);
// Draws a picture at x, y at its point size; a negative y centres it
// vertically on the painter's window, one pixel below the exact centre.
void DrawPictureFromSuppliedPicture(bool retina, const QPixmap& picture, QPainter& painter, int x,
                                    int y);
// The same, named for the draw recorder (a built icon, say "project icon").
void DrawPictureFromSuppliedPicture(bool retina, const QPixmap& picture, QPainter& painter, int x, int y,
                                    const QString& label);
// Tests watch what is drawn: the recorder hears the name (or the label; ""
// for an unnamed supplied picture), x and y as given of every draw that
// finds its picture. None by default.
using DrawRecorder = std::function<void(const QString& name, int x, int y)>;
void SetDrawRecorder(DrawRecorder recorder);
// Where DrawPictureFromSuppliedPicture puts a picture of that pixel size in
// graphics of that height.
QRectF PicturePlace(bool retina, const QSize& pixelSize, int graphicsHeight, int x, int y);

// A new picture of the mask's size: the colour shows where the mask is
// transparent, the mask where it is opaque. The project icon takes the dark
// mask in dark mode. Throws NilObjectException when the mask is missing.
QPixmap GetProjectIcon(const QColor& colour, bool retina);
QPixmap GetClientIcon(const QColor& colour, bool retina);

// The picture itself when the window's scale factor is 1; otherwise a new
// picture stretched to trunc(factor x size). Throws NilObjectException for
// no window.
QPixmap HiDPI_Scale_Picture(const QPixmap& picture, const QWidget* window);
QPixmap HiDPI_Scale_Picture(const QPixmap& picture, double scaleFactor);
QPixmap HiDPI_Scale_Picture_TrayIcon(const QPixmap& picture, const QWidget* window);

// A picture without an alpha channel becomes an alpha-channel copy
// (premultiplied ARGB); others, and null, come back unchanged.
QPixmap ModernizePicture(const QPixmap& picture);

// True when the window's scale factor is above 1; false for no window.
bool isRetina(const QWidget* window);
bool isRetina(double scaleFactor);
// True when the window's scale factor is not 1. Throws NilObjectException
// for no window.
bool NeedsHigherDPImage(const QWidget* window);
bool NeedsHigherDPImage(double scaleFactor);

// A named image of the desktop's icon theme, else our picture of that name
// (both resolutions); a null icon when neither exists.
QIcon ImageNamed(const QString& name);

}  // namespace PictureFactory
