// Draws the pictures of the tips pages, the notice windows and the mobile-app
// announcement: small sketches of the program's own controls, at the size
// each window shows them, as PNG or TIFF as the file name says. Run
// scripts/make-tips-artwork.sh after changing a drawing.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Colours shared by all the drawings. They are built before main runs, which is fine for QColor:
// it is a plain value that needs no QGuiApplication, unlike the fonts.
const QColor kGreen(0x42, 0xAE, 0x8B);
const QColor kDarkGrey(0x4C, 0x4C, 0x4C);
const QColor kGrey(0x8A, 0x8A, 0x8A);
const QColor kLightGrey(0xE6, 0xE6, 0xE6);
const QColor kLine(0xC8, 0xC8, 0xC8);
const QColor kRed(0xD8, 0x4B, 0x4B);
const QColor kYellow(0xF2, 0xB1, 0x1E);
const QColor kBlue(0x3A, 0x7B, 0xD5);
const QColor kWhite(Qt::white);

using Draw = std::function<void(QPainter&, double w, double h)>;

// One entry of the table in pictures(). The size is in pixels and is both the size of the image
// and the w and h passed to draw, so a drawing lays itself out from those two numbers.
struct Picture {
    // Bare file name below the output folder; its ending also selects the format main writes.
    QString file;
    int width;
    int height;
    Draw draw;
};

// Font and pen stay set on the painter after the call, while the brush is left alone. The text
// wraps at words within the box but is not clipped to it, so lines that do not fit run over its
// edges.
void text(QPainter& p, QRectF box, const QString& s, double size, const QColor& c = kDarkGrey, bool bold = false,
          int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixels rather than points, so the lettering does not depend on a screen's resolution. The
    // fraction is cut off: the badge letter asks for 51.24 and gets 51.
    f.setPixelSize(static_cast<int>(size));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(box, flags | Qt::TextWordWrap, s);
}

// A piece of one of our windows: a light panel with a thin border.
void panel(QPainter& p, QRectF box, const QColor& fill = kLightGrey) {
    p.setPen(QPen(kLine, 1));
    p.setBrush(fill);
    // Half a pixel inwards puts the middle of the one-pixel border on pixel centres, which keeps
    // it sharp under antialiasing and inside the box: a box from 0 to 24 gets its line from 0.5 to
    // 23.5.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void play(QPainter& p, QPointF c, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
    p.setBrush(kWhite);
    // The tip lies .5 r to the right and the back edge only .3 r to the left, so the triangle's
    // centre of gravity, (.5 - .3 - .3) / 3 = -.03 r, falls almost on the middle of the disc. Pen
    // and brush are left at none and white.
    p.drawPolygon(QPolygonF{QPointF(c.x() - r * .3, c.y() - r * .45), QPointF(c.x() + r * .5, c.y()),
                            QPointF(c.x() - r * .3, c.y() + r * .45)});
}

// The program's icon: a green dial with a white hand.
void icon(QPainter& p, double w, double h) {
    // The shorter side decides, so the dial stays round in any area. The margin of 3 leaves room
    // for the outer half of the outline: in 71 by 78 the radius is 32.5 and the ink ends at 34 of
    // the 35.5 available.
    const double r = std::min(w, h) / 2 - 3;
    const QPointF c(w / 2, h / 2);
    p.setPen(QPen(kDarkGrey, 3));
    p.setBrush(kGreen);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kWhite, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x(), c.y() - r * .7));
    p.drawLine(c, QPointF(c.x() + r * .5, c.y()));
}

// A session row: time, date and a note.
void sessionRow(QPainter& p, QRectF box, const QString& time, const QString& note, bool selected = false) {
    panel(p, box, selected ? QColor(0xD4, 0xEE, 0xE6) : kWhite);
    // Both columns start at fixed offsets, 8 and 70, so rows drawn under each other line up. A
    // text in the first column has 62 pixels before it meets the note.
    text(p, box.adjusted(8, 0, 0, 0), time, 12, kDarkGrey, true);
    text(p, box.adjusted(70, 0, 0, 0), note, 12);
}

void toolbarIcon(QPainter& p, QRectF box, const QString& label, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The square has a fixed size and place, so the box must be at least 42 high; only the label
    // is centred on the box's real height.
    p.drawRoundedRect(QRectF(box.left() + 6, box.top() + 8, 34, 34), 7, 7);
    text(p, QRectF(box.left() + 48, box.top(), box.width() - 48, box.height()), label, 13, kDarkGrey, true);
}

