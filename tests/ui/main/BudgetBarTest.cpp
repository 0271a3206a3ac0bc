// The budget bar picture of a project's subtotal row, read by its pixels:
// where the track lies, how far and in which colour it fills, the text under
// the mouse, and the framed "SET BUDGET" of a project without a budget.
#include "tests/ui/controls/ControlsFixture.h"

#include "tests/support/ScopedLocale.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/BudgetBar.h"

#include <QFont>
#include <QFontMetricsF>

namespace {

// The smallest rectangle around all matching pixels. A null QRect united with a pixel is that
// pixel, so no special first case is needed, and without a match the result stays empty, which the
// text checks rely on.
QRect boundsOf(const QImage& image, const std::function<bool(const QColor&)>& match) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

// A fully transparent pixel never matches, whatever colour it carries. Partial transparency is
// ignored, because rgb() reports every colour as opaque.
bool sameRgb(const QColor& a, const QColor& b) {
    return a.alpha() > 0 && a.rgb() == b.rgb();
}

}  // namespace

class BudgetBarTest : public ControlsFixture {};

// Zero and negative widths give a null image. One pixel is already a picture of the size asked
// for, although it leaves no room for a track that starts at x 10.
TEST_F(BudgetBarTest, NoPictureWithoutWidth) {
    EXPECT_TRUE(BudgetBar::CreateBudgetBar(10, 100, false, 0, 30, false).isNull());
    EXPECT_TRUE(BudgetBar::CreateBudgetBar(10, 100, false, -4, 30, false).isNull());
    const QImage one = BudgetBar::CreateBudgetBar(10, 100, false, 1, 30, false);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.size(), QSize(1, 30));
}

TEST_F(BudgetBarTest, TheTrackFillsAsFarAsTheBudgetIsUsedInItsColour) {
    const QColor primary = UIStyles::GetPrimaryColor();
    const QColor over(0xD8, 0x22, 0x41);
    const QColor hover(0xA5, 0xC4, 0xBA);
    // The last filled column is 10 + filled width - 1. Half of 100 pixels ends at 59; a third is
    // 33.3, cut to 33, and ends at 42; 150 of 100 is held at the full width and ends at 109.
    struct Row {
        const char* name;
        int64_t used, budget;
        bool mouse, dark;
        int filledTo;  // the last filled column of the track's middle line, -1: none
        QColor fill;
    };
    // W 120: the track runs from x 10, 100 pixels wide.
    const Row rows[] = {
        {"nothing used", 0, 100, false, false, -1, {}},
        {"half used", 50, 100, false, false, 59, primary},
        {"exactly the budget: full, not over", 100, 100, false, false, 109, primary},
        {"over budget: full and red", 150, 100, false, false, 109, over},
        {"under the mouse in light: the hover colour, even over", 150, 100, true, false, 109, hover},
        {"under the mouse in dark: the colour stays", 150, 100, true, true, 109, over},
        {"a third: the width is cut toward zero", 1, 3, false, false, 42, primary},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set before the picture is made, because the hover colour replaces the fill in the light
        // scheme only.
        scheme->dark = r.dark;
        const QImage bar = BudgetBar::CreateBudgetBar(r.used, r.budget, r.mouse, 120, 30, false);
        ASSERT_EQ(bar.size(), QSize(120, 30));
        // A 30-pixel row: the track spans y 12 to 17.
        const QRect track = boundsOf(bar, [](const QColor& c) { return sameRgb(c, UIStyles::GetTextColorLightGrey()); });
        if (r.filledTo < 0) {
            // The outline covers one pixel more than the track each way, so a track of 100 by 5
            // gives 101 by 6.
            EXPECT_EQ(track, QRect(10, 12, 101, 6)) << "the outline alone";
            EXPECT_EQ(bar.pixelColor(50, 14).alpha(), 0) << "an empty track";
        }
        EXPECT_EQ(bar.pixelColor(60, 5).alpha(), 0) << "transparent above the track";
        EXPECT_EQ(bar.pixelColor(60, 25).alpha(), 0) << "and below it";
        if (r.filledTo >= 0) {
            EXPECT_TRUE(sameRgb(bar.pixelColor(12, 14), r.fill)) << argb(bar.pixelColor(12, 14));
            EXPECT_TRUE(sameRgb(bar.pixelColor(r.filledTo, 14), r.fill)) << argb(bar.pixelColor(r.filledTo, 14));
            // Two columns on, not one: with a full track the next column, 110, is the outline's
            // right edge.
            EXPECT_FALSE(sameRgb(bar.pixelColor(r.filledTo + 2, 14), r.fill)) << "the fill ends there";
        }
    }
}

