#include "sync/cloud/SyncKeeper.h"

namespace SyncKeeper {

bool IsGUIDPartOfSampleData(const QString&) {
    return false;
}

}  // namespace SyncKeeper
