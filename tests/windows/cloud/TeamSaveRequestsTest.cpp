// What OK in the project team window asks of the cloud account service and
// leaves in the team rows: the team text and the form values as typed, an
// unchanged team costing nothing and changing nothing, a member taken off,
// the service's answer read as a group id only when it is one, a refused
// save writing nothing, and team changes that reach the database while the
// window is open.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
class TeamSave : public TeamWindow {
protected:
    int add(const QString& typed) {
        team().txtEmailAddress->setText(typed);
        team().btnAdd->click();
        return team().FindRow(typed.trimmed().toLower());
    }
    // A click on a box that the list lets through, and the toggle it makes.
    void untick(int row, int column) {
        ASSERT_GE(row, 0);
        ASSERT_FALSE(team().lbTeam_CellClick(row, column));
        team().SetChecked(row, column, false);
    }
    static QStringList entries(const QJsonObject& request) {
        QStringList out = request.value("txtEmail").toString().split(';');
        out.sort();
        return out;
    }
    int failures() const {
        int n = 0;
        for (const QString& asked : dialogs.asked)
            n += asked.startsWith(QStringLiteral("The team create process failed. Please contact ")) ? 1 : 0;
        return n;
    }
};
}  // namespace

// Cases A1, A2: a new team; the project's name and an address with "+" and
// an apostrophe reach the service and the team rows as typed.
TEST_F(TeamSave, ANewTeamIsSentAndWrittenAsTyped) {
    const QString name = QString::fromUtf8("R&D = Caf\u00e9 + 50% \u00fcnd \U0001D11E");
    auto alpha = newProject(name);
    open({alpha});
    untick(add("Dana@Example.org"), ccAddEditTeam::kSeeRates);
    add("o'neil@example.org");
    add("dana+team@example.org");
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);

    const QList<QJsonObject> sent = linkRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("txtProjectName").toString(), name);
    EXPECT_EQ(sent[0].value("txtOwner").toString(), "77");
    EXPECT_EQ(sent[0].value("txtProjectGuid").toString(), alpha->UID());
    EXPECT_EQ(entries(sent[0]), QStringList({"", "ann@example.org:1:1", "dana+team@example.org:1:1",
                                             "dana@example.org:1:0", "o'neil@example.org:1:1"}));
    EXPECT_GT(alpha->Group_id(), 0);
    const QString g = QString::number(alpha->Group_id());
    EXPECT_EQ(rows(alpha), QStringList({"ann@example.org|" + g + "|1|1|-", "dana+team@example.org|" + g + "|1|1|-",
                                        "dana@example.org|" + g + "|1|0|-", "o'neil@example.org|" + g + "|1|1|-"}));
}

// Case A3: OK on a team nobody touched asks nothing and leaves
// every permission and rate, to the hundredth, as it was.
TEST_F(TeamSave, AnUntouchedTeamAsksNothingAndKeepsEveryRow) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto alpha = newProject("Alpha");
    shareRows(alpha, 4242,
              {{"ann@example.org", 1, 1, ""},
               {"bo@example.org", 1, 0, "5000"},
               {"cy@example.org", 0, 1, "4275"},
               {"dana@example.org", 1, 1, "1"},
               {"ed@example.org", 1, 1, "0"}});
    open({alpha});
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);
    EXPECT_TRUE(linkRequests().isEmpty());
    EXPECT_EQ(alpha->Group_id(), 4242);
    EXPECT_EQ(rows(alpha), QStringList({"ann@example.org|4242|1|1|-", "bo@example.org|4242|1|0|5000",
                                        "cy@example.org|4242|0|1|4275", "dana@example.org|4242|1|1|1",
                                        "ed@example.org|4242|1|1|0"}));
}

// Case A4: a member whose box is unticked leaves the team, on the service
// and in the rows.
TEST_F(TeamSave, AnUntickedMemberLeavesTheTeam) {
    auto alpha = newProject("Alpha");
    shareRows(alpha, 4243, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
    open({alpha});
    untick(team().FindRow("bo@example.org"), ccAddEditTeam::kMember);
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);
    const QList<QJsonObject> sent = linkRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("txtEmail").toString(), "ann@example.org:1:1;");
    EXPECT_EQ(rowsWithoutGroup(alpha), QStringList({"ann@example.org|1|1|-"}));
}

