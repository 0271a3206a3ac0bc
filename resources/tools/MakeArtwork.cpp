// Draws the program's pictures: simple shapes in point coordinates, painted
// once at 1x into resources/Normal and once at 2x into resources/@2x.
// Run scripts/make-artwork.sh after changing a drawing.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The palette shared by the drawings below. A change here recolours each picture that uses the
// name, so check hover and pressed variants that must still differ from their plain ones, such as
// kGreen against kGrey in the edit icons.
const QColor kGreen(0x42, 0xAE, 0x8B);
const QColor kDarkGrey(0x4C, 0x4C, 0x4C);
const QColor kGrey(0x8A, 0x8A, 0x8A);
const QColor kLightGrey(0xC8, 0xC8, 0xC8);
const QColor kRed(0xD8, 0x4B, 0x4B);
const QColor kYellow(0xF2, 0xB1, 0x1E);
const QColor kBlue(0x3A, 0x7B, 0xD5);
const QColor kWhite(Qt::white);
// This is a very dark grey (34, 34, 34), not pure black. The masks pass Qt::black instead, because
// there the colour is not seen at all.
const QColor kBlack(0x22, 0x22, 0x22);
// Hover look of the navigation buttons: shows on the green of a stuck button.
const QColor kMint(0xD4, 0xEE, 0xE6);

using Draw = std::function<void(QPainter&, double w, double h)>;

// One output image: main() makes a canvas of width by height points, scaled by 1 and then by 2,
// and hands draw a fresh painter each time. Nothing a drawing leaves set on the painter, be it
// pen, opacity or composition mode, reaches the next picture.
struct Picture {
    // May be given with or without an extension. main() adds ".png" only when the name holds no
    // dot, so a bare name must not contain one: "edit" becomes "edit.png", while "Cancel264.png"
    // stays as it is.
    QString file;  // the standard file name
    int width;     // points
    int height;
    // Called with the size in points, not pixels. It runs twice for each picture, so it must give
    // the same shapes each time.
    Draw draw;
};

// Round caps reach half the pen width past both ends of a line. A shape drawn close to the edge of
// its canvas has to leave that much room: add_small at 16 points runs from 3.2 to 12.8 with a pen
// of 2, so its ink covers 2.2 to 13.8.
QPen pen(const QColor& c, double width) {
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// With no outline the disc ends exactly at r. It leaves the painter without a pen, which person()
// relies on for the shoulders it draws next.
void disc(QPainter& p, QPointF centre, double r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, r, r);
}

// The stroke is centred on r, so the ink reaches r + width / 2: ButtonClock has r 9.12 and width
// 2, and ends at 10.12 of the 12 points there are. The brush is cleared because a fill left by an
// earlier shape would otherwise cover the inside. The pen stays set on return, and clock() and the
// expense icon draw their next lines with it.
void ring(QPainter& p, QPointF centre, double r, const QColor& c, double width) {
    p.setPen(pen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
}

// The point is at the middle of the right side, so the triangle fills the box's full width and
// height. Its visual weight lies to the left, and callers make up for it by placing the box a
// little right of centre, as main_play does with 0.4 to 0.68 of the width.
void triangleRight(QPainter& p, QRectF box, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{box.topLeft(), QPointF(box.right(), box.center().y()), box.bottomLeft()});
}

void triangleDown(QPainter& p, QRectF box, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{box.topLeft(), box.topRight(), QPointF(box.center().x(), box.bottom())});
}

// Bar, gap and bar each take a third of the box width, so the box alone sets the proportions. At
// list_pause's 6.4 points each part is about 2.13.
void bars(QPainter& p, QRectF box, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double w = box.width() / 3;
    p.drawRect(QRectF(box.left(), box.top(), w, box.height()));
    p.drawRect(QRectF(box.right() - w, box.top(), w, box.height()));
}

// Fills the box as given; the result is square only when the box is.
void square(QPainter& p, QRectF box, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(box);
}

void plus(QPainter& p, QRectF box, const QColor& c, double width) {
    p.setPen(pen(c, width));
    p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
    p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
}

void cross(QPainter& p, QRectF box, const QColor& c, double width) {
    p.setPen(pen(c, width));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// The stroke starts halfway down the left side, turns at the bottom 38% of the way across and ends
// in the top right corner. The short and long arms therefore follow the box's shape.
void tick(QPainter& p, QRectF box, const QColor& c, double width) {
    p.setPen(pen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(box.left(), box.center().y()),
                             QPointF(box.left() + box.width() * 0.38, box.bottom()), box.topRight()});
}

// The hands have no pen of their own: they use the one ring() has just set, so the ring must come
// first. Since y grows downwards, subtracting from c.y() points the long hand up, and the clock
// reads three.
void clock(QPainter& p, QPointF c, double r, const QColor& colour, double width) {
    ring(p, c, r, colour, width);
    p.drawLine(c, QPointF(c.x(), c.y() - r * 0.6));
    p.drawLine(c, QPointF(c.x() + r * 0.45, c.y()));
}

