/*
 * Answers each modifier query from its installed source, or from Qt while that source is empty.
 */
#include "ui/controls/KeyState.h"

#include <QGuiApplication>

namespace KeyState {
namespace {
std::function<Qt::KeyboardModifiers()>& recordedSource() {
    static std::function<Qt::KeyboardModifiers()> source;
    return source;
}
std::function<Qt::KeyboardModifiers()>& liveSource() {
    static std::function<Qt::KeyboardModifiers()> source;
    return source;
}
}  // namespace

Qt::KeyboardModifiers withEvent() {
    return recordedSource() ? recordedSource()() : QGuiApplication::keyboardModifiers();
}

Qt::KeyboardModifiers now() {
    // Asks the platform directly, because the state Qt recorded from events can lag behind the
    // keys.
    return liveSource() ? liveSource()() : QGuiApplication::queryKeyboardModifiers();
}

void setSources(std::function<Qt::KeyboardModifiers()> recorded, std::function<Qt::KeyboardModifiers()> live) {
    // Both are replaced together: passing one empty function puts Qt's back for that query alone.
    recordedSource() = std::move(recorded);
    liveSource() = std::move(live);
}

}  // namespace KeyState
