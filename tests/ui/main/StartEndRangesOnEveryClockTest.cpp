// The start-end field against ranges typed on both clocks, in other locales'
// separators and digits, over midnight and over the nights the clocks
// change, and a range typed while a sync moves the session under it.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QLineEdit>

namespace {

class StartEndRanges : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 50, 100, 24);
    }
    void retype(const QString& typed) {
        field->selectAll();
        TypeText(field, typed);
    }
    // Types the text over the field's and parses it, as leaving the field does.
    void typeAndParse(const std::shared_ptr<Session>& s, const QString& typed) {
        field->SetSession(s);
        retype(typed);
        field->UpdateSessionFromUserText();
        deliver(s);
    }
    // The start and end as wall-clock texts with their days.
    static QString wall(const std::shared_ptr<Session>& s) {
        return s->TheDate().SQLDateTime().left(16) + QStringLiteral(" to ") +
               s->GetEndTimeUnrounded().SQLDateTime().left(16);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
    QLineEdit* other = nullptr;
};

// A01, A02, A03, A05, A07, A08: a session of 15 December, the clock at 14:07.
TEST_F(StartEndRanges, RangesTypedOnEachClock) {
    const struct {
        const char* id;
        bool h24;
        int startHour;
        int64_t before;
        const char* typed;
        const char* expected;
        int64_t seconds;
        bool refused = false;  // told, the session as it was
    } rows[] = {
        {"A01", true, 9, 5400, "10:00-11:45", "15 10:00-15 11:45", 6300},
        {"A01", true, 9, 5400, "23:30-0:30", "15 23:30-16 00:30", 3600},
        {"A01", true, 9, 5400, "10 \u2013 11", "15 10:00-15 11:00", 3600},
        {"A02", false, 9, 5400, "10 PM to 3AM", "15 22:00-16 03:00", 18000},
        {"A02", false, 9, 5400, "12 PM-1 PM", "15 12:00-15 13:00", 3600},
        {"A02", false, 9, 5400, "11:59 PM-12:15 AM", "15 23:59-16 00:15", 960},
        {"A03", true, 9, 5400, "9-5", "15 09:00-15 17:00", 28800},
        {"A03", false, 9, 5400, "9-5", "15 09:00-15 17:00", 28800},
        {"A03", true, 9, 5400, "11-1", "15 11:00-15 13:00", 7200},
        {"A03", true, 9, 5400, "14-13", "15 09:00-15 10:30", 5400, true},
        {"A05", true, 9, 5400, "\u0661\u0660:\u0660\u0660-\u0661\u0661:\u0663\u0660", "15 10:00-15 11:30", 5400},
        {"A05", true, 9, 5400, "\uFF11\uFF10-\uFF11\uFF11", "15 10:00-15 11:00", 3600},
        {"A07", true, 22, 14400, "23-1", "15 23:00-16 01:00", 7200},
        {"A07", true, 22, 14400, "10-11", "15 10:00-15 11:00", 3600},
        {"A08", true, 9, 5400, "13:00", "15 13:00-15 14:30", 5400},
        {"A08", false, 9, 5400, "1 PM", "15 13:00-15 14:30", 5400},
    };
    for (const auto& row : rows) {
        use24Hour(row.h24);
        SCOPED_TRACE(std::string(row.id) + " " + row.typed + (row.h24 ? " (24-hour)" : " (12-hour)"));
        auto s = sessionAt(2026, 12, 15, row.startHour, 0, row.before);
        typeAndParse(s, QString::fromUtf8(row.typed));
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        field->SetSession(nullptr);
    }
}

// A04: the separators people of other locales put between hour and minute.
TEST_F(StartEndRanges, OtherLocalesSeparatorsBetweenHourAndMinute) {
    const struct {
        const char* locale;
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"de_DE", "14.30-16.15", "15 14:30-15 16:15", 6300},
        {"fr_FR", "14h30-16h", "15 14:30-15 16:00", 5400},
        {"fr_FR", "9h-10h45", "15 09:00-15 10:45", 6300},
        {"fi_FI", "14.30-16.15", "15 14:30-15 16:15", 6300},
    };
    for (const auto& row : rows) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        typeAndParse(s, QString::fromUtf8(row.typed));
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        dialogs.asked.clear();
        field->SetSession(nullptr);
    }
}

