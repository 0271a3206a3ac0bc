/*
 * Runs the plain list window's code as an application-modal dialog, with its own instance and open
 * flag kept at file scope.
 */
#include "ui/controls/PopUpWindowModal.h"

namespace {

QPointer<PopUpWindowModal>& theInstance() {
    static QPointer<PopUpWindowModal> instance;
    return instance;
}
bool g_isOpen = false;

}  // namespace

PopUpWindowModal* PopUpWindowModal::instance() {
    QPointer<PopUpWindowModal>& p = theInstance();
    // The QPointer turns null once the window is destroyed; a closed window that still exists is
    // replaced as well, so it is not handed out again.
    if (!p || p->isClosed())
        p = new PopUpWindowModal();
    return p;
}

bool PopUpWindowModal::isOpen() {
    return g_isOpen;
}

void PopUpWindowModal::setIsOpen(bool open) {
    g_isOpen = open;
}

PopUpWindowModal::PopUpWindowModal()
    : PopUpWindow(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, &g_isOpen,
                  QStringLiteral("PopUpWindowModal")) {
    setWindowModality(Qt::ApplicationModal);
    cClose->show();
}

void PopUpWindowModal::ShowModalCustom(const QString& text, bool) {
    PopUpWindow::ShowModalCustom(text);
}

void PopUpWindowModal::Show(const QString& text, bool showCloseBox) {
    Prepare(text, false);
    AppearanceChange();
    if (showCloseBox)
        cClose->show();
    Present(true);
}
