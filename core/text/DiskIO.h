#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <concepts>
#include <memory>
#include <optional>
#include <vector>

class QFile;

// The data file's line store: an ordered list of values in memory with a read
// position, filled by appending or by reading a file, written to a file as a
// whole. In the data file every value is one line. One DiskIO serves one read
// or one write on one thread.
//
// The values are kept back to back in one text, each followed by "\n", with
// where each begins beside it. A data file is hundreds of thousands of short
// lines: held as as many strings they left the heap in small pieces between
// the records read from them, memory the program kept for as long as it ran.
class DiskIO {
public:
    // The line that stands for an empty value, and the value read past the end.
    static const QString kEmptyLine;  // "[EMPTY_LINE]"
    static const QString kPastEnd;    // "NIL"

    // Appends the value as one more line. Texts pass through
    // mLineEndings::Encode first when encodeLineEndings is set; an empty value
    // becomes "[EMPTY_LINE]"; numbers are written as decimal text (whole
    // numbers without a fraction); Booleans as "True"/"False".
    //
    // With encodeLineEndings every text reads back as it was, with Get(true):
    // a text that begins "###" or reads "[EMPTY_LINE]" gets a break mark
    // ("#^!##...", "[^!EMPTY_LINE]"), so it is neither skipped as a comment
    // nor read as an empty value. Without it a text beginning "###" is a
    // comment line: that is how block headers are written.
    void Append(const QVariant& value, bool encodeLineEndings);
    // The same for a text, without wrapping it in a QVariant first (a data
    // file is mostly texts). Only a QString takes this way: numbers, a 0
    // among them, and C strings still go through the QVariant.
    template <class Text>
        requires std::same_as<Text, QString>
    void Append(const Text& text, bool encodeLineEndings) {
        appendText(text, encodeLineEndings);
    }
    // The same for a number or a Boolean, written as the QVariant way writes
    // it, straight into the lines (a data file has millions of them). Only
    // these exact types take this way, so that nothing else (a C string
    // above all) is taken for a Boolean.
    template <class Value>
        requires(std::same_as<Value, bool> || std::same_as<Value, int> || std::same_as<Value, long> ||
                 std::same_as<Value, long long> || std::same_as<Value, double>)
    void Append(Value value, bool /*encodeLineEndings: a number's text holds nothing to encode*/) {
        if constexpr (std::same_as<Value, bool>)
            pushLine(value ? QStringView(u"True") : QStringView(u"False"));
        else if constexpr (std::same_as<Value, double>)
            appendNumber(value);
        else
            appendWhole(qint64(value));
    }

    // Makes room for about this many lines, so that a large write does not
    // grow the list step by step.
    void Reserve(qsizetype lines);
    // Holds the lines appended from now on as their UTF-8 bytes, for a store
    // that is filled and then written whole (WriteAll): half the memory of
    // their text, and nothing left to convert at the write. For an empty
    // store. Everything else still works (Text() and the lines' views make
    // the text first), but the notes of SetSessionsApart need the text.
    void HoldAsBytes();

    // Where a data file's writer set its sessions apart. The recovery journal
    // keeps each session on its own and the rest of the file as one piece:
    // with keepSessions false the project writer leaves its sessions (and
    // their count) out and notes the place; with keepSessions true it
    // writes them and notes where each block and each project's sessions
    // (count line included) stand. Positions are offsets into Text().
    // Session blocks a reader refused and kept (written back as they stand)
    // are among the blocks under keys of their own (KeyOfKept); with
    // keepSessions false they are noted in kept with their text, so that the
    // journal can follow one that a merge hands to another project.
    struct SessionsApart {
        bool keepSessions = false;
        struct Place {
            QString projectUID;
            qsizetype at = 0;
            qsizetype end = 0;
        };
        struct Block {
            QString uid;
            QString projectUID;
            qsizetype at = 0;
            qsizetype end = 0;
        };
        struct Kept {
            QString key;
            QString projectUID;
            QString text;
        };
        std::vector<Place> places;
        std::vector<Block> blocks;
        std::vector<Kept> kept;
        // The key of the next kept block of this text: none of the UIDs this
        // program makes (it holds a line break, and a hash of the block),
        // and the same for the same records in every document, whichever
        // run writes it: made of the text and of how many blocks of the same
        // text came before it.
        QString KeyOfKept(const QString& text);
        static bool IsKeptKey(const QString& key);

