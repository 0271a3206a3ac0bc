#pragma once

#include <QString>

#include <exception>

// Helpers over every error object: its trail (the places it passed on its way
// up), Cascade to add a place and pass the same error on, and the name of its
// kind. Safe to call from any thread.
namespace RuntimeExceptionPlus {

// The trail: each place preceded by a line end, oldest first; "" when none.
QString stackTrace(const std::exception& e);

// Replaces the trail of e.
void setStackTrace(const std::exception& e, const QString& trail);

// Appends a line end and the place to the trail of e, then rethrows the error
// being handled (the same object). Call it only inside the catch block that
// caught e:
//     catch (const RuntimeException& e) { RuntimeExceptionPlus::Cascade(e, "Store.Save"); }
// Never returns.
[[noreturn]] void Cascade(const std::exception& e, const QString& place);

// The name of the error's kind, from the longer table (XML, regular
// expression and script kinds included); "Unknown exception type (possibly
// from a plugin)" for any other kind. Standard library errors map onto the
// matching kinds (bad_cast, out_of_range, bad_alloc).
QString type(const std::exception& e);
// The same for any thrown object, the two ending exceptions included.
QString type(const std::exception_ptr& e);

// The shorter table used by callers that name an error in their own
// messages; "Unknown exception called" for any other kind.
QString typeOfException(const std::exception& e);
QString typeOfException(const std::exception_ptr& e);

// The full class name of the error's type, as a log entry shows it.
QString className(const std::exception& e);
// The same for any thrown object, one of no class included ("int");
// "Unknown exception type" for none.
QString className(const std::exception_ptr& e);

}  // namespace RuntimeExceptionPlus
