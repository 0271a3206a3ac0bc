/*
 * Checks three things about errors: the trail they gather on their way through handlers, the name
 * given to their kind, and how the two ending exceptions get past code that handles ordinary
 * errors. The trail tests throw, call Cascade inside a handler and catch again further out, then
 * read the result with stackTrace. The naming tests pass errors to type and typeOfException,
 * either as objects or as std::exception_ptr, and compare the text. The last test sends each
 * ending exception through a chain of handlers and notes where it lands.
 */
#include "core/bus/RuntimeExceptionPlus.h"
#include "platform/RuntimeException.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Throws a default-constructed T and catches it at once, so the returned pointer refers to an
// error that was really thrown, with T as its dynamic type. The catch-all is needed because T need
// not derive from std::exception.
template <typename T>
std::exception_ptr thrown() {
    try {
        throw T();
    } catch (...) {
        // Has to be called inside the handler: once the handler has ended,
        // std::current_exception() no longer gives this error.
        return std::current_exception();
    }
}

}  // namespace

// Follows one error through two handlers that each call Cascade. The trail starts as "", becomes
// "\nA" after the inner handler and "\nA\nB" after the next, so names stand in the order the
// handlers were passed, each after its own line break.
TEST(RuntimeExceptionPlus, TrailGrowsWithEachCascadeAndTheSameErrorIsRaisedAgain) {
    // Both pointers serve for comparing addresses alone. By the time they are compared the
    // exception object may be gone, so they must not be dereferenced there.
    const RuntimeException* first = nullptr;
    const RuntimeException* last = nullptr;
    QString trail;
    try {
        try {
            try {
                throw NilObjectException("missing project", 101);
            } catch (const RuntimeException& e) {
                first = &e;
                EXPECT_EQ(RuntimeExceptionPlus::stackTrace(e), "") << "a fresh error has no trail";
                // Cascade leaves by throwing, and that is what carries control to the next handler
                // out. If it returned, the outer handlers would not run, and last and trail would
                // keep their starting values.
                RuntimeExceptionPlus::Cascade(e, "A");
            }
        } catch (const RuntimeException& e) {
            RuntimeExceptionPlus::Cascade(e, "B");
        }
    } catch (const NilObjectException& e) {
        // Cascade was given a RuntimeException reference, yet this handler names the derived type.
        // It is reached because the error keeps its dynamic type, with its number and message,
        // when raised again.
        last = &e;
        // Copied while the exception is alive, because the check on it stands after the try block.
        trail = RuntimeExceptionPlus::stackTrace(e);
        EXPECT_EQ(e.ErrorNumber(), 101);
        EXPECT_EQ(e.Message(), "missing project");
    }
    EXPECT_EQ(first, last) << "Cascade raises the same object";
    EXPECT_EQ(trail, "\nA\nB");
}

TEST(RuntimeExceptionPlus, TrailsOfStandardErrorsAndTheAssigningForm) {
    try {
        try {
            // A standard library error has no trail member of its own, so this shows that the
            // trail does not depend on the error being one of the RuntimeException kinds.
            throw std::out_of_range("index 7");
        } catch (const std::exception& e) {
            RuntimeExceptionPlus::Cascade(e, "A");
        }
    } catch (const std::exception& e) {
        EXPECT_EQ(RuntimeExceptionPlus::stackTrace(e), "\nA");
        // Assigning replaces the trail and does not extend it: "\nA" becomes "replaced", not
        // "\nAreplaced".
        RuntimeExceptionPlus::setStackTrace(e, "replaced");
        EXPECT_EQ(RuntimeExceptionPlus::stackTrace(e), "replaced");
    }
    // This error is never thrown, and it is const, yet a trail can be set on it. The repeated
    // "\nX" must come back twice, so equal neighbouring entries are not merged.
    const OutOfBoundsException e;
    RuntimeExceptionPlus::setStackTrace(e, "\nX\nX");
    EXPECT_EQ(RuntimeExceptionPlus::stackTrace(e), "\nX\nX");
}

