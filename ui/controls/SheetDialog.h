#pragma once

#include "ui/controls/BWWindow.h"

// A small dialog shown window-modal on its parent window (a sheet), which
// hides itself when it loses activation while OKtoClose is set; nothing is
// stored then, and the hidden dialog is released. The rate and amount
// dialogs of the session list are sheets. Main thread.
class SheetDialog : public BWWindow {
    Q_OBJECT
public:
    explicit SheetDialog(QWidget* parent);

    // While true, losing activation hides the dialog; false while the
    // dialog's own message is on screen.
    bool OKtoClose = true;

protected:
    bool event(QEvent* event) override;
};
