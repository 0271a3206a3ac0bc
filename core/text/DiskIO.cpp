#include "core/text/DiskIO.h"

#include "core/diagnostics/Debug.h"
#include "core/text/ByteOrderMark.h"
#include "core/text/mLineEndings.h"
#include "platform/RuntimeException.h"
#include "platform/files/SafeFileWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <iconv.h>

const QString DiskIO::kEmptyLine = QStringLiteral("[EMPTY_LINE]");
const QString DiskIO::kPastEnd = QStringLiteral("NIL");

namespace {

bool isWhole(double value) {
    return std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15;
}

QString numberText(double value) {
    if (isWhole(value))
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString lineText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return value.toString();
    }
}

// Most values hold nothing the line-ending coding changes; they are kept as
// they are instead of being copied character by character.
bool mayChangeWhenEncoded(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'^' || u == u'\\')
            return true;
    }
    return false;
}

bool mayChangeWhenDecoded(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'^' || u == u'\\')
            return true;
    }
    return false;
}

// What every key of a kept block begins with.
const QString kKeptKeyStart = QStringLiteral("kept\n");

}  // namespace

QString DiskIO::SessionsApart::KeyOfKept(const QString& text) {
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
    const int before = mKeptSeen[hash]++;
    return kKeptKeyStart + QString::fromLatin1(hash) + u'\n' + QString::number(before);
}

bool DiskIO::SessionsApart::IsKeptKey(const QString& key) {
    return key.startsWith(kKeptKeyStart);
}

namespace {

// Only a plain file (or a link to one) is read: a folder's open fails, and a
// named pipe's or a device's open or read waits for a writer for ever.
bool isPlainFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

DiskIO::DiskIO() = default;
DiskIO::~DiskIO() = default;
DiskIO::DiskIO(DiskIO&& other) noexcept = default;
DiskIO& DiskIO::operator=(DiskIO&& other) noexcept = default;

bool DiskIO::Open(const QString& path) {
    Close();
    auto file = std::make_unique<QFile>(path);
    if (!isPlainFile(path) || !file->open(QIODevice::ReadOnly))
        return false;
    mFile = std::move(file);
    return true;
}

bool DiskIO::ReadAllButDontPreload(const QString& path, int encodingMode) {
    if (!Open(path)) {
        Debug::Warning(QStringLiteral("Error accessing file."), 3, nullptr, true);
        return false;
    }
    mFileEncoding = encodingMode;
    mPosition = 0;
    return true;
}

void DiskIO::Close() {
    mFile.reset();
    mFileEncoding = 0;
}

std::optional<QString> DiskIO::nextFileLine() {
    if (!mFile || mFile->atEnd())
        return std::nullopt;
    QByteArray line = mFile->readLine();
    // Lines end in LF, CR LF or a lone CR; a lone CR ends the line early.
    const qsizetype cr = line.indexOf('\r');
    if (cr >= 0 && cr + 1 < line.size() && line.at(cr + 1) != '\n') {
        mFile->seek(mFile->pos() - (line.size() - cr - 1));
        line.truncate(cr);
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return DecodeText(line, mFileEncoding);
}

void DiskIO::Append(const QVariant& value, bool encodeLineEndings) {
    appendText(lineText(value), encodeLineEndings);
}

void DiskIO::appendText(const QString& value, bool encodeLineEndings) {
    QString text = value;
    if (encodeLineEndings) {
        if (mayChangeWhenEncoded(text))
            text = mLineEndings::Encode(text);
        // A break mark keeps a stored text from looking like a comment line
        // or the empty-value line; Get(true) drops it again.
        if (text.startsWith(QLatin1String("###")))
            text.insert(1, QStringLiteral("^!"));
        else if (text == kEmptyLine)
            text.insert(1, QStringLiteral("^!"));
    }
    if (text.isEmpty())
        text = kEmptyLine;
    pushLine(text);
}

void DiskIO::appendWhole(qint64 value) {
    // The decimal digits as QString::number writes them, without making a
    // string of them first.
    char16_t digits[24];
    char16_t* end = digits + std::size(digits);
    char16_t* at = end;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--at = u'-';
    pushLine(QStringView(at, end));
}

void DiskIO::appendNumber(double value) {
    if (isWhole(value))
        appendWhole(qint64(value));
    else
        pushLine(numberText(value));
}

void DiskIO::HoldAsBytes() {
    if (LineCount() == 0 && mText.isEmpty()) {
        mHeldAsBytes = true;
        mWrittenLines = 0;
    }
}

namespace {
// A surrogate without its other half: converted to UTF-8 on its own or at
// the end of a line, it may not give the bytes it gives inside the whole text.
bool hasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}
}  // namespace

bool DiskIO::pushBytes(QStringView text) {
    const qsizetype at = mBytes.size();
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        mBytes.resize(at + text.size() + 1);
        char* out = mBytes.data() + at;
        for (const QChar c : text)
            *out++ = char(c.unicode());
        *out = '\n';
    } else {
        if (hasLoneSurrogate(text))
            return false;
        mBytes += text.toUtf8();
        mBytes += '\n';
    }
    if (mWrittenLines >= 0) {
        ++mWrittenLines;
    } else {
        if (mByteLines % kLinesPerMark == 0)
            mStarts.push_back(at);
        ++mByteLines;
    }
    return true;
}

