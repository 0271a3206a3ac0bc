#include "ui/controls/SheetDialog.h"

#include <QEvent>

SheetDialog::SheetDialog(QWidget* parent) : BWWindow(parent) {
    setWindowFlags(Qt::Sheet | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

bool SheetDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate && OKtoClose && isVisible()) {
        hide();
        deleteLater();  // never shown again
    }
    return BWWindow::event(e);
}
