/*
 * Stamps lines with the current date and time, passes them to Debug and appends them to a text
 * file. Append and AppendLines both prepare their lines without the lock and end in write, which
 * holds it around the file work. A write that can't go ahead is noted through SystemLog and its
 * lines are not kept for another try.
 */
#include "core/diagnostics/SyncLogger.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/SystemLog.h"

#include <QFile>
#include <QFileInfo>

// Without an application-support folder the location stays empty and every
// line is reported to the system log instead.
SyncLogger::SyncLogger() {
    const FolderItem folder = Utils::GetApplicationSupportFolderNew();
    if (!folder.isNil())
        m_fileLocation = folder.child(QStringLiteral("Bellwick sync log.txt")).nativePath();
}

SyncLogger::SyncLogger(QString fileLocation) : m_fileLocation(std::move(fileLocation)) {}

void SyncLogger::Append(const QString& text, bool warning) {
    QString line = Date::now().SQLDateTime() + QStringLiteral(" ") + text;
    // The warning is logged before the lock is tried: it comes back here with
    // its own entry, and must not find its caller holding the lock.
    if (warning) {
        Debug::Warning(QStringLiteral("Sync: ") + line, 3, nullptr, false);
        line = QStringLiteral("Warning: ") + line;
    } else {
        Debug::Msg(QStringLiteral("Sync: ") + line);
    }

    write({line});
}

void SyncLogger::AppendLines(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    // The stamp is taken once, so the lines of a batch all carry the same time, however long the
    // loop runs.
    const QString stamp = Date::now().SQLDateTime() + QStringLiteral(" ");
    QStringList lines;
    lines.reserve(texts.size());
    for (const QString& text : texts) {
        lines.append(stamp + text);
        Debug::Msg(QStringLiteral("Sync: ") + lines.back());
    }
    write(lines);
}

void SyncLogger::write(const QStringList& lines) {
    // QMutex is not recursive, so a nested call on the thread that already holds the lock fails
    // here too instead of deadlocking.
    if (!m_lock.tryLock()) {
        for (const QString& line : lines)
            SystemLog::write(SystemLog::kLogFileFailure,
                             QStringLiteral("Failed to Obtain Critical Section Lock for message: \"") +
                                 line + QStringLiteral("\" in: SyncLogger.Append"));
        return;
    }
    try {
        if (m_fileLocation.isEmpty()) {
            SystemLog::write(SystemLog::kLogFileFailure,
                             QStringLiteral("FAILED TO WRITE SYNC FILE. Path is nil."));
        } else {
            QFile file(m_fileLocation);
            QByteArray bytes;
            // The batch goes out in one write: "a" and "b" become the four bytes "a\nb\n", and a
            // count other than four is reported as a failure.
            for (const QString& line : lines) {
                bytes += line.toUtf8();
                bytes += '\n';
            }
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
                SystemLog::write(SystemLog::kLogFileFailure, QStringLiteral("IO EXCEPTION WRITING SYNC FILE: "));
        }
    } catch (...) {
        // Unlocked first because rethrowIfEnding may leave by throwing; a lock left held would
        // make later writes fail at tryLock.
        m_lock.unlock();
        rethrowIfEnding(std::current_exception());
        SystemLog::write(SystemLog::kLogFileFailure, QStringLiteral("SyncLogger.Append"));
        return;
    }
    m_lock.unlock();
}

void SyncLogger::Delete() {
    if (!m_fileLocation.isEmpty())
        QFile::remove(m_fileLocation);
}

bool SyncLogger::Exists() const {
    return !m_fileLocation.isEmpty() && QFileInfo::exists(m_fileLocation);
}

void SyncLogger::ShowFile() const {
    if (!Exists()) {
        DesktopShell::instance().beep();
        return;
    }
    Utils::ShowinFinder(FolderItem(m_fileLocation));
}
