#pragma once

#include <QString>

// Escapes line breaks inside a text value so that it fits on one line of the
// line-per-value data file, and undoes the escape on reading.
//
// A line break is written "^r". Older readers also turned a backslash followed
// by n into a line break, so a note in which the user typed those two
// characters came back changed. To keep such notes intact the writer puts a
// break mark "^!" between the characters of any pair that the reader would
// otherwise take for a line break ("\n", "\N", "^r", "^R") and inside a typed
// "^!" itself; the reader drops the mark. Files written before the mark
// existed are read with marks off, which is exactly the old reading.
//
// A line feed is written "^r". A carriage return is written with break marks
// in front of it, which no mark the writer places otherwise is followed by:
// a lone CR as "^!^r" and a CR LF pair as "^!^!^r". So every kind of line
// end reads back as it was, and a reader that knows only "^r" and the mark
// (an older version of the program) still reads one line break there.
//
// Pure functions; any thread.
namespace mLineEndings {

// The text with every line ending written as above and break marks placed as
// described. The result holds no CR or LF.
QString Encode(const QString& text);

// The text with "^r" (either case) and backslash-n (either case) turned into
// line feeds ("\n"). With breakMarks true, "^!^r" is a carriage return,
// "^!^!^r" a CR LF pair, and any other "^!" is removed and separates the
// characters around it; with false the text is read the way files written
// before break marks were read.
QString Decode(const QString& text, bool breakMarks = true);

}  // namespace mLineEndings
