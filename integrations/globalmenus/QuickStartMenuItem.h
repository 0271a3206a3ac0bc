#pragma once

class QAction;

// The generated entries of the menu bar's QuickStart menu: one per favourite
// project after the menu's four fixed entries, in the favourites' order,
// with Ctrl+0 to Ctrl+9 on the first ten and a separator where a project
// asks for one. Main thread.
namespace QuickStartMenuItem {

// Replaces the generated entries by entries for the current favourites.
// Nothing while the program quits.
void UpdateQuickStartMenu();
// A chosen entry: quick-starts its project (false); an entry without a
// project logs "QuickStartMenuItem.Action got unknown tag" (true).
bool Action(const QAction* entry);

}  // namespace QuickStartMenuItem
