/*
 * Each request restarts one single-shot timer, whose timeout switches the application's CPU
 * avoidance off.
 */
#include "core/bus/cSetCPU.h"

#include "core/App.h"

cSetCPU::cSetCPU(QObject* parent) : QTimer(parent) {
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &cSetCPU::Event_Action);
}

void cSetCPU::SetLowCPUinX(int seconds) {
    // QTimer counts milliseconds: 5 seconds become 5000.
    setInterval(seconds * 1000);
    start();
}

void cSetCPU::Event_Action() {
    if (App* app = App::instance())
        app->SetAvoidCPU(false);
}
