// The project team window against the stand-in account service: the project
// link request, the team text and hash, the save (team rows, group ids,
// re-export, rates, the window's controls), its faults, filling the list,
// clicks and help, adding and copying members, and the opening checks.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "core/WindowMakers.h"
#include "model/category/ProjectAvailableCategory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/ccCustomPopup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrlQuery>

namespace {

using Team = ccAddEditTeam;

// Calls the link request directly, with no window open. The cases show that 0 is the one value for
// "no group": an error status, an unusable body and a missing answer all come back as 0, and a
// missing answer is the one that also logs a warning.
TEST_F(TeamWindow, ProjectLinkAnswers) {
    struct Row {
        const char* name;
        QJsonObject fault;
        int64_t expected;
    };
    // The body is read as a number and cut to a whole one, so 42.7 gives 42. A negative number, an
    // empty body or letters give 0. The status counts before the body: the 500 carries a good 42
    // and still gives 0.
    const Row table[] = {
        {"200 with 42", {{"status", 200}, {"body", "42"}}, 42},
        {"200 with 42.7", {{"status", 200}, {"body", "42.7"}}, 42},
        {"200 with 0", {{"status", 200}, {"body", "0"}}, 0},
        {"200 with -3", {{"status", 200}, {"body", "-3"}}, 0},
        {"200 empty", {{"status", 200}, {"body", ""}}, 0},
        {"200 with letters", {{"status", 200}, {"body", "abc"}}, 0},
        {"500 with 42", {{"status", 500}, {"body", "42"}}, 0},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        // A fault serves one request. It is therefore set anew for each row, and once the loop is
        // over the service answers for itself again.
        accounts->fault(r.fault);
        // The warnings pile up over the whole test, so the check compares the count before and
        // after the call instead of expecting an empty list.
        const qsizetype warnings = newWarnings().size();
        EXPECT_EQ(dravik->CreateProjectLink("ann@example.org:1:1;", "77", "P-1", "Apollo"), r.expected);
        EXPECT_EQ(newWarnings().size(), warnings) << "no warning for an answer";
    }
    // The service's own answer: a new group, the same again for the project.
    const int64_t group = dravik->CreateProjectLink("ann@example.org:1:1;", "77", "P-LINK", "Apollo");
    EXPECT_GT(group, 0);
    // The group belongs to the project's id and not to the team: another e-mail list sent for
    // P-LINK gets the same number back.
    EXPECT_EQ(dravik->CreateProjectLink("bo@example.org:1:1;", "77", "P-LINK", "Apollo"), group);

    // No answer in time: 0 and one warning.
    dravik->ProjectLinkTimeoutMs = 1000;
    // The stall outlasts the limit of 1000 ms set above, so the call has to give up by itself and
    // can't just wait for the late answer.
    accounts->fault({{"stall", 3}});
    const int before = newWarnings().count("DravikBase.CreateProjectLink");
    EXPECT_EQ(dravik->CreateProjectLink("ann@example.org:1:1;", "77", "P-2", "Apollo"), 0);
    EXPECT_EQ(newWarnings().count("DravikBase.CreateProjectLink"), before + 1);
    // Put back before the encoding checks, which need real answers and must not run under the
    // short limit.
    dravik->ProjectLinkTimeoutMs = 30000;

    // The values arrive as they were sent.
    const QString name = QString::fromUtf8("Mars & Co = caf\u00e9 d\u00e9j\u00e0 vu");
    // The values hold characters that form encoding gives a meaning to. A bare & or = would split
    // the project name into further fields, and a bare + in the address would be read as a blank.
    const QString emails = QStringLiteral("ann+work@example.org:1:0;bo@example.org:0:0;");
    dravik->CreateProjectLink(emails, "77", "P-ENC", name);
    dravik->CreateProjectLink(QString(), "77", "P-EMPTY", "Empty");
    // The list also holds the requests from the earlier parts of the test, so the two just sent
    // are picked from its end: P-ENC is the last but one and P-EMPTY the last.
    const QList<QJsonObject> seen = linkRequests();
    ASSERT_GE(seen.size(), 2);
    const QJsonObject enc = seen.at(seen.size() - 2);
    EXPECT_EQ(enc["txtProjectName"].toString(), name);
    EXPECT_EQ(enc["txtEmail"].toString(), emails);
    EXPECT_EQ(enc["txtOwner"].toString(), "77");
    EXPECT_EQ(enc["txtProjectGuid"].toString(), "P-ENC");
    // Checked apart from the value, because a missing key also reads as an empty string in
    // QJsonObject. The field has to be sent even when there are no addresses.
    EXPECT_TRUE(seen.last().contains("txtEmail"));
    EXPECT_EQ(seen.last()["txtEmail"].toString(), "");
}

// The team text is one "address:see team:see rates;" entry per ticked member, and the save goes by
// it to tell whether the team changed. The expected hashes are written out, so any change to the
// text's format or letter case shows up here.
TEST_F(TeamWindow, TeamTextAndHash) {
    auto p = newProject("Apollo");
    open({p});
    struct Member {
        QString email;
        bool member, seeTeam, seeRates;
    };
    struct Row {
        const char* name;
        QList<Member> members;
        QString text;
        QString hash;
    };
    // Addresses go into the text in lower case and a row without the member tick is left out, so
    // cy is missing although both other boxes are ticked. For an address listed twice the later
    // row's boxes count: 0:0 followed by 1:1 gives one entry, 1:1. A team with nobody ticked gives
    // an empty text and an empty hash.
    const Row table[] = {
        {"one member", {{"ann@example.org", true, true, false}}, "ann@example.org:1:0;",
         "3944d707c6a45db53f90de0a3fc867d0"},
        {"letter case and an unchecked row",
         {{"Ann@Example.org", true, true, true}, {"bo@example.org", true, false, false},
          {"cy@example.org", false, true, true}},
         "ann@example.org:1:1;bo@example.org:0:0;", "9ffca46a123c16009ff1a65894db5ca6"},
        {"a duplicated address: the later row's entry",
         {{"bo@example.org", true, false, false}, {"bo@example.org", true, true, true}}, "bo@example.org:1:1;",
         "18633539f7352904bc56a1442f3d8389"},
        {"empty team", {{"bo@example.org", false, true, true}}, "", ""},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        // Drops the user's own row as well as those of the previous case, since either would show
        // up in the text and the hash.
        team().lbTeam->setRowCount(0);
        for (const Member& m : r.members) {
            const int row = team().AddRow(m.email);
            team().SetChecked(row, Team::kMember, m.member);
            team().SetChecked(row, Team::kSeeTeam, m.seeTeam);
            team().SetChecked(row, Team::kSeeRates, m.seeRates);
        }
        EXPECT_EQ(window->GetMD5Hash(), r.hash);
        EXPECT_EQ(window->TeamText(), r.text);
    }
}

// One long story in which each save starts from the rows, rates and group ids the previous one
// left, so the steps can't be reordered or run alone. The request counts are running totals too: 1
// after the first save, still 1 after the second, 2 after the third.
TEST_F(TeamWindow, SaveTable) {
    auto apollo = newProject("Apollo");
    auto gemini = newProject("Gemini");
    auto s1 = newSession(apollo, 600, "one");
    flush();
    // The session has to be in the sync database before the project is shared. Only then does
    // finding it under the new group later on prove that it was exported a second time.
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    ASSERT_EQ(peek->one("SELECT count(*) FROM session"), "1");
    // Forgets the announcement of the first export; otherwise the check for the session's id after
    // the save would be met by the old one.
    recorded.posted.clear();
    // Pushes pending changes through to the sync database before reading the group there. Without
    // the two flushes the query could still see the row from before the save.
    const auto sessionGroup = [&](const std::shared_ptr<Session>& s) {
        flush();
        dravik->FlushOutboundQueue();
        return peek->one("SELECT zgroup_id FROM session WHERE guid = '" + s->UID + "'");
    };

    // Changed team (a new member): a request, the rows, the new group, the
    // project and its sessions exported again under it.
    open({apollo});
    // A project that was never shared opens with a single row for the signed-in user, ticked as a
    // member with both permissions and without a rate.
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1"})) << "the own row";
    // The address is left in the field and Add is never pressed. OK takes it in as well, so bo is
    // already in the request and in the rows.
    team().txtEmailAddress->setText("bo@example.org");
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    ASSERT_EQ(linkRequests().size(), 1);
    EXPECT_EQ(linkRequests()[0]["txtEmail"].toString(), "ann@example.org:1:1;bo@example.org:1:1;");
    const int64_t group = apollo->Group_id();
    EXPECT_GT(group, 0);
    const QString g = QString::number(group);
    // Each row reads "address|group|see others|see rates|rate", with "-" where no rate is stored.
    // All rows of a project carry the group id that the service returned.
    EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|" + g + "|1|1|-", "bo@example.org|" + g + "|1|1|-"}));
    EXPECT_EQ(sessionGroup(s1), g);
    EXPECT_TRUE(recorded.posted.contains(s1->UID)) << "the session announced again";
    EXPECT_FALSE(dravik->PauseSyncing) << "the pause it found";

    // Unchanged: no request, rows untouched; a rate is still stored.
    open({apollo});
    const int bo = team().FindRow("bo@example.org");
    ASSERT_GE(bo, 0);
    // Typed with the money symbol and stored in hundredths: "$25" becomes 2500 in the team row and
    // 25 units in the project's own rates.
    team().SetRate(bo, "$25");
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    // The count stays at 1 because rates are no part of the team text. A change of rate alone
    // leaves the text as it was, so the service is not asked.
    EXPECT_EQ(linkRequests().size(), 1);
    EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|" + g + "|1|1|-", "bo@example.org|" + g + "|1|1|2500"}));
    ASSERT_TRUE(apollo->EmployeeRates.has_value());
    EXPECT_EQ(apollo->EmployeeRates->value("bo@example.org"), Currency::fromUnits(25));

    // Changed again, same group from the service: no re-export.
    open({apollo});
    // Turns bo's entry from 1:1 into 1:0. That is a change of the team text, so this save does
    // need a request.
    team().SetChecked(team().FindRow("bo@example.org"), Team::kSeeRates, false);
    const QString stampBefore = peek->one("SELECT last_modified FROM session WHERE guid = '" + s1->UID + "'");
    // Lets time pass before the save, so that a session exported again would get a new stamp. With
    // the clock standing still, equal stamps would prove nothing.
    advance(100);
    window->pbOk->click();
    EXPECT_EQ(linkRequests().size(), 2);
    EXPECT_EQ(apollo->Group_id(), group);
    flush();
    dravik->FlushOutboundQueue();
    EXPECT_EQ(peek->one("SELECT last_modified FROM session WHERE guid = '" + s1->UID + "'"), stampBefore);
    // The row is written anew with the changed permission, and the rate of 2500 from the earlier
    // save must be carried over into it.
    EXPECT_TRUE(rows(apollo).contains("bo@example.org|" + g + "|1|0|2500")) << rows(apollo).join(" ").toStdString();

    // All members unchecked: the request with no e-mails, every row deleted.
    open({apollo});
    // This includes the user's own row. An empty team is a change like any other: it is sent to
    // the service and removes the rows, and is not mistaken for "nothing to save".
    for (int r = 0; r < team().RowCount(); ++r)
        team().SetChecked(r, Team::kMember, false);
    window->pbOk->click();
    EXPECT_EQ(linkRequests().last()["txtEmail"].toString(), "");
    EXPECT_TRUE(rows(apollo).isEmpty());

    // Two projects, the service answering 0 for the first: the message, the
    // second still shared, the window closes.
    open({gemini, apollo});
    team().txtEmailAddress->setText("cy@example.org");
    // The fault is used up by the first request. Gemini stands first in the list and gets the 0,
    // while Apollo gets the service's own answer.
    accounts->fault({{"status", 200}, {"body", "0"}});
    dialogs.asked.clear();
    window->pbOk->click();
    EXPECT_TRUE(lastAsked().startsWith("The team create process failed. Please contact ")) << lastAsked().toStdString();
    EXPECT_TRUE(window->Saved);
    EXPECT_TRUE(rows(gemini).isEmpty());
    // A project whose request failed stays wholly unshared: it has no rows and no group, even
    // though the window reports the save as done for the other project.
    EXPECT_EQ(gemini->Group_id(), 0);
    // Apollo's rows were all deleted in the step before, yet it is back under the same group g,
    // because the service gives a project the same group each time.
    EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|" + g + "|1|1|-", "cy@example.org|" + g + "|1|1|-"}));

    // Two projects: two requests, each project its own group, the same rows.
    open({gemini, apollo});
    team().txtEmailAddress->setText("di@example.org");
    // Counted just before the click, so the check below sees this save's requests alone: one for
    // each of the two projects.
    const qsizetype requests = linkRequests().size();
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    EXPECT_EQ(linkRequests().size(), requests + 2);
    const QString gg = QString::number(gemini->Group_id());
    EXPECT_GT(gemini->Group_id(), 0);
    EXPECT_NE(gemini->Group_id(), group);
    // Gemini had no rows, while Apollo already had ann and cy. The window edits one team for both,
    // so both end up with the same three people, each set under its project's own group.
    EXPECT_EQ(rows(gemini), QStringList({"ann@example.org|" + gg + "|1|1|-", "cy@example.org|" + gg + "|1|1|-",
                                         "di@example.org|" + gg + "|1|1|-"}));
    EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|" + g + "|1|1|-", "cy@example.org|" + g + "|1|1|-",
                                         "di@example.org|" + g + "|1|1|-"}));
}

