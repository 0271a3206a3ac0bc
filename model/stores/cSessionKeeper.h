#pragma once

#include "platform/Date.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Session;

// The store of all sessions by UID, with the recently deleted ones kept apart
// so that they can be restored. Main thread only.
class cSessionKeeper {
public:
    // Stores the session under its UID and takes the UID off the deleted
    // lists. Another session of that UID is replaced when it was modified
    // earlier (it is deleted) and kept otherwise (false). False for none.
    bool AddSession(const std::shared_ptr<Session>& session);
    std::shared_ptr<Session> GetSession(const QString& uid) const;
    std::shared_ptr<Session> GetDeletedSession(const QString& uid) const;
    // Re-keys a session whose UID changed from previousUID. When another
    // session already holds the new UID nothing moves: the session gets
    // previousUID back, stays stored under it, and the result is false
    // (with a warning). Throws KeyNotFoundException when nothing is stored
    // under previousUID.
    bool ChangeID(const std::shared_ptr<Session>& session, const QString& previousUID);
    // Moves the session of that UID to the recently deleted.
    bool EraseSession(const QString& uid);
    // Brings a deleted session back into the store and its project.
    void UnEraseSession(const std::shared_ptr<Session>& session);
    // Kills every session and empties the store.
    void EraseAll();
    void ClearCache();
    // Every stored session, in no particular order.
    std::vector<std::shared_ptr<Session>> GetAllSessions() const;
    // The sessions that are timing or paused, from the projects' timing lists.
    std::vector<std::shared_ptr<Session>> GetTimingAndPausedSessions() const;
    // Pauses (1) or stops (2) the current member's other timers, by the
    // preference StopOthers, when a session starts or resumes.
    void StopOthers(const std::shared_ptr<Session>& starting);
    // A started session is shown in a main window shortly after the start;
    // main windows listen for it. Nothing is shown without one.
    void SessionStartedLater(const std::shared_ptr<Session>& session);
    // Records when the current member's session last stopped.
    void SessionStopped(const std::shared_ptr<Session>& session);

    std::optional<Date> DateLastSessionStopped;

private:
    QHash<QString, std::shared_ptr<Session>> mSessions;
    QHash<QString, std::shared_ptr<Session>> mRecentlyDeleted;
    QHash<QString, QString> mCalendarUIDs;
};
