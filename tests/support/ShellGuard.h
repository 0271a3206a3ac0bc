#pragma once

#include "platform/desktop/DesktopShell.h"

// The desktop shell the program's calls reach while the guard lives: a
// recording one, so no test opens a browser or a file manager.
struct ShellGuard {
    explicit ShellGuard(DesktopShell* s) { DesktopShell::setInstance(s); }
    ~ShellGuard() { DesktopShell::setInstance(nullptr); }
};
