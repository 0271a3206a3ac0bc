#pragma once

#include "ui/controls/BWWindow.h"

class QPlainTextEdit;

// "Invoicing Tips": answers to common invoicing questions and the list of
// template placeholders. One window at most; showing it again brings it
// forward.
class HelpInvoicing : public BWWindow {
    Q_OBJECT
public:
    // Shows the one window, making it when none is open.
    static HelpInvoicing* Show();
    // The open window, or null.
    static HelpInvoicing* Current();
    // The File menu's Close item (Cmd+W): closes the window.
    Q_INVOKABLE bool Close_Action();
    // The tips text.
    static QString TipsText();

    QPlainTextEdit* EditField1 = nullptr;

private:
    HelpInvoicing();
};
