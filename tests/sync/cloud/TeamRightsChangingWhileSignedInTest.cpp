// The team's owner changes what the signed-in member may do on a shared
// project while the member works: the right to see rates taken and given
// back under a running timer, the project passing to another owner, and a
// project shared with the member in two steps (its row first, the member's
// team row a cycle later). The member's hours and the rate the owner bills
// must come through every step whole, and the rights must be the ones the
// latest rows give.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class TeamRightsChangingWhileSignedIn : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        // Bo (501) owns "Shared" and bills Ann at 75.00 an hour there.
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1', '7500')"), project,
            QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        project.reset();
        RecordsOnCloud::TearDown();
    }
    // One cycle that brings what the statement changed.
    void cycleBringing(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(sql);
        sync();
    }
    std::shared_ptr<Project> project;
};

// Cases A1, A2, E2, D1, D2: Ann's timer runs on "Shared" (1:30 worked
// before it started, at Bo's 75.00) when Bo withdraws her right to see
// rates. The timer goes on, the amount is hidden from her, and the session
// she stops while the rate is hidden goes up with Bo's 75.00, not with the
// 0 she is shown. When the right comes back, 1:40 at 75.00 is 125.00.
TEST_F(TeamRightsChangingWhileSignedIn, RatesHiddenUnderARunningTimerKeepTheOwnersRate) {
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    ASSERT_TRUE(project->AllowedToSeeMoney);
    auto s = project->AddSession(Date::now(), 5400, QStringLiteral("timed"), nullptr, Currency(), Currency(),
                                 QString(), true, false, ann, false, QString(), true, false);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->StoredRate(), Currency::fromCents(7500)) << "the team rate is the session's";
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(11250));
    s->StartTiming(false);
    advance(4 * 60);
    written();

    cycleBringing("UPDATE proj2emp SET allowed_to_see_rates = '0' WHERE email = 'ann@example.org'");
    EXPECT_FALSE(project->AllowedToSeeMoney);
    EXPECT_TRUE(project->AllowedToSeeOthers);
    EXPECT_TRUE(s->IsTiming()) << "a change of rights stopped the timer";
    EXPECT_EQ(s->Rate(), Currency()) << "the hidden rate is shown";
    EXPECT_EQ(s->GetMoney(true, false), Currency());

    advance(6 * 60);
    s->StopTiming(true, true);
    written();
    EXPECT_EQ(s->GetTimeUnrounded(), 6000);
    EXPECT_EQ(s->StoredRate(), Currency::fromCents(7500)) << "hiding the rate rewrote it";
    EXPECT_EQ(peek->rows("SELECT CAST(rate AS INTEGER), duration FROM session WHERE guid = '" + s->UID + "'"),
              QStringList{"7500|6000"})
        << "the owner's rate went up as what the member is shown";

    cycleBringing("UPDATE proj2emp SET allowed_to_see_rates = '1' WHERE email = 'ann@example.org'");
    EXPECT_TRUE(project->AllowedToSeeMoney);
    EXPECT_EQ(s->Rate(), Currency::fromCents(7500));
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(12500));
}

// Case D3: Bo changes Ann's rate on "Shared" from 75.00 to 90.00 while her
// right to see rates is withdrawn: his copy bills her session anew, and its
// row comes in with the team row. When he gives the right back, her 1:30
// there bills 135.00: the rate that came in behind the hidden amount is not
// lost, and the old 75.00 does not come back with the right.
TEST_F(TeamRightsChangingWhileSignedIn, ARateChangedWhileHiddenBillsOnceShownAgain) {
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    auto s = project->AddSession(Date::now(), 5400, QStringLiteral("before"), nullptr, Currency(), Currency(),
                                 QString(), true, false, ann, false, QString(), true, false);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetMoney(true, false), Currency::fromCents(11250));
    written();
    cycleBringing("UPDATE proj2emp SET allowed_to_see_rates = '0' WHERE email = 'ann@example.org'");
    ASSERT_FALSE(project->AllowedToSeeMoney);
    const qint64 stamp = peek->rows("SELECT last_modified FROM session WHERE guid = '" + s->UID + "'")
                             .value(0)
                             .toLongLong();
    ASSERT_GT(stamp, 0);
    cycleBringing(QStringLiteral("UPDATE proj2emp SET rate = '9000' WHERE email = 'ann@example.org'; "
                                 "UPDATE session SET rate = 9000, last_modified = %1 WHERE guid = '%2'")
                      .arg(stamp + 60)
                      .arg(s->UID));
    EXPECT_EQ(s->GetMoney(true, false), Currency()) << "the hidden amount is shown";
    cycleBringing("UPDATE proj2emp SET allowed_to_see_rates = '1' WHERE email = 'ann@example.org'");
    ASSERT_TRUE(project->AllowedToSeeMoney);
    EXPECT_EQ(s->StoredRate(), Currency::fromCents(9000));
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(13500));
    written();
    EXPECT_EQ(peek->rows("SELECT CAST(rate AS INTEGER) FROM session WHERE guid = '" + s->UID + "'"),
              QStringList{"9000"});
}

