// The main window's fields of the session being entered, in the real
// program (Europe/Berlin): the time range and the day as people type them in
// their own locale, a visit that changes no text, both nights the clocks
// change, and the notes the user did not edit, read back after a save.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QTest>

using CurrentSessionFields = EntryFields;

// 16-A1, 16-A2, 16-A3, 16-A4: the ranges people type, on an entry of
// 15 December 09:00-10:30.
TEST_F(CurrentSessionFields, TheRangeReadsTheFormsPeopleType) {
    struct Row {
        const char* locale;
        const char* typed;
        const char* start;  // nullptr: refused, the entry keeps 09:00-10:30
        const char* end;
    };
    const Row rows[] = {
        {"en_US", "9-10", "2025-12-15 09:00:00 +01:00", "2025-12-15 10:00:00 +01:00"},
        {"en_US", "10 to 11:45", "2025-12-15 10:00:00 +01:00", "2025-12-15 11:45:00 +01:00"},
        {"en_US", "10 \u2013 11", "2025-12-15 10:00:00 +01:00", "2025-12-15 11:00:00 +01:00"},
        {"en_US", "9-5", "2025-12-15 09:00:00 +01:00", "2025-12-15 17:00:00 +01:00"},
        {"en_US", "9am-5pm", "2025-12-15 09:00:00 +01:00", "2025-12-15 17:00:00 +01:00"},
        {"en_US", "22-2", "2025-12-15 22:00:00 +01:00", "2025-12-16 02:00:00 +01:00"},
        {"fr_FR", "8h15-10h45", "2025-12-15 08:15:00 +01:00", "2025-12-15 10:45:00 +01:00"},
        {"en_US", "\u0669-\u0661\u0660", "2025-12-15 09:00:00 +01:00", "2025-12-15 10:00:00 +01:00"},
        {"en_US", "13:00", "2025-12-15 13:00:00 +01:00", "2025-12-15 14:30:00 +01:00"},  // the length stays
        {"de_DE", "9-17", "2025-12-15 09:00:00 +01:00", "2025-12-15 17:00:00 +01:00"},
        // 16-A2: a long day is the day typed.
        {"en_US", "8-21", "2025-12-15 08:00:00 +01:00", "2025-12-15 21:00:00 +01:00"},
        {"en_US", "10 AM to 11 PM", "2025-12-15 10:00:00 +01:00", "2025-12-15 23:00:00 +01:00"},
        {"de_DE", "8-21", "2025-12-15 08:00:00 +01:00", "2025-12-15 21:00:00 +01:00"},
        // 16-A3: an end before the start is no range.
        {"de_DE", "14-13", nullptr, nullptr},
        // 16-A4: noon to one.
        {"en_US", "12-1", "2025-12-15 12:00:00 +01:00", "2025-12-15 13:00:00 +01:00"},
        {"en_US", "12-5pm", "2025-12-15 12:00:00 +01:00", "2025-12-15 17:00:00 +01:00"},
        {"en_US", "12am-1am", "2025-12-15 00:00:00 +01:00", "2025-12-15 01:00:00 +01:00"},
        {"de_DE", "12-13", "2025-12-15 12:00:00 +01:00", "2025-12-15 13:00:00 +01:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 5400));
        RetypeText(range, QString::fromUtf8(row.typed));
        leave(range);
        EXPECT_EQ(startText(), row.start ? row.start : "2025-12-15 09:00:00 +01:00");
        EXPECT_EQ(endText(), row.end ? row.end : "2025-12-15 10:30:00 +01:00");
        leaveEntry();
    }
}

const char* const kLocales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "fr_CH",
                                "en_IN", "ja_JP", "ar_EG", "hi_IN", "de_CH"};

