#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QScreen;
class QWidget;

// Window and screen placement: which screen a window belongs to, keeping it
// reachable on that screen, placing one window beside another, the frontmost
// window and whether this program is in front. Coordinates are those of the
// desktop (origin at the main screen's top left). A window's content is its
// geometry(), its frame the content with the title bar (frameGeometry()).
// Main thread.
namespace Utils {

// Title-bar height: frame height minus content height; 22 after an error.
int GetTitleHeight(const QWidget* window);
int TitleBarPlusMenuHeight(const QWidget* window);
// The frame's top: content top minus the title-bar height.
int TrueTopXPlatform(const QWidget* window);

// The screen whose full area holds the whole content strictly inside it (the
// left test takes the content's right edge when testRight); the main screen
// when none does or when there is one screen only.
QScreen* GetMyScreen(const QWidget* window, bool testRight);
// GetMyScreen of the window that holds the control.
QScreen* GetMyScreenEx(const QWidget* control);
// The screen that holds the content's top-left corner, edges included; null
// when none does.
QScreen* Screen(const QWidget* window);

// Pulls the window back into the available area of its screen; with
// shrinkToFit a window larger than that area is made smaller. A call made
// while another one runs does nothing.
void KeepWindowOnScreen(QWidget* window, bool shrinkToFit);
// Makes the whole frame lie within the available area of the screen that
// shows most of it (the main screen when none shows any): no larger than
// that area, moved no further than needed. A window whose least size is
// larger gives it up.
void FitWindowToScreen(QWidget* window);
// The screen whose available area holds the largest part of the frame; the
// main screen when none holds any.
QScreen* ScreenShowing(const QWidget* window);
// Puts the window's frame (its title bar's corner, not its client area) at
// the point, also before the window was shown or its frame is known.
void MoveFrameTo(QWidget* window, const QPoint& topLeft);
// Puts the window's frame right beside the other window's frame, tops of
// their contents level.
void AlignTo(QWidget* window, const QWidget* other);
// Sets the content size at once; a width or height below 1 keeps that side.
void SmoothResize(QWidget* window, int width, int height, int steps);
// The active window when it qualifies, else the first visible top-level
// window (a plain window, not a dialog or tool window, with documentsOnly).
QWidget* GetFrontWindow(bool documentsOnly);
bool isFrontMostApplication();
// No control of the window keeps the keyboard focus.
void ClearFocusFixed(QWidget* window);
// Titles that carry a record's name: Qt takes "[*]" in a window title for
// the place of the modified mark and drops it, so a project named "Site [*]"
// (the job number "*" shown in its name) would be titled "Site ". These set
// and read back the title as written, every "[*]" shown.
void SetWindowTitleAsWritten(QWidget* window, const QString& title);
QString WindowTitleAsWritten(const QWidget* window);

// The rules above on plain rectangles (screens in index order, 0 the main).
int MyScreenIndex(const QRect& content, const QList<QRect>& screens, bool testRight);
int ScreenIndexHolding(const QPoint& point, const QList<QRect>& screens);  // -1: none
QRect KeptFrame(const QRect& frame, const QRect& content, int titleHeight, const QRect& available,
                bool shrinkToFit);
// FitWindowToScreen's frame for an available area.
QRect FittedFrame(const QRect& frame, const QRect& available);

}  // namespace Utils