// The point is the top left corner of the box, and the tick's corners are offsets from it within
// the 13 pixels.
void checkbox(QPainter& p, QPointF at, bool ticked) {
    panel(p, QRectF(at, QSizeF(13, 13)), kWhite);
    if (ticked) {
        p.setPen(QPen(kBlue, 2));
        p.drawLine(at + QPointF(3, 7), at + QPointF(6, 10));
        p.drawLine(at + QPointF(6, 10), at + QPointF(11, 3));
    }
}

// The highlighted row is counted from 0; a number outside the list highlights nothing. The box
// does not grow with the rows: n rows need 4 + 19 n pixels, so three end at 61 and must be given
// at least that height.
void menu(QPainter& p, QRectF box, const QStringList& rows, int highlighted) {
    panel(p, box, kWhite);
    for (int i = 0; i < rows.size(); ++i) {
        const QRectF row(box.left() + 2, box.top() + 4 + i * 19, box.width() - 4, 19);
        if (i == highlighted) {
            // The panel and the text of the row before leave their own pens behind; without this
            // reset the bar would get an outline.
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRect(row);
        }
        // Drawn after the bar, which would otherwise cover it, and in white where the bar is
        // behind it.
        text(p, row.adjusted(10, 0, 0, 0), rows[i], 12, i == highlighted ? kWhite : kDarkGrey);
    }
}

// A badge of a social page: a coloured square with a letter and a caption.
void badge(QPainter& p, double w, double h, const QColor& colour, const QString& letter, const QString& caption) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // At most 70 % of the height goes to the square so that the caption has room below. For 129 by
    // 122 the side is 85.4, the square starts at x 21.8, and the caption gets the 34.6 pixels from
    // y 87.4 down.
    const double side = std::min(w, h * .7);
    p.drawRoundedRect(QRectF((w - side) / 2, 2, side, side), 8, 8);
    text(p, QRectF((w - side) / 2, 2, side, side), letter, side * .6, kWhite, true, Qt::AlignCenter);
    text(p, QRectF(0, side + 2, w, h - side - 2), caption, 12, colour, true, Qt::AlignCenter);
}

