#pragma once

#include <functional>

// Seconds on the boot-time clock (CLOCK_BOOTTIME): it counts the time the
// machine was suspended and ignores changes of the wall clock. Tests install
// their own reading. Main thread.
namespace BootClock {
double Seconds();
// Installs a reading; an empty function puts the system clock back.
void SetForTests(std::function<double()> reading);
}  // namespace BootClock
