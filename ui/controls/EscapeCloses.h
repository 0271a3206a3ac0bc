#pragma once

class QWidget;

// Escape closes the window as its close box does, so its own close handling
// runs (edits kept, or asked about, exactly as there). For plain windows:
// dialogs have Escape already. A popup or menu open over the window takes
// the key first. Main thread only.
void CloseOnEscape(QWidget* window);
