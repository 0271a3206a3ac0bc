// The update check: its schedule, the version documents of the vendor's site
// (a local stand-in serves them), and the help commands.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/VersionCheckerWin.h"
#include "tests/servers/VendorSiteStandIn.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "windows/support/NewVersionAvailable.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Qt lists hidden top-level windows too, so this finds check windows that were never shown. The
// returned list is a snapshot of its own, which is why callers can pass it straight to qDeleteAll:
// windows leaving Qt's list do not disturb the one being walked.
QList<VersionCheckerWin*> checkers() {
    QList<VersionCheckerWin*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<VersionCheckerWin*>(w))
            list << c;
    return list;
}

// The setting shared by the tests here: an app at its final stage whose site address is dead until
// startSite() is called, and no check window open at the start. A check window belongs to the test
// that made it, and TearDown deletes those still open.
class UpdateCheck : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        // The stage code decides which document a check asks for. At the final stage it is
        // version2mac.txt, the path most tests fill; with stage code 1 it is version2macbeta.txt,
        // which the pre-release test relies on.
        app->SetStageCode(Shell::kFinalStage);
        // Rows about "the same version" build their document from this text instead of a fixed
        // number, so they keep their meaning when the program's version goes up.
        running = app->GetVersion();
        // Nothing listens there: a check started by a schedule test fails
        // at once instead of reaching out.
        app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");
    }
    void TearDown() override {
        // The check windows go first, while the site they ask and the app they report to still
        // exist. This also covers windows a test left open on purpose or by stopping at a failed
        // ASSERT.
        qDeleteAll(checkers());
        site.stop();
        LifeCycleFixture::TearDown();
    }
    // Points the app at the local site in place of the dead address from SetUp, so it has to come
    // before a check that should get an answer and before a test reads VendorSite.Address.
    void startSite() { site.start(app.get()); }
    // Null text means the file is missing and the site answers with its 404 page. A path ending in
    // .status, .delay or .redirect does not hold a document but changes how the file of the same
    // name is answered.
    void put(const QString& path, const QByteArray& text) { site.put(path, text); }
    // Runs one requested check to its end.
    VersionCheckerWin* check(bool manual) {
        // Creating the window is what starts the request; no further call is needed. The flag
        // tells a check the user asked for from an automatic one, which decides whether a dialog
        // answers. The caller deletes the returned window.
        auto* c = new VersionCheckerWin(manual);
        c->hide();
        bool done = false;
        // Connected after the constructor has returned, so this depends on the signal coming
        // later, from the event loop. A check that finished inside its constructor would be missed
        // and the wait below would run its full 30 seconds.
        QObject::connect(c, &VersionCheckerWin::finished, [&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
        return c;
    }
    QString running;
    VendorSiteStandIn site;
};

// ---------------------------------------------------------------- schedule

TEST_F(UpdateCheck, TheScheduleDecidesWhenTheAutomaticCheckRuns) {
    // The age of the last check is given in seconds so that rows can sit exactly on a limit, and a
    // negative age puts the last check in the future.
    struct Row {
        const char* name;
        int64_t mode;
        double secondsAgo;
        bool safeMode;
        bool checks;
    };
    constexpr double day = 86400;
    // A check is due once the age reaches the interval, not only when it passes it: with mode 1,
    // an age of 86400 seconds checks and 3600 does not. Mode 3 turns between 29 and 30 days. Mode
    // 0 stays off even after 400 days, while 7 has no interval of its own and checks at an age of
    // 0. Safe mode overrides a check that is due.
    const Row rows[] = {
        {"never", 0, 400 * day, false, false},
        {"daily, checked an hour ago", 1, 3600, false, false},
        {"daily, checked exactly a day ago", 1, day, false, true},
        {"weekly, six days ago", 2, 6 * day, false, false},
        {"weekly, eight days ago", 2, 8 * day, false, true},
        {"every 30 days, 29 days ago", 3, 29 * day, false, false},
        {"every 30 days, 30 days ago", 3, 30 * day, false, true},
        {"another value: every time", 7, 0, false, true},
        {"another value, in safe mode", 7, 0, true, false},
        {"weekly, due, in safe mode", 2, 8 * day, true, false},
        // The last check lies ahead: the clock was set back since.
        {"daily, last check a year ahead", 1, -365 * day, false, true},
        {"every 30 days, last check an hour ahead", 3, -3600, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Date now = Date::now();
        Date last = now;
        // For "weekly, six days ago" this is now less 518400 seconds, short of the 604800 of a
        // week. For "a year ahead" the age is negative, so the subtraction moves the date forward.
        last.SetTotalSeconds(now.TotalSeconds() - row.secondsAgo);
        app->Prefs->CheckUpdatesMode = row.mode;
        app->Prefs->CheckUpdatesLastCheck = last;
        app->SafeMode = row.safeMode;
        // A new capture for each row, so the counts below see the messages of this row's call and
        // not those of earlier rows.
        LogCapture log;
        app->AutoCheckNewVersion();
        // The log line and the window are counted separately: one shows that the schedule decided
        // to check, the other that a check was really started, and just once.
        EXPECT_EQ(log.msgs().filter(QStringLiteral("Autochecking for new version....")).size(), row.checks ? 1 : 0);
        EXPECT_EQ(checkers().size(), row.checks ? 1 : 0) << "one hidden check window per check";
        for (VersionCheckerWin* c : checkers())
            EXPECT_FALSE(c->isVisible());
        // Starting a check stamps the time at once, before an answer arrives; here the address is
        // dead and the stamp is still expected. When no check runs the old date must stay, or the
        // interval would start afresh at each load and never run out.
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->TotalSeconds(),
                  row.checks ? now.TotalSeconds() : last.TotalSeconds());
        // The last check is logged even when the mode is 0 or the interval has not passed. In safe
        // mode the line is absent, so the call turns back before it looks at the schedule.
        EXPECT_EQ(log.msgs().filter(QStringLiteral("Last checked: ")).size(), row.safeMode ? 0 : 1);
        // Without this the next row would count this row's window as its own.
        qDeleteAll(checkers());
    }
    app->SafeMode = false;
}

// 09r5-33: a day or a week of the schedule is counted in seconds, so the
// night the clocks go back or forward moves the next check by that hour.
TEST_F(UpdateCheck, TheScheduleCountsTheHoursOfADaylightSavingNight) {
    // The zone must have a clock change on the nights used below, whatever zone the machine is set
    // to. In Berlin these are 29 March and 25 October 2026.
    const ScopedTZ berlin("Europe/Berlin");
    struct Row {
        const char* name;
        int64_t mode;
        QDate lastDay;
        QTime lastTime;
        QDate nowDay;
        QTime nowTime;
        bool checks;
    };
    // Both weekly rows start on 24 March at 12:00 winter time, which is 11:00 UTC. 31 March at
    // 12:30 summer time is 10:30 UTC, half an hour short of seven days, so nothing runs. At 13:00
    // it is 11:00 UTC, exactly 604800 seconds later, and the check runs.
    const Row rows[] = {
        // 12:00 summer time to 11:30 winter time is 24.5 hours.
        {"daily, autumn: 23.5 hours on the wall, 24.5 elapsed", 1, QDate(2026, 10, 24), QTime(12, 0), QDate(2026, 10, 25),
         QTime(11, 30), true},
        // 12:00 winter time to 12:30 summer time is 23.5 hours.
        {"daily, spring: 24.5 hours on the wall, 23.5 elapsed", 1, QDate(2026, 3, 28), QTime(12, 0), QDate(2026, 3, 29),
         QTime(12, 30), false},
        {"weekly, a week across the spring night less an hour", 2, QDate(2026, 3, 24), QTime(12, 0), QDate(2026, 3, 31),
         QTime(12, 30), false},
        {"weekly, a week across the spring night", 2, QDate(2026, 3, 24), QTime(12, 0), QDate(2026, 3, 31), QTime(13, 0),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The clock is moved before the last date is made and the check is called, so both are
        // read against the row's own night and not the real date.
        clock->setNow(wallClockMs(row.nowDay, row.nowTime));
        const Date last = wallClockDate(row.lastDay, row.lastTime);
        app->Prefs->CheckUpdatesMode = row.mode;
        app->Prefs->CheckUpdatesLastCheck = last;
        LogCapture log;
        app->AutoCheckNewVersion();
        EXPECT_EQ(checkers().size(), row.checks ? 1 : 0);
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->TotalSeconds(),
                  row.checks ? Date::now().TotalSeconds() : last.TotalSeconds());
        qDeleteAll(checkers());
    }
}

TEST_F(UpdateCheck, TheDefaultsCheckAtTheFirstLoadAndAMissingDateChecksNothing) {
    // A fresh preferences object stands for a user who has never saved a setting. Its values are
    // copied from the object and not written out here, so the test follows the defaults if they
    // change.
    Preferences_o defaults;
    app->Prefs->CheckUpdatesMode = defaults.CheckUpdatesMode.load();
    app->Prefs->CheckUpdatesLastCheck = defaults.CheckUpdatesLastCheck;
    app->AutoCheckNewVersion();
    EXPECT_EQ(checkers().size(), 1);
    qDeleteAll(checkers());

    // A missing date is a different case from the default one: there is nothing to count from, so
    // no check starts and a warning naming the method is left instead.
    app->Prefs->CheckUpdatesLastCheck.reset();
    // The history grows over the whole run. Its length is noted first so that the text after it,
    // cut out with mid(), holds just the warnings of this call.
    const QString before = Debug::WarningHistory();
    app->AutoCheckNewVersion();
    EXPECT_TRUE(checkers().isEmpty());
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(QStringLiteral("App.AutoCheckNewVersion")));
}