// The shaft is a thick round-ended stroke from lower left to upper right, and the tip is a
// separate filled triangle that overlaps its lower end. At 16 points the shaft is 2 wide and runs
// from (4, 12) to (12, 4).
void pencil(QPainter& p, double w, double h, const QColor& c) {
    p.setPen(pen(c, w / 8));
    p.drawLine(QPointF(w * 0.25, h * 0.75), QPointF(w * 0.75, h * 0.25));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{QPointF(w * 0.15, h * 0.85), QPointF(w * 0.2, h * 0.65), QPointF(w * 0.35, h * 0.8)});
}

// Spreads count strokes evenly between a quarter and three quarters of the height. A count of zero
// or less draws nothing.
void lines(QPainter& p, double w, double h, const QColor& c, int count) {
    p.setPen(pen(c, h / 10));
    for (int i = 0; i < count; ++i) {
        // The outermost lines stay put whatever the count, and the others share the space between:
        // four lines at h = 24 fall on 6, 10, 14 and 18. std::max keeps the divisor at 1 for a
        // single line, which then sits at 0.25. The product with 0.5 comes first, so the division
        // is not an integer one.
        const double y = h * (0.25 + 0.5 * i / std::max(1, count - 1));
        p.drawLine(QPointF(w * 0.2, y), QPointF(w * 0.8, y));
    }
}

// The spout ends in a slant: its right side goes down to 0.85 of the height and its left side only
// to 0.75. The points follow the outline clockwise, so keep their order when moving one.
void funnel(QPainter& p, double w, double h, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{QPointF(w * 0.15, h * 0.2), QPointF(w * 0.85, h * 0.2), QPointF(w * 0.58, h * 0.5),
                            QPointF(w * 0.58, h * 0.85), QPointF(w * 0.42, h * 0.75), QPointF(w * 0.42, h * 0.5)});
}

void exportBox(QPainter& p, double w, double h, const QColor& c) {
    p.setPen(pen(c, w / 12));
    p.setBrush(Qt::NoBrush);
    // A polyline is not closed, which leaves the top of the tray open between 0.3 and 0.7 of the
    // width for the arrow to rise through.
    p.drawPolyline(QPolygonF{QPointF(w * 0.3, h * 0.45), QPointF(w * 0.2, h * 0.45), QPointF(w * 0.2, h * 0.85),
                             QPointF(w * 0.8, h * 0.85), QPointF(w * 0.8, h * 0.45), QPointF(w * 0.7, h * 0.45)});
    // The shaft ends at (0.5, 0.15), the same point as the peak of the arrowhead drawn next. Move
    // both together or the arrow comes apart.
    p.drawLine(QPointF(w * 0.5, h * 0.65), QPointF(w * 0.5, h * 0.15));
    p.drawPolyline(QPolygonF{QPointF(w * 0.35, h * 0.3), QPointF(w * 0.5, h * 0.15), QPointF(w * 0.65, h * 0.3)});
}

void calendar(QPainter& p, double w, double h, const QColor& c) {
    p.setPen(pen(c, w / 12));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(w * 0.15, h * 0.2, w * 0.7, h * 0.65), w * 0.08, h * 0.08);
    p.drawLine(QPointF(w * 0.15, h * 0.4), QPointF(w * 0.85, h * 0.4));
    // The two binding marks run from 0.1 to 0.25 of the height, so they cross the page's top edge
    // at 0.2 and stop short of the heading line at 0.4.
    p.drawLine(QPointF(w * 0.35, h * 0.1), QPointF(w * 0.35, h * 0.25));
    p.drawLine(QPointF(w * 0.65, h * 0.1), QPointF(w * 0.65, h * 0.25));
}

// A leaf of a wall calendar: a white page under a red top band, two rings
// and a grid of days.
void calendarPage(QPainter& p, double w, double h) {
    // The positions here follow w and h, but the pen widths, corner radii and insets below are
    // fixed in points. They suit the 20 by 18 canvas this is drawn on; on a much larger one the
    // outline would look thin and the corners sharp.
    const QRectF page(w * 0.18, h * 0.14, w * 0.64, h * 0.76);
    p.setPen(pen(kDarkGrey, 0.8));
    p.setBrush(kWhite);
    p.drawRoundedRect(page, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // The inset of 0.4 is half the 0.8 outline, so the red band meets the inner edge of the line
    // without painting over it.
    p.drawRoundedRect(QRectF(page.left() + 0.4, page.top() + 0.4, page.width() - 0.8, h * 0.2), 1.2, 1.2);
    p.setPen(pen(kDarkGrey, 1.2));
    for (double x : {0.36, 0.64})
        p.drawLine(QPointF(w * x, h * 0.06), QPointF(w * x, h * 0.22));
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkGrey);
    // Four columns start at 0.27, 0.40, 0.53 and 0.66 of the width and are 0.07 wide, so the grid
    // ends at 0.73. That leaves 0.09 to each side of the page, which spans 0.18 to 0.82. The rows
    // end at 0.80, above the page's bottom at 0.90.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(w * (0.27 + col * 0.13), h * (0.45 + row * 0.14), w * 0.07, h * 0.07));
}