// Rates on every save: a changed rate re-rates that member's sessions of
// the project only; an unchanged one re-rates nothing; a project whose money
// the user may not see keeps its rates.
TEST_F(TeamWindow, RatesOnEverySave) {
    auto apollo = newProject("Apollo");
    auto hidden = newProject("Hidden");
    // The window will show one row for bo that covers both projects. This flag must keep the
    // amount typed there away from the second one.
    hidden->AllowedToSeeMoney = false;
    auto bo = std::make_shared<cEmployee>();
    bo->UID = "78";
    bo->FullName = "Bo Cloud";
    bo->Email = "bo@example.org";
    app->EmployeeKeeper->AddEmployee(bo);
    // Both projects start out shared, under groups 5 and 6, with the team the window will show.
    // The save then has nothing to change but the rate.
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    shareRows(hidden, 6, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    auto bos = newSession(apollo, 3600, "bo's");
    bos->SetEmployee(bo);
    auto mine = newSession(apollo, 3600, "mine");
    auto bosHidden = newSession(hidden, 3600, "bo's hidden");
    bosHidden->SetEmployee(bo);
    // Read after the sessions got their member, so these are the rates in force when the window
    // opens.
    const Currency mineBefore = mine->Rate();
    const Currency hiddenBefore = bosHidden->Rate();

    open({apollo, hidden});
    team().SetRate(team().FindRow("bo@example.org"), "$40");
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    // Of the three sessions just one belongs to both the re-rated member and a project whose money
    // the user may see. The session of the user and the one in the hidden project keep their
    // values.
    EXPECT_EQ(bos->Rate(), Currency::fromUnits(40));
    EXPECT_EQ(mine->Rate(), mineBefore);
    EXPECT_EQ(bosHidden->Rate(), hiddenBefore);
    EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|4000"}));
    EXPECT_EQ(rows(hidden), QStringList({"ann@example.org|6|1|1|-", "bo@example.org|6|1|1|-"}));
    EXPECT_TRUE(linkRequests().isEmpty()) << "the team itself did not change";

    // Unchanged amount: written again, no session re-rated.
    bos->SetRate(Currency::fromUnits(1));
    open({apollo});
    window->pbOk->click();
    // The 1 was set by hand on the session while the project's rate for bo is 40. A save that
    // applied the rate again would have put 40 in its place, so a surviving 1 shows that the
    // session was left alone.
    EXPECT_EQ(bos->Rate(), Currency::fromUnits(1));
}

// A person invited as "Bo@Example.org" (a team row with capitals, nobody of
// that address in the team-member store): a typed rate reaches the row and
// survives the next rate import; a cleared one leaves the row and the
// project and does not come back.
TEST_F(TeamWindow, AnInvitedMembersRateWithCapitalsIsSetAndCleared) {
    // The list puts this symbol in front of a stored rate, and the test expects "$40" there, so it
    // sets the symbol itself.
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"Bo@Example.org", 1, 1, ""}});
    ASSERT_FALSE(app->EmployeeKeeper->GetEmployeeByEmail("bo@example.org")) << "invited, not yet a member";
    // Looks the rate up under the address in lower case, although the team row has capitals. The
    // answer is "-" both when the project holds no rates at all and when it holds none for bo.
    const auto boHeld = [&]() -> QString {
        return apollo->EmployeeRates && apollo->EmployeeRates->contains("bo@example.org")
                   ? apollo->EmployeeRates->value("bo@example.org").toString()
                   : QStringLiteral("-");
    };

    open({apollo});
    team().SetRate(team().FindRow("bo@example.org"), "$40");
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);
    // The row keeps the capitals it was invited with; the save must not rewrite the address or add
    // a second row in lower case. A capital letter sorts ahead of the small ones, which puts Bo
    // before ann.
    EXPECT_EQ(rows(apollo), QStringList({"Bo@Example.org|5|1|1|4000", "ann@example.org|5|1|1|-"}));
    apollo->SyncImportEmployeeRates();
    EXPECT_EQ(boHeld(), "40") << "the next import keeps the typed rate";

    open({apollo});
    EXPECT_EQ(team().Rate(team().FindRow("bo@example.org")), "$40");
    // An empty cell means "no rate", which is not the same as a rate of zero: the row must end up
    // with nothing stored, shown as "-" below.
    team().SetRate(team().FindRow("bo@example.org"), "");
    window->pbOk->click();
    ASSERT_TRUE(window->Saved);
    EXPECT_EQ(boHeld(), "-");
    EXPECT_EQ(rows(apollo), QStringList({"Bo@Example.org|5|1|1|-", "ann@example.org|5|1|1|-"}));
    // The import fills the project's rates from the team rows. Had the save cleared the project
    // alone and left 4000 in the row, this call would bring the rate back.
    apollo->SyncImportEmployeeRates();
    EXPECT_EQ(boHeld(), "-") << "a cleared rate does not come back";
    EXPECT_FALSE(newWarnings().contains("SetEmployeeRateByEmailToNULL nil employee"));
}

