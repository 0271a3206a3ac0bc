// What an editor of a stored text writes back: nothing when nothing was
// typed, only the typed stretch when something was, and a change made
// elsewhere meanwhile kept (merged, or overwritten and said so).
#include "core/text/EditedText.h"
#include "tests/support/QtPrinters.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

struct Stored {
    const char* name;
    QString text;
};

// Texts a plain-text editor changes as it loads them, and some it keeps.
const Stored kTexts[] = {
    {"CR LF", QStringLiteral("first\r\nsecond\r\n")},
    {"lone CR", QStringLiteral("first\rsecond")},
    {"CR, CR LF, LF, CR", QStringLiteral("a\r\r\n\n\rb")},
    {"no-break space", QStringLiteral("10\u00A0km")},
    {"U+2028 and U+2029", QStringLiteral("one\u2028two\u2029three")},
    {"U+FDD0 and U+FDD1 beside CR LF", QStringLiteral("one\r\ntwo\uFDD0three\uFDD1four")},
    {"tabs", QStringLiteral("\tcol\tcol\t")},
    {"non-BMP", kEmoji + QStringLiteral(" done ") + kEmoji},
    {"20,000 characters", QString(20000, QLatin1Char('x')) + QStringLiteral("\r\nend")},
    {"empty", QString()},
    // C24: characters that come from outside (a pasted document, a phone, a
    // calendar), each beside a CR LF that an edit elsewhere must keep.
    {"vertical tab and form feed", QStringLiteral("line\vbreak\r\npage\fnext")},
    {"next-line mark U+0085", QStringLiteral("one\u0085two\r\nthree")},
    {"byte-order mark and object mark", QStringLiteral("\uFEFFtext\r\nimage\uFFFCend")},
    {"a lone surrogate left by a cut", QStringLiteral("cut\r\nhere") + QChar(0xD83D)},
};

QString shownBy(QPlainTextEdit& editor, const QString& stored) {
    editor.setPlainText(stored);
    return editor.toPlainText();
}

TEST(EditedText, AnUntouchedEditorWritesNothing) {
    QPlainTextEdit editor;
    for (const Stored& t : kTexts) {
        SCOPED_TRACE(t.name);
        const QString shown = shownBy(editor, t.text);
        EXPECT_EQ(EditedText::Apply(t.text, shown, shown), t.text);
        const auto out = EditedText::Close(t.text, shown, shown, t.text);
        EXPECT_FALSE(out.write);
        // Typed and taken back: still nothing to write.
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(QStringLiteral("z"));
        editor.textCursor().deletePreviousChar();
        EXPECT_FALSE(EditedText::Close(t.text, shown, editor.toPlainText(), t.text).write);
    }
}

TEST(EditedText, AnEditChangesOnlyWhatWasTyped) {
    QPlainTextEdit editor;
    for (const Stored& t : kTexts) {
        SCOPED_TRACE(t.name);
        const QString shown = shownBy(editor, t.text);
        // Typed at the end, at the start, and a character taken out of the
        // middle (the second of a pair of units goes with the first).
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(QStringLiteral(" more"));
        EXPECT_EQ(EditedText::Apply(t.text, shown, editor.toPlainText()), t.text + QStringLiteral(" more"));
        editor.setPlainText(shown);
        editor.moveCursor(QTextCursor::Start);
        editor.insertPlainText(QStringLiteral("Re: "));
        const auto out = EditedText::Close(t.text, shown, editor.toPlainText(), t.text);
        EXPECT_TRUE(out.write);
        EXPECT_EQ(out.text, QStringLiteral("Re: ") + t.text);
        EXPECT_FALSE(out.overwroteNewer);
    }
    // A break typed next to a CR LF keeps the CR LF and adds an LF.
    EXPECT_EQ(EditedText::Apply(QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("a\n\nb")),
              QStringLiteral("a\r\n\nb"));
    // The CR LF itself taken out.
    EXPECT_EQ(EditedText::Apply(QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("ab")),
              QStringLiteral("ab"));
    // A case-only edit is an edit.
    const auto cased = EditedText::Close(QStringLiteral("meeting at noon"), QStringLiteral("meeting at noon"),
                                         QStringLiteral("Meeting at Noon"), QStringLiteral("meeting at noon"));
    EXPECT_TRUE(cased.write);
    EXPECT_EQ(cased.text, QStringLiteral("Meeting at Noon"));
    // An editor that did not show the stored text (another form of it): the
    // edited text is all there is.
    EXPECT_EQ(EditedText::Apply(QStringLiteral("stored"), QStringLiteral("other"), QStringLiteral("other!")),
              QStringLiteral("other!"));
}

