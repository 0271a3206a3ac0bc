#pragma once

#include <atomic>

// The data-file module: the state of the working document.
namespace File {

// True while a data file is loaded. Read on any thread without a lock.
inline std::atomic<bool> FileLoaded{false};

// While true nothing is saved (set when the program quits without saving).
inline std::atomic<bool> DontSave{false};

}  // namespace File