// ---------------------------------------------------------------- replies

// The new-version windows open now: their messages, and the windows closed.
QStringList takeNotices() {
    // Deletes the windows it reads, so a second call gives an empty list and one row's notice
    // cannot be taken for the next row's. Tests call it even when they expect no notice.
    QStringList messages;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* notice = qobject_cast<NewVersionAvailable*>(w);
        if (!notice)
            continue;
        // A document's message comes from the network. With Qt's automatic text format a message
        // such as "<b>Faster</b> reports" would be rendered as rich text; plain text shows the
        // tags as they were sent.
        EXPECT_EQ(notice->ServerMessage->textFormat(), Qt::PlainText) << "network text is never markup";
        messages << notice->ServerMessage->text();
        delete w;
    }
    return messages;
}

TEST_F(UpdateCheck, VersionsCompareNumberByNumber) {
    struct Row {
        const char* offered;
        const char* running;
        bool newer;
    };
    const Row rows[] = {
        {"2.0.700", "2.0.691", true},   {"2.0.10", "2.0.9", true},  {"2.0.9", "2.0.10", false},
        {"2.0.691\n", "2.0.691", false}, {" 2.0.691 ", "2.0.691", false}, {"2.0.691.0", "2.0.691", false},
        {"2.1", "2.0.691", true},        {"10.0", "9.9.9", true},    {"2.0.691", "2.0.691", false},
        // Parts of any length, beyond 64 bits too; leading zeros add nothing.
        {"2.0.18446744073709551616", "2.0.691", true}, {"2.0.691", "2.0.18446744073709551616", false},
        {"2.0.18446744073709551617", "2.0.18446744073709551616", true}, {"2.0.000691", "2.0.691", false},
        // A version that extends another is newer only by a part that is not zero.
        {"2.0.691.1", "2.0.691", true},  {"2.0.691", "2.0.691.1", false}, {"2.0.691.0.1", "2.0.691", true},
        {"2.0.691.0.0", "2.0.691", false}, {"2.0.691", "2.0.691.0", false}, {"3", "2.9.9", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VersionCheckerWin::IsNewer(QString::fromLatin1(r.offered), QString::fromLatin1(r.running)), r.newer)
            << r.offered << " against " << r.running;
}

TEST_F(UpdateCheck, RepliesOfTheSiteAreReadAsVersionDocuments) {
    startSite();
    // Short enough that the five-second delay of the time-out row passes it. The setting is
    // reached through a static function and outlives this test, so it is put back at the end.
    VersionCheckerWin::TransferTimeoutMs() = 1500;
    // Made of nines alone, so it would read as one huge version number if the size limit did not
    // stop it. Getting 9.9.9 from the fallback shows that the limit came first.
    const QByteArray tooLarge(VersionCheckerWin::kMaxDocumentBytes + 10, '9');
    // One character over the limit for messages, with a valid version before it. The version must
    // still count; the message is dropped and a warning logged.
    const QByteArray longMessage = "9.9.9," + QByteArray(VersionCheckerWin::kMaxMessageChars + 1, 'x');
    struct Row {
        const char* name;
        QByteArray platformFile;  // null: missing (404 page)
        QByteArray fallbackFile;
        bool manual;
        VersionCheckerWin::State state;
        QString version;
        QString notice;  // the new-version message shown, if any
        bool upToDateDialog;
        bool warned;
        QByteArray status = {};    // the platform file's HTTP status
        QByteArray delay = {};     // seconds before the platform file's answer
        QByteArray redirect = {};  // where the platform file redirects
    };
    const QString up = running;
    // Where both files hold a version they differ, 9.9.8 for the platform file and 9.9.9 for the
    // fallback, so the version reported tells which one was used. The 404 row shows that a body
    // which reads as a version is accepted whatever the status, while a time-out moves on to the
    // fallback without a warning.
    const Row rows[] = {
        {"newer with a message cut at its first comma", "9.9.9,Faster reports,ignored", {}, false,
         VersionCheckerWin::State::Newer, "9.9.9", "Faster reports", false, false},
        {"newer without a message", "9.9.9", {}, false, VersionCheckerWin::State::Newer, "9.9.9", {}, false, false},
        {"the same version, asked for", up.toUtf8(), {}, true, VersionCheckerWin::State::UpToDate, up, {}, true, false},
        {"the same version, automatic", up.toUtf8(), {}, false, VersionCheckerWin::State::UpToDate, up, {}, false,
         false},
        {"the same version and a line end", up.toUtf8() + "\n", {}, false, VersionCheckerWin::State::UpToDate, up, {},
         false, false},
        {"the same version with a zero part more", up.toUtf8() + ".0", {}, false, VersionCheckerWin::State::UpToDate,
         up + ".0", {}, false, false},
        {"older", "0.1", {}, true, VersionCheckerWin::State::UpToDate, "0.1", {}, true, false},
        {"markup in the message stays text", "9.9.9,<b>Faster</b> reports", {}, false, VersionCheckerWin::State::Newer,
         "9.9.9", "<b>Faster</b> reports", false, false},
        {"no platform file: the fallback", QByteArray(), "9.9.9,From the fallback", false,
         VersionCheckerWin::State::Newer, "9.9.9", "From the fallback", false, true},
        {"unparsable, then the fallback", "<html>oops</html>", "9.9.9", false, VersionCheckerWin::State::Newer,
         "9.9.9", {}, false, true},
        {"version zero and no fallback", "0,free", QByteArray(), true, VersionCheckerWin::State::Failed,
         "( unknown )", {}, false, true},
        {"too large, then the fallback", tooLarge, "9.9.9", false, VersionCheckerWin::State::Newer, "9.9.9", {},
         false, true},
        {"a message too large to show", longMessage, {}, false, VersionCheckerWin::State::Newer, "9.9.9", {}, false,
         true},
        {"a 404 whose body is a version document", "9.9.9", {}, false, VersionCheckerWin::State::Newer, "9.9.9", {},
         false, false, "404"},
        {"a time-out: the fallback", "9.9.8", "9.9.9", false, VersionCheckerWin::State::Newer, "9.9.9", {}, false,
         false, {}, "5"},
        {"a redirect to plain HTTP elsewhere: refused, the fallback", "9.9.8", "9.9.9", false,
         VersionCheckerWin::State::Newer, "9.9.9", {}, false, true, {}, {}, "http://example.org/version.txt"},
    };
    const QString platform = QStringLiteral("/UsedByDesktopApp/version2mac.txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put(platform, row.platformFile);
        // The side files are written for each row, null included, since the site keeps what was
        // put before. Otherwise the 404 of one row would still apply to the time-out row after it.
        put(platform + ".status", row.status.isEmpty() ? QByteArray() : row.status);
        put(platform + ".delay", row.delay.isEmpty() ? QByteArray() : row.delay);
        put(platform + ".redirect", row.redirect.isEmpty() ? QByteArray() : row.redirect);
        put(QStringLiteral("/version.txt"), row.fallbackFile);
        // Starting from a new object clears the questions recorded so far. One answer is enough,
        // because a check asks at most one question here.
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        const QString before = Debug::WarningHistory();
        VersionCheckerWin* c = check(row.manual);
        EXPECT_EQ(c->state(), row.state);
        EXPECT_EQ(c->currentVersionText(), row.version);
        // The status text is set for automatic checks as well, though their window stays hidden,
        // so it can be tested without a dialog.
        EXPECT_TRUE(c->statusShown());
        EXPECT_FALSE(c->isVisible()) << "the check window stays hidden";
        if (row.state == VersionCheckerWin::State::Newer)
            EXPECT_EQ(c->statusText(), "There is a new version available for download!\nThis is a free ugprade!");
        if (row.state == VersionCheckerWin::State::Failed) {
            EXPECT_EQ(c->statusText(),
                      "Could not check for the current version.\nPlease visit the home page to check your version.");
        }
        const QStringList notices = takeNotices();
        if (row.notice.isEmpty()) {
            EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
        } else {
            // Stops the test if the notice is not there, because first() on an empty list is
            // invalid.
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices.first(), row.notice);
        }
        // The recorded text is the message, a line end and then the rest, so the pattern is tied
        // to the start and the line end. The same words inside another dialog's explanation would
        // not match.
        EXPECT_EQ(!dialogs.asked.filter(QRegularExpression("^You're up to date!\n")).isEmpty(), row.upToDateDialog)
            << dialogs.asked.join('|').toStdString();
        const QString warnings = Debug::WarningHistory().mid(before.size());
        EXPECT_EQ(warnings.contains(QStringLiteral("Version check:")), row.warned) << warnings.toStdString();
        delete c;
    }
    VersionCheckerWin::TransferTimeoutMs() = 60000;
}

