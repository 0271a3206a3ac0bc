/*
 * Keeps a trail of places for an error on its way up and turns an error into a printable name.
 * RuntimeException kinds store their own trail; for other errors it sits in a mutex-guarded table
 * keyed by the address of the error object, so reading and writing must see the same object. Names
 * come from two ordered tables of type tests, or from the demangled runtime type. An exception_ptr
 * is first rethrown locally to reach the object inside, then handed to the overload that takes a
 * reference.
 */
#include "core/bus/RuntimeExceptionPlus.h"

#include "platform/RuntimeException.h"

#include <cxxabi.h>

#include <QHash>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace {

// Trails of errors that are not our RuntimeException kinds (which carry their
// own). Each entry keeps its error alive so that its address is never reused
// by another error while the entry exists.
struct ForeignTrail {
    // Stays null when the trail was set outside the handler of the error.
    std::exception_ptr keepAlive;
    QString trail;
};

std::mutex& trailMutex() {
    static std::mutex m;
    return m;
}

// Hold trailMutex for as long as the table, or a reference into it, is in use.
QHash<const void*, ForeignTrail>& foreignTrails() {
    static QHash<const void*, ForeignTrail> table;
    return table;
}

// The error being handled, when it is the object e.
std::exception_ptr currentIf(const std::exception& e) {
    std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    // An exception_ptr gives no access to its object, so it is thrown and caught again here to
    // learn the address.
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& caught) {
        // Identity is compared, not type: while a second error is being handled, asking about the
        // first gives null.
        if (&caught == &e)
            return current;
    } catch (...) {
    }
    return {};
}

template <typename T>
bool is(const std::exception& e) {
    // The pointer form of dynamic_cast yields null on a mismatch, where the reference form would
    // throw bad_cast.
    return dynamic_cast<const T*>(&e) != nullptr;
}

struct Kind {
    bool (*test)(const std::exception&);
    const char* name;
};

bool isIllegalCast(const std::exception& e) { return is<IllegalCastException>(e) || is<std::bad_cast>(e); }
bool isOutOfBounds(const std::exception& e) { return is<OutOfBoundsException>(e) || is<std::out_of_range>(e); }
// Derived classes match too, so std::bad_array_new_length also counts as out of memory.
bool isOutOfMemory(const std::exception& e) { return is<OutOfMemoryException>(e) || is<std::bad_alloc>(e); }

// The first matching row wins, so a kind that derives from another listed kind must stand above
// it.
const Kind kLongTable[] = {
    {isIllegalCast, "IllegalCastException"},
    {is<KeyNotFoundException>, "KeyNotFoundException"},
    {isOutOfBounds, "OutOfBoundsException"},
    {isOutOfMemory, "OutOfMemoryException"},
    {is<SkScriptAlreadyRunningException>, "SkScriptAlreadyRunningException"},
    {is<SkScriptException>, "SkScriptException"},
    {is<RegExSearchPatternException>, "RegExSearchPatternException"},
    {is<RegExException>, "RegExException"},
    {is<ShellNotAvailableException>, "ShellNotAvailableException"},
    {is<ShellNotRunningException>, "ShellNotRunningException"},
    {is<StackOverflowException>, "StackOverflowException"},
    {is<TypeMismatchException>, "TypeMismatchException"},
    {is<UnsupportedFormatException>, "UnsupportedFormatException"},
    {is<NoOpenTransportException>, "NoOpenTransportException"},
    {is<InvalidParentException>, "InvalidParentException"},
    // 16: EndException is not a std::exception; see type(exception_ptr).
    {is<NilObjectException>, "NilObjectException"},
    {is<KeyChainException>, "KeyChainException"},
    {is<OLEException>, "OLEException"},
    {is<RegistryAccessErrorException>, "RegistryAccessErrorException"},
    {is<SOAPException>, "SOAPException"},
    {is<XMLDOMException>, "XMLDOMException"},
    {is<XMLReaderException>, "XMLReaderException"},
    // 24: ThreadEndException, likewise.
    {is<XMLException>, "XMLException"},
};

// Searched in order like the long table. An error that matches no row here gets the unknown text,
// even if the long table names it.
const Kind kShortTable[] = {
    {isIllegalCast, "IllegalCastException"},
    {is<KeyNotFoundException>, "KeyNotFoundException"},
    {isOutOfBounds, "OutOfBoundsException"},
    {isOutOfMemory, "OutOfMemoryException"},
    {is<ShellNotAvailableException>, "ShellNotAvailableException"},
    {is<ShellNotRunningException>, "ShellNotRunningException"},
    {is<StackOverflowException>, "StackOverflowException"},
    {is<TypeMismatchException>, "TypeMismatchException"},
    {is<UnsupportedFormatException>, "UnsupportedFormatException"},
    {is<NoOpenTransportException>, "NoOpenTransportException"},
    {is<InvalidParentException>, "InvalidParentException"},
    {is<NilObjectException>, "NilObjectException"},
};

