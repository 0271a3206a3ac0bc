// The start-end field against ranges written with other languages' morning
// and afternoon marks, a range to just past midnight on the 24-hour clock,
// a session longer than a day moved by a lone start or visited without a
// change, and ranges on and around the nights the clocks change in Berlin,
// typed on those nights' days and for other days on them.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartEndPastADay : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
    }
    void typeAndLeave(const std::shared_ptr<Session>& s, const QString& typed) {
        field->SetSession(s);
        TypeOver(field, typed);
        deliver(s);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// R1-R4: a session of 15 December 9:00-10:30, the clock at 14:07. A mark
// of the morning on the end keeps it in the morning of the next day, in
// whatever language the mark is written; a 0 hour is midnight, never the
// afternoon.
TEST_F(StartEndPastADay, MarksOfOtherLanguagesAndAnEndJustPastMidnight) {
    const struct {
        const char* id;
        const char* locale;  // en_GB is the 24-hour clock, en_US the 12-hour
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"R1", "en_US", "11:30 AM-12:30 PM", "15 11:30-15 12:30", 3600},
        {"R1", "en_US", "12 PM-12 AM", "15 12:00-16 00:00", 12 * 3600},
        {"R1", "en_US", "11:59 PM-12:01 AM", "15 23:59-16 00:01", 120},
        {"R2", "en_GB", "11:00-0:30", "15 11:00-16 00:30", 13 * 3600 + 30 * 60},
        {"R2", "en_GB", "11:00-00:30", "15 11:00-16 00:30", 13 * 3600 + 30 * 60},
        {"R3", "es_ES", "9-5 a. m.", "15 09:00-16 05:00", 20 * 3600},
        {"R3", "es_ES", "10 p. m.-3 a. m.", "15 22:00-16 03:00", 5 * 3600},
        {"R4", "ja_JP", "午後10:00-午前3:00", "15 22:00-16 03:00", 5 * 3600},
        {"R4", "ja_JP", "9:00-午前5:00", "15 09:00-16 05:00", 20 * 3600},
    };
    for (const auto& row : rows) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        SCOPED_TRACE(std::string(row.id) + " " + row.locale + " typed " + row.typed);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        typeAndLeave(s, QString::fromUtf8(row.typed));
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        field->SetSession(nullptr);
    }
}

// R5: a session of 26 hours, from 15 December 9:00 to 11:00 the next day
// (a timer left running over night): a lone start moves it and keeps its
// length. R6: sessions that end on the next day, visited with a key that
// changes nothing in the text (a left arrow) and left with Tab: the text
// shown is read back as the session it shows.
TEST_F(StartEndPastADay, ASessionIntoTheNextDayKeepsItsLength) {
    const struct {
        int h, mi;
        int64_t seconds;
        const char* expected;
    } visited[] = {
        {9, 0, 26 * 3600, "15 09:00-16 11:00"},
        {9, 0, 16 * 3600, "15 09:00-16 01:00"},
        {11, 0, 13 * 3600 + 30 * 60, "15 11:00-16 00:30"},
        {12, 30, 12 * 3600, "15 12:30-16 00:30"},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        SCOPED_TRACE(h24 ? "24-hour" : "12-hour");
        {
            SCOPED_TRACE("R5 a lone start typed");
            auto s = sessionAt(2026, 12, 15, 9, 0, 26 * 3600);
            typeAndLeave(s, QStringLiteral("10:00"));
            EXPECT_EQ(span(s), QStringLiteral("15 10:00-16 12:00"));
            EXPECT_EQ(s->GetTimeUnrounded(), 26 * 3600);
            field->SetSession(nullptr);
        }
        for (const auto& row : visited) {
            auto s = sessionAt(2026, 12, 15, row.h, row.mi, row.seconds);
            field->SetSession(s);
            const QString shown = field->text();
            SCOPED_TRACE("R6 " + std::string(row.expected) + " shown " + shown.toStdString() +
                         ", a left arrow, then Tab");
            SendFocus(field, true);
            QTest::keyClick(field, Qt::Key_Left);
            ASSERT_EQ(field->text(), shown);
            QTest::keyClick(field, Qt::Key_Tab);
            SendFocus(field, false);
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
}

// R7-R12: Berlin in 2026. The clocks go back at 03:00 on 25 October and
// forward at 02:00 on 29 March. A range keeps the clock times typed on its
// days, lasts the time that passes between them, and 9-5 on the Saturday
// before is nine to five on that Saturday's wall. A range typed on the
// spring night's day for another day is read on that other day, where 2:30
// exists.
TEST_F(StartEndPastADay, RangesAroundTheNightsTheClocksChange) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const struct {
        const char* id;
        int clockMo, clockD;  // the clock at 12:00 that day
        int mo, d, h, mi;     // the session's start, for 90 minutes
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {"R7", 10, 25, 10, 25, 0, 30, "1-4", "25 01:00-25 04:00", 4 * 3600},
        {"R7", 10, 25, 10, 25, 0, 30, "2:30-2:45", "25 02:30-25 02:45", 900},
        {"R8", 10, 24, 10, 24, 9, 0, "9-5", "24 09:00-24 17:00", 8 * 3600},
        {"R9", 10, 24, 10, 24, 9, 0, "23-4", "24 23:00-25 04:00", 6 * 3600},
        {"R10", 3, 28, 3, 28, 9, 0, "9-5", "28 09:00-28 17:00", 8 * 3600},
        {"R11", 3, 29, 3, 29, 0, 30, "1:30-3:30", "29 01:30-29 03:30", 3600},
        {"R12", 3, 29, 12, 15, 9, 0, "2:30-3:30", "15 02:30-15 03:30", 3600},
        {"R12", 10, 25, 12, 15, 9, 0, "2:30-2:45", "15 02:30-15 02:45", 900},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.id) + " " + row.typed + (h24 ? " (24-hour)" : " (12-hour)"));
            clock->setNow(msecs(2026, row.clockMo, row.clockD, 12, 0));
            auto s = sessionAt(2026, row.mo, row.d, row.h, row.mi, 5400);
            typeAndLeave(s, QString::fromLatin1(row.typed));
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            field->SetSession(nullptr);
        }
    }
}

}  // namespace
