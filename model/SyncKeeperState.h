#pragma once

#include <QSet>
#include <QString>

// The part of cloud sign-in's state that the records and the data file read
// and keep; the sign-in itself is the sync layer's (sync/cloud/SyncKeeper).
// Main thread only.
namespace SyncKeeper {

// The fixed UIDs of the built-in demonstration data, the same in every copy
// of the program (kept folded to lower case). Whoever loads that data adds
// its UIDs (DemoData::RegisterUIDs).
inline QSet<QString> SampleDataGUIDs;

// True when the UID is one of SampleDataGUIDs (letter case ignored).
bool IsGUIDPartOfSampleData(const QString& uid);

// The cloud user who last signed in with the open data file (kept in the
// file); empty for none.
inline QString LastLoggedInUserName;
// True from AboutToLogin until JustLoggedIn or LoginFailed; incoming rows are
// then applied without posts.
extern bool LoginInProcess;

}  // namespace SyncKeeper
