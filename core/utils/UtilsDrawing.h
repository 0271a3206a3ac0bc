#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <limits>

class QLabel;
class QPainter;
class QSize;
class QWidget;

// Text measurement without a window, label centring, gradients and colour
// shading. Main thread.
namespace Utils {

// Height in points of the text set on one line (line ends removed) in the
// font at the size, plus 2. 0 after an unexpected error (logged).
int GetStringHeight(const QString& text, const QString& fontName, int size);

// Width in points of the text on one line; with compressed, 0.9 point less
// for every character. Errors reach the caller.
int GetStringWidth(const QString& text, const QString& fontName, int size, bool compressed,
                   bool bold, bool italic);

// The width GetStringWidth gives the widest of the texts (regular, not
// compressed, not italic unless asked), measured with one set of metrics; 0
// for no texts. Measuring stops at the first text at least `enough` wide.
int GetWidestStringWidth(const QStringList& texts, const QString& fontName, int size, bool bold,
                         int enough = std::numeric_limits<int>::max());

// Gives the label the height of its text and centres it vertically on the
// rectangle control; its left and width stay.
void AlignVertically(QLabel* label, const QWidget* rectangle);

// Fills an area with a gradient from the first colour (left or top edge) to
// the second (right or bottom edge), one line per point; acrossWidth picks
// the direction. An area without extent gets one line of the first colour.
void PaintGradient(QPainter& painter, const QSize& area, const QColor& first, const QColor& second,
                   bool acrossWidth);

// Adds the amount to red, green and blue (negative darkens), each kept within
// 0 to 255; the result is opaque.
QColor Lighten(const QColor& colour, int amount);

}  // namespace Utils
