// A project shared by its owner with a member, each on a computer of their
// own: Ann, the owner, is this process; Bo, the member, the other. Both use
// the project team window. What each member's sessions bill follows the
// member's rate on both copies; a member taken off the team loses no work
// to it, not even work that had not yet gone up; and a team the member
// changes while the owner's window is open keeps both people's changes and
// leaves the project the owner's.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/sync/SyncDatabase.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamOwnerAndMember : public TwoComputers {
protected:
    standins::User signedInUser() const override {
        return standins::UserNamed(isOther() ? QStringLiteral("bo@example.org") : QStringLiteral("ann@example.org"));
    }
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        scoped.reset();
        TwoComputers::TearDown();
    }

    // The team window's edits, each "add=<addresses>", "rate=<email>=<text>"
    // "untick=<email>" (the member box clicked off), "norates=<email>" (the
    // see-rates box clicked off), "noteam=<email>" or "team=<email>" (the
    // see-team box clicked off or on), on an open window.
    QString edit(AddEditProjectTeam& window, const QStringList& ops) {
        ccAddEditTeam& team = *window.ccAddEditTeam1;
        for (const QString& op : ops) {
            const QStringList w = op.split('=');
            if (w[0] == "add") {
                team.txtEmailAddress->setText(w.value(1));
                if (!team.AddButtonAction())
                    return "not added: " + dialogs.asked.join(" / ");
                continue;
            }
            const int r = team.FindRow(w.value(1));
            if (r < 0)
                return "no row " + w.value(1);
            if (w[0] == "rate") {
                if (team.lbTeam_CellClick(r, ccAddEditTeam::kRate))
                    return "rate refused: " + dialogs.asked.join(" / ");
                team.SetRate(r, w.value(2));
                team.lbTeam_CellAction(r, ccAddEditTeam::kRate);
            } else if (w[0] == "untick" || w[0] == "norates" || w[0] == "noteam" || w[0] == "team") {
                const int column = w[0] == "untick"    ? ccAddEditTeam::kMember
                                   : w[0] == "norates" ? ccAddEditTeam::kSeeRates
                                                       : ccAddEditTeam::kSeeTeam;
                if (team.lbTeam_CellClick(r, column))
                    return w[0] + " refused: " + dialogs.asked.join(" / ");
                team.SetChecked(r, column, w[0] == "team");
            } else {
                return "no edit " + op;
            }
        }
        return {};
    }
    // Commands beside carryOut's:
    //   team|<project>|<edit>|...   the team window opened, edited, OK:
    //                               "saved" or why not
    //   team-rows|<project>         the project's team rows, as
    //                               "email others rates rate", sorted
    //   owner|<project>             the owner's cloud user id
    //   work|<notes>|<project>|<category>|<seconds>   a session of the
    //                               signed-in member
    //   worked|<prefix>             the sessions whose notes begin with the
    //                               prefix: "notes|member|seconds|stored rate
    //                               in cents|billed cents", sorted
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        const QString& verb = f[0];
        if (verb == "team") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            dialogs.asked.clear();
            AddEditProjectTeam window({p}, false);
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.show();
            const QString refused = edit(window, f.mid(2));
            if (!refused.isEmpty()) {
                window.pbClose->click();
                return {refused};
            }
            window.pbOk->click();
            flush();
            return {window.Saved ? QStringLiteral("saved") : "not saved: " + dialogs.asked.join(" / ")};
        }
        if (verb == "team-rows") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
            QStringList out = peek.rows("SELECT email || ' ' || allowed_to_see_others || ' ' || allowed_to_see_rates || "
                                        "' ' || ifnull(rate, '-') FROM proj2emp WHERE project_guid = '" +
                                        p->UID() + "'");
            out.sort();
            return out;
        }
        if (verb == "owner") {
            const auto p = projectNamed(f.value(1));
            return {p ? QString::number(dravik->GetProjectOwnerByProjectGuid(p->UID())) : "no project " + f.value(1)};
        }
        if (verb == "work") {
            const auto p = projectNamed(f.value(2));
            const auto c = categoryNamed(f.value(3));
            if (!p || !c)
                return {"no project or category"};
            p->AddSession(Date::now(), f.value(4).toLongLong(), f.value(1), c, Currency(), Currency(), QString(), true,
                          false, app->EmployeeKeeper->GetCurrentEmployee(), false, QString(), true, false);
            flush();
            return {};
        }
        if (verb == "worked") {
            QStringList out;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && s->Comment().startsWith(f.value(1)))
                    out << QStringList{s->Comment().mid(f.value(1).size()),
                                       s->Employee() ? s->Employee()->Email : QStringLiteral("nobody"),
                                       QString::number(s->DurationNotIncludingRunningTimer()),
                                       QString::number(s->StoredRate().toCentsRounded()),
                                       QString::number(s->GetMoney(true, false).toCentsRounded())}
                               .join('|');
            out.sort();
            return out;
        }
        return carryOut(line);
    }
    QStringList here(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            out << carry(l);
        return out;
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// Bo's program: started by the tests below.
TEST_F(TeamOwnerAndMember, BosProgram) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of TeamOwnerAndMember";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C1, C2, G1, G2: Ann bills Bo at 75.00 on Alpha, then at
// the category's 50.00 again, then takes him off the team while his copy
// holds 30 minutes not yet sent. Hand sums: 2 h at 75.00 = 150.00, at 50.00
// = 100.00; Ann's 1 h at 50.00 = 50.00; 30 min at 50.00 = 25.00.
TEST_F(TeamOwnerAndMember, MembersRateBillsOnBothCopiesAndRemovalLosesNoWork) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|M Design|5000", "project|M Alpha", "work|M ann|M Alpha|M Design|3600",
                    "team|M Alpha|add=Bo@Example.org|rate=bo@example.org=$75", "sync"}),
              QStringList({"saved", "synced"}));
    EXPECT_EQ(here({"team-rows|M Alpha"}), QStringList({"ann@example.org 1 1 -", "bo@example.org 1 1 7500"}));

    startOther(QStringLiteral("TeamOwnerAndMember.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|M bo|M Alpha|M Design|7200", "sync", "worked|M "}),
              QStringList({"synced", "synced", "ann|ann@example.org|3600|5000|5000",
                           "bo|bo@example.org|7200|7500|15000"}));
    EXPECT_EQ(here({"sync", "worked|M "}),
              QStringList({"synced", "ann|ann@example.org|3600|5000|5000", "bo|bo@example.org|7200|7500|15000"}));

    // The rate cleared: the category's rate on both copies.
    EXPECT_EQ(here({"team|M Alpha|rate=bo@example.org=", "sync", "worked|M bo"}),
              QStringList({"saved", "synced", "|bo@example.org|7200|5000|10000"}));
    EXPECT_EQ(onOther({"sync", "worked|M bo"}), QStringList({"synced", "|bo@example.org|7200|5000|10000"}));

    // Bo works half an hour without syncing; Ann takes him off the team.
    EXPECT_EQ(onOther({"work|M bo offline|M Alpha|M Design|1800"}), QStringList());
    EXPECT_EQ(here({"team|M Alpha|untick=bo@example.org", "sync", "team-rows|M Alpha"}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -"}));
    const QStringList bos = onOther({"sync", "sync"});
    EXPECT_EQ(bos.value(0), "synced") << bos.join('\n').toStdString();
    EXPECT_EQ(here({"sync", "worked|M "}),
              QStringList({"synced", "ann|ann@example.org|3600|5000|5000", "bo offline|bo@example.org|1800|5000|2500",
                           "bo|bo@example.org|7200|5000|10000"}))
        << "Bo's work stays the owner's to bill";
    stopOther();
}

// E1, E2, D4: Ann's window is open on Alpha when Bo, who may
// see the team and the rates, sets his own rate to 80.00, takes Dana's right
// to see rates away and invites Cy from his copy; a sync brings it while
// Ann's window is open, and she adds Eve. Every change stands on both
// copies, and Alpha stays Ann's (77) on both.
TEST_F(TeamOwnerAndMember, MembersTeamChangesMeetTheOwnersOpenWindow) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|N Design|5000", "project|N Alpha",
                    "team|N Alpha|add=bo@example.org, dana@example.org|rate=bo@example.org=75", "sync"}),
              QStringList({"saved", "synced"}));

    startOther(QStringLiteral("TeamOwnerAndMember.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|N bo|N Alpha|N Design|7200", "sync"}), QStringList({"synced", "synced"}));

    auto alpha = projectNamed("N Alpha");
    ASSERT_TRUE(alpha);
    AddEditProjectTeam window({alpha}, false);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();

    // Bo's save: Dana's see-rates box clicked off, his rate, Cy invited.
    {
        const QStringList b = onOther({"team|N Alpha|norates=dana@example.org|rate=bo@example.org=80|add=cy@example.org", "sync"});
        EXPECT_EQ(b, QStringList({"saved", "synced"}));
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(edit(window, {"add=eve@example.org"}), QString());
    window.pbOk->click();
    ASSERT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();
    flush();
    EXPECT_EQ(here({"sync", "team-rows|N Alpha", "owner|N Alpha", "worked|N "}),
              QStringList({"synced", "ann@example.org 1 1 -", "bo@example.org 1 1 8000", "cy@example.org 1 1 -",
                           "dana@example.org 1 0 -", "eve@example.org 1 1 -", "77",
                           "bo|bo@example.org|7200|8000|16000"}));
    EXPECT_TRUE(alpha->AmProjectOwner());
    EXPECT_EQ(onOther({"sync", "team-rows|N Alpha", "owner|N Alpha", "worked|N "}),
              QStringList({"synced", "ann@example.org 1 1 -", "bo@example.org 1 1 8000", "cy@example.org 1 1 -",
                           "dana@example.org 1 0 -", "eve@example.org 1 1 -", "77",
                           "bo|bo@example.org|7200|8000|16000"}));
    stopOther();
}

