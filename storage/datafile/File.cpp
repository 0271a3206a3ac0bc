#include "storage/datafile/File.h"

#include "app/App.h"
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

QString CurrentEmployeeName() {
    if (!gName.isEmpty())
        return gName;
    Preferences_o* p = prefs();
    return p ? p->GetUserName() : QString();
}

QString CurrentEmployeeInitials() {
    if (!gInitials.isEmpty())
        return gInitials;
    Preferences_o* p = prefs();
    return p ? p->GetUserInitials() : QString();
}

void SetCurrentEmployee(const QString& name, const QString& initials) {
    gName = name;
    gInitials = initials;
}

}  // namespace File
