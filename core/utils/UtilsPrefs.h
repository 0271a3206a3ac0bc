#pragma once

// The preferences the helpers of Utils read, taken from App.Prefs at every
// call; the defaults when the application holds no preferences (tests and
// tools that run without them). Any thread.
namespace Utils {

// First day of the week, 1 = Sunday .. 7 = Saturday; default 1. A stored
// value outside 1..7 counts as 1.
int PrefWeekStartDay();

// Day labels say "Today" and "Yesterday"; default True.
bool PrefShowRelativeDates();

}  // namespace Utils
