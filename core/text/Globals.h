#pragma once

#include <atomic>

// Program-wide switches.
namespace Globals {

// Shows a few extra commands; off at every start, set only by the developer
// test bench.
inline std::atomic<bool> gShowBonusFeatures{false};

}  // namespace Globals
