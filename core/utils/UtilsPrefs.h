#pragma once

#include <functional>
#include <optional>

// The preferences the helpers of core read or end, answered by the
// preferences' layer above: it installs its answers (SetPrefsSource) when it
// is part of the program, and they read App.Prefs at every call. Without an
// installed source, or while the application holds no preferences (tests and
// tools that run without them), each gives its default. Any thread.
namespace Utils {

// First day of the week, 1 = Sunday .. 7 = Saturday; default 1. A stored
// value outside 1..7 counts as 1.
int PrefWeekStartDay();

// Day labels say "Today" and "Yesterday"; default True.
bool PrefShowRelativeDates();

// A sign-in asked not to stay signed in: clears that request and writes the
// preferences file. Nothing when it was not asked or there are no
// preferences. Main thread.
void PrefEndDontSaveUserLoggedIn();

// Each answer is empty (the default) or gives nothing when there are no
// preferences.
struct PrefsSource {
    std::function<std::optional<int>()> weekStartDay;
    std::function<std::optional<bool>()> showRelativeDates;
    std::function<void()> endDontSaveUserLoggedIn;
};
void SetPrefsSource(PrefsSource source);

}  // namespace Utils
