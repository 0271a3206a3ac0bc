#include "core/text/mLineEndings.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
    const char* name;
    QString text;
    QString stored;
};

// What the writer puts on the line, and that the reader gives the text back.
TEST(mLineEndings, EncodeWritesOneLineAndDecodeGivesTheTextBack) {
    const EncodeCase cases[] = {
        {"plain text is unchanged", "no line break", "no line break"},
        {"CR LF", "first\r\nsecond", "first^!^!^rsecond"},
        {"CR alone", "first\rsecond", "first^!^rsecond"},
        {"every kind in a row", "a\r\r\n\n\rb\n\r", "a^!^r^!^!^r^r^!^rb^r^!^r"},
        {"caret and backslash before a CR", "^\r\\\r\n", "^^!^r\\^!^!^r"},
        {"CR before typed escapes", "\r^r\r^!", "^!^r^^!r^!^r^^!!"},
        {"LF alone", "first\nsecond", "first^rsecond"},
        {"trailing break", "line\n", "line^r"},
        {"two breaks", "a\n\nb", "a^r^rb"},
        {"typed backslash-n", "C:\\new folder", "C:\\^!new folder"},
        {"typed backslash-N", "say \\N", "say \\^!N"},
        {"typed caret-r", "x^r and ^R", "x^^!r and ^^!R"},
        {"typed break mark", "a^!b", "a^^!!b"},
        {"caret before a break", "^\nx", "^^rx"},
        {"backslash before a break", "\\\nx", "\\^rx"},
        {"lone caret and backslash", "^ \\ ^x \\t", "^ \\ ^x \\t"},
        {"empty", "", ""},
        {"other breaks, no-break space, tab and emoji stay", QStringLiteral("a\u2028b\u2029c\u00A0d\te \U0001F600"),
         QStringLiteral("a\u2028b\u2029c\u00A0d\te \U0001F600")},
        {"caret at the end", "x^", "x^"},
        {"backslash at the end", "x\\", "x\\"},
        {"caret at the end of a line", "x^\r\ny", "x^^!^!^ry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = mLineEndings::Encode(c.text);
        EXPECT_EQ(stored, c.stored);
        EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n'));
        EXPECT_EQ(mLineEndings::Decode(stored), c.text);
        // A reader that knows only "^r" and drops every mark (an older
        // version of the program) reads one line feed for each line end.
        QString older = c.text;
        older.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        if (!c.text.contains(QStringLiteral("^!")) && !c.text.contains(QStringLiteral("^r")) &&
            !c.text.contains(QStringLiteral("^R")) && !c.text.contains(QStringLiteral("\\n")) &&
            !c.text.contains(QStringLiteral("\\N")))
            EXPECT_EQ(mLineEndings::Decode(QString(stored).remove(QStringLiteral("^!")), false), older);
    }
}

// Lines written before break marks (and by the current "^r" writer) read as
// they always did: both pairs, in either case, are line breaks.
TEST(mLineEndings, OlderLinesReadAsBefore) {
    const struct {
        const char* name;
        QString stored;
        QString text;
    } cases[] = {
        {"caret r", "a^rb", "a\nb"},
        {"caret R", "a^Rb", "a\nb"},
        {"backslash n", "a\\nb", "a\nb"},
        {"backslash N", "a\\Nb", "a\nb"},
        {"other pairs stay", "^x \\t", "^x \\t"},
        {"backslash then caret r", "\\^rn", "\\\nn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mLineEndings::Decode(c.stored, false), c.text);
        EXPECT_EQ(mLineEndings::Decode(c.stored, true), c.text);
    }
    // The one difference: a file from before break marks keeps a typed "^!".
    EXPECT_EQ(mLineEndings::Decode("wow^!", false), "wow^!");
}

TEST(mLineEndings, ANoteWithTypedEscapesSurvivesManyRoundTrips) {
    const QString note = "Path C:\\notes\\new.txt\nline two ^r stays\\n too ^! and ^^!";
    QString text = note;
    for (int i = 0; i < 3; ++i)
        text = mLineEndings::Decode(mLineEndings::Encode(text));
    EXPECT_EQ(text, note);
}

}  // namespace
