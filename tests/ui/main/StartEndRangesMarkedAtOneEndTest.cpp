// The start-end field against ranges whose day half is written once, at the
// end ("6-8pm") or at the start ("1pm-2"), as people write an evening's
// work, and against a 24-hour range that begins in the first hour after
// midnight and ends in the hour after noon. The hours billed are the hours
// the range names.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"

#include "core/utils/UtilsDurations.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartEndRangesMarkedAtOneEnd : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state);
    }
    // A session of 15 December 9:00-10:30 with the text typed over the
    // field's own and read.
    std::shared_ptr<Session> typed(const char* text) {
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        dialogs.asked.clear();
        field->selectAll();
        TypeText(field, QString::fromUtf8(text));
        field->UpdateSessionFromUserText();
        deliver(s);
        return s;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// C32: the end's "pm" names the half of the start too when the start, read
// in the morning, would lie more than twelve hours before it; a start that
// lies before the end in the morning (11-2pm, 9-5pm, 12-5pm) stays there.
// The same on both clocks.
TEST_F(StartEndRangesMarkedAtOneEnd, AnAfternoonMarkAtTheEndCoversAStartWrittenWithout) {
    const struct {
        const char* typed;
        const char* span;
        int64_t seconds;
    } rows[] = {
        {"10-11pm", "15 22:00-15 23:00", 3600},
        {"6-8 p.m.", "15 18:00-15 20:00", 7200},
        {"7:30-9pm", "15 19:30-15 21:00", 5400},
        {"1-2 PM", "15 13:00-15 14:00", 3600},
        {"9 - 10:30 PM", "15 21:00-15 22:30", 5400},
        {"8:15 to 9:45pm", "15 20:15-15 21:45", 5400},
        {"1-11pm", "15 13:00-15 23:00", 36000},
        // The morning reading lies within twelve hours of the end: kept.
        {"11-2pm", "15 11:00-15 14:00", 10800},
        {"9-5pm", "15 09:00-15 17:00", 28800},
        {"12-5pm", "15 12:00-15 17:00", 18000},
        {"11-12pm", "15 11:00-15 12:00", 3600},
        {"1-1pm", "15 01:00-15 13:00", 43200},
        {"10-11am", "15 10:00-15 11:00", 3600},
        {"9-5 AM", "15 09:00-16 05:00", 72000},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.typed) + (h24 ? " (24-hour)" : " (12-hour)"));
            const auto s = typed(row.typed);
            EXPECT_EQ(span(s).toStdString(), row.span);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
        }
    }
}

// C34: the other way round, a start marked PM before an end written without
// a half: the end is the same afternoon's when it lies after the start
// there; an end before the start in the afternoon is the night's.
TEST_F(StartEndRangesMarkedAtOneEnd, AnAfternoonMarkAtTheStartCoversAnEndWrittenWithout) {
    const struct {
        const char* typed;
        const char* span;
        int64_t seconds;
    } rows[] = {
        {"1pm-2", "15 13:00-15 14:00", 3600},
        {"10 PM - 11", "15 22:00-15 23:00", 3600},
        {"1:30 PM-1:45", "15 13:30-15 13:45", 900},
        {"5:30 p.m. to 9", "15 17:30-15 21:00", 12600},
        // The end lies before the start in the afternoon: the night's.
        {"9 PM-5", "15 21:00-16 05:00", 28800},
        {"7pm-1", "15 19:00-16 01:00", 21600},
        // Marked morning, or marked at both ends: as written.
        {"11am-2", "15 11:00-15 14:00", 10800},
        {"10 PM to 3AM", "15 22:00-16 03:00", 18000},
        {"1 PM-2 PM", "15 13:00-15 14:00", 3600},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.typed) + (h24 ? " (24-hour)" : " (12-hour)"));
            const auto s = typed(row.typed);
            EXPECT_EQ(span(s).toStdString(), row.span);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
        }
    }
}

// C32, C34 in the locales' own day-half marks, before or after the time.
TEST_F(StartEndRangesMarkedAtOneEnd, TheLocalesOwnMarksCoverTheOtherEnd) {
    const struct {
        const char* locale;
        const char* typed;
        const char* span;
        int64_t seconds;
    } rows[] = {
        {"ko_KR", "6-\uC624\uD6C4 8:00", "15 18:00-15 20:00", 7200},
        {"ko_KR", "\uC624\uD6C4 1:00-2", "15 13:00-15 14:00", 3600},
        {"ja_JP", "6-\u5348\u5F8C8:00", "15 18:00-15 20:00", 7200},
        {"ja_JP", "\u5348\u5F8C1:00-2", "15 13:00-15 14:00", 3600},
        {"ar_EG", "\u0666-\u0668 \u0645", "15 18:00-15 20:00", 7200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        const auto s = typed(row.typed);
        EXPECT_EQ(span(s).toStdString(), row.span);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
    }
}

// C33: on a 24-hour clock 12:45 is the hour after noon; it never stands for
// 0:45, so a range from just after midnight to it is more than twelve
// hours long and kept so.
TEST_F(StartEndRangesMarkedAtOneEnd, ANoonHourEndOnATwentyFourHourClockIsNoon) {
    const struct {
        const char* locale;
        const char* typed;
        const char* span;
        int64_t seconds;
    } rows[] = {
        {"en_GB", "0:30-12:45", "15 00:30-15 12:45", 44100},
        {"en_GB", "00:00-12:30", "15 00:00-15 12:30", 45000},
        {"de_DE", "00:10-12:50", "15 00:10-15 12:50", 45600},
        {"fr_FR", "0h30-12h45", "15 00:30-15 12:45", 44100},
        // An end a 24-hour clock writes as the night's: the short range.
        {"de_DE", "00:10-00:50", "15 00:10-15 00:50", 2400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        ASSERT_TRUE(Utils::is24HourTime());
        const auto s = typed(row.typed);
        EXPECT_EQ(span(s).toStdString(), row.span);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
    }
}

}  // namespace
