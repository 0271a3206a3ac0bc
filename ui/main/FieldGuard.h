#pragma once

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QEvent>
#include <QKeyEvent>
#include <QString>

#include <exception>

// What the main window's text fields (date, start/end time, duration) share
// about keys and failures.
namespace FieldGuard {

// For a `catch (...)`: an ending of the program goes on, anything else is
// logged under `where` and the key counts as not handled.
inline bool failed(const QString& where) {
    rethrowIfEnding(std::current_exception());
    Debug::WarningFor(where, 3, std::current_exception());
    return false;
}

// Runs `body`; a failure is logged under `context` and goes no further.
template <typename F>
void guarded(const char* context, F&& body) {
    try {
        body();
    } catch (...) {
        failed(QString::fromLatin1(context));
    }
}

// Tab belongs to the field: Qt would move the focus before the key handler
// saw it. For `event()`: true when the key went to `press`.
template <typename Press>
bool keepTab(QEvent* e, Press&& press) {
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
        return false;
    press(k);
    return true;
}

// Shift-Tab comes as Backtab, at times without Shift among the modifiers.
inline Qt::KeyboardModifiers modifiers(const QKeyEvent* e) {
    Qt::KeyboardModifiers mods = e->modifiers();
    if (e->key() == Qt::Key_Backtab)
        mods |= Qt::ShiftModifier;
    return mods;
}

}  // namespace FieldGuard
