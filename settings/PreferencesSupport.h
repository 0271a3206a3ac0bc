#pragma once

#include "platform/Date.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class Project;

// Small conversions and lookups the preferences share between their readers,
// writer and derived settings. Main thread unless said otherwise.
namespace PreferencesSupport {

// The text conversions of values read from the preferences files: the
// leading number of the text (0 when there is none), and an on/off value:
// "true" or "yes" (any letter case), or a number other than 0, for on;
// "false", "no" or 0 for off; none for a text that says neither, so that the
// setting keeps what it had. Any thread.
double ToDouble(const QString& text);
int64_t ToInt64(const QString& text);
std::optional<bool> ToBool(const QString& text);
// True when the text begins with a number, as ToDouble and ToInt64 read it.
bool HoldsNumber(const QString& text);
// The text of a preferences file, in the encoding its byte-order mark names
// (or, for a file that begins with `firstCharacter`, the UTF-16 or UTF-32 its
// first bytes show), else UTF-8; the mark itself is not part of the text.
// Any thread.
QString DecodeFileText(const QByteArray& bytes, char16_t firstCharacter = 0);
// ToInt64 held to the 32-bit range.
int ToInt32(const QString& text);

// A date from its count of seconds since 1904-01-01 on the local wall clock,
// at the local offset in force at that wall-clock time; none when the count
// is no usable moment. Any thread.
std::optional<Date> DateFromSeconds(double totalSeconds);

// The file keeps a moment as its local wall-clock reading. Where that
// reading names two moments (the hour the clocks go back repeats), the
// moment's seconds since 1904-01-01 00:00 GMT, which the file keeps beside
// it; none where the reading is enough. Any thread.
std::optional<double> GMTSecondsBesideWallClock(const Date& date);
// The moment of those GMT seconds on the local clock, when they belong to a
// wall-clock reading of `wallTotalSeconds` (no zone is a day from GMT: a
// reading further off was written without them since); none otherwise. Any
// thread.
std::optional<Date> MomentFromGMTSeconds(double gmtSeconds, double wallTotalSeconds);

// True when the two moments fall on the same calendar day (year included).
bool SameDay(const Date& a, const Date& b);

// Whether two lines of list text of that size fit into one detailed list row
// (29 pixels). Throws when there is no GUI to measure with.
bool TwoRowsFit(double pointSize);

// The project store's FindProject (trimmed, letter case ignored, deleted
// projects passed over) and GetAProject; nullptr without a project store.
std::shared_ptr<Project> FindProject(const QString& name);
std::shared_ptr<Project> GetAProject();

}  // namespace PreferencesSupport
