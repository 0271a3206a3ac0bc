#pragma once

// Registers the makers of the project dialog, the project manager and the
// project notes window with the window registry, so the application's
// commands open them.
namespace ProjectWindows {
void Register();
}
