// The duration edit field for a user who has cleared the money symbol in the
// preferences (invoices without a sign): durations typed or stepped are still
// durations, and amounts typed with a sign are still amounts.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

class DurationsWhereNoMoneySymbolIsSet : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        savedSymbol = app->Prefs->MoneySymbol;
        app->Prefs->MoneySymbol = QString();
        arrows = new DurationAdjustmentArrows(window.get());
        arrows->hide();
        field = new MainDurationEditing(window.get());
        field->setGeometry(10, 10, 120, 22);
    }
    void TearDown() override {
        app->Prefs->MoneySymbol = savedSymbol;
        SessionFieldsFixture::TearDown();
    }

    QString savedSymbol;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DurationAdjustmentArrows* arrows = nullptr;
    MainDurationEditing* field = nullptr;
};

// C27: typed texts and steps on a one-hour session dated well before now.
TEST_F(DurationsWhereNoMoneySymbolIsSet, DurationsStayDurationsAndSignedAmountsStayAmounts) {
    struct Row {
        const char* what;
        const char* typed;  // nullptr: the Up key on the text shown
        int64_t seconds;
        qint64 cents;
    };
    const Row rows[] = {
        {"a typed clock duration", "1:30", 5400, 0},
        {"a typed duration in words", "2h 15m", 8100, 0},
        {"a relative duration", "+15m", 4500, 0},
        {"the Up key on the duration shown", nullptr, 3660, 0},
        {"an amount typed with a dollar sign", "$12.50", 3600, 1250},
        {"an amount typed with a euro sign", "\u20AC7.25", 3600, 725},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        EXPECT_FALSE(field->IsShowingExpense()) << "the field shows " << field->text().toStdString();
        if (row.typed) {
            field->setText(QString::fromUtf8(row.typed));
            if (field->Dirty)
                field->UpdateSession();
        } else {
            QTest::keyClick(field, Qt::Key_Up);
        }
        flush();
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(row.cents));
        EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-12-15 09:00:00"));
    }
}
