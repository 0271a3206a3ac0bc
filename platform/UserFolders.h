#pragma once

#include <QString>

// Where the program keeps its files on Linux. Every location lies under
// $BELLWICK_HOME when that variable is set (tests point it at a throwaway
// folder), otherwise the XDG folders of the user. Folders are returned as
// absolute paths without a trailing slash; nothing is created here except
// where a function says so. Safe to call from any thread.
namespace SpecialFolders {

// The root that replaces the user's home, or "" when BELLWICK_HOME is unset.
QString overrideRoot();

// ~/.local/share/Bellwick (the application-support folder), created on demand.
QString applicationSupport();

// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents).
QString documents();

// Folder for temporary files; created on demand.
QString temporary();

// Folder for runtime objects such as sockets: XDG_RUNTIME_DIR, else a private
// folder in the temporary folder. Created on demand with mode 0700.
QString runtime();

// The user's home folder (or the override root).
QString home();

}  // namespace SpecialFolders
