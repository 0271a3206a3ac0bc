// What the user is typing into the main window's fields of a running timer
// when the timer goes away or moves (deleted in the list, its project merged
// into another), and when the program quits before the field was left: the
// notes reach the session where it is now and never a deleted one, and a
// start or notes typed but not yet left reach the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QTest>
#include <QTimer>

class TimerBeingTyped : public EntryFields {
protected:
    static void deliver() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }
};

// 16r3-N3, 16r3-N4: notes typed on after the timer was deleted elsewhere, or
// after its project was merged into another.
TEST_F(TimerBeingTyped, NotesTypedOnFollowTheTimerAndNeverADeletedOne) {
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "N4 its project merged into Build" : "N3 the timer deleted");
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto build = std::make_shared<Project>(merged ? QStringLiteral("Build") : QStringLiteral("Other"), QString());
        app->ProjectKeeper->AddNewProject(build, true, false);
        ASSERT_NO_FATAL_FAILURE(timerAt("2026-03-10 09:00:00 +01:00", "2026-03-10 10:30:00 +01:00"));
        const auto timer = entry;
        const QString uid = timer->UID;
        ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }))
            << "a started timer takes its notes at once";
        TypeText(notes, QStringLiteral("first"));
        deliver();
        ASSERT_EQ(timer->Comment(), QStringLiteral("first"));
        if (merged) {
            app->ProjectKeeper->MergeProjects(build, design);
        } else {
            timer->Delete(true, nullptr, true, false);
        }
        deliver();
        if (merged)
            EXPECT_TRUE(notes->hasFocus()) << "the user goes on typing";
        // Keys the user had typed meanwhile still reach the editor.
        TypeText(notes, QStringLiteral(" more"));
        deliver();
        if (merged) {
            EXPECT_FALSE(timer->Deleted());
            EXPECT_EQ(timer->myProject(), build);
            EXPECT_EQ(timer->Comment(), QStringLiteral("first more"));
        } else {
            EXPECT_TRUE(timer->Deleted());
        }
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && s != timer && !s->Deleted())
                EXPECT_FALSE(s->Comment().contains(QStringLiteral("more"))) << "no other session takes the notes";
        if (timer->IsTiming())
            w->StopTiming(std::shared_ptr<Session>());
        const QString project = build->Name();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        const auto back = app->SessionKeeper->GetSession(uid);
        if (merged) {
            ASSERT_TRUE(back && !back->Deleted());
            EXPECT_EQ(back->Comment(), QStringLiteral("first more"));
            ASSERT_TRUE(back->myProject());
            EXPECT_EQ(back->myProject()->Name(), project);
        } else {
            EXPECT_TRUE(!back || back->Deleted()) << "the file keeps it deleted";
        }
    }
}

// 16r3-Q1, 16r3-Q3, 16r3-Q4: a start or notes typed into a running or paused
// timer's fields and not left when the program quits reach the saved file.
TEST_F(TimerBeingTyped, WhatWasTypedAndNotLeftReachesTheFileAtAQuit) {
    struct Row {
        const char* what;
        bool paused;  // paused at 10:20
        bool range;   // the start-end field, else the notes
        const char* typed;
        const char* start;  // the start the next run reads
        const char* notes;
    };
    const Row rows[] = {
        {"Q1 a start typed", false, true, "9:30", "2026-03-10 09:30:00 +01:00", ""},
        {"Q4 a start typed, paused", true, true, "9:30", "2026-03-10 09:30:00 +01:00", ""},
        {"Q3 notes typed", false, false, "late note", "2026-03-10 10:00:00 +01:00", "late note"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row a program of its own: a quit is not taken back.
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_NO_FATAL_FAILURE(timerAt("2026-03-10 10:00:00 +01:00", "2026-03-10 10:30:00 +01:00"));
        const QString uid = entry->UID;
        // A started timer takes its notes at once; the user goes on from there.
        ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
        if (row.paused) {
            clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:20:00 +01:00")));
            w->Pause(std::shared_ptr<Session>());
            QCoreApplication::processEvents();
            ASSERT_TRUE(entry->IsPaused());
            clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:30:00 +01:00")));
        }
        if (row.range) {
            RetypeText(range, QString::fromLatin1(row.typed));
            ASSERT_TRUE(waitUntil([&] { return range->hasFocus(); }));
        } else {
            TypeText(notes, QString::fromLatin1(row.typed));
        }
        const auto back = afterQuitAndNextRun(uid);
        ASSERT_TRUE(back) << "the timer is in the saved file";
        EXPECT_EQ(localText(back->TheDate()).toStdString(), row.start);
        EXPECT_EQ(back->Comment(), QString::fromLatin1(row.notes));
    }
}
