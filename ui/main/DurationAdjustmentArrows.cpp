/*
 * Turns clicks on the two arrows into changes of the duration field in seconds, positive for up
 * and negative for down. The field is handed in through SetTextField and held weakly, so a click
 * with no field there logs a warning and changes nothing.
 */
#include "ui/main/DurationAdjustmentArrows.h"

#include "core/diagnostics/Debug.h"
#include "ui/controls/KeyState.h"
#include "ui/main/MainDurationEditing.h"

DurationAdjustmentArrows::DurationAdjustmentArrows(QWidget* parent) : UpDownArrows(parent) {
    connect(this, &UpDownArrows::Up, this, &DurationAdjustmentArrows::Event_Up);
    connect(this, &UpDownArrows::Down, this, &DurationAdjustmentArrows::Event_Down);
}

void DurationAdjustmentArrows::Event_Up() {
    if (!theMainDurationEditing) {
        Debug::Warning(QStringLiteral("DurationAdjustmentArrows.Up"), 3);
        return;
    }
    // Alt does nothing on the up arrow.
    theMainDurationEditing->AdjustDuration(KeyState::withEvent().testFlag(Qt::ShiftModifier) ? 3600 : 60);
}

void DurationAdjustmentArrows::Event_Down() {
    if (!theMainDurationEditing) {
        Debug::Warning(QStringLiteral("DurationAdjustmentArrows.Down"), 3);
        return;
    }
    // Read once, so both tests see the same keys: Shift or Alt gives -3600, neither gives -60.
    const Qt::KeyboardModifiers mods = KeyState::withEvent();
    const bool hour = mods.testFlag(Qt::ShiftModifier) || mods.testFlag(Qt::AltModifier);
    theMainDurationEditing->AdjustDuration(hour ? -3600 : -60);
}
