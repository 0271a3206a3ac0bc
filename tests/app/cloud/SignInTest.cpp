// Signing in against the stand-in account service and sync server, as a
// table of situations; signing out and what it forgets.
#include "app/FileLifeCycle.h"
#include "tests/app/WithShell.h"
#include "tests/windows/cloud/SignInFixture.h"
#include "tests/sync/cloud/WatcherOnTheStore.h"

// The sign-in fixture with the shell as its application object.
class SignIn : public WithShell<SignInFixture> {};

namespace {

// One situation of the table below. The loop calls arrange on the fixture, then Login with user
// and password, and compares what is left behind with the remaining fields.
struct Row {
    const char* name;
    std::function<void(SignIn&)> arrange;
    QString user, password;      // Login's arguments
    bool ok;
    QString status;              // kBefore: unchanged
    QStringList shown;           // dialogs and windows, in order
    // Counted from what the service received during this row alone. A Login that asks again with
    // new credentials counts 2, and one that stops before asking counts 0.
    int requests;                // account requests the service saw
    QString requestUser;         // the user name of the first, when any
    // Expected PauseSyncing, isLoggedIn and WinPrefSyncCloud after Login. In this table they move
    // together: false, true, true where Login succeeds, and true, false, false where it fails.
    bool pause, loggedIn, syncCloud;
    // Compared with the cached name only while CloudLoginRememberMe is set; with the flag off the
    // loop takes the name as empty, whatever is still cached.
    QString remembered;          // the remembered name ("" none)
    QString storedFor;           // the user whose password item exists ("" none)
    // Rows that leave this out expect no progress window. It is 1 where the first dialog is
    // answered with credentials, and stays 1 when a second dialog and a second request follow.
    int progress = 0;            // progress windows shown
};

TEST_F(SignIn, EachSituationEndsAsItShould) {
    const standins::User ann = standins::UserNamed(kAnn);
    // A loopback address, so the offline rows depend on no outside network.
    const QString offline = QStringLiteral("http://127.0.0.1:9/ncsi.txt");
    const QString unavailable = QStringLiteral("Internet wasn't available. Will try again.");
    const QString socket500 = QStringLiteral("Socket error code: 500");
    // The lambdas capture ann, offline and the other locals by reference, which holds because the
    // loop runs them inside this same function. The rows share one account service, so their order
    // matters where a row changes an account.
    const std::vector<Row> rows = {
        {"remembered account: no dialog",
         [&](SignIn& t) { makeDB(kAnn, 77); t.remember(kAnn, 77); },
         "", "", true, kBefore, {}, 1, kAnn, false, true, true, kAnn, kAnn},
        {"remembered account without its id: the dialog",
         [&](SignIn& t) {
             // Id 0 makes the remembered account incomplete although its name and password are
             // there, so Login opens the first dialog. The answer has to be queued before Login,
             // which runs the dialog itself.
             makeDB(kAnn, 77);
             t.remember(kAnn, 0);
             t.loginAnswers << typed(kAnn, ann.password, true);
         },
         "", "", true, kBefore, {"first dialog"}, 1, kAnn, false, true, true, kAnn, kAnn, 1},
        {"remembered account without its password item: the dialog, cancelled",
         [&](SignIn& t) {
             // The password item is removed after remember has stored it, leaving name and id. No
             // answer is queued, so the dialog ends as cancelled: nothing is sent, the remembered
             // name stays and cloud sync is turned off.
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             Utils::SecretStore::ForgetPassword(kAnn);
         },
         "", "", false, kBefore, {"first dialog"}, 0, "", true, false, false, kAnn, ""},
        {"one argument given: no first dialog, sent as given",
         [&](SignIn&) { makeDB(kAnn, 77); },
         kAnn, "", false, kBefore, {"second dialog"}, 1, kAnn, true, false, false, "", ""},
        {"offline with a remembered account",
         [&](SignIn& t) {
             // The remembered account signs in from its local database without a request, so Login
             // returns true and only the status message tells that the service wasn't reached.
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             t.dravik->Settings.ProbeURL = offline;
         },
         "", "", true, unavailable, {}, 0, "", false, true, true, kAnn, kAnn},
        {"offline without one",
         [&](SignIn& t) {
             // The right name and password are given, yet Login fails without a request: being
             // offline is bridged for a remembered account, not for credentials that were just
             // typed.
             makeDB(kAnn, 77);
             t.dravik->Settings.ProbeURL = offline;
         },
         kAnn, ann.password, false, kBefore, {}, 0, "", true, false, false, "", ""},
        {"safe mode with a remembered account",
         [&](SignIn& t) {
             // Safe mode with a remembered account ends just as being offline does, down to the
             // message.
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             t.app->SafeMode = true;
         },
         "", "", true, unavailable, {}, 0, "", false, true, true, kAnn, kAnn},
        {"safe mode without one",
         [&](SignIn& t) {
             // Without a remembered account safe mode has a message of its own, unlike the offline
             // row, which leaves the status unchanged.
             makeDB(kAnn, 77);
             t.app->SafeMode = true;
         },
         kAnn, ann.password, false, "Cloud sync unavailable in safe mode.", {}, 0, "", true, false, false, "", ""},
        {"200 with an id, not remembered",
         [&](SignIn&) { makeDB(kAnn, 77); },
         kAnn, ann.password, true, kBefore, {}, 1, kAnn, false, true, true, "", ""},
        {"an id of 0 on a fresh sign-in",
         [&](SignIn&) { makeDB("zero@example.org", 0); },
         "zero@example.org", "pw-zero-1", false, kBefore, {}, 1, "zero@example.org", true, false, false, "", ""},
        {"an id of 0 on a remembered account takes the remembered id",
         [&](SignIn& t) {
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             t.accounts.fault({{"status", 200}, {"body", "{\"id\": 0}"}});
         },
         "", "", true, kBefore, {}, 1, kAnn, false, true, true, kAnn, kAnn},
        {"a disabled account",
         [&](SignIn&) { makeDB("off@example.org", 79); },
         "off@example.org", "pw-off-1", false,
         "This account is currently disabled. Please contact " + Utils::SupportAddress(), {}, 1, "off@example.org", true,
         false, false, "", ""},
        {"\"disabled\" in other letter case",
         [&](SignIn& t) {
             // The answer holds the valid id 77 as well, so this also shows that the disabled
             // state wins over a usable id.
             makeDB(kAnn, 77);
             t.accounts.fault({{"status", 200}, {"body", "{\"id\": 77, \"state\": \"DISABLED\"}"}});
         },
         kAnn, ann.password, false, "This account is currently disabled. Please contact " + Utils::SupportAddress(), {}, 1,
         kAnn, true, false, false, "", ""},
        {"HTML with 200",
         [&](SignIn& t) {
             // A 200 alone doesn't count as an answer: the body has to be readable as one. Nothing
             // is remembered here, so Login fails; the same kind of page with a remembered account
             // is a later row that succeeds.
             makeDB(kAnn, 77);
             t.accounts.fault({{"status", 200}, {"body", "<html><body>Welcome</body></html>"}});
         },
         kAnn, ann.password, false, "Server returned invalid response on login...", {}, 1, kAnn, true, false, false,
         "", ""},
        {"Invalid User, then new credentials in the second dialog (remember not read there)",
         [&](SignIn& t) {
             // Each refused request leads to another dialog within the same Login call, so two
             // answers are queued and two requests expected. The first is unticked and the second
             // ticked, and nothing is remembered.
             makeDB(kAnn, 77);
             t.loginAnswers << typed(kAnn, "wrong-pw", false) << typed(kAnn, ann.password, true);
         },
         "", "", true, kBefore, {"first dialog", "second dialog"}, 2, kAnn, false, true, true, "", "", 1},
        // The repeated prompt shows "Remember Me?" too: a box the user
        // unticks there, once the first password was wrong, is not
        // overruled by the tick of the first prompt.
        {"Invalid User, then Remember Me unticked in the second dialog: nothing remembered",
         [&](SignIn& t) {
             // The reverse of the row before: ticked first, unticked second. The sign-in itself
             // still succeeds with the second password.
             makeDB(kAnn, 77);
             t.loginAnswers << typed(kAnn, "wrong-pw", true) << typed(kAnn, ann.password, false);
         },
         "", "", true, kBefore, {"first dialog", "second dialog"}, 2, kAnn, false, true, true, "", "", 1},
        {"500 with JSON",
         [&](SignIn& t) {
             // Nothing is remembered, so the failure is shown to the user in the server problem
             // window and the HTTP code goes into the status.
             makeDB(kAnn, 77);
             t.accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
         },
         kAnn, ann.password, false, socket500, {"server problem"}, 1, kAnn, true, false, false, "", ""},
        {"a client time-out",
         [&](SignIn& t) {
             // The client's limit is set below the length of the stall, so the request ends
             // without any HTTP status, which the message shows as code 0.
             makeDB(kAnn, 77);
             t.dravik->AccountRequestTimeoutMs = 1500;
             t.accounts.fault({{"stall", 4}});
         },
         kAnn, ann.password, false, "Socket error code: 0", {"server problem"}, 1, kAnn, true, false, false, "", ""},
        {"a dropped connection (the HTTP client sends once more)",
         [&](SignIn& t) {
             makeDB(kAnn, 77);
             // Two faults, one for each attempt. With a single one the repeated request would get
             // a normal answer and the sign-in would succeed.
             t.accounts.fault({{"drop", true}});
             t.accounts.fault({{"drop", true}});
         },
         kAnn, ann.password, false, "Socket error code: 0", {"server problem"}, 2, kAnn, true, false, false, "", ""},
        // Case C1: the account service failing at a start's sign-in does
        // not shut a remembered account out of its own database.
        {"remembered account, the service answers 500: signed in from the database",
         [&](SignIn& t) {
             // The same 500 as for typed credentials, but the remembered account has a database to
             // work from: Login returns true, no server problem window opens, and the status
             // promises another try.
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             t.accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
         },
         "", "", true, "The sign-in service didn't answer. Will try again.", {}, 1, kAnn, false, true, true, kAnn, kAnn},
        {"remembered account, the service times out: signed in from the database",
         [&](SignIn& t) {
             // A time-out is bridged in the same way as a 500. The stall again outlasts the
             // client's limit.
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             t.dravik->AccountRequestTimeoutMs = 1500;
             t.accounts.fault({{"stall", 4}});
         },
         "", "", true, "The sign-in service didn't answer. Will try again.", {}, 1, kAnn, false, true, true, kAnn, kAnn},
        {"remembered account, a page of HTML with 200: signed in from the database",
         [&](SignIn& t) {
             // For a remembered account an unreadable 200 counts as the service not answering, not
             // as a refusal of the credentials.
             makeDB(kAnn, 77);
             t.remember(kAnn, 77);
             t.accounts.fault({{"status", 200}, {"body", "<html><body>Proxy error</body></html>"}});
         },
         "", "", true, "The sign-in service didn't answer. Will try again.", {}, 1, kAnn, false, true, true, kAnn, kAnn},
        {"remembered account without its database, the service answers 500",
         [&](SignIn& t) {
             // Removing the database takes away what the rows above fall back on, so the 500 is
             // final here. The remembered name and the password item survive for a later attempt.
             removeDB(kAnn);
             t.remember(kAnn, 77);
             t.accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
         },
         "", "", false, socket500, {"server problem"}, 1, kAnn, true, false, false, kAnn, kAnn},
        {"own employee row missing",
         [&](SignIn&) { makeDB(kAnn, 77, false); },
         kAnn, ann.password, false, "Unable to sync. Current employee did not sync.", {}, 1, kAnn, true, false, false,
         "", ""},
        {"the first download failing",
         [&](SignIn&) { removeDB(kAnn); },
         kAnn, ann.password, false, "Could not open local database", {}, 1, kAnn, true, false, false, "", ""},
        {"another user's data file, not switching",
         [&](SignIn& t) {
             // The last user differs from the one signing in, which raises the question about
             // switching. It is put before anything is sent: after No the service has seen no
             // request.
             makeDB(kAnn, 77);
             SyncKeeper::LastLoggedInUserName = QStringLiteral("bo@example.org");
             t.dialogs.answers << UserDialogs::Answer::No;
         },
         kAnn, ann.password, false, kBefore, {}, 0, "", true, false, false, "", ""},
        {"another user's data file, switching: the file is saved and closed first",
         [&](SignIn& t) {
             // The same mismatch answered Yes, with a project and a session in the stores so that
             // there is work of Bo's to save. The loop then finds Ann as the last logged-in user.
             makeDB(kAnn, 77);
             SyncKeeper::LastLoggedInUserName = QStringLiteral("bo@example.org");
             t.newSession(t.newProject(QStringLiteral("Bo's work")), 600, QStringLiteral("Bo's session"));
             t.dialogs.answers << UserDialogs::Answer::Yes;
         },
         kAnn, ann.password, true, kBefore, {}, 1, kAnn, false, true, true, "", ""},
        {"imported team members kept",
         [&](SignIn& t) {
             // An employee beside the current one makes Login ask whether to remove the others;
             // Cancel ends the sign-in before any request.
             makeDB(kAnn, 77);
             t.app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Imported Person"), QStringLiteral("IP"));
             t.removeOthers = cEmployeeKeeper::RemoveOthersAnswer::Cancel;
         },
         kAnn, ann.password, false, kBefore, {}, 0, "", true, false, false, "", ""},
        {"long notes declined",
         [&](SignIn& t) {
             // A comment of 15001 characters is long enough to raise the question about long
             // notes, and No ends the sign-in before any request.
             makeDB(kAnn, 77);
             auto p = t.newProject(QStringLiteral("Essays"));
             auto s = t.newSession(p, 3600);
             s->SetComment(QString(15001, QLatin1Char('n')));
             t.dialogs.answers << UserDialogs::Answer::No;
         },
         kAnn, ann.password, false, kBefore, {}, 0, "", true, false, false, "", ""},
        // The remembered id is the remembered account's: another account
        // typed at the repeated prompt, answered without an id of its own,
        // signs in as nobody, never as the remembered member. Last: Ann's
        // password stays changed.
        {"remembered password changed elsewhere, another account without an id at the second dialog",
         [&](SignIn& t) {
             makeDB(kAnn, 77);
             makeDB(QStringLiteral("zero@example.org"), 77);  // Ann's member row in that account's team too
             t.remember(kAnn, 77);
             t.accounts.setPassword(kAnn, QStringLiteral("changed-on-the-web"));
             t.loginAnswers << typed(QStringLiteral("zero@example.org"),
                                     standins::UserNamed(QStringLiteral("zero@example.org")).password, true);
         },
         "", "", false, kBefore, {"second dialog"}, 2, kAnn, true, false, false, kAnn, kAnn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Has to come before arrange, which builds on a fresh state: the expectations of a row
        // take nothing over from the row before.
        again();
        // The service's list grows over the whole test, so its length is noted here and only the
        // entries after it are this row's.
        const qsizetype seenBefore = accounts.seen().size();
        row.arrange(*this);
        const bool ok = dravik->Login(row.user, row.password);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(app->Prefs->LastCloudSyncMessage, row.status);
        EXPECT_EQ(shown, row.shown);
        const QList<QJsonObject> seen = accounts.seen().mid(seenBefore);
        EXPECT_EQ(seen.size(), row.requests);
        if (!seen.isEmpty())
            EXPECT_EQ(seen.first().value("username").toString(), row.requestUser);
        // Wrapped in bool because the row holds a plain bool to compare with; the other wrapped
        // values below follow the same pattern.
        EXPECT_EQ(bool(dravik->PauseSyncing), row.pause);
        EXPECT_EQ(dravik->isLoggedIn(), row.loggedIn);
        EXPECT_EQ(bool(app->Prefs->WinPrefSyncCloud), row.syncCloud);
        EXPECT_EQ(app->Prefs->CloudLoginRememberMe ? app->Prefs->CloudLoginCachedUserName : QString(),
                  row.remembered);
        for (const standins::User& u : standins::Users())
            EXPECT_EQ(Utils::SecretStore::ReadPassword(u.name).has_value(), u.name == row.storedFor) << u.name.toStdString();
        EXPECT_EQ(progressShown, row.progress);
        // These flags mark a sign-in under way and must be down again on every way out, success,
        // cancel or failure; the checks therefore stand outside the branch on row.ok.
        EXPECT_FALSE(SyncKeeper::LoginInProcess) << "the sync keeper heard the end";
        EXPECT_FALSE(dravik->UserManualSignin);
        EXPECT_FALSE(dravik->SignInRunning);
        // Each successful row signs in as Ann with id 77, so constants do. A new row that succeeds
        // with another account needs its own expectation here.
        if (row.ok) {
            EXPECT_EQ(SyncKeeper::LastLoggedInUserName, kAnn);
            EXPECT_EQ(dravik->CurrentUserID, 77);
        } else {
            // A failed sign-in keeps no password in memory, even where a password item stays in
            // the store.
            EXPECT_TRUE(dravik->mCurrentUserPassword.isEmpty());
        }
    }
}

// Login fails because the password is wrong, which doesn't matter here: the test looks at what the
// service received.
TEST_F(SignIn, FormValuesAreSentUnchanged) {
    makeDB(kAnn, 77);
    // Characters with a meaning in form encoding: sent raw, the plus would arrive as a blank, the
    // ampersand would end the field and %20 would be decoded.
    const QString odd = QStringLiteral("p+w&x%20=y");
    EXPECT_FALSE(dravik->Login(kAnn, odd));
    const QList<QJsonObject> seen = accounts.seen();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().value("password").toString(), odd);
    EXPECT_EQ(seen.last().value("username").toString(), kAnn);
}

// Login waits for its answer on this thread while events go on being handled, so other callers can
// ask for a cycle in the middle of a sign-in.
TEST_F(SignIn, NoSyncCycleStartsWhileASignInWaits) {
    makeDB(kAnn, 77);
    // The account request stalls; the timer's action and a SyncNow come in
    // meanwhile.
    accounts.fault({{"stall", 2}});
    dravik->LastSyncFailed = true;
    bool startedDuring = false;
    // Due after 300 ms, while the request is still stalled. It can fire only because Login's wait
    // runs the event loop; startedDuring is read right after both calls, inside the sign-in.
    QTimer::singleShot(300, [&] {
        dravik->TimerAction();
        dravik->SyncNow();
        startedDuring = dravik->SyncThreadRunning();
    });
    EXPECT_TRUE(dravik->Login(kAnn, standins::UserNamed(kAnn).password));
    EXPECT_FALSE(startedDuring);
    EXPECT_TRUE(dravik->SyncNowPending()) << "held, not dropped";
    dravik->LastSyncFailed = false;
}

// Sign-out's two flags, and what "Sign out completely" leaves behind.
TEST_F(SignIn, SignOutFlags) {
    // The first two are Logout's arguments, the other three what must be left. The two flags work
    // independently: forget decides the remembered name and the password item, off decides the
    // cloud sync setting.
    struct FlagRow {
        bool forget, off;
        bool remembered, syncCloud, item;
    };
    for (const FlagRow& r : {FlagRow{false, false, true, true, true}, FlagRow{true, false, false, true, false},
                             FlagRow{false, true, true, false, true}, FlagRow{true, true, false, false, false}}) {
        SCOPED_TRACE(QStringLiteral("forget %1, off %2").arg(r.forget).arg(r.off).toStdString());
        makeDB(kAnn, 77);
        remember(kAnn, 77);
        // Empty arguments make Login use the remembered account, so each round needs remember to
        // have run first.
        ASSERT_TRUE(dravik->Login(QString(), QString()));
        ASSERT_TRUE(dravik->isLoggedIn());
        dravik->Logout(r.forget, r.off);
        EXPECT_FALSE(dravik->isLoggedIn());
        EXPECT_TRUE(dravik->PauseSyncing);
        EXPECT_EQ(dravik->CurrentUserID, 0);
        EXPECT_TRUE(dravik->mCurrentUserPassword.isEmpty());
        EXPECT_EQ(dravik->mCurrentUserName, kAnn) << "the name stays";
        EXPECT_TRUE(dravik->HasDB()) << "the database stays open";
        EXPECT_EQ(bool(app->Prefs->CloudLoginRememberMe), r.remembered);
        EXPECT_EQ(app->Prefs->CloudLoginCachedUserName.isEmpty(), !r.remembered);
        // The id stays even when forget clears the name and the flag, so an id alone doesn't mean
        // that an account is remembered.
        EXPECT_EQ(app->Prefs->CloudLoginCachedUserID, 77) << "the remembered id stays";
        EXPECT_EQ(bool(app->Prefs->WinPrefSyncCloud), r.syncCloud);
        EXPECT_EQ(Utils::SecretStore::ReadPassword(kAnn).has_value(), r.item);
        signedOut();
    }
}

// Closing the data file signs the account out for this run; the remembered
// sign-in and the cloud sync setting stay for the next one.
TEST_F(SignIn, ClosingTheDataFileSignsOutAndKeepsTheRememberedSignIn) {
    makeDB(kAnn, 77);
    remember(kAnn, 77);
    ASSERT_TRUE(dravik->Login(QString(), QString()));
    ASSERT_TRUE(dravik->isLoggedIn());
    // Ends like a Logout with both flags false: signed out and paused, with nothing forgotten.
    File::CloseWithoutSaving(false);
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_FALSE(dravik->isLoggedIn());
    EXPECT_TRUE(dravik->PauseSyncing);
    EXPECT_EQ(dravik->CurrentUserID, 0);
    EXPECT_TRUE(app->Prefs->CloudLoginRememberMe);
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, kAnn);
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_TRUE(Utils::SecretStore::ReadPassword(kAnn).has_value());

