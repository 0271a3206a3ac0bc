#include "platform/SystemLog.h"

#include <syslog.h>

#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

SystemLog::Sink& installedSink() {
    static SystemLog::Sink sink;
    return sink;
}

bool sendToSink(int level, const QString& line) {
    SystemLog::Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = installedSink();
    }
    if (!sink)
        return false;
    sink(level, line);
    return true;
}

// The system-log writer thread, started by the first line. Its queue is
// bounded: a caller finding it full waits for room, so a flood of lines
// cannot take the memory. The writer is never destroyed (a line may come from
// any static destructor); what waits when the program exits is written first.
class Writer {
public:
    static Writer& instance() {
        static Writer* writer = [] {
            auto* w = new Writer;
            std::atexit([] { instance().flush(); });
            return w;
        }();
        return *writer;
    }

    void add(int level, const QStringList& lines) {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        // The thread lives as long as the program.
        for (const QString& line : lines) {
            if (m_queue.size() >= kMaxWaiting) {
                m_wake.notify_one();
                m_room.wait(lock, [this] { return m_queue.size() < kMaxWaiting; });
            }
            m_queue.emplace_back(level, line.toUtf8());
        }
        lock.unlock();
        m_wake.notify_one();
    }

    void flush() {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    }

private:
    static constexpr size_t kMaxWaiting = 1 << 18;

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            std::deque<std::pair<int, QByteArray>> batch;
            batch.swap(m_queue);
            m_writing = true;
            lock.unlock();
            m_room.notify_all();
            for (const auto& [level, text] : batch) {
                const int priority = level == SystemLog::kLogFileFailure ? LOG_WARNING : LOG_INFO;
                syslog(LOG_USER | priority, "Bellwick: %s", text.constData());
            }
            lock.lock();
            m_writing = false;
            m_room.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_room;
    std::deque<std::pair<int, QByteArray>> m_queue;
    bool m_writing = false;
    std::thread m_thread;
};

}  // namespace

namespace SystemLog {

void write(int level, const QString& line) {
    if (sendToSink(level, line))
        return;
    Writer::instance().add(level, {line});
}

void writeLines(int level, const QStringList& lines) {
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = installedSink();
    }
    if (!sink) {
        Writer::instance().add(level, lines);
        return;
    }
    for (const QString& line : lines)
        sink(level, line);
}

void flush() {
    Writer::instance().flush();
}

void debug(const QString& line) {
    if (sendToSink(-1, line))
        return;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    installedSink() = std::move(sink);
}

}  // namespace SystemLog