// 16-A5, 16-A6: in every locale a visit that types nothing keeps the
// seconds, and the field's own text typed again is the same range.
TEST_F(CurrentSessionFields, TheRangeShownIsTheRangeKept) {
    for (const char* name : kLocales) {
        SCOPED_TRACE(name);
        ScopedLocale here(QString::fromLatin1(name));
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:05:42 +01:00", 4471));
        range->setFocus();
        QTest::keyClick(range, Qt::Key_Left);
        QTest::keyClick(range, Qt::Key_End);
        leave(range);
        EXPECT_EQ(startText(), "2025-12-15 09:05:42 +01:00");
        EXPECT_EQ(entry->GetTimeUnrounded(), 4471);
        leaveEntry();

        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:05:00 +01:00", 4500));
        const QString shown = range->text();
        RetypeText(range, shown);
        leave(range);
        EXPECT_EQ(startText(), "2025-12-15 09:05:00 +01:00") << shown.toStdString();
        EXPECT_EQ(endText(), "2025-12-15 10:20:00 +01:00") << shown.toStdString();
        leaveEntry();
    }
}

// 16-B1, 16-B2: ranges typed on the days the clocks change are the hours
// that passed.
TEST_F(CurrentSessionFields, TheRangeOnTheDaysTheClocksChange) {
    struct Row {
        const char* day;  // the entry's start, an hour long
        const char* typed;
        const char* start;
        const char* end;
        int64_t seconds;
    };
    const Row rows[] = {
        {"2025-03-30 12:00:00 +02:00", "9-17", "2025-03-30 09:00:00 +02:00", "2025-03-30 17:00:00 +02:00", 28800},
        {"2025-10-26 12:00:00 +01:00", "9-17", "2025-10-26 09:00:00 +01:00", "2025-10-26 17:00:00 +01:00", 28800},
        {"2025-10-26 12:00:00 +01:00", "1-4", "2025-10-26 01:00:00 +02:00", "2025-10-26 04:00:00 +01:00", 14400},
        {"2025-03-30 12:00:00 +02:00", "1-4", "2025-03-30 01:00:00 +01:00", "2025-03-30 04:00:00 +02:00", 7200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.day) + " " + row.typed);
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", row.day, 3600));
        expectRangeTyped(row.typed, row.start, row.end, row.seconds);
        leaveEntry();
    }
}

// 16-C1, 16-C2, 16-C5: the day people type in their own locale, Return:
// the entry moves there and keeps its time; a text that is no day leaves it.
TEST_F(CurrentSessionFields, TheDayReadsTheFormsPeopleType) {
    struct Row {
        const char* locale;
        const char* typed;
        const char* start;  // nullptr: the entry stays on 15 December
    };
    const Row rows[] = {
        {"en_US", "3/7/25", "2025-03-07 09:00:00 +01:00"},
        {"en_GB", "07/03/2025", "2025-03-07 09:00:00 +01:00"},
        {"de_DE", "07.03.25", "2025-03-07 09:00:00 +01:00"},
        {"fr_FR", "07/03/2025", "2025-03-07 09:00:00 +01:00"},
        {"fr_CH", "07.03.25", "2025-03-07 09:00:00 +01:00"},
        {"en_IN", "07/03/25", "2025-03-07 09:00:00 +01:00"},
        {"ja_JP", "2025/03/07", "2025-03-07 09:00:00 +01:00"},
        {"ar_EG", "\u0667/\u0663/\u0662\u0660\u0662\u0665", "2025-03-07 09:00:00 +01:00"},
        {"hi_IN", "7/3/25", "2025-03-07 09:00:00 +01:00"},
        {"de_CH", "07.03.25", "2025-03-07 09:00:00 +01:00"},
        {"en_US", "2025-03-07", "2025-03-07 09:00:00 +01:00"},
        {"de_DE", "2025-03-07", "2025-03-07 09:00:00 +01:00"},
        {"ja_JP", "2025-03-07", "2025-03-07 09:00:00 +01:00"},
        {"de_DE", "31.13.", nullptr},
        {"en_US", "abc", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
        RetypeText(day, QString::fromUtf8(row.typed));
        QTest::keyClick(day, Qt::Key_Return);
        EXPECT_EQ(startText(), row.start ? row.start : "2025-12-15 09:00:00 +01:00");
        EXPECT_EQ(entry->GetTimeUnrounded(), 3600);
        leaveEntry();
    }
}

// 16-C3: Return on the day as the field shows it keeps the day, in every
// locale, this year's and another year's.
TEST_F(CurrentSessionFields, TheDayShownIsTheDayKept) {
    for (const char* name : kLocales) {
        for (const char* start : {"2025-12-11 09:00:00 +01:00", "2024-02-29 09:00:00 +01:00"}) {
            SCOPED_TRACE(std::string(name) + " " + start);
            ScopedLocale here(QString::fromLatin1(name));
            ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", start, 3600));
            RetypeText(day, QString::fromLatin1(start).left(10));
            QTest::keyClick(day, Qt::Key_Return);
            ASSERT_EQ(startText(), start);
            const QString shown = day->text();
            day->setFocus();
            QTest::keyClick(day, Qt::Key_Return);
            EXPECT_EQ(startText(), start) << shown.toStdString();
            leaveEntry();
        }
    }
}

// 16-D1, 16-D4: notes the user looks at, focuses and leaves are the notes
// given, character for character.
TEST_F(CurrentSessionFields, NotesLeftUntouchedStayAsTheyWere) {
    const QString rows[] = {
        QString(20000, QLatin1Char('n')),
        QStringLiteral("a\r\nb"),
        QStringLiteral("a\rb"),
        QStringLiteral("a\u2028b"),
        QStringLiteral("a\u2029b"),
        QStringLiteral("a\u00A0b"),
        QStringLiteral("\tindent"),
        QStringLiteral("=SUM(A1)"),
        QStringLiteral("<b>&amp;</b>"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD abc"),
        QString::fromUtf8("\xF0\x9D\x84\x9E start and end \xF0\x9D\x84\x9E"),
        QStringLiteral("trailing  "),
        QStringLiteral("Notes\u2026"),
        QStringLiteral("Notes..."),
    };
    for (const QString& given : rows) {
        SCOPED_TRACE(given.left(30).toStdString());
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
        entry->SetComment(given);
        entry->Update(false, false, std::nullopt, false);
        QCoreApplication::processEvents();
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Escape);
        EXPECT_EQ(entry->Comment(), given) << "after Escape";
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Tab);
        EXPECT_EQ(entry->Comment(), given) << "after Tab";
        leaveEntry();
    }
}

