// The picture canvases seen through grab(): the retina canvas, the gradient
// with its lines, the separator line and the title-bar view.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "ui/controls/CanvasGradient.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/LineStraight.h"
#include "ui/controls/TitleBarView.h"

namespace {

// Grabs each canvas widget into an image and compares single pixels with expected colours, so the
// real paint code runs without a window being shown. Size and colours go in first, then grab()
// paints, and only after that are the pixels or the widget's own picture fields read. Picture
// identity is followed through QPixmap::cacheKey(), which tells a kept picture from a rebuilt one.
class Canvases : public ControlsFixture {};

// Samples the middle column, which speaks for the whole row only while rows are even; the gradient
// test checks that separately.
QString rowColour(const QImage& image, int y) {
    return QString::fromStdString(argb(image.pixelColor(image.width() / 2, y)));
}

TEST_F(Canvases, GradientRowsAndLines) {
    struct Row {
        const char* what;
        bool top;
        bool bottom;
        const char* row0;
        // Row 19 of 20 lies 19/20 of the way, so the plain gradient stops at 0xBA and does not
        // reach its end colour 0xB8.
        const char* row19;
    };
    const Row rows[] = {
        {"plain", false, false, "#FFE7E7E7", "#FFBABABA"},  // 231/20 + 184 x 19/20 = 186.35
        {"line on top", true, false, "#FFA7A7A7", "#FFBABABA"},
        {"line on bottom", false, true, "#FFE7E7E7", "#FFDFDFDF"},
    };
    for (const Row& row : rows) {
        CanvasGradient canvas;
        canvas.resize(40, 20);
        canvas.Init(QColor(0xE7, 0xE7, 0xE7), QColor(0xB8, 0xB8, 0xB8), false, row.top, row.bottom);
        // The two flags give each case its own shot name: 0 plain, 1 bottom line, 2 top line.
        const QImage image = shot(&canvas, QStringLiteral("gradient-%1").arg(row.top * 2 + row.bottom));
        EXPECT_EQ(rowColour(image, 0), row.row0) << row.what;
        EXPECT_EQ(rowColour(image, 19), row.row19) << row.what;
        // 231/2 + 184/2 = 207.5, and the fraction is dropped: 207 is 0xCF. The lines touch the
        // edge rows, so this value holds for all three cases.
        EXPECT_EQ(rowColour(image, 10), "#FFCFCFCF") << row.what << ": half way";
        EXPECT_EQ(image.pixelColor(0, 5), image.pixelColor(39, 5)) << row.what << ": rows are even";
    }

    // The third Init argument turns the gradient: colours now change from column to column,
    // starting with the first colour at x = 0.
    CanvasGradient sideways;
    sideways.resize(20, 10);
    sideways.Init(QColor(0, 0, 0), QColor(200, 200, 200), true, false, false);
    const QImage across = sideways.grab().toImage();
    EXPECT_EQ(across.pixelColor(0, 5), QColor(0, 0, 0));
    EXPECT_EQ(across.pixelColor(10, 0), across.pixelColor(10, 9)) << "columns are even";
}

TEST_F(Canvases, GradientIsRebuiltOnResizeOnly) {
    CanvasGradient canvas;
    canvas.resize(40, 20);
    canvas.grab();
    EXPECT_TRUE(canvas.p.isNull()) << "it never builds a picture by itself";

    canvas.Init(QColor(0xE7, 0xE7, 0xE7), QColor(0xB8, 0xB8, 0xB8), false, true, false);
    // Read before any paint, so Init itself must have built the picture; a null pixmap here would
    // get a new key at the grab below.
    const qint64 built = canvas.p.cacheKey();
    canvas.grab();
    canvas.repaint();
    EXPECT_EQ(canvas.p.cacheKey(), built) << "a repaint at the same size keeps the picture";
    canvas.resize(60, 30);
    // A widget that is not shown gets its resize event only when grab() delivers it, so the grab
    // has to come before the key and size are checked.
    const QImage image = canvas.grab().toImage();
    EXPECT_NE(canvas.p.cacheKey(), built);
    EXPECT_EQ(canvas.p.size(), QSize(60, 30));
    EXPECT_EQ(rowColour(image, 0), "#FFA7A7A7") << "the line is drawn again";
}

TEST_F(Canvases, LineStraightPaintsItsColourOrTheFrameColour) {
    struct Row {
        const char* what;
        bool dark;
        QColor set;
        QColor painted;
    };
    // Black stands for "not set": the line then takes a colour that depends on the scheme, while
    // any other colour here is painted alike in light and dark.
    const Row rows[] = {
        {"not set, light", false, QColor(0, 0, 0), QColor(0xEC, 0xEC, 0xEC)},
        {"not set, dark: the captured frame colour", true, QColor(0, 0, 0), QColor(255, 255, 255, 0x3F)},
        {"green", false, QColor(0x45, 0xAC, 0x68), QColor(0x45, 0xAC, 0x68)},
        {"green, dark", true, QColor(0x45, 0xAC, 0x68), QColor(0x45, 0xAC, 0x68)},
    };
    for (const Row& row : rows) {
        scheme->dark = row.dark;
        LineStraight line;
        line.resize(30, 2);
        line.LineColor = row.set;
        EXPECT_EQ(argb(line.PaintColor()), argb(row.painted)) << row.what;
        // The dark frame colour has alpha 0x3F, so a grabbed pixel would show it blended with what
        // lies beneath; that case is checked through PaintColor() alone.
        if (row.painted.alpha() == 255) {
            const QImage image = line.grab().toImage();
            EXPECT_EQ(argb(image.pixelColor(15, 1)), argb(row.painted)) << row.what;
            EXPECT_EQ(argb(image.pixelColor(0, 0)), argb(row.painted)) << row.what;
        }
    }
}

TEST_F(Canvases, RetinaCanvasDrawsAtTopLeftAndReloadsForAnotherDensity) {
    QWidget window;
    window.resize(100, 100);
    CanvasRetina canvas(&window);
    canvas.setGeometry(10, 10, 60, 60);
    canvas.Init("main_play");
    const QPixmap normal = PictureFactory::GetPictureByRetina("main_play", false);
    // Equal keys mean both pixmaps share the same data, so the factory hands out one cached
    // picture instead of loading it twice.
    EXPECT_EQ(canvas.CurrentPic.cacheKey(), normal.cacheKey());
    EXPECT_FALSE(canvas.RetinaSizedPics);
    const QImage image = canvas.grab().toImage();
    const QImage source = normal.toImage();
    EXPECT_EQ(argb(image.pixelColor(20, 20)), argb(source.pixelColor(20, 20))) << "at 0, 0, natural size";
    // The corner pixel at 59, 0 serves as the background sample; a picture stretched over the
    // canvas would cover 50, 50 as well.
    EXPECT_EQ(image.pixelColor(50, 50), image.pixelColor(59, 0)) << "not centred: the rest stays background";
    EXPECT_EQ(image.pixelColor(45, 45), image.pixelColor(59, 0));

    // Loaded for a high-density screen, painted on a standard one.
    canvas.CurrentPic = PictureFactory::GetPictureByRetina("main_play", true);
    // The flag must be set together with the picture, since it tells the next paint which density
    // the picture was loaded for.
    canvas.RetinaSizedPics = true;
    canvas.grab();
    EXPECT_FALSE(canvas.RetinaSizedPics);
    EXPECT_EQ(canvas.CurrentPic.cacheKey(), normal.cacheKey()) << "reloaded at the next paint";

    // The history grows over the whole run, so its length is noted first and mid() keeps just what
    // the blank canvas added.
    const QString history = Debug::WarningHistory();
    CanvasRetina blank(&window);
    blank.Init("no_such_picture_here");
    EXPECT_TRUE(blank.CurrentPic.isNull());
    const QString logged = Debug::WarningHistory().mid(history.size());
    EXPECT_TRUE(logged.contains("Couldn't find no_such_picture_here.png on disk"));
    EXPECT_FALSE(logged.contains("CanvasRetina")) << "only the factory's message";
}

TEST_F(Canvases, TitleBarViewFillsTheWholeWindowWidth) {
    // The width is replaced, not reduced by the left offset: x stays 30 and the area runs on to
    // 330, past a 300 wide window.
    EXPECT_EQ(TitleBarView::FillArea(QRect(30, 4, 10, 22), 300), QRect(30, 4, 300, 22));
    QWidget window;
    window.resize(200, 40);
    TitleBarView view(&window);
    view.setGeometry(0, 0, 200, 28);
    const QImage image = view.grab().toImage();
    // 199, 27 is the last pixel of the 200 x 28 view, so together with 0, 0 it shows the fill
    // reaching both opposite corners.
    EXPECT_EQ(argb(image.pixelColor(199, 27)), "#FF42AE8B");
    EXPECT_EQ(argb(image.pixelColor(0, 0)), "#FF42AE8B");
}

}  // namespace