// Case A5: the service's answer is a group id only when it starts
// with a number above 0 and comes with status 200; any other answer keeps
// the project's team and group as they were.
TEST_F(TeamSave, OnlyAGroupIdAnsweredWithStatus200SharesTheProject) {
    const struct {
        int status;
        const char* body;
        int64_t group;  // 0: the request failed
    } cases[] = {
        {200, "42", 42}, {200, "43.9", 43}, {200, "0", 0},  {200, "-5", 0},
        {200, "", 0},    {200, "abc", 0},   {200, "<html>7</html>", 0}, {500, "44", 0},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.status).arg(c.body).toStdString());
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(++k));
        shareRows(alpha, 4000 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
        open({alpha});
        add("dana@example.org");
        dialogs.asked.clear();
        accounts->fault(QJsonObject{{"status", c.status}, {"body", QString::fromLatin1(c.body)}});
        window->pbOk->click();
        EXPECT_TRUE(window->Saved);
        if (c.group > 0) {
            EXPECT_EQ(failures(), 0);
            EXPECT_EQ(alpha->Group_id(), c.group);
            const QString g = QString::number(c.group);
            EXPECT_EQ(rows(alpha), QStringList({"ann@example.org|" + g + "|1|1|-", "bo@example.org|" + g + "|1|1|-",
                                                "dana@example.org|" + g + "|1|1|-"}));
        } else {
            EXPECT_EQ(failures(), 1);
            EXPECT_EQ(alpha->Group_id(), 4000 + k);
            const QString g = QString::number(4000 + k);
            EXPECT_EQ(rows(alpha), QStringList({"ann@example.org|" + g + "|1|1|-", "bo@example.org|" + g + "|1|1|-"}));
        }
    }
}

// Case A6: the first of two projects is refused by the service; the second
// is still shared and the window closes.
TEST_F(TeamSave, ARefusedFirstProjectDoesNotStopTheSecond) {
    auto alpha = newProject("Alpha");
    auto beta = newProject("Beta");
    open({alpha, beta});
    add("dana@example.org");
    accounts->fault(QJsonObject{{"status", 500}, {"body", "1"}});
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);
    EXPECT_EQ(linkRequests().size(), 2);
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(alpha->Group_id(), 0);
    EXPECT_TRUE(rows(alpha).isEmpty());
    EXPECT_GT(beta->Group_id(), 0);
    EXPECT_EQ(rowsWithoutGroup(beta), QStringList({"ann@example.org|1|1|-", "dana@example.org|1|1|-"}));
}

// Cases A7, A8: a save refused before anything is written: blanks still in
// the e-mail field, and a local database from before team rates.
TEST_F(TeamSave, ARefusedSaveWritesNothingAndStaysOpen) {
    auto alpha = newProject("Alpha");
    shareRows(alpha, 4500, {{"ann@example.org", 1, 1, ""}});
    open({alpha});
    team().txtEmailAddress->setText("   ");
    window->pbOk->click();
    EXPECT_EQ(lastAsked(), "Please enter the email of the person you'd like to share with.");
    EXPECT_FALSE(window->Saved);
    EXPECT_TRUE(window->isVisible());

    peek->exec("ALTER TABLE proj2emp DROP COLUMN rate");
    open({alpha});
    add("dana@example.org");
    window->pbOk->click();
    EXPECT_EQ(lastAsked(), "Bellwick needs to update before sharing.  Please wait for the current sync to finish and "
                           "try again shortly.");
    EXPECT_FALSE(window->Saved);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->pbOk->isEnabled());

    EXPECT_TRUE(linkRequests().isEmpty());
    EXPECT_EQ(peek->rows("SELECT email FROM proj2emp"), QStringList({"ann@example.org"}));
}

// Case E1: a member that a sync added while the window was open
// stays on the team beside the one the user added.
TEST_F(TeamSave, AMemberAddedMeanwhileStaysBesideTheUsersAddition) {
    auto alpha = newProject("Alpha");
    shareRows(alpha, 4600, {{"ann@example.org", 1, 1, ""}});
    open({alpha});
    peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                              "allowed_to_see_rates) VALUES ('%1', 'cy@example.org', 4600, '1', '0')")
                   .arg(alpha->UID()));
    add("dana@example.org");
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);
    const QList<QJsonObject> sent = linkRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(entries(sent[0]), QStringList({"", "ann@example.org:1:1", "cy@example.org:1:0", "dana@example.org:1:1"}));
    EXPECT_EQ(rowsWithoutGroup(alpha),
              QStringList({"ann@example.org|1|1|-", "cy@example.org|1|0|-", "dana@example.org|1|1|-"}));
}

