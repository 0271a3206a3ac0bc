#include "core/utils/UtilsPrefs.h"

#include "core/App.h"
#include "settings/Preferences_o.h"

namespace Utils {

namespace {

// App.Prefs is set once during start-up and only read afterwards.
Preferences_o* prefs() {
    App* app = App::instance();
    return app ? app->Prefs.get() : nullptr;
}

}  // namespace

int PrefWeekStartDay() {
    const Preferences_o* p = prefs();
    const int day = p ? p->WeekStartDay.load() : 1;
    return day >= 1 && day <= 7 ? day : 1;
}

bool PrefShowRelativeDates() {
    const Preferences_o* p = prefs();
    return p ? p->ShowRelativeDates.load() : true;
}

}  // namespace Utils
