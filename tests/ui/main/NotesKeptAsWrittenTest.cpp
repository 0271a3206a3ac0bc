// The notes of the current session through the display and its editor: texts
// of every kind left as they were by a visit, rich text pasted, line breaks
// typed, and undo inside the editor, also after a sync replaced its text.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/UIState.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

namespace {

class NotesKeptAsWritten : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        window->resize(500, 600);
        display = new MainComment(window.get());
        display->setGeometry(20, 20, 400, 23);
        editor = new MainCommentEditing(window.get());
        display->Init(editor, &state);
        other = new QLineEdit(window.get());
        other->setGeometry(20, 500, 100, 22);
    }
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        SessionFieldsFixture::TearDown();
    }
    void startEditing() {
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
    }
    void stopEditing() {
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return display->isVisible() && !editor->isVisible(); }));
    }
    void caretToEnd() {
        auto c = editor->textCursor();
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
    }

    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

// D01: a visit to the notes without typing leaves them as they came, byte
// for byte: no write, no stamp, no post, and the display shows them.
TEST_F(NotesKeptAsWritten, AVisitWithoutTypingLeavesEveryTextAsItCame) {
    const QString long20k = QString(19999, QLatin1Char('n')) + QStringLiteral("!");
    const QString nonBmpAtEnd = QString(14999, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    // What the display shows: a text area shows every line end as a line
    // break and a no-break space as a blank; the notes keep their own.
    const struct {
        const char* name;
        QString notes;
        QString shown;
    } rows[] = {
        {"CR LF", QStringLiteral("first\r\nsecond"), QStringLiteral("first\nsecond")},
        {"lone CR", QStringLiteral("first\rsecond"), QStringLiteral("first\nsecond")},
        {"line separator", QStringLiteral("first\u2028second"), QStringLiteral("first\nsecond")},
        {"paragraph separator", QStringLiteral("first\u2029second"), QStringLiteral("first\nsecond")},
        {"tab", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {"no-break space", QStringLiteral("10\u00A0h"), QStringLiteral("10 h")},
        {"trailing line end", QStringLiteral("done\n"), QStringLiteral("done\n")},
        {"blanks only", QStringLiteral("   "), QStringLiteral("   ")},
        {"non-BMP", QString::fromUtf8("\xF0\x9F\x98\x80 call"), QString::fromUtf8("\xF0\x9F\x98\x80 call")},
        {"right to left", QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD")},
        {"markup", QStringLiteral("<b>bold</b> &amp; =SUM(A1)"), QStringLiteral("<b>bold</b> &amp; =SUM(A1)")},
        // Notes that read like the cue, written elsewhere, are notes.
        {"the cue's words", QStringLiteral("Notes\u2026"), QStringLiteral("Notes\u2026")},
        {"20,000 characters", long20k, long20k},
        {"non-BMP at the cloud limit", nonBmpAtEnd, nonBmpAtEnd},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto s = sessionAt(2026, 12, 15, 9, 0, 60, row.notes);
        const Date stamp = s->GetLastModified();
        display->SetSession(s);
        advance(30);
        startEditing();
        stopEditing();
        deliver(s);
        EXPECT_EQ(s->Comment(), row.notes);
        EXPECT_EQ(s->GetLastModified(), stamp);
        EXPECT_TRUE(recorded.posted.isEmpty()) << recorded.posted.join(' ').toStdString();
        EXPECT_EQ(display->toPlainText(), row.shown);
        display->SetSession(nullptr);
    }
}

// D01b, added after reading: one character typed at the end of notes that
// hold other line ends and no-break spaces changes only that character; the
// rest stays as it came.
TEST_F(NotesKeptAsWritten, TypingKeepsTheCharactersNotTyped) {
    const struct {
        const char* name;
        QString notes, expected;
    } rows[] = {
        {"CR LF", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb!")},
        {"lone CR", QStringLiteral("a\rb"), QStringLiteral("a\rb!")},
        {"line separator", QStringLiteral("a\u2028b"), QStringLiteral("a\u2028b!")},
        {"no-break space", QStringLiteral("10\u00A0h"), QStringLiteral("10\u00A0h!")},
        {"narrow no-break space", QStringLiteral("10\u202Fh"), QStringLiteral("10\u202Fh!")},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto s = sessionAt(2026, 12, 15, 9, 0, 60, row.notes);
        display->SetSession(s);
        startEditing();
        caretToEnd();
        QTest::keyClick(editor, '!');
        EXPECT_EQ(s->Comment(), row.expected);
        stopEditing();
        EXPECT_EQ(s->Comment(), row.expected);
        display->SetSession(nullptr);
    }
}

// D02: rich text pasted into the notes is stored as its plain text.
TEST_F(NotesKeptAsWritten, PastedRichTextIsStoredAsItsText) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(s);
    showActive();
    startEditing();
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b> &amp; <i>more</i>"));
    mime->setText(QStringLiteral("bold & more"));
    QGuiApplication::clipboard()->setMimeData(mime);
    editor->paste();
    EXPECT_EQ(s->Comment(), QStringLiteral("bold & more"));
    stopEditing();
    EXPECT_EQ(s->Comment(), QStringLiteral("bold & more"));
    EXPECT_EQ(display->toPlainText(), QStringLiteral("bold & more"));
}

// D03: line breaks typed are stored as line feeds; undo inside the editor is
// a change of the notes like any other.
TEST_F(NotesKeptAsWritten, TypedLineBreaksAndUndoReachTheNotes) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("x"));
    display->SetSession(s);
    showActive();
    startEditing();
    caretToEnd();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    EXPECT_EQ(s->Comment(), QStringLiteral("x\nabc"));
    editor->undo();
    EXPECT_EQ(s->Comment(), editor->toPlainText());
    EXPECT_NE(s->Comment(), QStringLiteral("x\nabc"));
    editor->redo();
    EXPECT_EQ(s->Comment(), QStringLiteral("x\nabc"));
    stopEditing();
    EXPECT_EQ(s->Comment(), QStringLiteral("x\nabc"));
}

// D04: a sync replaces the notes while the user edits them; an undo then
// must not put the user's older text back over the sync's.
TEST_F(NotesKeptAsWritten, UndoAfterASyncReplacedTheTextKeepsTheSyncs) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("x"));
    display->SetSession(s);
    showActive();
    startEditing();
    caretToEnd();
    QTest::keyClicks(editor, QStringLiteral("mine"));
    ASSERT_EQ(s->Comment(), QStringLiteral("xmine"));
    s->SetComment(QStringLiteral("theirs"));
    deliver(s);
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("theirs"));
    editor->undo();
    deliver(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("theirs"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("theirs"));
    stopEditing();
    EXPECT_EQ(s->Comment(), QStringLiteral("theirs"));
}

