#include "platform/contacts/VCardReader.h"

#include "core/diagnostics/Debug.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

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

QByteArray decodeQuotedPrintable(const QByteArray& in) {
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

QString decodeCharset(const QByteArray& bytes, const QByteArray& charset) {
    if (charset.isEmpty() || charset.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);  // invalid sequences become U+FFFD
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

struct Line {
    QByteArray name;
    QByteArray params;  // upper case, after the name
    QByteArray value;
};

// Splits "group.NAME;params:value".
bool splitLine(const QByteArray& line, Line& out) {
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
    const QByteArray head = line.left(colon);
    const qsizetype semi = head.indexOf(';');
    QByteArray name = semi < 0 ? head : head.left(semi);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    out.name = name.trimmed().toUpper();
    out.params = semi < 0 ? QByteArray() : head.mid(semi + 1).toUpper();
    out.value = line.mid(colon + 1);
    return true;
}

bool wanted(const QByteArray& name) {
    return name == "N" || name == "FN" || name == "ORG" || name == "ADR" || name == "KIND" ||
           name == "X-ADDRESSBOOKSERVER-KIND" || name == "BEGIN" || name == "END";
}

// A cheap look at the name before the line is split: most properties of a
// card (TEL, EMAIL, NOTE, PHOTO...) are skipped unread.
bool wantedName(const QByteArray& line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != ':' && line[end] != ';')
        ++end;
    qsizetype start = end;
    while (start > 0 && line[start - 1] != '.')
        --start;
    const QByteArrayView name(line.constData() + start, end - start);
    if (name.size() > 24)
        return false;
    const QByteArray upper = name.trimmed().toByteArray().toUpper();
    return wanted(upper);
}

bool isQuotedPrintable(const QByteArray& params) {
    return params.contains("QUOTED-PRINTABLE");
}

QByteArray charsetOf(const QByteArray& params) {
    const qsizetype at = params.indexOf("CHARSET=");
    if (at < 0)
        return {};
    QByteArray cs = params.mid(at + 8);
    const qsizetype end = cs.indexOf(';');
    if (end >= 0)
        cs = cs.left(end);
    return cs.replace('"', QByteArray()).trimmed();
}

QString decodedValue(const Line& l) {
    const QByteArray raw = isQuotedPrintable(l.params) ? decodeQuotedPrintable(l.value) : l.value;
    return decodeCharset(raw, charsetOf(l.params));
}

void apply(VCard& card, const Line& l) {
    const QString value = decodedValue(l);
    if (l.name == "N") {
        const QStringList parts = SplitStructured(value);
        card.FamilyName = parts.value(0);
        card.GivenName = parts.value(1);
    } else if (l.name == "FN") {
        card.FormattedName = Unescape(value);
    } else if (l.name == "ORG") {
        card.Organization = SplitStructured(value).value(0).trimmed();
    } else if (l.name == "ADR") {
        if (card.HasAddress)
            return;  // the first address wins
        const QStringList parts = SplitStructured(value);
        card.HasAddress = true;
        card.Street = parts.value(2);
        card.Locality = parts.value(3);
        card.Region = parts.value(4);
        card.PostalCode = parts.value(5);
        card.Country = parts.value(6);
    } else if (l.name == "KIND" || l.name == "X-ADDRESSBOOKSERVER-KIND") {
        card.Kind = value.trimmed();
    }
}

}  // namespace

QString Unescape(const QString& value) {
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
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += c;
            current += value[++i];
        } else if (c == QLatin1Char(';')) {
            parts << Unescape(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts << Unescape(current);
    return parts;
}

std::vector<VCard> Parse(const QByteArray& text, const QString& origin) {
    std::vector<VCard> cards;
    VCard card;
    bool inCard = false;
    bool warnedLong = false;
    QByteArray logical;
    bool logicalQP = false;

    auto finishLogical = [&] {
        if (logical.isEmpty())
            return;
        Line l;
        if (wantedName(logical) && splitLine(logical, l) && wanted(l.name)) {
            if (l.name == "BEGIN") {
                if (l.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
                    // A card without END ends where the next begins.
                    if (inCard)
                        cards.push_back(card);
                    card = VCard();
                    inCard = true;
                }
            } else if (l.name == "END") {
                if (inCard && l.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
                    cards.push_back(card);
                    inCard = false;
                }
            } else if (inCard) {
                apply(card, l);
            }
        }
        logical.clear();
        logicalQP = false;
    };

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = size;
        qsizetype lineEnd = end;
        if (lineEnd > pos && text[lineEnd - 1] == '\r')
            --lineEnd;
        const qsizetype length = lineEnd - pos;
        if (length > kMaxLineBytes) {
            if (!warnedLong) {
                Debug::Warning(QStringLiteral("VCardReader: line of %1 bytes dropped in %2").arg(length).arg(origin), 3);
                warnedLong = true;
            }
            pos = end + 1;
            continue;
        }
        const QByteArray physical = QByteArray::fromRawData(text.constData() + pos, length);
        pos = end + 1;
        if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && !logical.isEmpty()) {
            logical.append(physical.constData() + 1, physical.size() - 1);
        } else if (logicalQP && logical.endsWith('=')) {
            // A quoted-printable soft break: the value goes on here.
            logical.chop(1);
            logical.append(physical);
        } else {
            finishLogical();
            logical = QByteArray(physical.constData(), physical.size());
            const qsizetype colon = logical.indexOf(':');
            logicalQP = colon > 0 && isQuotedPrintable(logical.left(colon).toUpper());
        }
        if (logical.size() > kMaxLineBytes) {
            if (!warnedLong) {
                Debug::Warning(QStringLiteral("VCardReader: folded line too long in %1").arg(origin), 3);
                warnedLong = true;
            }
            logical.clear();
            logicalQP = false;
        }
    }
    finishLogical();
    // A text cut short keeps the card it was in.
    if (inCard)
        cards.push_back(card);
    return cards;
}

std::vector<VCard> ReadFile(const QString& path) {
    const QFileInfo info(path);
    // Links are followed: what counts is the file they reach. A device (a
    // link to /dev/zero) or a folder is no card file.
    if (!info.isFile()) {
        Debug::Warning(QStringLiteral("VCardReader: not a regular file: ") + path, 3);
        return {};
    }
    if (info.size() > kMaxFileBytes) {
        Debug::Warning(QStringLiteral("VCardReader: file of %1 bytes skipped: %2").arg(info.size()).arg(path), 3);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Debug::Warning(QStringLiteral("VCardReader: cannot read ") + path, 3);
        return {};
    }
    // Read no more than the limit even if the file grew meanwhile. The
    // buffer is sized by the file: a read of the limit itself would clear
    // megabytes for every small file.
    QByteArray text = file.read(info.size() + 1);
    if (text.size() > info.size())
        text += file.read(kMaxFileBytes + 1 - text.size());
    if (text.size() > kMaxFileBytes) {
        Debug::Warning(QStringLiteral("VCardReader: file grew past the limit, skipped: ") + path, 3);
        return {};
    }
    return Parse(text, path);
}

std::vector<VCard> ReadFolder(const QString& folder) {
    std::vector<VCard> all;
    QDir dir(folder);
    if (!dir.exists())
        return all;
    const QStringList names = dir.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                            QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        std::vector<VCard> cards = ReadFile(dir.filePath(name));
        all.insert(all.end(), std::make_move_iterator(cards.begin()), std::make_move_iterator(cards.end()));
    }
    return all;
}

}  // namespace VCardReader
