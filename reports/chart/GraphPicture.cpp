// The pie chart's picture, its mouse handling and its copy command.
#include "reports/chart/Graph.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "model/money/Number.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/WindowBackgroundDrag.h"
#include "reports/chart/GraphClone.h"
#include "ui/controls/UIStyles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The chart's lists run in parallel, one entry per slice, and a list that is too short is reported
// here by name, as in "Colors: index 3 of 3", instead of being read past its end. The reference
// returned points into the list, so it holds only until that list is changed.
template <typename T>
const T& checkedAt(const QList<T>& list, qsizetype index, const char* what) {
    if (index < 0 || index >= list.size())
        throw OutOfBoundsException(QStringLiteral("%1: index %2 of %3").arg(QLatin1String(what)).arg(index).arg(list.size()));
    return list[index];
}

// The framework's alpha 220 (0 opaque, 255 clear) as a Qt alpha.
constexpr float kPlaceholderAlpha = (255 - 220) / 255.0f;

// A wedge of the pie's ellipse. Angles in radians, clockwise on screen from
// 3 o'clock; Qt's arcs count degrees anticlockwise, so both are negated.
QPainterPath wedge(const QPointF& centre, double width, double height, double start, double arc) {
    // The path starts at the centre, arcTo adds the straight edge out to the arc, and closeSubpath
    // adds the one back. With start 0 and an arc of PI / 2, Qt gets 0 and -90 degrees: the quarter
    // from 3 o'clock down to 6 o'clock.
    const QRectF box(centre.x() - width / 2.0, centre.y() - height / 2.0, width, height);
    QPainterPath path(centre);
    path.arcTo(box, -start * 180.0 / M_PI, -arc * 180.0 / M_PI);
    path.closeSubpath();
    return path;
}

// The mask's grey level as alpha: black keeps, white hides.
QImage maskAsAlpha(const QPixmap& mask) {
    QImage grey = mask.toImage().convertToFormat(QImage::Format_Grayscale8);
    QImage alpha(grey.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Black (0) becomes 255, white (255) becomes 0 and a mid grey of 128 becomes 127, so
            // soft mask edges stay soft. The colour channels are 0, which is a valid premultiplied
            // value for every alpha.
            const int a = 255 - in[x];
            out[x] = qRgba(0, 0, 0, a);
        }
    }
    return alpha;
}

// An image without an alpha channel, such as the RGB32 one from CopyPicture, cannot hold
// transparency and is given a white ground instead.
void clearPicture(QImage& target) {
    target.fill(target.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white));
}

}  // namespace

// Takes a fraction, not a percentage: 0.123 gives "12.3%", 0.005 gives ".5%" and 0 gives ".0%" in
// a locale with a decimal point. Only a zero directly before the decimal point goes, so 10.5 keeps
// its digits, and -0.004 becomes "-.4%" with its sign kept.
QString Graph::FormatShare(double share) {
    // "###.0%": one decimal, no leading zero before the decimal point.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(share * 100.0, 'f', 1);
    // The zero in the locale's own digits: Arabic or Devanagari figures
    // drop it as Latin ones do.
    const QString zero = locale.zeroDigit();
    const QString minus = locale.negativeSign();
    const QString zeroPoint = zero + locale.decimalPoint();
    if (text.startsWith(zeroPoint))
        text.remove(0, zero.size());
    else if (text.startsWith(minus + zeroPoint))
        text.remove(minus.size(), zero.size());
    return text + QStringLiteral("%");
}

// Pixels per widget unit. The picture and the hit test both work in pixels, so mouse positions
// have to be multiplied by this before they are compared with the pie's size.
double Graph::ScaleFactor() const {
    if (ScaleFactorOverride > 0)
        return ScaleFactorOverride;
    return window()->devicePixelRatioF();
}

int Graph::GetPieWidth() const {
    return static_cast<int>(kPieSizePoints * ScaleFactor());
}

int Graph::GetPieHeight() const {
    return static_cast<int>(kPieSizePoints * ScaleFactor());
}

// Both drawing methods build the chart in an image of their own and clear the target only near the
// end. A failure before that is logged and leaves the target as the caller filled it: transparent
// from paintEvent, white from CopyPicture.
void Graph::GetPiePicture(QImage& target, double) {
    try {
        // One slice is the whole pie in its record's colour; a chart with
        // nothing to show, or whose slices hold no time between them (timers
        // just started, expenses alone), draws the placeholder: no slice is
        // the whole of nothing.
        if (Values.isEmpty() || TotalValues == 0)
            drawPlaceholder(target);
        else
            drawSlices(target);
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.GetPiePicture"), 3, e);
    }
}

