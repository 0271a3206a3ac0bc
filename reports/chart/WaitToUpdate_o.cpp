/*
 * Keeps the Qt countdown and the clock's due time in step, so either the timer or FireIfDue can
 * trigger the chart's Update.
 */
#include "reports/chart/WaitToUpdate_o.h"

#include "platform/Clock.h"
#include "reports/chart/Graph.h"

WaitToUpdate_o::WaitToUpdate_o(Graph* parent) : QTimer(parent), MyParent(parent) {
    setSingleShot(true);
    setInterval(kPeriodMs);
    connect(this, &QTimer::timeout, this, &WaitToUpdate_o::Event_Action);
}

void WaitToUpdate_o::Sleep() {
    setSingleShot(true);
    setInterval(kPeriodMs);
    mDueAt = Clock::nowMSecs() + kPeriodMs;
    start();
}

void WaitToUpdate_o::Stop() {
    mDueAt.reset();
    stop();
}

void WaitToUpdate_o::Event_Action() {
    // Both are cleared before Update, so a Sleep made during it starts a fresh countdown.
    mDueAt.reset();
    stop();
    if (MyParent)
        MyParent->Update();
}

bool WaitToUpdate_o::FireIfDue() {
    if (!mDueAt || Clock::nowMSecs() < *mDueAt)
        return false;
    Event_Action();
    return true;
}
