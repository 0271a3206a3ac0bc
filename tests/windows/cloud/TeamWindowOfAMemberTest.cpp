// The project team window on a member's copy: Bo (501) owns "Shared" and
// Ann, signed in here, is on its team with the rights Bo gave her. What she
// may not do must not happen however the list's boxes and cells change
// (a click, the keyboard, a rate cell reached with Tab), nor after a sync has
// taken a right away while her window was open; and a team she may change
// stays Bo's project.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>

namespace {

class TeamWindowOfAMember : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        app->Prefs->MoneySymbol = QStringLiteral("$");
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
    }
    void TearDown() override {
        window.reset();
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        shared.reset();
        TeamWindow::TearDown();
    }
    // Bo's project arrives with Ann's rights (others, rates: "1" or "0") and
    // Bo's own rate of 50.00 on it.
    void sharedWithAnn(const char* others, const char* rates) {
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'bo@x.org', 9, '1', '1', '5000'), "
                           "('P-shared', 'ann@example.org', 9, '%1', '%2', NULL)")
                .arg(QString::fromLatin1(others), QString::fromLatin1(rates)),
            shared, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    }
    // A sync brings the statement's change to the records.
    void arrive(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(sql);
        ASSERT_TRUE(sync());
    }
    // The copy popup's row of the project, -1 when it has none.
    int copyRowOf(const std::shared_ptr<Project>& p) {
        return static_cast<int>(team().CopyRowProjects.indexOf(p));
    }
    const QStringList kBefore{"ann@example.org|9|%1|%2|-", "bo@x.org|9|1|1|5000"};
    QStringList before(const char* others, const char* rates) const {
        return {kBefore[0].arg(QString::fromLatin1(others), QString::fromLatin1(rates)), kBefore[1]};
    }
    std::shared_ptr<Project> shared;
};