// A timer the front window on Design runs from `start`, the clock then at
// `now`. Call under ASSERT_NO_FATAL_FAILURE.
class TimerFields : public CurrentSessionFields {
protected:
    void timerAt(const char* start, const char* now) {
        clock->setNow(localTextMs(QString::fromLatin1(start)));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartTiming(std::shared_ptr<Session>());
        entry = w->CurrentSession();
        ASSERT_TRUE(entry && entry->IsTiming());
        clock->setNow(localTextMs(QString::fromLatin1(now)));
        range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
        day = w->ControlAs<DateTextField>(QStringLiteral("tDate"));
        notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
        ASSERT_TRUE(range && day && notes);
        ASSERT_TRUE(waitUntil([&] { return range->isVisible(); }));
        ASSERT_TRUE(waitUntil([&] { return !range->FocusClearPending(); }));
    }
    // Elsewhere (the session list, a sync) the timer's start moves.
    void startMovedElsewhere(const char* start) {
        entry->SetDate(localDate(QString::fromLatin1(start)));
        entry->Update(false, false, std::nullopt, false);
        QCoreApplication::processEvents();
    }
};

// 16-B3: a timer started before midnight, its range visited after it.
TEST_F(TimerFields, AVisitAfterMidnightKeepsTheTimersStart) {
    ASSERT_NO_FATAL_FAILURE(timerAt("2025-12-14 23:50:20 +01:00", "2025-12-15 00:20:05 +01:00"));
    range->setFocus();
    QTest::keyClick(range, Qt::Key_End);
    leave(range);
    EXPECT_EQ(startText(), "2025-12-14 23:50:20 +01:00");
    EXPECT_TRUE(entry->IsTiming());
}

// 16-A7: the start moved elsewhere shows in the range; text typed
// meanwhile is read when the field is left.
TEST_F(TimerFields, AStartMovedElsewhereShowsAndTypingWins) {
    ASSERT_NO_FATAL_FAILURE(timerAt("2025-12-15 09:00:00 +01:00", "2025-12-15 14:07:33 +01:00"));
    const QString before = range->text();
    startMovedElsewhere("2025-12-15 11:00:00 +01:00");
    EXPECT_TRUE(waitUntil([&] { return range->text() != before; })) << range->text().toStdString();
    EXPECT_TRUE(range->text().startsWith(QStringLiteral("11:00"))) << range->text().toStdString();

    RetypeText(range, QStringLiteral("9"));
    startMovedElsewhere("2025-12-15 12:00:00 +01:00");
    EXPECT_EQ(range->text(), QStringLiteral("9")) << "the typing stays while the field has the keys";
    leave(range);
    EXPECT_EQ(startText(), "2025-12-15 09:00:00 +01:00");
    EXPECT_TRUE(entry->IsTiming());
}

