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

// The Control key as Qt reports it with a press: Qt gives macOS's Control
// key as the Meta modifier (Command is its Control), every other system's
// as Control.
#ifdef Q_OS_MACOS
inline constexpr Qt::KeyboardModifier kControlKey = Qt::MetaModifier;
#else
inline constexpr Qt::KeyboardModifier kControlKey = Qt::ControlModifier;
#endif

// A contextual click: the secondary button, or the primary one with the
// Control key held (what the help tags call a Control click).
inline bool contextualClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return button == Qt::RightButton || (button == Qt::LeftButton && modifiers.testFlag(kControlKey));
}

// Tests: replace either source; empty functions put Qt's back.
void setSources(std::function<Qt::KeyboardModifiers()> recorded, std::function<Qt::KeyboardModifiers()> live);

}  // namespace KeyState