    private:
        QHash<QByteArray, int> mKeptSeen;
    };
    // The notes to keep while writing, or none (the default).
    void SetSessionsApart(SessionsApart* apart) {
        if (apart)
            holdAsText();
        mApart = apart;
    }
    SessionsApart* Apart() const { return mApart; }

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
    // True when the last Get ran past the last line (and gave "NIL"), so that
    // a stored text "NIL" can be told from the end of the data.
    bool PastEnd() const { return mPastEnd; }
    // As Get, for a value that must be there: past the last line it throws
    // IOException ("The data ends in the middle of a record"), so that a cut
    // file fails clearly instead of reading "NIL" into a record.
    QString GetRequired(bool decodeLineEndings);
    // As GetRequired(true), for a value that is only parsed (a number, a
    // Boolean): the line itself, without a copy, where decoding leaves it as
    // it stands; else the decoded value, kept in `decoded`. The view is valid
    // until lines are added or loaded, the next value is read, or `decoded`
    // changes.
    QStringView GetRequiredView(QString& decoded);
    // As Get with the stream of Open (the no-preload mode).
    QString GetFromDisk(bool decodeLineEndings);
    // Starts reading again from the first line.
    void ResetCursor() { mPosition = 0; mPastEnd = false; }

    // Opens a UTF-8 text file for reading line by line through Get, without
    // loading it whole. False when it is missing or unreadable.
    bool Open(const QString& path);
    // As Open, with the encoding mode of ReadAll for the lines read.
    bool ReadAllButDontPreload(const QString& path, int encodingMode);
    // Closes the open file (also done by the destructor).
    void Close();

    // Joins all lines with "\n" and writes them to the file through the safe
    // writer. False (and a warning kept out of the log files) for a missing
    // path, an empty text or a failed step; the file is then unchanged.
    bool WriteAll(const QString& path);

    // Appends the lines of a text file (byLines) or its whole text as one
    // value, keeping what the list already holds, and moves the read position
    // to the first line. False when the file is missing or unreadable.
    // encodingMode: 0 and 5 UTF-8, 1 and 4 Mac OS Roman, 2 Windows-1252; any
    // other logs "Wrong mode in DiskIO.ReadAll" and reads UTF-8.
    bool ReadAll(const QString& path, bool byLines, int encodingMode = 0);
    // Appends the file's bytes, read as UTF-8, as one value. False (with the
    // warning "FAILED TO Read FILE Binary. Exception Error.") when missing or
    // unreadable.
    bool ReadAllBinary(const QString& path);
    // Writes the values back to back, without separators, through the safe
    // writer. False (and a warning kept out of the log files) on failure.
    bool WriteAllBinary(const QString& path);
    // Deletes the file; when it is still there afterwards, logs
    // "DiskIO.DeleteFile file was not deleted.  Trying again. " + path and
    // tries again every 10 s (on the main thread) until it is gone.
    static void DeleteFile(const QString& path);

    // The text of bytes in an encoding mode of ReadAll (no warning here).
    static QString DecodeText(const QByteArray& bytes, int encodingMode);

    // Files written before break marks existed are read with this False.
    bool BreakMarks = true;

    // The values as they stand in the lines (a copy: meant for small stores).
    QStringList Lines() const;
    // Every line as it stands, each followed by "\n".
    const QString& Text() const {
        holdAsText();
        return mText;
    }
    qsizetype TextSize() const { return Text().size(); }
    // Appends the lines of a text read elsewhere, as ReadAll(path, true)
    // does with a file's text, and moves the read position to the first line.
    void LoadText(QString text);
    qsizetype LineCount() const {
        return mWrittenLines >= 0 ? mWrittenLines : mHeldAsBytes ? mByteLines : qsizetype(mStarts.size());
    }
    qsizetype ReadPosition() const { return mPosition; }
    void SetReadPosition(qsizetype position) { mPosition = position; }

