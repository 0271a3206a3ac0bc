// Lengths typed into the duration field by users of other number formats:
// a decimal comma is a decimal point in the hours typed; the length read is
// the one meant, and an arrow step goes on from it.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/ScopedLocale.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

namespace {

class DurationsTypedInOtherLocales : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        arrows = new DurationAdjustmentArrows(window.get());
        arrows->hide();
        field = new MainDurationEditing(window.get());
        field->setGeometry(10, 10, 120, 22);
    }
    void TearDown() override {
        KeyState::setSources({}, {});
        SessionFieldsFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DurationAdjustmentArrows* arrows = nullptr;
    MainDurationEditing* field = nullptr;
};

TEST_F(DurationsTypedInOtherLocales, ACommaIsTheDecimalMarkOfTheHoursTyped) {
    const struct {
        const char* locale;
        const char* typed;
        int64_t seconds;
    } rows[] = {
        {"de_DE", "1,5", 5400},   {"de_DE", "0,25", 900},   {"de_DE", "2,75", 9900}, {"de_DE", "1,5h", 5400},
        {"de_DE", "12,50", 45000}, {"de_DE", "1:30", 5400}, {"de_DE", "1h30", 5400}, {"de_DE", "90", 5400},
        {"fr_FR", "1,5", 5400},   {"fr_FR", "1h30", 5400}, {"en_IN", "1.5", 5400},
        {"ja_JP", "1:30", 5400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(QString::fromUtf8(row.typed));
        ASSERT_TRUE(field->Dirty);
        field->UpdateSession();
        flush();
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(s->ExpenseAmount(), Currency()) << "a length is no amount";
        EXPECT_EQ(dialogs.beeps, 0);

        // Up from the text as typed: one minute more than what was read.
        field->AdjustDuration(60);
        flush();
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds + 60);
        dialogs.beeps = 0;
    }
}

}  // namespace