void Graph::drawPlaceholder(QImage& target) {
    const int w = GetPieWidth();
    const int h = GetPieHeight();
    QImage picture(target.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor disc = QColor::fromHsvF(0, 0, 0.71f);
        disc.setAlphaF(kPlaceholderAlpha);
        p.setBrush(disc);
        p.drawEllipse(QRectF(InsetLeft, InsetTop, w, h));
        QColor slice = QColor::fromHsvF(0, 0, 0.7f);
        slice.setAlphaF(kPlaceholderAlpha);
        p.setBrush(slice);
        // The start of 10 radians is about 573 degrees, which is one full turn and 213 degrees, so
        // the wedge begins a little past 9 o'clock in the upper left and spans 36 degrees. It lies
        // over the translucent disc, so the two blend there.
        p.drawPath(wedge(QPointF(w / 2.0 + InsetLeft, h / 2.0 + InsetTop), w, h, 10.0, 0.2 * PI));
    }
    clearPicture(target);
    QPainter out(&target);
    // The disc is placed at the insets already: the picture goes in at the
    // origin, so the disc lies where the pie does and inside the chart.
    out.drawImage(0, 0, picture);
}

void Graph::drawSlices(QImage& target) {
    const int w = GetPieWidth();
    const int h = GetPieHeight();
    const double s = ScaleFactor();
    QImage slices(target.size(), QImage::Format_ARGB32_Premultiplied);
    slices.fill(UIStyles::IsDarkMode() ? UIStyles::FillColorTrue() : QColor(Qt::white));
    {
        QPainter p(&slices);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Slices follow each other clockwise from DefaultAngle in list order. FindSlice walks the
        // values from the same angle in the same order; change one and the other must follow, or
        // the pointer picks the wrong slice.
        double a = DefaultAngle;
        for (qsizetype i = 0; i < Values.size(); ++i) {
            double f = TotalValues != 0 ? Values[i] / TotalValues : 1.0;
            if (f == 1.0)
                f = 0.9999;
            const double arc = 2.0 * f * PI;
            const double start = a;
            a += arc;
            QColor fill = checkedAt(Colors, i, "Colors");
            int dx = 0;
            int dy = 0;
            // A highlighted slice gets full saturation and more brightness, and is moved outwards
            // along the middle of its arc. With start 0 and an arc of PI / 2 the middle is PI / 4,
            // so 4 * 0.707 = 2.83 is cut to 2 pixels right and 2 down.
            if (checkedAt(Highlight, i, "Highlight")) {
                float hue = fill.hsvHueF();
                if (hue < 0)
                    hue = 0;  // a grey has no hue: take red's
                // A brightness above 1 is taken as 1.
                fill = QColor::fromHsvF(hue, 1.0f, std::min(1.0f, fill.valueF() + 0.3f));
                const double m = start + arc / 2.0;
                dx = static_cast<int>(4.0 * std::cos(m));
                dy = static_cast<int>(4.0 * std::sin(m));
            }
            p.setBrush(fill);
            const QPointF centre(w / 2.0 + dx + InsetLeft, h / 2.0 + dy + InsetTop);
            // A slice of the whole is the whole disc: a wedge of nearly a
            // turn would leave a seam at its edges.
            if (TotalValues != 0 && Values[i] == TotalValues)
                p.drawEllipse(centre, w / 2.0, h / 2.0);
            else
                p.drawPath(wedge(centre, w, h, start, arc));
        }
    }

    const QPixmap maskPicture = PictureFactory::GetPicture(QStringLiteral("pie_mask"), s, false, false);
    if (maskPicture.isNull())
        throw NilObjectException(QStringLiteral("missing picture pie_mask"));
    // Everything outside the mask picture is hidden too.
    QImage mask(slices.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.drawImage(QPointF(-2.0 * s, -5.0 * s), maskAsAlpha(maskPicture));
    }
    {
        QPainter p(&slices);
        // DestinationIn multiplies what is already drawn by the mask's alpha and takes no colour
        // from the mask. The mask has the size of the whole image because pixels that the drawn
        // image does not cover would be left unchanged.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }

    clearPicture(target);
    QPainter out(&target);
    out.drawImage(0, 0, slices);
    if (!HelpText.isEmpty()) {
        out.setRenderHint(QPainter::TextAntialiasing);
        out.setPen(UIStyles::GetTextColorDarkGrey());
        QFont font = out.font();
        // The target still counts plain pixels here, as paintEvent sets its device pixel ratio
        // only afterwards, so the font has to be enlarged by hand to match the pie.
        font.setPointSizeF(font.pointSizeF() * s);
        out.setFont(font);
        const QFontMetricsF metrics(font, &target);
        // HelpY is the baseline of the first line, not its top; each further line of the tag goes
        // one line spacing lower.
        double y = HelpY;
        for (const QString& line : HelpText.split(QLatin1Char('\n'))) {
            out.drawText(QPointF(Helpx, y), line);
            y += metrics.lineSpacing();
        }
    }
}

void Graph::paintEvent(QPaintEvent*) {
    const double s = ScaleFactor();
    // The image is sized in device pixels and drawn in pixel coordinates. Setting the ratio after
    // the drawing maps it back to the widget's own size; set earlier, it would scale everything a
    // second time.
    QImage picture(static_cast<int>(width() * s), static_cast<int>(height() * s),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    GetPiePicture(picture, 0);
    // The canvas itself is transparent: its parent's background is the fill.
    picture.setDevicePixelRatio(s);
    QPainter p(this);
    p.drawImage(QPointF(0, 0), picture);
    p.end();
    // Sent after every paint, once the painter has ended, so slots run with no painter open on the
    // widget.
    Q_EMIT JustUpdated();
}

// ---------------------------------------------------------------- interaction

int Graph::FindSlice(int x, int y) const {
    if (Values.isEmpty())
        return 0;
    const double w = GetPieWidth();
    const double h = GetPieHeight();
    // Only the direction from the pie's centre counts, not the distance, so a point outside the
    // disc also finds a slice. An empty chart gives 0 as well, so callers must check for slices
    // before using the index.
    const double u = std::trunc(x - w / 2.0 - InsetLeft);
    const double v = std::trunc(y - h / 2.0 - InsetTop);
    // The angle clockwise from the first slice's edge, brought into 0 to 360 degrees. A result of
    // -400.7 is cut to whole degrees, becomes -40 and then 320.
    double d = (std::atan2(v, u) - DefaultAngle) * 180.0 / PI;
    if (std::abs(d) > 360)
        d = static_cast<double>(static_cast<long long>(d) % 360);
    if (d < 0)
        d += 360;
    // The angle as an amount of time. Straight below the centre with DefaultAngle 0 is 90 degrees,
    // so a Total of 200 gives 50; with values 40 and 160 the running sum passes that at the second
    // slice, index 1.
    const double threshold = d / 360.0 * Total;
    double sum = 0;
    for (qsizetype i = 0; i < Values.size(); ++i) {
        sum += Values[i];
        if (sum >= threshold)
            return static_cast<int>(i);
    }
    return 0;
}

void Graph::DisplayHelpTag(int index) {
    if (Values.isEmpty()) {
        HelpText.clear();
        return;
    }
    const double value = checkedAt(Values, index, "Values");
    // With no time at all, no slice holds a share of it.
    const double share = Total != 0 ? value / Total : 0.0;
    App* app = App::instance();
    if (!app || !app->TimeFormatter)
        throw NilObjectException(QStringLiteral("no time formatter"));
    // Name, share and time are joined by line feeds, which drawSlices splits again. If a part
    // throws, the previous text stays.
    HelpText = checkedAt(Names, index, "Names") + QLatin1Char('\n') + FormatShare(share) + QLatin1Char('\n') +
               app->TimeFormatter->FormatTime(static_cast<qint64>(value), 4);
    repaint();
}

void Graph::SetHighLight(int index, bool on) {
    // Called only for its range check, which throws before anything changes here or in the clone.
    // This chart is not repainted, which lets a caller set many slices and repaint once.
    checkedAt(Highlight, index, "Highlight");
    Highlight[index] = on;
    if (MyGraphClone) {
        MyGraphClone->SetHighLight(index, on);
        MyGraphClone->repaint();
    }
}

QImage Graph::CopyPicture() {
    const int w = static_cast<int>((GetPieWidth() + InsetLeft) * 1.025);
    const int h = static_cast<int>((GetPieHeight() + InsetTop) * 1.025);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    GetPiePicture(picture, 0);
    return picture;
}

void Graph::_EditCopy_Action() {
    QGuiApplication::clipboard()->setImage(CopyPicture());
}

bool Graph::Event_MouseDown(double x, double y) {
    const double s = ScaleFactor();
    setFocus(Qt::MouseFocusReason);
    // The drag's starting point is kept in pixels, the unit in which Event_MouseDrag measures its
    // steps.
    LastMouseDragX = static_cast<int>(x * s);
    LastMouseDragY = static_cast<int>(y * s);
    HelpText.clear();
    repaint();
    return true;
}

void Graph::Event_MouseDrag(double x, double y) {
    try {
        const double s = ScaleFactor();
        const int px = static_cast<int>(x * s);
        const int py = static_cast<int>(y * s);
        const double w = GetPieWidth();
        const double h = GetPieHeight();
        const double dx = LastMouseDragX - px;
        const double dy = LastMouseDragY - py;
        // The larger of the two movements turns the pie, and its sign depends on the half the
        // pointer is in, so the slices follow the pointer: leftwards turns clockwise below the
        // middle and anticlockwise above it. On a pie 200 pixels wide, 50 pixels sideways give 50
        // / 200 * PI * 1.2, or 54 degrees.
        if (std::abs(dx) > std::abs(dy)) {
            const double m = dx / w * PI * 1.2;
            DefaultAngle += py > h / 2.0 ? m : -m;
        } else {
            const double m = dy / w * PI * 1.2;
            DefaultAngle += px > w / 2.0 ? -m : m;
        }
        if (DefaultAngle > 2 * PI)
            DefaultAngle -= 2 * PI;
        else if (DefaultAngle < -2 * PI)
            DefaultAngle += 2 * PI;
        // Moving the reference point on makes each event add just its own step; otherwise the
        // whole distance since the press would be added again every time.
        LastMouseDragX = px;
        LastMouseDragY = py;
        repaint();
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.MouseDrag"), 3, e);
    }
}

void Graph::Event_MouseMove(double x, double y) {
    try {
        // This corner is measured in widget units, before scaling. Over the last 40 by 40 units at
        // the bottom right no tag is shown.
        if (x > width() - 40 && y > height() - 40) {
            HelpText.clear();
            repaint();
            return;
        }
        const double s = ScaleFactor();
        const int px = static_cast<int>(x * s);
        const int py = static_cast<int>(y * s);
        // In the right half the tag starts to the left of the pointer, otherwise to its right:
        // with a pie 200 pixels wide, 150 gives 90 and 50 gives 62. The position must be set
        // before DisplayHelpTag, which repaints at once.
        Helpx = px > GetPieWidth() / 2.0 ? px - 60 : px + 12;
        HelpY = py + 4;
        mTagX = px;
        mTagY = py;
        DisplayHelpTag(FindSlice(px, py));
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.MouseMove"), 3, e);
    }
}

void Graph::Event_MouseEnter() {
    QWidget* w = window();
    // While the pointer is over the chart a drag should turn the pie, not move the window. The
    // window's setting is saved here and put back by Event_MouseExit, so the two must alternate: a
    // second enter without an exit would save the switched-off state.
    mWasBackgroundDragEnabledOnMouseEnter = WindowBackgroundDrag::IsMovableByBackground(w);
    WindowBackgroundDrag::SetMovableByBackground(w, false);
}

void Graph::Event_MouseExit() {
    WindowBackgroundDrag::SetMovableByBackground(window(), mWasBackgroundDragEnabledOnMouseEnter);
    HelpText.clear();
    repaint();
}

void Graph::mousePressEvent(QMouseEvent* event) {
    Event_MouseDown(event->position().x(), event->position().y());
    event->accept();
}

void Graph::mouseMoveEvent(QMouseEvent* event) {
    // Any held button counts as a drag. Qt delivers moves without a button, which show the tag,
    // only while the widget has mouse tracking on.
    if (event->buttons() != Qt::NoButton)
        Event_MouseDrag(event->position().x(), event->position().y());
    else
        Event_MouseMove(event->position().x(), event->position().y());
}

void Graph::enterEvent(QEnterEvent* event) {
    Event_MouseEnter();
    QWidget::enterEvent(event);
}

void Graph::leaveEvent(QEvent* event) {
    Event_MouseExit();
    QWidget::leaveEvent(event);
}
