#include "settings/PropertyList.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace PropertyList {

QString FormatReal(double value) {
    if (!std::isfinite(value))
        value = 0;
    QString digits = QString::number(std::fabs(value), 'f', 12);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    // A negative number that rounds to no digits at all has no sign to show.
    const bool negative = value < 0 && digits != QLatin1String(".");
    return negative ? QLatin1Char('-') + digits : digits;
}

Writer::Writer() : mXml(std::make_unique<QXmlStreamWriter>(&mBytes)) {
    mXml->setAutoFormatting(false);
    mXml->writeStartDocument();
    mXml->writeStartElement(QStringLiteral("plist"));
    mXml->writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    mXml->writeStartElement(QStringLiteral("dict"));
}

Writer::~Writer() = default;

namespace {

// Characters XML 1.0 has no place for (most control characters, lone halves
// of surrogate pairs, U+FFFE and U+FFFF) would make the whole file unreadable;
// they are left out.
bool allowedInXml(char32_t c) {
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

void Writer::writeText(const QString& text) {
    // A carriage return written as itself would come back as a line feed
    // (XML folds line ends); as a character reference it survives.
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            mXml->writeCharacters(run);
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            run += c;
            run += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('\r')) {
            flush();
            mXml->writeEntityReference(QStringLiteral("#13"));
            continue;
        }
        if (allowedInXml(c.unicode()))
            run += c;
    }
    flush();
}

void Writer::writeKey(const QString& key) {
    mXml->writeStartElement(QStringLiteral("key"));
    writeText(key);
    mXml->writeEndElement();
}

void Writer::AddString(const QString& key, const QString& value) {
    writeKey(key);
    mXml->writeStartElement(QStringLiteral("string"));
    writeText(value);
    mXml->writeEndElement();
}

void Writer::AddInteger(const QString& key, int64_t value) {
    writeKey(key);
    mXml->writeTextElement(QStringLiteral("integer"), QString::number(value));
}

void Writer::AddReal(const QString& key, double value) {
    writeKey(key);
    mXml->writeTextElement(QStringLiteral("real"), FormatReal(value));
}

void Writer::AddBool(const QString& key, bool value) {
    writeKey(key);
    mXml->writeEmptyElement(value ? QStringLiteral("true") : QStringLiteral("false"));
}

QByteArray Writer::Finish() {
    mXml->writeEndDocument();
    return mBytes;
}

namespace {

// Reads the element the reader stands on (its start tag just read) to its end
// and returns all the text inside it; `first` learns about its first child.
// A text child may reach us in several pieces (around a character
// reference): the pieces up to the next child element are one text node.
QString readElement(QXmlStreamReader& xml, Node* first) {
    QString all;
    bool firstIsText = false;
    bool firstDone = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 1 && first && !first->hasFirstChild) {
                first->hasFirstChild = true;
                first->firstChildText = readElement(xml, nullptr);
                all += first->firstChildText;
                firstDone = true;
                continue;  // the end tag of the child is read
            }
            if (depth == 1)
                firstDone = true;
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            all += xml.text();
            if (depth == 1 && first && !firstDone) {
                if (!first->hasFirstChild) {
                    first->hasFirstChild = true;
                    firstIsText = true;
                }
                if (firstIsText)
                    first->firstChildText += xml.text();
            }
        }
    }
    return all;
}

}  // namespace

namespace {

Document readFrom(QXmlStreamReader& xml) {
    Document doc;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (doc.hasDict || xml.name() != QLatin1String("dict"))
            continue;
        doc.hasDict = true;
        // The children of the first dictionary, element by element.
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            Node node;
            node.elementName = xml.name().toString();
            readElement(xml, &node);
            doc.dictChildren.append(node);
        }
    }
    if (xml.hasError()) {
        doc.errorCode = int(xml.error());
        doc.errorText = xml.errorString();
    }
    return doc;
}

}  // namespace

Document Read(const QByteArray& text) {
    QXmlStreamReader xml(text);
    return readFrom(xml);
}

Document ReadText(const QString& text) {
    QXmlStreamReader xml(text);
    return readFrom(xml);
}

namespace {

// The reference at `at` (an ampersand): its length when it is one XML reads,
// and whether it names a character XML can hold. 0 when it is none.
qsizetype referenceAt(const QString& text, qsizetype at, bool* allowed) {
    *allowed = true;
    const qsizetype end = text.indexOf(QLatin1Char(';'), at + 1);
    if (end < 0 || end - at > 40)
        return 0;
    const QStringView body = QStringView(text).mid(at + 1, end - at - 1);
    for (const char* named : {"amp", "lt", "gt", "quot", "apos"})
        if (body == QLatin1String(named))
            return end - at + 1;
    if (body.size() < 2 || body.front() != QLatin1Char('#'))
        return 0;
    const bool hex = body.at(1) == QLatin1Char('x');
    const QStringView digits = body.mid(hex ? 2 : 1);
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        const bool letter = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!(decimal || (hex && letter)))
            return 0;
    }
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    *allowed = ok && code <= 0x10FFFF && allowedInXml(char32_t(code));
    return end - at + 1;
}

}  // namespace

QString Repaired(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    // Comments, CDATA sections and processing instructions are taken as they
    // are: an ampersand inside them is the text itself.
    const auto copyThrough = [&](const QString& closing) {
        const qsizetype end = text.indexOf(closing, i);
        const qsizetype stop = end < 0 ? text.size() : end + closing.size();
        for (; i < stop; ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < stop && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            } else if (allowedInXml(c.unicode())) {
                out += c;
            }
        }
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            const QStringView rest = QStringView(text).mid(i);
            if (rest.startsWith(QLatin1String("<![CDATA["))) {
                copyThrough(QStringLiteral("]]>"));
                continue;
            }
            if (rest.startsWith(QLatin1String("<!--"))) {
                copyThrough(QStringLiteral("-->"));
                continue;
            }
            if (rest.startsWith(QLatin1String("<?"))) {
                copyThrough(QStringLiteral("?>"));
                continue;
            }
        }
        if (c == QLatin1Char('&')) {
            bool allowed = true;
            if (const qsizetype length = referenceAt(text, i, &allowed)) {
                if (allowed)
                    out += QStringView(text).mid(i, length);
                i += length;
            } else {
                out += QLatin1String("&amp;");
                ++i;
            }
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(i + 1);
            i += 2;
            continue;
        }
        if (allowedInXml(c.unicode()))
            out += c;
        ++i;
    }
    return out;
}

}  // namespace PropertyList
