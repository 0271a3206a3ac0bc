#pragma once

#include <QString>

// Opening the windows of the help and sync commands through the registry of
// window makers. Main thread.
namespace HelpWindows {

// Shows the shared preferences window on the page of the toolbar item
// ("tbSync": the Sync page), its toolbar button selected. False when no
// preferences window could be made (none is registered with the window
// makers, as in a test's registry).
bool ShowPreferencesPage(const QString& toolbarItem);
// Opens the help pages in the browser.
void OpenHelpPages();

}  // namespace HelpWindows
