// An auto-save tick that comes while the list's notes editor holds typed text
// not yet handed to the session: the tick saves the other changes, the editor
// stays open with what was typed, and once the editing ends the next tick
// writes what was typed, which the file then reads back.
#include "tests/app/main/HandWorkedList.h"

#include "storage/datafile/FileKeeper.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QFile>
#include <QTextCursor>

class AutoSaveWhileNotesAreTyped : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    QByteArray fileText() const {
        QFile f(dataPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A4, A5: the tick while typing, then the editing ended from the list or by
// Escape (which keeps what was typed in this editor).
TEST_F(AutoSaveWhileNotesAreTyped, TheTickLeavesTheTypingAndTheNextTickWritesIt) {
    const struct {
        const char* name;
        bool escape;
    } rows[] = {
        {"ended from the list", false},
        {"ended by Escape", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(reopen());
        // Another change makes the data owed before the editing starts (a
        // change of another row while the editor is open may end the editing
        // as the list refreshes, which is the list's own matter).
        noted(QStringLiteral("s4"))->SetComment(QStringLiteral("s4 changed"));
        deliver();
        auto s = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        const int r = rowOf(list, s);
        ASSERT_GE(r, 0);
        ASSERT_TRUE(selectSessions(list, {s}));
        deliver();
        ASSERT_TRUE(list->EditComments(r, -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" typed while saving"));

        // The tick comes once the quiet period the typing started has ended,
        // the editor still open.
        ASSERT_TRUE(editor);
        ASSERT_TRUE(app->FileKeeper->Dirty);
        app->SetAvoidCPU(false);
        app->FileKeeper->Event_Action();
        deliver();
        EXPECT_FALSE(app->FileKeeper->Dirty) << "the tick did not save";
        EXPECT_TRUE(fileText().contains("s4 changed"));
        ASSERT_TRUE(editor) << "the tick closed the editor";
        EXPECT_EQ(list->CommentEditingTextArea, editor);
        EXPECT_EQ(editor->taEdit()->toPlainText(), QStringLiteral("s1 typed while saving"));

        if (row.escape)
            QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
        else
            list->CloseCommentEditing();
        EXPECT_TRUE(waitUntil([&] { return !list->CommentEditingTextArea; }));
        deliver();
        EXPECT_EQ(s->Comment(), QStringLiteral("s1 typed while saving"));
        EXPECT_TRUE(app->FileKeeper->Dirty) << "the typed notes are not owed to the file";
        app->SetAvoidCPU(false);
        app->FileKeeper->Event_Action();
        EXPECT_TRUE(fileText().contains("s1 typed while saving"));

        // Read back without a save of its own: what the ticks wrote.
        File::CloseWithoutSaving(false);
        deliver();
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        deliver();
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), QStringLiteral("s1 typed while saving"));
        back->SetComment(QStringLiteral("s1"));
        if (const auto s4 = noted(QStringLiteral("s4 changed")))
            s4->SetComment(QStringLiteral("s4"));
        deliver();
    }
}
