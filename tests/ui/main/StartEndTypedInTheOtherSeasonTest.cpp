// A range typed into the start-end field of a session of the other season
// than today's: the typed clock times are read on today's clock but placed on
// the session's own day, so neither today's offset nor the session's may
// move them by the hour (or half hour) the two seasons differ by. In either
// hemisphere: the clock matrix runs it under zones whose summer is either
// half of the year, or that have none.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartEndTypedInTheOtherSeason : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
    }
    void TearDown() override {
        field->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
};

// P1: today in July and a session of January, and the other way round; the
// session from 9:00 for an hour and a half.
TEST_F(StartEndTypedInTheOtherSeason, TypedTimesStayOnTheWallOfTheSessionsDay) {
    const struct {
        const char* id;
        QDate today;
        QDate sessionDay;
        const char* typed;
        const char* span;  // "day hh:mm-day hh:mm", as the session's own clock shows it
        QTime start;       // on the session's day, on the local clock
        int64_t seconds;
    } rows[] = {
        {"P1 July typing into January", {2026, 7, 15}, {2026, 1, 15}, "10-11", "15 10:00-15 11:00", {10, 0}, 3600},
        {"P1 July typing into January, 9-5", {2026, 7, 15}, {2026, 1, 15}, "9-5", "15 09:00-15 17:00", {9, 0}, 28800},
        {"P1 July typing into January, past midnight", {2026, 7, 15}, {2026, 1, 15}, "23-1", "15 23:00-16 01:00",
         {23, 0}, 7200},
        {"P1 July typing into January, a lone start", {2026, 7, 15}, {2026, 1, 15}, "13:00", "15 13:00-15 14:30",
         {13, 0}, 5400},
        {"P1 January typing into July", {2027, 1, 15}, {2026, 7, 15}, "10-11", "15 10:00-15 11:00", {10, 0}, 3600},
        {"P1 January typing into July, past midnight", {2027, 1, 15}, {2026, 7, 15}, "22:30-0:15",
         "15 22:30-16 00:15", {22, 30}, 6300},
        {"P1 January typing into July, a lone start", {2027, 1, 15}, {2026, 7, 15}, "7:45", "15 07:45-15 09:15",
         {7, 45}, 5400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + ": " + row.typed);
        clock->setNow(wallClockMs(row.today, QTime(14, 7, 33)));
        auto s = sessionAt(row.sessionDay.year(), row.sessionDay.month(), row.sessionDay.day(), 9, 0, 5400);
        field->SetSession(s);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        TypeText(field, QString::fromLatin1(row.typed));
        field->UpdateSessionFromUserText();
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.span);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        const qint64 meant = wallClockDateTime(row.sessionDay, row.start).toSecsSinceEpoch();
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), meant) << "the moment the session's day showed that time";
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        // The field's own text, typed again, is the same range.
        const QString shown = field->text();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        TypeText(field, shown);
        field->UpdateSessionFromUserText();
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.span) << shown.toStdString();
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), meant);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        field->SetSession(nullptr);
    }
}

}  // namespace
