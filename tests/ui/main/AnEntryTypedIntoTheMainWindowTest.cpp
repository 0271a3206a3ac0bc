// A session entered after the fact in the main window's editing area: the
// day stepped in the date field, the range typed in the start-end field and
// the notes typed, stored as one entry when the user is done, with the day,
// clock times and notes as entered, in the store and handed on for saving.
#include "tests/ui/main/MainWindowWorld.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"

#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QTest>

namespace {

using AnEntryTypedIntoTheMainWindow = MainWindowWorld;

// C17, C1, C27: the day stepped back over the year's turn, "9-5" typed,
// notes typed; Done stores the entry.
TEST_F(AnEntryTypedIntoTheMainWindow, DayRangeAndNotesReachTheStoredSession) {
    clock->setNow(wallClockMs(QDate(2027, 1, 1), QTime(8, 30)));
    auto* w = new MainWindow(design);
    w->resize(900, 600);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    flush();
    w->TheUIState()->SetMainAreaShowingAdd(true);
    w->TheUIState()->Update(false);
    flush();
    auto s = w->GetCurrentSession();
    ASSERT_TRUE(s);
    auto* day = w->ControlAs<DateTextField>(QStringLiteral("tDate"));
    auto* times = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
    ASSERT_TRUE(day->isVisible());
    EXPECT_TRUE(day->KeyDown(KeyCodes::Down, Qt::NoModifier));
    TypeOver(times, QStringLiteral("9-5"));
    auto* notes = w->ControlAs<MainComment>(QStringLiteral("taMainComment"));
    auto* editor = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    notes->TabInto();
    ASSERT_TRUE(editor->hasFocus());
    TypeText(editor, QStringLiteral("Year-end close"));
    flush();
    clearRecorders();
    w->bDone_ButtonPushed();
    flush();
    if (s->BusIfAny())
        s->Bus()->ProcessQueue(true);

    ASSERT_EQ(app->SessionKeeper->GetSession(s->UID), s) << "the entry is stored";
    EXPECT_EQ(localText(s->TheDate()), wallClockText(QDate(2026, 12, 31), QTime(9, 0)));
    EXPECT_EQ(s->GetTimeUnrounded(), 8 * 3600);
    EXPECT_EQ(s->Comment(), QStringLiteral("Year-end close"));
    EXPECT_TRUE(recorded.posted.contains(s->UID)) << "handed on for saving and the cloud";
    delete w;
}

}  // namespace
