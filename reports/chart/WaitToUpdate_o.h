#pragma once

#include <QTimer>

#include <optional>

class Graph;

// The pie chart's deferral timer: every Sleep restarts a single 600 ms
// countdown, so a burst of session changes ends in one Update of the chart,
// 600 ms after the last change. Stopped until the first Sleep; Stop silences
// it. Main thread.
//
// The countdown is a real QTimer; the moment it is due is also kept on the
// program's clock (Clock::current()), so a test that moves a ManualClock can
// fire it with FireIfDue without waiting.
class WaitToUpdate_o : public QTimer {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 600;

    explicit WaitToUpdate_o(Graph* parent);

    // Restarts the countdown (single shot, 600 ms).
    void Sleep();
    // Silences the countdown.
    void Stop();
    // The countdown ran out: Update on the chart.
    void Event_Action();

    // Runs Event_Action when the countdown is armed and the clock has reached
    // its end; true when it ran.
    bool FireIfDue();
    // The clock's milliseconds at which the countdown ends; none when stopped.
    std::optional<qint64> DueAt() const { return mDueAt; }

    Graph* MyParent = nullptr;

private:
    std::optional<qint64> mDueAt;
};
