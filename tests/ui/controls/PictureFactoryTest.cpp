// The picture factory: file names, the cache and its disk reads, the choice
// and scaling of a resolution, placement, tinted icons and our artwork.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/CanvasRetina.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {

namespace PF = PictureFactory;

// A resources folder of our own (BELLWICK_RESOURCES) for as long as it lives.
// Every picture gets a name no other test uses: the cache keeps what it read.
class OwnResources {
public:
    // Both folders are made up front because QImage::save creates no directories, so add() would
    // fail without them.
    OwnResources() {
        // The old value has to be read before the next line replaces it. An unset variable and an
        // empty one both come back empty, and the destructor treats the two alike by unsetting.
        m_saved = qgetenv("BELLWICK_RESOURCES");
        qputenv("BELLWICK_RESOURCES", m_dir.path().toUtf8());
        QDir(m_dir.path()).mkpath("Normal");
        QDir(m_dir.path()).mkpath("@2x");
    }
    // This body runs before the members go, so the variable has stopped naming the temporary
    // folder by the time QTemporaryDir deletes it.
    ~OwnResources() {
        if (m_saved.isEmpty())
            qunsetenv("BELLWICK_RESOURCES");
        else
            qputenv("BELLWICK_RESOURCES", m_saved);
    }
    QString path() const { return m_dir.path(); }
    // Writes a picture of one colour under both resolutions; returns its name.
    QString add(QSize points, QImage::Format format = QImage::Format_ARGB32) {
        // Id128 gives plain hex digits without braces or dashes, so the name holds no point and
        // FileName has to add the extension itself.
        const QString name = QStringLiteral("pf_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // The colour tells which file a picture came from: red is the standard one, blue the @2x
        // one. With points 8x6 the files are 8x6 red and 16x12 blue.
        for (const bool retina : {false, true}) {
            QImage image(points * (retina ? 2 : 1), format);
            image.fill(retina ? Qt::blue : Qt::red);
            // EXPECT and not ASSERT, since an ASSERT can't be used in a function that returns a
            // value.
            EXPECT_TRUE(image.save(m_dir.path() + (retina ? "/@2x/" : "/Normal/") + PF::FileName(name, retina)));
        }
        return name;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

// The warning history keeps growing, so callers compare a count taken before an action with one
// taken after it.
int countIn(const QString& text, const QString& part) {
    return int(text.count(part));
}

class Pictures : public ControlsFixture {};

TEST(PictureFileNames, PointRulesPerResolution) {
    struct Row {
        const char* name;
        bool retina;
        const char* file;
    };
    // The @2x mark goes before the first point of the name, and a name without a point gets ".png"
    // appended. An inner point therefore splits "icon.v2.png" after "icon" and not before the
    // extension.
    const Row rows[] = {
        {"close", false, "close.png"},
        {"close", true, "close@2x.png"},
        {"Cancel264.png", false, "Cancel264.png"},
        {"Cancel264.png", true, "Cancel264@2x.png"},
        {"icon.v2.png", false, "icon.v2.png"},
        {"icon.v2.png", true, "icon@2x.v2.png"},  // only the first point
    };
    for (const Row& row : rows)
        EXPECT_EQ(PF::FileName(row.name, row.retina), QString(row.file)) << row.name << " retina " << row.retina;
}

// Asks twice for one resolution and once for the other, and counts the disk reads between the
// steps.
TEST_F(Pictures, ASecondRequestIsTheSamePictureWithoutADiskRead) {
    OwnResources resources;
    const QString name = resources.add({8, 6});
    // DiskReads is a running total over the whole process, so just the differences from here on
    // mean anything.
    const int before = PF::DiskReads();
    const QPixmap first = PF::GetPictureByRetina(name, false);
    const QPixmap second = PF::GetPictureByRetina(name, false);
    ASSERT_FALSE(first.isNull());
    // Copies of one QPixmap share a cache key. A second load of the file would give equal pixels
    // under a new key, so this comparison catches a reload that a look at the pixels would miss.
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "the same picture object";
    EXPECT_EQ(PF::DiskReads() - before, 1);
    const QPixmap retina = PF::GetPictureByRetina(name, true);
    EXPECT_EQ(retina.size(), QSize(16, 12)) << "the other resolution is its own entry";
    EXPECT_EQ(PF::DiskReads() - before, 2);
}

// A failed lookup leaves nothing in the cache: two requests give two reads and two warnings.
TEST_F(Pictures, AMissingPictureIsReadAndLoggedAgainOnEveryRequest) {
    OwnResources resources;
    const int reads = PF::DiskReads();
    const int logged = countIn(Debug::WarningHistory(), "Couldn't find pf_nowhere@2x.png on disk");
    EXPECT_TRUE(PF::GetPictureByRetina("pf_nowhere", true).isNull());
    EXPECT_TRUE(PF::GetPictureByRetina("pf_nowhere", true).isNull());
    EXPECT_EQ(PF::DiskReads() - reads, 2);
    EXPECT_EQ(countIn(Debug::WarningHistory(), "Couldn't find pf_nowhere@2x.png on disk") - logged, 2);

    // Missing folders: nothing is read, each is named.
    QDir(resources.path()).rmdir("@2x");
    // Taken right before the request, so that just its own warning is counted. The rmdir above
    // works because nothing was added here: it removes empty folders only.
    const QString history = Debug::WarningHistory();
    EXPECT_TRUE(PF::GetPictureByRetina("pf_nowhere", true).isNull());
    EXPECT_EQ(countIn(Debug::WarningHistory(), "Couldn't find graphics folder for graphics") -
                  countIn(history, "Couldn't find graphics folder for graphics"),
              1);
    // Names a folder that doesn't exist. The destructor of OwnResources still puts back the value
    // it saved, whatever is set here.
    qputenv("BELLWICK_RESOURCES", QByteArray(resources.path().toUtf8() + "/gone"));
    EXPECT_TRUE(PF::GetPictureByRetina("pf_nowhere", false).isNull());
    EXPECT_TRUE(Debug::WarningHistory().contains("Couldn't find resources folder for graphics"));
    // Still the two reads from the start: a missing folder ends the request before the counter
    // moves.
    EXPECT_EQ(PF::DiskReads(), reads + 2);
}

// Works through factor, tray and screen, and tells the two cached pictures from a newly scaled one
// by cache key, size and colour.
TEST_F(Pictures, AResolutionAndAScaleForEveryFactorAndFlag) {
    OwnResources resources;
    const QString name = resources.add({8, 6});
    // Both resolutions are loaded first, so these keys stand for the cached pictures that the rows
    // below compare with.
    const qint64 normal = PF::GetPictureByRetina(name, false).cacheKey();
    const qint64 retina = PF::GetPictureByRetina(name, true).cacheKey();
    enum Kind { Normal, Retina, Scaled };
    struct Row {
        double factor;
        bool tray;
        bool screen;
        Kind kind;
        QSize size;
    };
    // Factor 1 gives the standard picture whatever the flags. At other factors with both flags
    // off, the standard file is scaled: 8x6 at 1.5 becomes 12x9. With a flag set nothing is
    // scaled: 1.5 or 2 takes the @2x file at 16x12, and 0.5 takes the standard one at 8x6.
    const Row rows[] = {
        {1, false, false, Normal, {8, 6}},  {1, true, false, Normal, {8, 6}},
        {1, false, true, Normal, {8, 6}},   {1, true, true, Normal, {8, 6}},
        {2, false, false, Scaled, {16, 12}}, {2, true, false, Retina, {16, 12}},
        {2, false, true, Retina, {16, 12}}, {2, true, true, Retina, {16, 12}},
        {0.5, false, false, Scaled, {4, 3}}, {0.5, true, false, Normal, {8, 6}},
        {0.5, false, true, Normal, {8, 6}}, {0.5, true, true, Normal, {8, 6}},
        {1.5, false, false, Scaled, {12, 9}}, {1.5, false, true, Retina, {16, 12}},
    };
    for (const Row& row : rows) {
        const QPixmap got = PF::GetPicture(name, row.factor, row.tray, row.screen);
        const std::string what = "factor " + std::to_string(row.factor) + " tray " + std::to_string(row.tray) +
                                 " screen " + std::to_string(row.screen);
        EXPECT_EQ(got.size(), row.size) << what;
        if (row.kind == Normal)
            EXPECT_EQ(got.cacheKey(), normal) << what << ": the cached standard picture itself";
        else if (row.kind == Retina)
            EXPECT_EQ(got.cacheKey(), retina) << what << ": the cached @2x picture itself, unscaled";
        else {
            // At factor 2 the scaled picture and the @2x file are both 16x12, so size can't tell
            // them apart. The new key and the red centre do.
            EXPECT_NE(got.cacheKey(), normal) << what << ": a new scaled picture";
            EXPECT_EQ(got.toImage().pixelColor(got.width() / 2, got.height() / 2), QColor(Qt::red))
                << what << ": scaled from the standard file";
        }
    }
    // A null window gets an answer here: it counts as not retina, and further down it yields a
    // null picture.
    EXPECT_FALSE(PF::isRetina(static_cast<const QWidget*>(nullptr)));
    // Factors below 1 count too, so this is no test for "above one".
    EXPECT_TRUE(PF::NeedsHigherDPImage(0.5));
    EXPECT_FALSE(PF::NeedsHigherDPImage(1.0));
    EXPECT_TRUE(PF::GetPicture(name, static_cast<const QWidget*>(nullptr), false, false).isNull())
        << "no window to scale for";
}

TEST_F(Pictures, APictureWithoutAlphaGetsAnAlphaChannelBeforeItIsCached) {
    OwnResources resources;
    // RGB32 carries no alpha, so the saved file has none either.
    const QString name = resources.add({4, 4}, QImage::Format_RGB32);
    // Loaded past the factory to prove that the file really lacks alpha; otherwise the checks
    // below could pass without any conversion.
    QPixmap plain;
    ASSERT_TRUE(plain.load(resources.path() + "/Normal/" + PF::FileName(name, false)));
    ASSERT_FALSE(plain.hasAlphaChannel()) << "the fixture file has no alpha";
    const QPixmap loaded = PF::GetPictureByRetina(name, false);
    EXPECT_TRUE(loaded.hasAlphaChannel());
    // Cached pictures are looked up by full file name, extension included. The entry itself has
    // the alpha channel, so later requests get it as well.
    EXPECT_TRUE(PF::GetCachedPicture(PF::FileName(name, false)).hasAlphaChannel());
    EXPECT_TRUE(PF::ModernizePicture(QPixmap()).isNull());
}

TEST(PicturePlace, CentresOnePixelBelowTheMiddle) {
    // The picture's size is in pixels, the place in points. A y of -1 asks for centring, while x
    // is used as given.
    struct Row {
        bool retina;
        QSize pixels;
        int graphicsHeight;
        int x, y;
        QRectF place;
    };
    // A retina picture is placed at half its pixel size, fractions kept: 33x31 becomes 16.5x15.5.
    // One taller than the graphics gets a negative y: 10/2 - 40/2 + 1 = -14.
    const Row rows[] = {
        {false, {16, 16}, 30, 0, -1, {0, 8, 16, 16}},     // 30/2 - 16/2 + 1
        {true, {32, 32}, 30, 0, -1, {0, 8, 16, 16}},      // the same point size
        {false, {16, 15}, 30, 3, -1, {3, 8, 16, 15}},     // 8.5 cut to 8
        {true, {33, 31}, 30, 0, -1, {0, 8, 16.5, 15.5}},  // trunc(31 / 2) = 15 points high
        {false, {16, 40}, 10, 0, -1, {0, -14, 16, 40}},   // taller than the graphics
        {false, {16, 16}, 30, 4, 0, {4, 0, 16, 16}},      // y 0 is used as it is
        {true, {32, 32}, 30, 4, 5, {4, 5, 16, 16}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PF::PicturePlace(row.retina, row.pixels, row.graphicsHeight, row.x, row.y), row.place)
            << "retina " << row.retina << " pixels " << row.pixels.width() << "x" << row.pixels.height();

    // Drawn for real: a 32-pixel retina picture lands in rows 8 to 23.
    QImage canvas(40, 30, QImage::Format_ARGB32);
    // White ground, so any pixel the picture misses stays recognisable.
    canvas.fill(Qt::white);
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QPainter painter(&canvas);
    // At x 2 the 16 points cover columns 2 to 17, and at y 8 they cover rows 8 to 23. The checks
    // below sit on both sides of these edges, after the painter has ended.
    PF::DrawPictureFromSuppliedPicture(true, red, painter, 2, -1);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(10, 7), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(10, 8), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(10, 23), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(10, 24), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(17, 15), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(18, 15), QColor(Qt::white)) << "half its pixel width";
}

// A pixel of the mask that is fully clear and one that is fully opaque.
std::pair<QPoint, QPoint> clearAndOpaque(const QImage& mask) {
    // (-1, -1) stands for "not found", which the caller must check before using the point. The
    // first match in row order is kept; half-transparent pixels are passed over, since a tint
    // would blend there and match neither colour exactly.
    QPoint clear(-1, -1), opaque(-1, -1);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const int a = mask.pixelColor(x, y).alpha();
            if (a == 0 && clear.x() < 0)
                clear = {x, y};
            if (a == 255 && opaque.x() < 0)
                opaque = {x, y};
        }
    return {clear, opaque};
}

// The tint fills what the mask leaves clear, and the mask's own pixel covers it where opaque, so
// one point of each kind is enough to check the drawing.
TEST_F(Pictures, TintedIconsShowTheColourWhereTheMaskIsClear) {
    const QColor colour(0xFB, 0x4C, 0x48);
    struct Row {
        const char* what;
        bool dark;
        bool retina;
        bool project;
        const char* mask;
    };
    const Row rows[] = {
        {"project, light", false, false, true, "project_icon_mask"},
        {"project, light, retina", false, true, true, "project_icon_mask"},
        {"project, dark", true, false, true, "project_icon_mask_darkmode"},
        {"client, dark", true, true, false, "client_icon_mask"},
    };
    for (const Row& row : rows) {
        // Has to be set before the icon is asked for, because the project icon picks its mask by
        // the appearance at that moment.
        scheme->dark = row.dark;
        // Taken at the same resolution as the icon, so that a point found in the mask names the
        // same pixel in the icon.
        const QImage mask = PF::GetPictureByRetina(row.mask, row.retina).toImage();
        ASSERT_FALSE(mask.isNull()) << row.what;
        const auto [clear, opaque] = clearAndOpaque(mask);
        ASSERT_GE(clear.x(), 0) << row.what << ": the mask has a clear area";
        ASSERT_GE(opaque.x(), 0) << row.what << ": the mask has an opaque area";
        const QImage icon = (row.project ? PF::GetProjectIcon(colour, row.retina) : PF::GetClientIcon(colour, row.retina)).toImage();
        EXPECT_EQ(icon.size(), mask.size()) << row.what;
        EXPECT_EQ(argb(icon.pixelColor(clear)), argb(colour)) << row.what;
        EXPECT_EQ(argb(icon.pixelColor(opaque)), argb(mask.pixelColor(opaque))) << row.what;
    }
    // The same colour and resolution in both appearances, so a difference can come from the mask
    // alone.
    scheme->dark = false;
    const QImage light = PF::GetProjectIcon(colour, false).toImage();
    scheme->dark = true;
    const QImage dark = PF::GetProjectIcon(colour, false).toImage();
    EXPECT_NE(light, dark) << "dark mode takes the dark mask";
}

TEST(Artwork, EveryNameInBothFoldersAtTwiceThePixelSize) {
    const QStringList names = {
        "add_small", "ArrowBlack", "ArrowWhite", "back", "bookmark", "ButtonClock", "ButtonClockDown",
        "ButtonClockOver", "ButtonExpense", "ButtonExpenseDown", "ButtonExpenseOver", "ButtonPlayGreen",
        "ButtonPlayGrey", "ButtonPlayRed", "ButtonPlayYellow", "calendar", "calendar_black", "calendar_dark_grey",
        "Cancel264.png", "checkbox_expense", "checkbox_grey", "checkbox_inactive", "client_icon_mask", "close",
        "close_small", "CloudSync64", "done", "done_again", "done_hover", "drop_coloured", "drop_grey",
        "duration", "edit", "edit_hover", "expense", "icon-edit", "icon-edit--hover", "icon-export",
        "icon-export--hover", "icon-filter", "icon-filter--hover", "icon-list1", "icon-list1--hover",
        "icon-list2", "icon-list2--hover", "icon-list3", "icon-list3--hover", "infoicon_ongrey", "iphone_promo",
        "list_pause", "list_play", "list_play_colour", "list_stop", "list_stop_colour", "main_pause",
        "main_play", "main_stop", "more", "new_timer", "new_timer_hover", "nssi_Pause", "nssi_Playing",
        "nssi_Stopped", "person", "pie_mask", "project_icon_mask", "project_icon_mask_darkmode",
        "projects_dark_grey", "ReportsShowPopOut.png", "ReportsShowPopOutDown.png", "reset",
        "sidebar_favorites", "sidebar_favorites_inactive", "sidebar_projects", "sidebar_projects_hover",
        "sidebar_projects_inactive", "sidebar_reports", "sidebar_reports_hover", "sidebar_reports_inactive",
        "sidebar_timesheet", "sidebar_timesheet_hover", "sidebar_timesheet_inactive", "sorticon", "sync",
        "tasks_dark_grey", "vertical_grabber", "WifiSymbol64"};
    // With the variable set, the loop would look at some other folder and not at the application's
    // own artwork.
    ASSERT_TRUE(qgetenv("BELLWICK_RESOURCES").isEmpty());
    const QString root = Utils::GetAppResourcesFolder().nativePath();
    for (const QString& name : names) {
        // Read with QImage directly, since the factory adds a missing alpha channel and would hide
        // a file that lacks one.
        const QImage normal(root + "/Normal/" + PF::FileName(name, false));
        const QImage retina(root + "/@2x/" + PF::FileName(name, true));
        // A missing file ends the test here, because the size comparison below would mean nothing
        // for it.
        ASSERT_FALSE(normal.isNull()) << name.toStdString();
        ASSERT_FALSE(retina.isNull()) << name.toStdString();
        EXPECT_EQ(retina.size(), normal.size() * 2) << name.toStdString();
        EXPECT_TRUE(normal.hasAlphaChannel()) << name.toStdString();
    }
    for (const char* status : {"nssi_Playing", "nssi_Pause", "nssi_Stopped"})
        EXPECT_FALSE(PF::ImageNamed(status).isNull()) << status << " is found by the named-image lookup";
}

// Runs in its own process under QT_SCALE_FACTOR=2 (started below).
TEST(DISABLED_ScaleTwo, WindowsUseTheDoubleResolutionFiles) {
    QWidget window;
    window.resize(60, 40);
    window.show();
    // The checks below hold at ratio 2 only, so the test stops if the scale factor didn't take
    // effect.
    ASSERT_EQ(window.devicePixelRatioF(), 2.0);
    EXPECT_TRUE(PF::isRetina(&window));
    const QPixmap screen = PF::GetPicture("close", &window, false, true);
    EXPECT_EQ(screen.cacheKey(), PF::GetPictureByRetina("close", true).cacheKey()) << "the @2x file, unscaled";
    EXPECT_EQ(PF::GetPicture("close", &window, false, false).size(),
              PF::GetPictureByRetina("close", false).size() * 2) << "the standard file, scaled";

    // A canvas that loaded its picture on a standard screen reloads it at its
    // next paint and draws it at half its pixel size.
    CanvasRetina canvas(&window);
    canvas.setGeometry(0, 0, 40, 40);
    canvas.Init("main_play");
    // Puts the canvas by hand into the state a standard screen would have left: the small picture,
    // with the flag to match.
    canvas.CurrentPic = PF::GetPictureByRetina("main_play", false);
    canvas.RetinaSizedPics = false;
    // grab() forces a paint, and that paint is what swaps the picture. 40 points at ratio 2 give
    // the 80 pixels checked below.
    const QImage drawn = canvas.grab().toImage();
    EXPECT_TRUE(canvas.RetinaSizedPics);
    EXPECT_EQ(canvas.CurrentPic.cacheKey(), PF::GetPictureByRetina("main_play", true).cacheKey());
    EXPECT_EQ(drawn.size(), QSize(80, 80)) << "the grab has two pixels per point";
    const QImage source = canvas.CurrentPic.toImage();
    EXPECT_EQ(drawn.pixelColor(40, 40), source.pixelColor(40, 40)) << "pixel for pixel: drawn at its point size";
}

// Qt reads QT_SCALE_FACTOR when the application object starts, so the running process can't
// switch; the test program starts itself again with the variable set.
TEST(ScaleFactorTwo, RunsInItsOwnProcess) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    // The offscreen platform lets the child show windows without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Merged, so that one readAll holds whatever the child wrote to either channel.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The DISABLED_ prefix keeps that test out of normal runs and the flag lets it in. The filter
    // leaves this test out of the child, which would otherwise start a child of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_ScaleTwo.*"});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test also exits with 0, so the count of passed tests is needed to
    // prove that it ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
