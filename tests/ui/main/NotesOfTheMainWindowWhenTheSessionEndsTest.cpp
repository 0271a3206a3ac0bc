// The main window's notes while the user types in them and the session
// shown stops or goes (the Stop button, a deletion made elsewhere): what was
// typed stays with that session, and the notes area the window puts away
// does not come back over the panel shown instead.
#include "tests/ui/main/MainWindowWorld.h"
#include "tests/support/TypeText.h"

#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

#include <QTest>

namespace {

using NotesOfTheMainWindowWhenTheSessionEnds = MainWindowWorld;

// C30 and the Stop button: typing, then the session stops or is deleted.
TEST_F(NotesOfTheMainWindowWhenTheSessionEnds, TheNotesAreaStaysAwayOnceTheWindowPutsItAway) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "C30 deleted elsewhere" : "stopped");
        auto* w = new MainWindow(design);
        w->resize(900, 600);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        flush();
        auto s = newSession(design, 600, QString());
        w->StartTiming(s);
        flush();
        auto* display = w->ControlAs<MainComment>(QStringLiteral("taMainComment"));
        auto* editor = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
        ASSERT_TRUE(display->isVisible());
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
        TypeText(editor, QStringLiteral("call back"));
        flush();
        ASSERT_EQ(s->Comment(), QStringLiteral("call back"));

        if (deleted) {
            s->Delete(false, nullptr, true, false);
        } else {
            w->StopTiming(s);
        }
        flush();
        if (s->BusIfAny())
            s->Bus()->ProcessQueue(true);
        const bool shownAfter = display->isVisible() || editor->isVisible();
        // The editor's delayed hand-back, as its timer runs it.
        editor->HideControlWithDelay();
        EXPECT_EQ(display->isVisible() || editor->isVisible(), shownAfter)
            << "the notes area the window left " << (shownAfter ? "shown" : "hidden") << " is now "
            << (display->isVisible() ? "display shown" : "display hidden") << " text ["
            << display->toPlainText().toStdString() << "] current "
            << (w->GetCurrentSession() ? w->GetCurrentSession()->Comment().toStdString() : "none");
        EXPECT_EQ(s->Comment(), QStringLiteral("call back"));
        if (display->isVisible() && w->GetCurrentSession())
            EXPECT_EQ(display->toPlainText(), w->GetCurrentSession()->Comment().isEmpty()
                                                  ? MainCommentEditing::kPlaceholder
                                                  : w->GetCurrentSession()->Comment());
        delete w;
        flush();
    }
}

}  // namespace
