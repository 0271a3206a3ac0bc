/*
 * One single-shot timer merges a burst of requests into one menu rebuild.
 */
#include "core/bus/cWaitAndUpdateMenus.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"

cWaitAndUpdateMenus::cWaitAndUpdateMenus(QObject* parent) : QTimer(parent) {
    setSingleShot(true);
    setInterval(200);
    connect(this, &QTimer::timeout, this, &cWaitAndUpdateMenus::Event_Action);
}

void cWaitAndUpdateMenus::Sleep() {
    // Restarts a countdown already running: calls at 0 and 150 ms refresh once, near 350 ms.
    start();
}

void cWaitAndUpdateMenus::Event_Action() {
    Debug::Msg(QStringLiteral("UpdateMenusAndDock after pause"));
    if (App* app = App::instance())
        app->UpdateMenusAndDock();
}