// A local sync database made before team rates existed: its team rows read
// with no rate, so its shared projects stay shared and the window fills; the
// save alone asks for the update.
TEST_F(TeamWindow, ATeamTableWithoutRatesStillShares) {
    auto apollo = newProject("Apollo");
    // Builds the table anew with its five older columns and no rate column. The fixture's current
    // table has to go first, as both carry the same name.
    peek->exec("DROP TABLE proj2emp; CREATE TABLE proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
               "allowed_to_see_rates)");
    peek->exec("INSERT INTO proj2emp VALUES ('" + apollo->UID() + "', 'ann@example.org', 5, '1', '1'), ('" +
               apollo->UID() + "', 'Bo@Example.org', 5, '1', '0')");
    // Set up before the first read, so that it catches what the save's own check of the columns
    // logs later on.
    LogCapture log;
    // Starts as true, so the call has to clear it. A flag that began as false would pass even if
    // the call never touched it.
    bool failed = true;
    const auto team = dravik->GetEmailsForProject(apollo->UID(), &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(team.size(), 2u);
    EXPECT_EQ(team[1].email, "Bo@Example.org");
    EXPECT_EQ(team[1].groupId, 5);
    EXPECT_TRUE(team[1].seeOthers);
    EXPECT_FALSE(team[1].seeRates);
    // A missing column reads as "no rate" for each member and not as a failed read. Treating it as
    // a failure would lock the window, as a table that can't be read does.
    EXPECT_FALSE(team[1].rate.has_value());
    EXPECT_TRUE(apollo->IsShared());
    EXPECT_FALSE(newWarnings().contains("DravikBase.GetEmailsForProject"));

    open({apollo});
    EXPECT_FALSE(window->TeamUnreadable);
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "Bo@Example.org 1 - 1 0"}));
    dialogs.asked.clear();
    window->pbOk->click();
    EXPECT_EQ(lastAsked(), "Bellwick needs to update before sharing.  Please wait for the current sync to finish "
                           "and try again shortly.");
    // The save looks for the column by name and logs what it finds. The message is the evidence
    // that the refusal came from this check and not from another one.
    EXPECT_TRUE(log.msgs().contains("Column 'rate' does NOT exist in table 'proj2emp'."))
        << log.msgs().join("\n").toStdString();
    // The column is declared as "email", so finding "EMAIL" shows that names are compared without
    // regard to letter case, as SQLite does itself.
    EXPECT_TRUE(dravik->CheckColumnExists("proj2emp", "EMAIL"));
    EXPECT_TRUE(log.msgs().contains("Column 'EMAIL' exists in table 'proj2emp'."));
}

// Each row sets up one reason to refuse a save and undoes it afterwards. Every refusal must come
// before any lasting step: no request, no changed row, the group still 5, and a window that stays
// open with its buttons usable.
TEST_F(TeamWindow, SaveRefusals) {
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, ""}});
    const QStringList before = rows(apollo);
    struct Row {
        const char* name;
        std::function<void(TeamWindow&)> arrange;
        QString message;
        std::function<void(TeamWindow&)> undo;
    };
    // Signing out has no undo, so that row has to stay last; any row after it would be refused for
    // being signed out.
    const Row table[] = {
        {"the typed address refused", [](TeamWindow& t) { t.team().txtEmailAddress->setText("not-an-address"); },
         "not-an-address doesn't appear to be a valid email address.", [](TeamWindow&) {}},
        {"offline",
         [](TeamWindow& t) { t.dravik->Settings.ProbeURL = QStringLiteral("http://127.0.0.1:9/ncsi.txt"); },
         "Please connect to the internet and sign in before changing team members.",
         [](TeamWindow& t) { t.dravik->Settings.ProbeURL = t.accounts->base + QStringLiteral("/ncsi.txt"); }},
        {"old database without rates",
         [](TeamWindow& t) {
             // The table is moved aside and not dropped, because the undo has to bring back the
             // very rows that are compared with the ones from the start.
             t.peek->exec("ALTER TABLE proj2emp RENAME TO proj2emp_old; CREATE TABLE proj2emp (project_guid, email, "
                          "zgroup_id, allowed_to_see_others, allowed_to_see_rates)");
         },
         "Bellwick needs to update before sharing.  Please wait for the current sync to finish and try again shortly.",
         [](TeamWindow& t) { t.peek->exec("DROP TABLE proj2emp; ALTER TABLE proj2emp_old RENAME TO proj2emp"); }},
        {"signed out", [](TeamWindow& t) { t.dravik->Logout(false, false); },
         "Please connect to the internet and sign in before changing team members.", [](TeamWindow&) {}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        open({apollo});
        // Gives the save a real change to write. With an unchanged team there would be no request
        // anyway, and the empty request list below would prove nothing.
        team().SetChecked(team().FindRow("bo@example.org"), Team::kSeeRates, true);
        r.arrange(*this);
        dialogs.asked.clear();
        window->pbOk->click();
        EXPECT_EQ(lastAsked(), r.message);
        EXPECT_FALSE(window->Saved);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->pbOk->isEnabled());
        EXPECT_TRUE(window->pbClose->isEnabled());
        EXPECT_FALSE(window->pwProgress->isVisible());
        EXPECT_TRUE(linkRequests().isEmpty());
        r.undo(*this);
        // Compared after the undo, since in the old-database case the original table is back under
        // its name only then.
        EXPECT_EQ(rows(apollo), before);
        EXPECT_EQ(apollo->Group_id(), 5);
    }
}

// The project the window was opened on goes away while it is open (or while
// its save waits for a running cycle): a save must not share a deleted
// project, nor write the team onto a project merged into another, whose
// sessions and team now live under the project it went into.
TEST_F(TeamWindow, AProjectGoneWhileTheWindowIsOpenIsNotShared) {
    struct Row {
        const char* name;
        // Runs after the window has opened and before OK is pressed; it gets the very project the
        // window holds.
        std::function<void(TeamWindow&, const std::shared_ptr<Project>&)> meanwhile;
        QString message;  // empty: the save goes ahead
    };
    // After a chain of merges the message must name the project where the work ended up: Hermes
    // went into Gemini and Gemini into Mercury, so the user is sent to Mercury. The rename row is
    // the counter-case: the project is still the same one and the save goes ahead. It has to come
    // last, because it stores a row for bo that the whole-table count of the other rows would
    // find.
    const Row table[] = {
        {"deleted", [](TeamWindow& t, const std::shared_ptr<Project>& p) { t.app->ProjectKeeper->Delete(p); },
         "Hermes was deleted while its team was open, so its team was not changed."},
        {"merged once",
         [](TeamWindow& t, const std::shared_ptr<Project>& p) {
             t.app->ProjectKeeper->MergeProjects(t.newProject("Gemini"), p);
         },
         "Hermes was merged into Gemini while its team was open, so no team was changed. Please share Gemini "
         "from its own team window."},
        {"merged twice",
         [](TeamWindow& t, const std::shared_ptr<Project>& p) {
             auto gemini = t.newProject("Gemini");
             t.app->ProjectKeeper->MergeProjects(gemini, p);
             t.app->ProjectKeeper->MergeProjects(t.newProject("Mercury"), gemini);
         },
         "Hermes was merged into Mercury while its team was open, so no team was changed. Please share Mercury "
         "from its own team window."},
        {"renamed in letter case",
         [](TeamWindow& t, const std::shared_ptr<Project>& p) { t.app->ProjectKeeper->RenameProject(p, "HERMES"); },
         ""},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        // A new Hermes for each case, as the one before was deleted or merged away.
        auto hermes = newProject("Hermes");
        shareRows(hermes, 9, {{"ann@example.org", 1, 1, ""}});
        const qsizetype requests = linkRequests().size();
        open({hermes});
        // A pending member makes the team differ from the stored one, so a save that went ahead
        // would have to send a request and write a row for bo.
        team().txtEmailAddress->setText("bo@example.org");
        r.meanwhile(*this, hermes);
        dialogs.asked.clear();
        window->pbOk->click();
        if (r.message.isEmpty()) {
            EXPECT_TRUE(window->Saved);
            EXPECT_EQ(linkRequests().size(), requests + 1);
            // The service hands out its own group for the project, so the expected rows are built
            // from the id after the save and not from the 9 they started with.
            const QString g = QString::number(hermes->Group_id());
            EXPECT_EQ(rows(hermes), QStringList({"ann@example.org|" + g + "|1|1|-", "bo@example.org|" + g + "|1|1|-"}));
            continue;
        }
        EXPECT_EQ(lastAsked(), r.message);
        EXPECT_EQ(linkRequests().size(), requests) << "no group asked for";
        EXPECT_EQ(rows(hermes), QStringList({"ann@example.org|9|1|1|-"})) << "the old rows untouched";
        // Searches the whole table and not just this project's rows, so that a team written onto
        // the project it was merged into is caught as well.
        EXPECT_EQ(peek->one("SELECT count(*) FROM proj2emp WHERE email = 'bo@example.org'"), "0");
        // The projects created as merge targets must still be unshared, which a group id of 0
        // shows.
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p != hermes)
                EXPECT_EQ(p->Group_id(), 0) << p->Name().toStdString() << " shared by the window";
        // The window may stay open or close after the refusal. If it stays open, OK has to be
        // usable again.
        EXPECT_TRUE(window->pbOk->isEnabled() || !window->isVisible());
    }
}

