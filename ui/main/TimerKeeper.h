#pragma once

#include "core/bus/BroadcastListener.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Broadcaster;
class Category;
class Project;
class Session;

// A project-and-category pair, with an invisible session of its own made on
// the first request. Nothing in the program makes pairs: the keeper's lists
// of them are kept for the data they describe and stay empty.
class TimerClass {
public:
    TimerClass(std::shared_ptr<::Project> project, std::shared_ptr<::Category> category);
    // The pair's invisible session, made (without announcing its category)
    // on the first call and the same one afterwards.
    std::shared_ptr<::Session> GetSession();

    std::shared_ptr<::Project> Project;
    std::shared_ptr<::Category> Category;

private:
    std::shared_ptr<::Session> mSession;
};

// Remembers which project-and-category pairs the user has been timing, so the
// session list can offer them again as timers. It follows the session
// broadcaster and keeps every session seen timing, plus invisible placeholder
// sessions standing for the pairs of earlier runs (read from
// "Recent Timers.txt" in the application-support folder). When the newest
// pair may have changed it posts itself under "TIMER_KEEPER" on its own bus.
// Held by App::TimerKeeper. Main thread only.
class TimerKeeper : public BroadcastListener {
public:
    using SessionList = std::vector<std::shared_ptr<Session>>;

    // The file's name, its header and the field separator of a record.
    static const QString kFileName;
    static const QString kSeparator;

    // Registers on App::SessionBroadcaster when there is one.
    TimerKeeper();
    ~TimerKeeper() override;
    TimerKeeper(const TimerKeeper&) = delete;
    TimerKeeper& operator=(const TimerKeeper&) = delete;

    // Keeps the session and posts when the newest pair may have changed.
    void AddTimer(const std::shared_ptr<Session>& session);
    // Nothing: timers are only ever learnt from sessions seen timing.
    void AddTimerFromSession(const std::shared_ptr<Session>& session);
    // Forgets everything and drops a post not delivered yet.
    virtual void EraseAll();
    // One session per pair, newest first, at most NumberOfRecentToDisplay
    // pairs (but at least one when anything is held); visible sessions win
    // over placeholders of their pair. Deleted sessions and sessions of
    // projects the store no longer holds are neither counted nor given. The
    // keeper's own sessions. None after a caught error.
    std::optional<SessionList> GetInvisibleRecentSessions();
    // Up to NumberOfRecentToDisplay entries of RecentTimers, last first.
    std::optional<std::vector<std::shared_ptr<TimerClass>>> GetTimers();
    // Adds one placeholder session per readable record of the file.
    void Read();
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    void Subscribe(const std::shared_ptr<BroadcastListener>& listener);
    void TopSessionHasChanged();
    void Unsubscribe(const BroadcastListener* listener);
    // Rewrites the file: one record per project-and-category pair, the
    // newest session of the pair. Nothing while saving is off.
    virtual void Write();

    // The file in the application-support folder ("" when it has none).
    static QString FilePath();

    // The sessions held, in the order they were first added.
    SessionList RecentSessionsInOrder() const;
    qsizetype RecentSessionCount() const { return mOrder.size(); }

    std::shared_ptr<::Broadcaster> Broadcaster;
    std::vector<std::shared_ptr<TimerClass>> FavoriteTimers;
    std::shared_ptr<Session> MostRecentSession;
    std::vector<std::shared_ptr<TimerClass>> RecentTimers;
    // How often Write was called, saving or not (callers are checked on it).
    int Writes = 0;

private:
    void keep(const std::shared_ptr<Session>& session);

    // RecentSessions: keyed by session UID, yielding values in insertion
    // order so the file's record order is fixed.
    QHash<QString, std::shared_ptr<Session>> mRecentSessions;
    QStringList mOrder;
    std::shared_ptr<BroadcastListener> mSessionListener;
};

Q_DECLARE_METATYPE(TimerKeeper*)