    // Signs in again with no file loaded, from the name, id and password item that the close left.
    // The list of windows covers both sign-ins of the test.
    ASSERT_TRUE(dravik->Login(QString(), QString()));
    EXPECT_TRUE(dravik->isLoggedIn());
    EXPECT_TRUE(shown.isEmpty()) << "the remembered account signs in without a dialog";
}

// Logout may be called off the main thread. It then splits its work: the account's state is
// cleared before the call returns, while the preferences and the password item are changed later
// by the main thread.
TEST_F(SignIn, SignOutFromTheSyncThreadClearsAtOnceAndSettlesOnTheMainThread) {
    makeDB(kAnn, 77);
    remember(kAnn, 77);
    ASSERT_TRUE(dravik->Login(QString(), QString()));
    bool clearedAtOnce = false;
    std::thread worker([&] {
        dravik->Logout(true, true);
        clearedAtOnce = dravik->CurrentUserID == 0 && !dravik->isLoggedIn();
    });
    // The main thread is blocked here and handles no events, so the preferences can't have changed
    // yet at the check below. The join also makes the worker's write to clearedAtOnce visible.
    worker.join();
    EXPECT_TRUE(clearedAtOnce);
    EXPECT_TRUE(app->Prefs->CloudLoginRememberMe) << "the preferences wait for the main thread";
    // Runs what the worker's Logout left for the main thread. Without it the three checks that
    // follow would still see the remembered account.
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->Prefs->CloudLoginRememberMe);
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(Utils::SecretStore::ReadPassword(kAnn).has_value());
}