namespace {
// UTF-8 holds no half of a surrogate pair. The encoder writes "?" for one,
// a character the user could have typed; the replacement character says
// that something could not be kept, as the sync rows and typed input do.
QString withWholeCharacters(QStringView text) {
    QString out = text.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}
}  // namespace

void DiskIO::pushLine(QStringView text) {
    if (mHeldAsBytes && pushBytes(text))
        return;
    holdAsText();
    mStarts.push_back(mText.size());
    if (hasLoneSurrogate(text))
        mText += withWholeCharacters(text);
    else
        mText += text;
    mText += u'\n';
}

void DiskIO::Reserve(qsizetype lines) {
    if (mWrittenLines < 0)
        mStarts.reserve(size_t(mHeldAsBytes ? lines / kLinesPerMark + 1 : lines));
    if (mHeldAsBytes) {
        mBytes.reserve(lines * 12);
        return;
    }
    // Most lines are numbers and short names.
    mText.reserve(lines * 12);
}

QStringView DiskIO::line(qsizetype i) const {
    const qsizetype start = mStarts[size_t(i)];
    const qsizetype end = i + 1 < LineCount() ? mStarts[size_t(i + 1)] : mText.size();
    return QStringView(mText).mid(start, end - 1 - start);
}

qsizetype DiskIO::byteStart(qsizetype i) const {
    if (i > 0)
        if (const FoundLine& before = mFound[size_t((i - 1) % kLinesFoundKept)]; before.line == i - 1)
            return before.next;
    const char* const bytes = mBytes.constData();
    const size_t size = size_t(mBytes.size());
    qsizetype at = mStarts[size_t(i / kLinesPerMark)];
    for (qsizetype line = i / kLinesPerMark * kLinesPerMark; line < i; ++line)
        at = static_cast<const char*>(std::memchr(bytes + at, '\n', size - size_t(at))) - bytes + 1;
    return at;
}

QByteArrayView DiskIO::byteLine(qsizetype i) const {
    const char* const bytes = mBytes.constData();
    FoundLine& found = mFound[size_t(i % kLinesFoundKept)];
    if (found.line != i) {
        // Every line held as bytes ends with its "\n", the last one too.
        const qsizetype start = byteStart(i);
        const qsizetype end =
            static_cast<const char*>(std::memchr(bytes + start, '\n', size_t(mBytes.size() - start))) - bytes;
        found = FoundLine{i, start, end + 1};
    }
    return QByteArrayView(bytes + found.start, found.next - 1 - found.start);
}

