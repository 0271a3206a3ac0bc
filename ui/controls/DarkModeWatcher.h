#pragma once

#include <QTimer>

// Notices within a second that the desktop switched between light and dark
// and tells the application object once per change (App::AppearanceChanged).
// It compares only the state at each tick, so a switch and back within one
// second goes unnoticed. Starts at construction. Main thread.
class DarkModeWatcher : public QTimer {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1000;

    DarkModeWatcher();

    // One check: when the appearance differs from the last one seen, remember
    // it and call App::AppearanceChanged.
    void Action();

    bool PreviousDarkMode = false;
};