// A06: blanks typed over the range change nothing: no write, no stamp, no post.
TEST_F(StartEndRanges, BlanksLeaveTheSessionUntouched) {
    for (const char* typed : {"   ", "\t", "\u00A0"}) {
        SCOPED_TRACE(typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        const Date stamp = s->GetLastModified();
        advance(60);
        typeAndParse(s, QString::fromUtf8(typed));
        EXPECT_EQ(span(s), QStringLiteral("15 09:00-15 10:30"));
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        EXPECT_EQ(s->GetLastModified(), stamp);
        EXPECT_TRUE(recorded.posted.isEmpty()) << recorded.posted.join(' ').toStdString();
        field->SetSession(nullptr);
    }
}

// A09, A10: the nights the clocks change in Berlin. A range is the hours the
// wall clock shows at each end; its length is the time that really passed.
TEST_F(StartEndRanges, RangesOverTheNightsTheClocksChange) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const struct {
        const char* id;
        int mo, d;
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"A09 spring", 3, 29, "1-4", "2026-03-29 01:00 to 2026-03-29 04:00", 7200},
        {"A09 spring", 3, 29, "1:30-3:30", "2026-03-29 01:30 to 2026-03-29 03:30", 3600},
        {"A10 autumn", 10, 25, "0-4", "2026-10-25 00:00 to 2026-10-25 04:00", 18000},
        {"A10 autumn", 10, 25, "1-3", "2026-10-25 01:00 to 2026-10-25 03:00", 10800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.typed);
        clock->setNow(msecs(2026, row.mo, row.d, 12, 0));
        auto s = sessionAt(2026, row.mo, row.d, 0, 0, 1800);
        typeAndParse(s, QString::fromUtf8(row.typed));
        EXPECT_EQ(wall(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        field->SetSession(nullptr);
    }
}

// A11: a range typed and left is one change: one post, the stored length
// the one the range says, the field showing it.
TEST_F(StartEndRanges, ARangeLeftIsOneChangeOfTheLengthTyped) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    showActive();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
    retype(QStringLiteral("9:15-10:50"));
    other->setFocus();
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("15 09:15-15 10:50"));
    EXPECT_EQ(s->GetTimeUnrounded(), 5700);
    EXPECT_EQ(recorded.posted, QStringList{s->UID});
    EXPECT_EQ(field->text(), QStringLiteral("09:15-10:50"));
    // Leaving a second time parses nothing again.
    clearRecorders();
    field->UpdateSessionFromUserText();
    deliver(s);
    EXPECT_TRUE(recorded.posted.isEmpty());
}

// A12: a sync moves the session while the user types a range: what the user
// typed is what stands once the field is left.
TEST_F(StartEndRanges, ARangeTypedWhileASyncMovesTheSessionStands) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    showActive();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
    retype(QStringLiteral("10-11"));
    s->Freeze = true;
    s->SetDate(wallClockDate(QDate(2026, 12, 15), QTime(8, 0)));
    s->SetTime(1800);
    s->Freeze = false;
    s->Update(false, false, std::nullopt, false);
    deliver(s);
    ASSERT_EQ(field->text(), QStringLiteral("10-11"));
    other->setFocus();
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("15 10:00-15 11:00"));
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    EXPECT_EQ(field->text(), QStringLiteral("10:00-11:00"));
}

}  // namespace

