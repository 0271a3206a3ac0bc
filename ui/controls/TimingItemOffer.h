#pragma once

#include <QAction>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <memory>

class Project;
class Session;

// What the timer items of the Edit menu offered when a window's enabling step
// last named them: Start/Pause ("Pause" or "Start"/"Resume", and of which
// project), Stop (which project, and the timer then running) and
// "Edit <project>...". The timer may start, pause or stop elsewhere (the
// tray, the phone, another window) while the menu stays open, and the project
// named may be deleted or merged away, the window falling back on another;
// the choice then does what the user read, or nothing, instead of toggling
// the timer the other way or acting on a project the item never named.
//
// The project is held as the record itself, not by its UID: a phone's sync or
// a sign-in may hand the same project another UID while the menu is open, and
// the item still names it. Main thread.
namespace TimingItemOffer {

namespace detail {
using ProjectRef = std::weak_ptr<Project>;
using SessionRef = std::weak_ptr<Session>;

template <typename Ref>
inline bool Names(const QVariant& held, const std::shared_ptr<typename Ref::element_type>& record) {
    if (!held.canConvert<Ref>())
        return false;
    const auto named = held.value<Ref>().lock();
    return named && named == record;
}

// Who named the item under this key: no window (none did, or the last step
// to run named nothing), the window the choice reaches, or another one (the
// menu opened over that one, and this one came to the front before the
// choice). The offer is used once: the mark is taken off.
enum class NamedBy { None, ThisWindow, AnotherWindow };
inline NamedBy Take(QAction* item, const char* key, const QObject* window) {
    const QObject* by = item ? item->property(key).value<QObject*>() : nullptr;
    if (!by)
        return NamedBy::None;
    item->setProperty(key, QVariant());
    return by == window ? NamedBy::ThisWindow : NamedBy::AnotherWindow;
}
}  // namespace detail

inline constexpr char kOfferedBy[] = "bwStartPauseOfferedBy";
inline constexpr char kOffersPause[] = "bwStartPauseOffersPause";
inline constexpr char kOfferedProject[] = "bwStartPauseOfferedProject";

// Set by the window's enabling step as it names the item.
inline void Offer(QAction* item, QObject* window, bool pause, const std::shared_ptr<Project>& project) {
    if (!item)
        return;
    item->setProperty(kOfferedBy, QVariant::fromValue(window));
    item->setProperty(kOffersPause, pause);
    item->setProperty(kOfferedProject, QVariant::fromValue(detail::ProjectRef(project)));
}

// Dropped when the step names nothing (no current project).
inline void Forget(QAction* item) {
    if (item)
        item->setProperty(kOfferedBy, QVariant());
}

// True when the item offered what the timer already is (a pause of a timer
// no longer running, a start of one already running), named another project
// than the one the window now shows, or was named by another window (the
// menu opened over that one, and this one came to the front before the
// choice): the choice is then done by doing nothing. The offer is used once.
inline bool AlreadyAsOffered(QAction* item, const QObject* window, bool runningUnpaused,
                             const std::shared_ptr<Project>& project) {
    const detail::NamedBy by = detail::Take(item, kOfferedBy, window);
    if (by != detail::NamedBy::ThisWindow)
        return by == detail::NamedBy::AnotherWindow;
    const bool pause = item->property(kOffersPause).toBool();
    const bool sameProject = detail::Names<detail::ProjectRef>(item->property(kOfferedProject), project);
    return pause != runningUnpaused || !sameProject;
}

// Stop: the project its caption named and the timer running then. The choice
// stops the window's timer when it is still that project's, or still that
// very timer (a merge carries a running timer into the project kept); a
// timer the window turned to meanwhile, on a project the item never named,
// is left running.
inline constexpr char kStopOfferedBy[] = "bwStopOfferedBy";
inline constexpr char kStopOfferedProject[] = "bwStopOfferedProject";
inline constexpr char kStopOfferedSession[] = "bwStopOfferedSession";

inline void OfferStop(QAction* item, QObject* window, const std::shared_ptr<Project>& project,
                      const std::shared_ptr<Session>& session) {
    if (!item)
        return;
    item->setProperty(kStopOfferedBy, QVariant::fromValue(window));
    item->setProperty(kStopOfferedProject, QVariant::fromValue(detail::ProjectRef(project)));
    item->setProperty(kStopOfferedSession, QVariant::fromValue(detail::SessionRef(session)));
}

inline void ForgetStop(QAction* item) {
    if (item)
        item->setProperty(kStopOfferedBy, QVariant());
}

// True when the item named neither the window's project nor its timer now,
// or was named by another window. The offer is used once.
inline bool StopNamedAnother(QAction* item, const QObject* window, const std::shared_ptr<Project>& project,
                             const std::shared_ptr<Session>& session) {
    const detail::NamedBy by = detail::Take(item, kStopOfferedBy, window);
    if (by != detail::NamedBy::ThisWindow)
        return by == detail::NamedBy::AnotherWindow;
    const bool sameProject = detail::Names<detail::ProjectRef>(item->property(kStopOfferedProject), project);
    const bool sameTimer = detail::Names<detail::SessionRef>(item->property(kStopOfferedSession), session);
    return !sameProject && !sameTimer;
}

// The same for "Edit <project>...": the project the caption named, so that a
// choice made after that project went edits nothing rather than the project
// the window fell back on (a case twin of the one named, say).
inline constexpr char kEditOfferedBy[] = "bwEditProjectOfferedBy";
inline constexpr char kEditOfferedProject[] = "bwEditProjectOfferedProject";

inline void OfferEdit(QAction* item, QObject* window, const std::shared_ptr<Project>& project) {
    if (!item)
        return;
    item->setProperty(kEditOfferedBy, QVariant::fromValue(window));
    item->setProperty(kEditOfferedProject, QVariant::fromValue(detail::ProjectRef(project)));
}

inline void ForgetEdit(QAction* item) {
    if (item)
        item->setProperty(kEditOfferedBy, QVariant());
}

// True when the item named another project than the one the window now
// shows, or was named by another window. The offer is used once.
inline bool EditNamedAnother(QAction* item, const QObject* window, const std::shared_ptr<Project>& project) {
    const detail::NamedBy by = detail::Take(item, kEditOfferedBy, window);
    if (by != detail::NamedBy::ThisWindow)
        return by == detail::NamedBy::AnotherWindow;
    return !detail::Names<detail::ProjectRef>(item->property(kEditOfferedProject), project);
}

}  // namespace TimingItemOffer