void person(QPainter& p, double w, double h, const QColor& c) {
    disc(p, QPointF(w * 0.5, h * 0.32), w * 0.18, c);
    p.setBrush(c);
    // Qt counts these angles in sixteenths of a degree. From 0 through 180 degrees gives the upper
    // half of the ellipse, closed by a straight line, so the shoulders run from 0.55 down to 0.90
    // of the height although the rectangle itself goes past the canvas.
    p.drawChord(QRectF(w * 0.18, h * 0.55, w * 0.64, h * 0.7), 0, 180 * 16);
}

void folder(QPainter& p, double w, double h, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The tab reaches down to 0.34 while the body starts at 0.3. The overlap hides the body's
    // rounded corner under the tab and leaves no seam between the two.
    p.drawRect(QRectF(w * 0.12, h * 0.22, w * 0.32, h * 0.12));
    p.drawRoundedRect(QRectF(w * 0.12, h * 0.3, w * 0.76, h * 0.5), w * 0.05, h * 0.05);
}

void star(QPainter& p, double w, double h, const QColor& c) {
    QPolygonF shape;
    // Ten corners, 36 degrees apart, alternate between the outer radius (even i) and the inner one
    // (odd i). Starting at -90 degrees puts the first point straight up: at 32 points it lies at
    // (16, 3.52).
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 ? 0.2 : 0.42) * w;
        const double a = -M_PI / 2 + i * M_PI / 5;
        // Both radii come from w, so the star stays regular on a canvas that is not square. Its
        // centre is at 0.53 of the height because the lower points reach less far down than the
        // top one reaches up; the star then spans about 0.11 to 0.87.
        shape << QPointF(w / 2 + r * std::cos(a), h * 0.53 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(shape);
}

void chart(QPainter& p, double w, double h, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Top and height of each bar add up to 0.82, the common base line. Change the two together to
    // keep a bar standing on it.
    p.drawRect(QRectF(w * 0.18, h * 0.5, w * 0.16, h * 0.32));
    p.drawRect(QRectF(w * 0.42, h * 0.22, w * 0.16, h * 0.6));
    p.drawRect(QRectF(w * 0.66, h * 0.38, w * 0.16, h * 0.44));
}

void roundButton(QPainter& p, double w, double h, const QColor& back) {
    // The half point taken off the radius keeps the smoothed edge inside the canvas. A 24-point
    // button gets a radius of 11.5.
    disc(p, QPointF(w / 2, h / 2), std::min(w, h) / 2 - 0.5, back);
}

// A flat rounded button of the given colour with a centred mark drawn over it.
Draw pill(const QColor& back, std::function<void(QPainter&, QRectF)> mark) {
    // Both arguments are captured by value, because the returned function is stored in the picture
    // list and runs long after this call has ended.
    return [back, mark](QPainter& p, double w, double h) {
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), h / 2 - 1, h / 2 - 1);
        // The mark's box is a centred square sized from the height alone, so a wide button does
        // not stretch its mark. For 66 by 24 it spans 27.72 to 38.28 across and 6.72 to 17.28
        // down.
        mark(p, QRectF(w / 2 - h * 0.22, h * 0.28, h * 0.44, h * 0.44));
    };
}

// A mask: opaque background everywhere but the shape, which stays clear.
Draw mask(const QColor& background, std::function<void(QPainter&, double, double)> shape) {
    return [background, shape](QPainter& p, double w, double h) {
        // The fill has to come before the change of mode; afterwards it would erase the canvas
        // instead of painting it.
        p.fillRect(QRectF(0, 0, w, h), background);
        // In this mode whatever is painted turns the pixels beneath transparent, whatever its
        // colour, so the black passed by the callers has no effect. It needs an image with an
        // alpha channel, as main() provides.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        shape(p, w, h);
    };
}

// The application icon: the window icon and the desktop's menu entry.
void appIcon(QPainter& p, double w, double h) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(w * .06, h * .06, w * .88, h * .88), w * .18, h * .18);
    disc(p, QPointF(w / 2, h / 2), w * .3, kWhite);
    // The clock has the same centre and radius as the white disc, so its ring covers the disc's
    // edge and hides the change from white to green. It must be drawn after the disc.
    clock(p, QPointF(w / 2, h / 2), w * .3, kDarkGrey, w / 28);
}

