#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a plain-text editor as the user typed it: its lines joined by
// line feeds, every other character as it is. toPlainText() would give a
// no-break space as a plain space and a U+2028 line separator as a line
// feed, which a name or a note the user typed does not mean. Main thread.
QString TypedText(const QPlainTextEdit& editor);
