#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QFile;

// The data file's line store: an ordered list of values in memory with a read
// position, filled by appending or by reading a file, written to a file as a
// whole. In the data file every value is one line. One DiskIO serves one read
// or one write on one thread.
class DiskIO {
public:
    // The line that stands for an empty value, and the value read past the end.
    static const QString kEmptyLine;  // "[EMPTY_LINE]"
    static const QString kPastEnd;    // "NIL"

    // Appends the value as one more line. Texts pass through
    // mLineEndings::Encode first when encodeLineEndings is set; an empty value
    // becomes "[EMPTY_LINE]"; numbers are written as decimal text (whole
    // numbers without a fraction); Booleans as "True"/"False".
    void Append(const QVariant& value, bool encodeLineEndings);

    DiskIO();
    ~DiskIO();
    DiskIO(const DiskIO&) = delete;
    DiskIO& operator=(const DiskIO&) = delete;
    DiskIO(DiskIO&& other) noexcept;
    DiskIO& operator=(DiskIO&& other) noexcept;

    // The value at the read position, moving past it. Lines beginning "###"
    // are comments and skipped; "[EMPTY_LINE]" reads as ""; with
    // decodeLineEndings the text passes through mLineEndings::Decode (with
    // break marks as BreakMarks says); past the last line: "NIL". When no
    // lines were loaded and a file is open (Open), the next line is read
    // straight from that file.
    QString Get(bool decodeLineEndings);

    // Opens a UTF-8 text file for reading line by line through Get, without
    // loading it whole. False when it is missing or unreadable.
    bool Open(const QString& path);
    // Closes the open file (also done by the destructor).
    void Close();

    // Joins all lines with "\n" and writes them to the file through the safe
    // writer. False (and a warning kept out of the log files) for a missing
    // path, an empty text or a failed step; the file is then unchanged.
    bool WriteAll(const QString& path);

    // Appends the lines of a UTF-8 text file (byLines) or its whole text as one
    // value, keeping what the list already holds, and moves the read position
    // to the first line. False when the file is missing or unreadable.
    // encodingMode 0 is the default encoding (UTF-8); no other is known yet.
    bool ReadAll(const QString& path, bool byLines, int encodingMode = 0);

    // Files written before break marks existed are read with this False.
    bool BreakMarks = true;

    const QStringList& Lines() const { return mLines; }
    qsizetype ReadPosition() const { return mPosition; }
    void SetReadPosition(qsizetype position) { mPosition = position; }

private:
    // The next raw line of the open file, or none at its end.
    std::optional<QString> nextFileLine();

    QStringList mLines;
    qsizetype mPosition = 0;
    std::unique_ptr<QFile> mFile;
};
