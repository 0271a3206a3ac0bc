#include "storage/datafile/DiskIO.h"

#include "core/diagnostics/Debug.h"
#include "core/text/mLineEndings.h"
#include "platform/RuntimeException.h"
#include "platform/files/SafeFileWriter.h"

#include <QFile>

#include <cmath>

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

void DiskIO::Close() {
    mFile.reset();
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
    return QString::fromUtf8(line);
}

void DiskIO::Append(const QVariant& value, bool encodeLineEndings) {
    QString text = lineText(value);
    if (encodeLineEndings)
        text = mLineEndings::Encode(text);
    if (text.isEmpty())
        text = kEmptyLine;
    mLines.append(text);
}

QString DiskIO::Get(bool decodeLineEndings) {
    QString text;
    if (mLines.isEmpty() && mFile) {
        std::optional<QString> line;
        do {
            line = nextFileLine();
        } while (line && line->startsWith(QLatin1String("###")));
        if (!line)
            return kPastEnd;
        text = *line;
    } else {
        while (mPosition < mLines.size() && mLines.at(mPosition).startsWith(QLatin1String("###")))
            ++mPosition;
        if (mPosition >= mLines.size())
            return kPastEnd;
        text = mLines.at(mPosition++);
    }
    if (text == kEmptyLine)
        return QString();
    if (decodeLineEndings)
        text = mLineEndings::Decode(text, BreakMarks);
    return text;
}

bool DiskIO::WriteAll(const QString& path) {
    try {
        if (path.isEmpty())
            throw NilObjectException(QStringLiteral("No file to write"));
        const QString joined = mLines.join(u'\n');
        if (joined.trimmed().isEmpty())
            throw IOException(QStringLiteral("Nothing to write"));
        QString why;
        if (!SafeFileWriter::Write(path, joined.toUtf8(), &why))
            throw IOException(why);
        return true;
    } catch (const std::exception& e) {
        // This writer also writes the crash report, so its own failures stay
        // out of the log files.
        Debug::Warning(QStringLiteral("DiskIO.WriteAll"), 3, &e, true);
        return false;
    }
}

bool DiskIO::ReadAll(const QString& path, bool byLines, int encodingMode) {
    Q_UNUSED(encodingMode);
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return false;
    if (byLines) {
        QString normalised = text;
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalised.replace(u'\r', u'\n');
        QStringList lines = normalised.split(u'\n');
        // The text's final line end closes the last line; it opens no new one.
        if (!lines.isEmpty() && lines.last().isEmpty() && normalised.endsWith(u'\n'))
            lines.removeLast();
        mLines.append(lines);
    } else {
        mLines.append(text);
    }
    mPosition = 0;
    return true;
}
