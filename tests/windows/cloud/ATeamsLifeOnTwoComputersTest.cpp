// A shared project's team through its life, with the owner Ann in this
// process and her member Bo in the other, both through the project team
// window: Bo added, his rights changed, taken off and put back with a rate
// typed in German; the project renamed, archived and merged; and Bo's team
// window kept open while Ann changes the team. After every step both copies
// list, bill and offer what the team says. Sums worked out by hand.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/ScopedLocale.h"
#include "tests/sync/SyncDatabase.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ATeamsLife : public TwoComputers {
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
        held.reset();
        locale.reset();
        scoped.reset();
        TwoComputers::TearDown();
    }

    // Edits of an open team window: "add=<addresses>", "rate=<email>=<text>",
    // and a box clicked to the state named: "untick=" / "tick=" (member),
    // "noteam=" / "team=" (see team), "norates=" / "rates=" (see rates),
    // each with the row's address. Empty when all were taken, else why not.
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
                continue;
            }
            int column = -1;
            if (w[0] == "untick" || w[0] == "tick")
                column = ccAddEditTeam::kMember;
            else if (w[0] == "noteam" || w[0] == "team")
                column = ccAddEditTeam::kSeeTeam;
            else if (w[0] == "norates" || w[0] == "rates")
                column = ccAddEditTeam::kSeeRates;
            else
                return "no edit " + op;
            if (team.lbTeam_CellClick(r, column))
                return w[0] + " refused: " + dialogs.asked.join(" / ");
            team.SetChecked(r, column, !w[0].startsWith("no") && w[0] != "untick");
        }
        return {};
    }
    std::unique_ptr<AddEditProjectTeam> openTeam(const std::shared_ptr<Project>& p) {
        auto window = std::make_unique<AddEditProjectTeam>(QList<std::shared_ptr<Project>>{p}, false);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        return window;
    }
    QString ok(std::unique_ptr<AddEditProjectTeam>& window, const QStringList& ops) {
        const QString refused = edit(*window, ops);
        if (!refused.isEmpty()) {
            window->pbClose->click();
            window.reset();
            return refused;
        }
        window->pbOk->click();
        flush();
        const bool saved = window->Saved;
        window.reset();
        return saved ? QStringLiteral("saved") : "not saved: " + dialogs.asked.join(" / ");
    }
    // Commands beside carryOut's:
    //   team|<project>|<edit>|...   the team window opened, edited, OK
    //   open-team|<project>         the team window opened and held open
    //   ok-team|<edit>|...          the held window edited, OK
    //   team-rows|<project>         "email others rates rate", sorted
    //   rights|<project>            "shared others money", each 1 or 0
    //   copy-popup|<project>        the team window's "Copy Team From" rows
    //                               below the separator
    //   locale|<name>               the locale money is typed in ("" ends it)
    //   work|<notes>|<project>|<category>|<seconds>   a session of the
    //                               signed-in member
    //   worked|<prefix>             "notes|member|seconds|stored rate in
    //                               cents|billed cents", sorted
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        const QString& verb = f[0];
        if (verb == "team" || verb == "open-team" || verb == "copy-popup") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            dialogs.asked.clear();
            auto window = openTeam(p);
            if (verb == "team")
                return {ok(window, f.mid(2))};
            if (verb == "open-team") {
                held = std::move(window);
                return {};
            }
            QStringList out;
            for (int i = 2; i < window->ccAddEditTeam1->pmCopyTeam->count(); ++i)
                out << window->ccAddEditTeam1->pmCopyTeam->itemText(i);
            window->pbClose->click();
            return out;
        }
        if (verb == "ok-team") {
            if (!held)
                return {"no window held"};
            dialogs.asked.clear();
            return {ok(held, f.mid(1))};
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
        if (verb == "rights") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            return {QStringLiteral("%1 %2 %3")
                        .arg(p->IsShared() ? 1 : 0)
                        .arg(p->AllowedToSeeOthers ? 1 : 0)
                        .arg(p->AllowedToSeeMoney ? 1 : 0)};
        }
        if (verb == "locale") {
            locale.reset();
            if (!f.value(1).isEmpty())
                locale.emplace(f.value(1));
            return {};
        }
        if (verb == "projects") {
            int n = 0;
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                if (p->Name() == f.value(1))
                    ++n;
            return {QString::number(n)};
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
    std::unique_ptr<AddEditProjectTeam> held;
    std::optional<ScopedLocale> locale;
};

