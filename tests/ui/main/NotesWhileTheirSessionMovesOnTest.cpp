// The current session's notes while the editor holds them: the window moving
// on to another session, the session deleted, notes written elsewhere, the
// cloud limit met by a paste that ends in a character beyond the basic
// plane, the cue never stored, and Escape keeping what was typed.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

class NotesWhileTheirSessionMovesOn : public SessionFieldsFixture {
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
        showActive();
    }
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        display->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }
    void startEditing() {
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
    }
    void stopEditing() {
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
    }
    void caretToEnd() {
        auto c = editor->textCursor();
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
    }
    // No half of a surrogate pair stands alone.
    static bool wellFormed(const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate()) {
                if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                    return false;
                ++i;
            } else if (text.at(i).isLowSurrogate()) {
                return false;
            }
        }
        return true;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

// Kind "held while it goes": the window shows another session while the
// editor has the focus. What was typed stays with the first session; the
// next keys go into the second one's notes; undo never carries the first
// session's text into the second.
TEST_F(NotesWhileTheirSessionMovesOn, TheWindowMovesOnToAnotherSessionWhileTyping) {
    auto a = sessionAt(2026, 12, 15, 9, 0, 3600, QString());
    auto b = sessionAt(2026, 12, 15, 11, 0, 3600, QStringLiteral("Review"));
    display->SetSession(a);
    startEditing();
    TypeText(editor, QStringLiteral("abc"));
    deliver(a);
    ASSERT_EQ(a->Comment(), QStringLiteral("abc"));

    display->SetSession(b);
    deliver(b);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Review")) << "the editor shows the session now shown";
    caretToEnd();
    TypeText(editor, QStringLiteral("!"));
    deliver(b);
    EXPECT_EQ(a->Comment(), QStringLiteral("abc"));
    EXPECT_EQ(b->Comment(), QStringLiteral("Review!"));

    for (int i = 0; i < 5; ++i)
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    deliver(b);
    EXPECT_EQ(a->Comment(), QStringLiteral("abc")) << "undo in B never reaches A";
    EXPECT_FALSE(b->Comment().contains(QStringLiteral("abc"))) << b->Comment().toStdString();
    EXPECT_TRUE(b->Comment().startsWith(QStringLiteral("Review"))) << b->Comment().toStdString();
}

// C30: the shown session is deleted while the editor has the focus. Keys
// typed afterwards change no session and bring the deleted one back into
// no store and no change record. (Whether the notes area stays on screen is
// the main window's; its own test covers that.)
TEST_F(NotesWhileTheirSessionMovesOn, TheSessionIsDeletedWhileTheEditorHasTheFocus) {
    auto a = sessionAt(2026, 12, 15, 9, 0, 3600, QStringLiteral("Draft"));
    auto b = sessionAt(2026, 12, 15, 11, 0, 3600, QStringLiteral("Other"));
    display->SetSession(a);
    startEditing();
    caretToEnd();
    TypeText(editor, QStringLiteral(" one"));
    deliver(a);
    ASSERT_EQ(a->Comment(), QStringLiteral("Draft one"));

    a->Delete(false, nullptr, true, false);
    deliver(a);
    clearRecorders();
    TypeText(editor, QStringLiteral(" two"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    stopEditing();
    deliver(a);
    deliver(b);

    EXPECT_EQ(a->Comment(), QStringLiteral("Draft one")) << "a deleted session takes no more typing";
    EXPECT_EQ(b->Comment(), QStringLiteral("Other"));
    EXPECT_FALSE(recorded.posted.contains(a->UID)) << "no change of the deleted session is handed on";
    EXPECT_FALSE(onBus.posted.contains(a->UID));
    EXPECT_EQ(app->SessionKeeper->GetSession(a->UID), nullptr);
    EXPECT_EQ(display->CurrentSession, nullptr);
}

// C29: notes written elsewhere (a phone, a sync) reach the editor at once,
// and the display, and the editor's next keys add to them.
TEST_F(NotesWhileTheirSessionMovesOn, NotesWrittenElsewhereWhileEditing) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600, QStringLiteral("Mine"));
    display->SetSession(s);
    startEditing();
    s->SetComment(QStringLiteral("From phone"));
    s->Update(false, false, std::nullopt, false);
    deliver(s);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("From phone"));
    caretToEnd();
    TypeText(editor, QStringLiteral("."));
    deliver(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("From phone."));
    stopEditing();
    deliver(s);
    EXPECT_EQ(display->toPlainText(), QStringLiteral("From phone."));
}

// C26: with cloud sync on, a paste that would pass 15,000 characters is cut
// there, and never through the middle of a character beyond the basic
// plane: what is stored is whole text, within the limit, beginning as
// pasted.
TEST_F(NotesWhileTheirSessionMovesOn, APasteCutAtTheCloudLimitKeepsWholeCharacters) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* id;
        QString pasted;
    } rows[] = {
        {"C26 pair across the cut", QString(14999, QLatin1Char('a')) + face + QStringLiteral("zzz")},
        {"C26 pair just inside", QString(14998, QLatin1Char('a')) + face + QStringLiteral("zzz")},
        {"C26 pairs only", QString(face).repeated(15100)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->WinPrefSyncCloud = false;  // the records' team member needs it off
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600, QString());
        app->Prefs->WinPrefSyncCloud = true;
        display->SetSession(s);
        startEditing();
        ASSERT_TRUE(editor->toPlainText().isEmpty()) << editor->toPlainText().toStdString();
        QGuiApplication::clipboard()->setText(row.pasted);
        editor->paste();
        deliver(s);
        const QString stored = s->Comment();
        EXPECT_TRUE(wellFormed(stored)) << "a lone half of a pair at " << stored.size();
        EXPECT_EQ(stored.toUcs4().size(), MainCommentEditing::kCloudLimit) << "characters, not UTF-16 units";
        EXPECT_TRUE(row.pasted.startsWith(stored)) << stored.right(8).toStdString();
        EXPECT_TRUE(wellFormed(editor->toPlainText()));
        stopEditing();
        display->SetSession(nullptr);
    }
}

// C27, C28: typed notes are kept by Escape and handed on once a change;
// an empty session visited and left keeps empty notes, never the cue.
TEST_F(NotesWhileTheirSessionMovesOn, EscapeKeepsTypingAndTheCueIsNeverStored) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600, QString());
    display->SetSession(s);
    startEditing();
    EXPECT_TRUE(editor->toPlainText().isEmpty()) << "no cue under the caret";
    stopEditing();
    deliver(s);
    EXPECT_TRUE(s->Comment().isEmpty());
    EXPECT_TRUE(recorded.posted.isEmpty());
    EXPECT_EQ(display->toPlainText(), MainCommentEditing::kPlaceholder);

    startEditing();
    TypeText(editor, QStringLiteral("Hello"));
    QTest::keyClick(editor, Qt::Key_Escape);
    deliver(s);
    ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
    EXPECT_EQ(s->Comment(), QStringLiteral("Hello"));
    EXPECT_TRUE(recorded.posted.contains(s->UID));
    EXPECT_EQ(display->toPlainText(), QStringLiteral("Hello"));
}

}  // namespace
