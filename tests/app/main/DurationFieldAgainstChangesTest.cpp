// The main window's duration field in the real program while something else
// happens to the timer it edits: the timer runs on while the field shows it,
// the timer is deleted while the user types, the window closes or the
// program quits before the typed duration left the field. What the user
// typed lands on the timer they typed it for, or nowhere, and the saved file
// says so after a start on it.
#include "tests/app/main/DurationFieldOnATimer.h"

#include "integrations/globalmenus/cGlobalMenu.h"

#include <functional>

namespace {

class DurationFieldAgainstChanges : public DurationFieldOnATimer {
public:
    // A program of its own for the next row.
    void nextRow() {
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
    }
};

// A timer that ran on while its duration field was shown: an arrow step
// adds to what the timer has now, not to the figure the field took when it
// came, and gives whole minutes as every step does (case A8).
TEST_F(DurationFieldAgainstChanges, AnArrowStepAddsToTheTimeTheTimerHasRunSince) {
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int64_t seconds;  // 1h 30m 15s when the field came, 1h 40m 15s at the key
    };
    const Row rows[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier, 6060},
        {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, 9600},
        {"Down", Qt::Key_Down, Qt::NoModifier, 5940},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 5940},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(timingWithFieldFocused(5415));
        EXPECT_EQ(field->text(), QStringLiteral("1h 30m 15s"));
        advance(600);
        QTest::keyClick(field, row.key, row.modifiers);
        EXPECT_EQ(timer->GetTimeUnrounded(), row.seconds);
        EXPECT_TRUE(timer->IsTiming()) << "the timer counts on";
        w->StopTiming(std::shared_ptr<Session>());
        nextRow();
    }
}

// The timer deleted (by another window, a sync) while the user types in its
// duration field or steps it: leaving the field writes into no record, the
// deleted timer stays deleted, and no session of the typed length appears
// (case A9).
TEST_F(DurationFieldAgainstChanges, ATimerDeletedWhileItsFieldIsEditedStaysDeleted) {
    struct Row {
        const char* name;
        std::function<void(DurationFieldAgainstChanges&)> edit;
    };
    const Row rows[] = {
        {"typed 2h, then deleted, then left",
         [](DurationFieldAgainstChanges& t) {
             t.type(QStringLiteral("2h"));
             t.timer->Delete(true, nullptr, true, false);
             QCoreApplication::processEvents();
             t.leaveField();
         }},
        {"deleted, then typed 2h and left",
         [](DurationFieldAgainstChanges& t) {
             t.timer->Delete(true, nullptr, true, false);
             QCoreApplication::processEvents();
             t.type(QStringLiteral("2h"));
             t.leaveField();
         }},
        {"deleted, then stepped up an hour",
         [](DurationFieldAgainstChanges& t) {
             t.timer->Delete(true, nullptr, true, false);
             QCoreApplication::processEvents();
             QTest::keyClick(t.field, Qt::Key_Up, Qt::ShiftModifier);
             t.leaveField();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(timingWithFieldFocused(600));
        row.edit(*this);
        EXPECT_TRUE(timer->Deleted());
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr) << "the deleted timer is back in the store";
        EXPECT_EQ(strayedSessions(), QStringList());
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        EXPECT_EQ(savedSeconds(), std::vector<int64_t>{}) << "the file holds no session of Design";
        nextRow();
    }
}

// A duration typed and not yet left when the window closes or the program
// quits is the timer's duration in the saved file (case A10).
TEST_F(DurationFieldAgainstChanges, ADurationTypedBeforeACloseOrAQuitIsSaved) {
    enum class End { CloseWindow, Quit, QuitFromTheTray };
    struct Row {
        const char* name;
        End end;
    };
    const Row rows[] = {{"window closed", End::CloseWindow},
                        {"program quit", End::Quit},
                        {"Quit chosen in the tray's menu (43r2-A8)", End::QuitFromTheTray}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(timingWithFieldFocused(600));
        type(QStringLiteral("2h"));
        switch (row.end) {
        case End::CloseWindow:
            w->close();
            QCoreApplication::processEvents();
            ASSERT_TRUE(File::SaveFile());
            break;
        case End::Quit:
            ASSERT_FALSE(app->Event_CancelClose());
            startNewShell();
            break;
        case End::QuitFromTheTray:
            ASSERT_TRUE(app->GlobalMenu);
            app->GlobalMenu->MenuItemAction(QStringLiteral("Quit"), MenuTag::Of(QStringLiteral("QUIT")));
            QCoreApplication::processEvents();
            startNewShell();
            break;
        }
        EXPECT_EQ(savedSeconds(), std::vector<int64_t>{7200});
        nextRow();
    }
}

// What the field stores is what the next run reads: a huge typed duration
// either stands whole on both sides or is refused, and a visit without
// typing keeps the seconds the timer had (cases 15r2-H1, H2).
TEST_F(DurationFieldAgainstChanges, WhatTheFieldStoresIsWhatTheNextRunReads) {
    struct Row {
        const char* typed;              // nullptr: the field is visited without typing
        std::vector<int64_t> accepted;  // the seconds it may hold: typed as meant, or refused
    };
    const Row rows[] = {
        {nullptr, {3723}},
        {"2h", {7200}},
        {"99999999", {5999999940, 3723}},          // minutes
        {"9999999h", {35999996400, 3723}},         // hours
        {"+99999999", {3723 + 5999999940, 3723}},  // added
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed ? row.typed : "(visited)");
        ASSERT_NO_FATAL_FAILURE(timingWithFieldFocused(3723));
        if (row.typed)
            type(QString::fromLatin1(row.typed));
        leaveField();
        w->StopTiming(std::shared_ptr<Session>());
        const int64_t held = timer->GetTimeUnrounded();
        EXPECT_NE(std::find(row.accepted.begin(), row.accepted.end(), held), row.accepted.end()) << held;
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(savedSeconds(), std::vector<int64_t>{held});
        nextRow();
    }
}

}  // namespace
