#pragma once

#include <QString>

// Where the program keeps its files on Linux. Every location lies under
// $BELLWICK_HOME when that variable is set (tests point it at a throwaway
// folder), otherwise the XDG folders of the user. Folders are returned as
// absolute paths without a trailing slash; nothing is created here except
// where a function says so. Safe to call from any thread.
namespace UserFolders {

// The root that replaces the user's home, or "" when BELLWICK_HOME is unset.
QString overrideRoot();

// ~/.local/share/Bellwick (the application-support folder), created on demand.
QString applicationSupport();

// The folder where programs keep their settings files (XDG_CONFIG_HOME, else
// ~/.config); the place of the system's preferences folder. Not created.
QString systemPreferences();

// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents).
QString documents();

// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop).
QString desktop();

// Folder for temporary files; created on demand.
QString temporary();

// Folder for runtime objects such as sockets: XDG_RUNTIME_DIR, else a private
// folder in the temporary folder (see privateFolder). Created on demand with
// mode 0700.
QString runtime();

// A folder only this user can reach, at `path` when possible: `path` itself
// when it is missing (then made with mode 0700) or a real folder (not a link)
// of this user that no one else may write to (then narrowed to 0700).
// Anything else at `path` (another user's folder, a link, a file, a folder
// others may write to) may be a trap set in a shared folder such as /tmp: a
// fresh private folder made beside it is returned instead. "" when none can
// be made.
QString privateFolder(const QString& path);

// The root of the calendar folders: "calendars" in the user's XDG data folder
// (~/.local/share/calendars). Not created.
QString calendars();

// The user's home folder (or the override root).
QString home();

}  // namespace UserFolders
