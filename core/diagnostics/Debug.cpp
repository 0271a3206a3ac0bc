/*
 * Turns warnings, sync-progress lines and development messages into text and passes each to its
 * outlets: an in-memory history, the crash and sync logs, the system log, the debug window and an
 * optional sink. Callers on different threads share three pieces of state, the history, one
 * pending sync-log header and the sink; the first two sit behind one mutex, the sink behind
 * another. Each lock is held just long enough to change or copy that state, and released before an
 * outlet is called.
 */
#include "core/diagnostics/Debug.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/DebugMessageDisplay.h"
#include "core/diagnostics/SyncLogLines.h"
#include "core/diagnostics/SyncLogger.h"
#include "platform/Date.h"
#include "platform/PlatformWarnings.h"
#include "platform/RuntimeException.h"
#include "platform/SystemLog.h"

#include <atomic>
#include <mutex>

namespace {

// Guards the warning history and the pending sync-log header.
std::mutex& moduleMutex() {
    // Built on first use, like the other statics here, so a warning logged while globals are still
    // being initialised finds it ready.
    static std::mutex m;
    return m;
}

QString& history() {
    static QString text;
    return text;
}

QString& pendingHeader() {
    static QString text;
    return text;
}

std::mutex& msgSinkMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const QString&)>& msgSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

// Whether msgSink holds a function, readable without the lock.
std::atomic<bool>& msgSinkSet() {
    static std::atomic<bool> set{false};
    return set;
}

QString prefixFor(int level) {
    if (level <= 2)
        return QStringLiteral("NOTE: ");
    if (level == 3)
        return QStringLiteral("EVENT: ");
    return QStringLiteral("WARNING: ");
}

int errorNumberOf(const std::exception& e) {
    // An exception that is not a RuntimeException carries no number and is reported as 0.
    if (const auto* ours = dynamic_cast<const RuntimeException*>(&e))
        return ours->ErrorNumber();
    return 0;
}

QString messageOf(const std::exception& e) {
    if (const auto* ours = dynamic_cast<const RuntimeException*>(&e))
        return ours->Message();
    return QString::fromUtf8(e.what());
}

// The lines added for an exception; kindName is the class name for warnings
// and the kind from the table for sync-log lines.
QString exceptionDetails(const std::exception& e, const QString& kindName) {
    return QStringLiteral("\n(") + QString::number(errorNumberOf(e)) +
           QStringLiteral(") Description: ") + messageOf(e) + QStringLiteral("\n Type: ") +
           kindName + QStringLiteral("\n Trace: ") + RuntimeExceptionPlus::stackTrace(e);
}

// The platform layer's warnings go to this same log once the diagnostics are
// part of the program.
const bool platformWarningsInstalled = [] {
    // This runs during static initialisation. The error arrives as an exception_ptr, so WarningFor
    // must unpack it; without one the plain Warning is enough.
    PlatformWarnings::SetSinks(
        [](const QString& text, int level, const std::exception_ptr& error) {
            if (error)
                Debug::WarningFor(text, level, error);
            else
                Debug::Warning(text, level);
        },
        [](const QString& text) { Debug::Msg(text); });
    return true;
}();

}  // namespace

