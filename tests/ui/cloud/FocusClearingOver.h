#pragma once

#include "core/bus/CallLater.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartEndTimeTextField.h"
#include "tests/support/WaitUntil.h"

#include <QTimer>

// A main window just made and activated still has its own focus clearing to
// come: its time field gives the focus up 100 ms after it is made, and an
// activation clears the window's focus a moment later. Both are long over
// when a person starts typing; a test that types into a field waits for them
// first, or they end its editing part-way. True once they are over.
inline bool FocusClearingOver(MainWindow* window) {
    auto* field = window->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
    if (!field || !QTest::qWaitForWindowActive(window))
        return false;
    const bool fieldDone = waitUntil([&] {
        for (const QTimer* timer : field->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (timer->isSingleShot() && timer->isActive())
                return false;
        return true;
    });
    CallLater::ProcessQueue();
    return fieldDone;
}
