#pragma once

#include "platform/Date.h"
#include "settings/xml/myXMLDocument.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// Node selection by name, element values and Booleans of a parsed
// document, and the conversions between date values and the whole-second
// date numbers of the device sync document and protocol. Any thread.
namespace xmlUtils {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr double kEpochDifference = 2082844800.0;

// The clock difference (our clock minus the device's, seconds) measured by
// the last device exchange. Kept for the log lines and the developer test
// bench; no conversion reads it: each document carries its own offset.
inline std::atomic<double> CurrentDelta{0.0};

// Every element of that name: with an empty prefix (or "//") anywhere in the
// document; with an absolute path such as "//bellwick-sync/projects/" the
// elements of that name which are children of that path. None (with the
// warning "xmlUtils.GetAllNodesNamed Error: " + code) when the document
// reports a parse error.
std::optional<QList<myXMLDocument::Node>> GetAllNodesNamed(const myXMLDocument& doc,
                                                           const QString& name,
                                                           const QString& prefix);
// The text of the first element of that name below the node in document
// order (not only children); "" when there is none, it is empty or its first
// child is no text.
QString GetElementValue(const myXMLDocument& doc, myXMLDocument::Node node, const QString& name);
// True for "true" in any letter case; "false" and "" give False; any other
// text gives False with the warning "xmlUtils.GetElementBoolean found
// unknown value: " + text.
bool GetElementBoolean(const myXMLDocument& doc, myXMLDocument::Node node, const QString& name);

// The number at the start of a text (blanks before it skipped, a sign, digits,
// a point and more digits, an exponent); 0 when the text does not begin with
// one, an infinity when it is too large for a double. With `end`, where the
// number's text ends (the text's start without a number).
double LeadingNumber(const QString& text, qsizetype* end = nullptr);

// Seconds since 1970 UTC on our clock, for a device: the moment the date
// stands for (a date held at today's offset on a day of the other
// daylight-saving state stands for its wall clock, as the data file's dates
// do); 0 for none and for moments before 1970. No offset is applied. The
// import below gives this number back exactly.
double GetDateForExportOLD(const std::optional<Date>& date);
// The export conversion as whole digits ("#": rounded, no sign or grouping).
QString xsdDateTime(const std::optional<Date>& date);
// The moment x + delta seconds after 1970-01-01 00:00:00 UTC, held at the
// local offset in force at that moment (so its fields are the local wall
// clock of that moment, in either half of the year); none (warning) for a
// value beyond the dates we can hold.
std::optional<Date> GetDateFromImportOLD(double secondsSince1970, double delta);
// The import conversion of the leading number of the text, with the clock
// offset of the document it belongs to. A text reading as 0 is noted
// ("Date received 0. 1970 date? " + text) and converted all the same.
std::optional<Date> CreateDateFromImport(const QString& text, double delta);

}  // namespace xmlUtils
