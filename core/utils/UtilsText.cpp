#include "core/utils/UtilsText.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace Utils {

namespace {

bool isGremlin(char32_t c) {
    return c < 32 && c != 9 && c != 10 && c != 13;
}

template <class Table>
QVariant findKey(const Table& table, const QVariant& value) {
    // A value equal letter for letter comes first: of two entries whose
    // texts differ only in case ("Work", "work"), the one named.
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == value)
            return it.key();
    }
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (ValuesEqual(it.value(), value))
            return it.key();
    }
    return QString();
}

template <class Table>
QVariant valueAt(const Table& table, qsizetype position) {
    try {
        if (position < 0 || position >= table.size())
            throw OutOfBoundsException(
                QStringLiteral("Position %1 of a table of %2 entries").arg(position).arg(table.size()));
        return std::next(table.constBegin(), position).value();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.GetValue"), 3, &e);
        return QString();
    }
}

}  // namespace

QString UserInputRemoveGremlins(const QString& text) {
    if (text.isEmpty())
        return text;
    // Working on code points keeps every non-ASCII character whole, exactly as
    // dropping only the low control bytes of the UTF-8 form does.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isGremlin(c.unicode()))
            out += c;
    }
    return out;
}

void UserInputRemoveWhiteSpace(QString& text) {
    try {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        // The other line breaks a paste brings (next line, line and
        // paragraph separators) would break a one-line name as well.
        for (const char16_t lineBreak : {u'\u0085', u'\u2028', u'\u2029'})
            text.replace(QChar(lineBreak), u' ');
        text.replace(QChar(0x00A0), u' ');
        // A paste from a web page or a chat can bring invisible marks at the
        // ends (zero-width space, word joiner, byte-order mark); kept, a name
        // and its copy would look alike and be two records. Inside a name
        // they are left alone.
        const auto atEnd = [](QChar c) {
            return c.isSpace() || c == QChar(0x200B) || c == QChar(0x2060) || c == QChar(0xFEFF);
        };
        qsizetype first = 0;
        qsizetype last = text.size();
        while (first < last && atEnd(text.at(first)))
            ++first;
        while (last > first && atEnd(text.at(last - 1)))
            --last;
        text = text.mid(first, last - first);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.UserInputRemoveWhiteSpace"), 3, &e);
    }
}

QString UserInputCleanWhitespaceAndGremlins(const QString& text) {
    QString result = text;
    try {
        result = UserInputRemoveGremlins(result);
        UserInputRemoveWhiteSpace(result);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.UserInputCleanWhitespaceAndGremlins"), 3, &e);
    }
    return result;
}

QString UserInputConvertEncoding(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;  // a whole pair
            continue;
        }
        if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

bool Equals(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseSensitive) == 0;
}

QString QuotedString(const QString& text) {
    QString inner = text;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

bool StartsFormula(QStringView text) {
    if (text.isEmpty())
        return false;
    // A leading tab or carriage return counts too: some spreadsheets skip
    // it and read what follows as a formula.
    const char16_t c = text.front().unicode();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString DelimitedTextCell(QStringView text, QChar separator) {
    QString cell = text.toString();
    if (StartsFormula(text))
        cell.prepend(QLatin1Char('\''));
    bool quote = false;
    for (const QChar c : text)
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            quote = true;
    if (!quote)
        return cell;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString Truncate(const QString& text, qsizetype count) {
    if (count <= 0)
        return text;
    // Counted in characters: a character outside the Basic Multilingual
    // Plane goes whole, never leaving half of its surrogate pair behind.
    qsizetype end = text.size();
    for (qsizetype n = 0; n < count && end > 0; ++n) {
        --end;
        if (end > 0 && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
            --end;
    }
    return text.left(end);
}

qsizetype CharacterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The low half of a well-formed pair was counted with its high half.
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            continue;
        ++count;
    }
    return count;
}

QString CutToCharacters(const QString& text, qsizetype limit) {
    if (limit <= 0)
        return QString();
    // A text of no more units than the limit has no more characters.
    if (text.size() <= limit)
        return text;
    qsizetype at = 0;
    for (qsizetype counted = 0; at < text.size() && counted < limit; ++counted)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return text.left(at);
}

QString CutToUtf8Bytes(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype units =
            text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
        const qsizetype n = QStringView(text).mid(at, units).toUtf8().size();
        if (used + n > bytes)
            break;
        used += n;
        at += units;
    }
    return text.left(at);
}

QString LeftCharacters(const QString& text, qsizetype count) {
    if (count <= 0)
        return QString();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    for (qsizetype at = clusters.toNextBoundary(); at >= 0; at = clusters.toNextBoundary())
        if (++seen == count)
            return text.left(at);
    return text;
}

QString PlainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

int CompareVersions(QStringView a, QStringView b) {
    const QList<QStringView> x = a.trimmed().split(u'.');
    const QList<QStringView> y = b.trimmed().split(u'.');
    // A part's digits without their leading zeros: a longer run is a larger
    // number, one as long compares digit by digit.
    const auto digits = [](const QList<QStringView>& parts, qsizetype i) {
        if (i >= parts.size())
            return QStringView();
        const QStringView part = parts[i].trimmed();
        qsizetype end = 0;
        while (end < part.size() && part[end].isDigit() && part[end].unicode() < 128)
            ++end;
        qsizetype start = 0;
        while (start < end && part[start] == u'0')
            ++start;
        return part.sliced(start, end - start);
    };
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QStringView p = digits(x, i);
        const QStringView q = digits(y, i);
        if (p.size() != q.size())
            return p.size() < q.size() ? -1 : 1;
        if (const int c = p.compare(q); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool ValuesEqual(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

QVariant FindDictKey(const QVariantMap& table, const QVariant& value) {
    return findKey(table, value);
}

QVariant FindDictKey(const QVariantHash& table, const QVariant& value) {
    return findKey(table, value);
}

QVariant GetValue(const QVariantMap& table, qsizetype position) {
    return valueAt(table, position);
}

QVariant GetValue(const QVariantHash& table, qsizetype position) {
    return valueAt(table, position);
}

}  // namespace Utils