// Cases C1, C2, C3: the project changes hands while Ann's own team row
// says she may see neither the others nor the rates. As owner she sees
// everything; under another owner (one who has left the team, with no
// member row any more) or with no owner known (0) her row rules again.
TEST_F(TeamRightsChangingWhileSignedIn, RightsFollowTheOwnerOfTheProject) {
    cycleBringing("UPDATE proj2emp SET allowed_to_see_others = '0', allowed_to_see_rates = '0' "
                  "WHERE email = 'ann@example.org'");
    ASSERT_FALSE(project->AllowedToSeeMoney);
    struct Step {
        const char* what;
        const char* owner;
        bool others, money;
    } steps[] = {
        {"passed to Ann", "77", true, true},
        {"back to Bo", "501", false, false},
        {"to Cy, who has no member row; Bo leaves", "601", false, false},
        {"to Ann again", "77", true, true},
        {"no owner known", "0", false, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (QByteArray(st.owner) == "601")
            cycleBringing("UPDATE project SET zuser_id = 601 WHERE guid = 'P-shared'; "
                          "DELETE FROM employee WHERE guid = 501");
        else
            cycleBringing(QStringLiteral("UPDATE project SET zuser_id = %1 WHERE guid = 'P-shared'")
                              .arg(QString::fromLatin1(st.owner)));
        EXPECT_EQ(project->AllowedToSeeOthers, st.others);
        EXPECT_EQ(project->AllowedToSeeMoney, st.money);
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-shared")), project);
    }
}

// Cases A4, A5: Bo shares a second project with Ann. Its row and Bo's own
// session there come in one cycle, Ann's team row (others yes, rates no)
// only in the next: the project is offered at once, without rights, and
// takes the rights of her row when it arrives, Bo's time with them; a later
// rate of hers applies to her sessions.
TEST_F(TeamRightsChangingWhileSignedIn, AProjectSharedInTwoStepsTakesTheRightsOfTheLaterRow) {
    cycleBringing("INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('P-new', 'Launch', 501, 11); "
                  "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate, notes, "
                  "billed, paused, disable_rounding, expense_includes_tax, last_modified, zgroup_id) VALUES "
                  "('S-bo2', 'P-new', '', '501', 1773000000, 2700, 6000, 'Bo at the launch', 0, 0, 0, 0, "
                  "1773000000, 11)");
    auto launch = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-new"));
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->Name(), "Launch");
    EXPECT_FALSE(launch->AllowedToSeeOthers);
    EXPECT_FALSE(launch->AllowedToSeeMoney);

    cycleBringing("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                  "allowed_to_see_rates, rate) VALUES ('P-new', 'ann@example.org', 11, '1', '0', NULL)");
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-new")), launch);
    EXPECT_TRUE(launch->AllowedToSeeOthers);
    EXPECT_FALSE(launch->AllowedToSeeMoney);
    // Bo's 0:45 there, passed over while Ann had no row, is hers to see now.
    int64_t seconds = 0;
    for (const auto& s : launch->GetAllSessions())
        if (!s->Invisible() && !s->Deleted())
            seconds += s->GetTimeUnrounded();
    EXPECT_EQ(seconds, 2700);
    // "Shared" is untouched by the other project's row.
    EXPECT_TRUE(project->AllowedToSeeMoney);

    // Rates given with a rate of 90.00: 1:30 of hers bills 135.00.
    cycleBringing("UPDATE proj2emp SET allowed_to_see_rates = '1', rate = '9000' WHERE project_guid = 'P-new'");
    EXPECT_TRUE(launch->AllowedToSeeMoney);
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    auto s = launch->AddSession(Date::now(), 5400, QStringLiteral("launch work"), nullptr, Currency(), Currency(),
                                QString(), true, false, ann, false, QString(), true, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->StoredRate(), Currency::fromCents(9000));
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(13500));
}

