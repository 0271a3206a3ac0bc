#pragma once

#include <QtGlobal>

#include <functional>

// A monotonic microsecond reading for guards and throttles that must not
// follow the wall clock (a wall-clock step back must never block a click).
// Tests install a source they can step. Main thread.
namespace SteadyClock {

qint64 nowMicros();
// Installs a source; an empty function puts the process's steady clock back.
void setSource(std::function<qint64()> source);

}  // namespace SteadyClock
