#include "platform/PlatformWarnings.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace PlatformWarnings {

namespace {

QMutex& sinkMutex() {
    static QMutex mutex;
    return mutex;
}

WarningSink& warningSink() {
    static WarningSink sink;
    return sink;
}

MessageSink& messageSink() {
    static MessageSink sink;
    return sink;
}

}  // namespace

void SetSinks(WarningSink warning, MessageSink message) {
    QMutexLocker lock(&sinkMutex());
    warningSink() = std::move(warning);
    messageSink() = std::move(message);
}

void Warning(const QString& text, int level, const std::exception_ptr& error) {
    WarningSink sink;
    {
        QMutexLocker lock(&sinkMutex());
        sink = warningSink();
    }
    if (sink)
        sink(text, level, error);
    else
        qWarning().noquote() << text;
}

void Msg(const QString& text) {
    MessageSink sink;
    {
        QMutexLocker lock(&sinkMutex());
        sink = messageSink();
    }
    if (sink)
        sink(text);
}

}  // namespace PlatformWarnings