// D: Bo may see neither the team's time nor the rates. His copy
// shows his own work only, billed at the 75.00 Ann gives him without showing
// it to him; given the team's time he sees Ann's hour; his own work and his
// change to it reach Ann throughout.
TEST_F(TeamOwnerAndMember, AMemberWithoutRightsSeesHisOwnWorkOnly) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|P Design|5000", "project|P Alpha", "work|P ann|P Alpha|P Design|3600",
                    "team|P Alpha|add=bo@example.org|rate=bo@example.org=75|noteam=bo@example.org|"
                    "norates=bo@example.org",
                    "sync", "team-rows|P Alpha"}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -", "bo@example.org 0 0 7500"}));

    startOther(QStringLiteral("TeamOwnerAndMember.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|P bo|P Alpha|P Design|7200", "sync", "worked|P "}),
              QStringList({"synced", "synced", "bo|bo@example.org|7200|7500|0"}));
    EXPECT_EQ(here({"sync", "worked|P "}),
              QStringList({"synced", "ann|ann@example.org|3600|5000|5000", "bo|bo@example.org|7200|7500|15000"}));

    EXPECT_EQ(here({"team|P Alpha|team=bo@example.org", "sync"}), QStringList({"saved", "synced"}));
    EXPECT_EQ(onOther({"sync", "notes|P bo|P bo, reviewed", "sync", "worked|P "}),
              QStringList({"synced", "synced", "ann|ann@example.org|3600|5000|0",
                           "bo, reviewed|bo@example.org|7200|7500|0"}));
    EXPECT_EQ(here({"sync", "worked|P "}),
              QStringList({"synced", "ann|ann@example.org|3600|5000|5000",
                           "bo, reviewed|bo@example.org|7200|7500|15000"}));
    stopOther();
}

