// Ann owns a project and shares it with Bo; each works on a computer of
// their own (Ann in this process, Bo in the other), through the project team
// window. A member who may change the team cannot take the project from its
// owner; a member taken off and put back has every session once; a rate that
// is no rate bills nothing; and a window left with Escape while the other
// side's change comes in writes nothing over it. Sums worked out by hand.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/sync/SyncDatabase.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamMembersComingAndGoing : public TwoComputers {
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

    // Edits of an open team window, each "add=<addresses>",
    // "rate=<email>=<text>", "untick=<email>" or "tick=<email>" (the member
    // box clicked); empty when all were taken, else why not.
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
            if (w[0] == "type") {  // typed into the field, not added
                team.txtEmailAddress->setText(w.value(1));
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
            } else if (w[0] == "untick" || w[0] == "tick") {
                if (team.lbTeam_CellClick(r, ccAddEditTeam::kMember))
                    return w[0] + " refused: " + dialogs.asked.join(" / ");
                team.SetChecked(r, ccAddEditTeam::kMember, w[0] == "tick");
            } else {
                return "no edit " + op;
            }
        }
        return {};
    }
    // Commands beside carryOut's:
    //   team|<project>|<edit>|...   the team window opened, edited, OK:
    //                               "saved" or why not
    //   team-rows|<project>         "email others rates rate", sorted
    //   owner|<project>             the owner's cloud user id
    //   projects|<name>             how many projects bear the name
    //   work|<notes>|<project>|<category>|<seconds>   a session of the
    //                               signed-in member
    //   worked|<prefix>             "notes|member|seconds|stored rate in
    //                               cents|billed cents", sorted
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
    // The project link requests the account service has seen.
    int linkRequests() {
        int n = 0;
        for (const QJsonObject& f : accounts.seen())
            if (f.contains(QStringLiteral("txtProjectGuid")))
                ++n;
        return n;
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// Bo's program: started by the tests below.
TEST_F(TeamMembersComingAndGoing, BosProgram) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of TeamMembersComingAndGoing";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// B6: Bo, who may see and change the team, clicks Ann's member box
// off in his window and presses OK: the owner stays on her project's team,
// so the save is refused with a word. The project stays Ann's on both
// copies, with her row on its team, and her copy bills her hour and Bo's two
// hours at the category's 50.00 (50.00 + 100.00).
TEST_F(TeamMembersComingAndGoing, AMemberCannotTakeTheOwnerOffHerProject) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|B6 Design|5000", "project|B6 Alpha", "work|B6 ann|B6 Alpha|B6 Design|3600",
                    "team|B6 Alpha|add=bo@example.org", "sync"}),
              QStringList({"saved", "synced"}));

    startOther(QStringLiteral("TeamMembersComingAndGoing.BosProgram"));
    const QStringList bo = onOther({"sync", "work|B6 bo|B6 Alpha|B6 Design|7200", "team|B6 Alpha|untick=ann@example.org",
                                    "sync", "sync"});
    EXPECT_EQ(bo.value(0), "synced") << bo.join('\n').toStdString();
    EXPECT_EQ(bo.value(1), "not saved: ann@example.org owns B6 Alpha and keeps their place and rights on its team. "
                           "Please tick their boxes again.")
        << bo.join('\n').toStdString();
    EXPECT_EQ(bo.value(2), "synced") << bo.join('\n').toStdString();

    const QStringList both{"ann@example.org 1 1 -", "bo@example.org 1 1 -", "77",
                           "ann|ann@example.org|3600|5000|5000", "bo|bo@example.org|7200|5000|10000"};
    EXPECT_EQ(here({"sync", "team-rows|B6 Alpha", "owner|B6 Alpha", "worked|B6 "}), QStringList({"synced"}) + both);
    const auto alpha = projectNamed("B6 Alpha");
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->AmProjectOwner());
    EXPECT_EQ(onOther({"sync", "team-rows|B6 Alpha", "owner|B6 Alpha", "worked|B6 "}), QStringList({"synced"}) + both);
    stopOther();
}

