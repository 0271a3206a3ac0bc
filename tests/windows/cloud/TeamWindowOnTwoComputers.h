#pragma once

// Two of the owner's computers, signed in to one account, each with a team
// window to drive: the commands the other computer's script understands
// beside carryOut's, and the dialogs the windows ask answered by script.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QPushButton>

#include <optional>

class TeamWindowOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        scoped.reset();
        TwoComputers::TearDown();
    }
    // The commands of this test beside carryOut's:
    //   team-rate|<project>|<email>|<rate text>   the team window: the rate
    //                                             typed, OK ("saved" or why not)
    //   team-list|<project>                       the team window's rows as
    //                                             "email rate", then Cancel
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] != "team-rate" && f[0] != "team-list")
            return carryOut(line);
        const auto p = projectNamed(f.value(1));
        if (!p)
            return {"no project " + f.value(1)};
        AddEditProjectTeam window({p}, false);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        ccAddEditTeam& team = *window.ccAddEditTeam1;
        if (f[0] == "team-list") {
            QStringList out;
            for (int r = 0; r < team.RowCount(); ++r)
                out << team.Email(r) + " " + (team.Rate(r).isEmpty() ? QStringLiteral("-") : team.Rate(r));
            out.sort();
            window.pbClose->click();
            return out;
        }
        const int r = team.FindRow(f.value(2));
        if (r < 0)
            return {"no row " + f.value(2)};
        team.SetRate(r, f.value(3));
        team.lbTeam_CellAction(r, ccAddEditTeam::kRate);
        window.pbOk->click();
        flush();
        return {window.Saved ? QStringLiteral("saved") : "not saved: " + dialogs.asked.join(" / ")};
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};
