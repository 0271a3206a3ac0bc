#include "devtools/DeveloperSwitch.h"

#include <atomic>

#ifndef BELLWICK_DEVELOPER_BUILD
#define BELLWICK_DEVELOPER_BUILD 0
#endif

namespace {
// -1: the build's setting; 0 or 1: a test's.
std::atomic<int> overridden{-1};
}  // namespace

namespace DeveloperSwitch {

bool Enabled() {
    const int o = overridden.load();
    if (o >= 0)
        return o == 1;
    return BELLWICK_DEVELOPER_BUILD != 0;
}

void SetForTests(std::optional<bool> enabled) {
    overridden = enabled ? (*enabled ? 1 : 0) : -1;
}

}  // namespace DeveloperSwitch