// The whole list of pictures, in the order they are written. The drawings capture nothing and take
// everything from their arguments, so an entry can be copied or moved freely. To add a picture,
// add an entry here.
std::vector<Picture> pictures() {
    return {
        {"icon64.png", 71, 78, [](QPainter& p, double w, double h) { icon(p, w, h); }},
        {"icon48.png", 57, 50, [](QPainter& p, double w, double h) { icon(p, w, h); }},
        {"qs01_playbutton.png", 61, 57, [](QPainter& p, double w, double h) { play(p, QPointF(w / 2, h / 2), 25, kGreen); }},
        {"qs01_statusline.png", 307, 48,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, h), kWhite);
             play(p, QPointF(24, h / 2), 15, kRed);
             text(p, QRectF(50, 0, 90, h), QStringLiteral("1:25"), 24, kDarkGrey, true);
             // Starts where the time's box ends (50 + 90) and stops 10 pixels short of the right
             // edge: 140 to 297 of 307.
             text(p, QRectF(140, 0, w - 150, h), QStringLiteral("Website redesign"), 14);
         }},
        {"qs02_sessionnotes.png", 290, 57,
         [](QPainter& p, double w, double) {
             sessionRow(p, QRectF(0, 2, w, 24), QStringLiteral("0:45"), QStringLiteral("Call with the printer"));
             // The bar at the end belongs to the string: the text cursor is simply drawn as a
             // character.
             sessionRow(p, QRectF(0, 30, w, 24), QStringLiteral("1:10"), QStringLiteral("Drafting the layout|"), true);
         }},
        {"qs03_clicktoedit.png", 309, 60,
         [](QPainter& p, double w, double) {
             sessionRow(p, QRectF(0, 4, w, 24), QStringLiteral("2:05"), QStringLiteral("Mar 10   Design"), true);
             p.setPen(QPen(kBlue, 2));
             p.drawRect(QRectF(2, 5, 60, 22));
             text(p, QRectF(0, 32, w, 24), QStringLiteral("Click the time, date or category to change it"), 11, kGrey);
         }},
        {"qs04_project.png", 239, 67,
         [](QPainter& p, double w, double h) {
             menu(p, QRectF(0, 0, w, h), {QStringLiteral("Website redesign"), QStringLiteral("Annual report"),
                                          QStringLiteral("Office admin")},
                  1);
         }},
        {"qs05_newproject.png", 320, 66,
         [](QPainter& p, double w, double h) {
             menu(p, QRectF(0, 0, w, h), {QStringLiteral("File"), QStringLiteral("New Project...   Ctrl+N"),
                                          QStringLiteral("New Window")},
                  1);
         }},
        {"totd07_thisyear.tif", 263, 73,
         [](QPainter& p, double w, double h) {
             menu(p, QRectF(0, 0, w, h), {QStringLiteral("This Week"), QStringLiteral("Last Year"),
                                          QStringLiteral("All Time")},
                  1);
         }},
        {"totd09_iconsession.png", 213, 54,
         [](QPainter& p, double w, double h) { toolbarIcon(p, QRectF(0, 0, w, h), QStringLiteral("Add Session"), kGreen); }},
        {"playgreytiny.png", 28, 25, [](QPainter& p, double w, double h) { play(p, QPointF(w / 2, h / 2), 11, kGrey); }},
        {"totd12_iconnotes.png", 227, 56,
         [](QPainter& p, double w, double h) {
             toolbarIcon(p, QRectF(0, 0, w, h), QStringLiteral("Project notes"), kYellow);
         }},
        {"totd13_startpref.tif", 331, 44,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, h));
             text(p, QRectF(8, 0, 140, h), QStringLiteral("When Starting a Timer:"), 11, kDarkGrey, true);
             // The white field runs from x 150 to 8 pixels before the right edge, and 22 pixels of
             // height from y 11 centre it in the 44 of the picture.
             panel(p, QRectF(150, 11, w - 158, 22), kWhite);
             text(p, QRectF(158, 11, w - 170, 22), QStringLiteral("Keep other timers running"), 11);
         }},
        {"totd15_editdefcat.tif", 332, 150,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, h));
             text(p, QRectF(12, 8, w - 24, 20), QStringLiteral("Project: Annual report"), 13, kDarkGrey, true);
             text(p, QRectF(12, 40, 130, 22), QStringLiteral("Default category:"), 12);
             // The list starts at y 36 so that its first row, the highlighted one at 40 to 59,
             // stands beside the label at 40 to 62.
             menu(p, QRectF(140, 36, w - 152, 70), {QStringLiteral("Writing"), QStringLiteral("Client Contact"),
                                                     QStringLiteral("Staff Meetings")},
                  0);
         }},
        {"totd16_editmaintime.png", 161, 65,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, h), kWhite);
             text(p, QRectF(0, 0, w, h), QStringLiteral("2:47"), 38, kDarkGrey, true, Qt::AlignCenter);
             p.setPen(QPen(kBlue, 2));
             p.drawRect(QRectF(18, 8, w - 36, h - 16));
         }},
        {"totd17_minimize.tif", 262, 146,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, h));
             // Three dots with centres at x 14, 32 and 50; with a radius of 6 that leaves gaps of
             // 6 pixels.
             for (int i = 0; i < 3; ++i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(i == 0 ? kRed : i == 1 ? kYellow : kGreen);
                 p.drawEllipse(QPointF(14 + i * 18, 14), 6, 6);
             }
             panel(p, QRectF(40, 50, 180, 44), kWhite);
             play(p, QPointF(64, 72), 14, kGreen);
             text(p, QRectF(86, 50, 130, 44), QStringLiteral("0:12  Design"), 14, kDarkGrey, true);
         }},
        {"totd18_checkreported.tif", 179, 90,
         [](QPainter& p, double w, double) {
             for (int i = 0; i < 3; ++i) {
                 // Rows follow every 28 pixels and only the middle one is unticked. The box's
                 // middle, y 14.5 in the first row, meets the row's middle at 14.
                 checkbox(p, QPointF(4, 8 + i * 28), i != 1);
                 // Gives 1:10, 1:25 and 1:40 for i = 0, 1 and 2. The minutes must stay at two
                 // digits below 60 if rows are added.
                 sessionRow(p, QRectF(24, 2 + i * 28, w - 24, 24), QStringLiteral("1:%1").arg(10 + i * 15),
                            QStringLiteral("Writing"));
             }
         }},
        {"totd20_quickstart.tif", 198, 205,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, 24));
             play(p, QPointF(w - 20, 12), 9, kGreen);
             // Begins 4 pixels under the 24-pixel strip. Six rows need 118 pixels and the box has
             // 175, so the rest stays an empty white area.
             menu(p, QRectF(10, 28, w - 10, h - 30), {QStringLiteral("Website redesign"), QStringLiteral("Annual report"),
                                                      QStringLiteral("Office admin"), QStringLiteral("Pause"),
                                                      QStringLiteral("Stop"), QStringLiteral("Remind Me...")},
                  0);
         }},
        {"totd21_dock.tif", 260, 205,
         [](QPainter& p, double w, double h) {
             menu(p, QRectF(20, 0, w - 40, h - 60), {QStringLiteral("Start: Website redesign"),
                                                     QStringLiteral("Start: Annual report"), QStringLiteral("Pause"),
                                                     QStringLiteral("Stop")},
                  0);
             // The strip starts at y 153 and the menu above it ends at 145, which leaves a gap of
             // 8 pixels.
             panel(p, QRectF(0, h - 52, w, 52));
             p.save();
             // icon() draws around the middle of an area that starts at the origin, so the origin
             // is moved to centre its 48 pixels in the width. Without the restore below, the shift
             // would apply to whatever is drawn afterwards.
             p.translate(w / 2 - 24, h - 50);
             icon(p, 48, 48);
             p.restore();
         }},
        {"totd22_iconexpense.png", 203, 58,
         [](QPainter& p, double w, double h) { toolbarIcon(p, QRectF(0, 0, w, h), QStringLiteral("Add Expense"), kRed); }},
        {"totd24_globalmenu.tif", 289, 126,
         [](QPainter& p, double w, double h) {
             panel(p, QRectF(0, 0, w, 24));
             play(p, QPointF(w - 20, 12), 9, kYellow);
             menu(p, QRectF(60, 28, w - 60, h - 30), {QStringLiteral("Pause: Website redesign"),
                                                      QStringLiteral("Stop"), QStringLiteral("New Window")},
                  0);
         }},
        {"totd26_multiprojects.tif", 265, 68,
         [](QPainter& p, double w, double h) {
             menu(p, QRectF(0, 0, w, h), {QStringLiteral("All Projects"), QStringLiteral("Multiple Projects..."),
                                          QStringLiteral("Multiple Categories...")},
                  1);
         }},
        {"totd32_iconreports.png", 223, 59,
         [](QPainter& p, double w, double h) { toolbarIcon(p, QRectF(0, 0, w, h), QStringLiteral("Report"), kBlue); }},
        {"totd35_showtotals.tif", 329, 89,
         [](QPainter& p, double w, double) {
             // The lower part stays clear: the tips' text runs on below it.
             sessionRow(p, QRectF(0, 2, w - 110, 22), QStringLiteral("1:30"), QStringLiteral("Drafting"), true);
             sessionRow(p, QRectF(0, 28, w - 110, 22), QStringLiteral("0:45"), QStringLiteral("Review"), true);
             // The box spans the height of both rows, so the total is centred beside them. It is a
             // fixed text: 1:30 and 0:45 make 2:15, and the three must be changed together.
             text(p, QRectF(w - 104, 2, 100, 48), QStringLiteral("Total: 2:15"), 14, kDarkGrey, true,
                  Qt::AlignRight | Qt::AlignVCenter);
         }},
        {"totd36_sortorder.tif", 329, 70,
         [](QPainter& p, double w, double) {
             panel(p, QRectF(0, 0, w, 22));
             // The small triangle marks the date as the sorted column, pointing down to match the
             // rows below, which run from the later date to the earlier.
             const QStringList heads{QStringLiteral("Date \u25BE"), QStringLiteral("Time"), QStringLiteral("$"),
                                     QStringLiteral("Category")};
             for (int i = 0; i < heads.size(); ++i)
                 text(p, QRectF(8 + i * 80, 0, 80, 22), heads[i], 11, kDarkGrey, true);
             // sessionRow has two columns only, so time, amount and category share the note and
             // are parted by blanks. Both rows work out at $60 an hour.
             sessionRow(p, QRectF(0, 24, w, 20), QStringLiteral("Mar 10"), QStringLiteral("1:20   $80   Writing"));
             sessionRow(p, QRectF(0, 46, w, 20), QStringLiteral("Mar 09"), QStringLiteral("0:40   $40   Review"));
         }},
        {"totdiPhone.png", 125, 246,
         [](QPainter& p, double w, double h) {
             p.setPen(Qt::NoPen);
             p.setBrush(kDarkGrey);
             p.drawRoundedRect(QRectF(4, 2, w - 8, h - 4), 16, 16);
             p.setBrush(kWhite);
             // The screen leaves 8 pixels of the dark body at each side, 28 above and 38 below.
             // The pen is still none, so it gets no outline.
             p.drawRect(QRectF(12, 30, w - 24, h - 70));
             play(p, QPointF(w / 2, 80), 22, kGreen);
             text(p, QRectF(12, 110, w - 24, 30), QStringLiteral("0:42"), 22, kDarkGrey, true, Qt::AlignCenter);
         }},
        {"facebookLike.png", 144, 51,
         [](QPainter& p, double w, double h) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x3B, 0x59, 0x98));
             // Fills the whole image; only the pixels outside the rounded corners stay
             // transparent.
             p.drawRoundedRect(QRectF(0, 0, w, h), 8, 8);
             text(p, QRectF(0, 0, w, h), QStringLiteral("f  Like us"), 20, kWhite, true, Qt::AlignCenter);
         }},
        {"twitterLike.png", 129, 122,
         [](QPainter& p, double w, double h) { badge(p, w, h, QColor(0x1D, 0x9B, 0xF0), QStringLiteral("t"), QStringLiteral("Follow us")); }},
        {"iphonesync1.png", 398, 227,
         [](QPainter& p, double w, double h) {
             // The gradient runs in the painter's coordinates from top to bottom, so its end must
             // be h for the lighter colour to arrive exactly at the lower edge.
             QLinearGradient sky(0, 0, 0, h);
             sky.setColorAt(0, QColor(0x2E, 0x8B, 0x6E));
             sky.setColorAt(1, QColor(0x9B, 0xD8, 0xC3));
             p.fillRect(QRectF(0, 0, w, h), sky);
             p.setPen(Qt::NoPen);
             p.setBrush(kDarkGrey);
             p.drawRoundedRect(QRectF(50, 30, 96, 180), 14, 14);
             p.setBrush(kWhite);
             p.drawRect(QRectF(58, 50, 80, 140));
             play(p, QPointF(98, 100), 18, kGreen);
             // No pen needs setting here: play() has just left it at none.
             p.setBrush(kDarkGrey);
             p.drawRoundedRect(QRectF(200, 50, 170, 120), 6, 6);
             p.setBrush(kWhite);
             p.drawRect(QRectF(208, 58, 154, 104));
             play(p, QPointF(234, 84), 14, kGreen);
             text(p, QRectF(252, 70, 110, 28), QStringLiteral("0:42"), 18, kDarkGrey, true);
             p.setPen(QPen(kWhite, 4, Qt::DashLine, Qt::RoundCap));
             // Joins the two devices at the middle height of the right one, y 110. The ends keep
             // clear of the frames at 146 and 200, and the round caps use 2 of those 4 pixels.
             p.drawLine(QPointF(150, 110), QPointF(196, 110));
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before the application object exists, so the usage line appears even where no
    // display can be opened. The exit code is 2 for wrong arguments, 1 for a failed write and 0
    // when all pictures are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeTipsArtwork <resources folder>\n");
        return 2;
    }
    // Must exist before the first drawing, since text cannot be drawn without Qt's font database.
    QGuiApplication application(argc, argv);
    // The Normal folder must already be there: saving an image creates no folders.
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Normal/");
    for (const Picture& pic : pictures()) {
        QImage image(pic.width, pic.height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before painting; what a
        // drawing does not touch stays transparent.
        image.fill(Qt::transparent);
        // A new painter for each picture, so pens, brushes and fonts left behind by one drawing
        // never reach the next.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        pic.draw(painter, pic.width, pic.height);
        // Ended by hand because the painter would otherwise still be active on the image while it
        // is saved; its destructor runs only at the end of the loop body.
        painter.end();
        // The comparison is case-sensitive and knows this one ending; every other name is written
        // as PNG.
        const bool tiff = pic.file.endsWith(QStringLiteral(".tif"));
        // Also fails when Qt has no plugin that writes TIFF. The first failure ends the run, and
        // the pictures written before it stay in the folder.
        if (!image.save(folder + pic.file, tiff ? "TIFF" : "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(pic.file));
            return 1;
        }
    }
    return 0;
}
