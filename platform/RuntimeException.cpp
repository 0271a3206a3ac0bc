#include "platform/RuntimeException.h"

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
