#pragma once

#include "ui/controls/PopUpWindow.h"

// The list window's modal twin: the same rows, keys, clicks and painting, in
// a movable modal window whose close box shows from the start. It has its own
// instance and its own open flag; no control opens it today. Main thread.
class PopUpWindowModal : public PopUpWindow {
    Q_OBJECT
public:
    // The implicit instance of this class, apart from the plain window's.
    static PopUpWindowModal* instance();
    // True from the creation of an instance of this class to its close.
    static bool isOpen();
    static void setIsOpen(bool open);

    // As the plain window's; the boolean has no effect. Errors are logged.
    void ShowModalCustom(const QString& text, bool unused);
    // Prepares as ShowModalCustom does (the field's caret left where it is),
    // sets the background by the appearance, shows the close box when asked
    // and waits until the window is hidden or closed. Without a control it
    // throws NilObjectException.
    void Show(const QString& text, bool showCloseBox);

private:
    PopUpWindowModal();
};
