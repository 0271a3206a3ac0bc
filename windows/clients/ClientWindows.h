#pragma once

// Registers the makers of the client editor, the client list and the local
// team window with the window registry, so the application's commands and
// the filter bar open them.
namespace ClientWindows {
void Register();
}