TEST_F(UpdateCheck, APreReleaseAsksForTheBetaDocument) {
    startSite();
    app->SetStageCode(1);
    // The beta document is the sole file on the site. A check that asked for version2mac.txt or
    // the fallback would find nothing and end as Failed.
    put(QStringLiteral("/UsedByDesktopApp/version2macbeta.txt"), "9.9.9,Beta notes");
    VersionCheckerWin* c = check(false);
    EXPECT_EQ(c->state(), VersionCheckerWin::State::Newer);
    EXPECT_EQ(takeNotices(), QStringList{"Beta notes"});
    delete c;
}

TEST_F(UpdateCheck, TheUpdateWindows) {
    startSite();
    put(QStringLiteral("/UsedByDesktopApp/version2mac.txt"), "9.9.9,Faster reports and a new pie chart.");
    VersionCheckerWin* c = check(false);
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // A widget can be grabbed while hidden, so the check window gets its picture without being
    // shown on the screen.
    EXPECT_TRUE(c->grab().save(folder + "/update-check.png"));
    QWidget* notice = nullptr;
    // Looks for the object name, not the class as takeNotices() does, so the name itself is tested
    // too. The notice is left open here, for its picture, and removed by takeNotices() afterwards.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("NewVersionAvailable"))
            notice = w;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->windowTitle(), "Bellwick Update");
    EXPECT_TRUE(notice->grab().save(folder + "/update-new-version.png"));
    takeNotices();
    delete c;
}

