#pragma once

#include "core/text/DiskIO.h"

#include <QMutex>
#include <QString>

// Keeps the crash report: every warning logged since launch (after the text
// of a report left by the previous run, when one was found), rewritten whole
// and safely after each one. A clean quit deletes the file, so a report found
// at launch means the previous run did not end properly.
// Append may be called from any thread; appends are serialised.
class CrashLogger {
public:
    // The file named `name` in the application-support folder (true) or in
    // the temporary folder (false).
    CrashLogger(const QString& name, bool inApplicationSupport);
    // A file at an explicit location (tests).
    explicit CrashLogger(QString fileLocation);

    // Adds the text as one more value and rewrites the file: all values
    // joined by one line end, no line end after the last. A failed write
    // keeps the text for the next rewrite. Never throws except the ending
    // exceptions.
    void Append(const QString& text);

    // Called once right after construction: the whole text of an existing
    // report, exactly as it stands in the file, which then heads every later
    // rewrite; "" when there is none.
    QString Read();

    // Deletes the file; the texts stay in memory for the next append.
    void Delete();
    bool Exists() const;
    void ShowFile() const;

    const QString& FileLocation() const { return m_fileLocation; }

private:
    QString m_fileLocation;
    // This run's texts in order (an earlier run's report first, when one was
    // read); nothing is ever removed, so every rewrite holds them all.
    DiskIO m_saver;
    QMutex m_lock;
};