// D06: the display, not being edited, follows a change made in another
// window, long text and other scripts included.
TEST_F(NotesKeptAsWritten, TheDisplayFollowsAChangeMadeElsewhere) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("old"));
    display->SetSession(s);
    showActive();
    const struct {
        QString notes, shown;
    } rows[] = {
        {QStringLiteral("new"), QStringLiteral("new")},
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD\r\n2"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD\n2")},
        {QString(20000, QLatin1Char('z')), QString(20000, QLatin1Char('z'))},
        {QString(), QStringLiteral("Notes\u2026")},
    };
    for (const auto& row : rows) {
        s->SetComment(row.notes);
        deliver(s);
        EXPECT_EQ(display->toPlainText(), row.shown);
    }
}

// Added after reading (S1): the main window moves on to another session in
// the moment after the user left the notes, before the editor gave its text
// back: the display shows the new session's notes, and neither session takes
// the other's.
TEST_F(NotesKeptAsWritten, AnotherSessionShownAsTheEditorHandsBack) {
    auto a = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("a"));
    auto b = sessionAt(2026, 12, 15, 11, 0, 60, QStringLiteral("notes of B"));
    display->SetSession(a);
    showActive();
    startEditing();
    caretToEnd();
    QTest::keyClicks(editor, QStringLiteral(" for A"));
    ASSERT_EQ(a->Comment(), QStringLiteral("a for A"));
    other->setFocus();
    display->SetSession(b);
    ASSERT_TRUE(waitUntil([&] { return display->isVisible() && !editor->isVisible(); }));
    deliver(a);
    deliver(b);
    EXPECT_EQ(display->toPlainText(), QStringLiteral("notes of B"));
    EXPECT_EQ(a->Comment(), QStringLiteral("a for A"));
    EXPECT_EQ(b->Comment(), QStringLiteral("notes of B"));
    // The next visit edits B's notes.
    startEditing();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("notes of B"));
    caretToEnd();
    QTest::keyClick(editor, '!');
    EXPECT_EQ(b->Comment(), QStringLiteral("notes of B!"));
    EXPECT_EQ(a->Comment(), QStringLiteral("a for A"));
}

// Added after reading (S2): the session shown changes while the user edits
// the notes (a timer started from the tray); an undo then never writes the
// first session's text into the second.
TEST_F(NotesKeptAsWritten, UndoAfterTheSessionShownChangedStaysWithTheNewOne) {
    auto a = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("a"));
    auto b = sessionAt(2026, 12, 15, 11, 0, 60, QStringLiteral("b"));
    display->SetSession(a);
    showActive();
    startEditing();
    caretToEnd();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    ASSERT_EQ(a->Comment(), QStringLiteral("atyped"));
    display->SetSession(b);
    deliver(a);
    deliver(b);
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("b"));
    editor->undo();
    deliver(b);
    EXPECT_EQ(a->Comment(), QStringLiteral("atyped"));
    EXPECT_EQ(b->Comment(), editor->toPlainText());
    EXPECT_NE(b->Comment(), QStringLiteral("atyped"));
    EXPECT_NE(b->Comment(), QStringLiteral("a"));
}

// Added after reading (S2b): the next session shown holds the same notes as
// the text the editor was left with; the undo history of the first
// session's typing does not carry over into the second's.
TEST_F(NotesKeptAsWritten, UndoNeverReplaysAnotherSessionsTypingOverEqualNotes) {
    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "the editor left before the switch" : "switched while editing");
        auto a = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("Meeting"));
        auto b = sessionAt(2026, 12, 15, 11, 0, 60, QStringLiteral("Meeting"));
        display->SetSession(a);
        showActive();
        startEditing();
        caretToEnd();
        QTest::keyClicks(editor, QStringLiteral(" A"));
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        ASSERT_EQ(a->Comment(), QStringLiteral("Meeting"));
        if (leftFirst)
            stopEditing();
        display->SetSession(b);
        deliver(a);
        deliver(b);
        if (leftFirst)
            startEditing();
        ASSERT_EQ(editor->toPlainText(), QStringLiteral("Meeting"));
        editor->undo();
        editor->undo();
        deliver(b);
        EXPECT_EQ(b->Comment(), QStringLiteral("Meeting"));
        EXPECT_EQ(a->Comment(), QStringLiteral("Meeting"));
        stopEditing();
        display->SetSession(nullptr);
    }
}

}  // namespace
