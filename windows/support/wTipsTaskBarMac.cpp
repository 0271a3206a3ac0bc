/*
 * Builds the menu-bar tip on first request and hands back the same window until it is destroyed.
 * Its extra button opens the preferences through WindowMakers and then asks that window, by method
 * name, for its menu-bar page.
 */
#include "windows/support/wTipsTaskBarMac.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"

#include <QPointer>
#include <QPushButton>

namespace {

// QPointer turns null when the window is destroyed, so instance() then builds a new one instead of
// returning a dangling pointer.
QPointer<wTipsTaskBarMac>& shared() {
    static QPointer<wTipsTaskBarMac> window;
    return window;
}

}  // namespace

wTipsTaskBarMac* wTipsTaskBarMac::instance() {
    if (!shared())
        shared() = new wTipsTaskBarMac();
    return shared();
}

// Null when no tip exists; unlike instance(), it creates nothing.
wTipsTaskBarMac* wTipsTaskBarMac::current() {
    return shared();
}

wTipsTaskBarMac::wTipsTaskBarMac()
    : TaskBarTipWindow(QStringLiteral("mac_icon.html"), 252, 279,
                       QStringLiteral("Start and stop timers without leaving what you're working on.\n\nSimply click "
                                      "the icon in your menubar.\n\nOr hold click/right click the Bellwick icon in "
                                      "the dock.")) {
    setObjectName(QStringLiteral("wTipsTaskBarMac"));
    PushButton1 = new QPushButton(QStringLiteral("Customize in Preferences..."), this);
    PushButton1->setGeometry(139, 409, 198, 20);
    PushButton1->setAutoDefault(false);
    setTabOrder(pbOK, PushButton1);
    connect(PushButton1, &QPushButton::clicked, this, &wTipsTaskBarMac::PushButton1_Action);
}

void wTipsTaskBarMac::PushButton1_Action() {
    QWidget* prefs = WindowMakers::Make(WindowMakers::kPreferences);
    if (!prefs) {
        Debug::Msg(QStringLiteral("No preferences window to show the Menu Bar page in"));
        return;
    }
    prefs->show();
    prefs->raise();
    // Calling by name avoids needing the window's class here. The signature must match exactly;
    // without it the preferences still open, but no page is chosen.
    if (prefs->metaObject()->indexOfMethod("PressButton(QString,bool)") >= 0)
        QMetaObject::invokeMethod(prefs, "PressButton", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("tbMenuBar")),
                                  Q_ARG(bool, true));
}
