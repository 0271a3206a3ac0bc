#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Appends timestamped lines to the sync log, "Bellwick sync log.txt" in the
// application-support folder. The file only grows. Append may be called from
// any thread; a line that finds another thread writing is dropped (and noted
// in the system log) rather than waited for.
class SyncLogger {
public:
    // Points at the file in the application-support folder (creating the
    // folder); the file itself is made by the first line.
    SyncLogger();
    // Points at another file (tests).
    explicit SyncLogger(QString fileLocation);

    // Writes "YYYY-MM-DD HH:MM:SS text". A warning is first logged through
    // Debug::Warning as "Sync: " and the line, and then written with
    // "Warning: " in front. Never throws except the ending exceptions.
    void Append(const QString& text, bool warning);
    // Several lines at once (no warnings), each as Append writes it, with
    // the file opened once.
    void AppendLines(const QStringList& texts);

    void Delete();
    bool Exists() const;
    // Reveals the file in the file manager, or beeps when there is none yet.
    void ShowFile() const;

    const QString& FileLocation() const { return m_fileLocation; }

private:
    // Appends the stamped lines (each ending in a line end) under the lock.
    void write(const QStringList& lines);

    QString m_fileLocation;
    QMutex m_lock;
};
