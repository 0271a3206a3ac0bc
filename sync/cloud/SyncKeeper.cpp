#include "sync/cloud/SyncKeeper.h"

namespace SyncKeeper {

bool LoginInProcess = false;

bool IsGUIDPartOfSampleData(const QString&) {
    return false;
}

}  // namespace SyncKeeper