// Bo's program: started by the tests below.
TEST_F(ATeamsLife, BosProgram) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ATeamsLife";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// L1-L5: Ann shares Design with Bo at 40.00 without the
// rates shown to him; his two hours bill 80.00 on her copy. She gives him
// the rates and takes the team's time away: his copy follows. She takes him
// off the team: his two hours stay hers to bill, 80.00, after her program
// starts again too. She puts him back at "45,50" typed in German: one
// session, 2 h at 45.50 = 91.00, on both copies.
TEST_F(ATeamsLife, EachStepOfTheTeamBillsAndListsTheSameOnBothCopies) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|L Dev|3000", "project|L Design",
                    "team|L Design|add=bo@example.org|rate=bo@example.org=40|norates=bo@example.org", "sync",
                    "team-rows|L Design"}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -", "bo@example.org 1 0 4000"}));

    startOther(QStringLiteral("ATeamsLife.BosProgram"));
    EXPECT_EQ(onOther({"sync", "rights|L Design", "team-rows|L Design", "work|L bo|L Design|L Dev|7200", "sync"}),
              QStringList({"synced", "1 1 0", "ann@example.org 1 1 -", "bo@example.org 1 0 4000", "synced"}));
    EXPECT_EQ(here({"sync", "worked|L "}), QStringList({"synced", "bo|bo@example.org|7200|4000|8000"}));

    // L3: his rights changed.
    EXPECT_EQ(here({"team|L Design|noteam=bo@example.org|rates=bo@example.org", "sync", "team-rows|L Design"}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -", "bo@example.org 0 1 4000"}));
    EXPECT_EQ(onOther({"sync", "rights|L Design", "worked|L "}),
              QStringList({"synced", "1 0 1", "bo|bo@example.org|7200|4000|8000"}));

    // L4: taken off the team.
    EXPECT_EQ(here({"team|L Design|untick=bo@example.org", "sync", "team-rows|L Design"}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -"}));
    // His copy: the project still has a team (Ann's row), and he, without a
    // row, may see neither the team's time nor its money.
    EXPECT_EQ(onOther({"sync", "sync", "rights|L Design", "team-rows|L Design"}),
              QStringList({"synced", "synced", "1 0 0", "ann@example.org 1 1 -"}));
    EXPECT_EQ(here({"sync", "worked|L ", "quit-and-start", "worked|L "}),
              QStringList({"synced", "bo|bo@example.org|7200|4000|8000", "bo|bo@example.org|7200|4000|8000"}));

    // L5: put back, his rate typed the German way.
    EXPECT_EQ(here({"locale|de_DE", "team|L Design|add=bo@example.org|rate=bo@example.org=45,50", "locale|", "sync",
                    "team-rows|L Design", "projects|L Design", "worked|L "}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -", "bo@example.org 1 1 4550", "1",
                           "bo|bo@example.org|7200|4550|9100"}));
    EXPECT_EQ(onOther({"sync", "sync", "rights|L Design", "projects|L Design", "worked|L "}),
              QStringList({"synced", "synced", "1 1 1", "1", "bo|bo@example.org|7200|4550|9100"}));
    stopOther();
}

// L7, L8: the team window on Bo's copy offers Ann's shared
// project to copy a team from under its name of the moment: renamed, the new
// name (and the same team); archived, not at all.
TEST_F(ATeamsLife, TheCopyPopupFollowsARenameAndAnArchive) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"project|R Design", "team|R Design|add=bo@example.org", "sync"}), QStringList({"saved", "synced"}));
    startOther(QStringLiteral("ATeamsLife.BosProgram"));
    EXPECT_EQ(onOther({"sync", "project|R Mine", "copy-popup|R Mine"}), QStringList({"synced", "R Design"}));

    EXPECT_EQ(here({"rename-project|R Design|R Design 2027", "sync"}), QStringList({"synced"}));
    EXPECT_EQ(onOther({"sync", "copy-popup|R Mine", "team-rows|R Design 2027"}),
              QStringList({"synced", "R Design 2027", "ann@example.org 1 1 -", "bo@example.org 1 1 -"}));

    EXPECT_EQ(here({"archive|R Design 2027", "sync"}), QStringList({"synced"}));
    EXPECT_EQ(onOther({"sync", "copy-popup|R Mine"}), QStringList({"synced", "No shared projects yet..."}));
    stopOther();
}