namespace Debug {

QString WarningEntry(const QString& text, int level, const std::exception* e) {
    QString entry = prefixFor(level) + text;
    if (e)
        entry += exceptionDetails(*e, RuntimeExceptionPlus::className(*e));
    return entry;
}

void Warning(const QString& text, int level, const std::exception* e, bool skipFiles) {
    if (App::Quitting())
        return;
    App* app = App::instance();
    try {
        const QString entry = WarningEntry(text, level, e);
        {
            // Held for the history alone: the mutex is not recursive, so a warning raised inside
            // one of the outlets below would otherwise block on its own thread.
            std::lock_guard lock(moduleMutex());
            history() += entry + QStringLiteral("\n\n");
        }
        if (!skipFiles) {
            if (const auto crash = app->CrashLogger)
                crash->Append(QStringLiteral("\n\n") + entry);
            if (const auto sync = app->SyncLogger)
                sync->Append(entry, false);
        }
        SystemLog::debug(entry.trimmed());
        if (app->StageCode() != App::kFinalStage && level >= 3) {
            if (const auto window = app->DebugWindow)
                window->DisplayMessage(QStringLiteral("\n") + entry + QStringLiteral("\n"), true);
        }
    } catch (const std::exception& failure) {
        // A failing outlet is reported to the system log alone; calling Warning again from here
        // could fail the same way and recurse without end.
        SystemLog::debug(QStringLiteral("Debug.Warning ") + QString::fromUtf8(failure.what()));
    }
}

void Warning(const QString& text, int level, const std::exception& e, bool skipFiles) {
    Warning(text, level, &e, skipFiles);
}

void WarningFor(const QString& text, int level, const std::exception_ptr& e, bool skipFiles) {
    if (!e) {
        Warning(text, level, nullptr, skipFiles);
        return;
    }
    try {
        // Rethrowing is how the type behind the pointer is found. An ending exception is picked
        // out first, before the general handlers can log it as an error.
        std::rethrow_exception(e);
    } catch (const EndingException&) {
        return;
    } catch (const std::exception& caught) {
        Warning(text, level, &caught, skipFiles);
    } catch (...) {
        const RuntimeException unknown(QStringLiteral("An error of an unknown type"));
        Warning(text, level, &unknown, skipFiles);
    }
}

QString WarningHistory() {
    // The copy is made while the lock is held, so the caller's text does not change when other
    // threads log more.
    std::lock_guard lock(moduleMutex());
    return history();
}

void ClearWarningHistoryForTests() {
    std::lock_guard lock(moduleMutex());
    history() = QString();
}

void SyncLog(const QString& text, int kind, const std::exception* e) {
    const QString when = Date::now().SQLDateTime();
    QString full = text;
    if (e)
        full += exceptionDetails(*e, RuntimeExceptionPlus::type(*e));

    if (kind == 2) {
        const QString header =
            QStringLiteral("\n") + when + QStringLiteral(" =====") + full + QStringLiteral(" ======");
        {
            // A new header replaces one still waiting: after headers A and B and then a detail
            // line, the sync log gets B and the line, never A. Msg is given both.
            std::lock_guard lock(moduleMutex());
            pendingHeader() = header;
        }
        Msg(header);
        return;
    }
    if (kind == 1) {
        // The sync log stamps each line it writes with the date and time, and
        // the system log keeps its own: the text goes to them as it is, so
        // that the date stands once on the line.
        WriteSyncLog(full);
        Msg(when + QStringLiteral(" ") + full);
        return;
    }
    QString header;
    {
        // Taking the header out under the lock writes it at most once, even
        // when two threads log detail lines at the same moment.
        std::lock_guard lock(moduleMutex());
        // The swap leaves the pending header empty, so the next detail line finds none to write.
        header.swap(pendingHeader());
    }
    if (!header.isEmpty())
        WriteSyncLog(header);
    const QString line = QString(20, QLatin1Char(' ')) + full;
    WriteSyncLog(line);
    Msg(line);
}

// Gives the same lines as one detail call of SyncLog per text, but hands each log the whole batch
// at once, with a waiting header in front. An empty list returns early and leaves the header
// waiting for a real detail line.
void SyncLogLines(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    QString header;
    {
        std::lock_guard lock(moduleMutex());
        header.swap(pendingHeader());
    }
    QStringList lines, trimmed;
    lines.reserve(texts.size() + 1);
    trimmed.reserve(texts.size() + 1);
    if (!header.isEmpty())
        lines.append(header);
    const QString indent(20, QLatin1Char(' '));
    for (const QString& text : texts)
        lines.append(indent + text);
    for (const QString& line : std::as_const(lines))
        trimmed.append(line.trimmed());
    // A failure here costs the logs their lines, but the sink below still receives them.
    try {
        SystemLog::writeLines(SystemLog::kSyncLine, trimmed);
        if (App* app = App::instance()) {
            if (const auto sync = app->SyncLogger)
                sync->AppendLines(lines);
        }
    } catch (const std::exception& e) {
        Warning(QStringLiteral("Debug.WriteSyncLog"), 3, &e, false);
    }
    std::function<void(const QString&)> sink;
    {
        // The sink is copied and then called unlocked, so it may itself call Msg or setMsgSink
        // without deadlock.
        std::lock_guard lock(msgSinkMutex());
        sink = msgSink();
    }
    if (sink) {
        // SyncLog already sent the header to Msg when it was set, so it is skipped here: with a
        // header and two texts, lines holds 3 entries and the loop starts at 1.
        for (qsizetype i = header.isEmpty() ? 0 : 1; i < lines.size(); ++i)
            sink(lines[i]);
    }
}

void WriteSyncLog(const QString& line) {
    try {
        SystemLog::write(SystemLog::kSyncLine, line.trimmed());
        if (App* app = App::instance()) {
            if (const auto sync = app->SyncLogger)
                sync->Append(line, false);
        }
    } catch (const std::exception& e) {
        // Warning appends to the sync log directly, not through this function, and catches a
        // second failure itself, so the two cannot call each other in a loop.
        Warning(QStringLiteral("Debug.WriteSyncLog"), 3, &e, false);
    }
}

void Msg(const QString& text) {
    std::function<void(const QString&)> sink;
    {
        std::lock_guard lock(msgSinkMutex());
        sink = msgSink();
    }
    if (sink)
        sink(text);
}

void Msg(bool value) {
    Msg(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

bool MsgWanted() {
    // Relaxed order is enough because the answer is just a hint; Msg looks at the sink again under
    // its lock.
    return msgSinkSet().load(std::memory_order_relaxed);
}

void setMsgSink(std::function<void(const QString&)> sink) {
    std::lock_guard lock(msgSinkMutex());
    // The flag must be set before the move, since a moved-from function no longer tells reliably
    // whether it held anything.
    msgSinkSet().store(bool(sink), std::memory_order_relaxed);
    msgSink() = std::move(sink);
}

}  // namespace Debug
