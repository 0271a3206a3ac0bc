#pragma once

#include <QString>

// The sign-in module of cloud sync, as far as the records need it.
namespace SyncKeeper {

// True when the UID is one of the fixed UIDs of the built-in demonstration
// data. The program carries no demonstration data file yet, so no UID is one.
bool IsGUIDPartOfSampleData(const QString& uid);

// The cloud user who last signed in with the open data file (kept in the
// file); empty for none. Main thread only.
inline QString LastLoggedInUserName;
// True while a sign-in loads the cloud's rows; incoming rows are then applied
// without posts. Sign-in does not exist yet, so nothing sets it but tests.
extern bool LoginInProcess;

}  // namespace SyncKeeper
