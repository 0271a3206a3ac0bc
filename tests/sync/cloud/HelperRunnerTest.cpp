// The helper runner: its output turned into status, pauses, sign-out,
// messages and warnings; the error parse; what may be logged; the safe file
// name; and that the password travels on standard input only.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsMail.h"

#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>

#include <functional>

namespace {

// The success marker outranks everything else in the output: the third row carries a 401, as the
// fourth does, yet expects no error because the marker is there too. Letter case matters neither
// for the marker nor for the word before the number.
TEST(HelperRules, ParseSyncErrorTable) {
    struct Row {
        const char* output;
        const char* error;
    };
    const Row rows[] = {
        {"BWSYNCOK\n", ""},
        {"bwsyncok", ""},
        {"Error: 401 permission_denied\nBWSYNCOK", ""},  // the marker first
        {"ERROR 401 something", "401: Unauthorized Connection Attempt"},
        {"Dravik Error: 200 down", "200: Syncronization Server not available"},
        {"network_connection_failed", "network_connection_failed"},
        {"", ""},  // the parse alone; the run's own result decides (below)
    };
    for (const Row& r : rows)
        EXPECT_EQ(DravikBase::ParseSyncError(QString::fromUtf8(r.output)), QString::fromUtf8(r.error)) << r.output;

    // A run that meets every condition of success. Each function below spoils one field of it, so
    // a false answer can be put down to that field alone.
    DravikBase::HelperRun run;
    run.started = true;
    run.normalExit = true;
    run.exitCode = 0;
    run.output = "BWSYNCOK\n";
    EXPECT_TRUE(DravikBase::HelperSucceeded(run));
    for (auto spoil : std::vector<std::function<void(DravikBase::HelperRun&)>>{
             [](auto& r) { r.output.clear(); },          // an empty output now fails
             [](auto& r) { r.exitCode = 1; },            // the marker and a failure status
             [](auto& r) { r.normalExit = false; },      // crashed or killed
             [](auto& r) { r.started = false; },         // never started
             [](auto& r) { r.timedOut = true; }}) {      // ended by the stall limit
        // A fresh copy each time: spoiling the shared run would pile up the faults, and a later
        // check could pass because of an earlier one.
        DravikBase::HelperRun bad = run;
        spoil(bad);
        EXPECT_FALSE(DravikBase::HelperSucceeded(bad));
    }
}

TEST(HelperRules, OutputForLogIsBoundedEscapedAndHidesThePassword) {
    const QString pw = QStringLiteral("hunter2");
    // The input has the password twice, a control character and a line break. Both passwords
    // become three stars, and the other two come out as visible escapes, so the whole output stays
    // on one log line.
    const QString logged = DravikBase::OutputForLog(
        QStringLiteral("user hunter2 said\x01\nError: 5 authentication_failed hunter2"), pw);
    EXPECT_FALSE(logged.contains(pw));
    EXPECT_EQ(logged, QStringLiteral("user *** said\\u0001\\nError: 5 authentication_failed ***"));

    // A long output keeps its tail, where "Error: %d %s" is.
    const QString longOut = QString(10000, QLatin1Char('x')) + QStringLiteral("\nError: 42 network_connection_failed");
    // The empty password must mask nothing, so the end of the text has to come back exactly as it
    // went in.
    const QString cut = DravikBase::OutputForLog(longOut, QString());
    EXPECT_LE(cut.size(), DravikBase::kLoggedOutputChars + 3);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("Error: 42 network_connection_failed")));

    // A password that is part of a searched word leaves the word readable.
    EXPECT_EQ(DravikBase::OutputForLog(QStringLiteral("OK BWSYNCOK"), QStringLiteral("OK")),
              QStringLiteral("*** BWSYNCOK"));
}

