#include "model/DataFileOwner.h"

#include "core/App.h"
#include "settings/Preferences_o.h"

namespace File {

namespace {
QString gName;
QString gInitials;

Preferences_o* prefs() {
    App* app = App::instance();
    return app ? app->Prefs.get() : nullptr;
}
}  // namespace

// An empty value is fetched from the preferences and kept: the owner of the
// open file stays who it was when the preference changes later.
QString CurrentEmployeeName() {
    if (gName.isEmpty()) {
        if (Preferences_o* p = prefs())
            gName = p->GetUserName();
    }
    return gName;
}

// The user's initials go with the user's name only: another person's file
// whose owner has no initials keeps none, rather than being saved back with
// the initials of whoever opened it.
QString CurrentEmployeeInitials() {
    if (gInitials.isEmpty()) {
        Preferences_o* p = prefs();
        if (p && (gName.isEmpty() || gName.compare(p->GetUserName(), Qt::CaseInsensitive) == 0))
            gInitials = p->GetUserInitials();
    }
    return gInitials;
}

void SetCurrentEmployee(const QString& name, const QString& initials) {
    gName = name;
    gInitials = initials;
}

}  // namespace File
