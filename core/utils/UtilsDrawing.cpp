/*
 * Measures text off screen and uses the results to place labels, and also paints gradients and
 * shades colours. The measuring functions build a font, bind its metrics to a throwaway picture
 * and strip line ends before measuring. Label centring relies on the height measured this way, so
 * a change to that measurement moves labels too. Fractions are cut off, not rounded, when results
 * become whole points.
 */
#include "core/utils/UtilsDrawing.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Line ends are removed without a space in their place, so "ab\ncd" is measured as "abcd".
QString oneLine(const QString& text) {
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    QString line = text;
    return line.remove(lineEnds);
}

// Each measurement sets up its own font on a 1 x 1 picture; nothing is kept
// between calls.
QFont measuringFont(const QString& fontName, int size, bool bold, bool italic) {
    QFont font(fontName);
    // A size of 0 or less keeps the default size of the font.
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace

namespace Utils {

int GetStringHeight(const QString& text, const QString& fontName, int size) {
    try {
        QImage picture(1, 1, QImage::Format_ARGB32);
        const QFontMetricsF metrics(measuringFont(fontName, size, false, false), &picture);
        // The very wide rectangle keeps word wrap from starting a second line for texts of
        // ordinary length.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 999999, 1e9), Qt::TextWordWrap,
                                                   oneLine(text));
        return int(bounds.height() + 2);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetStringHeight", 3, &e);
        return 0;
    }
}

int GetStringWidth(const QString& text, const QString& fontName, int size, bool compressed,
                   bool bold, bool italic) {
    QImage picture(1, 1, QImage::Format_ARGB32);
    const QFontMetricsF metrics(measuringFont(fontName, size, bold, italic), &picture);
    const QString line = oneLine(text);
    int width = int(metrics.horizontalAdvance(line));
    // Ten characters measuring 57 give 57 - 9 = 48.
    if (compressed)
        width = int(width - 0.9 * line.length());
    return width;
}

int GetWidestStringWidth(const QStringList& texts, const QString& fontName, int size, bool bold, int enough) {
    QImage picture(1, 1, QImage::Format_ARGB32);
    const QFontMetricsF metrics(measuringFont(fontName, size, bold, false), &picture);
    int widest = 0;
    for (const QString& text : texts) {
        // Only texts with a line end pay for the cleaned copy.
        const bool breaks = text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
        widest = std::max(widest, int(metrics.horizontalAdvance(breaks ? oneLine(text) : text)));
        // After this early stop the result shows only that `enough` was reached; a later text may
        // be wider.
        if (widest >= enough)
            break;
    }
    return widest;
}

void AlignVertically(QLabel* label, const QWidget* rectangle) {
    if (!label || !rectangle)
        throw NilObjectException("Utils.AlignVertically");
    const int height = GetStringHeight(label->text(), label->font().family(),
                                       int(label->font().pointSizeF()));
    const QRect area = rectangle->geometry();
    // Both geometries are relative to the parent widget, so the two need the same parent. With
    // area top 10, area height 40 and text height 17, the top is 10 + 20 - 8.5 = 21.5, cut to 21.
    const int top = int(area.top() + area.height() / 2.0 - height / 2.0);
    label->setGeometry(label->x(), top, label->width(), height);
}

void PaintGradient(QPainter& painter, const QSize& area, const QColor& first, const QColor& second,
                   bool acrossWidth) {
    const int length = acrossWidth ? area.width() : area.height();
    painter.save();
    // Runs from the far edge back to 0, both included, so a length of 100 draws 101 lines.
    for (int n = std::max(length, 0); n >= 0; --n) {
        // An area without extent has only the line at 0, in the first colour.
        const double toSecond = length > 0 ? double(n) / length : 0.0;
        // At n = 25 of 100, a channel going from 0 to 200 becomes 50.
        auto mix = [toSecond](int a, int b) { return int(a * (1.0 - toSecond) + b * toSecond); };
        painter.setPen(QColor(mix(first.red(), second.red()), mix(first.green(), second.green()),
                              mix(first.blue(), second.blue())));
        if (acrossWidth)
            painter.drawLine(n, 0, n, area.height());
        else
            painter.drawLine(-1, n, area.width(), n);
    }
    painter.restore();
}

QColor Lighten(const QColor& colour, int amount) {
    auto part = [amount](int value) { return std::clamp(value + amount, 0, 255); };
    return QColor(part(colour.red()), part(colour.green()), part(colour.blue()));
}

}  // namespace Utils
