// The pie picture against golden PNGs made on this machine (compared within
// a small per-channel tolerance), plus the geometry the goldens must show.
// BELLWICK_UPDATE_GOLDEN=1 rewrites the goldens instead of comparing.
#include "tests/reports/ChartFixture.h"

#include "platform/desktop/ColourScheme.h"
#include "tests/support/TestFiles.h"
#include "ui/controls/UIStyles.h"

#include <QDir>

namespace {

class ChartPicture : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        chart->LockShowWhat = true;
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        UIStyles::ResetCapturedColors();
    }
    void TearDown() override {
        ColourScheme::setSource(nullptr);
        UIStyles::ResetCapturedColors();
        ChartFixture::TearDown();
    }
    // Sets the slices directly, as the preferences preview does.
    void slices(const QList<double>& values, const QList<QColor>& colours) {
        chart->SetNames(QStringList(values.size(), QStringLiteral("x")));
        chart->SetValues(values, false);
        chart->Colors = colours;
        chart->Total = chart->TotalValues;
    }
    QImage picture(double scale) {
        chart->ScaleFactorOverride = scale;
        QImage out(static_cast<int>(160 * scale), static_cast<int>(150 * scale), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        chart->GetPiePicture(out, 0);
        return out;
    }
    // Compares with the golden of that name (or writes it).
    void golden(const QImage& image, const QString& name) {
        const QString path = TestFiles::fixtures(QStringLiteral("chart/") + name + QStringLiteral(".png"));
        if (qEnvironmentVariableIsSet("BELLWICK_UPDATE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(image.save(path));
            return;
        }
        QImage expected(path);
        ASSERT_FALSE(expected.isNull()) << "missing golden " << path.toStdString();
        expected = expected.convertToFormat(QImage::Format_ARGB32);
        const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
        int worst = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                  std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
            }
        EXPECT_LE(worst, 12) << name.toStdString() << ": largest channel difference";
    }
    std::shared_ptr<ColourScheme::StandInSource> scheme;
};

const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);

// The pixel at a distance from the pie's centre in a direction (radians,
// clockwise from 3 o'clock), in picture pixels.
QRgb polar(const QImage& img, double scale, double angle, double radius) {
    const double c = 137 * scale / 2.0;
    return img.pixel(static_cast<int>(10 + c + radius * std::cos(angle)),
                     static_cast<int>(c + radius * std::sin(angle)));
}

}  // namespace

TEST_F(ChartPicture, TwoSlicesRunClockwiseFromThreeOClock) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        slices({1, 3}, {kRed, kBlue});
        const QImage img = picture(s);
        EXPECT_EQ(chart->GetPieWidth(), static_cast<int>(137 * s));
        // The first quarter (3 to 6 o'clock, clockwise) is slice 0.
        EXPECT_EQ(QColor(polar(img, s, M_PI / 4, 40 * s)), kRed);
        EXPECT_EQ(QColor(polar(img, s, -M_PI / 4, 40 * s)), kBlue);
        EXPECT_EQ(qAlpha(img.pixel(img.width() - 2, img.height() - 2)), 0) << "outside the mask: hidden";
        golden(img, QStringLiteral("two-slices@%1x").arg(s));
    }
}

TEST_F(ChartPicture, HighlightedSlicesMoveOutAndBrighten) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        // Slice 0 spans 0..90 degrees: its bisector is at 45 degrees.
        slices({1, 3}, {kRed, kBlue});
        chart->Highlight[0] = true;
        QImage img = picture(s);
        const double r = 137 * s / 2.0;
        EXPECT_EQ(QColor(polar(img, s, M_PI / 4, r + 1.5)).red(), 255) << "moved (2, 2): past the rim, brightened";
        EXPECT_EQ(QColor(polar(img, s, M_PI / 4, r + 1.5)).saturation(), 255);
        golden(img, QStringLiteral("highlight-45@%1x").arg(s));

        // A slice whose bisector points up: 225..315 degrees.
        slices({5, 2, 1}, {kBlue, kRed, kBlue});
        chart->Highlight[1] = true;
        img = picture(s);
        // Moved (0, -4): the wedge's point now lies 4 pixels above the centre.
        EXPECT_EQ(QColor(polar(img, s, -M_PI / 2, 7)), QColor(255, 0, 0)) << "brightened to full";
        EXPECT_NE(QColor(polar(img, s, -M_PI / 2, 2)), QColor(255, 0, 0));
        golden(img, QStringLiteral("highlight-up@%1x").arg(s));
    }
}

TEST_F(ChartPicture, ZeroValuesAndZeroTotals) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        slices({0, 5}, {kRed, kBlue});
        QImage img = picture(s);
        EXPECT_EQ(QColor(polar(img, s, M_PI, 40 * s)), kBlue) << "the other slice fills 0.9999 of a turn";
        golden(img, QStringLiteral("zero-value@%1x").arg(s));

        // Slices holding no time between them: nothing to share out, so the
        // grey placeholder, not the last slice's colour over the whole disc.
        slices({0, 0}, {kRed, kBlue});
        img = picture(s);
        for (double angle : {0.5, M_PI, 5.0}) {
            const QColor c(polar(img, s, angle, 40 * s));
            EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue() && c.red() > 100) << c.name().toStdString();
        }
        golden(img, QStringLiteral("zero-total@%1x").arg(s));
    }
}

TEST_F(ChartPicture, APlaceholderOnlyForNoSliceDrawnWhereThePieIs) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        slices({}, {});
        chart->HelpText = QStringLiteral("no tag here");
        const QImage img = picture(s);
        const double r = 137 * s / 2;
        // The faint disc lies where the pie does: 10 pixels in, 137 wide.
        EXPECT_NEAR(qAlpha(polar(img, s, 0, r - 3)), 35, 2) << "alpha 220 of the framework, at the right rim";
        EXPECT_NEAR(qAlpha(polar(img, s, M_PI, r - 3)), 35, 2) << "and at the left rim";
        EXPECT_EQ(qAlpha(polar(img, s, 0, r + 3)), 0) << "nothing past the right rim";
        EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, static_cast<int>(r))), 0) << "the chart's own edge is clear";
        golden(img, QStringLiteral("placeholder-0@%1x").arg(s));
    }
}

TEST_F(ChartPicture, OneSliceIsTheWholeDiscInItsColour) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        slices({60}, {kRed});
        const QImage img = picture(s);
        const double r = 137 * s / 2;
        // Every direction, near the centre and near the rim, including the
        // seam a wedge of nearly a turn leaves at 3 o'clock.
        for (double angle : {0.0, -0.001, 0.001, M_PI / 2, M_PI, 3 * M_PI / 2})
            for (double radius : {5.0, r / 2, r - 6 * s}) {
                SCOPED_TRACE(angle);
                SCOPED_TRACE(radius);
                EXPECT_EQ(QColor(polar(img, s, angle, radius)), kRed);
            }
        EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, static_cast<int>(r))), 0) << "nothing past the chart";
        golden(img, QStringLiteral("one-slice@%1x").arg(s));
    }
}

TEST_F(ChartPicture, DarkAppearanceShowsTheFillThroughTheRim) {
    scheme->dark = true;
    UIStyles::SetFillColorTrue(QColor(40, 40, 40));
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        slices({1, 3}, {kRed, kBlue});
        const QImage img = picture(s);
        // Beyond the pie's edge but inside the mask's black: the fill.
        const QColor rim(polar(img, s, M_PI, 137 * s / 2 + 2 * s));
        EXPECT_EQ(rim.rgb(), QColor(40, 40, 40).rgb());
        golden(img, QStringLiteral("dark@%1x").arg(s));
    }
}
