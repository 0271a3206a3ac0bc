#include "platform/contacts/VCardReader.h"

#include "platform/PlatformWarnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

bool VCard::IsPersonRecord() const {
    const QString k = Kind.trimmed().toLower();
    return k.isEmpty() || k == QLatin1String("individual") || k == QLatin1String("org");
}

namespace VCardReader {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

QString decodeCharset(QByteArrayView bytes, const QByteArray& charset) {
    if (charset.isEmpty() || charset.compare("UTF-8", Qt::CaseInsensitive) == 0) {
        // Plain ASCII, by far the most common value, needs no UTF-8 decoder.
        if (isAscii(bytes))
            return QString::fromLatin1(bytes.data(), bytes.size());
        if (!charset.isEmpty())
            return QString::fromUtf8(bytes);  // invalid sequences become U+FFFD
        // No CHARSET: older programs wrote their own 8-bit code page (a
        // vCard 2.1 default), which is seldom valid UTF-8. Such a value is
        // read as Windows-1252, so that Köln written so stays Köln.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        QStringDecoder ansi("windows-1252");
        if (ansi.isValid())
            return ansi.decode(bytes);
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Whether the bytes start with an upper-case ASCII word, letter case ignored.
bool startsWithNoCase(QByteArrayView bytes, QByteArrayView upperWord) {
    if (bytes.size() < upperWord.size())
        return false;
    for (qsizetype i = 0; i < upperWord.size(); ++i)
        if (upperAscii(bytes[i]) != upperWord[i])
            return false;
    return true;
}

bool equalsNoCase(QByteArrayView bytes, QByteArrayView upperWord) {
    return bytes.size() == upperWord.size() && startsWithNoCase(bytes, upperWord);
}

// Where an upper-case ASCII word lies in the bytes, letter case ignored; -1
// when not.
qsizetype indexOfNoCase(QByteArrayView haystack, QByteArrayView upperWord) {
    for (qsizetype i = 0; i + upperWord.size() <= haystack.size(); ++i)
        if (startsWithNoCase(haystack.sliced(i), upperWord))
            return i;
    return -1;
}

// The properties the program takes of a card; all others are skipped unread.
enum class Property { Other, N, FN, ORG, ADR, KIND, BEGIN, END };

Property propertyOf(QByteArrayView name) {
    name = name.trimmed();
    switch (name.size()) {
    case 1:
        return equalsNoCase(name, "N") ? Property::N : Property::Other;
    case 2:
        return equalsNoCase(name, "FN") ? Property::FN : Property::Other;
    case 3:
        if (equalsNoCase(name, "ORG"))
            return Property::ORG;
        if (equalsNoCase(name, "ADR"))
            return Property::ADR;
        return equalsNoCase(name, "END") ? Property::END : Property::Other;
    case 4:
        return equalsNoCase(name, "KIND") ? Property::KIND : Property::Other;
    case 5:
        return equalsNoCase(name, "BEGIN") ? Property::BEGIN : Property::Other;
    case 24:
        return equalsNoCase(name, "X-ADDRESSBOOKSERVER-KIND") ? Property::KIND : Property::Other;
    default:
        return Property::Other;
    }
}

// A cheap look at the name before the line is split: most properties of a
// card (TEL, EMAIL, NOTE, PHOTO...) are skipped unread.
bool wantedName(QByteArrayView line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != ':' && line[end] != ';')
        ++end;
    qsizetype start = end;
    while (start > 0 && line[start - 1] != '.')
        --start;
    if (end - start > 24)
        return false;
    return propertyOf(line.sliced(start, end - start)) != Property::Other;
}

struct Line {
    Property property = Property::Other;
    QByteArrayView params;  // after the name
    QByteArrayView value;
    // The text was read from UTF-16 or UTF-32 into UTF-8: a CHARSET parameter
    // then names the file's encoding, which no longer applies to a plain
    // value (a quoted-printable value's bytes are still the charset's).
    bool transcoded = false;
};

// Splits "group.NAME;params:value" into views of the line.
bool splitLine(QByteArrayView line, Line& out) {
    // The colon that ends the name and parameters lies outside quotes.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return false;
    const QByteArrayView head = line.first(colon);
    const qsizetype semi = head.indexOf(';');
    QByteArrayView name = semi < 0 ? head : head.first(semi);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.sliced(dot + 1);
    out.property = propertyOf(name);
    out.params = semi < 0 ? QByteArrayView() : head.sliced(semi + 1);
    out.value = line.sliced(colon + 1);
    return true;
}

bool isQuotedPrintable(QByteArrayView params) {
    return indexOfNoCase(params, "QUOTED-PRINTABLE") >= 0;
}

QByteArray charsetOf(QByteArrayView params) {
    const qsizetype at = indexOfNoCase(params, "CHARSET=");
    if (at < 0)
        return {};
    QByteArrayView cs = params.sliced(at + 8);
    const qsizetype end = cs.indexOf(';');
    if (end >= 0)
        cs = cs.first(end);
    return cs.toByteArray().toUpper().replace('"', QByteArray()).trimmed();
}

bool isPlainAscii(const Line& l) {
    if (isQuotedPrintable(l.params) || !isAscii(l.value))
        return false;
    const QByteArray charset = l.transcoded ? QByteArray() : charsetOf(l.params);
    return charset.isEmpty() || charset == "UTF-8";
}

QString decodedValue(const Line& l) {
    if (isQuotedPrintable(l.params))
        return decodeCharset(decodeQuotedPrintable(l.value), charsetOf(l.params));
    return decodeCharset(l.value, l.transcoded ? QByteArray() : charsetOf(l.params));
}

// Address books on some systems export UTF-16 (or, rarely, UTF-32), mostly
// with a byte-order mark. Such a text is read as the same characters in
// UTF-8: the line reader below looks for ASCII bytes. Without a mark, a
// first character of ASCII (every card begins "BEGIN:") tells the byte
// order by where its zero bytes are. Nothing for a text of 8-bit units.
std::optional<QByteArray> wideTextAsUtf8(const QByteArray& text) {
    using E = QStringConverter::Encoding;
    const auto at = [&](qsizetype i) { return i < text.size() ? uchar(text[i]) : 0x100; };
    std::optional<E> encoding;
    qsizetype mark = 0;
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        encoding = E::Utf32BE;
        mark = 4;
    } else if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        encoding = E::Utf32LE;
        mark = 4;
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        encoding = E::Utf16BE;
        mark = 2;
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        encoding = E::Utf16LE;
        mark = 2;
    } else if (at(0) != 0 && at(0) < 0x80 && at(1) == 0 && at(2) == 0 && at(3) == 0) {
        encoding = E::Utf32LE;
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) != 0 && at(3) < 0x80) {
        encoding = E::Utf32BE;
    } else if (at(0) != 0 && at(0) < 0x80 && at(1) == 0) {
        encoding = E::Utf16LE;
    } else if (at(0) == 0 && at(1) != 0 && at(1) < 0x80) {
        encoding = E::Utf16BE;
    }
    if (!encoding)
        return std::nullopt;
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    return QString(decoder.decode(QByteArrayView(text).sliced(mark))).toUtf8();
}

