// Notes that the main window's list shows cut on one row (long, with line
// breaks shown as spaces): edited in place a word at a time, undone in the
// editor, and copied with the row; what the user keeps is read back from
// the session and from the saved file, and from the clipboard.
#include "tests/app/main/HandWorkedList.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Long notes of every kind of line end and space, past any notes column.
QString longNotes(const QString& middle) {
    QString tail;
    for (int i = 0; i < 12; ++i)
        tail += QStringLiteral(" and the follow-up call %1").arg(i);
    return QStringLiteral("Budget review") + middle + QStringLiteral("send the draft budget") + tail;
}

}  // namespace

class NotesOfACutRowEditedAndCopied : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    std::shared_ptr<Session> subject() {
        for (const auto& x : named(QStringLiteral("Design"))->GetAllSessions())
            if (!x->Invisible() && !x->Deleted() && x->TheDate() == Date::fromLocalFields(2026, 3, 10, 9, 0))
                return x;
        ADD_FAILURE() << "no session of Design at 9:00";
        return nullptr;
    }
    // Opens the notes editor on the session's row, as a click on its notes
    // does, with the row selected alone.
    QPointer<ccMultiLineTextArea> openOn(const std::shared_ptr<Session>& s) {
        EXPECT_TRUE(selectSessions(list, {s}));
        deliver();
        const int line = rowOf(list, s);
        EXPECT_GE(line, 0);
        EXPECT_TRUE(list->EditComments(line, -1));
        return list->CommentEditingTextArea;
    }
    // Puts the word typed in place of the first "draft", as a user selects
    // a word with the mouse and types over it.
    static void retype(ccMultiLineTextArea* editor, const QString& word, const QString& typed) {
        auto* area = editor->taEdit();
        QTextCursor found = area->document()->find(word);
        ASSERT_FALSE(found.isNull()) << word.toStdString();
        area->setTextCursor(found);
        QTest::keyClicks(area, typed);
    }
};

// c11 c12 c13: a word changed in notes the row shows cut changes that word
// and nothing else: every line break, separator, tab and no-break space
// stays as written, in the session and in the saved file; the change undone
// in the editor before it closes leaves the notes exactly as they were.
TEST_F(NotesOfACutRowEditedAndCopied, OneWordChangedOrUndoneKeepsEveryOtherCharacter) {
    struct Row {
        const char* id;
        QString middle;
        bool undo;
    };
    const Row rows[] = {
        {"c12 CR LF", QStringLiteral(":\r\n"), false},
        {"c12 lone CR and a tab", QStringLiteral(":\r\t"), false},
        {"c12 line separator and a no-break space", QString::fromUtf8(":\u2028\u00a0"), false},
        {"c12 paragraph separator beside a face", QString::fromUtf8(" \U0001F600\u2029"), false},
        {"c13 CR LF, the change undone", QStringLiteral(":\r\n"), true},
        {"c13 line separator, the change undone", QString::fromUtf8(":\u2028\u00a0"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const auto s = subject();
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        const QString notes = longNotes(r.middle);
        s->SetComment(notes);
        deliver();
        // Shown on one row, and cut: the list's cell is narrower than them.
        const int line = rowOf(list, s);
        ASSERT_GE(line, 0);
        ASSERT_LT(list->ColumnWidthActual(int(list->ColumnList->Comment)),
                  QFontMetrics(list->font()).horizontalAdvance(SessionBox_o::OnOneLine(notes)));

        QPointer<ccMultiLineTextArea> editor = openOn(s);
        ASSERT_TRUE(editor);
        ASSERT_NO_FATAL_FAILURE(retype(editor, QStringLiteral("draft"), QStringLiteral("final")));
        if (r.undo)
            QTest::keyClick(editor->taEdit(), Qt::Key_Z, Qt::ControlModifier);
        list->CloseCommentEditing();
        deliver();
        QString expected = notes;
        if (!r.undo)
            expected.replace(expected.indexOf(QStringLiteral("draft")), 5, QStringLiteral("final"));
        EXPECT_EQ(s->Comment(), expected);
        reopen();
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), expected);
        back->SetComment(QStringLiteral("s1"));
        deliver();
    }
}

// c09: the row copied holds its notes as stored, not as the row shows them:
// no ellipsis of the cut, no line break turned into a space; quoted, their
// own quotes doubled, as spreadsheets read a field back.
TEST_F(NotesOfACutRowEditedAndCopied, ACopiedRowHoldsItsWholeNotes) {
    const auto s = subject();
    ASSERT_TRUE(s);
    const QString notes = longNotes(QString::fromUtf8(":\r\n\"quoted\"\t\u2028 \U0001F600"));
    s->SetComment(notes);
    deliver();
    ASSERT_TRUE(selectSessions(list, {s}));
    deliver();
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(list->mEditCopy());
    const QString copied = QGuiApplication::clipboard()->text();
    QString quoted = notes;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    EXPECT_TRUE(copied.contains(QLatin1Char('"') + quoted + QLatin1Char('"'))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QChar(0x2026))) << copied.toStdString();
}