// A sync brings a change of the team while the window is open (another
// device of the owner, or a member who may see the team): the save keeps
// both changes where they differ and this window's where they meet, instead
// of replacing the team by the rows it read when it opened.
TEST_F(TeamWindow, TeamChangesMadeElsewhereWhileTheWindowIsOpenStand) {
    struct Row {
        const char* name;
        const char* elsewhere;  // SQL on the project's (%1) team rows, as the sync leaves them
        std::function<void(TeamWindow&)> here;
        QStringList expected;  // "email|others|rates|rate"
    };
    // Leaves the address in the field, so bo joins the team when OK is pressed and not before.
    const auto addBo = [](TeamWindow& t) { t.team().txtEmailAddress->setText("bo@example.org"); };
    // Each case starts from ann with 1|1 and no rate, and dan with 1|1|2500. The merge works field
    // by field and not row by row: when the other side takes away dan's see-others and this window
    // his see-rates, the result is 0|0 and his rate stays. When both sides change the same rate,
    // 3000 there and $40 here, this window's 4000 is stored.
    const Row table[] = {
        {"a member added elsewhere, another here",
         "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate) "
         "VALUES ('%1', 'cy@example.org', 9, '1', '0', NULL)",
         addBo,
         {"ann@example.org|1|1|-", "bo@example.org|1|1|-", "cy@example.org|1|0|-", "dan@example.org|1|1|2500"}},
        {"a member removed elsewhere, another added here", "DELETE FROM proj2emp WHERE project_guid = '%1' AND email = 'dan@example.org'",
         addBo, {"ann@example.org|1|1|-", "bo@example.org|1|1|-"}},
        {"different permissions of one member",
         "UPDATE proj2emp SET allowed_to_see_others = '0' WHERE project_guid = '%1' AND email = 'dan@example.org'",
         [](TeamWindow& t) { t.team().SetChecked(t.team().FindRow("dan@example.org"), Team::kSeeRates, false); },
         {"ann@example.org|1|1|-", "dan@example.org|0|0|2500"}},
        {"a rate changed elsewhere, a member added here", "UPDATE proj2emp SET rate = '3000' WHERE project_guid = '%1' AND email = 'dan@example.org'",
         addBo, {"ann@example.org|1|1|-", "bo@example.org|1|1|-", "dan@example.org|1|1|3000"}},
        {"the same rate changed on both sides: this save's",
         "UPDATE proj2emp SET rate = '3000' WHERE project_guid = '%1' AND email = 'dan@example.org'",
         [](TeamWindow& t) { t.team().SetRate(t.team().FindRow("dan@example.org"), "$40"); },
         {"ann@example.org|1|1|-", "dan@example.org|1|1|4000"}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        // The first 20 characters of the case names differ from one another, so each case gets a
        // project of its own name and its own team rows.
        auto vega = newProject(QString::fromLatin1(r.name).left(20));
        shareRows(vega, 9, {{"ann@example.org", 1, 1, ""}, {"dan@example.org", 1, 1, "2500"}});
        open({vega});
        r.here(*this);
        // Written straight into the sync database after the user's edit and before OK. The save
        // therefore has to read the rows again, as those from the opening are now out of date.
        peek->exec(QString::fromLatin1(r.elsewhere).arg(vega->UID()));
        window->pbOk->click();
        EXPECT_TRUE(window->Saved);
        // Leaves the group out: a changed team gets its id from the service, while a change of
        // rate alone keeps the 9, and the id is not what is tested here.
        const QStringList got = rowsWithoutGroup(vega);
        EXPECT_EQ(got.join("  ").toStdString(), r.expected.join("  ").toStdString());
    }
}

// The open window shows a team change a sync brought in a field the user
// left alone (the list as "email member rate seeTeam seeRates"), keeps the
// user's own change of a field, and its save keeps both.
TEST_F(TeamWindow, AnOpenTeamWindowShowsTeamChangesMadeElsewhere) {
    struct Row {
        const char* name;
        const char* elsewhere;  // SQL on the project's (%1) team rows, as the sync leaves them
        std::function<void(TeamWindow&)> here;  // null: the user changes nothing
        QStringList shown;
        QStringList saved;  // "email|others|rates|rate"
    };
    const auto rate = [](TeamWindow& t) { t.team().SetRate(t.team().FindRow("dan@example.org"), "$40"); };
    const auto addBo = [](TeamWindow& t) { t.team().txtEmailAddress->setText("bo@example.org"); };
    // Used in three cases, so that the same change from elsewhere meets a user who did nothing,
    // one who added a member and one who edited that same rate.
    const char* const newRate = "UPDATE proj2emp SET rate = '3000' WHERE project_guid = '%1' AND email = 'dan@example.org'";
    // A member removed elsewhere keeps the row but loses the tick, and the save then drops him. A
    // member added elsewhere comes in at the end of the list. An address waiting in the field is
    // not shown as a row yet, so bo is missing from the shown list and present in the saved one.
    // Where the user typed $40, an incoming 3000 changes neither the cell nor the saved rate.
    const Row table[] = {
        {"a rate", newRate, nullptr, {"ann@example.org 1 - 1 1", "dan@example.org 1 $30 1 1"},
         {"ann@example.org|1|1|-", "dan@example.org|1|1|3000"}},
        {"a rate, the user adding a member", newRate, addBo,
         {"ann@example.org 1 - 1 1", "dan@example.org 1 $30 1 1"},
         {"ann@example.org|1|1|-", "bo@example.org|1|1|-", "dan@example.org|1|1|3000"}},
        {"a rate the user changed too: theirs", newRate, rate,
         {"ann@example.org 1 - 1 1", "dan@example.org 1 $40 1 1"},
         {"ann@example.org|1|1|-", "dan@example.org|1|1|4000"}},
        {"a permission",
         "UPDATE proj2emp SET allowed_to_see_others = '0' WHERE project_guid = '%1' AND email = 'dan@example.org'",
         rate, {"ann@example.org 1 - 1 1", "dan@example.org 1 $40 0 1"},
         {"ann@example.org|1|1|-", "dan@example.org|0|1|4000"}},
        {"a member added",
         "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate) "
         "VALUES ('%1', 'cy@example.org', 9, '1', '0', NULL)",
         nullptr, {"ann@example.org 1 - 1 1", "dan@example.org 1 $25 1 1", "cy@example.org 1 - 1 0"},
         {"ann@example.org|1|1|-", "cy@example.org|1|0|-", "dan@example.org|1|1|2500"}},
        {"a member removed", "DELETE FROM proj2emp WHERE project_guid = '%1' AND email = 'dan@example.org'", nullptr,
         {"ann@example.org 1 - 1 1", "dan@example.org 0 $25 1 1"}, {"ann@example.org|1|1|-"}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        auto vega = newProject(QString::fromLatin1(r.name).left(20));
        shareRows(vega, 9, {{"ann@example.org", 1, 1, ""}, {"dan@example.org", 1, 1, "2500"}});
        open({vega});
        // The user's edit comes first and the outside change second, so a refresh that simply
        // reloaded the list would be caught wiping the edit.
        if (r.here)
            r.here(*this);
        peek->exec(QString::fromLatin1(r.elsewhere).arg(vega->UID()));
        // Nothing tells the window to refresh; it has to notice the change by itself. The check
        // therefore repeats for up to 3000 ms and ends as soon as the list matches.
        EXPECT_TRUE(waitUntil([&] { return listRows() == r.shown; }, 3000))
            << listRows().join("  ").toStdString();
        window->pbOk->click();
        EXPECT_TRUE(window->Saved);
        const QStringList got = rowsWithoutGroup(vega);
        EXPECT_EQ(got.join("  ").toStdString(), r.saved.join("  ").toStdString());
    }
}

TEST_F(TeamWindow, FailedRowWriteKeepsTheOldTeam) {
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, ""}});
    const QStringList before = rows(apollo);
    // The second insert of the project's rows fails.
    peek->exec("CREATE TRIGGER second_fails BEFORE INSERT ON proj2emp WHEN (SELECT count(*) FROM proj2emp WHERE "
               "project_guid = NEW.project_guid) >= 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // With the trigger in place the first new row finds no other row of the project and goes in,
    // while the second finds one and is refused. The write thus fails halfway, after the old rows
    // were removed, which is the case a rollback has to mend.
    open({apollo});
    team().txtEmailAddress->setText("cy@example.org");
    dialogs.asked.clear();
    window->pbOk->click();
    // The service is asked before the rows are written, so the request has gone out even though
    // the save fails afterwards.
    EXPECT_EQ(linkRequests().size(), 1);
    EXPECT_EQ(lastAsked(), "There was a problem trying to update the team for this project.");
    EXPECT_EQ(rows(apollo), before) << "rolled back: the old rows";
    // The project must not take on the service's group while its rows still carry 5, or the two
    // would disagree about how it is shared.
    EXPECT_EQ(apollo->Group_id(), 5);
    EXPECT_FALSE(window->Saved);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->pbOk->isEnabled());
    // The failed save has to lift its own pause as well; left in place, it would stop all later
    // syncing.
    EXPECT_FALSE(dravik->PauseSyncing);
    // Mended, OK again writes the whole team.
    peek->exec("DROP TRIGGER second_fails");
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    // ann and bo from before and cy, whose address was typed ahead of the failed save. The user
    // doesn't have to enter it again.
    EXPECT_EQ(rows(apollo).size(), 3);
}