// L9: Design and Build are both shared with Bo; Ann merges Design
// into Build. Bo's two hours are under Build on both copies, none deleted,
// still billing 2 h at 30.00 = 60.00.
TEST_F(ATeamsLife, AMergeOfTwoSharedProjectsKeepsTheMembersWorkOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|M Dev|3000", "project|M Design", "project|M Build", "team|M Design|add=bo@example.org",
                    "team|M Build|add=bo@example.org", "sync"}),
              QStringList({"saved", "saved", "synced"}));
    startOther(QStringLiteral("ATeamsLife.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|M bo|M Design|M Dev|7200", "sync"}), QStringList({"synced", "synced"}));
    EXPECT_EQ(here({"sync", "merge-project|M Design|M Build", "sync"}), QStringList({"synced", "synced"}));
    const QStringList want{"category Dev 3000", "project Build", "session bo|Build|Dev|3000|open"};
    EXPECT_EQ(onOther({"sync", "sync", "describe|M "}), QStringList({"synced", "synced"}) + want);
    EXPECT_EQ(here({"sync", "describe|M ", "worked|M "}),
              QStringList({"synced"}) + want + QStringList({"bo|bo@example.org|7200|3000|6000"}));
    EXPECT_EQ(onOther({"worked|M "}), QStringList({"bo|bo@example.org|7200|3000|6000"}));
    stopOther();
}

