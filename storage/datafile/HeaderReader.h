#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QFile;
class QStringDecoder;

// The first values of a data file, read line by line from its start and no
// further than a limit: a file that is no data file (a film, a disk image, a
// file whose first line never ends) costs one small read, never the whole
// file. For the checks that decide whether a file is read at all. One reader
// serves one open file on one thread.
class HeaderReader {
public:
    // As far as a check reads: the frame and the owner's name take a few
    // dozen bytes, comment lines before them a few more.
    static constexpr qint64 kReadLimit = 1024 * 1024;

    explicit HeaderReader(QFile& file, qint64 limit = kReadLimit);
    ~HeaderReader();

    // The next value as the data file reader gives it: comment lines skipped,
    // "[EMPTY_LINE]" as "", line ends decoded; "NIL" past the last line and ""
    // when only comment lines were left (PastEnd tells both from a value that
    // reads so). Nothing when the limit came first.
    std::optional<QString> next();

    bool PastEnd() const { return mPastEnd; }

private:
    std::optional<QByteArray> line();
    qsizetype nextBreak();
    bool fill();

    QFile& mFile;
    const qint64 mLimit;
    QByteArray mBuffer;
    qsizetype mScanned = 0;
    bool mReserved = false;
    qint64 mRead = 0;
    bool mAtEof = false;
    bool mEnd = false;
    bool mPastEnd = false;
    // A file of UTF-16 behind its mark is read as its UTF-8 bytes.
    std::unique_ptr<QStringDecoder> mUtf16;
};
