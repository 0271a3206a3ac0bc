#include "core/diagnostics/CrashLogger.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"

#include <QFile>
#include <QFileInfo>

CrashLogger::CrashLogger(const QString& name, bool inApplicationSupport) {
    const FolderItem folder = inApplicationSupport ? Utils::GetApplicationSupportFolderNew()
                                                   : FolderItem(UserFolders::temporary());
    if (!folder.isNil())
        m_fileLocation = folder.child(name).nativePath();
}

CrashLogger::CrashLogger(QString fileLocation) : m_fileLocation(std::move(fileLocation)) {}

void CrashLogger::Append(const QString& text) {
    QMutexLocker lock(&m_lock);
    try {
        m_saver.Append(text, false);
        if (!m_saver.WriteAll(m_fileLocation))
            Debug::Msg(QStringLiteral("FAILED TO WRITE TO TEMPORARY FOLDER FOR CRASH LOGGER"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Msg(QStringLiteral("FAILED TO WRITE CRASHLOGGER. EXCEPTION ERROR"));
    }
}

QString CrashLogger::Read() {
    QMutexLocker lock(&m_lock);
    if (!Exists())
        return {};
    if (!m_saver.ReadAll(m_fileLocation, false, 0)) {
        lock.unlock();
        Debug::Warning(QStringLiteral("CrashLogger.Read failed to read but file is present"), 3);
        return {};
    }
    // Append writes its texts unescaped, so the report is handed back as it
    // stands: read as a data-file value, "^r" and a backslash-n would become
    // line breaks and a report starting "###" or reading "[EMPTY_LINE]"
    // would be taken for a comment or an empty value.
    return m_saver.RawLine(m_saver.ReadPosition());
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