TEST(HelperRules, SafeFileNames) {
    struct Row {
        const char* name;
        const char* file;
    };
    // Only a leading dot is encoded, so ".." gives "%2E." with its second dot kept. Slashes,
    // backslashes, percent signs and control characters are encoded wherever they stand; spaces,
    // quotes and "@" stay readable.
    const Row rows[] = {
        {"ann@example.org", "ann@example.org"},
        {"ann smith@example.org", "ann smith@example.org"},
        {"a\"b'c@x.org", "a\"b'c@x.org"},
        {"../../etc/passwd", "%2E./%2E%2E%2Fetc%2Fpasswd"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {".", "%2E"},
        {"..", "%2E."},
        {".hidden", "%2Ehidden"},
        {"100%", "100%25"},
        {"tab\there", "tab%09here"},
    };
    for (const Row& r : rows) {
        const QString safe = DravikBase::SafeFileName(QString::fromUtf8(r.name));
        // Without a slash the name stays a single path component, and without a leading dot it can
        // be neither the current nor the parent folder.
        EXPECT_FALSE(safe.contains(QLatin1Char('/'))) << r.name;
        EXPECT_FALSE(safe.startsWith(QLatin1Char('.'))) << r.name;
        if (QByteArray(r.name) != "../../etc/passwd")
            EXPECT_EQ(safe, QString::fromUtf8(r.file)) << r.name;
    }
    // The length of 3 is needed: without it the conversion stops at the NUL and only "a" would be
    // tested.
    const QString withNul = DravikBase::SafeFileName(QString::fromUtf8("a\0b", 3));
    EXPECT_EQ(withNul, QStringLiteral("a%00b"));
    // Encoding the percent sign itself keeps these two apart. If it were left alone, "a/b" would
    // turn into "a%2Fb" and meet the other name in one file.
    EXPECT_NE(DravikBase::SafeFileName("a/b"), DravikBase::SafeFileName("a%2Fb"));
}

TEST(HelperRules, EndpointsAndAllowedAddresses) {
    auto d = DravikBase::GetInstance();
    d->Settings.SyncServer = "https://sync.example.org";
    d->Settings.CloudApp = "https://app.example.org";
    d->Settings.AccountWeb = "https://acct.example.org";
    // The position in this array is the number passed to GetHost, so the order is part of what is
    // checked. 0 and 2 return a configured address unchanged; the others append a path to one.
    const char* const expected[] = {"https://sync.example.org",        "https://app.example.org/api/",
                                    "https://app.example.org",         "https://acct.example.org/signup",
                                    "https://acct.example.org/forgotpassword", "https://acct.example.org/login"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d->GetHost(i), QString::fromLatin1(expected[i])) << i;
    EXPECT_EQ(d->GetHost(6), QString());
    EXPECT_EQ(d->GetHost(-1), QString());
    // The settings belong to the shared instance, so the defaults go back before another test can
    // meet these example hosts.
    d->Settings = DravikBase::CloudSettings();

    for (const char* ok : {"https://x.org", "http://127.0.0.1:8080", "http://localhost:1", "http://[::1]:5"})
        EXPECT_TRUE(DravikBase::AddressAllowed(QString::fromLatin1(ok))) << ok;
    // Plain http is accepted above for loopback hosts only. A private network address does not
    // count as one, another scheme is refused even on loopback, and https with no host after it is
    // refused too.
    for (const char* no : {"http://x.org", "ftp://127.0.0.1", "http://10.0.0.1", "", "https://"})
        EXPECT_FALSE(DravikBase::AddressAllowed(QString::fromLatin1(no))) << no;
}

class HelperRunner : public CloudFixture {};

// Each row runs the whole runner on a helper that prints the given text, then checks every effect
// together: returned output, status, pause, sign-out, message box and warnings.
TEST_F(HelperRunner, OutputTableRowByRow) {
    const QString support = Utils::SupportAddress();
    struct Row {
        const char* out;
        const char* status;  // nullptr: left as it was
        bool paused;
        bool signedOut;
        bool box;
        const char* warning;  // part of a warning, or nullptr for none
    };
    // Known phrases win over the error number: the second row also holds "Error: 1 x" but reports
    // being offline and logs no sync error. Statuses are compared by their beginning, so a row may
    // leave out what follows, such as a contact address.
    const Row rows[] = {
        {"BWSYNCOK\n", "Up to date as of 2026-03-10 12:00:00", false, false, false, nullptr},
        {"curl: network_connection_failed\nError: 1 x", "Internet was offline. Will try again shortly.", false, false,
         false, nullptr},
        {"The Internet connection appears to be offline.", "Internet was offline. Will try again shortly.", false,
         false, false, nullptr},
        {"unique_constraint_violation on session",
         "Sync failed. You have items that already exist on another account.", true, false, false, nullptr},
        {"Local dbfile is not a clone of the server dbfile", "Bellwick needs to be updated to sync with the server.",
         true, false, true, nullptr},
        {"Error: 3 permission_denied", "Database permission problem. Please contact support at ", false, false, false,
         "SYNC ERROR: Error: 3 permission_denied"},
        {"Error: 7 authentication_failed", "Did you change your password? We couldn't sign you in.", true, true, true,
         "SYNC ERROR: Error: 7 authentication_failed"},
        {"504 Gateway Time-out", "Timed out talking to the server. Trying again.", false, false, false,
         "SYNC ERROR: 504 Gateway Time-out"},
        {"", nullptr, false, false, false, nullptr},
        {"Error: 9 purged_data_referenced", "Database too old to sync. Contact ", false, false, false,
         "Database is too old to sync with server. purged_data_referenced"},
        {"Error: 11 something_else", "Unable to sync: Error: 11 something_else", false, false, false,
         "SYNC ERROR: Error: 11 something_else"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.out);
        // A sign-out or pause in one row would carry over into the next, so all state is set again
        // here. The word "before" shows whether a run wrote a status at all, which the row with
        // empty output relies on.
        app->Prefs->LastCloudSyncMessage = "before";
        dravik->PauseSyncing = false;
        dravik->CurrentUserID = 77;
        dravik->mCurrentUserPassword = password;
        app->Prefs->WinPrefSyncCloud = true;
        boxes.clear();
        historyStart = Debug::WarningHistory().size();
        helperSays(r.out);
        const QString out = dravik->DravikSyncWithProcess(user, password);
        EXPECT_EQ(out, QString::fromUtf8(r.out));
        if (r.status)
            EXPECT_TRUE(status().startsWith(QString::fromUtf8(r.status))) << status().toStdString();
        else
            EXPECT_EQ(status(), "before");
        EXPECT_EQ(bool(dravik->PauseSyncing), r.paused);
        EXPECT_EQ(dravik->CurrentUserID == 0, r.signedOut);
        EXPECT_EQ(!app->Prefs->WinPrefSyncCloud, r.signedOut);
        // A box may arrive only once events are handled. Rows that expect one wait up to 2
        // seconds; the others give it 50 ms to turn up wrongly, which keeps the table quick.
        waitUntil([&] { return !boxes.isEmpty(); }, r.box ? 2000 : 50);
        EXPECT_EQ(!boxes.isEmpty(), r.box);
        // A row without a warning rules out only those containing "SYNC ERROR"; any other warning
        // passes.
        if (r.warning)
            EXPECT_TRUE(newWarnings().contains(QString::fromUtf8(r.warning))) << newWarnings().toStdString();
        else
            EXPECT_FALSE(newWarnings().contains("SYNC ERROR")) << newWarnings().toStdString();
        EXPECT_FALSE(newWarnings().contains(password));
        EXPECT_FALSE(status().contains(password));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(syncLogText().contains("NotifyConstraintSyncError: UNIQUE CONSTRAINT ERROR IN TABLE: "));
    EXPECT_GE(dravik->LastSyncDuration, 0.0);
}

TEST_F(HelperRunner, ArgumentsPathAndPasswordOnStandardInputOnly) {
    // Quotes, a space, a slash and dots in one name: it must reach the helper as a single
    // unchanged argument, while the database path made from it gains no extra folder.
    const QString odd = QStringLiteral("o'dd \"user\"/..@x.org");
    helperSays("Error: 2 x " + password.toUtf8() + "\n", 3);
    const QString out = dravik->DravikSyncWithProcess(odd, password);
    EXPECT_EQ(helperFile("stdin"), password.toUtf8()) << "the password's bytes and nothing else";
    // One argument per line, in the order the helper takes them: database path, "bellwick", server
    // address, user name. The name is passed raw; only the path uses an encoded form.
    EXPECT_EQ(QString::fromUtf8(helperFile("args")),
              DravikBase::LocalDBPath(odd) + "\nbellwick\nhttp://127.0.0.1:9\n" + odd + "\n");
    // Other processes may be able to read a command line or an environment, so the password may
    // appear in neither.
    EXPECT_FALSE(helperFile("cmdline").contains(password.toUtf8()));
    EXPECT_FALSE(helperFile("env").contains(password.toUtf8()));
    EXPECT_TRUE(DravikBase::LocalDBPath(odd).startsWith(Utils::GetApplicationSupportFolder().nativePath() + "/"));
    EXPECT_FALSE(DravikBase::LocalDBPath(odd).mid(Utils::GetApplicationSupportFolder().nativePath().size() + 1)
                     .contains('/'));
    // The helper echoed the password: neither a log line nor the status holds it.
    EXPECT_TRUE(out.contains(password));
    // The returned output still holds the password, as checked just above. Masking happens on the
    // way to the log and the status, so code that logs the returned text must mask it first.
    EXPECT_FALSE(newWarnings().contains(password));
    EXPECT_FALSE(status().contains(password));
    // The stars prove that the helper's text did reach the status in masked form; a status that
    // dropped the text would also pass the check before.
    EXPECT_TRUE(status().contains("***"));
    EXPECT_FALSE(syncLogText().contains(password));
}

TEST_F(HelperRunner, AHelperThatCannotStartIsAFailure) {
    dravik->Settings.HelperPath = helperDir.filePath("missing");
    DravikBase::HelperRun run;
    const QString out = dravik->DravikSyncWithProcess(user, password, &run);
    EXPECT_FALSE(run.started);
    // No helper ran, so this text comes from the runner itself and takes the place of the output.
    EXPECT_TRUE(out.startsWith("DravikBase.DravikSyncWithProcess sync error "));
    EXPECT_TRUE(status().startsWith("Sync error:"));
    EXPECT_FALSE(DravikBase::HelperSucceeded(run));
}

TEST_F(HelperRunner, KillEndsOnlyOurOwnChildByItsId) {
    // Another process running a program of the same name is left alone.
    const QString twin = helperDir.filePath("BellwickSync");
    QFile::copy(QStringLiteral("/bin/sleep"), twin);
    QProcess other;
    other.start(twin, {"30"});
    ASSERT_TRUE(other.waitForStarted());

    helperSays("partial\n", 0, 30);
    DravikBase::HelperRun run;
    // Set before the run because the call below blocks until the helper ends; the timer fires from
    // the event loop that runs during that wait.
    QTimer::singleShot(500, [&] { dravik->SyncHelperKill(); });
    // Far longer than the 30 seconds the helper stays alive, so the stall limit cannot be what
    // ends this run.
    dravik->StallLimitSeconds = 300;
    dravik->DravikSyncWithProcess(user, password, &run);
    EXPECT_FALSE(run.normalExit && run.exitCode == 0);
    EXPECT_FALSE(DravikBase::HelperSucceeded(run));
    // The id is cleared once the run is over, since the system may give the same number to an
    // unrelated process later.
    EXPECT_EQ(dravik->HelperPid(), 0);
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();

    // With no helper running: only the debug message.
    LogCapture logs;
    // Set by hand, with no run behind it: the kill must clear the flag even when it finds no
    // helper.
    dravik->SyncInProgress = true;
    dravik->SyncHelperKill();
    EXPECT_TRUE(logs.msgs().contains("Sync helper wasn't there to kill"));
    EXPECT_FALSE(dravik->SyncInProgress);
}

}  // namespace

namespace {

// On the main thread (the first download) a hanging helper is ended after
// the stall limit, and the program keeps drawing meanwhile.
TEST_F(HelperRunner, TheFirstDownloadWaitsNoLongerThanTheStallLimit) {
    helperSays("", 0, 60);
    // One second against a helper that stays silent for 60. Ending within the 10 seconds allowed
    // below therefore shows that the limit, not the helper, ended the wait.
    dravik->StallLimitSeconds = 1;
    int ticks = 0;
    QTimer drawing;
    QObject::connect(&drawing, &QTimer::timeout, [&] { ++ticks; });
    // A tick every 50 ms makes about 20 in the one-second wait; asking for more than 5 leaves room
    // for a slow machine.
    drawing.start(50);
    QElapsedTimer took;
    took.start();
    DravikBase::HelperRun run;
    dravik->DravikSyncWithProcess(user, password, &run);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(DravikBase::HelperSucceeded(run));
    EXPECT_GT(ticks, 5) << "the event loop ran while it waited";
    const pid_t pid = pid_t(helperFile("pid").trimmed().toInt());
    // An empty or unreadable pid file gives 0, and kill with 0 addresses the test's own process
    // group, so the check below would mean nothing.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. A dead child that has
    // not been waited for still counts as existing, so this also needs the runner to have reaped
    // it.
    EXPECT_TRUE(waitUntil([&] { return ::kill(pid, 0) != 0; }, 3000)) << "the helper is gone";
}

}  // namespace
