#pragma once

#include "model/SyncKeeperState.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>

// The application side of cloud sign-in and of the choice between the sync
// modes (the state the records and the data file read is in
// SyncKeeperState). Main thread only.
namespace SyncKeeper {

// Before a sign-in: the categories, then the projects, then the sessions
// that still carry demonstration UIDs get new ones, so those UIDs never
// reach the cloud.
void RemoveSampleDataGUIDS();

// The sign-in progress window while one is shown (made through the window
// registry under "wSignInProgress"; it answers HideLater and HideNow).
inline QPointer<QWidget> SignInProgressWindow;

// The backup's name for a data file: "<name> (backup prior to login).bwd".
QString BackupNameFor(const QString& dataFileName);

// A sign-in begins: with a data file loaded, saves it, backs it up beside
// the other backups (through the safe writer, so a failed copy keeps the
// older backup; a newer backup is kept) and re-keys demonstration records.
void AboutToLogin();
// With the sign-in dialog shown: shows the progress window and closes the
// other windows.
void LoggingIn(bool dialogShown);
// The signed-in user becomes the current team member everywhere.
void SetUserIDFromCloud(int64_t userID);
void SetUserNameFromCloud(const QString& userName);
// The full upload of the preloaded records on a low-priority thread.
void SendAlltoCloud();
void JustLoggedIn();
void LoginFailed();
void EraseAll();
// Signs out of the cloud and switches both sync modes off, showing the
// preferences' General page.
void SetSyncToNone(bool forgetCredentials);
// Signs out of the cloud and switches to Wi-Fi sync.
void SetSyncToWifi(bool forgetCredentials);
// The notice that cloud sync can't start for items the user may not see.
void NotifyConstraint(const QString& items);
// The address of the vendor's web server for "More Info...".
inline QString VendorSite = QStringLiteral("https://bellwick.app");

}  // namespace SyncKeeper
