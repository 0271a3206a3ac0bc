// A project being created takes, for each person put on its team, the rate
// that person already has on the client's other projects. The rate cell then
// holds that amount without a money symbol, in the form the user's locale
// writes money; whatever the locale, OK must store the same hundredths, and
// the person's work on the new project must bill at that rate.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/client/ClientKeeper.h"
#include "model/money/Number.h"
#include "tests/support/ScopedLocale.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamRatesOfANewProject : public TeamWindow {
protected:
    QString storedRate(const std::shared_ptr<Project>& p, const char* email) {
        return peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE email = '%1' AND "
                                        "project_guid = '%2'")
                             .arg(QString::fromLatin1(email), p->UID()));
    }
};

// Cases C23 to C26: Bo's rate on Acme's older project is offered for Acme's
// new one, in every locale; a person with no rate anywhere gets none; a
// project that is only edited offers nothing.
TEST_F(TeamRatesOfANewProject, TheClientsRateIsOfferedAndStoredAsTheSameAmount) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = member("78", "bo@example.org");
    struct Row {
        const char* id;
        const char* locale;
        qint64 boCents;      // Bo's rate on the client's older project, -1 for none
        bool isNew;          // the window opened for a project being created
        const char* stored;  // Bo's rate in the new project's team row
        qint64 billed;       // Bo's hour on the new project, in cents
    };
    const Row table[] = {
        {"C23 en_US", "en_US", 8000, true, "8000", 8000},
        {"C23 de_DE", "de_DE", 8000, true, "8000", 8000},
        {"C24 en_US cents", "en_US", 1234, true, "1234", 1234},
        {"C24 de_DE cents", "de_DE", 1234, true, "1234", 1234},
        {"C24 fr_FR cents", "fr_FR", 1234, true, "1234", 1234},
        {"C24 en_IN thousands", "en_IN", 123456, true, "123456", 123456},
        {"C24 de_DE thousands", "de_DE", 123456, true, "123456", 123456},
        {"C24 ar_EG cents", "ar_EG", 1234, true, "1234", 1234},
        {"C25 a rate of nothing", "en_US", 0, true, "0", 0},
        {"C25 no rate anywhere", "de_DE", -1, true, "NULL", 2000},
        {"C26 an edited project", "de_DE", 8000, false, "NULL", 2000},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        ++k;
        ScopedLocale locale(QString::fromLatin1(row.locale));
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme %1").arg(k));
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto older = newProject(QStringLiteral("Older %1").arg(k));
        older->SetClient(acme);
        shareRows(older, 300 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
        if (row.boCents >= 0)
            older->SetEmployeeRateByEmail(QStringLiteral("bo@example.org"), Currency::fromCents(row.boCents), true);
        advance(10);
        auto fresh = newProject(QStringLiteral("Fresh %1").arg(k));
        fresh->SetClient(acme);
        auto bos = newSession(fresh, 3600, QStringLiteral("bo's hour %1").arg(k), design);
        bos->SetEmployee(bo);
        bos->UpdateRate();
        ASSERT_EQ(bos->Rate(), Currency::fromUnits(20));

        open({fresh}, row.isNew);
        team().txtEmailAddress->setText(QStringLiteral("bo@example.org"));
        team().btnAdd->click();
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0) << dialogs.asked.join('\n').toStdString();
        const QString cell = team().Rate(r);
        EXPECT_FALSE(cell.contains(QLatin1Char('$'))) << cell.toStdString();
        if (row.boCents >= 0 && row.isNew)
            EXPECT_EQ(Number::Shared().RemoveMoneyFormatting(cell), Currency::fromCents(row.boCents))
                << cell.toStdString();
        else
            EXPECT_TRUE(cell.isEmpty()) << cell.toStdString();

        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(storedRate(fresh, "bo@example.org").toStdString(), row.stored) << cell.toStdString();
        EXPECT_EQ(bos->Rate(), Currency::fromCents(row.billed));
        // The older project keeps Bo's own rate.
        EXPECT_EQ(storedRate(older, "bo@example.org").toStdString(),
                  row.boCents >= 0 ? QByteArray::number(row.boCents).toStdString() : std::string("NULL"));
        window.reset();
    }
}

}  // namespace
