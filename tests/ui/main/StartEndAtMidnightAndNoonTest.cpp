// The start-end field at the two hours people write with a twelve or a zero:
// midnight and noon. The range the field shows for a session that starts or
// ends at midnight, typed back, is the same range on every clock; and the
// ways people type midnight ("0:00", "00:00", "00", "12 AM") mean midnight,
// never the moment the field was left.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

class StartEndAtMidnightAndNoon : public SessionFieldsFixture {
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

// A1, A2, A3: sessions of 15 December that start or end at midnight or noon,
// the clock at 14:07:33. What the field shows, typed back and left, is the
// session as it was, in the 24-hour and 12-hour locales and in locales whose
// short time writes the hour otherwise.
TEST_F(StartEndAtMidnightAndNoon, TheShownRangeTypedBackIsTheSameRange) {
    const struct {
        const char* id;
        int h, mi;
        int64_t seconds;
        const char* expected;
    } rows[] = {
        {"A1 from midnight", 0, 0, 3600, "15 00:00-15 01:00"},
        {"A1 half past midnight", 0, 30, 1800, "15 00:30-15 01:00"},
        {"A1 to midnight", 23, 0, 3600, "15 23:00-16 00:00"},
        {"A3 from noon", 12, 0, 3600, "15 12:00-15 13:00"},
        {"A3 noon to midnight", 12, 0, 12 * 3600, "15 12:00-16 00:00"},
        {"A3 half past noon", 12, 30, 1800, "15 12:30-15 13:00"},
    };
    const char* const locales[] = {"en_GB", "en_US", "de_DE", "fr_FR", "en_IN", "ja_JP"};
    for (const char* name : locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const auto& row : rows) {
            auto s = sessionAt(2026, 12, 15, row.h, row.mi, row.seconds);
            field->SetSession(s);
            const QString shown = field->text();
            SCOPED_TRACE(std::string(row.id) + " in " + name + ": \"" + shown.toStdString() + "\"");
            TypeOver(field, shown);
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            EXPECT_EQ(field->text(), shown) << "the field shows the range it was given back";
            field->SetSession(nullptr);
            s->Delete(false, nullptr, true, false);
        }
    }
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
}

// A2: midnight as people type it, on a session of 15 December 09:00-10:30.
// A start of midnight is midnight of the session's day; an end of midnight
// closes the day.
TEST_F(StartEndAtMidnightAndNoon, MidnightAsPeopleTypeIt) {
    const struct {
        bool h24;
        const char* typed;
        const char* expected;
        int64_t seconds;
    } rows[] = {
        {true, "0:00-1:00", "15 00:00-15 01:00", 3600},
        {true, "00:00-01:00", "15 00:00-15 01:00", 3600},
        {true, "00-01", "15 00:00-15 01:00", 3600},
        {true, "0-1", "15 00:00-15 01:00", 3600},
        {true, "00:00", "15 00:00-15 01:30", 5400},
        {true, "23:00-00:00", "15 23:00-16 00:00", 3600},
        {true, "22-00", "15 22:00-16 00:00", 7200},
        {false, "12:00 AM-1:00 AM", "15 00:00-15 01:00", 3600},
        {false, "12 AM-1 AM", "15 00:00-15 01:00", 3600},
        {false, "12:00 AM", "15 00:00-15 01:30", 5400},
        {false, "11:00 PM-12:00 AM", "15 23:00-16 00:00", 3600},
        {false, "12:00 PM-1:00 PM", "15 12:00-15 13:00", 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + (row.h24 ? " (24-hour)" : " (12-hour)"));
        use24Hour(row.h24);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        TypeOver(field, QString::fromLatin1(row.typed));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        field->SetSession(nullptr);
        s->Delete(false, nullptr, true, false);
    }
}

}  // namespace
