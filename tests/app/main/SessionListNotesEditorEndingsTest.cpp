// How the notes editor of the main window's list ends and what it leaves in
// the session: every way of closing keeps what was typed and only that,
// text the user did not touch stays as it was, and what was typed reaches
// the session the editor was opened on after its project is merged away;
// each read back from the saved file.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QMenu>
#include <QTextCursor>
#include <QTimer>

namespace {

// How a row's editing is ended.
enum class End { List, Escape, Tab, ShiftReturn };

}  // namespace

class SessionListNotesEditorEndings : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    // Opens the editor on the session's row, asserted to open.
    QPointer<ccMultiLineTextArea> open(const std::shared_ptr<Session>& s) {
        deliver();
        const int r = rowOf(list, s);
        EXPECT_GE(r, 0) << text(shown(list));
        if (r < 0 || !selectSessions(list, {s}))
            return nullptr;
        deliver();
        EXPECT_TRUE(list->EditComments(r, -1));
        return list->CommentEditingTextArea;
    }
    void type(const QPointer<ccMultiLineTextArea>& editor, const QString& typed) {
        if (!editor || typed.isEmpty())
            return;
        editor->taEdit()->moveCursor(QTextCursor::End);
        const QStringList parts = typed.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor->taEdit(), Qt::Key_Return);
            QTest::keyClicks(editor->taEdit(), parts[i]);
        }
    }
    // Ends the editing the row's way and waits for the editor to close.
    void end(const QPointer<ccMultiLineTextArea>& editor, End how) {
        if (editor) {
            switch (how) {
            case End::List: list->CloseCommentEditing(); break;
            case End::Escape: QTest::keyClick(editor->taEdit(), Qt::Key_Escape); break;
            case End::Tab: QTest::keyClick(editor->taEdit(), Qt::Key_Tab); break;
            case End::ShiftReturn: QTest::keyClick(editor->taEdit(), Qt::Key_Return, Qt::ShiftModifier); break;
            }
        }
        EXPECT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
        deliver();
    }
    std::shared_ptr<Session> readBack(const QString& uid) {
        reopen();
        return app->SessionKeeper->GetSession(uid);
    }
};

// E1-E10: the notes after the editor was opened on them, typed into (or not)
// and ended one way; a second close from the list once the editor is gone
// changes nothing, even when the notes changed elsewhere meanwhile.
TEST_F(SessionListNotesEditorEndings, EveryEndingKeepsWhatWasTypedAndOnlyThat) {
    struct Row {
        const char* what;
        QString notes;
        QString typed;
        End how;
        QString expected;
    };
    const Row rows[] = {
        {"E1 markup, an ampersand and a leading =, untouched", QStringLiteral("=SUM(A1) <b>bold</b> & co"), QString(),
         End::List, QStringLiteral("=SUM(A1) <b>bold</b> & co")},
        {"E2 trailing spaces and blank lines, untouched", QStringLiteral("note  \n\n"), QString(), End::Escape,
         QStringLiteral("note  \n\n")},
        {"E3 leading + - @ and right-to-left text, untouched", QString::fromUtf8("+1 -2 @x \u05e9\u05dc\u05d5\u05dd"),
         QString(), End::Tab, QString::fromUtf8("+1 -2 @x \u05e9\u05dc\u05d5\u05dd")},
        {"E4 markup typed stays literal", QStringLiteral("s1"), QStringLiteral(" <i>x</i> & y"), End::List,
         QStringLiteral("s1 <i>x</i> & y")},
        {"E5 Escape keeps what was typed", QStringLiteral("s1"), QStringLiteral(" esc"), End::Escape,
         QStringLiteral("s1 esc")},
        {"E6 Tab ends the editing without a tab in the notes", QStringLiteral("s1"), QStringLiteral(" tab"), End::Tab,
         QStringLiteral("s1 tab")},
        {"E7 Shift+Return ends the editing without a new line", QStringLiteral("s1"), QStringLiteral(" sr"),
         End::ShiftReturn, QStringLiteral("s1 sr")},
        {"E8 Return alone is a new line in the notes", QStringLiteral("s1"), QStringLiteral("\nnext"), End::List,
         QStringLiteral("s1\nnext")},
        {"E9 Shift+Return on untouched CR LF notes", QStringLiteral("a\r\nb"), QString(), End::ShiftReturn,
         QStringLiteral("a\r\nb")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto s = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        s->SetComment(r.notes);
        deliver();
        const auto editor = open(s);
        ASSERT_TRUE(editor);
        type(editor, r.typed);
        ASSERT_NO_FATAL_FAILURE(end(editor, r.how));
        EXPECT_EQ(s->Comment(), r.expected);
        // The row shows what the session now holds (E10).
        const auto cell = [&] { return list->Cell(rowOf(list, s), int(list->ColumnList->Comment)); };
        if (!r.expected.contains(QLatin1Char('\n')))
            EXPECT_TRUE(waitUntil([&] { return cell() == r.expected; })) << text(cell());
        s->SetComment(QStringLiteral("changed elsewhere"));
        list->CloseCommentEditing();
        deliver();
        EXPECT_EQ(s->Comment(), QStringLiteral("changed elsewhere"));
        s->SetComment(r.expected);
        auto back = readBack(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), r.expected);
        back->SetComment(QStringLiteral("s1"));
        deliver();
    }
}

