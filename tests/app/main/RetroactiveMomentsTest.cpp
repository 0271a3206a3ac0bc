// "Start as of...", "Stop as of..." and "Switch as of..." in the real main
// window: the minutes people type, and the moment meant near midnight and on
// both nights the clocks change (Europe/Berlin), read back after a save.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/UIState.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QLabel>
#include <QTest>

using RetroactiveMoments = EntryFields;

// 13-F1: the forms of "minutes ago".
TEST_F(RetroactiveMoments, MinutesAgoReadsTheFormsPeopleType) {
    struct Row {
        const char* locale;
        const char* typed;
        const char* start;  // nullptr: the start stays where Show put it
    };
    const Row rows[] = {
        {"en_US", "90", "2025-12-15 09:00:00 +01:00"},
        {"en_US", "1.5", "2025-12-15 09:00:00 +01:00"},
        {"en_US", "1:30", "2025-12-15 09:00:00 +01:00"},
        {"en_US", "90m", "2025-12-15 09:00:00 +01:00"},
        {"en_US", "1h30", "2025-12-15 09:00:00 +01:00"},
        {"de_DE", "1,5", "2025-12-15 09:00:00 +01:00"},
        {"en_US", "\u0669\u0660", "2025-12-15 09:00:00 +01:00"},
        {"en_US", "0", nullptr},
        {"en_US", "abc", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(windowAt("2025-12-15 10:30:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("15"));
        const QString shownAtShow = panel->tfStartTime->text();
        RetypeText(panel->tfMinutes, QString::fromUtf8(row.typed));
        if (!row.start) {
            EXPECT_EQ(panel->tfStartTime->text(), shownAtShow);
            EXPECT_EQ(panel->lMinutesAgo->text(), QStringLiteral("minutes ago"));
            QTest::keyClick(panel, Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
            EXPECT_FALSE(w->CurrentSession() && w->CurrentSession()->IsTiming());
            continue;
        }
        EXPECT_EQ(panel->lMinutesAgo->text(), QStringLiteral("minutes ago (1h 30m)"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(expectTimerFrom(row.start, 5400));
    }
}

// 13-F2, 13-F3, 13-F4: "Start as of..." at night: the start lies the minutes
// typed before now, on whatever day and at whatever offset that is.
TEST_F(RetroactiveMoments, StartAsOfAtNightStartsWhenMeant) {
    struct Row {
        const char* what;
        const char* now;
        const char* minutes;    // typed into the minutes field, or
        const char* timeOfDay;  // typed into the start-time field
        const char* start;
        int64_t timed;
    };
    const Row rows[] = {
        {"minutes across midnight", "2025-12-15 00:20:00 +01:00", "45", nullptr, "2025-12-14 23:35:00 +01:00", 2700},
        {"a time of day before midnight", "2025-12-15 00:20:00 +01:00", nullptr, "23:50",
         "2025-12-14 23:50:00 +01:00", 1800},
        {"the second hour of the autumn night", "2025-10-26 02:40:00 +01:00", "30", nullptr,
         "2025-10-26 02:10:00 +01:00", 1800},
        // A time of day the clock showed twice: the latest time it showed it (15r2-T4).
        {"a time of day in the second hour of the autumn night", "2025-10-26 02:40:00 +01:00", nullptr, "2:10",
         "2025-10-26 02:10:00 +01:00", 1800},
        {"a time of day the second hour has not reached yet", "2025-10-26 02:40:00 +01:00", nullptr, "2:50",
         "2025-10-26 02:50:00 +02:00", 3000},
        {"across the missing spring hour", "2025-03-30 03:10:00 +02:00", "20", nullptr,
         "2025-03-30 01:50:00 +01:00", 1200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(windowAt(row.now));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        QLineEdit* field = row.minutes ? static_cast<QLineEdit*>(panel->tfMinutes) : panel->tfStartTime;
        RetypeText(field, QString::fromLatin1(row.minutes ? row.minutes : row.timeOfDay));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(expectTimerFrom(row.start, row.timed));
    }
}

// 13-F5, 13-F6: "Stop as of..." ends the timer at the time typed, on the
// day that time last came, in whole minutes from its start.
TEST_F(RetroactiveMoments, StopAsOfEndsWhenMeant) {
    struct Row {
        const char* what;
        const char* started;
        const char* now;
        const char* typed;
        const char* end;
        int64_t seconds;
    };
    const Row rows[] = {
        {"this morning", "2025-12-15 09:05:42 +01:00", "2025-12-15 10:30:00 +01:00", "10:20",
         "2025-12-15 10:20:42 +01:00", 4500},
        {"before midnight", "2025-12-14 23:30:00 +01:00", "2025-12-15 00:10:00 +01:00", "23:55",
         "2025-12-14 23:55:00 +01:00", 1500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> s;
        ASSERT_NO_FATAL_FAILURE(timerFrom(row.started, row.now, s));
        ASSERT_NO_FATAL_FAILURE(expectStoppedAsOf(s, row.typed, row.started, row.end, row.seconds));
    }
}

// 13-F7: "Switch as of..." ends the timer where the next one begins.
TEST_F(RetroactiveMoments, SwitchAsOfEndsOneWhereTheNextBegins) {
    std::shared_ptr<Session> first;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2025-12-15 09:05:42 +01:00", "2025-12-15 10:30:00 +01:00", first));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Switch")));
    RetypeText(panel->tfStartTime, QStringLiteral("10:20"));
    QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
    auto second = w->CurrentSession();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->IsTiming());
    EXPECT_EQ(localText(first->GetEndTimeUnrounded()), QStringLiteral("2025-12-15 10:20:42 +01:00"));
    EXPECT_EQ(first->GetTimeUnrounded(), 4500);
    EXPECT_TRUE(second->IsTiming());
    EXPECT_EQ(localText(second->TheDate()), QStringLiteral("2025-12-15 10:20:42 +01:00"));
    EXPECT_EQ(second->GetTimeUnrounded(), 558);
    w->StopTiming(std::shared_ptr<Session>());
    const QString firstUid = first->UID, secondUid = second->UID;
    EXPECT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    std::shared_ptr<Session> a, b;
    for (const auto& s : visible) {
        if (s->UID == firstUid)
            a = s;
        if (s->UID == secondUid)
            b = s;
    }
    ASSERT_TRUE(a && b);
    EXPECT_EQ(localText(a->GetEndTimeUnrounded()), QStringLiteral("2025-12-15 10:20:42 +01:00"));
    EXPECT_EQ(localText(b->TheDate()), QStringLiteral("2025-12-15 10:20:42 +01:00"));
    EXPECT_EQ(b->GetTimeUnrounded(), 558);
}
