// Changes made here while a cycle runs and kept by a sign-out in the middle
// of it are written by the cycle the sign-out owes, after the running cycle
// brought down what the account's other computer did meanwhile: deleted
// parents, a deleted project, the same records changed there. Each kept
// row must land as its record would have, with no link rows naming records
// the database no longer holds, and both computers must end alike.
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class KeptRowsMeetingTheOtherComputersWork : public TwoComputers {};

TEST_F(KeptRowsMeetingTheOtherComputersWork, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of KeptRowsMeetingTheOtherComputersWork";
    serveAsOther();
}

TEST_F(KeptRowsMeetingTheOtherComputersWork, EachKeptRowLandsAsItsRecordWould) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("KeptRowsMeetingTheOtherComputersWork.OtherComputer");
    at(10);
    ASSERT_TRUE(onThis({"client|kA", "client|kB", "client|kC", "category|kD|1000", "category|kE|2000",
                        "category|kF|3000", "category|kK|4000", "project|kP1", "project|kP2", "project|kP3",
                        "project|kP4", "project-client|kP1|kA", "project-client|kP3|kA", "session|kS1|kP1|kD",
                        "session|kS2|kP2|kD", "session|kS3|kP1|kF", "session|kS4|kP1|kD", "session|kS5|kP1|kD",
                        "session|kS9|kP1|kD"})
                    .isEmpty());
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 20));

    // The other computer deletes a category and a project and changes two
    // sessions; its changes reach the server before this computer's cycle.
    ASSERT_EQ(onOther({"at|100", "delete-category|kK|", "delete-project|kP2", "done|kS4", "notes|kS5|kS5 there",
                       "sync"})
                  .join('\n'),
              "synced");

    // This computer's cycle brings those down (its pull answered late);
    // meanwhile the records here change, and the account signs out.
    at(300);
    const auto K = categoryNamed("kK");
    const auto E = categoryNamed("kE");
    const auto F = categoryNamed("kF");
    const auto P1 = projectNamed("kP1");
    const auto P2 = projectNamed("kP2");
    const auto P3 = projectNamed("kP3");
    const auto P4 = projectNamed("kP4");
    const auto S1 = sessionWithNotes("kS1");
    const auto S2 = sessionWithNotes("kS2");
    const auto S4 = sessionWithNotes("kS4");
    const auto S5 = sessionWithNotes("kS5");
    const auto S9 = sessionWithNotes("kS9");
    ASSERT_TRUE(K && E && F && P1 && P2 && P3 && P4 && S1 && S2 && S4 && S5 && S9);
    const QString uidK = K->UID(), uidE = E->UID(), uidF = F->UID(), uidP1 = P1->UID(), uidP2 = P2->UID(),
                  uidP3 = P3->UID(), uidP4 = P4->UID(), uidS2 = S2->UID, uidS9 = S9->UID,
                  uidS4 = S4->UID, uidS5 = S5->UID;
    const QString uidB = app->ClientKeeper->ClientNamed("kB").record->UID();
    const QString uidC = app->ClientKeeper->ClientNamed("kC").record->UID();
    const QString uidA = app->ClientKeeper->ClientNamed("kA").record->UID();

    server.request("/admin/fault", "{\"delay\": 2}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    S1->SetTheCategory(K);                                            // c01
    S2->SetTheCategory(E);                                            // c02
    P1->SetClient(app->ClientKeeper->ClientNamed("kB").record);       // c03
    P1->SetClient(app->ClientKeeper->ClientNamed("kC").record);       // c03
    P3->SetClient(nullptr);                                           // c04
    P4->SetDefaultCategory(K);                                        // c05
    E->SetRate(Currency::fromCents(1234));                            // c06
    app->ClientKeeper->ClientNamed("kB").record->SetName("kB & <b>Sons</b>");  // c07
    ASSERT_TRUE(onThis({"delete|kS9", "delete-category|kF|kD", "notes|kS4|kS4 here", "notes|kS5|kS5 here"})
                    .isEmpty());                                      // c09, c10, c14, c15
    flush();
    // "Work offline": signed out with cloud sync off while the cycle runs.
    dravik->Logout(false, true);
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    // The owed cycle starts once the running one has ended; it has ended
    // when it has sent the kept rows.
    ASSERT_TRUE(waitUntil(
        [&] {
            flush();
            return !dravik->SyncThreadRunning() && !dravik->HaveLocalChangesToUpload &&
                   !QFile::exists(DravikBase::PendingRecordsPath());
        },
        60000));
    flush();

    syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
    const auto one = [&](const QString& sql) { return peek.rows(sql).join(';').toStdString(); };
    struct Row {
        const char* id;
        QString sql;
        std::string want;
    };
    const std::vector<Row> rows = {
        {"c01", "SELECT COUNT(*) FROM project_available_categories WHERE category_guid = '" + uidK + "'", "0"},
        {"c01", "SELECT COUNT(*) FROM category WHERE guid = '" + uidK + "'", "0"},
        {"c02", "SELECT COUNT(*) FROM project_available_categories WHERE project_guid = '" + uidP2 + "'", "0"},
        {"c02", "SELECT COUNT(*) FROM session WHERE guid = '" + uidS2 + "'", "0"},
        {"c03", "SELECT client_guid FROM project WHERE guid = '" + uidP1 + "'", uidC.toStdString()},
        {"c03",
         "SELECT client_guid = '" + uidA + "', client_guid = '" + uidC +
             "' FROM project_available_clients WHERE project_guid = '" + uidP1 + "' ORDER BY 1, 2",
         "0|1;1|0"},
        {"c04", "SELECT quote(client_guid) FROM project WHERE guid = '" + uidP3 + "'", "''"},
        {"c05", "SELECT COUNT(*) FROM project_available_categories WHERE project_guid = '" + uidP4 +
                    "' AND category_guid = '" + uidK + "'",
         "0"},
        {"c06", "SELECT rate FROM category WHERE guid = '" + uidE + "'", "1234"},
        {"c07", "SELECT name FROM client WHERE guid = '" + uidB + "'", "kB & <b>Sons</b>"},
        {"c09", "SELECT COUNT(*) FROM session WHERE guid = '" + uidS9 + "'", "0"},
        {"c09", "SELECT COUNT(*) FROM private_data WHERE guid = '" + uidS9 + "'", "0"},
        {"c10", "SELECT COUNT(*) FROM category WHERE guid = '" + uidF + "'", "0"},
        {"c10", "SELECT COUNT(*) FROM project_available_categories WHERE category_guid = '" + uidF + "'", "0"},
        {"c14", "SELECT notes, billed FROM session WHERE guid = '" + uidS4 + "'", "kS4 here|1"},
        {"c15", "SELECT notes FROM session WHERE guid = '" + uidS5 + "'", "kS5 here"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(one(r.sql), r.want) << r.id << ": " << r.sql.toStdString();

    // Back at work here: once this computer signs in again, both show the
    // same records. The category deleted there stays for the session moved
    // into it here, on both (c01).
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    at(500);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList want = {
        "category D 1000",
        "category E 1234",                        // c06
        "category K 4000",                        // c01
        "client A",
        "client B & <b>Sons</b>",                 // c07
        "client C",
        "project P1 of C",                        // c03
        "project P3",                             // c04
        "project P4",                             // c05
        "session S1|P1|K|4000|open",              // c01
        "session S3|P1|D|1000|open",              // c10: moved to the replacement
        "session S4 here|P1|D|1000|done",         // c14
        "session S5 here|P1|D|1000|open",         // c15
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold("k", want, 600));
    stopOther();
}

// A sign-out that leaves cloud sync on keeps what waited for the account's
// next sign-in; the program quits, the other computer works meanwhile, and
// the next start's sign-in (its stores still empty) writes the kept rows.
TEST_F(KeptRowsMeetingTheOtherComputersWork, KeptRowsOfTheNextStartMeetWhatChangedMeanwhile) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("KeptRowsMeetingTheOtherComputersWork.OtherComputer");
    at(10);
    ASSERT_TRUE(onThis({"client|nA", "client|nB", "client|nC", "category|nD|1000", "category|nE|2000",
                        "category|nK|4000", "project|nP1", "project|nP2", "project|nP3", "project|nP4",
                        "project-client|nP1|nA", "project-client|nP3|nA", "session|nS1|nP1|nD",
                        "session|nS2|nP2|nD", "session|nS4|nP1|nD", "session|nS5|nP1|nD", "session|nS6|nP1|nD",
                        "session|nS9|nP1|nD", "project|nP5", "project|nP6"})
                    .isEmpty());
    projectNamed("nP5")->SetDefaultCategory(categoryNamed("nD"));
    const auto X1 = projectNamed("nP1")->AddExpense(Date::now(), 0, "nX1", categoryNamed("nD"),
                                                    Currency::fromCents(1000), Currency(), QString(), true, false,
                                                    nullptr, false, QString(), true);
    ASSERT_TRUE(X1);
    flush();
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, 20));

    const auto K = categoryNamed("nK");
    const auto E = categoryNamed("nE");
    const auto P1 = projectNamed("nP1");
    const auto P2 = projectNamed("nP2");
    const auto P3 = projectNamed("nP3");
    const auto P4 = projectNamed("nP4");
    const auto S1 = sessionWithNotes("nS1");
    const auto S2 = sessionWithNotes("nS2");
    const auto S6 = sessionWithNotes("nS6");
    const auto S9 = sessionWithNotes("nS9");
    ASSERT_TRUE(K && E && P1 && P2 && P3 && P4 && S1 && S2 && S6 && S9);
    const QString uidK = K->UID(), uidE = E->UID(), uidP1 = P1->UID(), uidP2 = P2->UID(), uidP3 = P3->UID(),
                  uidP4 = P4->UID(), uidS1 = S1->UID, uidS2 = S2->UID, uidS6 = S6->UID, uidS9 = S9->UID;
    const auto P5 = projectNamed("nP5");
    ASSERT_TRUE(P5);
    const QString uidP5 = P5->UID(), uidX1 = X1->UID;
    const QString uidA = app->ClientKeeper->ClientNamed("nA").record->UID();
    const QString uidB = app->ClientKeeper->ClientNamed("nB").record->UID();
    const QString uidC = app->ClientKeeper->ClientNamed("nC").record->UID();

    at(300);
    server.request("/admin/fault", "{\"delay\": 2}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    S1->SetTheCategory(K);                                            // c01
    S2->SetTheCategory(E);                                            // c02
    P1->SetClient(app->ClientKeeper->ClientNamed("nB").record);       // c03
    P1->SetClient(app->ClientKeeper->ClientNamed("nC").record);       // c03
    P3->SetClient(nullptr);                                           // c04
    P4->SetDefaultCategory(K);                                        // c05
    E->SetRate(Currency::fromCents(1234));                            // c06
    app->ClientKeeper->ClientNamed("nB").record->SetName("nB & <b>Sons</b>");  // c07
    X1->SetExpenseAmount(Currency::fromCents(1999));                  // c08
    X1->SetExpenseIncludesTax(true);                                  // c08
    P5->SetDefaultCategory(app->CatKeeper->GetNoCategory());          // c17
    ASSERT_TRUE(onThis({"delete|nS9", "notes|nS4|nS4 here", "notes|nS5|nS5 here", "notes|nS6|nS6 here",
                        "rename-project|nP6|nP6 renamed"})
                    .isEmpty());                                      // c09, c14, c15, c16, c18
    flush();
    dravik->Logout(false, false);
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    ASSERT_TRUE(QFile::exists(DravikBase::PendingRecordsPath()));
    quit();

    // Meanwhile, later than this computer's changes, on the other computer.
    ASSERT_EQ(onOther({"at|400", "delete-category|nK|", "delete-project|nP2", "done|nS4", "notes|nS5|nS5 there",
                       "delete|nS6", "notes|nX1|nX1 there", "archive|nP6", "rename-category|nE|nE2", "sync"})
                  .join('\n'),
              "synced");

    at(500);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_FALSE(QFile::exists(DravikBase::PendingRecordsPath()));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
    const auto one = [&](const QString& sql) { return peek.rows(sql).join(';').toStdString(); };
    struct Row {
        const char* id;
        QString sql;
        std::string want;
    };
    const std::vector<Row> rows = {
        // The category deleted there while a kept session names it: no link
        // row names a category the database no longer holds.
        {"c01", "SELECT COUNT(*) FROM project_available_categories WHERE category_guid = '" + uidK +
                    "' AND category_guid NOT IN (SELECT guid FROM category)",
         "0"},
        {"c01", "SELECT category_guid FROM session WHERE guid = '" + uidS1 + "'", uidK.toStdString()},
        {"c02", "SELECT COUNT(*) FROM project WHERE guid = '" + uidP2 + "'", "0"},
        {"c02", "SELECT COUNT(*) FROM session WHERE guid = '" + uidS2 + "'", "0"},
        {"c03", "SELECT client_guid FROM project WHERE guid = '" + uidP1 + "'", uidC.toStdString()},
        {"c03",
         "SELECT client_guid = '" + uidA + "', client_guid = '" + uidC +
             "' FROM project_available_clients WHERE project_guid = '" + uidP1 + "' ORDER BY 1, 2",
         "0|1;1|0"},
        {"c04", "SELECT quote(client_guid) FROM project WHERE guid = '" + uidP3 + "'", "''"},
        {"c05", "SELECT COUNT(*) FROM project_available_categories WHERE project_guid = '" + uidP4 +
                    "' AND category_guid NOT IN (SELECT guid FROM category)",
         "0"},
        {"c06", "SELECT rate FROM category WHERE guid = '" + uidE + "'", "1234"},
        {"c07", "SELECT name FROM client WHERE guid = '" + uidB + "'", "nB & <b>Sons</b>"},
        {"c09", "SELECT COUNT(*) FROM session WHERE guid = '" + uidS9 + "'", "0"},
        {"c09", "SELECT COUNT(*) FROM private_data WHERE guid = '" + uidS9 + "'", "0"},
        {"c16", "SELECT COUNT(*) FROM session WHERE guid = '" + uidS6 + "'", "0"},
        {"c08", "SELECT expense, quote(duration), expense_includes_tax, notes FROM session WHERE guid = '" + uidX1 + "'",
         "1999|NULL|1|nX1 there"},
        {"c17", "SELECT quote(category_guid) FROM project WHERE guid = '" + uidP5 + "'", "''"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(one(r.sql), r.want) << r.id << ": " << r.sql.toStdString();
    // The category kept for the session goes up again with the next cycle.
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList want = {
        "category D 1000",
        "category E2 1234",                       // c06, c19: the rate here, the name there
        "category K 4000",                        // c01: kept for the session moved into it
        "client A",
        "client B & <b>Sons</b>",                 // c07
        "client C",
        "project P1 of C",                        // c03
        "project P3",                             // c04
        "project P4",                             // c05
        "project P5",                             // c17
        "project P6 renamed archived",            // c18: renamed here, archived there
        "session S1|P1|K|4000|open",              // c01
        "session S4 here|P1|D|1000|done",         // c14: both fields stand
        "session S5 there|P1|D|1000|open",        // c15: the later change stands
        "session X1 there|P1|D|1000|open",        // c08
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold("n", want, 600));
    stopOther();
}

}  // namespace