// C3: Ann takes Bo off the team after his two hours went up,
// then puts him back. Both copies end with Alpha once and each session once:
// Ann's hour (50.00) and Bo's two hours at his rate of 80.00 (160.00).
TEST_F(TeamMembersComingAndGoing, AMemberTakenOffAndPutBackHasEverySessionOnce) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|C3 Design|5000", "project|C3 Alpha", "work|C3 ann|C3 Alpha|C3 Design|3600",
                    "team|C3 Alpha|add=bo@example.org|rate=bo@example.org=80", "sync"}),
              QStringList({"saved", "synced"}));
    startOther(QStringLiteral("TeamMembersComingAndGoing.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|C3 bo|C3 Alpha|C3 Design|7200", "sync"}), QStringList({"synced", "synced"}));

    EXPECT_EQ(here({"sync", "team|C3 Alpha|untick=bo@example.org", "sync", "team-rows|C3 Alpha"}),
              QStringList({"synced", "saved", "synced", "ann@example.org 1 1 -"}));
    EXPECT_EQ(onOther({"sync", "sync"}), QStringList({"synced", "synced"}));

    EXPECT_EQ(here({"team|C3 Alpha|add=bo@example.org|rate=bo@example.org=80", "sync", "team-rows|C3 Alpha"}),
              QStringList({"saved", "synced", "ann@example.org 1 1 -", "bo@example.org 1 1 8000"}));
    const QStringList both{"1", "ann|ann@example.org|3600|5000|5000", "bo|bo@example.org|7200|8000|16000"};
    EXPECT_EQ(onOther({"sync", "sync", "projects|C3 Alpha", "worked|C3 "}), QStringList({"synced", "synced"}) + both);
    EXPECT_EQ(here({"sync", "projects|C3 Alpha", "worked|C3 "}), QStringList({"synced"}) + both);
    stopOther();
}

// D2, E1, E2: a rate of -80 typed for Bo is refused as the
// list refuses a text that is no amount, and no negative rate is stored: his
// two hours bill the category's 100.00 on both copies, never -160.00. Then Ann's window is open while Bo sets his own rate to 90.00 and
// it comes in; she types 70 and Eve's address and leaves with Escape:
// nothing of hers is written or asked, and Bo's 90.00 stands on both copies
// (two hours: 180.00); the window opened again shows it.
TEST_F(TeamMembersComingAndGoing, ANegativeRateAndAnEscapedWindowWriteNothingOverTheTeam) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    EXPECT_EQ(here({"category|D2 Design|5000", "project|D2 Alpha", "team|D2 Alpha|add=bo@example.org", "sync"}),
              QStringList({"saved", "synced"}));
    startOther(QStringLiteral("TeamMembersComingAndGoing.BosProgram"));
    EXPECT_EQ(onOther({"sync", "work|D2 bo|D2 Alpha|D2 Design|7200", "sync"}), QStringList({"synced", "synced"}));
    ASSERT_TRUE(cycle());

    const QString negative = here({"team|D2 Alpha|rate=bo@example.org=-80"}).join(' ');
    flush();
    EXPECT_TRUE(negative.startsWith("not saved: Please enter an hourly rate.")) << negative.toStdString();
    const QStringList afterNegative{"ann@example.org 1 1 -", "bo@example.org 1 1 -",
                                    "bo|bo@example.org|7200|5000|10000"};
    EXPECT_EQ(here({"sync", "team-rows|D2 Alpha", "worked|D2 "}), QStringList({"synced"}) + afterNegative)
        << "the save said: " << negative.toStdString();
    EXPECT_EQ(onOther({"sync", "team-rows|D2 Alpha", "worked|D2 "}), QStringList({"synced"}) + afterNegative);

    // Ann's window opens; Bo's own rate comes in while it is open.
    auto alpha = projectNamed("D2 Alpha");
    ASSERT_TRUE(alpha);
    auto window = std::make_unique<AddEditProjectTeam>(QList<std::shared_ptr<Project>>{alpha}, false);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    EXPECT_EQ(onOther({"team|D2 Alpha|rate=bo@example.org=90", "sync"}), QStringList({"saved", "synced"}));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const int asked = linkRequests();
    EXPECT_EQ(edit(*window, {"rate=bo@example.org=70", "type=eve@example.org"}), QString());
    window->ccAddEditTeam1->txtEmailAddress->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ccAddEditTeam1->txtEmailAddress, &esc);
    flush();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Saved);
    window.reset();
    EXPECT_EQ(linkRequests(), asked);

    const QStringList afterEscape{"ann@example.org 1 1 -", "bo@example.org 1 1 9000",
                                  "bo|bo@example.org|7200|9000|18000"};
    EXPECT_EQ(here({"sync", "team-rows|D2 Alpha", "worked|D2 "}), QStringList({"synced"}) + afterEscape);
    EXPECT_EQ(onOther({"sync", "team-rows|D2 Alpha", "worked|D2 "}), QStringList({"synced"}) + afterEscape);

    AddEditProjectTeam again({alpha}, false);
    again.setAttribute(Qt::WA_DontShowOnScreen);
    again.show();
    const int bo = again.ccAddEditTeam1->FindRow(QStringLiteral("bo@example.org"));
    ASSERT_GE(bo, 0);
    EXPECT_EQ(Number().RemoveMoneyFormatting(again.ccAddEditTeam1->Rate(bo)), Currency::fromCents(9000))
        << again.ccAddEditTeam1->Rate(bo).toStdString();
    EXPECT_EQ(again.ccAddEditTeam1->FindRow(QStringLiteral("eve@example.org")), -1);
    again.pbClose->click();
    stopOther();
}

}  // namespace
