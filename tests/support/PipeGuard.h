#pragma once

// A named pipe with no writer makes a plain open or read of it wait for
// ever. WaitedOnAPipe runs `run` while a guard, after three seconds, gives
// every reader that still waits on the pipe an end of file; true when it had
// to (the code under test would have hung).

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

inline bool WaitedOnAPipe(const QString& pipe, const std::function<void()>& run) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool rescued = false;
    std::thread guard([&] {
        std::unique_lock lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(3), [&] { return done; }))
            return;
        while (!done) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                rescued = true;
                ::close(fd);
            }
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
        }
    });
    run();
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    guard.join();
    return rescued;
}