// X1-X3: Bo, who may change the team and see its rates, has the team
// window open when Ann changes Dana's row (her rate 40.00 to 50.00, her
// right to see the team's time, or her place on the team) and it reaches
// his copy; he invites Eve and presses OK without touching Dana's row. Ann's
// change stands beside his on both copies.
TEST_F(ATeamsLife, AChangeToTheTeamMadeWhileAMembersWindowIsOpenStands) {
    if (isOther())
        GTEST_SKIP();
    struct Row {
        const char* name;
        const char* change;  // Ann's edit of Dana's row
        QStringList after;   // the team rows on both copies
    };
    const QStringList others{"ann@example.org 1 1 -", "bo@example.org 1 1 -"};
    const Row table[] = {
        {"X1", "rate=dana@example.org=50",
         others + QStringList{"dana@example.org 1 1 5000", "eve@example.org 1 1 -"}},
        {"X2", "noteam=dana@example.org",
         others + QStringList{"dana@example.org 0 1 4000", "eve@example.org 1 1 -"}},
        {"X3", "untick=dana@example.org", others + QStringList{"eve@example.org 1 1 -"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    startOther(QStringLiteral("ATeamsLife.BosProgram"));
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const QString p = QString::fromLatin1(row.name) + " Design";
        EXPECT_EQ(here({"project|" + p, "team|" + p + "|add=bo@example.org, dana@example.org|rate=dana@example.org=40",
                        "sync"}),
                  QStringList({"saved", "synced"}));
        EXPECT_EQ(onOther({"sync", "open-team|" + p}), QStringList({"synced"}));
        EXPECT_EQ(here({"team|" + p + "|" + row.change, "sync"}), QStringList({"saved", "synced"}));
        EXPECT_EQ(onOther({"sync", "ok-team|add=eve@example.org", "sync", "team-rows|" + p}),
                  QStringList({"synced", "saved", "synced"}) + row.after);
        EXPECT_EQ(here({"sync", "team-rows|" + p}), QStringList({"synced"}) + row.after);
    }
    stopOther();
}

// X4-X6: the same changes made on both copies before either
// syncs: Ann changes Dana's row on her copy while Bo invites Eve on his, his
// window opened after his last sync and before hers. Whichever copy syncs
// first, both changes stand and each person has one team row on both copies.
TEST_F(ATeamsLife, TeamChangesMadeOnBothCopiesBeforeEitherSyncsBothStand) {
    if (isOther())
        GTEST_SKIP();
    struct Row {
        const char* name;
        const char* change;  // Ann's edit of Dana's row
        bool annFirst;       // Ann's copy syncs first
        QStringList after;   // the team rows on both copies
    };
    const QStringList others{"ann@example.org 1 1 -", "bo@example.org 1 1 -"};
    const Row table[] = {
        {"X4a", "rate=dana@example.org=50", true,
         others + QStringList{"dana@example.org 1 1 5000", "eve@example.org 1 1 -"}},
        {"X4b", "rate=dana@example.org=50", false,
         others + QStringList{"dana@example.org 1 1 5000", "eve@example.org 1 1 -"}},
        {"X5a", "noteam=dana@example.org", true,
         others + QStringList{"dana@example.org 0 1 4000", "eve@example.org 1 1 -"}},
        {"X5b", "noteam=dana@example.org", false,
         others + QStringList{"dana@example.org 0 1 4000", "eve@example.org 1 1 -"}},
        {"X6a", "untick=dana@example.org", true, others + QStringList{"eve@example.org 1 1 -"}},
        {"X6b", "untick=dana@example.org", false, others + QStringList{"eve@example.org 1 1 -"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    startOther(QStringLiteral("ATeamsLife.BosProgram"));
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const QString p = QString::fromLatin1(row.name) + " Design";
        EXPECT_EQ(here({"project|" + p, "team|" + p + "|add=bo@example.org, dana@example.org|rate=dana@example.org=40",
                        "sync"}),
                  QStringList({"saved", "synced"}));
        EXPECT_EQ(onOther({"sync"}), QStringList({"synced"}));
        EXPECT_EQ(here({"team|" + p + "|" + row.change}), QStringList({"saved"}));
        EXPECT_EQ(onOther({"team|" + p + "|add=eve@example.org"}), QStringList({"saved"}));
        if (row.annFirst) {
            EXPECT_EQ(here({"sync"}), QStringList({"synced"}));
            EXPECT_EQ(onOther({"sync"}), QStringList({"synced"}));
        } else {
            EXPECT_EQ(onOther({"sync"}), QStringList({"synced"}));
            EXPECT_EQ(here({"sync"}), QStringList({"synced"}));
            EXPECT_EQ(onOther({"sync"}), QStringList({"synced"}));
        }
        EXPECT_EQ(here({"sync", "team-rows|" + p}), QStringList({"synced"}) + row.after);
        EXPECT_EQ(onOther({"sync", "team-rows|" + p}), QStringList({"synced"}) + row.after);
    }
    stopOther();
}

// X7: Ann and Bo both invite Dee before either syncs. Dee is on
// the team once, with the rights both gave her, and neither copy is refused
// by the server or reset.
TEST_F(ATeamsLife, OnePersonInvitedOnBothCopiesBeforeEitherSyncsIsOnTheTeamOnce) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    startOther(QStringLiteral("ATeamsLife.BosProgram"));
    EXPECT_EQ(here({"project|X7 Design", "team|X7 Design|add=bo@example.org", "sync"}),
              QStringList({"saved", "synced"}));
    EXPECT_EQ(onOther({"sync"}), QStringList({"synced"}));
    EXPECT_EQ(here({"team|X7 Design|add=dee@example.org"}), QStringList({"saved"}));
    EXPECT_EQ(onOther({"team|X7 Design|add=dee@example.org"}), QStringList({"saved"}));
    EXPECT_EQ(here({"sync"}), QStringList({"synced"}));
    const QStringList want{"ann@example.org 1 1 -", "bo@example.org 1 1 -", "dee@example.org 1 1 -"};
    EXPECT_EQ(onOther({"sync", "sync", "team-rows|X7 Design"}), QStringList({"synced", "synced"}) + want);
    EXPECT_EQ(here({"sync", "team-rows|X7 Design"}), QStringList({"synced"}) + want);
    stopOther();
}

}  // namespace
