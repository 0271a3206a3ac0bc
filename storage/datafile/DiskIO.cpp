#include "storage/datafile/DiskIO.h"

#include "core/diagnostics/Debug.h"
#include "core/text/mLineEndings.h"
#include "platform/RuntimeException.h"
#include "platform/files/SafeFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iconv.h>

const QString DiskIO::kEmptyLine = QStringLiteral("[EMPTY_LINE]");
const QString DiskIO::kPastEnd = QStringLiteral("NIL");

namespace {

QString numberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15)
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

bool mayChangeWhenDecoded(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'^' || u == u'\\')
            return true;
    }
    return false;
}

// The lines joined with "\n", in UTF-8, built straight into one buffer: a
// data file is hundreds of thousands of lines, nearly all of them ASCII.
QByteArray joinedUtf8(const QStringList& lines) {
    qsizetype size = lines.size();
    for (const QString& line : lines)
        size += line.size();
    QByteArray bytes;
    bytes.reserve(size);
    bool first = true;
    for (const QString& line : lines) {
        if (!first)
            bytes.append('\n');
        first = false;
        const qsizetype n = line.size();
        const QChar* c = line.constData();
        qsizetype ascii = 0;
        while (ascii < n && c[ascii].unicode() < 0x80)
            ++ascii;
        if (ascii < n) {
            bytes.append(line.toUtf8());
            continue;
        }
        const qsizetype at = bytes.size();
        bytes.resize(at + n);
        char* out = bytes.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(c[i].unicode());
    }
    return bytes;
}

}  // namespace

DiskIO::DiskIO() = default;
DiskIO::~DiskIO() = default;
DiskIO::DiskIO(DiskIO&& other) noexcept = default;
DiskIO& DiskIO::operator=(DiskIO&& other) noexcept = default;

bool DiskIO::Open(const QString& path) {
    Close();
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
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
    mLines.append(text);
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

QString DiskIO::Get(bool decodeLineEndings) {
    if (mLines.isEmpty() && mFile)
        return GetFromDisk(decodeLineEndings);
    QString text;
    while (mPosition < mLines.size() && mLines.at(mPosition).startsWith(QLatin1String("###")))
        ++mPosition;
    mPastEnd = mPosition >= mLines.size();
    if (mPastEnd)
        return kPastEnd;
    text = mLines.at(mPosition++);
    if (text == kEmptyLine)
        return QString();
    if (decodeLineEndings && mayChangeWhenDecoded(text))
        text = mLineEndings::Decode(text, BreakMarks);
    return text;
}

bool DiskIO::WriteAll(const QString& path) {
    // This writer also writes the crash report, so its own failures stay out
    // of the log files.
    if (path.isEmpty()) {
        Debug::Warning(QStringLiteral("FAILED TO WRITE FILE. Path is nil."), 3, nullptr, true);
        return false;
    }
    try {
        const auto blank = [](const QString& line) {
            return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
        };
        if (std::all_of(mLines.cbegin(), mLines.cend(), blank)) {
            Debug::Warning(QStringLiteral("FAILED TO WRITE FILE. Data 0 was nil"), 3, nullptr, true);
            return false;
        }
        QString why;
        if (!SafeFileWriter::Write(path, joinedUtf8(mLines), &why)) {
            Debug::Warning(QStringLiteral("Disk error: ") + why, 3, nullptr, true);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DiskIO.WriteAll"), 3, &e, true);
        return false;
    }
}

QString DiskIO::DecodeText(const QByteArray& bytes, int encodingMode) {
    const char* charset = nullptr;
    if (encodingMode == 1 || encodingMode == 4)
        charset = "MACINTOSH";
    else if (encodingMode == 2)
        charset = "CP1252";
    if (!charset)
        return QString::fromUtf8(bytes);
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
    if (path.isEmpty() || !file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (encodingMode != 0 && encodingMode != 1 && encodingMode != 2 && encodingMode != 4 &&
        encodingMode != 5) {
        Debug::Warning(QStringLiteral("Wrong mode in DiskIO.ReadAll"), 3, nullptr, true);
        encodingMode = 0;
    }
    const QString text = DecodeText(file.readAll(), encodingMode);
    if (file.error() != QFileDevice::NoError)
        return false;
    if (byLines) {
        QString normalised = text;
        if (normalised.contains(u'\r')) {
            normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            normalised.replace(u'\r', u'\n');
        }
        QStringList lines = normalised.split(u'\n');
        // The text's final line end closes the last line; it opens no new one.
        if (!lines.isEmpty() && lines.last().isEmpty() && normalised.endsWith(u'\n'))
            lines.removeLast();
        mLines.append(lines);
    } else {
        mLines.append(text);
    }
    mPosition = 0;
    mPastEnd = false;
    return true;
}

bool DiskIO::ReadAllBinary(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly)) {
        Debug::Warning(QStringLiteral("FAILED TO Read FILE Binary. Exception Error."), 3, nullptr,
                       true);
        return false;
    }
    mLines.append(QString::fromUtf8(file.readAll()));
    mPosition = 0;
    mPastEnd = false;
    return true;
}

bool DiskIO::WriteAllBinary(const QString& path) {
    try {
        if (path.isEmpty())
            throw NilObjectException(QStringLiteral("FAILED TO WRITE FILE. Path is nil."));
        QByteArray bytes;
        for (const QString& value : mLines)
            bytes += value.toUtf8();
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
