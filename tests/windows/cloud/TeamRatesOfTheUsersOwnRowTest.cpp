// The signed-in user's own member record may come without an address (a new
// account's row), while her team rows hold the address she signed in with.
// Her row on the team of a project being created is still hers: it takes the
// rate she has on the client's other projects, as anyone else's row does,
// and her work on the new project bills at it.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/client/ClientKeeper.h"
#include "model/money/Number.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamRatesOfTheUsersOwnRow : public TeamWindow {
protected:
    QString storedRate(const std::shared_ptr<Project>& p, const char* email) {
        return peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE email = '%1' AND "
                                        "project_guid = '%2'")
                             .arg(QString::fromLatin1(email), p->UID()));
    }
};

// Cases C11 and C12: Ann has $40 on Acme's older project; her record has an
// address or none; the window shares a project being created, or one only
// edited (which offers no rate).
TEST_F(TeamRatesOfTheUsersOwnRow, HerRateOnTheClientsOtherProjectIsOffered) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    struct Row {
        const char* id;
        const char* ownAddress;  // Ann's member record's address
        bool isNew;
        const char* cell;      // her row's rate cell, as an amount ("" for none)
        const char* stored;    // her rate in the new project's team row
        qint64 billed;         // her hour on the new project, in cents
    };
    const Row table[] = {
        {"C11 her record has no address", "", true, "40", "4000", 4000},
        {"C11 her record's address is a blank", " ", true, "40", "4000", 4000},
        {"C11 her record has her address", "ann@example.org", true, "40", "4000", 4000},
        {"C12 an edited project, no address", "", false, "", "NULL", 2000},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        ++k;
        me->Email = QString::fromLatin1(row.ownAddress);
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme %1").arg(k));
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(20));
        auto older = newProject(QStringLiteral("Older %1").arg(k));
        older->SetClient(acme);
        shareRows(older, 400 + k, {{"ann@example.org", 1, 1, "4000"}});
        older->SyncImportEmployeeRates();
        ASSERT_EQ(older->GetEmployeeRate(me), Currency::fromUnits(40));
        advance(10);
        auto fresh = newProject(QStringLiteral("Fresh %1").arg(k));
        fresh->SetClient(acme);
        auto hers = newSession(fresh, 3600, QStringLiteral("ann's hour %1").arg(k), design);
        hers->SetEmployee(me);
        hers->UpdateRate();
        ASSERT_EQ(hers->Rate(), Currency::fromUnits(20));

        open({fresh}, row.isNew);
        const int r = team().FindRow("ann@example.org");
        ASSERT_GE(r, 0) << listRows().join('\n').toStdString();
        EXPECT_TRUE(team().Checked(r, ccAddEditTeam::kMember));
        const QString cell = team().Rate(r);
        if (*row.cell)
            EXPECT_EQ(Number::Shared().RemoveMoneyFormatting(cell),
                      Currency::fromUnits(QByteArray(row.cell).toLongLong()))
                << cell.toStdString();
        else
            EXPECT_TRUE(cell.isEmpty()) << cell.toStdString();

        // Shared with Bo, so that OK writes the new project's team rows.
        team().txtEmailAddress->setText(QStringLiteral("bo@example.org"));
        team().btnAdd->click();
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(storedRate(fresh, "ann@example.org").toStdString(), row.stored);
        EXPECT_EQ(hers->Rate(), Currency::fromCents(row.billed));
        window.reset();
    }
}

}  // namespace