// The list of everything main() writes at both scales. The name decides the output file, so two
// entries with the same name would overwrite each other. To add a picture, add an entry; no other
// place needs to know of it.
std::vector<Picture> pictures() {
    // For square pictures, where one size serves as both width and height. Others, such as the 20
    // by 18 calendar, spell out Picture.
    auto icon = [](const QString& name, int size, Draw d) { return Picture{name, size, size, std::move(d)}; };
    std::vector<Picture> all = {
        icon("add_small", 16, [](QPainter& p, double w, double h) { plus(p, QRectF(w * .2, h * .2, w * .6, h * .6), kDarkGrey, w / 8); }),
        Picture{"ArrowBlack", 10, 10, [](QPainter& p, double w, double h) { triangleDown(p, QRectF(w * .1, h * .3, w * .8, h * .45), kBlack); }},
        Picture{"ArrowWhite", 10, 10, [](QPainter& p, double w, double h) { triangleDown(p, QRectF(w * .1, h * .3, w * .8, h * .45), kWhite); }},
        icon("back", 16, [](QPainter& p, double w, double h) {
            p.setPen(pen(kGreen, w / 8));
            p.drawPolyline(QPolygonF{QPointF(w * .62, h * .2), QPointF(w * .32, h * .5), QPointF(w * .62, h * .8)});
        }),
        icon("bookmark", 16, [](QPainter& p, double w, double h) {
            p.setPen(Qt::NoPen); p.setBrush(kGreen);
            // The middle point at 0.68 lies above the two lower corners at 0.9 and cuts the notch
            // into the ribbon's end.
            p.drawPolygon(QPolygonF{QPointF(w * .25, h * .1), QPointF(w * .75, h * .1), QPointF(w * .75, h * .9),
                                    QPointF(w * .5, h * .68), QPointF(w * .25, h * .9)});
        }),
        icon("ButtonClock", 24, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .38, kGrey, w / 12); }),
        icon("ButtonClockDown", 24, [](QPainter& p, double w, double h) { roundButton(p, w, h, kLightGrey); clock(p, QPointF(w / 2, h / 2), w * .38, kDarkGrey, w / 12); }),
        icon("ButtonClockOver", 24, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .38, kGreen, w / 12); }),
        icon("ButtonExpense", 24, [](QPainter& p, double w, double h) { ring(p, QPointF(w / 2, h / 2), w * .38, kGrey, w / 12); plus(p, QRectF(w * .35, h * .35, w * .3, h * .3), kGrey, w / 12); }),
        icon("ButtonExpenseDown", 24, [](QPainter& p, double w, double h) { roundButton(p, w, h, kLightGrey); ring(p, QPointF(w / 2, h / 2), w * .38, kDarkGrey, w / 12); plus(p, QRectF(w * .35, h * .35, w * .3, h * .3), kDarkGrey, w / 12); }),
        icon("ButtonExpenseOver", 24, [](QPainter& p, double w, double h) { ring(p, QPointF(w / 2, h / 2), w * .38, kGreen, w / 12); plus(p, QRectF(w * .35, h * .35, w * .3, h * .3), kGreen, w / 12); }),
        icon("ButtonPlayGreen", 36, [](QPainter& p, double w, double h) { roundButton(p, w, h, kGreen); triangleRight(p, QRectF(w * .4, h * .3, w * .28, h * .4), kWhite); }),
        icon("ButtonPlayGrey", 36, [](QPainter& p, double w, double h) { roundButton(p, w, h, kGrey); triangleRight(p, QRectF(w * .4, h * .3, w * .28, h * .4), kWhite); }),
        icon("ButtonPlayRed", 36, [](QPainter& p, double w, double h) { roundButton(p, w, h, kRed); square(p, QRectF(w * .36, h * .36, w * .28, h * .28), kWhite); }),
        icon("ButtonPlayYellow", 36, [](QPainter& p, double w, double h) { roundButton(p, w, h, kYellow); bars(p, QRectF(w * .36, h * .33, w * .28, h * .34), kWhite); }),
        // The report window's calendar buttons: a page on the window's blue band.
        Picture{"calendar", 20, 18, [](QPainter& p, double w, double h) { calendarPage(p, w, h); }},
        icon("calendar_black", 16, [](QPainter& p, double w, double h) { calendar(p, w, h, kBlack); }),
        icon("calendar_dark_grey", 16, [](QPainter& p, double w, double h) { calendar(p, w, h, kDarkGrey); }),
        Picture{"Cancel264.png", 66, 24, pill(kLightGrey, [](QPainter& p, QRectF b) { cross(p, b, kDarkGrey, b.width() / 5); })},
        icon("checkbox_expense", 16, [](QPainter& p, double w, double h) { p.setPen(pen(kGreen, w / 12)); p.setBrush(kWhite); p.drawRoundedRect(QRectF(w * .15, h * .15, w * .7, h * .7), 2, 2); tick(p, QRectF(w * .28, h * .3, w * .44, h * .4), kGreen, w / 10); }),
        icon("checkbox_grey", 16, [](QPainter& p, double w, double h) { p.setPen(pen(kGrey, w / 12)); p.setBrush(kWhite); p.drawRoundedRect(QRectF(w * .15, h * .15, w * .7, h * .7), 2, 2); tick(p, QRectF(w * .28, h * .3, w * .44, h * .4), kGrey, w / 10); }),
        icon("checkbox_inactive", 16, [](QPainter& p, double w, double h) { p.setPen(pen(kLightGrey, w / 12)); p.setBrush(kWhite); p.drawRoundedRect(QRectF(w * .15, h * .15, w * .7, h * .7), 2, 2); }),
        icon("client_icon_mask", 16, mask(kWhite, [](QPainter& p, double w, double h) { person(p, w, h, Qt::black); })),
        icon("close", 20, [](QPainter& p, double w, double h) { roundButton(p, w, h, kLightGrey); cross(p, QRectF(w * .33, h * .33, w * .34, h * .34), kDarkGrey, w / 10); }),
        icon("close_small", 12, [](QPainter& p, double w, double h) { cross(p, QRectF(w * .25, h * .25, w * .5, h * .5), kDarkGrey, w / 8); }),
        icon("CloudSync64", 64, [](QPainter& p, double w, double h) {
            p.setPen(Qt::NoPen); p.setBrush(kBlue);
            p.drawEllipse(QPointF(w * .38, h * .55), w * .2, w * .2);
            p.drawEllipse(QPointF(w * .6, h * .48), w * .24, w * .24);
            // The base runs from 0.18 to 0.84 of the width, exactly from the left edge of the
            // first circle to the right edge of the second, and closes the dip between them. Its
            // bottom at 0.75 matches the lower of the two circles.
            p.drawRoundedRect(QRectF(w * .18, h * .55, w * .66, h * .2), h * .1, h * .1);
        }),
        Picture{"done", 30, 30, pill(kLightGrey, [](QPainter& p, QRectF b) { tick(p, b, kDarkGrey, b.width() / 5); })},
        Picture{"done_again", 30, 30, pill(kGrey, [](QPainter& p, QRectF b) { tick(p, b, kWhite, b.width() / 5); })},
        Picture{"done_hover", 30, 30, pill(kGreen, [](QPainter& p, QRectF b) { tick(p, b, kWhite, b.width() / 5); })},
        Picture{"drop_coloured", 12, 12, [](QPainter& p, double w, double h) { triangleDown(p, QRectF(w * .15, h * .3, w * .7, h * .4), kGreen); }},
        Picture{"drop_grey", 12, 12, [](QPainter& p, double w, double h) { triangleDown(p, QRectF(w * .15, h * .3, w * .7, h * .4), kGrey); }},
        icon("duration", 16, [](QPainter& p, double w, double h) {
            p.setPen(pen(kDarkGrey, w / 10)); p.setBrush(Qt::NoBrush);
            // The order of the corners makes the hourglass: from top right the outline crosses to
            // bottom left, and the closing line crosses back from bottom right to top left. In
            // order round the edge they would give a plain rectangle.
            p.drawPolygon(QPolygonF{QPointF(w * .25, h * .15), QPointF(w * .75, h * .15), QPointF(w * .25, h * .85), QPointF(w * .75, h * .85)});
        }),
        icon("edit", 16, [](QPainter& p, double w, double h) { pencil(p, w, h, kGrey); }),
        icon("edit_hover", 16, [](QPainter& p, double w, double h) { pencil(p, w, h, kGreen); }),
        icon("expense", 16, [](QPainter& p, double w, double h) { ring(p, QPointF(w / 2, h / 2), w * .38, kDarkGrey, w / 10); p.drawLine(QPointF(w / 2, h * .3), QPointF(w / 2, h * .7)); }),
        icon("icon-edit", 24, [](QPainter& p, double w, double h) { pencil(p, w, h, kGrey); }),
        icon("icon-edit--hover", 24, [](QPainter& p, double w, double h) { pencil(p, w, h, kGreen); }),
        icon("icon-export", 24, [](QPainter& p, double w, double h) { exportBox(p, w, h, kGrey); }),
        icon("icon-export--hover", 24, [](QPainter& p, double w, double h) { exportBox(p, w, h, kGreen); }),
        icon("icon-filter", 24, [](QPainter& p, double w, double h) { funnel(p, w, h, kGrey); }),
        icon("icon-filter--hover", 24, [](QPainter& p, double w, double h) { funnel(p, w, h, kGreen); }),
        icon("icon-list1", 24, [](QPainter& p, double w, double h) { lines(p, w, h, kGrey, 2); }),
        icon("icon-list1--hover", 24, [](QPainter& p, double w, double h) { lines(p, w, h, kGreen, 2); }),
        icon("icon-list2", 24, [](QPainter& p, double w, double h) { lines(p, w, h, kGrey, 3); }),
        icon("icon-list2--hover", 24, [](QPainter& p, double w, double h) { lines(p, w, h, kGreen, 3); }),
        icon("icon-list3", 24, [](QPainter& p, double w, double h) { lines(p, w, h, kGrey, 4); }),
        icon("icon-list3--hover", 24, [](QPainter& p, double w, double h) { lines(p, w, h, kGreen, 4); }),
        icon("infoicon_ongrey", 16, [](QPainter& p, double w, double h) {
            disc(p, QPointF(w / 2, h / 2), w * .42, kGrey);
            disc(p, QPointF(w / 2, h * .3), w * .07, kWhite);
            p.setPen(pen(kWhite, w / 8)); p.drawLine(QPointF(w / 2, h * .48), QPointF(w / 2, h * .72));
        }),
        Picture{"iphone_promo", 60, 100, [](QPainter& p, double w, double h) {
            p.setPen(pen(kDarkGrey, 2)); p.setBrush(kWhite);
            // Both corner radii come from w, because w and h differ here (60 by 100) and a share
            // of each would make the corners oval. The radius is 7.2 points.
            p.drawRoundedRect(QRectF(w * .1, h * .03, w * .8, h * .94), w * .12, w * .12);
            p.fillRect(QRectF(w * .18, h * .12, w * .64, h * .72), kGreen);
            disc(p, QPointF(w / 2, h * .9), w * .05, kDarkGrey);
        }},
        icon("list_pause", 16, [](QPainter& p, double w, double h) { bars(p, QRectF(w * .3, h * .25, w * .4, h * .5), kGrey); }),
        icon("list_play", 16, [](QPainter& p, double w, double h) { triangleRight(p, QRectF(w * .32, h * .22, w * .42, h * .56), kGrey); }),
        icon("list_play_colour", 16, [](QPainter& p, double w, double h) { triangleRight(p, QRectF(w * .32, h * .22, w * .42, h * .56), kGreen); }),
        icon("list_stop", 16, [](QPainter& p, double w, double h) { square(p, QRectF(w * .28, h * .28, w * .44, h * .44), kGrey); }),
        icon("list_stop_colour", 16, [](QPainter& p, double w, double h) { square(p, QRectF(w * .28, h * .28, w * .44, h * .44), kRed); }),
        icon("main_pause", 32, [](QPainter& p, double w, double h) { roundButton(p, w, h, kYellow); bars(p, QRectF(w * .36, h * .32, w * .28, h * .36), kWhite); }),
        icon("main_play", 32, [](QPainter& p, double w, double h) { roundButton(p, w, h, kGreen); triangleRight(p, QRectF(w * .4, h * .3, w * .28, h * .4), kWhite); }),
        icon("main_stop", 32, [](QPainter& p, double w, double h) { roundButton(p, w, h, kRed); square(p, QRectF(w * .35, h * .35, w * .3, h * .3), kWhite); }),
        icon("more", 16, [](QPainter& p, double w, double h) { for (double x : {.25, .5, .75}) disc(p, QPointF(w * x, h / 2), w * .08, kDarkGrey); }),
        icon("new_timer", 20, [](QPainter& p, double w, double h) { ring(p, QPointF(w / 2, h / 2), w * .4, kGrey, w / 12); plus(p, QRectF(w * .32, h * .32, w * .36, h * .36), kGrey, w / 10); }),
        icon("new_timer_hover", 20, [](QPainter& p, double w, double h) { roundButton(p, w, h, kGreen); plus(p, QRectF(w * .32, h * .32, w * .36, h * .36), kWhite, w / 10); }),
        icon("nssi_Pause", 18, [](QPainter& p, double w, double h) { bars(p, QRectF(w * .3, h * .22, w * .4, h * .56), kBlack); }),
        icon("nssi_Playing", 18, [](QPainter& p, double w, double h) { triangleRight(p, QRectF(w * .3, h * .2, w * .45, h * .6), kBlack); }),
        icon("nssi_Stopped", 18, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .36, kBlack, w / 10); }),
        icon("nssi_PauseDark", 18, [](QPainter& p, double w, double h) { bars(p, QRectF(w * .3, h * .22, w * .4, h * .56), kYellow); }),
        icon("nssi_PlayingDark", 18, [](QPainter& p, double w, double h) { triangleRight(p, QRectF(w * .3, h * .2, w * .45, h * .6), kGreen); }),
        icon("nssi_StoppedDark", 18, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .36, kWhite, w / 10); }),
        // The application icon, drawn from a 1024-point source.
        icon("icon1024", 1024, appIcon),
        // The away window's backdrop: the icon, faded into the window's green.
        icon("logo_faded-220", 220, [](QPainter& p, double w, double h) {
            // Opacity applies to each shape as it is painted, not to the finished icon, so
            // overlapping shapes build up. The green alone covers 18%, but where the white disc
            // lies over it the two together cover about 33% (1 - 0.82 * 0.82).
            p.setOpacity(.18);
            appIcon(p, w, h);
        }),
        // The window icon's badges (drawn at twice their size on it).
        Picture{"DockNotification.png", 120, 50, [](QPainter& p, double w, double h) {
            p.setPen(Qt::NoPen); p.setBrush(kRed);
            // At 120 by 50 the inset shape is 48 high and the radius 24, exactly half, so the ends
            // are full half circles.
            p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), h / 2 - 1, h / 2 - 1);
        }},
        Picture{"DockNotificationPaused.png", 50, 50, [](QPainter& p, double w, double h) {
            disc(p, QPointF(w / 2, h / 2), w / 2 - 1, kYellow);
            bars(p, QRectF(w * .32, h * .28, w * .36, h * .44), kWhite);
        }},
        Picture{"taskbar_menu_pause_yellow13.png", 13, 13, [](QPainter& p, double w, double h) { bars(p, QRectF(w * .2, h * .15, w * .6, h * .7), kYellow); }},
        Picture{"taskbar_menu_play_green13.png", 13, 13, [](QPainter& p, double w, double h) { triangleRight(p, QRectF(w * .2, h * .12, w * .65, h * .76), kGreen); }},
        icon("globalbtn_playgrey", 22, [](QPainter& p, double w, double h) { roundButton(p, w, h, kGrey); triangleRight(p, QRectF(w * .38, h * .28, w * .32, h * .44), kWhite); }),
        icon("person", 16, [](QPainter& p, double w, double h) { person(p, w, h, kDarkGrey); }),
        // pie_mask is drawn to the chart's geometry by make-pie-mask.py.
        icon("project_icon_mask", 16, mask(kWhite, [](QPainter& p, double w, double h) { folder(p, w, h, Qt::black); })),
        icon("project_icon_mask_darkmode", 16, mask(QColor(0x2B, 0x2B, 0x2B), [](QPainter& p, double w, double h) { folder(p, w, h, Qt::black); })),
        icon("projects_dark_grey", 16, [](QPainter& p, double w, double h) { folder(p, w, h, kDarkGrey); }),
        Picture{"ReportsShowPopOut.png", 24, 24, [](QPainter& p, double w, double h) { ring(p, QPointF(w / 2, h / 2), w * .4, kGrey, w / 14); triangleRight(p, QRectF(w * .42, h * .32, w * .22, h * .36), kGrey); }},
        Picture{"ReportsShowPopOutDown.png", 24, 24, [](QPainter& p, double w, double h) { roundButton(p, w, h, kGrey); triangleRight(p, QRectF(w * .42, h * .32, w * .22, h * .36), kWhite); }},
        icon("reset", 16, [](QPainter& p, double w, double h) {
            p.setPen(pen(kDarkGrey, w / 9)); p.setBrush(Qt::NoBrush);
            // Angles run anticlockwise from three o'clock in sixteenths of a degree. The arc
            // starts at 60 degrees and sweeps 290 to end at 350, leaving a gap of 70 degrees at
            // the upper right; the arrowhead below sits at the 60-degree end.
            p.drawArc(QRectF(w * .2, h * .2, w * .6, h * .6), 60 * 16, 290 * 16);
            triangleRight(p, QRectF(w * .55, h * .08, w * .25, h * .25), kDarkGrey);
        }),
        icon("sidebar_favorites", 32, [](QPainter& p, double w, double h) { star(p, w, h, kWhite); }),
        icon("sidebar_favorites_inactive", 32, [](QPainter& p, double w, double h) { star(p, w, h, kGrey); }),
        icon("sidebar_projects", 32, [](QPainter& p, double w, double h) { folder(p, w, h, kWhite); }),
        icon("sidebar_projects_hover", 32, [](QPainter& p, double w, double h) { folder(p, w, h, kMint); }),
        icon("sidebar_projects_inactive", 32, [](QPainter& p, double w, double h) { folder(p, w, h, kGrey); }),
        icon("sidebar_reports", 32, [](QPainter& p, double w, double h) { chart(p, w, h, kWhite); }),
        icon("sidebar_reports_hover", 32, [](QPainter& p, double w, double h) { chart(p, w, h, kMint); }),
        icon("sidebar_reports_inactive", 32, [](QPainter& p, double w, double h) { chart(p, w, h, kGrey); }),
        icon("sidebar_timesheet", 32, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .34, kWhite, w / 12); }),
        icon("sidebar_timesheet_hover", 32, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .34, kMint, w / 12); }),
        icon("sidebar_timesheet_inactive", 32, [](QPainter& p, double w, double h) { clock(p, QPointF(w / 2, h / 2), w * .34, kGrey, w / 12); }),
        icon("sorticon", 10, [](QPainter& p, double w, double h) {
            p.setPen(Qt::NoPen); p.setBrush(kGrey);
            // The upper triangle stops at 0.42 and the lower starts at 0.58, which leaves an even
            // gap about the middle.
            p.drawPolygon(QPolygonF{QPointF(w * .5, h * .05), QPointF(w * .9, h * .42), QPointF(w * .1, h * .42)});
            p.drawPolygon(QPolygonF{QPointF(w * .1, h * .58), QPointF(w * .9, h * .58), QPointF(w * .5, h * .95)});
        }),
        // Two arrows chasing each other round a circle: reads the same at
        // every angle the sync spinner turns it to.
        icon("sync", 20, [](QPainter& p, double w, double h) {
            p.setPen(pen(kGreen, w / 9)); p.setBrush(Qt::NoBrush);
            const QRectF circle(w * .2, h * .2, w * .6, h * .6);
            // The arcs cover 20 to 160 and 200 to 340 degrees, leaving gaps of 40 degrees at the
            // far right and left where the arrowheads go.
            p.drawArc(circle, 20 * 16, 140 * 16);
            p.drawArc(circle, 200 * 16, 140 * 16);
            p.setPen(Qt::NoPen); p.setBrush(kGreen);
            p.drawPolygon(QPolygonF{QPointF(w * .08, h * .46), QPointF(w * .32, h * .46), QPointF(w * .2, h * .64)});
            // This is the arrowhead above turned half round the centre: each fraction is 1 minus
            // its partner, as 0.08 and 0.46 become 0.92 and 0.54. Change both heads together to
            // keep that symmetry.
            p.drawPolygon(QPolygonF{QPointF(w * .92, h * .54), QPointF(w * .68, h * .54), QPointF(w * .8, h * .36)});
        }),
        icon("tasks_dark_grey", 16, [](QPainter& p, double w, double h) { lines(p, w, h, kDarkGrey, 3); }),
        Picture{"vertical_grabber", 6, 20, [](QPainter& p, double w, double h) {
            p.setPen(pen(kGrey, w / 6));
            p.drawLine(QPointF(w * .3, h * .3), QPointF(w * .3, h * .7));
            p.drawLine(QPointF(w * .7, h * .3), QPointF(w * .7, h * .7));
        }},
        icon("WifiSymbol64", 64, [](QPainter& p, double w, double h) {
            p.setPen(pen(kBlue, w / 12)); p.setBrush(Qt::NoBrush);
            // The three arcs share the centre (0.5, 0.78), where the dot is drawn, and each spans
            // 45 to 135 degrees, a quarter circle facing up. At 64 points their radii are 11.52,
            // 20.48 and 29.44.
            for (double r : {.18, .32, .46})
                p.drawArc(QRectF(w * (.5 - r), h * (.78 - r), w * 2 * r, h * 2 * r), 45 * 16, 90 * 16);
            disc(p, QPointF(w / 2, h * .78), w * .06, kBlue);
        }),
    };
    return all;
}

