#include "storage/datafile/HeaderReader.h"

#include "core/text/DiskIO.h"
#include "core/text/ByteOrderMark.h"
#include "core/text/mLineEndings.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

HeaderReader::HeaderReader(QFile& file, qint64 limit) : mFile(file), mLimit(limit) {}

HeaderReader::~HeaderReader() = default;

std::optional<QString> HeaderReader::next() {
    bool skippedComments = false;
    for (;;) {
        const std::optional<QByteArray> raw = line();
        if (!raw)
            return std::nullopt;
        if (mEnd) {
            mPastEnd = true;
            return skippedComments ? QString() : DiskIO::kPastEnd;
        }
        const QString text = DiskIO::DecodeText(*raw, 0);
        if (text.startsWith(QLatin1String("###"))) {
            skippedComments = true;
            continue;
        }
        if (text == DiskIO::kEmptyLine)
            return QString();
        return mLineEndings::Decode(text, true);
    }
}

// One raw line (LF, CR LF or a lone CR ends it); mEnd set at the end of the
// file; nothing when the limit is reached inside a line.
std::optional<QByteArray> HeaderReader::line() {
    for (;;) {
        const qsizetype at = nextBreak();
        if (at >= 0) {
            QByteArray out = mBuffer.left(at);
            qsizetype skip = at + 1;
            if (mBuffer.at(at) == '\r' && at + 1 < mBuffer.size() && mBuffer.at(at + 1) == '\n')
                ++skip;
            else if (mBuffer.at(at) == '\r' && at + 1 == mBuffer.size() && !mAtEof) {
                // The LF of a CR LF may be in the next block.
                if (!fill())
                    return std::nullopt;
                continue;
            }
            mBuffer.remove(0, skip);
            mScanned = 0;
            return out;
        }
        if (mAtEof) {
            if (mBuffer.isEmpty()) {
                mEnd = true;
                return QByteArray();
            }
            QByteArray out = mBuffer;
            mBuffer.clear();
            return out;
        }
        if (!fill())
            return std::nullopt;
    }
}

// The first line break in the buffer; what was searched before is not
// searched again.
qsizetype HeaderReader::nextBreak() {
    const char* bytes = mBuffer.constData();
    for (qsizetype i = mScanned; i < mBuffer.size(); ++i)
        if (bytes[i] == '\n' || bytes[i] == '\r')
            return i;
    mScanned = mBuffer.size();
    return -1;
}

bool HeaderReader::fill() {
    const qint64 room = mLimit - mRead;
    if (room <= 0)
        return false;
    // Read straight into the buffer, made once with room for all a check may
    // read (lines taken off its front leave their room unused): a buffer
    // grown block by block would hold its old and its new copy at once,
    // twice the limit.
    if (!mReserved) {
        mBuffer.reserve(qsizetype(mLimit));
        mReserved = true;
    }
    const qint64 want = std::min<qint64>(room, 64 * 1024);
    const qsizetype had = mBuffer.size();
    mBuffer.resize(had + qsizetype(want));
    const qint64 got = mFile.read(mBuffer.data() + had, want);
    mBuffer.resize(had + qsizetype(std::max<qint64>(got, 0)));
    if (got <= 0) {
        mAtEof = true;
        return true;
    }
    const bool first = mRead == 0;
    mRead += got;
    if (first && had == 0) {
        if (const auto utf16 = Utf16Marked(mBuffer))
            mUtf16 = std::make_unique<QStringDecoder>(*utf16);
    }
    if (mUtf16) {
        // The decoder keeps a character cut by the block's end for the next.
        const QByteArray raw = mBuffer.sliced(had);
        mBuffer.truncate(had);
        mBuffer += QString(mUtf16->decode(raw)).toUtf8();
    }
    return true;
}