// D1: Ann may neither see the team nor its rates. Whatever she
// tries (Bo's boxes clicked, an address left in the field at OK, the team of
// another of her projects copied in), OK changes nothing of Bo's team and
// asks the service nothing.
TEST_F(TeamWindowOfAMember, AMemberWithoutRightsChangesNothingOfTheTeam) {
    ASSERT_NO_FATAL_FAILURE(sharedWithAnn("0", "0"));
    ASSERT_FALSE(shared->AllowedToSeeOthers);
    auto mine = newProject("Mine");
    shareRows(mine, 12, {{"ann@example.org", 1, 1, ""}, {"cy@example.org", 1, 1, "4000"}});
    const struct {
        const char* id;
        std::function<void(TeamWindowOfAMember&)> edit;
    } cases[] = {
        {"Bo's boxes clicked",
         [](TeamWindowOfAMember& t) {
             const int bo = t.team().FindRow("bo@x.org");
             for (int column : {ccAddEditTeam::kMember, ccAddEditTeam::kSeeTeam, ccAddEditTeam::kSeeRates,
                                ccAddEditTeam::kRate})
                 EXPECT_TRUE(t.team().lbTeam_CellClick(bo, column)) << column;
         }},
        {"an address left in the field",
         [](TeamWindowOfAMember& t) { t.team().txtEmailAddress->setText("eve@example.org"); }},
        {"another project's team copied",
         [&mine](TeamWindowOfAMember& t) {
             const int row = t.copyRowOf(mine);
             ASSERT_GT(row, 0);
             t.team().pmCopyTeam->setCurrentIndex(row);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open({shared});
        EXPECT_FALSE(team().UserAllowedToSeeOthers);
        c.edit(*this);
        window->pbOk->click();
        flush();
        EXPECT_TRUE(linkRequests().isEmpty());
        EXPECT_EQ(rows(shared), before("0", "0"));
        EXPECT_EQ(shared->Group_id(), 9);
    }
}

// D3: Ann may see the team, not the rates. Bo's rate cell reached
// with Tab (which no click guards) and typed in, or Eve invited, which
// writes the team's rows again: Bo's rate stays, and so does what his
// sessions bill.
TEST_F(TeamWindowOfAMember, AMemberWithoutTheRatesRightChangesNoRate) {
    ASSERT_NO_FATAL_FAILURE(sharedWithAnn("1", "0"));
    ASSERT_TRUE(shared->AllowedToSeeOthers);
    ASSERT_FALSE(shared->AllowedToSeeMoney);
    auto bo = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("501"));
    ASSERT_TRUE(bo);
    auto bos = shared->AddSession(Date::now(), 7200, QStringLiteral("bo's two hours"), nullptr, Currency(), Currency(),
                                  QString(), true, false, bo, false, QString(), true, false);
    ASSERT_TRUE(bos);
    ASSERT_EQ(bos->StoredRate(), Currency::fromCents(5000));

    const struct {
        const char* id;
        std::function<void(TeamWindowOfAMember&)> edit;
        QStringList after;  // the team rows without their group
    } cases[] = {
        {"rate typed after Tab",
         [](TeamWindowOfAMember& t) {
             const int own = t.team().FindRow("ann@example.org");
             const int row = t.team().FindRow("bo@x.org");
             t.team().lbTeam->selectRow(own);
             t.team().lbTeam_CellKeyDown(own, ccAddEditTeam::kEmail, QStringLiteral("\t"));
             t.team().SetRate(row, QStringLiteral("10"));
             t.team().lbTeam_CellAction(row, ccAddEditTeam::kRate);
         },
         {"ann@example.org|1|0|-", "bo@x.org|1|1|5000"}},
        {"Eve invited",
         [](TeamWindowOfAMember& t) {
             t.team().txtEmailAddress->setText("eve@example.org");
             t.team().btnAdd->click();
         },
         {"ann@example.org|1|0|-", "bo@x.org|1|1|5000", "eve@example.org|1|0|-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open({shared});
        EXPECT_FALSE(team().UserAllowedToSeeRates);
        c.edit(*this);
        window->pbOk->click();
        flush();
        EXPECT_EQ(rowsWithoutGroup(shared), c.after);
        EXPECT_EQ(bos->StoredRate(), Currency::fromCents(5000)) << "Bo's 2 h go up billed at his 50.00";
    }
}

// D2: Ann's window opened while she could invite and see
// rates; a sync then takes a right away. What she did before the sync is
// refused at OK, and what she tries after it is no longer offered.
TEST_F(TeamWindowOfAMember, ARightTakenAwayWhileTheWindowIsOpenHoldsAtOk) {
    const struct {
        const char* id;
        const char* taken;  // the column of Ann's row set to '0'
        bool beforeTheSync;
        std::function<void(TeamWindowOfAMember&)> edit;
        const char* others;  // Ann's rights afterwards
        const char* rates;
        bool eveListed;  // Eve's row in the list at the end
    } cases[] = {
        {"Eve added before", "allowed_to_see_others", true,
         [](TeamWindowOfAMember& t) {
             t.team().txtEmailAddress->setText("eve@example.org");
             t.team().btnAdd->click();
         },
         "0", "1", true},
        {"Eve added after", "allowed_to_see_others", false,
         [](TeamWindowOfAMember& t) {
             t.team().txtEmailAddress->setText("eve@example.org");
             t.team().btnAdd->click();
             EXPECT_EQ(t.lastAsked(), "The project owner hasn't given your permission to see or add others.");
         },
         "0", "1", false},
        {"Bo's see-rates box cleared before", "allowed_to_see_rates", true,
         [](TeamWindowOfAMember& t) {
             const int bo = t.team().FindRow("bo@x.org");
             ASSERT_FALSE(t.team().lbTeam_CellClick(bo, ccAddEditTeam::kSeeRates));
             t.team().SetChecked(bo, ccAddEditTeam::kSeeRates, false);
         },
         "1", "0", false},
        {"Bo's rate typed before", "allowed_to_see_rates", true,
         [](TeamWindowOfAMember& t) {
             const int bo = t.team().FindRow("bo@x.org");
             ASSERT_FALSE(t.team().lbTeam_CellClick(bo, ccAddEditTeam::kRate));
             t.team().SetRate(bo, QStringLiteral("10"));
             t.team().lbTeam_CellAction(bo, ccAddEditTeam::kRate);
         },
         "1", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (shared) {
            window.reset();
            peek->exec("DELETE FROM proj2emp");
            peek->exec("DELETE FROM project");
            app->ProjectKeeper->Delete(shared);
            flush();
            shared.reset();
        }
        ASSERT_NO_FATAL_FAILURE(sharedWithAnn("1", "1"));
        open({shared});
        ASSERT_TRUE(team().UserAllowedToSeeOthers);
        ASSERT_TRUE(team().UserAllowedToSeeRates);
        if (c.beforeTheSync)
            c.edit(*this);
        ASSERT_NO_FATAL_FAILURE(arrive(QStringLiteral("UPDATE proj2emp SET %1 = '0' WHERE email = 'ann@example.org'")
                                           .arg(QString::fromLatin1(c.taken))));
        // The open window follows the team rows.
        EXPECT_TRUE(waitUntil(
            [&] {
                return team().UserAllowedToSeeOthers == (c.others[0] == '1') &&
                       team().UserAllowedToSeeRates == (c.rates[0] == '1');
            },
            5000))
            << "the window still offers the right taken away";
        if (!c.beforeTheSync)
            c.edit(*this);
        window->pbOk->click();
        flush();
        EXPECT_TRUE(linkRequests().isEmpty());
        EXPECT_EQ(rows(shared), before(c.others, c.rates));
        EXPECT_EQ(team().FindRow("eve@example.org") >= 0, c.eveListed);
    }
}

// D4: Ann may invite, and adds Eve. The project stays Bo's: its row
// keeps his id as the owner, and the team keeps his rate and rights.
TEST_F(TeamWindowOfAMember, AMembersInvitationKeepsTheOwner) {
    ASSERT_NO_FATAL_FAILURE(sharedWithAnn("1", "1"));
    open({shared});
    team().txtEmailAddress->setText("Eve@Example.org");
    team().btnAdd->click();
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    EXPECT_EQ(dravik->GetProjectOwnerByProjectGuid(QStringLiteral("P-shared")), 501);
    EXPECT_FALSE(shared->AmProjectOwner());
    const QString g = QString::number(shared->Group_id());
    EXPECT_EQ(rows(shared), QStringList({"ann@example.org|" + g + "|1|1|-", "bo@x.org|" + g + "|1|1|5000",
                                         "eve@example.org|" + g + "|1|1|-"}));
}

}  // namespace
