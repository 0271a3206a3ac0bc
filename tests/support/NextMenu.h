#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <utility>

// Runs `act` once on the next pop-up menu that opens, from inside the
// menu's own event loop (the code under test waits in it until the menu
// closes, so `act` must close it: choose an entry or press Escape).
inline void OnNextMenu(std::function<void(QMenu*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        act(menu);
    });
    timer->start();
}
