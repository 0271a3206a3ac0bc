// Notes typed into the floating editor over a session's notes cell in the
// version-1 window's list, not yet left, when the user's next step in the
// window is something else: a save, closing the window, opening the project
// notes drawer, shrinking the window, a switch of project, a new session, a
// quit. The typing reaches the session (and the saved file), and no editor
// of the hidden list is left standing over the drawer.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "ui/controls/Button.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QPlainTextEdit>
#include <QTest>

#include <functional>

class ProjectWinListNotesBeingTyped : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
    void settle() { EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000)); }
    static int rowOf(SessionBox_o* list, const std::shared_ptr<Session>& session) {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->GetSession(r) == session)
                return r;
        return -1;
    }
    // The editor over the notes cell of the session's row, opened by a
    // click there; null when it did not open.
    static QPointer<ccMultiLineTextArea> editNotes(SessionBox_o* list, const std::shared_ptr<Session>& session) {
        const int at = rowOf(list, session);
        if (at < 0 || !list->EditComments(at, -1))
            return nullptr;
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        // Its deferred caret call, which would put the caret back after the
        // keys typed next.
        if (editor && !waitUntil([&] { return editor && editor->CaretPlaced; }))
            return nullptr;
        return editor;
    }
};

TEST_F(ProjectWinListNotesBeingTyped, TheTypingReachesTheSessionAndTheFile) {
    // Letters no UID holds, so that a search of the file finds only them.
    const QString typed = QStringLiteral("Called Dana re: invoice");
    struct Row {
        const char* what;
        std::function<void(ProjectWin*, QPlainTextEdit*)> step;
        // The step is a save: the file holds the typing with no save after.
        bool saves;
    };
    const Row rows[] = {
        {"Command-S in the editor",
         [](ProjectWin*, QPlainTextEdit* area) { QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier); }, true},
        {"the window closed", [](ProjectWin* w, QPlainTextEdit*) { w->close(); }, false},
        {"the drawer opened", [](ProjectWin* w, QPlainTextEdit*) { w->ButtonNotes()->Press(); }, false},
        {"the drawer opened and closed",
         [](ProjectWin* w, QPlainTextEdit*) {
             w->ButtonNotes()->Press();
             w->ButtonNotes()->Press();
         },
         false},
        {"shrunk to the strip", [](ProjectWin* w, QPlainTextEdit*) { w->ShowHide(); }, false},
        {"another project chosen",
         [this](ProjectWin* w, QPlainTextEdit*) {
             w->SetCurrentProject(app->ProjectKeeper->FindProject(QStringLiteral("Support")));
         },
         false},
        {"the New Session button", [](ProjectWin* w, QPlainTextEdit*) { w->ButtonNewSession_ButtonPushed(); }, false},
        {"a quit", [this](ProjectWin*, QPlainTextEdit*) { EXPECT_FALSE(app->Event_CancelClose()); }, true},
    };
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!first)
            startNewShell();
        first = false;
        File::FileLoaded = false;
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Support"), QString()), true,
                                          false);
        const auto session = addSession(design, 600, QString());
        const QString uid = session->GetUID();

        QPointer<ProjectWin> w = new ProjectWin(design);
        w->show();
        QApplication::setActiveWindow(w);
        settle();
        const QPointer<ccMultiLineTextArea> editor = editNotes(w->SessionBox(), session);
        ASSERT_TRUE(editor);
        QPlainTextEdit* area = editor->taEdit();
        area->setFocus();
        QTest::keyClicks(area, typed);
        ASSERT_EQ(session->Comment(), QString()) << "not yet left";

        row.step(w, area);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (row.saves) {
            EXPECT_TRUE(bytesOf(dataPath()).contains(typed.toUtf8())) << "the save holds what was typed";
        } else {
            EXPECT_EQ(session->Comment(), typed);
            if (w && w->NotesDrawerOpen)
                EXPECT_FALSE(editor && editor->isVisible()) << "a session's editor stands over the project notes";
            ASSERT_TRUE(File::SaveFile());
            EXPECT_TRUE(bytesOf(dataPath()).contains(typed.toUtf8()));
        }
        EXPECT_TRUE(bytesOf(dataPath()).contains(uid.toUtf8()));
        closeWindows();
        settle();
    }
}

// A step that gives the list a new row above the one being edited (a timer
// started from the menu, an expense added): the open editor never stands over
// another session's row while it writes into the one it was opened for.
TEST_F(ProjectWinListNotesBeingTyped, TheEditorStaysOverItsOwnSessionsRow) {
    struct Row {
        const char* what;
        std::function<void(ProjectWin*)> step;
    };
    const Row rows[] = {
        {"the Start item", [](ProjectWin* w) { EXPECT_TRUE(w->EditStartPause_Action()); }},
        {"the Start item while paused",
         [this](ProjectWin* w) {
             // A timer of its own paused first: Start then makes a new one.
             w->StartTiming(nullptr);
             advance(60);
             w->Pause(nullptr);
             settle();
             EXPECT_TRUE(w->Paused);
             w->StartTiming(nullptr);
         }},
        {"an expense added from the New Expense button",
         [](ProjectWin* w) {
             w->ButtonNewExpense_ButtonPushed();
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* e = qobject_cast<Expense_Win*>(top); e && !e->Refused() && e->isVisible()) {
                     e->Amount_f->setText(QStringLiteral("12.00"));
                     e->AddExpense();
                     delete e;
                 }
         }},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString typed = QStringLiteral("Called Dana re: invoice %1").arg(++n);
        const auto session = addSession(design, 600, QString());
        advance(600);
        QPointer<ProjectWin> w = new ProjectWin(design);
        w->show();
        QApplication::setActiveWindow(w);
        settle();
        SessionBox_o* list = w->SessionBox();
        const QPointer<ccMultiLineTextArea> editor = editNotes(list, session);
        ASSERT_TRUE(editor);
        editor->taEdit()->setFocus();
        QTest::keyClicks(editor->taEdit(), typed);
        advance(60);

        row.step(w);
        settle();
        ASSERT_TRUE(w);
        if (editor && editor->isVisible())
            EXPECT_EQ(list->GetSession(editor->Row), session) << "the editor stands over another session's row";
        list->CloseCommentEditing();
        settle();
        EXPECT_EQ(session->Comment(), typed);
        for (const auto& other : design->GetAllSessions())
            if (other != session)
                EXPECT_NE(other->Comment(), typed) << "another session took the notes";
        w->StopTiming(nullptr);
        delete w.data();
        settle();
    }
}
