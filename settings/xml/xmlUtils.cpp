#include "settings/xml/xmlUtils.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsNumbers.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"

#include <cmath>

namespace xmlUtils {

namespace {

int offsetSecondsOf(const Date& date) {
    return int(std::lround(date.GMTOffset() * 3600.0));
}

// The local offset in force at a wall-clock time (seconds since 1970 on that
// wall clock).
int localOffsetAtWallClock(qint64 wall) {
    int offset = Clock::localOffsetAt(wall);
    offset = Clock::localOffsetAt(wall - offset);
    return Clock::localOffsetAt(wall - offset);
}

// Seconds since 1970 UTC of the moment a date stands for. A date whose offset
// is the one in force at its own moment is that moment. A date carrying
// today's offset on a day of the other daylight-saving state (a record read
// from the data file, or a value made for now and moved) stands for its wall
// clock, read with the offset in force at that wall-clock time. Any other
// offset was set on purpose and is kept.
double syncSecondsOf(const Date& date) {
    const double moment = date.UnixSeconds();
    const int own = offsetSecondsOf(date);
    if (own == Clock::localOffsetAt(qint64(std::floor(moment))) ||
        own != offsetSecondsOf(Date::now()))
        return moment;
    const double wall = date.TotalSeconds() - kEpochDifference;
    return wall - localOffsetAtWallClock(qint64(std::floor(wall)));
}

}  // namespace

std::optional<QList<myXMLDocument::Node>> GetAllNodesNamed(const myXMLDocument& doc,
                                                           const QString& name,
                                                           const QString& prefix) {
    if (doc.LastErrorCode() != 0) {
        Debug::Warning(QStringLiteral("xmlUtils.GetAllNodesNamed Error: ") +
                           QString::number(doc.LastErrorCode()),
                       3);
        return std::nullopt;
    }
    QString path = prefix.isEmpty() ? QStringLiteral("//") : prefix;
    if (!path.startsWith(QLatin1String("//")))
        path.prepend(QLatin1String("//"));
    const QStringList steps = path.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.isEmpty())
        return doc.Descendants(myXMLDocument::kNoNode, name);
    // The first step anywhere, every later step a child.
    QList<myXMLDocument::Node> level = doc.Descendants(myXMLDocument::kNoNode, steps.first());
    auto children = [&doc](const QList<myXMLDocument::Node>& parents, const QString& step) {
        QList<myXMLDocument::Node> out;
        for (const auto p : parents) {
            for (auto c = doc.FirstChild(p); c != myXMLDocument::kNoNode; c = doc.NextSibling(c)) {
                if (doc.IsElement(c) && doc.Name(c) == step)
                    out.append(c);
            }
        }
        return out;
    };
    for (qsizetype i = 1; i < steps.size(); ++i)
        level = children(level, steps[i]);
    return children(level, name);
}

QString GetElementValue(const myXMLDocument& doc, myXMLDocument::Node node, const QString& name) {
    const auto found = doc.Descendants(node, name, 1);
    if (found.isEmpty())
        return QString();
    return doc.Text(doc.FirstChild(found.first()));
}

bool GetElementBoolean(const myXMLDocument& doc, myXMLDocument::Node node, const QString& name) {
    const QString text = GetElementValue(doc, node, name);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.isEmpty() || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    Debug::Warning(QStringLiteral("xmlUtils.GetElementBoolean found unknown value: ") + text, 3);
    return false;
}

double LeadingNumber(const QString& text, qsizetype* end) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // An exponent belongs to the number: cut at the "e", "1e300" would fill
    // a field with 1 instead of being refused for its range, and "1.7731e9"
    // would be a moment of 1970 instead of 2026.
    if (digits > 0 && i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            ++j;
        const qsizetype exponentAt = j;
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > exponentAt)
            i = j;
    }
    if (end)
        *end = digits == 0 ? 0 : i;
    if (digits == 0)
        return 0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    // A number too large for a double stays infinite, so that the range of
    // the field it fills refuses it; read as 0 it would empty the field.
    if (std::isinf(value))
        return value;
    return ok && std::isfinite(value) ? value : 0;
}

double GetDateForExportOLD(const std::optional<Date>& date) {
    if (!date)
        return 0;
    try {
        const double result = syncSecondsOf(*date);
        return result < 0 ? 0 : result;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("xmlUtils.GetDateForExportOLD"), 3, &e);
        return 0;
    }
}

QString xsdDateTime(const std::optional<Date>& date) {
    return QString::number(qint64(std::llround(GetDateForExportOLD(date))));
}

std::optional<Date> GetDateFromImportOLD(double secondsSince1970, double delta) {
    try {
        // Moments from the framework's epoch (1904) to the end of the year
        // 9999: a date a phone sends beyond them is no date.
        const double moment = secondsSince1970 + delta;
        if (!std::isfinite(moment) || !FieldRanges::kUnixSecondsSince1904.contains(moment))
            throw OutOfBoundsException(QStringLiteral("Date out of range: ") +
                                       QString::number(secondsSince1970, 'f', 0));
        // The moment at the local offset in force at that moment, as the
        // calendar holds its events: its wall clock is the device's, and it
        // stays the same moment whatever half of the year the program is in
        // when it is shown, saved or sent on. Held at today's offset, a date
        // of the other half would become an hour off once today crossed a
        // daylight-saving change.
        const int own = Clock::localOffsetAt(qint64(std::floor(moment)));
        return Date::fromUnixSeconds(moment, own / 3600.0);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("xmlUtils.GetDateFromImportOLD"), 3, &e);
        return std::nullopt;
    }
}

std::optional<Date> CreateDateFromImport(const QString& text, double delta) {
    const double value = LeadingNumber(text);
    if (value == 0)
        Debug::Msg(QStringLiteral("Date received 0. 1970 date? ") + text);
    return GetDateFromImportOLD(value, delta);
}

}  // namespace xmlUtils
