// The rate typed for one team member in the team window, saved with OK,
// against sums worked out by hand: her sessions on the project take the new
// rate (or, without one, their category's), sessions of others and sessions
// of no member keep theirs, and a project whose money the user may not see
// keeps every rate whatever the cells hold.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/ScopedLocale.h"

#include <QPushButton>

namespace {

using MemberRateSaved = TeamWindow;

TEST_F(MemberRateSaved, HerSessionsAndNoOthersFollowTheTypedRate) {
    const struct {
        const char* name;
        const char* storedEmail;  // Bo's address in the project's team rows
        const char* storedRate;   // his rate there (times 100), "" for none
        const char* boHandRate;   // a rate set by hand on his session, "" to keep the rules'
        bool seesMoney;
        bool unticked;  // his member box cleared before OK
        const char* typed;
        // Expected: his project rate ("-" none), his session's stored rate
        // and the money shown for it, his team row's rate ("none" when the
        // row is gone). A user who may not see the money is shown 0.
        const char* projectRate;
        const char* boRate;
        const char* boMoney;
        const char* rowRate;
    } cases[] = {
        {"c01 a changed rate", "bo@example.org", "5000", "", true, false, "80", "80", "80", "120", "8000"},
        {"c02 money symbol typed", "bo@example.org", "5000", "", true, false, "$75.50", "75.5", "75.5", "113.25",
         "7550"},
        {"c03 cleared: the category's rate", "bo@example.org", "5000", "", true, false, "", "-", "40", "60", "-"},
        {"c04 cleared with none set", "bo@example.org", "", "33", true, false, "", "-", "33", "49.5", "-"},
        {"c05 the same amount again", "bo@example.org", "5000", "33", true, false, "50.00", "50", "33", "49.5",
         "5000"},
        {"c06 money not seen", "bo@example.org", "5000", "", false, false, "99", "50", "50", "0", "5000"},
        {"c07 rate on an unticked row", "bo@example.org", "5000", "", true, true, "60", "60", "60", "90", "none"},
        {"c08 address stored in other letter case", "Bo@Example.org", "5000", "", true, false, "80", "80", "80",
         "120", "8000"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        auto bo = member(QByteArray::number(880 + k).constData(), "bo@example.org");
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromUnits(40));
        auto p = newProject(QStringLiteral("Site %1").arg(k));
        shareRows(p, 700 + k,
                  {{"ann@example.org", 1, 1, ""}, {QString::fromLatin1(c.storedEmail), 1, 1, c.storedRate}});
        p->SyncImportEmployeeRates();
        p->AllowedToSeeMoney = c.seesMoney;

        // 90 minutes of Bo's, 60 of Ann's (no rate of her own: the
        // category's 40), 30 of nobody's set by hand to 33.
        auto boSession = newSession(p, 5400, QStringLiteral("bo"), design);
        boSession->SetEmployee(bo);
        boSession->UpdateRate();
        if (*c.boHandRate)
            boSession->SetRate(Currency::fromUnits(QByteArray(c.boHandRate).toLongLong()));
        auto annSession = newSession(p, 3600, QStringLiteral("ann"), design);
        annSession->SetEmployee(me);
        annSession->UpdateRate();
        auto nobody = newSession(p, 1800, QStringLiteral("nobody"), design);
        nobody->SetEmployee(nullptr);
        nobody->SetRate(Currency::fromUnits(33));
        flush();

        open({p});
        const int row = team().FindRow(QString::fromLatin1(c.storedEmail));
        ASSERT_GE(row, 0) << listRows().join('\n').toStdString();
        if (c.unticked)
            team().SetChecked(row, ccAddEditTeam::kMember, false);
        team().SetRate(row, QString::fromLatin1(c.typed));
        team().lbTeam_CellAction(row, ccAddEditTeam::kRate);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        flush();

        const Currency own = p->GetEmployeeRate(bo);
        EXPECT_EQ(own == Currency::fromUnits(-1) ? QStringLiteral("-") : own.toString(),
                  QString::fromLatin1(c.projectRate));
        EXPECT_EQ(boSession->StoredRate().toString(), QString::fromLatin1(c.boRate));
        EXPECT_EQ(boSession->GetMoney(true, false).toString(), QString::fromLatin1(c.boMoney));
        EXPECT_EQ(annSession->StoredRate().toString(), QStringLiteral("40"));
        EXPECT_EQ(annSession->GetMoney(true, false).toString(), QLatin1String(c.seesMoney ? "40" : "0"));
        EXPECT_EQ(nobody->StoredRate().toString(), QStringLiteral("33"));
        const QStringList boRow = peek->rows(QStringLiteral("SELECT ifnull(rate, '-') FROM proj2emp WHERE "
                                                            "project_guid = '%1' AND lower(email) = 'bo@example.org'")
                                                 .arg(p->UID()));
        EXPECT_EQ(boRow.isEmpty() ? QStringLiteral("none") : boRow.join(','), QString::fromLatin1(c.rowRate));
        window.reset();
    }
}

// One window on two projects: the rate typed on Bo's row reaches the project
// whose money the user sees and his sessions there; the other project keeps
// his rate and his session keeps its rate. The amount is typed as the
// user's locale writes it.
TEST_F(MemberRateSaved, EachProjectOfTheWindowByItsOwnRight) {
    const struct {
        const char* name;
        const char* locale;
        const char* typed;
        bool secondSeesMoney;
        const char* first;   // his rate and stored session rate on the first project
        const char* second;  // the same on the second
    } cases[] = {
        {"c10 second project's money not seen", "en_US", "80", false, "80 80", "50 50"},
        {"c11 typed with a decimal comma", "de_DE", "80,50", true, "80.5 80.5", "80.5 80.5"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        ScopedLocale locale(QString::fromLatin1(c.locale));
        auto bo = member(QByteArray::number(980 + k).constData(), "bo@example.org");
        auto design = newCategory(QStringLiteral("Layout %1").arg(k), Currency::fromUnits(40));
        QList<std::shared_ptr<Project>> projects;
        QList<std::shared_ptr<Session>> sessions;
        for (int i = 0; i < 2; ++i) {
            auto p = newProject(QStringLiteral("Pair %1 %2").arg(k).arg(i));
            shareRows(p, 800 + 10 * k + i, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
            p->SyncImportEmployeeRates();
            p->AllowedToSeeMoney = i == 0 || c.secondSeesMoney;
            auto s = newSession(p, 3600, QStringLiteral("bo"), design);
            s->SetEmployee(bo);
            s->UpdateRate();
            projects << p;
            sessions << s;
        }
        flush();

        open(projects);
        const int row = team().FindRow(QStringLiteral("bo@example.org"));
        ASSERT_GE(row, 0) << listRows().join('\n').toStdString();
        team().SetRate(row, QString::fromLatin1(c.typed));
        team().lbTeam_CellAction(row, ccAddEditTeam::kRate);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        flush();

        const char* expected[] = {c.first, c.second};
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(projects[i]->GetEmployeeRate(bo).toString() + " " + sessions[i]->StoredRate().toString(),
                      QString::fromLatin1(expected[i]))
                << "project " << i;
        window.reset();
    }
}

// c18: the money of her rounded session at the rate typed for her: 70
// minutes round to the nearest quarter, 75 minutes, at 80 an hour 100.00;
// her session exempt from rounding bills its 70 minutes, 93.33.
TEST_F(MemberRateSaved, HerRoundedSessionBillsItsRoundedTime) {
    app->Prefs->Rounding = QStringLiteral("nearest");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundWhenUnder = QStringLiteral("down");
    app->Prefs->FixBounds();
    auto bo = member("881", "bo@example.org");
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
    auto p = newProject(QStringLiteral("Site"));
    shareRows(p, 701, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
    p->SyncImportEmployeeRates();
    auto rounded = newSession(p, 4200, QStringLiteral("rounded"), design);
    rounded->SetEmployee(bo);
    rounded->SetDoNotRound(false);
    auto exempt = newSession(p, 4200, QStringLiteral("exempt"), design);
    exempt->SetEmployee(bo);
    flush();

    open({p});
    const int row = team().FindRow(QStringLiteral("bo@example.org"));
    ASSERT_GE(row, 0);
    team().SetRate(row, QStringLiteral("80"));
    team().lbTeam_CellAction(row, ccAddEditTeam::kRate);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    flush();

    EXPECT_EQ(rounded->GetMoney(true, false).toString(), QStringLiteral("100"));
    EXPECT_EQ(exempt->GetMoney(true, false).toString(), QStringLiteral("93.33"));
}

}  // namespace
