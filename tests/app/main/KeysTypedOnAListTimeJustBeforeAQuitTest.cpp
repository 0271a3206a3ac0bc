// A key typed on a highlighted time of a session in the main window's list
// a moment before the program quits: the key reaches the arrows through the
// list's bus a little later, and the quit comes first. What was typed is
// the user's change all the same and is in the file the next run opens.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"

#include "ui/controls/ChangeArrows.h"
#include "ui/sessionlist/ColumnList.h"

#include <QTest>

namespace {

using KeysTypedJustBeforeAQuit = HandWorkedList;

// Q1-Q4: s1 (09:00, 50 min, unrounded) with one part highlighted, one key typed, the
// program quits before the list's bus has run.
TEST_F(KeysTypedJustBeforeAQuit, TheKeyIsInTheFileTheNextRunOpens) {
    const struct {
        const char* id;
        int part;  // the walk's code in the start-end cell; 0: the duration's hours
        const char* key;
        int64_t seconds;  // s1's own length in the next run
    } rows[] = {
        {"Q1 \"5\" on the end's minutes: ends 09:05", 6, "5", 5 * 60},
        {"Q2 \"8\" on the start's hour: starts 08:00", 2, "8", 110 * 60},
        {"Q3 \"2\" on the duration's hours: 2:50", 0, "2", 170 * 60},
        {"Q4 up on the end's hour: ends 10:50", 5, "\x1e", 110 * 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        const auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        const QString uid = s1->GetUID();
        // Its own 50 minutes shown, not the quarter hour they round up to.
        s1->SetDoNotRound(true);
        ASSERT_TRUE(selectSessions(list, {s1}));
        deliver();
        const int row = rowOf(list, s1);
        ASSERT_GE(row, 0);
        list->setFocus();
        list->ClickedRow = row;
        if (r.part == 0)
            list->SetHighlightTimeHours(row);
        else
            list->ClickStartEndTime(1000, row, int(list->ColumnList->StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        if (r.key[0] == '\x1e')
            QTest::keyClick(list, Qt::Key_Up);
        else
            QTest::keyClicks(list, QString::fromLatin1(r.key));
        EXPECT_FALSE(app->Event_CancelClose());
        deliver();
        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetTimeUnrounded(), r.seconds);
        closeWindows();
        File::CloseWithoutSaving(false);
        list = nullptr;
    }
}

}  // namespace
