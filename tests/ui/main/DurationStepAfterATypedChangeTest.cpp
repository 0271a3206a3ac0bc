// An arrow step in the duration field just after a change was typed there
// ("+15m", "-15m"): the step goes on from the length the change gives, the
// hour the session held is kept, and a change written when the field was
// left is not added a second time.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/ScopedLocale.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/controls/KeyCodes.h"
#include "ui/main/MainDurationEditing.h"

namespace {

class DurationStepAfterATypedChange : public SessionFieldsFixture {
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

TEST_F(DurationStepAfterATypedChange, TheStepGoesOnFromTheLengthTheChangeGives) {
    const struct {
        const char* name;
        const char* locale;
        const char* typed;
        bool leftFirst;  // the field was left (the change written) before the step
        int key;
        int64_t seconds;  // after the step, from 1:00
        const char* shown;
    } rows[] = {
        {"+15m, then Up", "en_US", "+15m", false, KeyCodes::Up, 4560, "1h 16m"},
        {"-15m, then Up", "en_US", "-15m", false, KeyCodes::Up, 2760, "46m"},
        {"-15m, then Down", "en_US", "-15m", false, KeyCodes::Down, 2640, "44m"},
        {"+0,5 in German, then Up", "de_DE", "+0,5", false, KeyCodes::Up, 5460, "1h 31m"},
        {"+15m written on leaving, then Up", "en_US", "+15m", true, KeyCodes::Up, 4560, "1h 16m"},
        {"-15m written on leaving, then Down", "en_US", "-15m", true, KeyCodes::Down, 2640, "44m"},
        {"an absolute length, then Up", "en_US", "20m", false, KeyCodes::Up, 1260, "21m"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocale here(QString::fromLatin1(row.locale));
        // An hour from 9:00 on a day gone: no session of the last two minutes.
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(QString::fromUtf8(row.typed));
        if (row.leftFirst) {
            field->UpdateSession();
            flush();
        }
        EXPECT_TRUE(field->KeyDown(row.key, Qt::NoModifier));
        flush();
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(field->text().toStdString(), row.shown);
        EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-12-15 09:00:00"));
    }
}

// The same in amount mode: an amount typed and not yet written is where
// an Up or Down step goes on from, one unit at a time.
TEST_F(DurationStepAfterATypedChange, AnAmountStepGoesOnFromTheAmountTyped) {
    const struct {
        const char* name;
        int64_t heldCents;  // the session's amount before the typing
        const char* typed;
        int key;
        int64_t cents;  // after the step
        const char* shown;
    } rows[] = {
        {"an amount typed over a length, then Up", 0, "$12.50", KeyCodes::Up, 1350, "$13.50"},
        {"an amount typed over an amount, then Down", 500, "$12.50", KeyCodes::Down, 1150, "$11.50"},
        {"the amount shown, then Up", 500, nullptr, KeyCodes::Up, 600, "$6.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocale here(QStringLiteral("en_US"));
        app->Prefs->MoneySymbol = QStringLiteral("$");
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        if (row.heldCents)
            s->SetExpenseAmount(Currency::fromCents(row.heldCents));
        field->Init(s, arrows, &state);
        if (row.typed)
            field->setText(QString::fromUtf8(row.typed));
        EXPECT_TRUE(field->KeyDown(row.key, Qt::NoModifier));
        flush();
        EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(row.cents))
            << s->ExpenseAmount().raw();
        EXPECT_EQ(field->text().toStdString(), row.shown);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600) << "an amount leaves the length";
    }
}

}  // namespace
