#pragma once

#include <Qt>

#include <functional>

// The keyboard modifiers two ways: as recorded with the input event being
// handled, and as the keys are down at this moment. Tests install sources
// for both. Main thread.
namespace KeyState {

Qt::KeyboardModifiers withEvent();
Qt::KeyboardModifiers now();

inline bool shiftWithEvent() {
    return withEvent().testFlag(Qt::ShiftModifier);
}
inline bool shiftNow() {
    return now().testFlag(Qt::ShiftModifier);
}

// Tests: replace either source; empty functions put Qt's back.
void setSources(std::function<Qt::KeyboardModifiers()> recorded, std::function<Qt::KeyboardModifiers()> live);

}  // namespace KeyState
