/*
 * Looks up a UID in the shared set of demonstration UIDs and defines the sign-in flag.
 */
#include "model/SyncKeeperState.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

namespace SyncKeeper {

bool LoginInProcess = false;

bool IsGUIDPartOfSampleData(const QString& uid) {
    try {
        // The set must hold folded UIDs, as only the argument is folded here.
        return !uid.isEmpty() && SampleDataGUIDs.contains(uid.toCaseFolded());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SyncKeeper.IsGUIDPartOfSampleData"), 3, std::current_exception());
        return false;
    }
}

}  // namespace SyncKeeper
