#include "core/diagnostics/CrashLogger.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/RuntimeException.h"
#include "platform/SpecialFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

CrashLogger::CrashLogger(const QString& name, bool inApplicationSupport) {
    const FolderItem folder = inApplicationSupport ? Utils::GetApplicationSupportFolderNew()
                                                   : FolderItem(SpecialFolders::temporary());
    if (!folder.isNil())
        m_fileLocation = folder.child(name).nativePath();
}

CrashLogger::CrashLogger(QString fileLocation) : m_fileLocation(std::move(fileLocation)) {}

void CrashLogger::Append(const QString& text) {
    QMutexLocker lock(&m_lock);
    try {
        m_saver.append(text);
        if (!writeAll())
            Debug::Msg(QStringLiteral("FAILED TO WRITE TO TEMPORARY FOLDER FOR CRASH LOGGER"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Msg(QStringLiteral("FAILED TO WRITE CRASHLOGGER. EXCEPTION ERROR"));
    }
}

// Writes through a temporary file beside the report and renames it over the
// report, so a crash mid-write leaves the old report, never half a new one.
bool CrashLogger::writeAll() {
    const QString joined = m_saver.join(QLatin1Char('\n'));
    if (m_fileLocation.isEmpty() || joined.trimmed().isEmpty())
        return false;
    QSaveFile file(m_fileLocation);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = joined.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString CrashLogger::Read() {
    QMutexLocker lock(&m_lock);
    if (!Exists())
        return {};
    QFile file(m_fileLocation);
    if (!file.open(QIODevice::ReadOnly)) {
        lock.unlock();
        Debug::Warning(QStringLiteral("CrashLogger.Read failed to read but file is present"), 3);
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    m_saver.append(text);
    // Values of the line store come back with their line-break escapes undone.
    text.replace(QStringLiteral("^r"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

void CrashLogger::Delete() {
    if (!m_fileLocation.isEmpty())
        QFile::remove(m_fileLocation);
    Debug::Msg(QStringLiteral("Crash log removed"));
}

bool CrashLogger::Exists() const {
    return !m_fileLocation.isEmpty() && QFileInfo::exists(m_fileLocation);
}

void CrashLogger::ShowFile() const {
    if (!Exists()) {
        DesktopShell::instance().beep();
        return;
    }
    Utils::ShowinFinder(FolderItem(m_fileLocation));
}