TEST_F(UpdateCheck, ACheckTheUserAskedForAlwaysAnswers) {
    startSite();
    // Read after startSite(), because the address changes there. The explanations must name the
    // download page of the site in use and not a fixed one.
    const QString page = app->VendorSite.Address + QStringLiteral("/download.html");
    struct Row {
        const char* name;
        QByteArray platformFile;  // null: missing
        bool manual;
        QString message;      // the dialog's message; empty: no dialog
        QStringList explains;  // what its explanation holds
        bool notice = false;  // the new-version window answers instead
    };
    // A requested check gets exactly one answer: the notice window if the document has a message,
    // otherwise a dialog. The same two documents, "9.9.9" and the unusable page, open nothing when
    // the check is automatic.
    const Row rows[] = {
        {"newer without a message", "9.9.9", true, "There is a new version available for download!",
         {"Version 9.9.9 is available", page}},
        {"newer with a message: its own window", "9.9.9,Faster reports", true, {}, {}, true},
        {"up to date", running.toUtf8(), true, "You're up to date!", {}},
        {"the site answers nothing usable", "<html>no</html>", true, "Could not check for the current version.",
         {"not a version number", page}},
        {"automatic, newer without a message: the window's status only", "9.9.9", false, {}, {}},
        {"automatic and failed: quiet", "<html>no</html>", false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put(QStringLiteral("/UsedByDesktopApp/version2mac.txt"), row.platformFile);
        // The fallback is missing in each row, so the outcome rests on the platform file alone.
        put(QStringLiteral("/version.txt"), QByteArray());
        dialogs = ScriptedUserDialogs();
        VersionCheckerWin* c = check(row.manual);
        EXPECT_EQ(takeNotices().size(), row.notice ? 1 : 0);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(dialogs.dialogs.isEmpty()) << dialogs.asked.join('|').toStdString();
        } else {
            ASSERT_EQ(dialogs.dialogs.size(), 1);
            EXPECT_EQ(dialogs.dialogs[0].message, row.message);
            for (const QString& text : row.explains)
                EXPECT_TRUE(dialogs.dialogs[0].explanation.contains(text)) << dialogs.dialogs[0].explanation.toStdString();
        }
        delete c;
    }
}

