// A session entered by hand in the main window (File > New Session), its
// fields typed into and none of them left, when the run ends: the Quit
// command, and a signal from outside or the end of the desktop session
// (which quit the same way), or the main window closed first and the
// program quit after. What the user typed is the user's work: the next run
// finds the entry with the typed start, length and notes, never the
// placeholder's values and never nothing.
#include "tests/app/main/EntryFieldsFixture.h"

#include "ui/main/MainComment.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"

class EntryTypedWhenTheRunEnds : public EntryFields {
protected:
    // The program quits (the main window closed first when asked) with cloud
    // sync off, and the next run opens the data file: the visible session of
    // that UID there, null when there is none.
    std::shared_ptr<Session> afterTheEnd(const QString& uid, bool windowClosedFirst) {
        if (windowClosedFirst) {
            w->close();
            QCoreApplication::processEvents();
        }
        const auto back = afterQuitAndNextRun(uid);
        return back && !back->Invisible() ? back : nullptr;
    }
};

// 07r47-A2, A3, A7 (and the day beside them): the entry from 08:00 for an hour, then one field typed
// and still focused at the end.
TEST_F(EntryTypedWhenTheRunEnds, WhatWasTypedInAFieldNotYetLeftIsInTheNextRun) {
    struct Row {
        const char* what;
        const char* field;  // "range", "day", "duration" or "notes"
        const char* typed;
        const char* start;  // what the next run reads
        int64_t seconds;
        const char* notes;
    };
    const Row rows[] = {
        {"range typed", "range", "9:00-10:30", "2026-03-10 09:00:00 +01:00", 5400, ""},
        {"day typed", "day", "3/9/2026", "2026-03-09 08:00:00 +01:00", 3600, ""},
        {"duration typed", "duration", "1:30", "2026-03-10 08:00:00 +01:00", 5400, ""},
        {"notes typed", "notes", "Call re: <b>&</b>", "2026-03-10 08:00:00 +01:00", 3600, "Call re: <b>&</b>"},
    };
    for (bool closedFirst : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (closedFirst ? ", the main window closed first" : ", Quit"));
            closeWindows();
            startNewShell();
            ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
            app->NewDayTimer->stop();
            ASSERT_NO_FATAL_FAILURE(entryAt("2026-03-10 12:00:00 +01:00", "2026-03-10 08:00:00 +01:00", 3600));
            const QString uid = entry->UID;
            const QByteArray field(row.field);
            if (field == "range") {
                range->setFocus();
                RetypeText(range, QString::fromLatin1(row.typed));
                ASSERT_TRUE(waitUntil([&] { return range->hasFocus(); }));
            } else if (field == "day") {
                day->setFocus();
                RetypeText(day, QString::fromLatin1(row.typed));
                ASSERT_TRUE(waitUntil([&] { return day->hasFocus(); }));
            } else if (field == "duration") {
                auto* duration = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
                ASSERT_TRUE(duration);
                w->SessionTotal()->TabInto();
                ASSERT_TRUE(waitUntil([&] { return duration->hasFocus(); }));
                RetypeText(duration, QString::fromLatin1(row.typed));
            } else {
                w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
                ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
                TypeText(notes, QString::fromLatin1(row.typed));
            }
            const auto back = afterTheEnd(uid, closedFirst);
            if (!back) {
                ADD_FAILURE() << "the entry typed is not in the saved file";
                continue;
            }
            EXPECT_EQ(localText(back->TheDate()).toStdString(), row.start);
            EXPECT_EQ(back->GetTimeUnrounded(), row.seconds);
            EXPECT_EQ(back->Comment(), QString::fromLatin1(row.notes));
        }
    }
}

// 07r47-A4: an expense entry whose amount was typed and not left; and an
// entry opened and left untouched, which is no work and makes no session.
TEST_F(EntryTypedWhenTheRunEnds, AnExpenseTypedIsKeptAndAnUntouchedEntryMakesNoSession) {
    for (bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "the main window closed first" : "Quit");
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 12:00:00 +01:00"));
        ASSERT_TRUE(w->FileNewExpense_Action());
        auto* amount = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(waitUntil([&] { return amount->isVisible() && amount->hasFocus(); }));
        const QString uid = w->CurrentSession()->GetUID();
        RetypeText(amount, QStringLiteral("12.50"));
        const auto back = afterTheEnd(uid, closedFirst);
        ASSERT_TRUE(back) << "the expense typed is in the saved file";
        EXPECT_TRUE(back->IsExpense());
        EXPECT_EQ(back->ExpenseAmount(), Currency::fromCents(1250));
    }
    for (bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "untouched, the main window closed first" : "untouched, Quit");
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 12:00:00 +01:00"));
        ASSERT_TRUE(w->FileNewSession_Action());
        ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
        const QString uid = w->CurrentSession()->GetUID();
        EXPECT_FALSE(afterTheEnd(uid, closedFirst)) << "an entry nobody typed into is no session";
        int visible = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            visible += s->Invisible() || s->Deleted() ? 0 : 1;
        EXPECT_EQ(visible, 0);
    }
}

// 07r47-A6: the retroactive panel with a time typed and not confirmed when
// the run ends. "Start At" was never confirmed: no timer and no session come
// of it. "Stop At" over a running timer: the quit stops the timer, whose
// time to the quit is kept (90 minutes), the typed stop not being agreed to.
TEST_F(EntryTypedWhenTheRunEnds, ARetroactiveTimeTypedAndNotConfirmedActsOnNothing) {
    {
        SCOPED_TRACE("Start At 10 minutes ago, typed");
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 10:30:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        afterQuitAndNextRun(QString());
        int visible = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            visible += s->Invisible() || s->Deleted() ? 0 : 1;
        EXPECT_EQ(visible, 0) << "a start never confirmed makes no session";
    }
    {
        SCOPED_TRACE("Stop At 10:15 typed over a timer from 09:00, quit at 10:30");
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->NewDayTimer->stop();
        std::shared_ptr<Session> timer;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-03-10 09:00:00 +01:00", "2026-03-10 10:30:00 +01:00", timer));
        const QString uid = timer->UID;
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Stop At")));
        RetypeText(panel->tfStartTime, QStringLiteral("10:15"));
        timer.reset();
        const auto back = afterQuitAndNextRun(uid);
        ASSERT_TRUE(back) << "the timer is in the saved file";
        EXPECT_FALSE(back->IsTiming());
        EXPECT_EQ(localText(back->TheDate()).toStdString(), "2026-03-10 09:00:00 +01:00");
        EXPECT_EQ(back->GetTimeUnrounded(), 5400);
    }
}