void DiskIO::holdAsText() const {
    if (!mHeldAsBytes)
        return;
    mHeldAsBytes = false;
    mWrittenLines = -1;
    const QByteArray bytes = std::exchange(mBytes, QByteArray());
    mStarts.clear();
    mByteLines = 0;
    forgetFoundLines();
    mText = QString::fromUtf8(bytes);
    const QStringView all(mText);
    mStarts.reserve(size_t(std::count(all.begin(), all.end(), u'\n')));
    for (qsizetype at = 0; at < all.size(); at = all.indexOf(u'\n', at) + 1)
        mStarts.push_back(at);
}

namespace {
bool isAscii(QLatin1StringView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

// A text that begins with an ASCII character is, or begins, a line only when
// the line's bytes begin with it.
bool differsAtFirst(QByteArrayView bytes, QLatin1StringView text) {
    return !text.isEmpty() && uchar(text.data()[0]) < 0x80 && (bytes.isEmpty() || bytes.front() != text.data()[0]);
}
}  // namespace

namespace {
const QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// The default reads UTF-8, what this program writes. Text that an older
// program or an editor saved in the Windows code page is no UTF-8, and its
// letters would become replacement characters that the next save keeps for
// good: such text is read in the code page. Text is taken for it when it is
// no UTF-8 and holds no byte that begins a UTF-8 sequence followed by one
// that goes on with it, so that a UTF-8 file with a character cut in half
// (a first byte and its next) stays UTF-8.
bool isWindowsText(QByteArrayView bytes) {
    if (bytes.isValidUtf8())
        return false;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const uchar lead = uchar(bytes[i]);
        const uchar next = uchar(bytes[i + 1]);
        if (lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF)
            return false;
    }
    return true;
}
}  // namespace

QString DiskIO::textOfLine(qsizetype i) const {
    QByteArrayView bytes = byteLine(i);
    // The conversion drops a byte order mark that opens its bytes; inside
    // the file's text (the one opening the file is gone) one is a character
    // like any.
    if (!bytes.startsWith(kByteOrderMark))
        return QString::fromUtf8(bytes);
    QString text;
    while (bytes.startsWith(kByteOrderMark)) {
        text += QChar(0xFEFF);
        bytes = bytes.sliced(kByteOrderMark.size());
    }
    return text + QString::fromUtf8(bytes);
}

void DiskIO::holdStarts() const {
    if (mWrittenLines >= 0)
        holdAsText();
}

QString DiskIO::RawLine(qsizetype i) const {
    holdStarts();
    if (mHeldAsBytes)
        return i >= 0 && i < LineCount() ? textOfLine(i) : QString();
    return RawLineView(i).toString();
}

QStringView DiskIO::RawLineView(qsizetype i) const {
    holdAsText();
    return i >= 0 && i < LineCount() ? line(i) : QStringView();
}

bool DiskIO::RawLineIs(qsizetype i, QLatin1StringView text) const {
    holdStarts();
    if (i < 0 || i >= LineCount())
        return false;
    if (!mHeldAsBytes)
        return line(i) == text;
    const QByteArrayView bytes = byteLine(i);
    // Most lines differ in their first character: told without more.
    if (differsAtFirst(bytes, text))
        return false;
    if (!isAscii(text))
        return RawLine(i) == text;
    return bytes == QByteArrayView(text.data(), text.size());
}

bool DiskIO::RawLineStartsWith(qsizetype i, QLatin1StringView text) const {
    holdStarts();
    if (i < 0 || i >= LineCount())
        return false;
    if (!mHeldAsBytes)
        return line(i).startsWith(text);
    const QByteArrayView bytes = byteLine(i);
    if (differsAtFirst(bytes, text))
        return false;
    if (!isAscii(text))
        return RawLine(i).startsWith(text);
    return bytes.startsWith(QByteArrayView(text.data(), text.size()));
}

