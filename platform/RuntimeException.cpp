#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

RuntimeException::RuntimeException(QString message, int errorNumber)
    : m_errorNumber(errorNumber), m_message(std::move(message)), m_what(m_message.toUtf8()) {}

RuntimeException::~RuntimeException() = default;

const char* RuntimeException::what() const noexcept {
    return m_what.constData();
}

EndingException::~EndingException() = default;

const char* EndException::what() const noexcept {
    return "The program is ending";
}

const char* ThreadEndException::what() const noexcept {
    return "The thread is ending";
}

bool isEndingException(const std::exception_ptr& e) {
    if (!e)
        return false;
    try {
        std::rethrow_exception(e);
    } catch (const EndingException&) {
        return true;
    } catch (...) {
        return false;
    }
}

void rethrowIfEnding(const std::exception_ptr& e) {
    if (isEndingException(e))
        std::rethrow_exception(e);
}

void endFromEventLoop(const std::exception_ptr& e) {
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const EndException&) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    } catch (const ThreadEndException&) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            QThread::currentThread()->quit();
    } catch (...) {
    }
}
