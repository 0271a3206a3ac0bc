#pragma once

// The away windows the program shows, found among the top-level widgets.
#include "windows/away/Away_win.h"

#include <QApplication>
#include <QList>

// The away windows shown and not closed, in the order of the top-level list.
inline QList<Away_win*> awayWindows() {
    QList<Away_win*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<Away_win*>(w); a && a->isVisible() && !a->Closed)
            list << a;
    return list;
}

// Every away window, shown or not, deleted (as the end of the process that
// made them does).
inline void deleteAwayWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Away_win*>(w))
            delete w;
}