    // Reading ends at line `end` (not included) as it ends after the last
    // line: Get gives "NIL" there and GetRequired throws, so that a reader
    // handed one record's lines cannot run on into the next record. -1 (the
    // default) reads to the last line. Limits nest by the caller keeping the
    // one before.
    void SetReadLimit(qsizetype end) { mLimit = end; }
    qsizetype ReadLimit() const { return mLimit; }
    // Line i as it stands in the file: comment lines, the empty-value line
    // and line-end marks as they are ("" past the last line).
    QString RawLine(qsizetype i) const;
    // The same without a copy: valid until lines are added or loaded.
    QStringView RawLineView(qsizetype i) const;
    // Whether line i as it stands is, or begins with, the given text (false
    // past the last line). Cheap in both ways of holding the lines.
    bool RawLineIs(qsizetype i, QLatin1StringView text) const;
    bool RawLineStartsWith(qsizetype i, QLatin1StringView text) const;
    // The first line in [from, limit) that as it stands is `is`, or begins
    // with `startsWith` when that is given; -1 when none. One walk over the
    // lines: a look-ahead to a record's end reads thousands of them.
    qsizetype FirstRawLine(qsizetype from, qsizetype limit, QLatin1StringView is,
                           QLatin1StringView startsWith = {}) const;
    // Appends a line as it stands, with no encoding: how lines taken with
    // RawLine go back unchanged.
    void AppendRaw(QStringView line) { pushLine(line); }

private:
    void appendText(const QString& text, bool encodeLineEndings);
    void appendWhole(qint64 value);
    void appendNumber(double value);
    // The index of the next line held that is no comment, within the read
    // limit (PastEnd says whether there was one).
    std::optional<qsizetype> nextLine();
    // The next raw line of the open file, or none at its end.
    std::optional<QString> nextFileLine();
    // Holds a file's UTF-8 bytes as its lines, as LoadText holds a text.
    void loadBytes(QByteArray bytes);
    // The value of line i, as it stands in the text.
    QStringView line(qsizetype i) const;
    // Adds the value as one line, as it stands.
    void pushLine(QStringView text);
    // The same into the bytes held; false (nothing added) for a text whose
    // bytes the whole text's conversion could make otherwise.
    bool pushBytes(QStringView text);
    // Adds the lines of text, which ends with "\n" (or is empty).
    void appendLines(const QString& text);
    // Every line is blank (spaces, or nothing).
    bool isBlank() const;
    // The bytes of line i of the lines held as bytes (mBytes).
    QByteArrayView byteLine(qsizetype i) const;
    // Where line i of the lines held as bytes begins in mBytes.
    qsizetype byteStart(qsizetype i) const;
    // The text of line i of the lines held as bytes, as the whole text
    // would hold it; the same into a text whose room is used again.
    QString textOfLine(qsizetype i) const;
    void textOfLineInto(qsizetype i, QString& into) const;
    // A file's text held as read turned into the text every other use
    // takes; nothing when the lines are held as text already.
    void holdAsText() const;
    // The same for a store of HoldAsBytes, whose lines' places are not kept.
    void holdStarts() const;

    mutable QString mText;
    mutable std::vector<qsizetype> mStarts;
    // A whole UTF-8 data file read by lines is held as its bytes (each line
    // followed by "\n", mStarts then index them) and each value is made a
    // text only when read: the file's text, twice its bytes, is never made
    // whole. So is a store that HoldAsBytes set. Anything else done with the
    // lines makes the text first.
    mutable QByteArray mBytes;
    mutable bool mHeldAsBytes = false;
    // Lines held as bytes are indexed sparsely: mStarts then holds where
    // every kLinesPerMark-th line begins, and a line between two marks is
    // found from the one before it. A file of millions of short lines would
    // otherwise hold an index of two thirds its own size while it is read.
    // Reading goes line after line, and a record's reader looks ahead to
    // the record's end before it reads the record from its start: the
    // lines found last are kept, each with where the next one begins, so
    // that nearly every line is found at once.
    static constexpr qsizetype kLinesPerMark = 32;
    struct FoundLine {
        qsizetype line = -1;
        qsizetype start = 0;
        qsizetype next = 0;
    };
    static constexpr qsizetype kLinesFoundKept = 64;
    mutable qsizetype mByteLines = 0;
    mutable std::array<FoundLine, kLinesFoundKept> mFound;
    void forgetFoundLines() const { mFound.fill(FoundLine()); }
    // The lines of a store of HoldAsBytes, whose places are not kept (it is
    // only written whole); -1 when mStarts holds every line's place.
    mutable qsizetype mWrittenLines = -1;
    // What GetRequiredView gives of a line held as bytes.
    QString mViewed;
    qsizetype mPosition = 0;
    qsizetype mLimit = -1;
    bool mPastEnd = false;
    std::unique_ptr<QFile> mFile;
    int mFileEncoding = 0;
    SessionsApart* mApart = nullptr;
};
