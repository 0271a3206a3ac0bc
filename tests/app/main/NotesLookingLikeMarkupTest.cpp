// Notes that look like markup, entities or a formula are plain text: the
// session notes field (here a report window's) and the list's notes editor
// show them as the session holds them, and what is typed after them is added to exactly
// those characters, read back from the saved file.
#include "tests/app/main/ReportWindowOn.h"

#include "ui/controls/ccMultiLineTextArea.h"

#include <QPointer>
#include <QTextCursor>

namespace {

const QString kNotes[] = {
    QStringLiteral("<b>Fix</b> &amp; ship"),
    QStringLiteral("=SUM(A1) &lt;x&gt;"),
    QString::fromUtf8("<p align=right>\u05e9\u05dc\u05d5\u05dd</p> 123"),
    QStringLiteral("a <br> b &nbsp;"),
};

class NotesLookingLikeMarkup : public ReportWindowOn {
protected:
    void SetUp() override {
        ReportWindowOn::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    // s1 with those notes, its row the one selected.
    std::shared_ptr<Session> selectS1With(const QString& notes) {
        auto s = noted(QStringLiteral("s1"));
        EXPECT_TRUE(s);
        if (!s)
            return nullptr;
        s->SetComment(notes);
        deliver();
        EXPECT_TRUE(selectSessions(list, {s}));
        deliver();
        return s;
    }
    // The file reopened holds the session with those notes; it gets "s1"
    // back for the next row.
    void expectAfterReopen(const QString& uid, const QString& notes) {
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), notes);
        back->SetComment(QStringLiteral("s1"));
        deliver();
    }
};

// N8: the notes field of a report window: shown as written, then typed
// after and left for another row, which saves the typing.
TEST_F(NotesLookingLikeMarkup, TheNotesFieldShowsAndKeepsThemAsWritten) {
    for (const QString& notes : kNotes) {
        SCOPED_TRACE(text(notes));
        auto s = noted(QStringLiteral("s1"));
        auto other = noted(QStringLiteral("s2"));
        ASSERT_TRUE(s && other);
        const QString uid = s->GetUID();
        s->SetComment(notes);
        deliver();
        ASSERT_NO_FATAL_FAILURE(openReportOn(s));
        EXPECT_EQ(field->toPlainText(), notes);
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral(" today"));
        EXPECT_EQ(field->toPlainText(), notes + QStringLiteral(" today"));
        ASSERT_TRUE(selectSessions(box, {other}));
        deliver();
        EXPECT_EQ(field->CurrentSession(), other);
        EXPECT_EQ(s->Comment(), notes + QStringLiteral(" today"));
        delete report.data();
        ASSERT_NO_FATAL_FAILURE(expectAfterReopen(uid, notes + QStringLiteral(" today")));
    }
}

// M5: the notes editor over the list's notes cell.
TEST_F(NotesLookingLikeMarkup, TheListsNotesEditorShowsAndKeepsThemAsWritten) {
    for (const QString& notes : kNotes) {
        SCOPED_TRACE(text(notes));
        auto s = selectS1With(notes);
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        const int row = rowOf(list, s);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(list->EditComments(row, -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->taEdit()->toPlainText(), notes);
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" today"));
        QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
        deliver();
        EXPECT_EQ(s->Comment(), notes + QStringLiteral(" today"));
        ASSERT_NO_FATAL_FAILURE(expectAfterReopen(uid, notes + QStringLiteral(" today")));
    }
}

}  // namespace
