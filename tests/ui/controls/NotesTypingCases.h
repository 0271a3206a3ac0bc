#pragma once

// Notes as a phone, a calendar or another program leaves them, for the tests
// of the places notes are typed into: what is typed must leave every stored
// character around it as it was.
#include <QString>
#include <QTest>
#include <QWidget>

namespace notes_typing {

// Stored notes of every kind of character a phone, a calendar or another
// program can leave, each typed into at its start and at its end.
inline const struct {
    const char* name;
    QString notes;
} kTypedIntoNotes[] = {
    {"CR LF", QStringLiteral("first\r\nsecond")},
    {"lone CR", QStringLiteral("first\rsecond")},
    {"no-break space", QStringLiteral("10\u00A0km")},
    {"U+2028", QStringLiteral("one\u2028two")},
    {"U+2029", QStringLiteral("one\u2029two")},
    {"tabs", QStringLiteral("\tcol\tcol")},
    {"form feed and vertical tab", QStringLiteral("a\fb\vc")},
    {"NEL", QStringLiteral("a\u0085b")},
    {"non-BMP", QString::fromUtf8("\xF0\x9F\x98\x80 done \xF0\x9F\x98\x80")},
    {"right-to-left", QStringLiteral("\u05E2\u05D9\u05E6\u05D5\u05D1 ok")},
    {"a leading ###", QStringLiteral("###todo")},
};

// Typing or deleting inside notes, after the first place that shows `after`:
// the stored characters around the edit stay as they were.
inline const struct {
    const char* name;
    QString notes;
    QString after;
    QString typed;  // "\b" is Backspace
    QString expected;
} kEditsInside[] = {
    {"after a line's end, CR LF", QStringLiteral("first\r\nsecond\r\nthird"), QStringLiteral("second"),
     QStringLiteral("!"), QStringLiteral("first\r\nsecond!\r\nthird")},
    {"Backspace over a CR LF", QStringLiteral("ab\r\ncd\r\nef"), QStringLiteral("ab\ncd\n"),
     QStringLiteral("\b"), QStringLiteral("ab\r\ncdef")},
    {"after a lone CR", QStringLiteral("a\rb\rc"), QStringLiteral("b"), QStringLiteral("X"),
     QStringLiteral("a\rbX\rc")},
    {"after U+2028", QStringLiteral("one\u2028two\u2028three"), QStringLiteral("two"), QStringLiteral("X"),
     QStringLiteral("one\u2028twoX\u2028three")},
    {"after emoji", QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 ab"), QStringLiteral(" a"),
     QStringLiteral("X"), QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 aXb")},
    {"between no-break spaces", QStringLiteral("1\u00A02\u00A03"), QStringLiteral("2"), QStringLiteral("X"),
     QStringLiteral("1\u00A02X\u00A03")},
    // The CR and the LF brought together would read as one CR LF: the lines
    // the user left would lose one the next time the notes show. The LF is
    // written as a CR LF, which keeps the CR a line of its own.
    {"Backspace over the only character between a lone CR and an LF", QStringLiteral("a\rb\nc"),
     QStringLiteral("a\nb"), QStringLiteral("\b"), QStringLiteral("a\r\r\nc")},
};

// Types each character; "\b" is Backspace.
inline void typeInto(QWidget* area, const QString& typed) {
    for (QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(area, Qt::Key_Backspace);
        else
            QTest::keyClicks(area, QString(c));
    }
}

}  // namespace notes_typing
