/*
 * Runs journal file work as a queue of jobs on one thread, which alone opens, writes and closes
 * the descriptor. Public calls wrap their work in a lambda and queue it through ask, which can
 * block on a promise for the answer; Append instead gathers records in mPending for a single job.
 * The queue, the waiting records, the path and the size are shared under mLock, while the failure
 * flag is atomic. Start or Adopt has to succeed before appended records reach a file.
 */
#include "storage/journal/JournalWriter.h"

#include "core/diagnostics/Debug.h"
#include "platform/files/SafeFileWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <unistd.h>

JournalWriter::JournalWriter() {
    // The thread uses the mutex, the queue and the flags at once, so they must be constructed
    // before it starts; mThread is declared last for that.
    mThread = std::thread([this] { run(); });
}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
    closeFile();
}

// With wait, this must not be called from inside a job: the writer's thread would wait for an
// answer only it can give. Without wait, true means only that the work was queued.
bool JournalWriter::ask(std::function<bool()> work, bool wait) {
    // std::function needs a copyable callable and a promise can only be moved, hence the shared
    // pointer.
    auto done = wait ? std::make_shared<std::promise<bool>>() : nullptr;
    std::future<bool> answer;
    if (done)
        answer = done->get_future();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mJobs.push_back([work = std::move(work), done] {
            const bool ok = work();
            if (done)
                done->set_value(ok);
        });
    }
    mWake.notify_one();
    return wait ? answer.get() : true;
}

void JournalWriter::run() {
    for (;;) {
        std::deque<std::function<void()>> jobs;
        {
            std::unique_lock<std::mutex> lock(mLock);
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            // Stopping ends the loop only once the queue is empty, so jobs queued before the
            // destructor still run.
            if (mJobs.empty() && mStopping)
                return;
            // The jobs are taken out and run without the lock, since they lock mLock themselves.
            jobs.swap(mJobs);
        }
        for (auto& job : jobs)
            job();
    }
}

bool JournalWriter::writeAll(const QByteArray& bytes) {
    // After a failure nothing more is written, so no record lands behind one that may be cut
    // short.
    if (mFd < 0 || mFailed)
        return false;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(mFd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(QStringLiteral("write: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // A write may take only part: of 300 bytes, 200 may go first, and the next turn writes the
        // 100 from offset 200.
        at += n;
    }
    while (::fdatasync(mFd) != 0) {
        if (errno != EINTR) {
            fail(QStringLiteral("fdatasync: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(mLock);
    // Counted only after the flush, so bytes of a failed write never enter the size.
    mSize += bytes.size();
    return true;
}

void JournalWriter::fail(const QString& what) {
    if (!mFailed)
        Debug::Warning(QStringLiteral("The recovery journal could not be written (") + what + QStringLiteral("): ") +
                           mPath,
                       3);
    mFailed = true;
}

void JournalWriter::closeFile() {
    if (mFd >= 0)
        ::close(mFd);
    // With -1 a second call does nothing, as when the destructor follows Close.
    mFd = -1;
}

bool JournalWriter::Start(const QString& path, const QByteArray& header) {
    return ask(
        [this, path, header] {
            closeFile();
            {
                std::lock_guard<std::mutex> lock(mLock);
                mPath = path;
                mSize = 0;
            }
            mFailed = false;
            QString why;
            if (!SafeFileWriter::Write(path, header, &why, 0600)) {
                fail(why);
                return false;
            }
            mFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (mFd < 0) {
                fail(QStringLiteral("open: ") + QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            std::lock_guard<std::mutex> lock(mLock);
            mSize = header.size();
            return true;
        },
        true);
}

bool JournalWriter::Adopt(const QString& path, qint64 length) {
    return ask(
        [this, path, length] {
            closeFile();
            {
                std::lock_guard<std::mutex> lock(mLock);
                mPath = path;
                mSize = 0;
            }
            mFailed = false;
            mFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            // With length 500 and a file of 530 bytes, the last 30 are cut and the next record
            // starts at 500. A length beyond the end would make ftruncate pad the file with zero
            // bytes.
            if (mFd < 0 || ::ftruncate(mFd, off_t(length)) != 0 || ::fdatasync(mFd) != 0) {
                fail(QStringLiteral("open: ") + QString::fromLocal8Bit(std::strerror(errno)));
                closeFile();
                return false;
            }
            std::lock_guard<std::mutex> lock(mLock);
            mSize = length;
            return true;
        },
        true);
}

void JournalWriter::Append(const QByteArray& record) {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mPending.push_back(record);
        // One job writes whatever waits when it runs: appends given while
        // the disk was busy go out together, with one flush.
        if (mPending.size() == 1)
            mJobs.push_back([this] {
                std::deque<QByteArray> pending;
                {
                    std::lock_guard<std::mutex> l(mLock);
                    // Emptying mPending makes the next Append queue a new job.
                    pending.swap(mPending);
                }
                QByteArray all;
                for (const QByteArray& r : pending)
                    all += r;
                // The result is dropped here; a failure stays in mFailed, where Flush finds it.
                writeAll(all);
            });
    }
    mWake.notify_one();
}

bool JournalWriter::AppendAndWait(const QByteArray& record) {
    Append(record);
    return Flush();
}

bool JournalWriter::Flush() {
    // Queued behind the job that writes the waiting records, so its answer covers them. It is also
    // false when no journal is open.
    return ask([this] { return mFd >= 0 && !mFailed; }, true);
}

void JournalWriter::Close(bool remove) {
    ask(
        [this, remove] {
            closeFile();
            QString path;
            {
                std::lock_guard<std::mutex> lock(mLock);
                path = mPath;
                mPath.clear();
                mSize = 0;
            }
            // The path was cleared above, so a second Close finds it empty and deletes nothing.
            if (remove && !path.isEmpty())
                ::unlink(QFile::encodeName(path).constData());
            return true;
        },
        true);
}

QString JournalWriter::Path() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mPath;
}

qint64 JournalWriter::Size() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mSize;
}

bool JournalWriter::Failed() const {
    return mFailed;
}