TEST(RuntimeExceptionPlus, KindNamesComeFromTheFirstMatchingRow) {
    // Each row gives one error and the names both functions must return for it. The two differ in
    // reach: SOAPException has a long name but is "Unknown exception called" in the short form. In
    // the rows named "before", the more specific kind must win, so SkScriptAlreadyRunningException
    // may not come out as SkScriptException.
    const struct {
        const char* name;
        // An exception_ptr keeps its error alive as long as the table and lets one column hold
        // types with no common base, down to the int 42 in the last row.
        std::exception_ptr error;
        const char* longName;   // RuntimeExceptionPlus::type
        const char* shortName;  // RuntimeExceptionPlus::typeOfException
    } rows[] = {
        {"illegal cast", thrown<IllegalCastException>(), "IllegalCastException", "IllegalCastException"},
        {"standard bad cast", thrown<std::bad_cast>(), "IllegalCastException", "IllegalCastException"},
        {"key not found", thrown<KeyNotFoundException>(), "KeyNotFoundException", "KeyNotFoundException"},
        {"out of bounds", thrown<OutOfBoundsException>(), "OutOfBoundsException", "OutOfBoundsException"},
        {"out of memory", thrown<std::bad_alloc>(), "OutOfMemoryException", "OutOfMemoryException"},
        {"script already running before script", thrown<SkScriptAlreadyRunningException>(), "SkScriptAlreadyRunningException", "Unknown exception called"},
        {"script", thrown<SkScriptException>(), "SkScriptException", "Unknown exception called"},
        {"search pattern before regex", thrown<RegExSearchPatternException>(), "RegExSearchPatternException", "Unknown exception called"},
        {"regex", thrown<RegExException>(), "RegExException", "Unknown exception called"},
        {"shell not available", thrown<ShellNotAvailableException>(), "ShellNotAvailableException", "ShellNotAvailableException"},
        {"shell not running", thrown<ShellNotRunningException>(), "ShellNotRunningException", "ShellNotRunningException"},
        {"stack overflow", thrown<StackOverflowException>(), "StackOverflowException", "StackOverflowException"},
        {"type mismatch", thrown<TypeMismatchException>(), "TypeMismatchException", "TypeMismatchException"},
        {"unsupported format", thrown<UnsupportedFormatException>(), "UnsupportedFormatException", "UnsupportedFormatException"},
        {"no transport", thrown<NoOpenTransportException>(), "NoOpenTransportException", "NoOpenTransportException"},
        {"invalid parent", thrown<InvalidParentException>(), "InvalidParentException", "InvalidParentException"},
        {"end of program", thrown<EndException>(), "EndException", "EndException"},
        {"nil object", thrown<NilObjectException>(), "NilObjectException", "NilObjectException"},
        {"key chain", thrown<KeyChainException>(), "KeyChainException", "Unknown exception called"},
        {"OLE", thrown<OLEException>(), "OLEException", "Unknown exception called"},
        {"registry", thrown<RegistryAccessErrorException>(), "RegistryAccessErrorException", "Unknown exception called"},
        {"SOAP", thrown<SOAPException>(), "SOAPException", "Unknown exception called"},
        {"XML DOM before XML", thrown<XMLDOMException>(), "XMLDOMException", "Unknown exception called"},
        {"XML reader before XML", thrown<XMLReaderException>(), "XMLReaderException", "Unknown exception called"},
        {"end of thread", thrown<ThreadEndException>(), "ThreadEndException", "Unknown exception called"},
        {"XML", thrown<XMLException>(), "XMLException", "Unknown exception called"},
        {"our kind outside the tables", thrown<InvalidArgumentException>(), "Unknown exception type (possibly from a plugin)", "Unknown exception called"},
        {"plain runtime error", thrown<RuntimeException>(), "Unknown exception type (possibly from a plugin)", "Unknown exception called"},
        {"something not an exception class", std::make_exception_ptr(42), "Unknown exception type (possibly from a plugin)", "Unknown exception called"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RuntimeExceptionPlus::type(row.error), row.longName);
        EXPECT_EQ(RuntimeExceptionPlus::typeOfException(row.error), row.shortName);
    }
}

TEST(RuntimeExceptionPlus, AKindDerivedFromATableKindIsNamedAfterIt) {
    // A local class that no table can list. Both functions must still find its base, so the match
    // is on what the error derives from and not on its exact type.
    class ListIndexError : public OutOfBoundsException {};
    const ListIndexError e;
    EXPECT_EQ(RuntimeExceptionPlus::type(e), "OutOfBoundsException");
    EXPECT_EQ(RuntimeExceptionPlus::typeOfException(e), "OutOfBoundsException");
    EXPECT_EQ(RuntimeExceptionPlus::className(OutOfBoundsException()), "OutOfBoundsException");
}

// An ending must reach the outermost handler with swallowed still false. That takes two things:
// neither ending is caught as RuntimeException or std::exception, and the catch-all passes it on
// before doing its own work.
TEST(EndingExceptions, PassHandlersWrittenForOrdinaryErrors) {
    const std::function<void()> throwers[] = {[] { throw EndException(); },
                                              [] { throw ThreadEndException(); }};
    for (const auto& raise : throwers) {
        bool swallowed = false;
        bool reachedTop = false;
        try {
            try {
                raise();
            } catch (const RuntimeException&) {
                swallowed = true;
            } catch (const std::exception&) {
                swallowed = true;
            } catch (...) {
                // A catch-all receives endings too, so this call has to come first. For an ending
                // it throws and the next line is not reached; for an ordinary error it returns and
                // handling goes on.
                rethrowIfEnding(std::current_exception());
                swallowed = true;
            }
        } catch (const EndingException&) {
            reachedTop = true;
        }
        EXPECT_FALSE(swallowed);
        EXPECT_TRUE(reachedTop);
    }
    // The opposite case: an ordinary error is not an ending, and rethrowIfEnding returns normally
    // for it, leaving the handler to deal with it.
    EXPECT_FALSE(isEndingException(std::make_exception_ptr(RuntimeException("x"))));
    EXPECT_NO_THROW(rethrowIfEnding(std::make_exception_ptr(RuntimeException("x"))));
}