TEST_F(UpdateCheck, AnUnreachableSiteSaysWhyAndWhereToLook) {
    // Nothing listens at the address.
    VersionCheckerWin* c = check(true);
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    const UserDialogs::MessageDialog& told = dialogs.dialogs[0];
    EXPECT_EQ(told.message, "Could not check for the current version.");
    // A closed local port refuses the connection, and that reason from the network layer has to
    // reach the user. Case is ignored since the wording is not the program's own.
    EXPECT_TRUE(told.explanation.contains("refused", Qt::CaseInsensitive)) << told.explanation.toStdString();
    EXPECT_TRUE(told.explanation.endsWith("http://127.0.0.1:9/download.html")) << told.explanation.toStdString();
    EXPECT_TRUE(told.selectableText);
    delete c;
}

TEST_F(UpdateCheck, ChecksRunSideBySideAndAnUnreachableSiteEndsUnknown) {
    // Nothing listens at the address: both files fail.
    dialogs.answers.clear();
    // This window is kept open to the end of the test and counted with the two that follow;
    // TearDown deletes it.
    VersionCheckerWin* first = check(true);
    EXPECT_EQ(first->state(), VersionCheckerWin::State::Failed);
    EXPECT_EQ(first->currentVersionText(), "( unknown )");
    ASSERT_EQ(dialogs.asked.size(), 1) << "a check the user asked for answers even when it fails";
    dialogs.asked.clear();

    startSite();
    put(QStringLiteral("/UsedByDesktopApp/version2mac.txt"), running.toUtf8());
    // One answer for each of the two checks below. Alternate is the Contact Support button and
    // opens a mail; Action opens nothing, so one address is expected from two dialogs.
    dialogs.answers = {UserDialogs::Answer::Alternate, UserDialogs::Answer::Action};
    app->HelpCheckforNewVersion_Action();
    app->HelpCheckforNewVersion_Action();
    // Counted before the event loop runs again, so both new checks are still under way: the failed
    // one from above plus these two makes three.
    EXPECT_EQ(checkers().size(), 3) << "each request has its own check";
    EXPECT_TRUE(waitUntil([&] { return dialogs.asked.size() == 2; }, 30000));
    ASSERT_EQ(shell.openedUrls.size(), 1) << "Contact Support opens a mail";
    EXPECT_EQ(shell.openedUrls.first().scheme(), "mailto");
    EXPECT_TRUE(shell.openedUrls.first().toString().contains("still have a problem"));
}

