// While cloud sync is on the cloud holds 15,000 characters of a session's
// notes, an emoji outside the Basic Multilingual Plane counting as one. The
// session notes field (here a report window's) and the editor over a notes
// cell of the main window's list both stop what is pasted there at that
// count, alike, without splitting a character and without cutting notes
// already longer that the user did not touch. Read back from the saved file.
#include "tests/app/main/ReportWindowOn.h"

#include "ui/controls/ccMultiLineTextArea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTextCursor>

namespace {

class NotesEditorsCloudLimit : public ReportWindowOn {
protected:
    void SetUp() override {
        ReportWindowOn::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        ReportWindowOn::TearDown();
    }

    // Pastes at the end of s's notes in the main window list's cell editor
    // and closes it with Escape.
    void pasteInTheCellEditor(const std::shared_ptr<Session>& s, const QString& pasted) {
        ASSERT_TRUE(selectSessions(list, {s}));
        deliver();
        ASSERT_TRUE(list->EditComments(rowOf(list, s), -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return editor->CaretPlaced; }));
        auto* typing = editor->taEdit();
        typing->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(typing, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(typing, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));
        deliver();
    }
    // Pastes at the end of s's notes in a report window's notes field and
    // selects another session, which saves them.
    void pasteInTheNotesField(const std::shared_ptr<Session>& s, const QString& pasted) {
        ASSERT_NO_FATAL_FAILURE(openReportOn(s));
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(selectSessions(box, {noted(QStringLiteral("s2"))}));
        deliver();
        delete report.data();
    }
};

// L1-L5 (L5: the list's editor alike, A7): s1's notes (limits in
// characters, as the cloud counts them), what is pasted at their end in
// either editor, and the notes saved.
TEST_F(NotesEditorsCloudLimit, PastingStopsAt15000CharactersInEveryEditor) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* what;
        bool cloud;
        QString notes;
        QString pasted;
        QString expected;
    } rows[] = {
        {"L1 20,000 pasted, cloud on", true, QStringLiteral("s1"), QString(20000, QLatin1Char('x')),
         QStringLiteral("s1") + QString(14998, QLatin1Char('x'))},
        // Characters as the cloud counts them: a character of two halves is
        // one, kept or held back whole.
        {"L2 a character of two halves as the last one", true, QString(14999, QLatin1Char('a')),
         smile + QStringLiteral("b"), QString(14999, QLatin1Char('a')) + smile},
        {"L2 a character of two halves past the limit", true, QString(14999, QLatin1Char('a')),
         QStringLiteral("b") + smile, QString(14999, QLatin1Char('a')) + QStringLiteral("b")},
        {"L3 cloud off: no limit", false, QStringLiteral("s1"), QString(20000, QLatin1Char('x')),
         QStringLiteral("s1") + QString(20000, QLatin1Char('x'))},
        {"L4 notes already longer keep their whole text", true, QString(16000, QLatin1Char('n')), QStringLiteral("!"),
         QString(16000, QLatin1Char('n'))},
        {"L5 emoji only: 15,000 of them are 15,000 characters", true, QString(), smile.repeated(15010),
         smile.repeated(15000)},
    };
    for (const auto& r : rows) {
        for (bool cellEditor : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (cellEditor ? ", the list's cell editor" : ", the notes field"));
            auto s = noted(QStringLiteral("s1"));
            ASSERT_TRUE(s);
            const QString uid = s->GetUID();
            s->SetComment(r.notes);
            deliver();
            if (cellEditor) {
                // The list shows the notes set here before its editor opens
                // on them.
                ASSERT_NO_FATAL_FAILURE(reopen());
                s = app->SessionKeeper->GetSession(uid);
                ASSERT_TRUE(s);
            }
            app->Prefs->WinPrefSyncCloud = r.cloud;
            if (cellEditor)
                ASSERT_NO_FATAL_FAILURE(pasteInTheCellEditor(s, r.pasted));
            else
                ASSERT_NO_FATAL_FAILURE(pasteInTheNotesField(s, r.pasted));
            EXPECT_EQ(s->Comment().size(), r.expected.size()) << "UTF-16 units";
            EXPECT_TRUE(s->Comment() == r.expected);
            // The file is opened again as without cloud sync (which would
            // sign in first); the limit is the editor's, the file keeps what
            // it got.
            app->Prefs->WinPrefSyncCloud = false;
            ASSERT_NO_FATAL_FAILURE(reopen());
            auto back = app->SessionKeeper->GetSession(uid);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->Comment() == r.expected) << back->Comment().size() << " units";
            back->SetComment(QStringLiteral("s1"));
            deliver();
        }
    }
}

}  // namespace