// Cases A3, A7, A8: Bo's own 1:00 on "Shared" comes in while Ann may not
// see the others' time: it is not shown to her. When Bo gives her the
// right, his hour is shown at the sync that brings the right (his row did
// not change, so nothing else would bring it), and the project's hours are
// her 0:30 plus his 1:00. Taking the right away again deletes nothing of
// his: his row stays in the database and no deletion of it goes up.
TEST_F(TeamRightsChangingWhileSignedIn, TheOthersTimeFollowsTheRightToSeeIt) {
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    auto mine = project->AddSession(Date::now(), 1800, QStringLiteral("mine"), nullptr, Currency(), Currency(),
                                    QString(), true, false, ann, false, QString(), true, false);
    ASSERT_TRUE(mine);
    written();
    cycleBringing("UPDATE proj2emp SET allowed_to_see_others = '0' WHERE email = 'ann@example.org'");
    ASSERT_FALSE(project->AllowedToSeeOthers);
    const auto bosShown = [&] {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s->UID == QLatin1String("S-bo") && !s->Deleted() ? 1 : 0;
        return n;
    };
    cycleBringing("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate, "
                  "notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zgroup_id) VALUES "
                  "('S-bo', 'P-shared', '', '501', 1773000000, 3600, 6000, 'Bo''s hour', 0, 0, 0, 0, 1773000000, 9)");
    EXPECT_EQ(bosShown(), 0) << "a colleague's session shown without the right";

    cycleBringing("UPDATE proj2emp SET allowed_to_see_others = '1' WHERE email = 'ann@example.org'");
    ASSERT_TRUE(project->AllowedToSeeOthers);
    EXPECT_EQ(bosShown(), 1) << "the right to see the others given, and their time still missing";
    int64_t seconds = 0;
    for (const auto& s : project->GetAllSessions())
        if (!s->Invisible() && !s->Deleted())
            seconds += s->GetTimeUnrounded();
    EXPECT_EQ(seconds, 1800 + 3600);

    cycleBringing("UPDATE proj2emp SET allowed_to_see_others = '0' WHERE email = 'ann@example.org'");
    EXPECT_FALSE(project->AllowedToSeeOthers);
    written();
    EXPECT_EQ(peek->rows("SELECT duration FROM session WHERE guid = 'S-bo'"), QStringList{"3600"})
        << "the member's copy deleted the colleague's work";
    EXPECT_EQ(peek->rows("SELECT count(*) FROM session WHERE guid = '" + mine->UID + "'"), QStringList{"1"});
}

// Case C4: Bo's 1:00 on "Shared" came in while Ann's row let her see only
// her own time; then Bo passes the project to her. As its owner she sees
// everyone's time: his hour is shown at that sync, though neither his
// session nor her team row changed.
TEST_F(TeamRightsChangingWhileSignedIn, TheNewOwnerSeesTheTimePassedOverBefore) {
    cycleBringing("UPDATE proj2emp SET allowed_to_see_others = '0' WHERE email = 'ann@example.org'");
    cycleBringing("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate, "
                  "notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zgroup_id) VALUES "
                  "('S-bo', 'P-shared', '', '501', 1773000000, 3600, 6000, 'Bo''s hour', 0, 0, 0, 0, 1773000000, 9)");
    ASSERT_FALSE(project->AllowedToSeeOthers);
    cycleBringing("UPDATE project SET zuser_id = 77 WHERE guid = 'P-shared'");
    ASSERT_TRUE(project->AllowedToSeeOthers);
    int64_t seconds = 0;
    for (const auto& s : project->GetAllSessions())
        if (!s->Invisible() && !s->Deleted())
            seconds += s->GetTimeUnrounded();
    EXPECT_EQ(seconds, 3600) << "the owner does not see the time passed over";
}

// As at a first download: one cycle brings a project, Ann's team row with
// the right to see the others, and three of Bo's sessions. Each session goes
// to the stores once (the sessions of a team row just given come again only
// where the pull did not bring them), and the project holds his three hours.
TEST_F(TeamRightsChangingWhileSignedIn, SessionsThatCameWithTheTeamRowGoOutOnce) {
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    QString sql = QStringLiteral(
        "INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('P-both', 'Both', 501, 12); "
        "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate) "
        "VALUES ('P-both', 'ann@example.org', 12, '1', '1', NULL); ");
    for (int i = 1; i <= 3; ++i)
        sql += QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, "
                              "rate, notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, "
                              "zgroup_id) VALUES ('S-both-%1', 'P-both', '', '501', 1773000000, 3600, 6000, "
                              "'Bo %1', 0, 0, 0, 0, 1773000000, 12); ")
                   .arg(i);
    peek->exec(sql);
    const std::optional<ChangeSet> changes = dravik->GatherChanges();
    ASSERT_TRUE(changes);
    QStringList guids;
    for (const auto& [key, row] : changes->value(QStringLiteral("session_updates")))
        guids << row->value(QStringLiteral("guid")).toString();
    guids.sort();
    EXPECT_EQ(guids, (QStringList{"S-both-1", "S-both-2", "S-both-3"}));
    ASSERT_TRUE(dravik->NotifyObservers(1, QString(), changes));
    flush();
    const auto both = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-both"));
    ASSERT_TRUE(both);
    int64_t seconds = 0;
    int shown = 0;
    for (const auto& s : both->GetAllSessions())
        if (!s->Invisible() && !s->Deleted()) {
            seconds += s->GetTimeUnrounded();
            ++shown;
        }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(seconds, 3 * 3600);
}

}  // namespace