namespace {

// Added after reading (R1, R2): a running timer under the field. The field
// shows the range as it stood when it was drawn; the timer runs on while the
// user visits the field.
class StartEndOverARunningTimer : public StartEndRanges {
protected:
    // A session started at 14:00 and timing; the clock at 14:07:33.
    std::shared_ptr<Session> running() {
        auto s = sessionAt(2026, 12, 15, 14, 0, 0);
        clock->setNow(msecs(2026, 12, 15, 14, 0, 0));
        s->StartTiming(false);
        clock->setNow(msecs(2026, 12, 15, 14, 7, 33));
        deliver(s);
        clearRecorders();
        return s;
    }
};

// R1: a visit that leaves the shown text as it was (a key that reaches the
// text, such as a left arrow) 13 minutes later does not cut the timer back
// to the minute the text showed, nor stop it.
TEST_F(StartEndOverARunningTimer, AVisitLeavingTheTextAsShownKeepsTheTimerRunning) {
    for (bool play : {false, true}) {
        SCOPED_TRACE(play ? "play view" : "list view");
        state.SetMainAreaShowingPlay(play);
        auto s = running();
        field->SetSession(s);
        showActive();
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
        const QString shown = field->text();
        QTest::keyClick(field, Qt::Key_Left);
        advance(13 * 60);
        ASSERT_EQ(field->text(), shown);
        other->setFocus();
        deliver(s);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(s->TheDate().Hour(), 14);
        EXPECT_EQ(s->TheDate().Minute(), 0);
        // 14:00 to 14:20:33, the clock's moment: nothing of the run lost.
        EXPECT_EQ(s->GetTimeUnrounded(), 20 * 60 + 33);
        field->SetSession(nullptr);
        s->StopTiming(true, true);
    }
}

// R2: a start typed into a running timer, at or before now, says when the
// timing began: the timer keeps running, its time from there to now. A start
// after now keeps the timer's length.
TEST_F(StartEndOverARunningTimer, AStartTypedIntoARunningTimerRunsToNow) {
    const struct {
        const char* typed;
        bool h24;
        int hour, minute;
        int64_t seconds;
    } rows[] = {
        {"13:30", true, 13, 30, 37 * 60 + 33},   // 13:30 to 14:07:33
        {"1:30", false, 13, 30, 37 * 60 + 33},   // the afternoon's, not after now
        {"1:30 PM", false, 13, 30, 37 * 60 + 33},
        {"14:05", true, 14, 5, 2 * 60 + 33},     // later than it began, still before now
        {"14:07", true, 14, 7, 33},
        {"14:30", true, 14, 30, 7 * 60},         // after now: the length kept, to the minute
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        use24Hour(row.h24);
        auto s = running();
        field->SetSession(s);
        retype(QString::fromUtf8(row.typed));
        field->UpdateSessionFromUserText();
        deliver(s);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(s->TheDate().Hour(), row.hour);
        EXPECT_EQ(s->TheDate().Minute(), row.minute);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        // It runs on from there.
        advance(60);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds + 60);
        field->SetSession(nullptr);
        s->StopTiming(true, true);
    }
}

}  // namespace

namespace {

// Added after reading (S3): the main window moves on to another session
// while a range typed for the first waits in the field: neither session
// takes the range the user typed for the other.
TEST_F(StartEndRanges, ARangeTypedForOneSessionNeverReachesTheNext) {
    auto a = sessionAt(2026, 12, 15, 9, 0, 5400);
    auto b = sessionAt(2026, 12, 15, 15, 0, 1800);
    field->SetSession(a);
    showActive();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
    retype(QStringLiteral("10-11"));
    field->SetSession(b);
    other->setFocus();
    deliver(a);
    deliver(b);
    EXPECT_EQ(span(b), QStringLiteral("15 15:00-15 15:30"));
    EXPECT_EQ(b->GetTimeUnrounded(), 1800);
    // The first keeps its own times or takes the range typed for it.
    EXPECT_TRUE(span(a) == QStringLiteral("15 09:00-15 10:30") || span(a) == QStringLiteral("15 10:00-15 11:00"))
        << span(a).toStdString();
    EXPECT_EQ(field->text(), QStringLiteral("15:00-15:30"));
}

}  // namespace

