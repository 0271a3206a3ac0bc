#pragma once

#include <QString>

#include <atomic>

// The data-file module's state of the working document that the records
// read and set (the data file itself is storage/datafile/File).
namespace File {

// True while the built-in demonstration data file is being read.
inline std::atomic<bool> IsLoadingSampleData{false};

// The name and initials of the member who uses this copy (the owner written
// in the file's header): the value set for the open file; while none is set,
// the preferences' user name (and initials), which is then kept. Main thread.
QString CurrentEmployeeName();
QString CurrentEmployeeInitials();
// Sets the values for the open file; empty texts fall back to the preferences
// again.
void SetCurrentEmployee(const QString& name, const QString& initials);

}  // namespace File
