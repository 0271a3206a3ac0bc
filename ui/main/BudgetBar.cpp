/*
 * Paints the bar on a transparent image and returns it, working from its arguments and the shared
 * style alone. With a budget, the track is drawn first, the filled part over it, and the caption
 * on top only under the mouse. Without one, the text comes first, because its measured size
 * decides the frame around it. Both texts go through the same centring helper, which measures them
 * in the painter's current font.
 */
#include "ui/main/BudgetBar.h"

#include "model/money/Currency.h"
#include "model/money/Number.h"
#include "ui/controls/UIStyles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace BudgetBar {

namespace {

constexpr int kTrackInset = 10;
constexpr int kTrackHeight = 5;
constexpr double kCornerRadius = 2.0;  // arcs 4 × 4

// Writes the text centred on the picture: left edge at width / 2 minus half
// its width, baseline a quarter of its line height below the middle.
void drawCentred(QPainter& p, const QString& text, int64_t width, int64_t height, QSizeF* measured = nullptr) {
    // Measures with the painter's own font, so the caller sets the font before the call.
    const QFontMetricsF metrics(p.font());
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    p.drawText(QPointF(double(width) / 2 - w / 2, double(height) / 2 + h / 4), text);
    if (measured)
        *measured = QSizeF(w, h);
}

QFont pixelFont(int pixels) {
    QFont f = UIStyles::GetTextFontMediumSize();
    f.setPixelSize(pixels);
    return f;
}

// "#%": the ratio in hundreds to the nearest whole number; zero is "0%".
QString percent(double ratio) {
    // Halves round away from zero: 0.125 gives 12.5 and so "13%".
    return QString::number(std::llround(ratio * 100)) + QLatin1Char('%');
}

}  // namespace

QString Caption(int64_t used, int64_t budget, bool money) {
    const Number& formatter = Number::Shared();
    const QString budgetText = money ? formatter.FormatMoney(Currency::fromCents(budget), true, false)
                                     : formatter.FormatTime(budget, 6);
    // 54000 s of 36000 s is 1.5, so "150%". The division is done in double; a zero budget would
    // leave no finite ratio to round.
    return percent(double(used) / double(budget)) + QStringLiteral(" of ") + budgetText;
}

QImage CreateBudgetBar(int64_t used, int64_t budget, bool mouseOver, int64_t width, int64_t height, bool money) {
    if (width < 1)
        return QImage();
    QImage picture(int(width), int(std::max<int64_t>(height, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QPen outline(UIStyles::GetTextColorLightGrey(), 1);

    if (budget != 0) {
        // The track is 5 high: for height 20 this gives 7.5, cut to 7, so it covers rows 7 to 11.
        const int trackY = int(double(height) / 2 - 2.5);
        const int trackWidth = int(width) - 2 * kTrackInset;
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRect(kTrackInset, trackY, trackWidth, kTrackHeight), kCornerRadius, kCornerRadius);

        // Use equal to the budget keeps the normal colour. In light mode the hover colour then
        // replaces either one, red included.
        QColor fill = budget < used ? QColor(0xD8, 0x22, 0x41) : UIStyles::GetPrimaryColor();
        if (mouseOver && !UIStyles::IsDarkMode())
            fill = QColor(0xA5, 0xC4, 0xBA);
        if (used > 0) {
            // Capped at the full track: 45 of 60 on a track of 80 fills 60 pixels, and 90 of 60
            // fills 80.
            const int fillWidth = int(double(std::min(used, budget)) / double(budget) * trackWidth);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRect(kTrackInset, trackY, fillWidth, kTrackHeight), kCornerRadius, kCornerRadius);
        }
        if (!mouseOver)
            return picture;

        const QString text = Caption(used, budget, money);
        p.setFont(pixelFont(14));
        p.setPen(UIStyles::GetTextColorDarkGrey());
        drawCentred(p, text, width, height);
        return picture;
    }

    // No budget: a framed invitation, with or without the mouse.
    p.setFont(pixelFont(11));
    p.setPen(UIStyles::GetTextColorMediumGrey());
    QSizeF text;
    drawCentred(p, QStringLiteral("SET BUDGET"), width, height, &text);
    // Leaves 14 pixels on the left and right of the text and 4 above and below.
    const int frameW = int(text.width() + 28);
    const int frameH = int(text.height() + 8);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(double(width) / 2 - frameW / 2.0, double(height) / 2 - frameH / 2.0, frameW, frameH),
                      kCornerRadius, kCornerRadius);
    return picture;
}

}  // namespace BudgetBar
