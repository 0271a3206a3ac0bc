// What the user has typed into the version-1 window when it prepares to
// close (before every save of the file, at a quit, on New File): it reaches
// the records, and a close the user cancels leaves the window as it was.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/session/Session.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projectwin/ProjectNotes_o.h"

#include <QLineEdit>

using ProjectWinTextAtAClose = ProjectWinFixture;

// Session notes typed and not yet left: the close writes them to the
// session, whether the window is in front or another window is (a quit from
// the tray, a save from the main window).
TEST_F(ProjectWinTextAtAClose, SessionNotesStillBeingTypedReachTheSession) {
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "window in front" : "another window in front");
        const auto session = newSession(design, 600, QString());
        ProjectWin* w = open();
        w->show();
        w->SetCurrentSession(session);
        flushAll();
        CommentOldVersion1* notes = w->Comment_f();
        ASSERT_TRUE(notes->isEnabled());
        w->activateWindow();
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("Called Dana"));
        QWidget other;
        if (!inFront) {
            other.show();
            other.activateWindow();
            QApplication::setActiveWindow(&other);
        }
        w->PrepareToClose();
        EXPECT_EQ(session->Comment(), QStringLiteral("Called Dana"));
        delete w;
        flushAll();
    }
}

// The file's close fails and the user cancels: the drawer that was open is
// open and usable again, not an empty panel under its header, and what is
// typed into it afterwards reaches the project.
TEST_F(ProjectWinTextAtAClose, ACancelledCloseLeavesAnOpenDrawerUsable) {
    design->SetNotes(QStringLiteral("Brief"));
    ProjectWin* w = open();
    w->show();
    w->ShowHideNotes();
    ASSERT_TRUE(w->NotesDrawerOpen);
    w->PrepareToClose();
    w->CloseCancelled();
    flushAll();
    ProjectNotes_o* area = w->ProjectNotes();
    EXPECT_TRUE(w->NotesDrawerOpen);
    EXPECT_FALSE(area->isHidden()) << "the drawer's notes area is shown again";
    EXPECT_FALSE(w->ProjectNotesHeader()->isHidden());
    EXPECT_TRUE(w->SessionBox()->isHidden());
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Brief"));

    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, QStringLiteral(" v2"));
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QStringLiteral("Brief v2"));
    EXPECT_FALSE(w->SessionBox()->isHidden());
    EXPECT_FALSE(w->Comment_f()->isHidden());
}