qsizetype DiskIO::FirstRawLine(qsizetype from, qsizetype limit, QLatin1StringView is,
                               QLatin1StringView startsWith) const {
    holdStarts();
    from = std::max<qsizetype>(from, 0);
    limit = std::min(limit, LineCount());
    if (from >= limit)
        return -1;
    if (!mHeldAsBytes || !isAscii(is) || !isAscii(startsWith) || is.isEmpty()) {
        for (qsizetype i = from; i < limit; ++i)
            if (RawLineIs(i, is) || (!startsWith.isEmpty() && RawLineStartsWith(i, startsWith)))
                return i;
        return -1;
    }
    // Straight over the bytes, line after line, as byteLine finds them,
    // without asking for each line on its own.
    const QByteArrayView whole(is.data(), is.size());
    const QByteArrayView front(startsWith.data(), startsWith.size());
    const char* const bytes = mBytes.constData();
    const size_t size = size_t(mBytes.size());
    qsizetype at = byteStart(from);
    for (qsizetype i = from; i < limit; ++i) {
        const auto* end = static_cast<const char*>(std::memchr(bytes + at, '\n', size - size_t(at)));
        const QByteArrayView line(bytes + at, end - (bytes + at));
        if (line == whole || (!front.isEmpty() && line.startsWith(front)))
            return i;
        at = end - bytes + 1;
    }
    return -1;
}

QStringList DiskIO::Lines() const {
    holdAsText();
    QStringList lines;
    lines.reserve(LineCount());
    for (qsizetype i = 0; i < LineCount(); ++i)
        lines.append(line(i).toString());
    return lines;
}

void DiskIO::appendLines(const QString& text) {
    holdAsText();
    const qsizetype from = mText.size();
    if (mText.isEmpty())
        mText = text;
    else
        mText += text;
    const QStringView all(mText);
    // A file's hundreds of thousands of lines are counted first, so that
    // their places are not copied over and over as the list grows.
    mStarts.reserve(mStarts.size() + size_t(std::count(all.begin() + from, all.end(), u'\n')));
    for (qsizetype at = from; at < all.size();) {
        mStarts.push_back(at);
        at = all.indexOf(u'\n', at) + 1;
    }
}

QString DiskIO::GetFromDisk(bool decodeLineEndings) {
    std::optional<QString> line;
    do {
        line = nextFileLine();
    } while (line && line->startsWith(QLatin1String("###")));
    mPastEnd = !line;
    if (!line)
        return kPastEnd;
    QString text = *line;
    if (text == kEmptyLine)
        return QString();
    if (decodeLineEndings && mayChangeWhenDecoded(text))
        text = mLineEndings::Decode(text, BreakMarks);
    return text;
}

QString DiskIO::GetRequired(bool decodeLineEndings) {
    QString text = Get(decodeLineEndings);
    if (mPastEnd)
        throw IOException(QStringLiteral("The data ends in the middle of a record"));
    return text;
}

std::optional<qsizetype> DiskIO::nextLine() {
    holdStarts();
    const qsizetype end = mLimit >= 0 && mLimit < LineCount() ? mLimit : LineCount();
    if (mHeldAsBytes) {
        while (mPosition < end && byteLine(mPosition).startsWith("###"))
            ++mPosition;
    } else {
        while (mPosition < end && line(mPosition).startsWith(QLatin1String("###")))
            ++mPosition;
    }
    mPastEnd = mPosition >= end;
    if (mPastEnd)
        return std::nullopt;
    return mPosition++;
}

void DiskIO::textOfLineInto(qsizetype i, QString& into) const {
    // Most lines are plain ASCII, widened in place into the room held.
    const QByteArrayView bytes = byteLine(i);
    if (!std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        into = textOfLine(i);
        return;
    }
    into.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(into.data());
    for (const char c : bytes)
        *out++ = char16_t(uchar(c));
}

namespace {
const QByteArrayView kEmptyLineBytes("[EMPTY_LINE]");
}  // namespace

QString DiskIO::Get(bool decodeLineEndings) {
    if (mStarts.empty() && mFile)
        return GetFromDisk(decodeLineEndings);
    const std::optional<qsizetype> at = nextLine();
    if (!at)
        return kPastEnd;
    QString text;
    if (mHeldAsBytes) {
        const QByteArrayView value = byteLine(*at);
        if (value == kEmptyLineBytes)
            return QString();
        text = textOfLine(*at);
    } else {
        const QStringView value = line(*at);
        if (value == kEmptyLine)
            return QString();
        text = value.toString();
    }
    if (decodeLineEndings && mayChangeWhenDecoded(text))
        text = mLineEndings::Decode(text, BreakMarks);
    return text;
}

