#pragma once

#include <QString>
#include <QtGlobal>

// Formats durations and amounts for display. The program keeps one in
// App::TimeFormatter. Safe from any thread.
class Number {
public:
    // Mode 4: whole hours without leading zeros, ":" and the minutes left
    // after the hours in two digits (1000 s gives "0:16", 3900 s "1:05").
    // Negative durations are shown with a leading "-". Other modes raise
    // UnsupportedFormatException.
    QString FormatTime(qint64 seconds, int mode) const;
};
