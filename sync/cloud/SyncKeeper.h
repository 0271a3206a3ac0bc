#pragma once

#include <QSet>
#include <QString>

// The sign-in module of cloud sync, as far as the records need it.
namespace SyncKeeper {

// The fixed UIDs of the built-in demonstration data, the same in every copy
// of the program (kept folded to lower case). The program carries no
// demonstration data file yet, so the set starts empty; whoever loads that
// data adds its UIDs. Main thread only.
inline QSet<QString> SampleDataGUIDs;

// True when the UID is one of SampleDataGUIDs (letter case ignored).
bool IsGUIDPartOfSampleData(const QString& uid);

// Before a sign-in: the categories, then the projects, then the sessions
// that still carry demonstration UIDs get new ones, so those UIDs never
// reach the cloud.
void RemoveSampleDataGUIDS();

// The cloud user who last signed in with the open data file (kept in the
// file); empty for none. Main thread only.
inline QString LastLoggedInUserName;
// True while a sign-in loads the cloud's rows; incoming rows are then applied
// without posts. Sign-in does not exist yet, so nothing sets it but tests.
extern bool LoginInProcess;

}  // namespace SyncKeeper
