#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Files the program writes for other programs, read back by readers that
// are not the program's own: what a client opening the file would see.
namespace ReadBack {

// The text of an RTF file as the real RTF reader unrtf shows it: line and
// paragraph breaks as "\n", a page break as "\f", every other character as
// the reader gives it (a character beyond the BMP from its two UTF-16
// escapes). unrtf writes a run of spaces as one, and a tab as no-break
// spaces up to its next tab stop. A missing reader or one that fails fails the running test, and
// the result is "<unreadable>".
QString Rtf(const QString& path);

// Bytes of text in the charset that a byte-order mark names (UTF-8 or
// UTF-16, the mark left out), else in the charset given (an iconv name such
// as "WINDOWS-1252" or "UTF-16LE"). Bytes the charset can't read fail the
// running test.
QString Text(const QByteArray& bytes, const char* charset);

// The text in the charset (an iconv name), no mark; a character the charset
// lacks fails the running test.
QByteArray Encoded(const QString& text, const char* charset);

// Tab-separated text as a spreadsheet's paste reads it (Python's csv, the
// excel-tab dialect): one array of fields per line, an empty one for an
// empty line. A missing reader or one that fails fails the running test.
QJsonArray TabText(const QString& text);
// Comma-separated text the same way (Python's csv, its default dialect).
QJsonArray CommaText(const QString& text);

// A mailto: link as Python's urllib.parse reads it, the way a mail program
// takes it apart: "to" the address, and every field of the query ("subject",
// "body") decoded, "+" read as a space as HTML forms and many mail programs
// read it.
QJsonObject MailLink(const QString& link);

}  // namespace ReadBack
