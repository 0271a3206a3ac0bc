#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>

class QPalette;

// The shared style values: colours of lists, text, frames and accents in the
// light and the dark appearance, fonts and a few fixed sizes. Colours that
// follow the appearance ask for it at each call (a cached answer, cheap
// enough for every paint), so a control that repaints after a change gets the
// new colours. Sizes are in points. Main thread.
namespace UIStyles {

// The one place where a colour with a transparency byte (00 opaque, FF fully
// clear) becomes a Qt colour: alpha is 255 minus the transparency.
QColor Colour(uint32_t rgb, int transparency = 0);

// Whether the desktop is in dark mode now.
bool IsDarkMode();

// The system fill and frame colours as last captured by the main window's
// colour-detection paint. Before the first capture: opaque black fill and
// FFFFFF at transparency C0 frame.
QColor FillColorTrue();
void SetFillColorTrue(const QColor& colour);
QColor FrameColorTrue();
void SetFrameColorTrue(const QColor& colour);
// Stores the palette's window colour as the fill colour and its frame
// colour (QPalette::Mid) as the frame colour; the main window calls it each
// time it paints.
void CaptureSystemColors(const QPalette& palette);
// Forgets every capture (the values before the first one come back).
void ResetCapturedColors();

QColor ColorAlternateRows();
QColor GetBackdropColor();
int GetCustomPopUpFontSize();
QColor GetFrameColor();
QColor GetListBoxFontColor();
// The preferences' list font size with its fraction dropped. Throws
// NilObjectException when there are no preferences.
int GetListBoxFontSize();
int GetListBoxHeightDetails();
QColor GetPrimaryColor();
QColor GetSidebarButtonActiveBackgroundColor();
int GetSubtotalRowHeight();
QColor GetTextColorDarkGrey();
QColor GetTextColorLightGrey();
QColor GetTextColorMediumGrey();
// The application font's family at bold weight.
QFont GetTextFontBold();
// The application font's family at light weight.
QFont GetTextFontLargeSize();
// The application font.
QFont GetTextFontMediumSize();
QFont GetTextFontSmallSize();
QColor GetTextHighlightColor();

}  // namespace UIStyles