// M1-M2: the project of the session being edited is merged into another
// while the editor is open (and, on the next opening, that one into a
// third); what is typed reaches the same session, now in the project it was
// merged into. M3: two sessions with equal notes in the twin projects;
// editing the one in "design" leaves the one in "Design" alone.
TEST_F(SessionListNotesEditorEndings, TypedNotesReachTheEditedSessionThroughMergesAndTwins) {
    {
        SCOPED_TRACE("M3 equal notes in the twin projects");
        noted(QStringLiteral("s1"))->SetComment(QStringLiteral("same"));
        auto lower = noted(QStringLiteral("s3"));
        ASSERT_TRUE(lower);
        lower->SetComment(QStringLiteral("same"));
        deliver();
        const auto editor = open(lower);
        ASSERT_TRUE(editor);
        type(editor, QStringLiteral(" 2"));
        ASSERT_NO_FATAL_FAILURE(end(editor, End::List));
        reopen();
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))),
                  (QStringList{QStringLiteral("s2"), QStringLiteral("same")}));
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), (QStringList{QStringLiteral("same 2")}));
        noted(QStringLiteral("same 2"))->SetComment(QStringLiteral("s3"));
        deliver();
    }
    struct Row {
        const char* what;
        const char* keep;
        const char* merged;
        const char* typed;
        const char* expectedNotes;
    };
    const Row rows[] = {
        {"M1 design merged into Web", "Web", "design", " one", "s3 one"},
        {"M2 then Web merged into Design", "Design", "Web", " two", "s3 one two"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto s3 = noted(QStringLiteral("s3"));
        if (!s3)
            s3 = noted(QStringLiteral("s3 one"));
        ASSERT_TRUE(s3);
        const QString uid = s3->GetUID();
        const auto editor = open(s3);
        ASSERT_TRUE(editor);
        app->ProjectKeeper->MergeProjects(named(QString::fromLatin1(r.keep)), named(QString::fromLatin1(r.merged)));
        // Typed while the merge's changes still wait to reach the list (they
        // close the editor when they do): what was typed goes with it.
        ASSERT_TRUE(editor) << "the merge itself leaves the editor open";
        type(editor, QString::fromLatin1(r.typed));
        deliver();
        ASSERT_NO_FATAL_FAILURE(end(editor, End::List));
        auto back = readBack(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), QString::fromLatin1(r.expectedNotes));
        ASSERT_TRUE(back->myProject());
        EXPECT_EQ(back->myProject()->GetName(), QString::fromLatin1(r.keep));
        EXPECT_FALSE(named(QString::fromLatin1(r.merged)));
    }
}

// E11-E14: keys typed right after the key or click that ends the editing,
// before the editor has gone (a quick typist Tabs on and types): they are
// not written into the notes just left, which keep what was typed before.
TEST_F(SessionListNotesEditorEndings, KeysTypedJustAfterTheEndingStayOutOfTheNotes) {
    enum class How { Escape, Tab, ShiftReturn, CloseBox };
    struct Row {
        const char* what;
        How how;
        Qt::Key after;
    };
    const Row rows[] = {
        {"E11 Tab, then a letter", How::Tab, Qt::Key_X},
        {"E11 Tab, then Tab again", How::Tab, Qt::Key_Tab},
        {"E12 Escape, then a letter", How::Escape, Qt::Key_X},
        {"E13 Shift+Return, then Return", How::ShiftReturn, Qt::Key_Return},
        {"E14 the close box, then a letter", How::CloseBox, Qt::Key_X},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto s = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        const auto editor = open(s);
        ASSERT_TRUE(editor);
        type(editor, QStringLiteral(" typed"));
        switch (r.how) {
        case How::Escape: QTest::keyClick(editor->taEdit(), Qt::Key_Escape); break;
        case How::Tab: QTest::keyClick(editor->taEdit(), Qt::Key_Tab); break;
        case How::ShiftReturn: QTest::keyClick(editor->taEdit(), Qt::Key_Return, Qt::ShiftModifier); break;
        case How::CloseBox: QTest::mouseClick(editor->cClose(), Qt::LeftButton, {}, QPoint(5, 5)); break;
        }
        // The key may open the menu of the list's highlighted part: it is
        // closed, choosing nothing.
        QTimer closeMenus;
        closeMenus.setInterval(5);
        QObject::connect(&closeMenus, &QTimer::timeout, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menu->close();
        });
        closeMenus.start();
        // The next key goes where the keyboard is now, before the editor's
        // own closing has run.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, r.after);
        EXPECT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
        deliver();
        EXPECT_EQ(text(s->Comment()), "s1 typed");
        auto back = readBack(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(text(back->Comment()), "s1 typed");
        back->SetComment(QStringLiteral("s1"));
        deliver();
    }
}