TEST_F(TeamWindow, SaveWaitsForARunningCycle) {
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}});
    // A cycle longer than the save may wait: nothing is written.
    helperSays("BWSYNCOK\n", 0, 4);
    open({apollo});
    team().txtEmailAddress->setText("bo@example.org");
    // The limit is a static member and applies to every window, so it is set before the click and
    // set again for the second half of the test.
    AddEditProjectTeam::SaveWaitMs = 500;
    dravik->SyncNow();
    // The whole case depends on a cycle being under way at the click, so the test stops here if
    // none has started.
    ASSERT_TRUE(dravik->SyncThreadRunning());
    dialogs.asked.clear();
    window->pbOk->click();
    EXPECT_EQ(lastAsked(), "There was a problem trying to update the team for this project.");
    EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|5|1|1|-"}));
    EXPECT_FALSE(window->Saved);
    // Giving up the wait must leave syncing as it was found, just as a finished save does.
    EXPECT_FALSE(dravik->PauseSyncing);
    // Lets the long cycle run out first. The second half needs a cycle of its own, with the
    // shorter run time set for it.
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));

    // A cycle that ends in time: the save waits (the wheel showing), then
    // writes everything.
    helperSays("BWSYNCOK\n", 0, 1);
    AddEditProjectTeam::SaveWaitMs = 15000;
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    bool wheelShown = false;
    // The click does not return until the save is over, so the wheel can only be looked at from
    // inside, through this hook that the save calls while it waits. A single sighting is enough,
    // hence the "or" with the earlier value.
    AddEditProjectTeam::OnSaveWaiting = [&] { wheelShown = wheelShown || window->pwProgress->isVisible(); };
    window->pbOk->click();
    // The hook refers to a local variable of this test and is static, so it must be emptied before
    // the test ends.
    AddEditProjectTeam::OnSaveWaiting = {};
    EXPECT_TRUE(wheelShown);
    EXPECT_FALSE(dravik->SyncThreadRunning());
    EXPECT_TRUE(window->Saved);
    EXPECT_EQ(rows(apollo).size(), 2);
}

// The counterpart to the saves that leave syncing running: the save puts the pause back to the
// value it found and doesn't just switch it off, because others use the same flag to stop syncing.
TEST_F(TeamWindow, APauseSetBeforeOutlivesTheSave) {
    auto apollo = newProject("Apollo");
    open({apollo});
    dravik->PauseSyncing = true;  // set by a sign-out or the server's refusal
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    EXPECT_TRUE(dravik->PauseSyncing);
}

TEST_F(TeamWindow, FillingTheList) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto apollo = newProject("Apollo");
    auto gemini = newProject("Gemini");
    // The rates cover a good amount and unusable ones: 5000 hundredths shows as $50, while the
    // negative -100 here and the letters in the second project show as no rate.
    shareRows(apollo, 5,
              {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, "5000"}, {"cy@example.org", 0, 0, "-100"}});
    // Bo is spelled with a capital here and without one in the first project, which tests that
    // both rows are taken for one person.
    shareRows(gemini, 6, {{"Bo@example.org", 0, 1, ""}, {"di@example.org", 1, 1, "abc"}});
    open({apollo});
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "bo@example.org 1 $50 1 0", "cy@example.org 1 - 0 0"}));
    EXPECT_TRUE(team().UserAllowedToSeeOthers);
    EXPECT_TRUE(team().UserAllowedToSeeRates);
    EXPECT_EQ(team().lHeader->text(), "Share Apollo");
    EXPECT_EQ(team().lbTeam->horizontalHeaderItem(2)->text(), "HOURLY RATE ($)");

    // Two projects: one row per person, the later project's boxes, the
    // earlier rate kept where the later has none; the own row added.
    open({apollo, gemini});
    // bo has see-others 1, see-rates 0 and 5000 in Apollo, but 0, 1 and no rate in Gemini. The row
    // therefore reads "$50 0 1": the boxes from Gemini, the rate from Apollo and the spelling from
    // the first row.
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "bo@example.org 1 $50 0 1", "cy@example.org 1 - 0 0",
                                       "di@example.org 1 - 1 1"}));
    // Categories are chosen for one project, so the button is off as soon as the window covers
    // two.
    EXPECT_FALSE(window->pbCategories->isEnabled());

    // Own permissions false: no rates shown, flags false.
    peek->exec("UPDATE proj2emp SET allowed_to_see_others = '0', allowed_to_see_rates = '0' WHERE email = "
               "'ann@example.org'");
    open({apollo});
    EXPECT_FALSE(team().UserAllowedToSeeOthers);
    EXPECT_FALSE(team().UserAllowedToSeeRates);
    // bo's row still holds 5000. The cell is empty because the user may not see rates, and that
    // must not be confused with a member who has none.
    EXPECT_EQ(team().Rate(team().FindRow("bo@example.org")), "");

    // A database error while reading: no rights, no save.
    peek->exec("ALTER TABLE proj2emp RENAME TO proj2emp_gone");
    open({apollo});
    // An unreadable team is kept apart from an empty one. Taken for empty, it would show the own
    // row alone, and a save could then replace the real team with it.
    EXPECT_TRUE(window->TeamUnreadable);
    EXPECT_FALSE(team().UserAllowedToSeeOthers);
    EXPECT_FALSE(team().UserAllowedToSeeRates);
    EXPECT_FALSE(window->pbOk->isEnabled());
    EXPECT_TRUE(team().lHelpText->text().contains("can't be changed"));
    peek->exec("ALTER TABLE proj2emp_gone RENAME TO proj2emp");
}

