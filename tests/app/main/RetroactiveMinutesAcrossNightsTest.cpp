// "Stop as of..." and "Switch as of..." given as minutes ago in the real
// main window, where the time of day the start field shows does not name the
// moment alone: just after midnight (the moment lies on the day before) and
// on the nights the clocks change (that time comes twice, or the clock
// jumped over the hour). The timer ends, and the next one begins, the
// minutes typed before now, also after a save and reopen.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/RetroactiveTimeEdit.h"

#include <QTest>

class RetroactiveMinutesAcrossNights : public EntryFields {
protected:
    static std::shared_ptr<Session> find(const std::vector<std::shared_ptr<Session>>& sessions, const QString& uid) {
        for (const auto& s : sessions)
            if (s->UID == uid)
                return s;
        return nullptr;
    }
};

// 13r6-R7, R8, R9 (the stop and switch sides).
TEST_F(RetroactiveMinutesAcrossNights, TheTimerEndsTheMinutesTypedBeforeNow) {
    struct Row {
        const char* what;
        const char* mode;
        const char* started;
        const char* now;
        const char* minutes;
        const char* end;  // of the first timer; the next one's start on a switch
        int64_t seconds;  // the first timer's length
    };
    const Row rows[] = {
        // A stop keeps the seconds of the start: whole minutes.
        {"stop 15 minutes before 00:10", "Stop At", "2025-12-14 23:30:10 +01:00", "2025-12-15 00:10:00 +01:00", "15",
         "2025-12-14 23:55:10 +01:00", 1500},
        {"stop on the repeated hour", "Stop At", "2025-10-26 01:50:00 +02:00", "2025-10-26 02:10:00 +01:00", "30",
         "2025-10-26 02:40:00 +02:00", 3000},
        {"stop after the skipped hour", "Stop At", "2025-03-30 01:20:00 +01:00", "2025-03-30 03:30:00 +02:00", "30",
         "2025-03-30 03:00:00 +02:00", 2400},
        {"switch 30 minutes before 00:20", "Switch", "2025-12-14 23:00:00 +01:00", "2025-12-15 00:20:00 +01:00", "30",
         "2025-12-14 23:50:00 +01:00", 3000},
        {"switch on the repeated hour", "Switch", "2025-10-26 02:30:00 +02:00", "2025-10-26 02:20:00 +01:00", "30",
         "2025-10-26 02:50:00 +02:00", 1200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> first;
        ASSERT_NO_FATAL_FAILURE(timerFrom(row.started, row.now, first));
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(row.mode)));
        RetypeText(panel->tfMinutes, QString::fromLatin1(row.minutes));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
        EXPECT_FALSE(first->IsTiming());
        EXPECT_EQ(localText(first->TheDate()), QString::fromLatin1(row.started)) << "the start stays";
        EXPECT_EQ(localText(first->GetEndTimeUnrounded()), QString::fromLatin1(row.end));
        EXPECT_EQ(first->GetTimeUnrounded(), row.seconds);

        const bool switched = QString::fromLatin1(row.mode) == QLatin1String("Switch");
        std::shared_ptr<Session> next = w->CurrentSession();
        if (switched) {
            ASSERT_TRUE(next);
            ASSERT_NE(next, first);
            EXPECT_TRUE(next->IsTiming());
            EXPECT_EQ(localText(next->TheDate()), QString::fromLatin1(row.end)) << "begins where the first ends";
            EXPECT_EQ(next->GetTimeUnrounded(), 1800);
            w->StopTiming(std::shared_ptr<Session>());
        }
        const QString firstUid = first->UID;
        const QString nextUid = switched ? next->UID : QString();
        EXPECT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
        const auto a = find(visible, firstUid);
        ASSERT_TRUE(a);
        EXPECT_EQ(localText(a->TheDate()), QString::fromLatin1(row.started));
        EXPECT_EQ(a->GetTimeUnrounded(), row.seconds);
        if (switched) {
            const auto b = find(visible, nextUid);
            ASSERT_TRUE(b);
            EXPECT_EQ(localText(b->TheDate()), QString::fromLatin1(row.end));
            b->Delete(false, nullptr, false, false);
        }
        a->Delete(false, nullptr, false, false);
    }
}

// 13r6-R2, R3: more forms of "minutes ago"; two times around a dash are the
// time between them, never their digits run together.
TEST_F(RetroactiveMinutesAcrossNights, MinutesAgoInMoreForms) {
    const struct {
        const char* typed;
        const char* start;
    } rows[] = {
        {"1h 30m", "2025-12-15 09:00:00 +01:00"}, {"-30", "2025-12-15 10:00:00 +01:00"},
        {"+30", "2025-12-15 10:00:00 +01:00"},    {"9-10", "2025-12-15 09:30:00 +01:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        clock->setNow(localTextMs(QStringLiteral("2025-12-15 10:30:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        RetypeText(panel->tfMinutes, QString::fromLatin1(row.typed));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(expectTimerFrom(row.start, -1));
    }
}