template <size_t N>
QString lookUp(const Kind (&table)[N], const std::exception& e, const char* unknown) {
    for (const Kind& kind : table)
        if (kind.test(e))
            return QString::fromLatin1(kind.name);
    return QString::fromLatin1(unknown);
}

constexpr const char* kUnknownLong = "Unknown exception type (possibly from a plugin)";
constexpr const char* kUnknownShort = "Unknown exception called";

template <typename Name>
QString nameOf(const std::exception_ptr& e, Name named, const char* unknown) {
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered before the try.
    if (!e)
        return QString::fromLatin1(unknown);
    try {
        std::rethrow_exception(e);
    } catch (const EndException&) {
        return QStringLiteral("EndException");
    } catch (const ThreadEndException&) {
        return QStringLiteral("ThreadEndException");
    } catch (const std::exception& caught) {
        return named(caught);
    } catch (...) {
    }
    return QString::fromLatin1(unknown);
}

QString demangledName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter. When it fails, the
    // mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

}  // namespace

namespace RuntimeExceptionPlus {

QString stackTrace(const std::exception& e) {
    if (const auto* ours = dynamic_cast<const RuntimeException*>(&e))
        return ours->Trail();
    std::lock_guard lock(trailMutex());
    // value() gives an empty entry for an unlisted error without inserting one, as operator[]
    // would.
    return foreignTrails().value(&e).trail;
}

void setStackTrace(const std::exception& e, const QString& trail) {
    if (const auto* ours = dynamic_cast<const RuntimeException*>(&e)) {
        ours->SetTrail(trail);
        return;
    }
    // Found before the lock is taken, so no exception is thrown and caught while the mutex is
    // held.
    std::exception_ptr keep = currentIf(e);
    std::lock_guard lock(trailMutex());
    ForeignTrail& entry = foreignTrails()[&e];
    // A later call from outside the handler leaves an earlier keepAlive in place.
    if (keep)
        entry.keepAlive = keep;
    entry.trail = trail;
}

void Cascade(const std::exception& e, const QString& place) {
    // The old trail is read before setStackTrace locks the mutex, which is not recursive. With
    // trail "\nA" and place "B" the new trail is "\nA\nB".
    setStackTrace(e, stackTrace(e) + QLatin1Char('\n') + place);
    if (std::exception_ptr current = currentIf(e))
        std::rethrow_exception(current);
    // Called outside the handler of e: the error object can't be rethrown
    // itself, so a copy of our own kind carries the message and trail on.
    RuntimeException copy(QString::fromUtf8(e.what()));
    // The place was already appended above, so it must not be added again. The copy is a plain
    // RuntimeException: the original kind is lost.
    copy.SetTrail(stackTrace(e));
    throw copy;
}

QString type(const std::exception& e) {
    return lookUp(kLongTable, e, kUnknownLong);
}

QString type(const std::exception_ptr& e) {
    // The lambda picks the overload, since the bare name of an overloaded function can't be
    // deduced as a template argument.
    return nameOf(e, [](const std::exception& x) { return type(x); }, kUnknownLong);
}

QString typeOfException(const std::exception& e) {
    return lookUp(kShortTable, e, kUnknownShort);
}

QString typeOfException(const std::exception_ptr& e) {
    if (!e)
        return QString::fromLatin1(kUnknownShort);
    // Unlike nameOf, this has no handler for ThreadEndException, which therefore falls through to
    // the unknown text.
    try {
        std::rethrow_exception(e);
    } catch (const EndException&) {
        return QStringLiteral("EndException");
    } catch (const std::exception& caught) {
        return typeOfException(caught);
    } catch (...) {
    }
    return QString::fromLatin1(kUnknownShort);
}

QString className(const std::exception& e) {
    // std::exception is polymorphic, so typeid gives the type of the actual object, not of the
    // reference.
    return demangledName(typeid(e));
}

QString className(const std::exception_ptr& e) {
    if (!e)
        return QStringLiteral("Unknown exception type");
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& caught) {
        return className(caught);
    } catch (...) {
        // The ending exceptions and anything else thrown: the type the
        // runtime holds for the object in flight.
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            return demangledName(*type);
    }
    return QStringLiteral("Unknown exception type");
}

}  // namespace RuntimeExceptionPlus
