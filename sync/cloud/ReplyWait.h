#pragma once

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

// Waits on the calling thread, taking no user input meanwhile, until the
// reply has finished or the time is up; a reply not finished by then is
// aborted. True when it finished in time.
inline bool WaitForReply(QNetworkReply* reply, int timeoutMs) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->isFinished())
        return true;
    reply->abort();
    return false;
}
