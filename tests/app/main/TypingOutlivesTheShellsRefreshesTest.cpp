// Notes being typed in the session list's cell editor while the program
// refreshes or closes its windows by itself: a full refresh, the end of a
// freeze that owes the list a reload, the new-day roll-over, a change of the
// desktop's appearance, and Remove Duplicates, which closes every window. The
// user's typing reaches the saved file whatever came in between.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"

#include "ui/controls/ccMultiLineTextArea.h"

#include <QTextCursor>

namespace {

struct Refresh {
    const char* id;
    std::function<void(Shell&, ScriptedUserDialogs&, ManualClock&)> run;
};

void PrintTo(const Refresh& r, std::ostream* os) {
    *os << r.id;
}

class TypingThroughARefresh : public HandWorkedList, public ::testing::WithParamInterface<Refresh> {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
};

TEST_P(TypingThroughARefresh, KeepsWhatWasTyped) {
    const auto s1 = noted(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    const QString uid = s1->GetUID();
    ASSERT_TRUE(selectSessions(list, {s1}));
    deliver();
    ASSERT_TRUE(list->EditComments(rowOf(list, s1), -1));
    ASSERT_TRUE(list->CommentEditingTextArea);
    auto* typing = list->CommentEditingTextArea->taEdit();
    typing->moveCursor(QTextCursor::End);
    QTest::keyClicks(typing, QStringLiteral(" late"));
    ASSERT_EQ(typing->toPlainText(), QStringLiteral("s1 late"));
    ASSERT_EQ(text(s1->Comment()), "s1") << "the typing waits in the editor";

    GetParam().run(*app, dialogs, *clock);
    deliver();

    // What the user does next: the quit, which keeps an editor still open.
    EXPECT_FALSE(app->Event_CancelClose());
    deliver();
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(text(back->Comment()), "s1 late");
    // s2 is the one other session a row below changed.
    EXPECT_TRUE(noted(QStringLiteral("s2")) || noted(QStringLiteral("s2 synced")));
}

const Refresh kRefreshes[] = {
    {"T1a a full refresh of every window", [](Shell& a, ScriptedUserDialogs&, ManualClock&) { a.UpdateAllWindows(); }},
    {"T1b a freeze that owes the list a reload, ended at once",
     [](Shell& a, ScriptedUserDialogs&, ManualClock&) {
         a.Freeze = true;
         // Another row changes meanwhile, as an inbound sync changes it.
         for (const auto& s : a.SessionKeeper->GetAllSessions())
             if (s && s->Comment() == QStringLiteral("s2"))
                 s->SetComment(QStringLiteral("s2 synced"));
         for (int i = 0; i < 5; ++i)
             QTest::qWait(10);
         a.Unfreeze(0);
     }},
    {"T1d the roll-over at four the next morning",
     [](Shell& a, ScriptedUserDialogs&, ManualClock& clock) {
         clock.setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
         a.NewDay_LastDayBroadcast = Date::now();
         clock.setNow(wallClockMs(QDate(2026, 3, 11), QTime(4, 0)));
         a.NewDayCheck();
     }},
    {"T1e the desktop's appearance changes", [](Shell& a, ScriptedUserDialogs&, ManualClock&) { a.AppearanceChanged(); }},
    {"T1f Remove Duplicates",
     [](Shell& a, ScriptedUserDialogs& dialogs, ManualClock&) {
         dialogs.answers = {UserDialogs::Answer::Action};
         EXPECT_TRUE(a.EditRemoveDuplicates_Action());
         EXPECT_EQ(dialogs.asked.last().toStdString(), "No duplicates were found.");
     }},
};

INSTANTIATE_TEST_SUITE_P(Refreshes, TypingThroughARefresh, ::testing::ValuesIn(kRefreshes));

}  // namespace
