// A money symbol that ends in a dot ("kr." in Denmark, "лв." in Bulgaria) is
// as often written without it ("12,50 kr"): the user's own symbol either way
// makes an amount, in the main window's duration field and in every money
// field, never a number of hours.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

namespace {
class AmountsTypedWithTheSymbolsDotLeftOut : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        arrows = new DurationAdjustmentArrows(window.get());
        arrows->hide();
        field = new MainDurationEditing(window.get());
        field->setGeometry(10, 10, 120, 22);
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DurationAdjustmentArrows* arrows = nullptr;
    MainDurationEditing* field = nullptr;
};

struct Typed {
    const char* locale;
    QString symbol;
    QString typed;
};

const Typed kTyped[] = {
    {"da_DK", QStringLiteral("kr."), QStringLiteral("kr. 12,50")},
    {"da_DK", QStringLiteral("kr."), QStringLiteral("kr 12,50")},
    {"da_DK", QStringLiteral("kr."), QStringLiteral("kr12,50")},
    {"da_DK", QStringLiteral("kr."), QStringLiteral("12,50 kr")},
    {"da_DK", QStringLiteral("kr."), QStringLiteral("12,50 kr.")},
    {"bg_BG", QStringLiteral("\u043B\u0432."), QStringLiteral("12,50 \u043B\u0432")},
    // The full-width signs and digits a Japanese or Chinese input method
    // types.
    {"en_US", QStringLiteral("$"), QStringLiteral("\uFF04\uFF11\uFF12.\uFF15\uFF10")},
    {"ja_JP", QStringLiteral("\u00A5"), QStringLiteral("\uFFE512.50")},
    {"en_GB", QStringLiteral("\u00A3"), QStringLiteral("\uFFE112.50")},
};
}  // namespace

// 13m-S1 (added after reading): an hour of work, then the amount typed into
// the duration field with the symbol, its dot left out or not.
TEST_F(AmountsTypedWithTheSymbolsDotLeftOut, TheDurationFieldTakesAnAmount) {
    for (const Typed& row : kTyped) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed.toStdString());
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        app->Prefs->MoneySymbol = row.symbol;
        dialogs.asked.clear();
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(row.typed);
        if (field->Dirty)
            field->UpdateSession();
        flush();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(1250));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600) << "not 12 h 30 min";
    }
}

// 13m-S2 (added after reading): the rate and amount sheets and the expense
// window read and accept the same texts.
TEST_F(AmountsTypedWithTheSymbolsDotLeftOut, EveryMoneyFieldReadsTheAmount) {
    Number number;
    for (const Typed& row : kTyped) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed.toStdString());
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        app->Prefs->MoneySymbol = row.symbol;
        EXPECT_TRUE(number.IsValidMoney(row.typed));
        EXPECT_EQ(number.RemoveMoneyFormatting(row.typed), Currency::fromCents(1250));
    }
}