// A running timer's start retyped as a lone time of day: on a 12-hour clock
// an unmarked 1:00 to 12:59 names either half of the day, and the timer
// starts at the latest of them not after now, as "Start timer at" takes it.
// A marked time, an hour past 12 and a 24-hour clock name one hour.
TEST_F(TimerFields, ALoneStartTypedIsTheLatestOfItsHoursNotAfterNow) {
    struct Row {
        const char* locale;
        const char* typed;
        const char* start;
        const char* timerFrom = "2026-06-10 12:10:00 +02:00";
        const char* now = "2026-06-10 13:05:20 +02:00";
    };
    const Row rows[] = {
        {"en_US", "12:30", "2026-06-10 12:30:00 +02:00"},
        {"en_US", "1:00", "2026-06-10 13:00:00 +02:00"},
        {"en_US", "1:30", "2026-06-10 01:30:00 +02:00"},
        {"en_US", "11", "2026-06-10 11:00:00 +02:00"},
        {"en_US", "12:30 AM", "2026-06-10 00:30:00 +02:00"},
        {"en_US", "12:50 PM", "2026-06-10 12:50:00 +02:00"},
        {"en_US", "0:30", "2026-06-10 00:30:00 +02:00"},
        {"de_DE", "12:30", "2026-06-10 12:30:00 +02:00"},
        {"de_DE", "1:00", "2026-06-10 01:00:00 +02:00"},
        // A timer begun before midnight: the evening of its own day.
        {"en_US", "11:30", "2026-06-09 23:30:00 +02:00", "2026-06-09 23:10:00 +02:00", "2026-06-10 00:05:00 +02:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(timerAt(row.timerFrom, row.now));
        RetypeText(range, QString::fromLatin1(row.typed));
        leave(range);
        EXPECT_EQ(startText(), row.start);
        EXPECT_TRUE(entry->IsTiming());
        w->StopTiming(std::shared_ptr<Session>());
        entry->Delete(false, nullptr, false, false);
    }
}

// 16-C6, 16-C7: a day stepped in the field keeps the wall time across the
// clock changes and reaches the saved file.
TEST_F(CurrentSessionFields, ADayStepKeepsTheWallTimeAndIsSaved) {
    struct Row {
        const char* start;
        Qt::Key key;
        const char* stepped;
    };
    const Row rows[] = {
        {"2025-03-29 09:00:00 +01:00", Qt::Key_Up, "2025-03-30 09:00:00 +02:00"},
        {"2025-10-25 09:00:00 +02:00", Qt::Key_Up, "2025-10-26 09:00:00 +01:00"},
        {"2025-03-31 09:00:00 +02:00", Qt::Key_Down, "2025-03-30 09:00:00 +02:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
        RetypeText(day, QString::fromLatin1(row.start).left(10));
        leave(day);
        ASSERT_EQ(startText(), row.start);
        day->setFocus();
        QTest::keyClick(day, row.key);
        EXPECT_EQ(startText(), row.stepped);
        EXPECT_EQ(entry->GetTimeUnrounded(), 3600);
        const QString uid = entry->UID;
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
        ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() != entry; }));
        leaveEntry();
        const auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(localText(again->TheDate()).toStdString(), row.stepped);
        EXPECT_EQ(again->GetTimeUnrounded(), 3600);
        again->Delete(false, nullptr, false, false);
    }
}

