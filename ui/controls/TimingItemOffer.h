#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <QVariant>

// What the Start/Pause item of the Edit menu offered when a window's enabling
// step last named it: "Pause" or "Start"/"Resume", and of which project. The
// timer may start, pause or stop elsewhere (the tray, the phone, another
// window) while the menu stays open, and the project named may be deleted or
// merged away, the window falling back on another; the choice then does what
// the user read, or nothing, instead of toggling the timer the other way or
// timing a project the item never named. Main thread.
namespace TimingItemOffer {

inline constexpr char kOfferedBy[] = "bwStartPauseOfferedBy";
inline constexpr char kOffersPause[] = "bwStartPauseOffersPause";
inline constexpr char kOfferedProject[] = "bwStartPauseOfferedProject";

// Set by the window's enabling step as it names the item.
inline void Offer(QAction* item, QObject* window, bool pause, const QString& projectUid) {
    if (!item)
        return;
    item->setProperty(kOfferedBy, QVariant::fromValue(window));
    item->setProperty(kOffersPause, pause);
    item->setProperty(kOfferedProject, projectUid);
}

// Dropped when the step names nothing (no current project).
inline void Forget(QAction* item) {
    if (item)
        item->setProperty(kOfferedBy, QVariant());
}

// True when the item, named by this window, offered what the timer already
// is (a pause of a timer no longer running, a start of one already running)
// or named another project than the one the window now shows: the choice is
// then done by doing nothing. The offer is used once.
inline bool AlreadyAsOffered(QAction* item, const QObject* window, bool runningUnpaused,
                             const QString& projectUid) {
    if (!item || item->property(kOfferedBy).value<QObject*>() != window)
        return false;
    const bool pause = item->property(kOffersPause).toBool();
    const QString offered = item->property(kOfferedProject).toString();
    Forget(item);
    return pause != runningUnpaused || offered != projectUid;
}

// The same for "Edit <project>...": the project the caption named, so that a
// choice made after that project went edits nothing rather than the project
// the window fell back on (a case twin of the one named, say).
inline constexpr char kEditOfferedBy[] = "bwEditProjectOfferedBy";
inline constexpr char kEditOfferedProject[] = "bwEditProjectOfferedProject";

inline void OfferEdit(QAction* item, QObject* window, const QString& projectUid) {
    if (!item)
        return;
    item->setProperty(kEditOfferedBy, QVariant::fromValue(window));
    item->setProperty(kEditOfferedProject, projectUid);
}

inline void ForgetEdit(QAction* item) {
    if (item)
        item->setProperty(kEditOfferedBy, QVariant());
}

// True when the item, named by this window, named another project than the
// one the window now shows. The offer is used once.
inline bool EditNamedAnother(QAction* item, const QObject* window, const QString& projectUid) {
    if (!item || item->property(kEditOfferedBy).value<QObject*>() != window)
        return false;
    const QString offered = item->property(kEditOfferedProject).toString();
    ForgetEdit(item);
    return offered != projectUid;
}

}  // namespace TimingItemOffer