QStringView DiskIO::GetRequiredView(QString& decoded) {
    if (mStarts.empty() && mFile) {
        decoded = GetRequired(true);
        return decoded;
    }
    const std::optional<qsizetype> at = nextLine();
    if (!at)
        throw IOException(QStringLiteral("The data ends in the middle of a record"));
    QStringView value;
    if (mHeldAsBytes) {
        const QByteArrayView bytes = byteLine(*at);
        if (bytes == kEmptyLineBytes) {
            decoded.clear();
            return decoded;
        }
        textOfLineInto(*at, mViewed);
        value = mViewed;
    } else {
        value = line(*at);
        if (value == kEmptyLine) {
            decoded.clear();
            return decoded;
        }
    }
    if (!mayChangeWhenDecoded(value))
        return value;
    decoded = mLineEndings::Decode(value.toString(), BreakMarks);
    return decoded;
}

bool DiskIO::WriteAll(const QString& path) {
    // This writer also writes the crash report, so its own failures stay out
    // of the log files.
    if (path.isEmpty()) {
        Debug::Warning(QStringLiteral("FAILED TO WRITE FILE. Path is nil."), 3, nullptr, true);
        return false;
    }
    try {
        // The line ends are blank too: the text is blank when every line is.
        if (isBlank()) {
            Debug::Warning(QStringLiteral("FAILED TO WRITE FILE. Data 0 was nil"), 3, nullptr, true);
            return false;
        }
        QString why;
        bool written = false;
        if (mHeldAsBytes) {
            // The last line end is not written; the bytes stay as they were.
            mBytes.chop(1);
            written = SafeFileWriter::Write(path, mBytes, &why);
            mBytes.append('\n');
        } else {
            written = SafeFileWriter::Write(path, QStringView(mText).chopped(1).toUtf8(), &why);
        }
        if (!written) {
            Debug::Warning(QStringLiteral("Disk error: ") + why, 3, nullptr, true);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DiskIO.WriteAll"), 3, &e, true);
        return false;
    }
}

bool DiskIO::isBlank() const {
    const auto blank = [](QChar c) { return c.isSpace(); };
    if (!mHeldAsBytes)
        return std::all_of(mText.cbegin(), mText.cend(), blank);
    for (const char c : mBytes) {
        const uchar u = uchar(c);
        if (u >= 0x80) {
            const QString text = QString::fromUtf8(mBytes);
            return std::all_of(text.cbegin(), text.cend(), blank);
        }
        if (!QChar(u).isSpace())
            return false;
    }
    return true;
}

QString DiskIO::DecodeText(const QByteArray& bytes, int encodingMode) {
    const char* charset = nullptr;
    if (encodingMode == 1 || encodingMode == 4)
        charset = "MACINTOSH";
    else if (encodingMode == 2)
        charset = "CP1252";
    if (!charset)
        return encodingMode == 0 && isWindowsText(bytes) ? DecodeText(bytes, 2) : QString::fromUtf8(bytes);
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray out;
    out.resize(bytes.size() * 4 + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
            // A byte the code page leaves undefined becomes the replacement
            // character; the rest is still read.
            if (outLeft < 3)
                break;
            memcpy(dst, "\xEF\xBF\xBD", 3);
            dst += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

bool DiskIO::ReadAll(const QString& path, bool byLines, int encodingMode) {
    QFile file(path);
    if (!isPlainFile(path))
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (encodingMode != 0 && encodingMode != 1 && encodingMode != 2 && encodingMode != 4 &&
        encodingMode != 5) {
        Debug::Warning(QStringLiteral("Wrong mode in DiskIO.ReadAll"), 3, nullptr, true);
        encodingMode = 0;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // An editor that saves "Unicode" text (Windows Notepad does) writes
    // UTF-16 behind its byte order mark. The mark names the encoding: read
    // as code-page bytes, a data file so saved would be refused as no
    // Bellwick file, and any other text would come in as noise.
    std::optional<QString> text;
    if (encodingMode == 0) {
        if (const auto utf16 = Utf16Marked(bytes)) {
            QStringDecoder decoder(*utf16);
            QString decoded = decoder.decode(bytes);
            if (!decoder.hasError())
                text = std::move(decoded);
        }
    }
    if (!text) {
        if (encodingMode == 0 && isWindowsText(bytes))
            encodingMode = 2;
        if (byLines && (encodingMode == 0 || encodingMode == 5) && LineCount() == 0 && mText.isEmpty()) {
            loadBytes(std::move(bytes));
            return true;
        }
        text = DecodeText(bytes, encodingMode);
    }
    bytes = QByteArray();
    if (byLines) {
        LoadText(std::move(*text));
        return true;
    }
    pushLine(*text);
    mPosition = 0;
    mPastEnd = false;
    return true;
}

void DiskIO::loadBytes(QByteArray bytes) {
    // As LoadText does with the text: the byte order mark that opens a file
    // is no part of its text (so its first line may be a comment), and line
    // ends and a last line end are ASCII, so they are the same in the bytes.
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());
    if (bytes.contains('\r')) {
        bytes.replace("\r\n", "\n");
        bytes.replace('\r', '\n');
    }
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    mBytes = std::move(bytes);
    mHeldAsBytes = true;
    mWrittenLines = -1;
    const char* const first = mBytes.constData();
    const char* const last = first + mBytes.size();
    mByteLines = 0;
    forgetFoundLines();
    mStarts.reserve(size_t(std::count(first, last, '\n') / kLinesPerMark + 1));
    for (const char* at = first; at < last; ++mByteLines) {
        if (mByteLines % kLinesPerMark == 0)
            mStarts.push_back(at - first);
        at = static_cast<const char*>(std::memchr(at, '\n', size_t(last - at))) + 1;
    }
    mPosition = 0;
    mPastEnd = false;
}

void DiskIO::LoadText(QString text) {
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    // The text's final line end closes the last line; it opens no new one.
    // An empty text is one empty line.
    if (!text.endsWith(u'\n'))
        text += u'\n';
    appendLines(text);
    mPosition = 0;
    mPastEnd = false;
}

bool DiskIO::ReadAllBinary(const QString& path) {
    QFile file(path);
    if (!isPlainFile(path) || !file.open(QIODevice::ReadOnly)) {
        Debug::Warning(QStringLiteral("FAILED TO Read FILE Binary. Exception Error."), 3, nullptr,
                       true);
        return false;
    }
    pushLine(QString::fromUtf8(file.readAll()));
    mPosition = 0;
    mPastEnd = false;
    return true;
}

bool DiskIO::WriteAllBinary(const QString& path) {
    try {
        if (path.isEmpty())
            throw NilObjectException(QStringLiteral("FAILED TO WRITE FILE. Path is nil."));
        holdAsText();
        QByteArray bytes;
        for (qsizetype i = 0; i < LineCount(); ++i)
            bytes += line(i).toUtf8();
        QString why;
        if (!SafeFileWriter::Write(path, bytes, &why))
            throw IOException(why);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("FAILED TO WRITE FILE. Exception Error."), 3, &e, true);
        return false;
    }
}

void DiskIO::DeleteFile(const QString& path) {
    if (path.isEmpty())
        return;
    if (QFile::exists(path))
        QFile::remove(path);
    if (!QFile::exists(path))
        return;
    Debug::Warning(QStringLiteral("DiskIO.DeleteFile file was not deleted.  Trying again. ") + path,
                   2, nullptr, true);
    if (QCoreApplication* qapp = QCoreApplication::instance())
        QTimer::singleShot(10000, qapp, [path] { DiskIO::DeleteFile(path); });
}
