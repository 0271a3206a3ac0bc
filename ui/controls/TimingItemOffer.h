#pragma once

#include <QAction>
#include <QObject>
#include <QVariant>

// What the Start/Pause item of the Edit menu offered when a window's enabling
// step last named it: "Pause" or "Start"/"Resume". The timer may start, pause
// or stop elsewhere (the tray, the phone, another window) while the menu
// stays open; the choice then does what the user read, or nothing, instead of
// toggling the timer the other way. Main thread.
namespace TimingItemOffer {

inline constexpr char kOfferedBy[] = "bwStartPauseOfferedBy";
inline constexpr char kOffersPause[] = "bwStartPauseOffersPause";

// Set by the window's enabling step as it names the item.
inline void Offer(QAction* item, QObject* window, bool pause) {
    if (!item)
        return;
    item->setProperty(kOfferedBy, QVariant::fromValue(window));
    item->setProperty(kOffersPause, pause);
}

// Dropped when the step names nothing (no current project).
inline void Forget(QAction* item) {
    if (item)
        item->setProperty(kOfferedBy, QVariant());
}

// True when the item, named by this window, offered what the timer already
// is (a pause of a timer no longer running, a start of one already running):
// the choice is then done by doing nothing. The offer is used once.
inline bool AlreadyAsOffered(QAction* item, const QObject* window, bool runningUnpaused) {
    if (!item || item->property(kOfferedBy).value<QObject*>() != window)
        return false;
    const bool pause = item->property(kOffersPause).toBool();
    Forget(item);
    return pause != runningUnpaused;
}

}  // namespace TimingItemOffer