// Cases E2, F9: a project deleted while the window is open, the
// window's first or another, is not shared by its OK.
TEST_F(TeamSave, AProjectDeletedMeanwhileIsNotShared) {
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "F9" : "E2");
        auto alpha = newProject("Alpha");
        auto beta = newProject("Beta");
        auto gone = first ? alpha : beta;
        auto kept = first ? beta : alpha;
        open({alpha, beta});
        app->ProjectKeeper->Delete(gone);
        flush();
        add("dana@example.org");
        const qsizetype before = linkRequests().size();
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        const QList<QJsonObject> sent = linkRequests().mid(before);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].value("txtProjectGuid").toString(), kept->UID());
        EXPECT_TRUE(rows(gone).isEmpty());
        EXPECT_EQ(rowsWithoutGroup(kept), QStringList({"ann@example.org|1|1|-", "dana@example.org|1|1|-"}));
    }
}

// Case F10: a project renamed while the window is open is shared
// under the name it has at OK.
TEST_F(TeamSave, AProjectRenamedMeanwhileIsSharedUnderItsNewName) {
    for (const char* renamed : {"Alpha 2", "ALPHA"}) {
        SCOPED_TRACE(renamed);
        auto alpha = newProject("Alpha");
        open({alpha});
        add("dana@example.org");
        alpha->SetName(QString::fromLatin1(renamed));
        flush();
        const qsizetype before = linkRequests().size();
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        const QList<QJsonObject> sent = linkRequests().mid(before);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].value("txtProjectName").toString(), QString::fromLatin1(renamed));
    }
}

// Case F4: a rate text the list refused is not billed as 0 when
// the user presses OK anyway.
TEST_F(TeamSave, ARefusedRateTextKeepsTheStoredRate) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto alpha = newProject("Alpha");
    auto bo = member("78", "bo@example.org");
    shareRows(alpha, 4700, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
    alpha->SyncImportEmployeeRates();
    auto bos = newSession(alpha, 3600, "bo's");
    bos->SetEmployee(bo);
    ASSERT_EQ(bos->Rate(), Currency::fromCents(5000));
    open({alpha});
    const int row = team().FindRow("bo@example.org");
    team().SetRate(row, "abc");
    team().lbTeam_CellAction(row, ccAddEditTeam::kRate);
    EXPECT_TRUE(lastAsked().startsWith("Please enter an hourly rate.")) << lastAsked().toStdString();
    EXPECT_TRUE(lastAsked().endsWith("(The currency symbol is optional)")) << lastAsked().toStdString();
    EXPECT_TRUE(team().HourlyRatesEdited);
    EXPECT_EQ(team().Rate(row), "abc");
    window->pbOk->click();
    EXPECT_EQ(rowsWithoutGroup(alpha), QStringList({"ann@example.org|1|1|-", "bo@example.org|1|1|5000"}));
    EXPECT_EQ(alpha->GetEmployeeRate(bo), Currency::fromCents(5000));
    EXPECT_EQ(bos->Rate(), Currency::fromCents(5000));
}

// Cases F5-F8: a sync changes a rate or a permission, or takes a
// member off, while the window is open; the user adds someone and leaves
// that row alone or types its rate.
TEST_F(TeamSave, ARowChangedMeanwhileKeepsTheChange) {
    const struct {
        const char* id;
        const char* change;
        const char* typed;  // bo's rate cell, none when left alone
        QStringList after;
    } cases[] = {
        {"F5", "UPDATE proj2emp SET rate = '6000' WHERE email = 'bo@example.org'",
         nullptr, {"ann@example.org|1|1|-", "bo@example.org|1|1|6000", "dana@example.org|1|1|-"}},
        {"F6", "DELETE FROM proj2emp WHERE email = 'bo@example.org'", nullptr,
         {"ann@example.org|1|1|-", "dana@example.org|1|1|-"}},
        {"F7", "UPDATE proj2emp SET allowed_to_see_rates = '0' WHERE email = 'bo@example.org'", "70",
         {"ann@example.org|1|1|-", "bo@example.org|1|0|7000", "dana@example.org|1|1|-"}},
        {"F8", "UPDATE proj2emp SET rate = '6000' WHERE email = 'bo@example.org'", "70",
         {"ann@example.org|1|1|-", "bo@example.org|1|1|7000", "dana@example.org|1|1|-"}},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(++k));
        shareRows(alpha, 4800 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
        open({alpha});
        peek->exec(QString::fromLatin1(c.change) + " AND project_guid = '" + alpha->UID() + "'");
        if (c.typed) {
            const int bo = team().FindRow("bo@example.org");
            team().SetRate(bo, QString::fromLatin1(c.typed));
            team().lbTeam_CellAction(bo, ccAddEditTeam::kRate);
        }
        add("dana@example.org");
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        EXPECT_EQ(rowsWithoutGroup(alpha), c.after);
    }
}
