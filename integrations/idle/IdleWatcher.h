#pragma once

#include "platform/Date.h"

#include <QTimer>

class IdleTimeSource;

// The 1000 ms idle poll: reads the system idle time and notices the user's
// return. Main thread.
class IdleWatcher : public QTimer {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1000;
    // source: where the idle time is read (null: "not available", reads 0).
    explicit IdleWatcher(IdleTimeSource* source, QObject* parent = nullptr);

    // One poll (the timer's action). Skips while no file is loaded, a bug
    // report is under way, the program quits, the machine sleeps or the
    // screen is locked; otherwise an idle time that did not grow since the
    // last reading counts as the user's presence: the time since
    // TimeWentIdle, measured on the steady clock, is reported and may open
    // away windows.
    void CheckUserAway();
    // The absence is measured from now on.
    void EraseAll();

    double LastIdleSeconds = 0;
    // The user's last presence, on the wall clock (for the record) and on
    // the steady clock (which measures the absence).
    Date TimeWentIdle;
    qint64 SteadyWentIdleMs = 0;

private:
    IdleTimeSource* m_source;
    static constexpr qint64 kShortBlindMs = 60000;
    bool m_blind = false;  // ticks skipped because the source could not tell
    qint64 m_blindSinceMs = 0;
};
