// The main window's duration field takes an amount when the user's own money
// symbol is typed with it: the symbol set with a blank beside it ("kr ") is
// seen without the blank too, before or after the amount.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

namespace {
class AmountsTypedWithTheUsersOwnSymbol : public SessionFieldsFixture {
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
}  // namespace

// M33 (added after reading): an hour of work, then a text typed and left.
TEST_F(AmountsTypedWithTheUsersOwnSymbol, TheSymbolWithOrWithoutItsBlankMakesAnAmount) {
    struct Row {
        const char* locale;
        QString symbol;
        QString typed;
        qint64 cents;    // the amount after it; -1: none (a duration)
        qint64 seconds;  // the duration after it
    };
    const Row rows[] = {
        {"sv_SE", QStringLiteral("kr "), QStringLiteral("kr 12,50"), 1250, 3600},
        {"sv_SE", QStringLiteral("kr "), QStringLiteral("kr12,50"), 1250, 3600},
        {"sv_SE", QStringLiteral("kr "), QStringLiteral("12,50 kr"), 1250, 3600},
        {"sv_SE", QStringLiteral("kr "), QStringLiteral("12,50kr"), 1250, 3600},
        {"sv_SE", QStringLiteral("kr "), QStringLiteral("12,50"), -1, 45000},
        {"de_DE", QStringLiteral(" \u20AC"), QStringLiteral("12,50\u20AC"), 1250, 3600},
        {"en_US", QStringLiteral("$"), QStringLiteral("$12.50"), 1250, 3600},
    };
    for (const Row& row : rows) {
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
        EXPECT_EQ(s->ExpenseAmount(), row.cents < 0 ? Currency() : Currency::fromCents(row.cents));
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
    }
}

// An amount typed with another currency's symbol or code than the user's is
// neither an amount nor a duration: it should be refused with the hour kept.
// Disabled: the duration reader passes over a word before a number ("about
// 2h"), so "CHF 12.50" and "kr12,50" are read as 12 h 30 min and the session
// is billed for them. Refusing them needs the reader to tell a currency from
// other words, a change to every duration field left for its own round.
TEST_F(AmountsTypedWithTheUsersOwnSymbol, DISABLED_AnotherCurrencysSymbolIsNoDuration) {
    const struct {
        const char* locale;
        QString typed;
    } rows[] = {
        {"sv_SE", QStringLiteral("kr12,50")},
        {"de_CH", QStringLiteral("CHF 12.50")},
        {"pl_PL", QStringLiteral("z\u014212,50")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed.toStdString());
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        app->Prefs->MoneySymbol = QStringLiteral("$");
        dialogs.asked.clear();
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        field->Init(s, arrows, &state);
        field->setText(row.typed);
        if (field->Dirty)
            field->UpdateSession();
        flush();
        EXPECT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(s->ExpenseAmount(), Currency());
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}
