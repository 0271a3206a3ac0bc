// The start-end field over a session of more than two days (a timer left
// running over a weekend): the field's own text visited and left, or a lone
// start typed to move the session, keeps every hour of its length.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartEndOfSessionsOfSeveralDays : public SessionFieldsFixture {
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

// L1 (a visit: a left arrow, then Tab) and L2 (a lone start typed) on
// sessions from Friday 11 December 2026 17:00 of 50, 64 and 72 hours.
TEST_F(StartEndOfSessionsOfSeveralDays, TheLengthStaysWhole) {
    const struct {
        int64_t seconds;
        const char* visited;  // L1: the session as it was
        const char* moved;    // L2: "18:00" typed
    } rows[] = {
        {50 * 3600, "11 17:00-13 19:00", "11 18:00-13 20:00"},
        {64 * 3600, "11 17:00-14 09:00", "11 18:00-14 10:00"},
        {72 * 3600, "11 17:00-14 17:00", "11 18:00-14 18:00"},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(row.seconds / 3600) + " hours" + (h24 ? " (24-hour)" : " (12-hour)"));
            {
                SCOPED_TRACE("L1 visited");
                auto s = sessionAt(2026, 12, 11, 17, 0, row.seconds);
                field->SetSession(s);
                const QString shown = field->text();
                SendFocus(field, true);
                QTest::keyClick(field, Qt::Key_Left);
                QTest::keyClick(field, Qt::Key_Tab);
                SendFocus(field, false);
                deliver(s);
                EXPECT_EQ(span(s).toStdString(), row.visited) << shown.toStdString();
                EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
                field->SetSession(nullptr);
                s->Delete(false, nullptr, true, false);
            }
            {
                SCOPED_TRACE("L2 a lone start");
                auto s = sessionAt(2026, 12, 11, 17, 0, row.seconds);
                field->SetSession(s);
                TypeOver(field, h24 ? QStringLiteral("18:00") : QStringLiteral("6:00 PM"));
                deliver(s);
                EXPECT_EQ(span(s).toStdString(), row.moved);
                EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
                field->SetSession(nullptr);
                s->Delete(false, nullptr, true, false);
            }
        }
    }
}

}  // namespace
