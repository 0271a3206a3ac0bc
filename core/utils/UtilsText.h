#pragma once

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <QVariantMap>

// Cleaning of names the user types, and small text and table helpers.
// Pure functions; any thread.
namespace Utils {

// Removes gremlins (below), then cleans white space (below). A failure is
// logged as "Utils.UserInputCleanWhitespaceAndGremlins" and the text is
// returned as far as the cleaning got.
QString UserInputCleanWhitespaceAndGremlins(const QString& text);

// Drops the control characters U+0000-U+0008, U+000B, U+000C and U+000E-U+001F
// (the bytes 0-8, 11, 12 and 14-31 of the UTF-8 form); tab, line feed,
// carriage return, DEL and every non-ASCII character stay.
QString UserInputRemoveGremlins(const QString& text);

// In place: every line ending (CR LF, CR, LF) and every non-breaking space
// becomes one space, then white space is trimmed from both ends. Inner runs of
// spaces and inner tabs stay.
void UserInputRemoveWhiteSpace(QString& text);

// The text as it will be written in UTF-8: characters that UTF-8 cannot hold
// (unpaired surrogates) become U+FFFD; everything else is unchanged.
QString UserInputConvertEncoding(const QString& text);

// Equality with letter case taken into account (the program's ordinary text
// comparison ignores it).
bool Equals(const QString& a, const QString& b);

// The text between double quotes, with every inner double quote doubled.
QString QuotedString(const QString& text);

// Whether a spreadsheet would run the text as a formula, were it a cell of
// a file or of a paste: it starts with "=", "+", "-", "@", a tab or a
// carriage return.
bool StartsFormula(QStringView text);

// The user's text as one cell of a delimited line (CSV with "," or TSV with
// a tab): with a leading apostrophe when it StartsFormula, so a spreadsheet
// shows it as text; in double quotes, its own doubled, when it holds the
// separator, a double quote or a line break, so a CSV reader reads it back
// as one cell.
QString DelimitedTextCell(QStringView text, QChar separator);

// The text without its last `count` characters; "" when count >= length.
QString Truncate(const QString& text, qsizetype count);

// The number of characters (Unicode code points) in the text, as a person
// counts them: an emoji outside the Basic Multilingual Plane is one, not the
// two UTF-16 units QString::size() counts. A lone surrogate counts as one.
qsizetype CharacterCount(QStringView text);

// The text cut to a length limit: its first `limit` characters (code points,
// as CharacterCount counts them), never half of a pair of surrogates. Every
// limit on the length of a text is applied through this, so that a cut copy
// is always the start of its text in whole characters. The text itself when
// it is within the limit; "" for a limit of 0 or less.
QString CutToCharacters(const QString& text, qsizetype limit);

// The start of the text whose UTF-8 form fits in `bytes` bytes, cut at a
// whole character (a pair of surrogates goes whole or not at all): a name
// cut to what a file system takes (255 bytes a name on Linux).
QString CutToUtf8Bytes(const QString& text, qsizetype bytes);

// The text cut to its first `count` characters as a person sees them
// (grapheme clusters): an emoji, a flag or a letter with its combining marks
// is kept whole or left out whole, never cut in half.
QString LeftCharacters(const QString& text, qsizetype count);

// A tool tip's text that shows the text as written: one that a tool tip
// would take for markup (it looks like it holds a tag) is handed over
// escaped, so "<b>" shows as typed and no image it names is loaded; any
// other text is returned as it is.
QString PlainToolTip(const QString& text);

// Two version numbers ("2.0.691") compared part by part, each part as the
// number its leading digits make ("10b" is 10), of any length; a missing
// part counts as 0. Negative when a is older, 0 when equal, positive when
// newer.
int CompareVersions(QStringView a, QStringView b);

// The program's general comparison of two values: texts ignore letter case,
// other values compare as QVariant does.
bool ValuesEqual(const QVariant& a, const QVariant& b);

// The first key (in the table's own order) whose value equals `value`
// (ValuesEqual); an empty text when none does or the table is empty.
QVariant FindDictKey(const QVariantMap& table, const QVariant& value);
QVariant FindDictKey(const QVariantHash& table, const QVariant& value);

// The value under the key at `position` (from 0, in the table's own order).
// A position outside the table is logged as "Utils.GetValue" (level 3) and
// gives an empty text.
QVariant GetValue(const QVariantMap& table, qsizetype position);
QVariant GetValue(const QVariantHash& table, qsizetype position);

}  // namespace Utils
