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

// Escape in the middle of typing drops the entry: whatever the focus moving
// on makes of the range or day still waiting in its field, nothing of the
// entry is stored or handed on, and the lists are told it went.
TEST_F(AnEntryTypedIntoTheMainWindow, EscapeWhileTypingDropsTheEntryWhole) {
    clock->setNow(wallClockMs(QDate(2026, 12, 15), QTime(14, 7)));
    for (const char* where : {"tStartEndTime", "tDate"}) {
        SCOPED_TRACE(where);
        auto* w = new MainWindow(design);
        w->resize(900, 600);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        flush();
        const int before = int(app->SessionKeeper->GetSessionCount());
        w->TheUIState()->SetMainAreaShowingAdd(true);
        w->TheUIState()->Update(false);
        flush();
        auto s = w->GetCurrentSession();
        ASSERT_TRUE(s);
        auto* field = w->ControlAs<QLineEdit>(QString::fromLatin1(where));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        TypeText(field, QString::fromLatin1(std::string(where) == "tDate" ? "Dec 3" : "9-5"));
        clearRecorders();
        QTest::keyClick(field, Qt::Key_Escape);
        flush();
        w->ControlAs<QWidget>(QStringLiteral("taMainComment"))->setFocus();
        w->setFocus();
        SendFocus(field, false);
        flush();
        if (s->BusIfAny())
            s->Bus()->ProcessQueue(true);
        EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), nullptr) << "the entry is dropped";
        EXPECT_EQ(int(app->SessionKeeper->GetSessionCount()), before);
        EXPECT_FALSE(recorded.posted.contains(s->UID)) << "nothing of the dropped entry is handed on";
        EXPECT_TRUE(onBus.deleted.contains(s->UID)) << "the lists let the entry go";
        delete w;
        flush();
    }
}

}  // namespace
