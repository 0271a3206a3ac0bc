// The notes display and editor around their hand-over: rich text pasted in,
// notes changed elsewhere in the moment between leaving the editor and the
// display coming back, and typing into a session deleted meanwhile.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/UIState.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

namespace {

class NotesAroundTheHandOver : public SessionFieldsFixture {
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
    void startEditing() {
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
    }

    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

// N3: pasted rich text is stored as the text it shows, without its markup;
// markup typed as text stays text.
TEST_F(NotesAroundTheHandOver, PastedRichTextIsStoredAsItsPlainText) {
    const struct {
        const char* html;
        const char* plain;
        const char* stored;
    } rows[] = {
        {"<b>Design</b> &amp; <i>review</i>", "Design & review", "Design & review"},
        {"<p>one</p><p>two</p>", "one\ntwo", "one\ntwo"},
        {"&lt;b&gt;kept&lt;/b&gt; =1+2", "<b>kept</b> =1+2", "<b>kept</b> =1+2"},
    };
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(s);
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.html);
        startEditing();
        editor->selectAll();
        auto* mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(row.html));
        mime->setText(QString::fromUtf8(row.plain));
        QApplication::clipboard()->setMimeData(mime);
        editor->paste();
        EXPECT_EQ(s->Comment().toStdString(), row.stored);
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
        deliver(s);
        EXPECT_EQ(display->toPlainText().toStdString(), row.stored);
    }
}

// N5: the notes change elsewhere after the editor lost the focus and before
// the display takes its place back: the display shows the session's notes.
TEST_F(NotesAroundTheHandOver, AChangeBetweenLeavingAndTheDisplayReturningIsShown) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60);
    display->SetSession(s);
    showActive();
    startEditing();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    ASSERT_EQ(s->Comment(), QStringLiteral("abc"));
    deliver(s);
    other->setFocus();
    ASSERT_FALSE(display->isVisible()) << "the hand-back waits its 100 ms";
    s->SetComment(QStringLiteral("xyz"));
    deliver(s);
    ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
    deliver(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("xyz"));
    EXPECT_EQ(display->toPlainText(), QStringLiteral("xyz"));
    // The next visit edits what the session holds.
    startEditing();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("xyz"));
}

// N6: the session is deleted elsewhere while the editor has the focus; what
// is typed next goes into no session and brings nothing back.
TEST_F(NotesAroundTheHandOver, TypingAfterTheSessionWasDeletedStoresNothing) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 60, QStringLiteral("kept"));
    auto neighbour = sessionAt(2026, 12, 15, 10, 0, 60, QStringLiteral("other"));
    display->SetSession(s);
    showActive();
    startEditing();
    s->Delete(false, nullptr, false, false);
    deliver(s);
    clearRecorders();
    if (editor->hasFocus())
        QTest::keyClicks(editor, QStringLiteral("late"));
    other->setFocus();
    flush();
    EXPECT_TRUE(s->Deleted());
    EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID));
    EXPECT_EQ(s->Comment(), QStringLiteral("kept"));
    EXPECT_EQ(recorded.posted.count(s->UID), 0) << recorded.posted.join(',').toStdString();
    EXPECT_EQ(neighbour->Comment(), QStringLiteral("other"));
}

}  // namespace