namespace {

// Added after reading (F1): forms from other writing habits. Each is either
// read as the range it says or refused with the session as it was, never
// stored as another range.
TEST_F(StartEndRanges, OtherWritingHabitsAreReadAsMeantOrRefused) {
    const struct {
        const char* typed;
        const char* meant;
        int64_t seconds;
    } rows[] = {
        {"10:00\u301C11:00", "15 10:00-15 11:00", 3600},      // wave dash, as in Japan
        {"10:00\uFF5E11:00", "15 10:00-15 11:00", 3600},      // full-width tilde
        {"10:00\u221211:00", "15 10:00-15 11:00", 3600},      // minus sign
        {"10:00\u201411:00", "15 10:00-15 11:00", 3600},      // em dash
        {"10:00\u201011:00", "15 10:00-15 11:00", 3600},      // hyphen
        {"22-24", "15 22:00-16 00:00", 7200},                 // to midnight
        {"22:00-24:00", "15 22:00-16 00:00", 7200},
        {"10:00 bis 11:30", "15 10:00-15 11:30", 5400},
        {"10:00 \u00E0 11:30", "15 10:00-15 11:30", 5400},
        {"9:60-10", "15 09:00-15 10:30", 5400},               // no such minute: refused
        {"25-26", "15 09:00-15 10:30", 5400},                 // no such hour: refused
        {"10:00:30-11:00:45", "15 10:00-15 11:00", 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        typeAndParse(s, QString::fromUtf8(row.typed));
        const bool refused = !dialogs.asked.isEmpty();
        if (refused) {
            EXPECT_EQ(span(s), QStringLiteral("15 09:00-15 10:30"));
            EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        } else {
            EXPECT_EQ(span(s).toStdString(), row.meant);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        }
        dialogs.asked.clear();
        field->SetSession(nullptr);
    }
}

}  // namespace

namespace {

// Added after reading (T2): a range typed and then stepped with an arrow
// before leaving the field steps from the range typed, as the date,
// duration and amount fields step from what was typed.
TEST_F(StartEndRanges, AStepAfterTypingStartsFromTheRangeTyped) {
    app->Prefs->Rounding = QStringLiteral("none");
    const struct {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
        int64_t seconds;
        bool refused = false;
    } rows[] = {
        {"10-11", Qt::Key_Up, Qt::NoModifier, "15 10:05-15 11:00", 3300},
        {"10-11", Qt::Key_Down, Qt::NoModifier, "15 09:55-15 11:00", 3900},
        {"10-11", Qt::Key_Up, Qt::ShiftModifier, "15 10:00-15 11:05", 3900},
        {"13:00", Qt::Key_PageUp, Qt::NoModifier, "15 13:05-15 14:30", 5100},  // 13:00-14:30, the end shown stays
        // Refused as typed: told once, the session as it was, not stepped.
        {"14-13", Qt::Key_Up, Qt::NoModifier, "15 09:00-15 10:30", 5400, true},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " then a step");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
        retype(QString::fromUtf8(row.typed));
        QTest::keyClick(field, row.key, row.mods);
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        other->setFocus();
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected) << "leaving parses nothing again";
        field->SetSession(nullptr);
    }
}

}  // namespace

namespace {

// Added after reading (R3): a timer started at 23:50 on 15 December, timing
// at 00:20 on the 16th. A start typed for it is on the day that keeps it
// before now and less than 20 hours back.
TEST_F(StartEndOverARunningTimer, AStartTypedIntoATimerPastMidnight) {
    const struct {
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"23:30", "15 23:30-16 00:20", 50 * 60},
        {"0:05", "16 00:05-16 00:20", 15 * 60},
        {"0:20", "16 00:20-16 00:20", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto s = sessionAt(2026, 12, 15, 23, 50, 0);
        clock->setNow(msecs(2026, 12, 15, 23, 50, 0));
        s->StartTiming(false);
        clock->setNow(msecs(2026, 12, 16, 0, 20, 0));
        deliver(s);
        field->SetSession(s);
        retype(QString::fromUtf8(row.typed));
        field->UpdateSessionFromUserText();
        deliver(s);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        field->SetSession(nullptr);
        s->StopTiming(true, true);
    }
}

// Added after reading (R4): a timer that has run for more than a day, from
// 10:00 on the 14th to 14:07:33 on the 15th: a start typed earlier that day
// still runs it to now.
TEST_F(StartEndOverARunningTimer, AStartTypedIntoATimerOfMoreThanADay) {
    auto s = sessionAt(2026, 12, 14, 10, 0, 0);
    clock->setNow(msecs(2026, 12, 14, 10, 0, 0));
    s->StartTiming(false);
    clock->setNow(msecs(2026, 12, 15, 14, 7, 33));
    deliver(s);
    field->SetSession(s);
    retype(QStringLiteral("9:30"));
    field->UpdateSessionFromUserText();
    deliver(s);
    EXPECT_TRUE(s->IsTiming());
    EXPECT_EQ(span(s), QStringLiteral("14 09:30-15 14:07"));
    // 28 h 37 min 33 s.
    EXPECT_EQ(s->GetTimeUnrounded(), 28 * 3600 + 37 * 60 + 33);
    s->StopTiming(true, true);
}

}  // namespace
