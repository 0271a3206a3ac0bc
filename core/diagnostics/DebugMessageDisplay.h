#pragma once

#include <QString>

// Where a pre-release build shows warnings to its user (the debug window).
// DisplayMessage may be called from any thread; the display itself must happen
// later on the main thread.
class DebugMessageDisplay {
public:
    virtual ~DebugMessageDisplay() = default;
    virtual void DisplayMessage(const QString& text, bool warning) = 0;
};