// Ann's account starts out remembered with a password item, and Bo signs in with Remember Me
// ticked: the name is replaced and Ann's item must not stay behind.
TEST_F(SignIn, RememberingANewNameDropsTheOldNamesItem) {
    const standins::User bo = standins::UserNamed(QStringLiteral("bo@example.org"));
    makeDB(kAnn, 77);
    makeDB(bo.name, bo.id);
    remember(kAnn, 77);
    loginAnswers << typed(bo.name, bo.password, true);
    // Set after remember, which stored 77. With a complete account Login would sign Ann in without
    // a dialog and the queued answer for Bo would go unused.
    app->Prefs->CloudLoginCachedUserID = 0;  // incomplete: the dialog asks
    ASSERT_TRUE(dravik->Login(QString(), QString()));
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, bo.name);
    EXPECT_EQ(Utils::SecretStore::ReadPassword(bo.name).value_or(QString()), bo.password);
    EXPECT_FALSE(Utils::SecretStore::ReadPassword(kAnn).has_value()) << "one item at a time";
}

// A quit whose flush could not write a record leaves it for the account's
// next sign-in, which writes it before the reload would bring back the
// database's older rows: a sign-in later in the same run, where the stores
// still hold the record, and the next start's, where nothing but the kept
// file knows what the record held.
TEST_F(SignIn, RecordsAQuitCouldNotWriteGoInAtTheNextSignIn) {
    const standins::User ann = standins::UserNamed(kAnn);
    makeDB(kAnn, 77);
    struct Row {
        const char* name;
        bool nextStart;
    };
    const Row rows[] = {{"signed in again in the same run", false}, {"the next start", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(dravik->Login(kAnn, ann.password));
        // A sign-in starts work that goes on after Login returns. It has to be over before the
        // write lock is taken below, or that work would run into the lock as well.
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
        // Clears what an earlier round or the sign-in may have left, so that the records read
        // after the flush come from this flush.
        QFile::remove(DravikBase::PendingRecordsPath());
        // SQLite waits this many milliseconds for a lock before it reports the database busy, so
        // the blocked flush gives up quickly.
        dravik->DB.exec("PRAGMA busy_timeout = 200");
        const QString name = QStringLiteral("Acme ") + QString::fromLatin1(row.name);
        std::shared_ptr<Client> client;
        {
            // Another process holds the write lock from the edit through the
            // quit's flush.
            syncdb::Peek other(DravikBase::LocalDBPath(kAnn));
            // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would wait for the first
            // write and leave the flush free to succeed.
            other.exec("BEGIN IMMEDIATE");
            client = app->ClientKeeper->CreateClient(name);
            // Hands the new client to the sync side directly, without waiting for a broadcast. The
            // check after it makes sure that there is something queued for the flush to fail on.
            dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(client));
            ASSERT_FALSE(dravik->QueueSnapshot().empty());
            dravik->FlushAllQueuesAndClose();
            // Released only after the flush has failed, and before the next sign-in, which needs
            // the lock to write the record.
            other.exec("COMMIT");
        }
        // The client is left owed; on a busy machine a record the sign-in
        // itself queued may still wait beside it, and is owed the same way.
        const auto pending = DravikBase::ReadPendingRecords(kAnn);
        ASSERT_NE(std::find(pending.begin(), pending.end(), std::make_pair(QStringLiteral("Client"), client->UID())),
                  pending.end())
            << pending.size() << " owed";
        // Signing out leaves the database open, so it is closed separately; the next Login then
        // has to open it anew.
        dravik->Logout(false, false);
        dravik->DB.close();
        // Copied now because the next-start round lets go of the client, and the checks after the
        // sign-in still need its id.
        const QString uid = client->UID();
        if (row.nextStart) {
            // The process ended: its records went with it.
            client.reset();
            // The store holds the record too, so resetting the local pointer isn't enough. After
            // both, the name exists only in the file of pending records.
            app->ClientKeeper->EraseAll();
            File::FileLoaded = false;
        }

        ASSERT_TRUE(dravik->Login(kAnn, ann.password));
        syncdb::Peek peek(DravikBase::LocalDBPath(kAnn));
        // Read over a connection of its own, so the name is shown to be in the database file and
        // not just in the program's stores.
        EXPECT_EQ(peek.one("SELECT name FROM client WHERE guid = '" + uid + "'"), name);
        // Once written, the record is no longer owed; otherwise a later sign-in could write this
        // old state over newer edits.
        EXPECT_TRUE(DravikBase::ReadPendingRecords(kAnn).empty());
        const auto loaded = app->ClientKeeper->Get(uid);
        ASSERT_NE(loaded, nullptr) << "loaded from the database";
        EXPECT_EQ(loaded->Name(), name);
        if (client)
            EXPECT_EQ(loaded, client) << "the reload keeps the record";
        waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 20000);
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
        dravik->Logout(false, false);
        dravik->DB.close();
        // The next-start round set this to false; it is put back so that a following round begins
        // with a loaded file, as the first did.
        File::FileLoaded = true;
    }
}

