#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Errors travel as C++ exceptions of these kinds. RuntimeException carries an
// error number and a message; the kinds below name the usual failures so that
// a handler, a log entry or a sync-log line can tell them apart.
//
// The trail (the places an error passed on its way up) belongs to the error
// object itself; RuntimeExceptionPlus (core/bus) reads and extends it.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {}, int errorNumber = 0);
    ~RuntimeException() override;

    int ErrorNumber() const { return m_errorNumber; }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override;

    // The trail text: each place preceded by a line end, oldest first.
    const QString& Trail() const { return m_trail; }
    void SetTrail(const QString& trail) const { m_trail = trail; }

private:
    int m_errorNumber;
    QString m_message;
    QByteArray m_what;
    mutable QString m_trail;
};

#define BW_DECLARE_EXCEPTION(Name, Base)                                       \
    class Name : public Base {                                                 \
    public:                                                                    \
        explicit Name(QString message = {}, int errorNumber = 0)               \
            : Base(std::move(message), errorNumber) {}                         \
    };

BW_DECLARE_EXCEPTION(IllegalCastException, RuntimeException)
BW_DECLARE_EXCEPTION(KeyNotFoundException, RuntimeException)
BW_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException)
BW_DECLARE_EXCEPTION(OutOfMemoryException, RuntimeException)
BW_DECLARE_EXCEPTION(SkScriptException, RuntimeException)
BW_DECLARE_EXCEPTION(SkScriptAlreadyRunningException, SkScriptException)
BW_DECLARE_EXCEPTION(RegExException, RuntimeException)
BW_DECLARE_EXCEPTION(RegExSearchPatternException, RegExException)
BW_DECLARE_EXCEPTION(ShellNotAvailableException, RuntimeException)
BW_DECLARE_EXCEPTION(ShellNotRunningException, RuntimeException)
BW_DECLARE_EXCEPTION(StackOverflowException, RuntimeException)
BW_DECLARE_EXCEPTION(TypeMismatchException, RuntimeException)
BW_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException)
BW_DECLARE_EXCEPTION(NoOpenTransportException, RuntimeException)
BW_DECLARE_EXCEPTION(InvalidParentException, RuntimeException)
BW_DECLARE_EXCEPTION(NilObjectException, RuntimeException)
BW_DECLARE_EXCEPTION(KeyChainException, RuntimeException)
BW_DECLARE_EXCEPTION(OLEException, RuntimeException)
BW_DECLARE_EXCEPTION(RegistryAccessErrorException, RuntimeException)
BW_DECLARE_EXCEPTION(SOAPException, RuntimeException)
BW_DECLARE_EXCEPTION(XMLException, RuntimeException)
BW_DECLARE_EXCEPTION(XMLDOMException, XMLException)
BW_DECLARE_EXCEPTION(XMLReaderException, XMLException)
// Kinds the tables of kind names don't list (they are named "unknown" there).
BW_DECLARE_EXCEPTION(InvalidArgumentException, RuntimeException)
BW_DECLARE_EXCEPTION(IOException, RuntimeException)
BW_DECLARE_EXCEPTION(UnsupportedOperationException, RuntimeException)

#undef BW_DECLARE_EXCEPTION

// The two exceptions that end the program or the current thread. They derive
// neither from RuntimeException nor from std::exception on purpose: a handler
// written `catch (const RuntimeException&)` or `catch (const std::exception&)`
// cannot swallow them. A `catch (...)` handler must pass them on with
// rethrowIfEnding(). They are never logged.
class EndingException {
public:
    virtual ~EndingException();
    virtual const char* what() const noexcept = 0;
};

// Ends the program: unwinds to main, which quits.
class EndException : public EndingException {
public:
    const char* what() const noexcept override;
};

// Ends the current worker thread: unwinds to the thread's run loop.
class ThreadEndException : public EndingException {
public:
    const char* what() const noexcept override;
};

// True when the exception is EndException or ThreadEndException.
bool isEndingException(const std::exception_ptr& e);

// Rethrows e when it is one of the two ending exceptions; otherwise returns.
// For `catch (...)` handlers: `catch (...) { rethrowIfEnding(std::current_exception()); ... }`.
void rethrowIfEnding(const std::exception_ptr& e);

// For handlers at the top of an event-loop callback (a timer's firing, a
// queued call), where an exception must not escape into Qt: call it with an
// ending exception that was caught there. EndException asks the application
// to quit; ThreadEndException quits the current thread's event loop (on the
// main thread, which cannot end alone, it is dropped). Returns for any other
// error without doing anything.
void endFromEventLoop(const std::exception_ptr& e);