// 16-C8: the next entry after one that ended past midnight starts on the
// day after, a day set by the window and not in the day field: the field
// shows that day, and the entry is saved on it.
TEST_F(CurrentSessionFields, TheNextEntryAfterMidnightStaysOnItsDay) {
    ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
    RetypeText(range, QStringLiteral("22-2"));
    leave(range);
    ASSERT_EQ(endText(), "2025-12-16 02:00:00 +01:00");
    const QString firstDay = day->text();
    const auto first = entry;
    QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() && w->CurrentSession() != entry; }));
    EXPECT_EQ(localText(first->TheDate()).toStdString(), "2025-12-15 22:00:00 +01:00");
    entry = w->CurrentSession();
    EXPECT_EQ(startText(), "2025-12-16 02:00:00 +01:00");
    EXPECT_TRUE(waitUntil([&] { return day->text() != firstDay; })) << day->text().toStdString();
    RetypeText(range, QStringLiteral("2-3"));
    leave(range);
    EXPECT_EQ(startText(), "2025-12-16 02:00:00 +01:00");
    const QString uid = entry->UID;
    QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() != entry; }));
    EXPECT_EQ(startText(), "2025-12-16 02:00:00 +01:00") << "saved on its own day";
    EXPECT_EQ(endText(), "2025-12-16 03:00:00 +01:00");
}

// 16-D2, 16-D3: under cloud sync longer notes from elsewhere stay whole when
// looked at, and what is typed past the limit is cut between characters.
TEST_F(CurrentSessionFields, NotesUnderCloudSyncAreCutOnlyWhereTyped) {
    const QString longNotes(20000, QLatin1Char('n'));
    ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
    app->Prefs->WinPrefSyncCloud = true;
    entry->SetComment(longNotes);
    entry->Update(false, false, std::nullopt, false);
    QCoreApplication::processEvents();
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_End);
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_EQ(entry->Comment().size(), 20000);
    app->Prefs->WinPrefSyncCloud = false;
    leaveEntry();

    ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
    app->Prefs->WinPrefSyncCloud = true;
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    const QString upToTheLimit = QString(14999, QLatin1Char('a')) + clef;
    notes->setFocus();
    notes->insertPlainText(upToTheLimit + QLatin1Char('b'));
    QCoreApplication::processEvents();
    const QString kept = entry->Comment();
    EXPECT_TRUE(kept == upToTheLimit || kept == QString(14999, QLatin1Char('a'))) << kept.size();
    EXPECT_FALSE(!kept.isEmpty() && kept.back().isHighSurrogate()) << "no half character";
    app->Prefs->WinPrefSyncCloud = false;
}

// 16-D7: an entry deleted while its notes are typed takes no more notes,
// and no other session does.
TEST_F(CurrentSessionFields, NotesOfAnEntryDeletedWhileTyped) {
    auto other = design->AddSession(Date::now(), 600, QStringLiteral("other"), nullptr, Currency(), Currency(),
                                    QString(), true, false, nullptr, false, QString(), true, false);
    ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("abc"));
    const QString uid = entry->UID;
    entry->Delete(false, nullptr, false, false);
    QCoreApplication::processEvents();
    QTest::keyClicks(notes, QStringLiteral("more"));
    EXPECT_EQ(other->Comment(), QStringLiteral("other"));
    ASSERT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    QStringList notesAfter;
    for (const auto& s : visible) {
        EXPECT_NE(s->UID, uid) << "the deleted entry stays deleted";
        notesAfter << s->Comment();
    }
    EXPECT_TRUE(notesAfter.contains(QStringLiteral("other"))) << notesAfter.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(notesAfter.join(QString()).contains(QStringLiteral("more")));
}

