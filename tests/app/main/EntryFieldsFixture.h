#pragma once

// The main window's fields of a session being entered, in the real program
// (Europe/Berlin, en_US): an entry opened on Design at a given moment, the
// fields it is typed into, and the ways the user leaves a field and the
// entry.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/CalendarPicker.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>

class EntryFields : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        zone.emplace("Europe/Berlin");
        clock->followSystemZone();
        locale.emplace(QStringLiteral("en_US"));
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        // The cases move the clock to other days. The shell's check for a
        // new day would then roll the day over at whatever moment of a case
        // its timer fell, moving an untouched entry to the day's now and
        // refreshing the fields under the typing; none of these cases is
        // about that roll-over.
        app->NewDayTimer->stop();
    }
    void TearDown() override {
        RetroactiveEditMenu::PopUp = {};
        closeWindows();
        MainWindowProgram::TearDown();
        locale.reset();
        zone.reset();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<CalendarPicker*>(w) != nullptr;
    }
    // A new entry in the front window on Design at `now`, from `start` for
    // `seconds`. Call under ASSERT_NO_FATAL_FAILURE.
    void entryAt(const char* now, const char* start, int64_t seconds) {
        clock->setNow(localTextMs(QString::fromLatin1(now)));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        ASSERT_TRUE(w->FileNewSession_Action());
        ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
        entry = w->CurrentSession();
        ASSERT_TRUE(entry);
        range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
        day = w->ControlAs<DateTextField>(QStringLiteral("tDate"));
        notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
        ASSERT_TRUE(range && day && notes);
        ASSERT_TRUE(waitUntil([&] { return range->isVisible(); }));
        // As a user who clicks into the field after it showed, not within
        // the moment its showing takes the focus away.
        ASSERT_TRUE(waitUntil([&] { return !range->FocusClearPending(); }));
        entry->SetDate(localDate(QString::fromLatin1(start)));
        entry->SetTime(seconds);
        entry->Update(false, false, std::nullopt, false);
        const QString before = range->text();
        waitUntil([&] { return range->text() != before; }, 500);
    }
    // A timer the front window on Design runs from `start`, the clock then
    // at `now`, and its fields. Call under ASSERT_NO_FATAL_FAILURE.
    void timerAt(const char* start, const char* now) {
        clock->setNow(localTextMs(QString::fromLatin1(start)));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
        notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
        ASSERT_TRUE(range && notes);
        // The window settled as a person finds it: the focus it clears once
        // just after it is built has been cleared.
        for (QTimer* t : range->findChildren<QTimer*>())
            ASSERT_TRUE(waitUntil([t] { return !t->isActive(); }));
        w->StartTiming(std::shared_ptr<Session>());
        entry = w->CurrentSession();
        ASSERT_TRUE(entry && entry->IsTiming());
        clock->setNow(localTextMs(QString::fromLatin1(now)));
        ASSERT_TRUE(waitUntil([&] { return range->isVisible(); }));
    }
    // The front window on Design at `now`, idle. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void windowAt(const char* now) {
        clock->setNow(localTextMs(QString::fromLatin1(now)));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    }
    // A timer the front window on Design runs from `start`, the clock then
    // at `now`. Call under ASSERT_NO_FATAL_FAILURE.
    void timerFrom(const char* start, const char* now, std::shared_ptr<Session>& s) {
        windowAt(start);
        w->StartTiming(std::shared_ptr<Session>());
        s = w->CurrentSession();
        ASSERT_TRUE(s && s->IsTiming());
        ASSERT_EQ(localText(s->TheDate()), QString::fromLatin1(start));
        clock->setNow(localTextMs(QString::fromLatin1(now)));
    }
    // The panel started the front window's timer at `start`, `timed` seconds
    // ago (not asked when negative); the timer is then stopped and its
    // session deleted, for the next row. Call under ASSERT_NO_FATAL_FAILURE.
    void expectTimerFrom(const char* start, int64_t timed) {
        auto s = w->CurrentSession();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(start));
        if (timed >= 0)
            EXPECT_EQ(s->GetTimeUnrounded(), timed);
        w->StopTiming(std::shared_ptr<Session>());
        s->Delete(false, nullptr, false, false);
    }
    // "Stop as of..." with `typed` in its time field ends the timer `s`,
    // which began at `started`, at `end` after `seconds`; the saved file
    // holds the same. Call under ASSERT_NO_FATAL_FAILURE.
    void expectStoppedAsOf(const std::shared_ptr<Session>& s, const char* typed, const char* started, const char* end,
                           int64_t seconds) {
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Stop At")));
        RetypeText(panel->tfStartTime, QString::fromLatin1(typed));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        EXPECT_FALSE(s->IsTiming());
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(started));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(end));
        EXPECT_EQ(s->GetTimeUnrounded(), seconds);
        const auto again = readBackDesignSession(s->UID);
        ASSERT_TRUE(again);
        EXPECT_EQ(localText(again->TheDate()), QString::fromLatin1(started));
        EXPECT_EQ(again->GetTimeUnrounded(), seconds);
        again->Delete(false, nullptr, false, false);
    }
    // The program quits with cloud sync off and the next run opens the data
    // file: the session of that UID there, null when the file lacks it.
    std::shared_ptr<Session> afterQuitAndNextRun(const QString& uid) {
        app->Prefs->WinPrefSyncCloud = false;
        EXPECT_FALSE(app->Event_CancelClose());
        entry.reset();
        startAgain();
        app->Prefs->WinPrefSyncCloud = false;
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        const auto back = app->SessionKeeper->GetSession(uid);
        return back && !back->Deleted() ? back : nullptr;
    }
    // The calendar a Tab into the day field opened goes, and the entry with
    // it.
    void leaveEntry() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<CalendarPicker*>(top))
                delete top;
        QApplication::setActiveWindow(w);
        if (w && entry)
            QTest::keyClick(w, Qt::Key_Escape);
        entry.reset();
    }
    // The user goes on to the notes, or clicks elsewhere while a timer runs:
    // the field left reads its text.
    void leave(QWidget* field) {
        if (notes->isVisible())
            notes->setFocus();
        else
            field->clearFocus();
        EXPECT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    }
    // The front window's retroactive menu entry with this tag ("Start At",
    // "Stop At", "Switch") chosen; `panel` is the panel it shows. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void choose(const QString& tag) {
        RetroactiveEditMenu::PopUp = [tag](QMenu& menu) -> QAction* {
            for (QAction* a : menu.actions())
                if (RetroactiveEditMenu::TagText(a) == tag)
                    return a;
            return nullptr;
        };
        RetroactiveEditMenu::ShowMenu(w, nullptr);
        panel = w->ControlAs<RetroactiveTimeEdit>(QStringLiteral("ccRetroactiveTimeEdit"));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    }
    // The range retyped and left: the entry's start and end as local texts
    // with their offset, and its length.
    void expectRangeTyped(const char* typed, const char* start, const char* end, int64_t seconds) {
        RetypeText(range, QString::fromLatin1(typed));
        leave(range);
        EXPECT_EQ(startText(), start);
        EXPECT_EQ(endText(), end);
        EXPECT_EQ(entry->GetTimeUnrounded(), seconds);
    }
    std::string startText() const { return localText(entry->TheDate()).toStdString(); }
    std::string endText() const { return localText(entry->GetEndTimeUnrounded()).toStdString(); }

    std::optional<ScopedTZ> zone;
    std::optional<ScopedLocale> locale;
    MainWindow* w = nullptr;
    std::shared_ptr<Session> entry;
    StartEndTimeTextField* range = nullptr;
    DateTextField* day = nullptr;
    MainCommentEditing* notes = nullptr;
    RetroactiveTimeEdit* panel = nullptr;
};
