#pragma once

class QWidget;

// Whether the user may move a top-level window by dragging its background.
// Linux window managers have no such per-window setting, so the flag is only
// kept on the window (a dynamic property) for the code that saves and
// restores it; it changes nothing on screen. Main thread.
namespace WindowBackgroundDrag {

bool IsMovableByBackground(const QWidget* window);
void SetMovableByBackground(QWidget* window, bool movable);

}  // namespace WindowBackgroundDrag