// 16-C4: the day field shown before midnight, Return after it: the entry
// keeps the day the field showed, in the year's last night too.
TEST_F(CurrentSessionFields, ReturnAfterMidnightKeepsTheDayShown) {
    struct Row {
        const char* shownAt;
        const char* start;
        const char* returnAt;
    };
    const Row rows[] = {
        {"2025-12-31 23:59:00 +01:00", "2025-12-31 23:00:00 +01:00", "2026-01-01 00:05:00 +01:00"},
        {"2025-12-15 23:59:00 +01:00", "2025-12-15 23:00:00 +01:00", "2025-12-16 00:05:00 +01:00"},
        {"2025-12-31 23:59:00 +01:00", "2025-12-30 23:00:00 +01:00", "2026-01-01 00:05:00 +01:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        ASSERT_NO_FATAL_FAILURE(entryAt(row.shownAt, "2025-12-01 12:00:00 +01:00", 1800));
        RetypeText(day, QString::fromLatin1(row.start).left(10));
        leave(day);
        RetypeText(range, QString::fromLatin1(row.start).mid(11, 5));
        leave(range);
        ASSERT_EQ(startText(), row.start);
        const QString shown = day->text();
        clock->setNow(localTextMs(QString::fromLatin1(row.returnAt)));
        day->setFocus();
        QTest::keyClick(day, Qt::Key_Return);
        EXPECT_EQ(startText(), row.start) << shown.toStdString();
        leaveEntry();
    }
}

// 16-C9, 16-C10: the day field's picker: "Yesterday" and "Today" move the
// entry to that day at its own time of day (the clock's hour is not the
// entry's), on the leap day too; closed without a pick it changes nothing.
// A row a run: each opens the picker of a window just brought up.
struct PickerRow {
    const char* what;
    void (*act)(CalendarPicker&);
    const char* start;
};
class PickerFields : public CurrentSessionFields, public ::testing::WithParamInterface<PickerRow> {};

TEST_P(PickerFields, ThePickerTakesTheDayAndKeepsTheTime) {
    const PickerRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(entryAt("2024-03-01 10:05:00 +01:00", "2024-03-01 12:00:00 +01:00", 3600));
    RetypeText(day, QStringLiteral("2024-02-10"));
    leave(day);
    RetypeText(range, QStringLiteral("14:37"));
    leave(range);
    ASSERT_EQ(startText(), "2024-02-10 14:37:00 +01:00");
    const auto openPicker = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CalendarPicker*>(top); p && p->isVisible())
                return p;
        return static_cast<CalendarPicker*>(nullptr);
    };
    QTest::mouseClick(day, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return openPicker() != nullptr; }));
    row.act(*openPicker());
    EXPECT_TRUE(waitUntil([&] { return openPicker() == nullptr; }));
    EXPECT_EQ(startText(), row.start);
    EXPECT_EQ(entry->GetTimeUnrounded(), 3600);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, PickerFields,
    ::testing::Values(
        PickerRow{"Yesterday", [](CalendarPicker& p) { p.YesterdayButton->click(); }, "2024-02-29 14:37:00 +01:00"},
        PickerRow{"Today", [](CalendarPicker& p) { p.TodayButton->click(); }, "2024-03-01 14:37:00 +01:00"},
        PickerRow{"Escape", [](CalendarPicker& p) { QTest::keyClick(&p, Qt::Key_Escape); },
                  "2024-02-10 14:37:00 +01:00"},
        PickerRow{"Closed", [](CalendarPicker& p) { p.close(); }, "2024-02-10 14:37:00 +01:00"}),
    [](const ::testing::TestParamInfo<PickerRow>& info) { return std::string(info.param.what); });

// 16-B4: the range's arrows on the nights the clocks change move the start
// (or with Shift the end) by the step on the wall clock, and the session is
// the time that passed between its ends.
TEST_F(CurrentSessionFields, ArrowsStepAcrossTheClockChanges) {
    struct Row {
        const char* what;
        const char* rounding;
        int increment;
        const char* start;
        int64_t seconds;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* steppedStart;
        int64_t steppedSeconds;
    };
    const Row rows[] = {
        {"no rounding, over the missing hour", "none", 0, "2025-03-30 01:57:00 +01:00", 1800, Qt::Key_Up, {},
         "2025-03-30 03:02:00 +02:00", 1500},
        {"to the quarter, into the missing hour", "down", 15, "2025-03-30 01:57:00 +01:00", 1800, Qt::Key_Up, {},
         "2025-03-30 03:00:00 +02:00", 1620},
        {"to the quarter, back in the second 2 o'clock", "down", 15, "2025-10-26 02:10:00 +01:00", 1800,
         Qt::Key_Down, {}, "2025-10-26 02:00:00 +01:00", 2400},
        {"the end over the missing hour", "none", 0, "2025-03-30 01:00:00 +01:00", 3420, Qt::Key_Up,
         Qt::ShiftModifier, "2025-03-30 01:00:00 +01:00", 3720},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", row.start, row.seconds));
        range->setFocus();
        QTest::keyClick(range, row.key, row.modifiers);
        EXPECT_EQ(startText(), row.steppedStart);
        EXPECT_EQ(entry->GetTimeUnrounded(), row.steppedSeconds);
        leaveEntry();
    }
}