// ---------------------------------------------------------------- help

TEST_F(UpdateCheck, HelpCommandsOpenTheSitesPagesAndAMail) {
    // No request goes to this address. The fixture's shell records what would be opened, and the
    // tests read the list in the order of the calls.
    app->VendorSite.Address = QStringLiteral("https://help.example.net");
    EXPECT_TRUE(app->HelpWhatsNew_Action());
    EXPECT_TRUE(app->HelpQuickHelp_Action());
    EXPECT_TRUE(app->HelpRequestFeature_Action());
    ASSERT_EQ(shell.openedUrls.size(), 3);
    EXPECT_EQ(shell.openedUrls[0], QUrl("https://help.example.net/releasenotes.html"));
    EXPECT_EQ(shell.openedUrls[1], QUrl("https://help.example.net/dev/help/"));
    EXPECT_EQ(shell.openedUrls[2].scheme(), "mailto");
    EXPECT_TRUE(shell.openedUrls[2].toString().contains("FEATURE"));
}

// U9: a server or proxy in trouble answers with its own page, whose first
// word may be its status number. That is no version: the user must not be
// told a version "503 Service Unavailable" or "500" is out, with "Internal
// Server Error" as its news.
TEST_F(UpdateCheck, AnErrorPageThatBeginsWithANumberIsNoVersion) {
    startSite();
    struct Row {
        const char* name;
        QByteArray body;
        QByteArray status;
        QByteArray fallback;  // null: missing
        bool manual;
        VersionCheckerWin::State state;
        QString version;
        QString message;  // of the new-version window, when one opens
    };
    // Read up to the comma, "500,Internal Server Error" has the shape of version 500 with a
    // message, so its form alone does not rule it out. The sentence starting with 3 comes with
    // status 200, so there the text has to give it away. Status alone is not the rule either:
    // RepliesOfTheSiteAreReadAsVersionDocuments accepts "9.9.9" sent with a 404.
    const Row rows[] = {
        {"a gateway's status line", "503 Service Unavailable", "503", {}, false, VersionCheckerWin::State::Failed,
         "( unknown )", {}},
        {"a status line with a comma", "500,Internal Server Error", "500", {}, false,
         VersionCheckerWin::State::Failed, "( unknown )", {}},
        {"a sentence beginning with a count", "3 errors occurred, please retry", "200", {}, true,
         VersionCheckerWin::State::Failed, "( unknown )", {}},
        {"a proxy's page, then the generic document", "502 Bad Gateway", "502", "9.9.9,From the fallback", false,
         VersionCheckerWin::State::Newer, "9.9.9", "From the fallback"},
    };
    const QString platform = QStringLiteral("/UsedByDesktopApp/version2mac.txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put(platform, row.body);
        put(platform + ".status", row.status);
        // Null in the first three rows, so a rejected page ends as Failed. In the last row the
        // fallback is there, and rejecting the proxy's page must not end the check before it is
        // asked.
        put(QStringLiteral("/version.txt"), row.fallback);
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        VersionCheckerWin* c = check(row.manual);
        EXPECT_EQ(c->state(), row.state);
        EXPECT_EQ(c->currentVersionText(), row.version);
        // Compares whole lists, so a notice too many fails as well as a missing or a wrong one.
        EXPECT_EQ(takeNotices(), row.message.isEmpty() ? QStringList() : QStringList{row.message});
        delete c;
    }
}

}  // namespace
