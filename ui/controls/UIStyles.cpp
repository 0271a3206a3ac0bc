/*
 * Answers style questions from three sources: constants fixed here, the application's current
 * palette and font, and two colours captured at run time. The captured pair sits in function-local
 * statics shared by all callers, so a capture or reset changes what later calls return but
 * repaints nothing itself. The getters that differ by appearance choose their branch through
 * IsDarkMode on each call.
 */
#include "ui/controls/UIStyles.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "settings/Preferences_o.h"

#include <QApplication>
#include <QPalette>

#include <optional>

namespace {

// An empty optional means nothing has been captured, which keeps a captured black distinct from
// the black fallback in FillColorTrue.
std::optional<QColor>& capturedFill() {
    static std::optional<QColor> colour;
    return colour;
}

std::optional<QColor>& capturedFrame() {
    static std::optional<QColor> colour;
    return colour;
}

// The three grey text colours are the same translucent white in dark mode.
QColor greyText(uint32_t light) {
    // In dark mode the light argument is ignored; transparency 0x27 is 39, giving alpha 216.
    return UIStyles::IsDarkMode() ? UIStyles::Colour(0xFFFFFF, 0x27) : UIStyles::Colour(light);
}

QFont applicationFontAt(QFont::Weight weight) {
    // This is a copy, so changing its weight leaves the application-wide font alone.
    QFont font = QApplication::font();
    font.setWeight(weight);
    return font;
}

}  // namespace

namespace UIStyles {

QColor Colour(uint32_t rgb, int transparency) {
    // Both masks keep QColor's arguments within 0 to 255: bits of rgb above the low 24 are
    // dropped, and so are those of transparency above its low byte. Transparency 0xC0 is 192, so
    // alpha becomes 63.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255 - (transparency & 0xFF));
}

bool IsDarkMode() {
    return ColourScheme::IsDarkMode();
}

QColor FillColorTrue() {
    return capturedFill().value_or(Colour(0x000000));
}

void SetFillColorTrue(const QColor& colour) {
    capturedFill() = colour;
}

QColor FrameColorTrue() {
    return capturedFrame().value_or(Colour(0xFFFFFF, 0xC0));
}

void SetFrameColorTrue(const QColor& colour) {
    capturedFrame() = colour;
}

void CaptureSystemColors(const QPalette& palette) {
    SetFillColorTrue(palette.color(QPalette::Window));
    SetFrameColorTrue(palette.color(QPalette::Mid));
}

void ResetCapturedColors() {
    capturedFill().reset();
    capturedFrame().reset();
}

QColor ColorAlternateRows() {
    // Transparency 0xF3 leaves alpha 12, a faint lightening of whatever is painted beneath.
    return IsDarkMode() ? Colour(0xFFFFFF, 0xF3) : Colour(0xF4F6F9);
}

QColor GetBackdropColor() {
    return FillColorTrue();
}

int GetCustomPopUpFontSize() {
    return 11;
}

QColor GetFrameColor() {
    // The captured frame colour matters only in dark mode; light mode returns a fixed grey.
    return IsDarkMode() ? FrameColorTrue() : Colour(0xECECEC);
}

QColor GetListBoxFontColor() {
    return QApplication::palette().color(QPalette::Text);
}

int GetListBoxFontSize() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException(QStringLiteral("UIStyles.GetListBoxFontSize: no preferences"));
    return int(app->Prefs->ListBoxFontSize());
}

int GetListBoxHeightDetails() {
    return 29;
}

QColor GetPrimaryColor() {
    return Colour(0x42AE8B);
}

QColor GetSidebarButtonActiveBackgroundColor() {
    return GetPrimaryColor();
}

int GetSubtotalRowHeight() {
    return 30;
}

QColor GetTextColorDarkGrey() {
    return greyText(0x333333);
}

QColor GetTextColorLightGrey() {
    return greyText(0xCCCCCC);
}

QColor GetTextColorMediumGrey() {
    return greyText(0x4C4C4C);
}

QFont GetTextFontBold() {
    return applicationFontAt(QFont::Bold);
}

QFont GetTextFontLargeSize() {
    return applicationFontAt(QFont::Light);
}

QFont GetTextFontMediumSize() {
    return QApplication::font();
}

QFont GetTextFontSmallSize() {
    return QApplication::font();
}

QColor GetTextHighlightColor() {
    return IsDarkMode() ? QApplication::palette().color(QPalette::Highlight) : Colour(0xD4EEE6);
}

}  // namespace UIStyles
