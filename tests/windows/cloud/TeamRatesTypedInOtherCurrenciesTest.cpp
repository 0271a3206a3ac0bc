// A rate typed into a member's row the way money is written where the user
// lives: the user's own money symbol before or after the amount, with or
// without a blank, a symbol that itself holds a "$" or a full stop, and the
// forms that are no amount at all. Each is stored as the amount meant or
// refused with the rate message; a refused text leaves the stored rate.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/ScopedLocale.h"

namespace {

using TeamRatesTypedInOtherCurrencies = TeamWindow;

// Cases C27, C28.
TEST_F(TeamRatesTypedInOtherCurrencies, EachFormIsTheAmountMeantOrRefused) {
    auto bo = member("78", "bo@example.org");
    struct Row {
        const char* id;
        const char* locale;
        const char* symbol;    // the preferences' money symbol
        const char* typed;     // what the user types into Bo's rate cell
        const char* stored;    // Bo's stored rate afterwards ("1000" is the old one)
        bool refused;          // the rate message is shown
    };
    const Row table[] = {
        {"C27 real", "pt_BR", "R$", "R$ 1.234,56", "123456", false},
        {"C27 real after", "pt_BR", "R$", "1.234,56 R$", "123456", false},
        {"C27 franc", "de_CH", "CHF", "CHF 85.50", "8550", false},
        {"C27 krone", "da_DK", "kr.", "kr. 1.234,50", "123450", false},
        {"C27 krone after", "da_DK", "kr.", "85,50 kr.", "8550", false},
        {"C27 rupee", "en_IN", "\u20b9", "\u20b91,23,456.78", "12345678", false},
        {"C27 yen", "ja_JP", "\u00a5", "\u00a58,500", "850000", false},
        {"C27 pound", "en_GB", "\u00a3", "\u00a3 7.50", "750", false},
        {"C28 per hour", "en_US", "$", "50/h", "1000", true},
        {"C28 two amounts", "en_US", "$", "50 60", "1000", true},
        {"C28 letters", "de_DE", "\u20ac", "f\u00fcnfzig", "1000", true},
        {"C28 another symbol", "en_US", "$", "CHF 50", "1000", true},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.id) + " " + row.typed);
        ++k;
        ScopedLocale locale(QString::fromLatin1(row.locale));
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        auto p = newProject(QStringLiteral("Typed %1").arg(k));
        shareRows(p, 900 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "1000"}});
        p->SyncImportEmployeeRates();

        open({p});
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        dialogs.asked.clear();
        team().SetRate(r, QString::fromUtf8(row.typed));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        EXPECT_EQ(!dialogs.asked.isEmpty() && dialogs.asked.last().startsWith(QStringLiteral("Please enter an hourly "
                                                                                            "rate.")),
                  row.refused)
            << dialogs.asked.join('\n').toStdString();
        // OK with a refused text still in the cell saves the rest and keeps
        // the stored rate.
        window->pbOk->click();
        if (window->isVisible())
            window->pbClose->click();
        const QString stored = peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE email = "
                                                        "'bo@example.org' AND project_guid = '%1'")
                                             .arg(p->UID()));
        EXPECT_EQ(stored.toStdString(), row.stored);
        EXPECT_EQ(p->GetEmployeeRate(bo), Currency::fromCents(QByteArray(row.stored).toLongLong()));
        window.reset();
    }
}

}  // namespace