TEST_F(TeamWindow, ClicksUnderEachPermission) {
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, "1000"}});
    open({apollo});
    const int own = team().FindRow("ann@example.org");
    const int bo = team().FindRow("bo@example.org");
    const QString noRates = "The project owner hasn't give you permisison to see or change rates.";
    const QString noOthers = "The project owner hasn't given your permission to see or change others.";
    const QString noSeeRates = "The project owner hasn't give you permisison to change who can see rates.";
    // The expected result of a click. "handled" true means the click was used up by a message and
    // the cell doesn't change; false lets the click go on to the box or the editor.
    struct Row {
        bool others, rates;
        int row, column;
        bool handled;
        QString message;
    };
    // Rate cells need the right to see rates, member and see-team boxes the right to see others,
    // and the see-rates box needs both, so it is refused when either is missing. The last row has
    // both rights and is still refused, as it would take away the user's own view.
    const Row table[] = {
        {true, true, bo, Team::kMember, false, ""},
        {true, true, bo, Team::kEmail, false, ""},
        {true, false, bo, Team::kRate, true, noRates},
        {false, true, bo, Team::kMember, true, noOthers},
        {false, true, bo, Team::kSeeTeam, true, noOthers},
        {false, true, bo, Team::kSeeRates, true, noSeeRates},
        {true, false, bo, Team::kSeeRates, true, noSeeRates},
        {true, true, own, Team::kSeeTeam, true, "You can't remove your own ability to see project time."},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(QStringLiteral("%1 %2 row %3 column %4").arg(r.others).arg(r.rates).arg(r.row).arg(r.column).toStdString());
        // Set directly on the control, so that each pair of rights can be tried without rewriting
        // the database and opening the window again.
        team().UserAllowedToSeeOthers = r.others;
        team().UserAllowedToSeeRates = r.rates;
        dialogs.asked.clear();
        EXPECT_EQ(team().lbTeam_CellClick(r.row, r.column), r.handled);
        if (r.message.isEmpty())
            EXPECT_TRUE(dialogs.asked.isEmpty());
        else
            EXPECT_TRUE(lastAsked().startsWith(r.message)) << lastAsked().toStdString();
    }
    // The own row: an unchecked box may be ticked.
    team().UserAllowedToSeeOthers = true;
    team().UserAllowedToSeeRates = true;
    team().SetChecked(own, Team::kSeeRates, false);
    // The own row is guarded against losing a permission only. A box that is already off can be
    // ticked, so the click goes through without a message.
    EXPECT_FALSE(team().lbTeam_CellClick(own, Team::kSeeRates));
    // The own address is greyed, white while selected.
    EXPECT_TRUE(team().lbTeam_CellTextColor(own, Team::kEmail).isValid());
    // An invalid QColor stands for "no colour of its own", which leaves the other members'
    // addresses in the list's normal colour.
    EXPECT_FALSE(team().lbTeam_CellTextColor(bo, Team::kEmail).isValid());
    team().lbTeam->selectRow(own);
    EXPECT_EQ(team().lbTeam_CellTextColor(own, Team::kEmail), QColor(255, 255, 255));

    // Rate check: the message for letters, nothing for amounts; always edited.
    struct Rate {
        const char* text;
        bool refused;
    };
    // The symbol, a comma as the decimal sign, a zero and an empty cell are all accepted; letters
    // alone are refused. Even then the text stays in the cell, so the user can correct it.
    for (const Rate& r : {Rate{"25", false}, Rate{"$25", false}, Rate{"0", false}, Rate{"0,00", false},
                          Rate{"", false}, Rate{"abc", true}}) {
        SCOPED_TRACE(r.text);
        // Cleared for every amount. Left on from the first one, it would make the later checks
        // pass without the action having set it.
        team().HourlyRatesEdited = false;
        team().SetRate(bo, r.text);
        dialogs.asked.clear();
        team().lbTeam_CellAction(bo, Team::kRate);
        EXPECT_TRUE(team().HourlyRatesEdited);
        EXPECT_EQ(!dialogs.asked.isEmpty(), r.refused);
        EXPECT_EQ(team().Rate(bo), r.text) << "left as typed";
    }

    // Tab: from the last row to row 0's rate (selection kept), else the next row.
    const auto selected = [&] {
        // Gives -1 unless exactly one row is selected, so a step that adds a second row to the
        // selection fails the check as well.
        const QModelIndexList rows = team().lbTeam->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    const int last = team().RowCount() - 1;
    team().lbTeam->selectRow(last);
    // In Qt the current cell and the selection are separate things. From the last row the editor
    // goes round to row 0, while the selection stays behind on the last row; the next case, from
    // row 0 to row 1, moves both.
    team().lbTeam_CellKeyDown(last, Team::kRate, "\t");
    EXPECT_EQ(team().lbTeam->currentRow(), 0) << "row 0's rate is edited";
    EXPECT_EQ(team().lbTeam->currentColumn(), int(Team::kRate));
    EXPECT_EQ(selected(), last) << "the selection stays";
    team().lbTeam->selectRow(0);
    team().lbTeam_CellKeyDown(0, Team::kRate, "\t");
    EXPECT_EQ(team().lbTeam->currentRow(), 1);
    EXPECT_EQ(team().lbTeam->currentColumn(), int(Team::kRate));
    EXPECT_EQ(selected(), 1);
}

TEST_F(TeamWindow, HelpTexts) {
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, ""}, {"cy@example.org", 0, 0, ""}});
    open({apollo});
    const int own = team().FindRow("ann@example.org");
    const int bo = team().FindRow("bo@example.org");
    const int cy = team().FindRow("cy@example.org");
    // Unticked so that the list holds a person for the "will not have this project" text; all the
    // other rows are ticked when the window opens.
    team().SetChecked(cy, Team::kMember, false);
    struct Row {
        int row, column;
        QString starts;
    };
    // The text follows from the cell and its present state. Rows outside the list, both -1 and 99,
    // get the general text. bo may see others but not rates, so his two permission columns give a
    // "can" and a "can not" sentence.
    const Row table[] = {
        {-1, 0, "Add team members to this project."},
        {99, 2, "Add team members to this project."},
        {own, Team::kEmail, "This is you."},
        {own, Team::kRate, "Hourly rate (optional)"},
        {bo, Team::kMember, "bo@example.org will have this project added to all devices."},
        {cy, Team::kRate, "cy@example.org will not have this project available to them."},
        {bo, Team::kSeeTeam, "bo@example.org can see the team's time"},
        {bo, Team::kSeeRates, "bo@example.org can not see budgets, hourly rates, nor the client"},
        {own, Team::kSeeRates, "ann@example.org can see budgets and hourly rates"},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.starts.toStdString());
        // An empty text asks the control to choose one by row and column; a given text, as further
        // below, is shown as it is and the cell no longer matters.
        team().SetHelpText(r.row, r.column, QString());
        EXPECT_TRUE(team().lHelpText->text().startsWith(r.starts)) << team().lHelpText->text().toStdString();
    }
    // The addresses and names are the server's: "<b>" in one is shown as
    // written, never laid out.
    EXPECT_EQ(team().lHelpText->textFormat(), Qt::PlainText);
    team().SetHelpText(bo, Team::kSeeTeam, "Given text.");
    EXPECT_EQ(team().lHelpText->text(), "Given text.");
    // Takes the cell as one string, "row,column", and must come to the same text as the call with
    // two numbers.
    team().SetHelpTextAuto(QStringLiteral("%1,%2").arg(own).arg(int(Team::kEmail)));
    EXPECT_EQ(team().lHelpText->text(), "This is you.");
    // The controls' own texts when the pointer enters them.
    struct Control {
        QWidget* widget;
        QString contains;
    };
    for (const Control& c : {Control{team().lCopyTeam, "Easily share this project to the same people"},
                             Control{team().lInvite, "This project will be shared with them."},
                             Control{team().PopupMenu1, "Share this project to existing team members."},
                             Control{window->pbCategories, "Categories used in this project are shared automatically."}}) {
        // The event is sent straight to each control, so the test depends neither on a real
        // pointer nor on the window being in front.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(c.widget, &enter);
        EXPECT_TRUE(team().lHelpText->text().contains(c.contains)) << team().lHelpText->text().toStdString();
    }
}

TEST_F(TeamWindow, AddingByEmail) {
    auto apollo = newProject("Apollo");
    auto old = newProject("Old");
    auto bo = std::make_shared<cEmployee>();
    bo->UID = "78";
    bo->FullName = "Bo Cloud";
    bo->Email = "bo@example.org";
    app->EmployeeKeeper->AddEmployee(bo);
    // Gives bo a rate on another project. It is the 30 that the new-project case expects to find
    // filled in, and the existing-project case must not show.
    old->SetEmployeeRateByEmail("bo@example.org", Currency::fromUnits(30), false);
    struct Row {
        const char* name;
        QString field;
        bool isNew;
        QStringList added;  // rows after the own row
        QString message;    // "" none
        QString fieldAfter;
    };
    const QString blank = "Please enter the email of the person you'd like to share with.";
    const Row table[] = {
        {"comma and blank, capitals", "cy@example.org, DI@Example.org", false,
         {"cy@example.org 1 - 1 1", "di@example.org 1 - 1 1"}, "", ""},
        {"three by spaces", "a@x.org b@x.org c@x.org", false, {"a@x.org 1 - 1 1", "b@x.org 1 - 1 1", "c@x.org 1 - 1 1"}, "", ""},
        {"two spaces", "a@x.org  b@x.org", false, {"a@x.org 1 - 1 1"}, blank, "a@x.org  b@x.org"},
        {"comma then spaces", "a@x.org,b@x.org c@x.org", false, {"a@x.org 1 - 1 1"},
         "b@x.org c@x.org doesn't appear to be a valid email address.", "a@x.org,b@x.org c@x.org"},
        {"trailing comma", "a@x.org,", false, {"a@x.org 1 - 1 1"}, blank, "a@x.org,"},
        {"listed in other case and blanks", "  ANN@example.org ", false, {}, "", ""},
        {"blanks only", "   ", false, {}, blank, "   "},
        {"a new project with a default rate", "bo@example.org", true, {"bo@example.org 1 30 1 1"}, "", ""},
        {"an existing project: no default rate", "bo@example.org", false, {"bo@example.org 1 - 1 1"}, "", ""},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        open({apollo}, r.isNew);
        team().txtEmailAddress->setText(r.field);
        dialogs.asked.clear();
        // Return in the field has to do the same as the Add button, so the key is sent to the
        // field and nothing is clicked.
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(team().txtEmailAddress, &ret);
        // Skips the first row, which is the user's own. For his address typed in capitals with
        // blanks around it nothing may follow, since it is trimmed and matched without regard to
        // letter case.
        EXPECT_EQ(listRows().mid(1), r.added);
        EXPECT_EQ(lastAsked(), r.message);
        // The field is emptied when all its parts were taken. After a refusal the whole text
        // stays, including the part already added; entering it again does no harm, as a listed
        // address is not added twice.
        EXPECT_EQ(team().txtEmailAddress->text(), r.fieldAfter);
    }
    // Without the right to see others: refused, nothing added.
    open({apollo});
    team().UserAllowedToSeeOthers = false;
    team().txtEmailAddress->setText("zed@x.org");
    EXPECT_FALSE(team().AddButtonAction());
    EXPECT_EQ(lastAsked(), "The project owner hasn't given your permission to see or add others.");
    EXPECT_EQ(team().RowCount(), 1);
    // A listed person whose box was unchecked stays unchecked.
    team().UserAllowedToSeeOthers = true;
    ASSERT_TRUE(team().AcceptNewEmailAddress("zed@x.org"));
    team().SetChecked(1, Team::kMember, false);
    // True means that the address is dealt with, not that a row was added: it is listed already,
    // in other letter case. The tick the user removed must not come back.
    EXPECT_TRUE(team().AcceptNewEmailAddress("Zed@X.org"));
    EXPECT_FALSE(team().Checked(1, Team::kMember));
}