QString retinaName(const QString& file) {
    QString name = file;
    name.replace(name.indexOf('.'), 1, "@2x.");
    return name;
}

}  // namespace

// Returns 0 when all is written, 1 for a wrong call and 2 at the first image that cannot be saved;
// files written before that stay. No QGuiApplication is made, which is enough for shapes on a
// QImage, but a drawing that uses text or QPixmap would need one.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeArtwork <resources folder>\n");
        return 1;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const QString sub : {"Normal", "@2x"})
        root.mkpath(sub);
    for (const Picture& picture : pictures()) {
        const QString file = picture.file.contains('.') ? picture.file : picture.file + ".png";
        for (const int scale : {1, 2}) {
            // Pixels are points times scale: the 20 by 18 calendar becomes 20 by 18 and then 40 by
            // 36.
            QImage image(picture.width * scale, picture.height * scale, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it must be cleared before anything is drawn;
            // the drawings leave much of their canvas untouched.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Lets the drawing keep to points while the shapes are rendered anew at the larger
            // size, not enlarged from the small image. A 0.8-point line comes out 1.6 pixels wide
            // at 2x.
            painter.scale(scale, scale);
            picture.draw(painter, picture.width, picture.height);
            // Finishes the painting before the image is read by save().
            painter.end();
            const QString path = root.filePath(scale == 1 ? "Normal/" + file : "@2x/" + retinaName(file));
            if (!image.save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 2;
            }
        }
    }
    // The desktop's icon theme wants the application icon at each of its
    // sizes, drawn for that size rather than scaled down from the largest.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // No scaling here: one point is one pixel, and appIcon() works out its shapes from the
        // size it is given. At 16 the clock's ring is about 0.57 pixels wide, at 512 about 18.
        appIcon(painter, size, size);
        painter.end();
        // arg() fills both places marked %1, so 48 gives "hicolor/48x48/apps". The file name is
        // the same for each size, and the folder alone tells them apart.
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        root.mkpath(folder);
        const QString path = root.filePath(folder + "/org.example.Bellwick.png");
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
    }
    return 0;
}