TEST_F(BudgetBarTest, UnderTheMouseTheShareAndTheBudgetAreWrittenOverTheBar) {
    // Money is grouped in the user's number format.
    const ScopedLocale english(QStringLiteral("en_US"));
    struct Row {
        int64_t used, budget;
        bool money;
        const char* text;
    };
    // The share is rounded to a whole percent, not cut like the fill: 500 of 100000 is 0.5% and
    // reads 1%. Times are seconds, so 9000 reads 2h 30m and 3 reads 0m; money is in hundredths, so
    // 100000 reads $1,000.
    const Row rows[] = {
        {54000, 36000, false, "150% of 10h"},
        {0, 9000, false, "0% of 2h 30m"},
        {10800, 9000, false, "120% of 2h 30m"},
        {1, 3, false, "33% of 0m"},
        {125000, 100000, true, "125% of $1,000"},
        {500, 100000, true, "1% of $1,000"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BudgetBar::Caption(r.used, r.budget, r.money), QString::fromLatin1(r.text)) << r.text;

    const auto darkGrey = [](const QColor& c) { return sameRgb(c, UIStyles::GetTextColorDarkGrey()); };
    const QImage plain = BudgetBar::CreateBudgetBar(54000, 36000, false, 200, 30, false);
    EXPECT_TRUE(boundsOf(plain, darkGrey).isEmpty()) << "no text without the mouse";
    const QImage hover = BudgetBar::CreateBudgetBar(54000, 36000, true, 200, 30, false);
    // Looks for dark pixels instead of one exact colour, as smoothed letters blend with what is
    // behind them. The hover fill has a red of 0xA5 and stays out of the match.
    const QRect text = boundsOf(hover, [](const QColor& c) { return c.alpha() > 0 && c.red() < 0x80; });
    ASSERT_FALSE(text.isEmpty()) << "the text is drawn";
    EXPECT_NEAR(text.center().x(), 100, 3) << "centred on the picture";
}

TEST_F(BudgetBarTest, WithoutABudgetAFramedSetBudgetInvitesAClick) {
    // The expected frame is worked out from the metrics of the same font at 11 pixels, so the test
    // does not depend on which font the machine provides.
    QFont font = UIStyles::GetTextFontMediumSize();
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const int w = int(metrics.horizontalAdvance(QStringLiteral("SET BUDGET")) + 28);
    const int h = int(metrics.height() + 8);
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "under the mouse" : "without the mouse");
        // A budget of 0 selects the frame even though 500 is already used, and the mouse does not
        // change its size or place.
        const QImage picture = BudgetBar::CreateBudgetBar(500, 0, mouse, 200, 40, false);
        ASSERT_EQ(picture.size(), QSize(200, 40));
        const QRect frame =
            boundsOf(picture, [](const QColor& c) { return sameRgb(c, UIStyles::GetTextColorLightGrey()); });
        // An outline covers one pixel more than its size each way.
        EXPECT_EQ(frame.width(), w + 1);
        EXPECT_EQ(frame.height(), h + 1);
        EXPECT_NEAR(frame.center().x(), 100, 1);
        EXPECT_NEAR(frame.center().y(), 20, 1);
        // This point would lie inside a track, which starts at x 10 and runs through the middle of
        // the height.
        EXPECT_EQ(picture.pixelColor(12, 20).alpha(), 0) << "no track";
    }
}
