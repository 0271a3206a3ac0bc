#pragma once

#include <QString>
#include <QStringList>

// The lines of the old line-per-value preferences file, read one value at a
// time: lines beginning "###" are comments and skipped, "[EMPTY_LINE]" is the
// empty text, "^r" and a backslash followed by n stand for a line end, and
// past the last line every read gives "NIL". Main thread.
class PrefsTextLines {
public:
    PrefsTextLines() = default;
    explicit PrefsTextLines(QStringList lines) : mLines(std::move(lines)) {}

    // Loads the file's lines (UTF-8) and puts the read position on the first.
    // False when the file is missing or can't be read as text.
    bool ReadAll(const QString& path);

    // The next value, as above.
    QString Get();
    // True when the last Get ran past the last line (and gave "NIL"), so
    // that a file cut short is told from a stored "NIL".
    bool PastEnd() const { return mPastEnd; }

private:
    QStringList mLines;
    qsizetype mPosition = 0;
    bool mPastEnd = false;
};
