#pragma once

#include <QString>

#include <atomic>

// The data-file module: the state of the working document.
namespace File {

// True while a data file is loaded. Read on any thread without a lock.
inline std::atomic<bool> FileLoaded{false};

// True while the built-in demonstration data file is being read.
inline std::atomic<bool> IsLoadingSampleData{false};

// The name and initials of the member who uses this copy: the value set for
// the open file, else the preferences' user name (and initials). Main thread.
QString CurrentEmployeeName();
QString CurrentEmployeeInitials();
// Sets the values for the open file; empty texts fall back to the preferences
// again.
void SetCurrentEmployee(const QString& name, const QString& initials);

// While true nothing is saved (set when the program quits without saving).
inline std::atomic<bool> DontSave{false};

}  // namespace File