TEST_F(SignIn, ASignInReadsTheTeamChangeSignalAtOnce) {
    standins::ObjectStore store;
    QString why;
    ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
    CloudChangeWatcher* watcher = dravik->ChangeWatcher.get();
    ASSERT_NE(watcher, nullptr);
    // Only the sign-in may ask: the watcher's own timers stay still.
    const WatcherOnTheStore onTheStore(*watcher, store);
    // Left running, this timer could cause a read of its own, and the count would no longer tell
    // what the sign-in did.
    watcher->FirstReadTimer()->stop();
    // Counts just the GET requests below 77, the id that Ann's database is made with, so other
    // traffic to the store doesn't matter.
    const auto reads = [&] { return store.requests().filter(QRegularExpression("^GET /bwsync/77/")).size(); };

    makeDB(kAnn, 77);
    EXPECT_FALSE(dravik->Login(kAnn, QStringLiteral("not the password")));
    // The workers run beside this thread; counting before they have ended could miss a read that
    // was still on its way.
    ASSERT_TRUE(waitUntil([&] { return !watcher->WorkersRunning(); }, 20000));
    EXPECT_EQ(reads(), 0) << "a failed sign-in reads nothing";

    ASSERT_TRUE(dravik->Login(kAnn, standins::UserNamed(kAnn).password));
    EXPECT_TRUE(waitUntil([&] { return reads() == 1; }, 20000)) << store.requests().join('\n').toStdString();
    // The store and the watcher's link to it are locals that go away when the test ends, so no
    // worker may still be using them.
    ASSERT_TRUE(waitUntil([&] { return !watcher->WorkersRunning(); }, 20000));
}

}  // namespace
// After a sign-in the signed-in member's row from the local database is the
// current member: the main window's first record finds it, the program goes
// on running and its warnings are still written.
TEST_F(SignIn, ASignInLeavesTheProgramRunningWithTheSignedInMember) {
    makeDB(kAnn, 77);
    ASSERT_TRUE(dravik->Login(kAnn, standins::UserNamed(kAnn).password));
    EXPECT_FALSE(app->IsQuiting());
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    // The employee's UID is text, while makeDB takes the same id as a number.
    EXPECT_EQ(me->UID, "77");
    // Written after the sign-in and then looked for in the sync log, which shows that logging
    // outlives the change of the current member.
    Debug::Warning(QStringLiteral("a warning after the sign-in"), 3);
    EXPECT_TRUE(syncLogText().contains("a warning after the sign-in"));
}