TEST_F(TeamWindow, ChooserReports) {
    auto apollo = newProject("Apollo");
    auto bo = std::make_shared<cEmployee>();
    bo->UID = "78";
    bo->FullName = "Bo Cloud";
    bo->Email = "bo@example.org";
    app->EmployeeKeeper->AddEmployee(bo);
    // Has no e-mail, so he can be ticked in the chooser but can't become a team row.
    auto nomail = std::make_shared<cEmployee>();
    nomail->UID = "79";
    nomail->FullName = "No Mail";
    app->EmployeeKeeper->AddEmployee(nomail);
    open({apollo});
    // The list holds shared pointers, so setting Selected further down changes the chooser's own
    // entries and not copies of them.
    const QList<std::shared_ptr<PopupMenuItem>> entries = team().popupEmployee->PopUpValues;
    // At least the Select All command and the three members Ann, Bo and No Mail; the test stops
    // here if they are missing, because it then reads entries by position.
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries[0]->DisplayText, "Select All");
    EXPECT_TRUE(entries[0]->IsCommandObject());
    QStringList ticked;
    for (const auto& e : entries)
        if (e->Selected)
            ticked << e->DisplayText;
    EXPECT_EQ(ticked, QStringList({"Ann Cloud"})) << "the signed-in member starts ticked";
    EXPECT_TRUE(entries.last()->DividerFollows);

    // Unchanged: nothing new. Bo and the member without an address ticked:
    // Bo's row, the refusal for the other and a warning naming him.
    team().MenuChanged(entries.mid(1));
    // The entry ticked from the start is the user, who is listed already, so the report adds no
    // row.
    EXPECT_EQ(team().RowCount(), 1);
    for (const auto& e : entries)
        if (e->DisplayText == "Bo Cloud" || e->DisplayText == "No Mail")
            e->Selected = true;
    dialogs.asked.clear();
    // Reported without entry 0, the Select All command. One member who can't be added must not
    // keep the other from getting his row.
    team().MenuChanged(entries.mid(1));
    EXPECT_EQ(listRows().mid(1), QStringList({"bo@example.org 1 - 1 1"}));
    EXPECT_EQ(lastAsked(), "Please enter the email of the person you'd like to share with.");
    EXPECT_TRUE(newWarnings().contains("ccAddEditTeam.MenuChanged no employee named No Mail"));
    // Only command entries: ignored. Without the right to see others: refused.
    team().MenuChanged({entries[0]});
    team().UserAllowedToSeeOthers = false;
    dialogs.asked.clear();
    team().MenuChanged(entries.mid(1));
    EXPECT_EQ(lastAsked(), "The project owner hasn't given your permission to see or add others.");
}

// Through the chooser's own list: a member named "Select All" is a member
// like any other, the list's Select All ticks every member, and each box
// shows its tick.
TEST_F(TeamWindow, TheChooserListAddsExactlyWhatWasTicked) {
    auto apollo = newProject("Apollo");
    const auto member = [this](const char* uid, const char* name, const char* email) {
        auto m = std::make_shared<cEmployee>();
        m->UID = uid;
        m->FullName = name;
        m->Email = email;
        app->EmployeeKeeper->AddEmployee(m);
    };
    // Shown with the same text as the list's own command, so the two can only be told apart by the
    // kind of entry and not by the text.
    member("80", "Select All", "sa@example.org");
    // An ampersand has a special meaning in many Qt texts, where it marks a shortcut letter. This
    // name has to reach the team unharmed.
    member("81", "R&D", "rd@example.org");
    open({apollo});
    ccCustomPopup* chooser = team().popupEmployee;
    // The action is queued before the list is shown and runs as soon as events are handled, be it
    // while the list is open or in the processEvents call after it. It copies the function it is
    // given, so that one need not live until then.
    const auto inList = [chooser](const std::function<void(PopUpWindow*)>& action) {
        QTimer::singleShot(0, [action] { action(PopUpWindow::instance()); });
        chooser->CreateShowPopup(QString());
        QCoreApplication::processEvents();
    };
    // Looks for the kind of entry as well as the text, since two rows read "Select All". Like a
    // user's click, it makes the row current first and then clicks near its left edge, halfway
    // down.
    const auto tick = [](PopUpWindow* w, bool command, const QString& text) {
        for (int r = 0; r < w->RowCount(); ++r)
            if (auto item = w->RowItem(r); item && item->IsCommandObject() == command && item->DisplayText == text) {
                w->setListIndex(r);
                w->lbPopupList_CellClick(r, 0, 10, PopUpWindow::kRowHeight / 2);
                return;
            }
        // Reached when no row matched. Without this failure a missing entry would pass as a click
        // that had no effect.
        ADD_FAILURE() << "no row " << text.toStdString();
    };
    // Two pixmaps have the same cacheKey only when they share the same data, so this relies on
    // CreateCheckBox giving out one shared picture per state. The command rows are passed over.
    const auto boxesAsTicked = [](PopUpWindow* w) {
        for (int r = 0; r < w->RowCount(); ++r)
            if (auto item = w->RowItem(r); item && !item->IsCommandObject())
                EXPECT_EQ(w->lbPopupList->topLevelItem(r)->data(0, Qt::UserRole).value<QPixmap>().cacheKey(),
                          ccCustomPopup::CreateCheckBox(item->Selected).cacheKey())
                    << item->DisplayText.toStdString();
    };
    inList([&](PopUpWindow* w) {
        tick(w, false, "Select All");
        boxesAsTicked(w);
        // Closing the list is what reports the ticks to the team, so the rows are checked only
        // after this.
        w->Deactivate();
    });
    // The plain member "Select All" was ticked and nobody else was. Had the click been taken for
    // the command, R&D would be here too.
    EXPECT_EQ(listRows().mid(1), QStringList({"sa@example.org 1 - 1 1"}));
    inList([&](PopUpWindow* w) {
        tick(w, true, "Select All");
        boxesAsTicked(w);
        w->Deactivate();
    });
    // The command ticks everyone, but the user and the first member are listed already, so R&D is
    // the one new row and nobody appears twice.
    EXPECT_EQ(listRows().mid(1), QStringList({"sa@example.org 1 - 1 1", "rd@example.org 1 - 1 1"}));
}

TEST_F(TeamWindow, CopyPopup) {
    auto apollo = newProject("Apollo");
    {
        open({apollo});
        QStringList items;
        for (int i = 0; i < team().pmCopyTeam->count(); ++i)
            items << team().pmCopyTeam->itemText(i);
        // The first two entries are the title and a blank, so real projects begin at index 2.
        // While nothing is shared, that place holds a note, and choosing it must give advice and
        // not copy anything.
        EXPECT_EQ(items, QStringList({"Select Project", "", "No shared projects yet..."}));
        dialogs.asked.clear();
        team().pmCopyTeam_Change(2);
        EXPECT_TRUE(lastAsked().startsWith("Add team members by entering their emails above."));
        EXPECT_EQ(team().RowCount(), 1);
    }
    auto gemini = newProject("Gemini");
    // The rows to copy include the user himself, a rate in hundredths, a negative rate, and an
    // address with a leading blank.
    shareRows(gemini, 6,
              {{"ann@example.org", 0, 1, ""}, {"bo@example.org", 1, 0, "5000"}, {" cy@example.org", 0, 1, "-5"},
               {"di@example.org", 1, 1, ""}});
    open({apollo});
    const int at = team().pmCopyTeam->findText("Gemini");
    // findText gives -1 for a missing entry, and 0 and 1 are the title and the blank, so anything
    // up to 1 means that Gemini is not on offer.
    ASSERT_GT(at, 1);
    // A listed person keeps the row as it was.
    ASSERT_TRUE(team().AcceptNewEmailAddress("DI@example.org"));
    team().SetChecked(1, Team::kSeeRates, false);
    team().pmCopyTeam_Change(at);
    // di was listed beforehand with see-rates off and keeps that, although Gemini's row has it on.
    // The user isn't doubled either. bo's 5000 is copied as 50, the negative rate of cy as none,
    // and cy's leading blank is kept.
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "di@example.org 1 - 1 0", "bo@example.org 1 50 1 0",
                                       " cy@example.org 1 - 0 1"}));
    // Nothing new the second time.
    team().pmCopyTeam_Change(at);
    EXPECT_EQ(team().RowCount(), 4);

    // Rates hidden: empty rate cells and unchecked see-rates boxes; a copied
    // own row gets its see-team box.
    peek->exec("UPDATE proj2emp SET allowed_to_see_rates = '0' WHERE email = 'ann@example.org'");
    open({apollo});
    // Empties the list, including the own row, so that the copy has to create that row too.
    team().lbTeam->setRowCount(0);
    team().UserAllowedToSeeRates = false;
    team().pmCopyTeam_Change(at);
    // Gemini has see-others 0 for ann, yet her copied row has it on, because users can't be
    // without their own view of the team. No rate is shown and no see-rates box is ticked,
    // whatever the copied rows hold.
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 0", "bo@example.org 1 - 1 0", " cy@example.org 1 - 0 0",
                                       "di@example.org 1 - 1 0"}));
    // Without the right to see others: refused.
    team().UserAllowedToSeeOthers = false;
    team().lbTeam->setRowCount(0);
    dialogs.asked.clear();
    team().pmCopyTeam_Change(at);
    EXPECT_EQ(lastAsked(), "The project owner hasn't given your permission to see or add others.");
    EXPECT_EQ(team().RowCount(), 0);
}

