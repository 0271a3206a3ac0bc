#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Times one step of the automatic sync tests in whole milliseconds. Start
// may be called again at any time; each Stop measures from the last Start
// (or from 0 before the first) and resets nothing. Any thread; one object
// per run.
class StopWatch {
public:
    void Start();
    // The milliseconds since the last Start, rounded to a whole number
    // (halves away from zero; under half a millisecond "0"), no grouping.
    QString Stop();

    int64_t StartTime = 0;  // microseconds
    int64_t StopTime = 0;

    // The microsecond clock; tests install their own (empty: the process's
    // steady clock).
    static void SetClockForTests(std::function<double()> clock);
};