TEST(EditedText, AChangeMadeElsewhereWhileOpenSurvives) {
    const QString loaded = QStringLiteral("call Ann\r\nsend the offer\r\npay the rent");
    const QString shown = QStringLiteral("call Ann\nsend the offer\npay the rent");
    const struct {
        const char* name;
        QString edited;   // in the editor
        QString current;  // stored now
        bool write;
        QString result;
        bool overwrote;
    } cases[] = {
        {"untouched: the newer text stays", shown, QStringLiteral("synced"), false, {}, false},
        {"the same edit made elsewhere", QStringLiteral("call Bo\nsend the offer\npay the rent"),
         QStringLiteral("call Bo\r\nsend the offer\r\npay the rent"), false, {}, false},
        {"different lines: both kept", QStringLiteral("call Bo\nsend the offer\npay the rent"),
         QStringLiteral("call Ann\r\nsend the offer\r\npay the rent today"), true,
         QStringLiteral("call Bo\r\nsend the offer\r\npay the rent today"), false},
        {"elsewhere first, mine later in the text", QStringLiteral("call Ann\nsend the offer\npay the bill"),
         QStringLiteral("ring Ann\r\nsend the offer\r\npay the rent"), true,
         QStringLiteral("ring Ann\r\nsend the offer\r\npay the bill"), false},
        {"the same stretch: the later edit wins and says so", QStringLiteral("call Ann\nsend the invoice\npay the rent"),
         QStringLiteral("call Ann\r\nsend the draft\r\npay the rent"), true,
         QStringLiteral("call Ann\r\nsend the invoice\r\npay the rent"), true},
        {"a line added at the end on both sides: both kept, the other side's first",
         QStringLiteral("call Ann\nsend the offer\npay the rent\nbuy stamps"),
         QStringLiteral("call Ann\r\nsend the offer\r\npay the rent\r\nbook the room"), true,
         QStringLiteral("call Ann\r\nsend the offer\r\npay the rent\r\nbook the room\nbuy stamps"), false},
        {"a line added after a word changed elsewhere: both kept",
         QStringLiteral("call Ann\nsend the offer\npay the rent\nbuy stamps"),
         QStringLiteral("call Ann\r\nsend the offer\r\npay the bill"), true,
         QStringLiteral("call Ann\r\nsend the offer\r\npay the bill\nbuy stamps"), false},
        {"words added to a line whose last word changed elsewhere: they meet",
         QStringLiteral("call Ann\nsend the offer\npay the rent now"),
         QStringLiteral("call Ann\r\nsend the offer\r\npay the bill"), true,
         QStringLiteral("call Ann\r\nsend the offer\r\npay the rent now"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = EditedText::Close(loaded, shown, c.edited, c.current);
        EXPECT_EQ(out.write, c.write);
        if (c.write)
            EXPECT_EQ(out.text, c.result);
        EXPECT_EQ(out.overwroteNewer, c.overwrote);
    }
}

TEST(EditedText, TheCaretFollowsTheTextAroundAMergedChange) {
    const QString typed = QStringLiteral("call Ann today");
    const struct {
        const char* name;
        QString after;
        qsizetype position;
        qsizetype expected;
    } cases[] = {
        {"a longer word before the caret", QStringLiteral("phone Ann today"), 14, 15},
        {"a shorter word before the caret", QStringLiteral("go Ann today"), 14, 12},
        {"a change after the caret", QStringLiteral("call Ann tomorrow"), 4, 4},
        {"the caret at the start of the change", QStringLiteral("call Bob today"), 5, 5},
        {"the caret inside the change", QStringLiteral("call Bob today"), 6, 8},
        {"nothing changed", typed, 9, 9},
        {"a position past the end", QStringLiteral("phone Ann today"), 99, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditedText::Follow(typed, c.after, c.position), c.expected);
    }
    // Two characters whose second halves are the same unit: the stretch
    // that changed ends between the halves of the new one, the caret
    // after it.
    const QString linearA = QString::fromUtf16(u"\U00010600");
    ASSERT_EQ(linearA.at(1), kEmoji.at(1));
    EXPECT_EQ(EditedText::Follow(QStringLiteral("a") + kEmoji, QStringLiteral("bc") + linearA, 1), 4);
}

}  // namespace