TEST_F(TeamWindow, OpeningAndValidity) {
    QList<std::shared_ptr<Project>> five;
    for (const char* n : {"A", "B", "C", "D", "E"})
        five << newProject(n);
    struct Header {
        int count;
        QString text;
    };
    // The header names at most three projects: three are written out in full, while five give the
    // first three and "and more...".
    for (const Header& h : {Header{1, "Share A"}, Header{2, "Share A, B"}, Header{3, "Share A, B, C"},
                            Header{5, "Share A, B, C and more..."}}) {
        open(five.mid(0, h.count));
        EXPECT_EQ(team().lHeader->text(), h.text);
        EXPECT_EQ(window->pbCategories->isEnabled(), h.count == 1);
    }
    EXPECT_EQ(window->windowTitle(), "Edit Team");
    EXPECT_EQ(window->size(), QSize(736, 612));
    EXPECT_EQ(window->minimumSize(), QSize(660, 430));
    // Escape presses Cancel.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the window itself and not to a button. It has to close without saving, the same as
    // Cancel.
    QCoreApplication::sendEvent(window.get(), &esc);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Saved);

    // Offline or signed out: the message and a window that edits nothing.
    for (int signedOut = 0; signedOut < 2; ++signedOut) {
        SCOPED_TRACE(signedOut ? "signed out" : "offline");
        // The offline pass comes first because the sign-out of the second is not undone; in the
        // other order both passes would run signed out.
        if (signedOut)
            dravik->Logout(false, false);
        else
            dravik->Settings.ProbeURL = QStringLiteral("http://127.0.0.1:9/ncsi.txt");
        dialogs.asked.clear();
        open({five[0]});
        EXPECT_EQ(lastAsked(), "The internet is offline or you are not logged in.");
        EXPECT_FALSE(team().lbTeam->isEnabled());
        EXPECT_FALSE(team().btnAdd->isEnabled());
        EXPECT_FALSE(team().txtEmailAddress->isEnabled());
        EXPECT_FALSE(window->pbOk->isEnabled());
        EXPECT_FALSE(window->pbCategories->isEnabled());
        EXPECT_TRUE(window->pbClose->isEnabled());
        // The header shows the general text and not "Share A": the window stops before it fills
        // itself from the project, and therefore has no saved hash either.
        EXPECT_EQ(team().lHeader->text(), "Share project");
        EXPECT_TRUE(window->savedHash.isEmpty());
        // Brings the connection back, so the second pass is refused for the missing sign-in alone.
        dravik->Settings.ProbeURL = accounts->base + QStringLiteral("/ncsi.txt");
    }
}

TEST_F(TeamWindow, ProjectValidity) {
    auto named = newProject("Apollo");
    auto untitled = newProject("untitled project");
    // The lookup may find nothing; the table then creates a project called "NO PROJECT", and that
    // name has to be refused in capitals as well.
    auto noProject = app->ProjectKeeper->FindProjectByName("No Project");
    struct Row {
        const char* name;
        std::shared_ptr<Project> project;
        std::function<void(TeamWindow&)> arrange;
        bool expected;
        QString message;
    };
    // The two signed-out rows come last, as signing out carries over to the rows after it. The
    // very last one signs in again, which the check after the loop relies on. Its message is
    // expected although the result is true: the question is asked first, and the answer then leads
    // to the sign-in.
    const Row table[] = {
        {"none", nullptr, [](TeamWindow&) {}, false, ""},
        {"untitled", untitled, [](TeamWindow&) {}, false, "Please name your project before sharing it."},
        {"No Project", noProject ? noProject : newProject("NO PROJECT"), [](TeamWindow&) {}, false,
         "The project named No Project is a default that can't be shared."},
        {"offline", named,
         [](TeamWindow& t) { t.dravik->Settings.ProbeURL = QStringLiteral("http://127.0.0.1:9/ncsi.txt"); }, false,
         "Please connect to the internet first."},
        {"signed in", named, [](TeamWindow&) {}, true, ""},
        {"signed out, sign-in cancelled", named,
         [](TeamWindow& t) {
             t.dravik->Logout(false, false);
             t.dialogs.answers = {UserDialogs::Answer::Cancel};
         },
         false, "You need to sign in first before sharing."},
        {"signed out, sign-in accepted", named,
         [](TeamWindow& t) {
             t.dravik->Logout(false, false);
             t.dialogs.answers = {UserDialogs::Answer::Action};
             // Takes the place of the real sign-in dialog and answers at once; without it the
             // accepted question would lead nowhere in a test.
             t.dravik->ShowLoginDialog = [](bool) {
                 DravikBase::LoginDialogResult r;
                 r.Cancelled = false;
                 r.UserName = QStringLiteral("ann@example.org");
                 r.Password = standins::UserNamed(QStringLiteral("ann@example.org")).password;
                 return r;
             };
         },
         true, "You need to sign in first before sharing."},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        r.arrange(*this);
        dialogs.asked.clear();
        EXPECT_EQ(AddEditProjectTeam::isProjectValid(r.project), r.expected);
        // Compares the first line of the first question only, since a message may go on with
        // further lines of explanation.
        EXPECT_EQ(dialogs.asked.isEmpty() ? QString() : dialogs.asked.first().section('\n', 0, 0), r.message);
        dravik->Settings.ProbeURL = accounts->base + QStringLiteral("/ncsi.txt");
    }
    // Removed so that no later sign-in is answered by this test's function.
    dravik->ShowLoginDialog = {};
    EXPECT_TRUE(dravik->isLoggedIn()) << "signed in through the dialog";
    // The sign-in's upload of every record ends before the test does.
    EXPECT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
}

TEST_F(TeamWindow, CategoryChoiceThroughTheRegistry) {
    auto apollo = newProject("Apollo");
    auto design = newCategory("Design", Currency());
    open({apollo});
    // No category window: nothing chosen.
    window->pbCategories_Action();
    // With no maker registered for the category window the button must do nothing, and above all
    // not fail.
    EXPECT_TRUE(window->NewProjectCategories.isEmpty());
    // A window that hands back one link; a cancelled one keeps the choice.
    QList<std::shared_ptr<Project>> handed;
    bool cancel = false;
    // Registers a maker that answers through the callback straight away, before its window is ever
    // shown. The empty widget it returns is enough, because the choice has been handed over by
    // then. With cancel set, the callback is never called, just as when a user closes the window.
    WindowMakers::Register(WindowMakers::kAddEditProjectCategories, [&](const WindowMakers::Request& r) {
        handed = r.projects;
        if (!cancel && r.categoriesChosen)
            r.categoriesChosen({std::make_shared<ProjectAvailableCategory>(r.project, design)});
        return new QWidget;
    });
    window->pbCategories_Action();
    ASSERT_EQ(window->NewProjectCategories.size(), 1);
    // Compares pointers, so the category window must be given the very project object the team
    // window holds.
    EXPECT_EQ(handed, QList<std::shared_ptr<Project>>({apollo}));
    cancel = true;
    window->pbCategories_Action();
    EXPECT_EQ(window->NewProjectCategories.size(), 1);
    // The maker refers to local variables of this test, so it has to be gone from the registry
    // before they are.
    WindowMakers::Unregister(WindowMakers::kAddEditProjectCategories);
    // The save announces the link.
    window->pbOk->click();
    EXPECT_TRUE(window->Saved);
    flush();
    dravik->FlushOutboundQueue();
    // Until OK is pressed the chosen link is merely held by the window. One row in the sync
    // database shows that the save stored it and sent it on, once and not twice.
    EXPECT_EQ(peek->one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '" + apollo->UID() +
                        "' AND category_guid = '" + design->UID() + "'"),
              "1");
}

TEST_F(TeamWindow, LooksRight) {
    auto apollo = newProject("Apollo");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, "4500"}});
    open({apollo});
    // Names a folder for the picture. When it isn't set the test still draws the window and checks
    // the size, but writes no file.
    const QString out = qEnvironmentVariable("BELLWICK_SCREENSHOTS");
    const QImage shot = window->grab().toImage();
    // A grabbed picture is measured in device pixels and the window in logical ones, so the
    // window's size is multiplied by the ratio: at a ratio of 2 the picture is twice as wide and
    // twice as high.
    EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());
    if (!out.isEmpty())
        shot.save(out + QStringLiteral("/team-window.png"));
}

}  // namespace
