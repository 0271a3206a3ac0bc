// The notes editor undone as far as it goes (never back to the cue or to
// text the notes no longer hold), left by Escape, Enter or Tab with texts of
// every kind untouched, and a paste cut at the cloud's limit next to a
// character beyond the basic plane.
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

const QString kCue = QStringLiteral("Notes\u2026");

class NotesUndoneEscapedAndCut : public SessionFieldsFixture {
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
    // Ctrl+Z until the editor has nothing left to undo (at most 50 times).
    void undoAll() {
        for (int i = 0; i < 50 && editor->document()->isUndoAvailable(); ++i)
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    }

    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

// D3: typing undone as far as it goes leaves the notes as they were before
// the visit and the editor showing them: never the cue as text while the
// notes hold what was typed, never the text of the session shown before.
TEST_F(NotesUndoneEscapedAndCut, UndoAsFarAsItGoesGivesBackTheNotesBeforeTheVisit) {
    const struct {
        const char* name;
        const char* before;     // the notes at the visit
        const char* previous;   // the session shown before, its notes
    } rows[] = {
        {"empty notes", "", nullptr},
        {"empty notes after another session's", "", "the other session's notes"},
        {"notes", "Old", nullptr},
        {"notes after another session's", "Old", "the other session's notes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.previous) {
            auto p = sessionAt(2026, 12, 15, 8, 0, 60, QString::fromUtf8(row.previous));
            display->SetSession(p);
            startEditing();
            caretToEnd();
            QTest::keyClicks(editor, QStringLiteral(" more"));
            stopEditing();
        }
        auto s = sessionAt(2026, 12, 15, 9, 0, 60, QString::fromUtf8(row.before));
        display->SetSession(s);
        startEditing();
        caretToEnd();
        QTest::keyClicks(editor, QStringLiteral("xy"));
        ASSERT_EQ(s->Comment(), QString::fromUtf8(row.before) + QStringLiteral("xy"));
        undoAll();
        EXPECT_EQ(s->Comment(), QString::fromUtf8(row.before));
        EXPECT_EQ(editor->toPlainText(), QString::fromUtf8(row.before)) << "the editor shows the notes";
        stopEditing();
        deliver(s);
        EXPECT_EQ(s->Comment(), QString::fromUtf8(row.before));
        EXPECT_EQ(display->toPlainText(), row.before[0] ? QString::fromUtf8(row.before) : kCue);
        display->SetSession(nullptr);
    }
}

// D1: notes of every kind, the editor entered and left by Escape, Enter or
// Tab without typing: the notes as they came, unstamped, unposted.
TEST_F(NotesUndoneEscapedAndCut, LeftByEscapeEnterOrTabTheNotesStayAsTheyCame) {
    const QString texts[] = {
        QStringLiteral("first\r\nsecond"),
        QStringLiteral("first\rsecond"),
        QStringLiteral("a\u2028b\u00A0c\td"),
        QStringLiteral("<b>Fee</b> & <i>tax</i>"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD world"),
        QStringLiteral("=SUM(A1) +1 -2 @x"),
        QString(19999, QLatin1Char('n')) + QString::fromUtf8("\xF0\x9F\x98\x80"),
    };
    const struct {
        const char* name;
        Qt::Key key;
    } ways[] = {{"Escape", Qt::Key_Escape}, {"Enter", Qt::Key_Enter}, {"Tab", Qt::Key_Tab}};
    for (const auto& way : ways) {
        for (const QString& notes : texts) {
            SCOPED_TRACE(std::string(way.name) + " on " + notes.left(24).toStdString());
            auto s = sessionAt(2026, 12, 15, 9, 0, 60, notes);
            const Date stamp = s->GetLastModified();
            display->SetSession(s);
            advance(30);
            startEditing();
            QTest::keyClick(editor, way.key);
            if (way.key == Qt::Key_Tab)
                EXPECT_FALSE(editor->toPlainText().contains(QLatin1Char('\t')) && !notes.contains(QLatin1Char('\t')));
            stopEditing();
            deliver(s);
            EXPECT_EQ(s->Comment(), notes);
            EXPECT_EQ(s->GetLastModified(), stamp);
            EXPECT_TRUE(recorded.posted.isEmpty()) << recorded.posted.join(' ').toStdString();
            display->SetSession(nullptr);
        }
    }
}

// D4: with cloud sync on, text pasted past the 15,000 characters is cut
// after the last whole character: a character beyond the basic plane that
// ends exactly at the limit stays, the rest goes, no half of it is left.
TEST_F(NotesUndoneEscapedAndCut, APasteIsCutAtTheCloudsLimitBetweenCharacters) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        QString pasted;
        QString expected;
    } rows[] = {
        {"the smile is the 15,000th", QString(14999, QLatin1Char('a')) + smile + QStringLiteral("bc"),
         QString(14999, QLatin1Char('a')) + smile},
        {"the smile straddles the limit in units", QString(14998, QLatin1Char('a')) + QStringLiteral("b") + smile,
         QString(14998, QLatin1Char('a')) + QStringLiteral("b") + smile},
        {"rich text over the limit", QString(15001, QLatin1Char('r')), QString(15000, QLatin1Char('r'))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->WinPrefSyncCloud = false;  // the records' team member needs it off
        auto s = sessionAt(2026, 12, 15, 9, 0, 60);
        app->Prefs->WinPrefSyncCloud = true;
        display->SetSession(s);
        startEditing();
        auto* mime = new QMimeData;
        mime->setText(row.pasted);
        if (std::string(row.name).rfind("rich", 0) == 0)
            mime->setHtml(QStringLiteral("<p><b>") + row.pasted + QStringLiteral("</b></p>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        editor->paste();
        stopEditing();
        deliver(s);
        const QString notes = s->Comment();
        EXPECT_EQ(notes.size(), row.expected.size());
        EXPECT_TRUE(notes == row.expected) << "the notes end " << notes.right(4).toStdString();
        EXPECT_FALSE(notes.isEmpty() || notes.back().isHighSurrogate()) << "no half character";
        display->SetSession(nullptr);
    }
}

}  // namespace
