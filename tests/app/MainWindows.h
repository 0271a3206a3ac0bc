#pragma once

#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QList>

// The main windows of the run, in the order Qt lists its top-level windows.
inline QList<MainWindow*> mainWindows() {
    QList<MainWindow*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainWindow*>(w))
            list << main;
    return list;
}
