#include "core/utils/UtilsPrefs.h"

#include <QMutex>
#include <QMutexLocker>

namespace Utils {

namespace {

// Installed once at start-up, read from any thread.
QMutex& sourceLock() {
    static QMutex lock;
    return lock;
}

PrefsSource& installedSource() {
    static PrefsSource source;
    return source;
}

PrefsSource source() {
    QMutexLocker locker(&sourceLock());
    return installedSource();
}

}  // namespace

void SetPrefsSource(PrefsSource newSource) {
    QMutexLocker locker(&sourceLock());
    installedSource() = std::move(newSource);
}

int PrefWeekStartDay() {
    const PrefsSource s = source();
    const int day = s.weekStartDay ? s.weekStartDay().value_or(1) : 1;
    return day >= 1 && day <= 7 ? day : 1;
}

bool PrefShowRelativeDates() {
    const PrefsSource s = source();
    return s.showRelativeDates ? s.showRelativeDates().value_or(true) : true;
}

void PrefEndDontSaveUserLoggedIn() {
    const PrefsSource s = source();
    if (s.endDontSaveUserLoggedIn)
        s.endDontSaveUserLoggedIn();
}

}  // namespace Utils
