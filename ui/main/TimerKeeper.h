#pragma once

// The keeper of recent and favourite timers, in the least form the data
// file's life cycle needs until the timing controls arrive: there are no
// recent timers yet, so Write has nothing to write and EraseAll nothing to
// forget. Writes counts the calls so that callers can be checked.
class TimerKeeper {
public:
    virtual ~TimerKeeper() = default;
    // Writes the recent-timers file (nothing while saving is off).
    virtual void Write() { ++Writes; }
    virtual void EraseAll() {}
    int Writes = 0;
};