// D': the right to see the team's time given to Bo and taken away
// again. His copy keeps showing Ann's hour: the colleagues' sessions it took
// in while he could see them stay in its records. Left disabled: hiding them
// needs a way to let go of a colleague's session here that is no deletion (a
// deletion would go up and take Ann's hour from every copy, or go up again
// once the right is given back), and the data file must let go of it too.
TEST_F(TeamOwnerAndMember, DISABLED_TheTeamsTimeLeavesWithTheRightToSeeIt) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|Q Design|5000", "project|Q Alpha", "work|Q ann|Q Alpha|Q Design|3600",
                    "team|Q Alpha|add=bo@example.org", "sync"}),
              QStringList({"saved", "synced"}));
    startOther(QStringLiteral("TeamOwnerAndMember.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|Q bo|Q Alpha|Q Design|7200", "sync", "worked|Q "}),
              QStringList({"synced", "synced", "ann|ann@example.org|3600|5000|5000",
                           "bo|bo@example.org|7200|5000|10000"}));
    EXPECT_EQ(here({"team|Q Alpha|noteam=bo@example.org", "sync"}), QStringList({"saved", "synced"}));
    EXPECT_EQ(onOther({"sync", "worked|Q "}), QStringList({"synced", "bo|bo@example.org|7200|5000|10000"}));
    EXPECT_EQ(here({"sync", "worked|Q "}),
              QStringList({"synced", "ann|ann@example.org|3600|5000|5000", "bo|bo@example.org|7200|5000|10000"}))
        << "Ann's hour stays hers on her copy";
    stopOther();
}

}  // namespace
