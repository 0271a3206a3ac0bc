/*
 * Answers with an installed reading when there is one, otherwise with the kernel's clock: 5 s and
 * 250000000 ns give 5.25.
 */
#include "platform/idle/BootClock.h"

#include <time.h>

namespace {
std::function<double()>& reading() {
    static std::function<double()> r;
    return r;
}
}  // namespace

double BootClock::Seconds() {
    if (reading())
        return reading()();
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BootClock::SetForTests(std::function<double()> r) {
    reading() = std::move(r);
}
