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
        SessionBox_o* list = w->SessionBox();
        int at = -1;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->GetSession(r) == session)
                at = r;
        ASSERT_GE(at, 0);
        // A click on the session's notes cell opens the editor over it.
        ASSERT_TRUE(list->EditComments(at, -1));
        const QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return editor->CaretPlaced; }));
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