QString toQString(QStringView text) {
    return text.toString();
}

QString toQString(QLatin1String text) {
    return QString(text);
}

// The part with its text escapes undone (\, \; \: \\ \n \N).
template <typename View>
QString unescaped(View part, bool escaped) {
    if (!escaped)
        return toQString(part);
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c(part[i]);
        if (c == u'\\' && i + 1 < part.size()) {
            const QChar n(part[++i]);
            out += n == u'n' || n == u'N' ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

// Hands the parts of a structured value up to the given index, unescaped,
// to take(index, part): the parts end at the semicolons that are not
// escaped. A value always has a part 0.
template <typename View, typename Take>
void forEachPart(View value, int last, Take&& take) {
    int index = 0;
    qsizetype start = 0;
    bool escaped = false;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const char16_t c = i < value.size() ? QChar(value[i]).unicode() : u';';
        if (c == u';') {
            take(index, unescaped(value.sliced(start, i - start), escaped));
            if (++index > last)
                return;
            start = i + 1;
            escaped = false;
        } else if (c == u'\\' && i + 1 < value.size()) {
            escaped = true;
            ++i;
        }
    }
}

template <typename View>
void applyValue(VCard& card, Property property, View value) {
    switch (property) {
    case Property::N:
        card.FamilyName.clear();
        card.GivenName.clear();
        forEachPart(value, 1, [&](int i, QString part) { (i == 0 ? card.FamilyName : card.GivenName) = std::move(part); });
        break;
    case Property::FN:
        card.FormattedName = unescaped(value, true);
        break;
    case Property::ORG:
        forEachPart(value, 0, [&](int, QString part) { card.Organization = std::move(part).trimmed(); });
        break;
    case Property::ADR: {
        card.HasAddress = true;
        QString* fields[] = {nullptr, nullptr, &card.Street, &card.Locality, &card.Region, &card.PostalCode,
                             &card.Country};
        forEachPart(value, 6, [&](int i, QString part) {
            if (fields[i])
                *fields[i] = std::move(part);
        });
        break;
    }
    case Property::KIND:
        card.Kind = toQString(value).trimmed();
        break;
    default:
        break;
    }
}

void apply(VCard& card, const Line& l) {
    if (l.property == Property::ADR && card.HasAddress)
        return;  // the first address wins
    // Plain ASCII, by far the most common value, is split where it lies;
    // anything else is decoded whole first, as a charset's bytes may look
    // like separators.
    if (isPlainAscii(l))
        applyValue(card, l.property, QLatin1String(l.value.data(), l.value.size()));
    else
        applyValue(card, l.property, QStringView(decodedValue(l)));
}

}  // namespace

