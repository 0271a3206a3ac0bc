#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The recovery journal's disk work, on a thread of its own: records are
// appended in the order given and flushed to the disk (fdatasync) before the
// next batch of them is taken, so the caller never waits for the disk unless
// it asks to. One writer writes one journal at a time. Every operation may be
// called from any thread; the work itself is done on the writer's thread, in
// the order asked. A failed write is logged once per journal and the
// journal is then given up (Failed) until the next Start.
class JournalWriter {
public:
    JournalWriter();
    // Finishes what was asked and ends the thread; the file stays.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // A new journal holding only `header` takes the place of whatever was
    // at path, through the safe writer (so there is never a moment with
    // neither). Waits; true when it is on disk and open for appending.
    bool Start(const QString& path, const QByteArray& header);
    // Goes on with the journal at path after its first `length` bytes
    // (what follows, a record cut short, is cut off). Waits; true when open.
    bool Adopt(const QString& path, qint64 length);
    // Appends the record after those asked for before; returns at once.
    void Append(const QByteArray& record);
    // Appends the record and waits until it is on disk; false when it is not.
    bool AppendAndWait(const QByteArray& record);
    // Waits until everything asked for before is done; false when a write
    // failed since the journal began.
    bool Flush();
    // After what was asked before, closes the journal and, with remove,
    // deletes its file. Waits.
    void Close(bool remove);

    // The journal's path ("" when none is open).
    QString Path() const;
    // Bytes on disk of the open journal.
    qint64 Size() const;
    bool Failed() const;

private:
    void run();
    // Queues the work and waits for it when asked; the work's answer.
    bool ask(std::function<bool()> work, bool wait);
    bool writeAll(const QByteArray& bytes);
    void fail(const QString& what);
    void closeFile();

    mutable std::mutex mLock;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    bool mStopping = false;
    // Changed on the writer's thread only; the path and size under mLock.
    int mFd = -1;
    QString mPath;
    qint64 mSize = 0;
    std::atomic<bool> mFailed{false};
    // Appends waiting to be written; taken together, flushed once.
    std::deque<QByteArray> mPending;
    std::thread mThread;
};
