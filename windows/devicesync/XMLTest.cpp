/*
 * Keeps a single window through a QPointer: closing deletes the window, which sets sWindow back to
 * null, so the next Show builds a new one and Current returns null.
 */
#include "windows/devicesync/XMLTest.h"

#include "ui/controls/EscapeCloses.h"

QPointer<XMLTest> XMLTest::sWindow;

XMLTest::XMLTest(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Manual XML Import / Export"));
    CloseOnEscape(this);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

XMLTest* XMLTest::Show() {
    if (!sWindow)
        sWindow = new XMLTest();
    sWindow->show();
    sWindow->raise();
    return sWindow;
}

XMLTest* XMLTest::Current() {
    return sWindow;
}