QString Unescape(const QString& value) {
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            if (n == QLatin1Char('n') || n == QLatin1Char('N'))
                out += QLatin1Char('\n');
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList SplitStructured(const QString& value) {
    QStringList parts;
    forEachPart(QStringView(value), std::numeric_limits<int>::max(), [&](int, QString part) { parts << std::move(part); });
    return parts;
}

namespace {

// Hands each card of the text to take: a folder's cards go where the caller
// keeps them without passing through lists of their own.
void parseInto(const QByteArray& wideOrNarrow, const QString& origin, const CardSink& take) {
    const std::optional<QByteArray> utf8 = wideTextAsUtf8(wideOrNarrow);
    const QByteArray& text = utf8 ? *utf8 : wideOrNarrow;
    VCard card;
    bool inCard = false;
    bool warnedLong = false;
    // The logical line is a view of the text while it is one physical line;
    // only a folded one is joined, in a buffer kept for the whole text.
    QByteArrayView logical;
    std::string joined;
    bool isJoined = false;
    bool logicalQP = false;

    auto joinedView = [&] { return QByteArrayView(joined.data(), qsizetype(joined.size())); };
    auto startJoining = [&] {
        if (!isJoined) {
            joined.assign(logical.data(), size_t(logical.size()));
            isJoined = true;
        }
    };
    auto finishLogical = [&] {
        const QByteArrayView line = logical;
        logical = QByteArrayView();
        isJoined = false;
        logicalQP = false;
        if (line.isEmpty() || !wantedName(line))
            return;
        Line l;
        if (!splitLine(line, l))
            return;
        l.transcoded = utf8.has_value();
        switch (l.property) {
        case Property::Other:
            return;
        case Property::BEGIN:
            if (equalsNoCase(l.value.trimmed(), "VCARD")) {
                // A card without END ends where the next begins.
                if (inCard)
                    take(std::move(card));
                card = VCard();
                inCard = true;
            }
            return;
        case Property::END:
            if (inCard && equalsNoCase(l.value.trimmed(), "VCARD")) {
                take(std::move(card));
                card = VCard();
                inCard = false;
            }
            return;
        default:
            if (inCard)
                apply(card, l);
            return;
        }
    };

    const char* const data = text.constData();
    // A byte-order mark (as some address books write one) is no part of the
    // first line.
    qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype size = text.size();
    // The next LF at or after pos (size when none is left), looked for once
    // per LF: a text of lone CRs has none, and each line must not search the
    // rest of the text again.
    qsizetype nextLF = -1;
    while (pos < size) {
        if (nextLF < pos) {
            const void* newline = std::memchr(data + pos, '\n', size_t(size - pos));
            nextLF = newline ? static_cast<const char*>(newline) - data : size;
        }
        qsizetype end = nextLF;
        // A line ends at CR LF, at LF, or (as older Mac programs wrote) at a
        // lone CR.
        qsizetype lineEnd = end;
        if (const void* cr = std::memchr(data + pos, '\r', size_t(end - pos))) {
            lineEnd = static_cast<const char*>(cr) - data;
            if (lineEnd + 1 < end)
                end = lineEnd;
        }
        const qsizetype length = lineEnd - pos;
        if (length > kMaxLineBytes) {
            if (!warnedLong) {
                PlatformWarnings::Warning(QStringLiteral("VCardReader: line of %1 bytes dropped in %2").arg(length).arg(origin), 3);
                warnedLong = true;
            }
            pos = end + 1;
            continue;
        }
        const QByteArrayView physical(data + pos, length);
        pos = end + 1;
        if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && !logical.isEmpty()) {
            startJoining();
            joined.append(physical.data() + 1, size_t(physical.size() - 1));
            logical = joinedView();
        } else if (logicalQP && logical.endsWith('=')) {
            // A quoted-printable soft break: the value goes on here.
            startJoining();
            joined.pop_back();
            joined.append(physical.data(), size_t(physical.size()));
            logical = joinedView();
        } else {
            finishLogical();
            logical = physical;
            const qsizetype colon = physical.indexOf(':');
            logicalQP = colon > 0 && isQuotedPrintable(physical.first(colon));
        }
        if (logical.size() > kMaxLineBytes) {
            if (!warnedLong) {
                PlatformWarnings::Warning(QStringLiteral("VCardReader: folded line too long in %1").arg(origin), 3);
                warnedLong = true;
            }
            logical = QByteArrayView();
            isJoined = false;
            logicalQP = false;
        }
    }
    finishLogical();
    // A text cut short keeps the card it was in.
    if (inCard)
        take(std::move(card));
}

void readFileInto(const QString& path, const CardSink& take) {
    const QFileInfo info(path);
    // Links are followed: what counts is the file they reach. A device (a
    // link to /dev/zero) or a folder is no card file.
    if (!info.isFile()) {
        PlatformWarnings::Warning(QStringLiteral("VCardReader: not a regular file: ") + path, 3);
        return;
    }
    if (info.size() > kMaxFileBytes) {
        PlatformWarnings::Warning(QStringLiteral("VCardReader: file of %1 bytes skipped: %2").arg(info.size()).arg(path), 3);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PlatformWarnings::Warning(QStringLiteral("VCardReader: cannot read ") + path, 3);
        return;
    }
    // Read no more than the limit even if the file grew meanwhile. The
    // buffer is sized by the file: a read of the limit itself would clear
    // megabytes for every small file.
    QByteArray text = file.read(info.size() + 1);
    if (text.size() > info.size())
        text += file.read(kMaxFileBytes + 1 - text.size());
    if (text.size() > kMaxFileBytes) {
        PlatformWarnings::Warning(QStringLiteral("VCardReader: file grew past the limit, skipped: ") + path, 3);
        return;
    }
    // The file's cards are handed on only once it is known to hold no more
    // than the limit; the read stops at the first card past it.
    struct TooManyCards {};
    std::vector<VCard> cards;
    try {
        parseInto(text, path, [&cards](VCard&& card) {
            if (cards.size() == kMaxCardsPerFile)
                throw TooManyCards();
            cards.push_back(std::move(card));
        });
    } catch (const TooManyCards&) {
        PlatformWarnings::Warning(
            QStringLiteral("VCardReader: file of more than %1 cards skipped: %2").arg(kMaxCardsPerFile).arg(path), 3);
        return;
    }
    text = QByteArray();
    for (VCard& card : cards)
        take(std::move(card));
}

CardSink appendTo(std::vector<VCard>& cards) {
    return [&cards](VCard&& card) { cards.push_back(std::move(card)); };
}

}  // namespace

std::vector<VCard> Parse(const QByteArray& text, const QString& origin) {
    std::vector<VCard> cards;
    parseInto(text, origin, appendTo(cards));
    return cards;
}

std::vector<VCard> ReadFile(const QString& path) {
    std::vector<VCard> cards;
    readFileInto(path, appendTo(cards));
    return cards;
}

std::vector<VCard> ReadFolder(const QString& folder) {
    std::vector<VCard> all;
    ReadFolder(folder, appendTo(all));
    return all;
}

void ReadFolder(const QString& folder, const CardSink& take) {
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                            QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        readFileInto(dir.filePath(name), take);
}

}  // namespace VCardReader
