#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DravikBase;
#include <QProgressDialog>
class QTimer;

// The part of Download All From Cloud that follows the questions: syncing is
// paused, then a running sync cycle is waited for without blocking the main
// thread (a timer polls, a progress window shows the wait), at most
// TimeLimitMs. Unless syncing was paused already, one more cycle then runs on
// the old database (stopped at the time limit). Then the local sync database is closed and deleted with its
// -wal and -shm files, cloud sync is switched off, and the account signs in
// again, which downloads everything afresh. A data file opened or closed
// during the wait ends it with nothing touched. One at a time. Main thread.
class CloudResync : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeLimitMs = 60000;
    static constexpr int kPollMs = 50;
    // How long a running cycle is waited for (tests shorten it).
    static inline int TimeLimitMs = kDefaultTimeLimitMs;

    explicit CloudResync(std::shared_ptr<DravikBase> dravik, QObject* parent = nullptr);
    ~CloudResync() override;

    // The resync under way, or null.
    static CloudResync* Running();
    // Begins the wait; the outcome comes with finished.
    void Start();
    bool Done() const { return m_done; }
    // False when the wait timed out or the database could not be deleted.
    bool Result() const { return m_result; }
    // The progress window while the wait shows one.
    QProgressDialog* Progress() const { return m_progress; }

Q_SIGNALS:
    void finished(bool result);

private:
    void poll();
    // Starts the last cycle on the old database; false when none started.
    bool startLastCycle();
    // True when the data file the download was asked for is no longer the
    // one loaded: another file opened, or the file closed (a quit).
    bool askedFileGone() const;
    void replace();
    void finish(bool result);

    std::shared_ptr<DravikBase> m_dravik;
    QElapsedTimer m_waited;
    QTimer* m_timer = nullptr;
    QPointer<QProgressDialog> m_progress;
    bool m_done = false;
    bool m_result = false;
    // Whether syncing was paused already when the resync began.
    bool m_pausedBefore = false;
    // The last cycle on the old database: asked for, and stopped at the
    // time limit.
    bool m_lastCycleAsked = false;
    bool m_lastCycleStopped = false;
    // The shell's count of data loads when the download was asked for.
    quint64 m_dataLoads = 0;
};
