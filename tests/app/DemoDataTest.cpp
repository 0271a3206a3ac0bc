// The first run: the welcome choice, the shipped demonstration file copied
// and read with fresh UIDs and recent dates, and never over existing data.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/DemoData.h"
#include "core/utils/UtilsFiles.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/ScopedTZ.h"

#include "tests/support/LayoutRules.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTimeZone>

namespace {

using Answer = UserDialogs::Answer;

const QString kDemoFailure =
    QStringLiteral("Could not locate the demonstration data.\n\nPlease start a new file or reinstall Bellwick.");

// Adds the new-user state to the common life-cycle fixture. The tests script the answer to the
// welcome dialog first, then call `NewUser()` and look at the records, the file and the
// preferences it leaves.
class FirstRun : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->Prefs->NewUser = true;
    }
    void TearDown() override {
        // The environment variable and the static flag belong to the whole process, not to this
        // fixture. Left set, they would carry over into whichever test runs next.
        qunsetenv("BELLWICK_RESOURCES");
        File::IsLoadingSampleData = false;
        LifeCycleFixture::TearDown();
    }
    // The date (local day) of every visible session.
    QList<QDate> sessionDays() const {
        // Days are built from each date's own year, month and day fields, with no conversion
        // through an instant, so the time zone cannot shift them here. The list is empty when no
        // session is visible, and a loop over it would then pass without checking a thing.
        QList<QDate> days;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                days << QDate(s->TheDate().Year(), s->TheDate().Month(), s->TheDate().Day());
        return days;
    }
};

TEST_F(FirstRun, TheShippedFileIsReadWithFreshUIDsOnYesterdayAndTheDayBefore) {
    // Has to exist before `NewUser()` runs, since the lines it is asked for below are logged while
    // the file is read.
    LogCapture log;
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(app->NewUser());
    // Stops the test here when no dialog was recorded, because the next lines index `dialogs[0]`.
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].message, QStringLiteral("Do you want to start with some demonstration entries?"));
    EXPECT_EQ(dialogs.dialogs[0].actionCaption, QStringLiteral("Start With Demo Entries"));
    EXPECT_EQ(dialogs.dialogs[0].alternateCaption, QStringLiteral("Start Empty File"));
    // The script only recorded the dialog's description. Building the message box from it lets the
    // window title be checked on a real widget.
    const auto welcome = UserDialogs::MakeMessageBox(dialogs.dialogs[0]);
    EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Welcome to Bellwick"));
    welcome->show();
    LayoutRules::shoot(welcome.get(), QStringLiteral("first-run-welcome"));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_FALSE(File::IsLoadingSampleData);
    EXPECT_FALSE(app->Prefs->NewUser);
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), dataPath());
    EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File"));
    // Every record of the file is on the list, so every one was renewed.
    EXPECT_TRUE(log.debugLog().filter(QStringLiteral("not in our list of guids")).isEmpty());
    // These are the UIDs on the program's own list of demonstration records. A loaded session or
    // project that still carries one was not given a fresh UID.
    const QStringList demo = DemoData::UIDs();
    ASSERT_GE(sessionCount(), 5);
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(demo.contains(s->UID)) << s->UID.toStdString();
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        EXPECT_FALSE(demo.contains(p->UID())) << p->UID().toStdString();
    // The sessions must fall on 9 or 8 March, so this date has to agree with the one the fixture's
    // clock shows.
    const QDate today(2026, 3, 10);
    for (const QDate& day : sessionDays())
        EXPECT_TRUE(day == today.addDays(-1) || day == today.addDays(-2)) << day.toString().toStdString();
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Website Redesign")));
}

TEST_F(FirstRun, DemonstrationDatesOnTheFirstAndSecondOfAMonthFallInTheMonthBefore) {
    struct Case {
        int year, month, day;
        QDate yesterday, dayBefore;
    };
    // On 1 March both days lie in February, on 2 March one lies in each month, and on 1 January
    // both lie in the year before.
    const Case cases[] = {
        {2026, 3, 1, QDate(2026, 2, 28), QDate(2026, 2, 27)},
        {2026, 3, 2, QDate(2026, 3, 1), QDate(2026, 2, 28)},
        {2026, 1, 1, QDate(2025, 12, 31), QDate(2025, 12, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // Each case needs empty records and a free path. Sessions of the case before would bring
        // their own dates into `sessionDays()`, and a file still in place would send the
        // demonstration to another name.
        File::EraseAllData();
        QFile::remove(dataPath());
        // Noon UTC is the same calendar day in every zone from twelve hours behind to just under
        // twelve hours ahead, so the expected days don't hang on the machine's zone.
        clock->setNow(QDateTime(QDate(c.year, c.month, c.day), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        app->Prefs->FilePath = FolderItem(dataPath());
        dialogs.answers = {Answer::Action};
        ASSERT_TRUE(app->NewUser());
        const QList<QDate> days = sessionDays();
        ASSERT_FALSE(days.isEmpty());
        for (const QDate& day : days)
            EXPECT_TRUE(day == c.yesterday || day == c.dayBefore) << day.toString().toStdString();
    }
}

// 09r5-20: a first run just after midnight dates the demonstration on the
// two calendar days before, on the nights the clock jumps, at the year's
// turn and after 29 February, in zones with summer time and far from GMT.
TEST_F(FirstRun, DemonstrationDatesJustAfterMidnightAreTheTwoDaysBefore) {
    struct Case {
        const char* zone;
        QDate today;
        QTime at;
        QDate yesterday, dayBefore;
    };
    // The first row shows why days must be counted on the calendar. 29 March 2026 has 23 hours in
    // Berlin, so 24 hours before 00:10 on the 30th is 23:10 on the 28th, and 48 hours before is
    // the 27th, which is neither expected day.
    const Case cases[] = {
        {"Europe/Berlin", QDate(2026, 3, 30), QTime(0, 10), QDate(2026, 3, 29), QDate(2026, 3, 28)},
        {"Europe/Berlin", QDate(2026, 10, 26), QTime(0, 10), QDate(2026, 10, 25), QDate(2026, 10, 24)},
        {"Europe/Berlin", QDate(2027, 1, 1), QTime(0, 10), QDate(2026, 12, 31), QDate(2026, 12, 30)},
        {"Europe/Berlin", QDate(2026, 3, 29), QTime(23, 55), QDate(2026, 3, 28), QDate(2026, 3, 27)},
        {"America/New_York", QDate(2026, 3, 9), QTime(0, 10), QDate(2026, 3, 8), QDate(2026, 3, 7)},
        {"Pacific/Kiritimati", QDate(2028, 3, 1), QTime(0, 10), QDate(2028, 2, 29), QDate(2028, 2, 28)},
        {"Australia/Lord_Howe", QDate(2026, 4, 6), QTime(0, 10), QDate(2026, 4, 5), QDate(2026, 4, 4)},
    };
    for (const Case& c : cases) {
        // Several rows share the Berlin zone, so the date is needed to tell which one failed.
        SCOPED_TRACE(std::string(c.zone) + " " + c.today.toString(Qt::ISODate).toStdString());
        // The zone must be in force before `wallClockMs()` turns the local date and time into an
        // instant.
        const ScopedTZ tz(c.zone);
        File::EraseAllData();
        QFile::remove(dataPath());
        clock->setNow(wallClockMs(c.today, c.at));
        app->Prefs->FilePath = FolderItem(dataPath());
        dialogs.answers = {Answer::Action};
        ASSERT_TRUE(app->NewUser());
        const QList<QDate> days = sessionDays();
        ASSERT_FALSE(days.isEmpty());
        // Each session draws one of the two days at random: which of them
        // hold sessions is chance, that no other day does is the rule.
        for (const QDate& day : days)
            EXPECT_TRUE(day == c.yesterday || day == c.dayBefore) << day.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(FirstRun, AFileAlreadyAtThePlaceIsNeverReplaced) {
    // Preferences that were lost make a first run over somebody's data.
    writeText(dataPath(), "###Bellwick Data File\nsomebody's data\n");
    // Taken from the disk before the run, so the comparison afterwards is between the same file's
    // bytes before and after.
    const QByteArray existing = bytesOf(dataPath());
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(app->NewUser());
    EXPECT_EQ(bytesOf(dataPath()), existing);
    // The run still succeeds: the demonstration goes under a second name and the preference
    // follows it there, while the first file keeps its bytes.
    EXPECT_EQ(QFileInfo(app->Prefs->FilePath.nativePath()).fileName(), QStringLiteral("Work1.bwd"));
    EXPECT_GE(sessionCount(), 5);
}

TEST_F(FirstRun, OtherAnswersAndFailures) {
    struct Case {
        const char* name;
        Answer answer;
        bool cloud;
        bool demoMissing;
        bool result;
        bool fileWritten;
        QStringList messages;
    };
    // Only the empty-file row succeeds. The cloud row scripts an answer too, but with no dialog
    // shown it is never used, and the run gives false without writing a file.
    const Case cases[] = {
        {"empty file", Answer::Alternate, false, false, true, true, {}},
        {"cancel", Answer::Cancel, false, false, false, false, {}},
        {"demonstration file missing", Answer::Action, false, true, false, false, {kDemoFailure}},
        {"cloud sync on: nothing asked", Answer::Action, true, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File::EraseAllData();
        QFile::remove(dataPath());
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Prefs->WinPrefSyncCloud = c.cloud;
        // The test folder holds no sample, so pointing the resources there makes the lookup fail.
        // The other rows unset the variable to be free of an earlier row's value.
        if (c.demoMissing)
            qputenv("BELLWICK_RESOURCES", dir->path().toUtf8());
        else
            qunsetenv("BELLWICK_RESOURCES");
        // Replacing the whole script drops recorded dialogs and unused answers, so the count below
        // is this row's alone. It must come before the new answer is set.
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {c.answer};
        EXPECT_EQ(app->NewUser(), c.result);
        EXPECT_EQ(QFile::exists(dataPath()), c.fileWritten);
        EXPECT_EQ(File::FileLoaded.load(), c.fileWritten);
        EXPECT_EQ(dialogs.dialogs.size(), c.cloud ? 0 : 1);
        // The filter leaves out the welcome question, which speaks of "demonstration entries", and
        // keeps the failure message, which says "demonstration data".
        EXPECT_EQ(dialogs.asked.filter(QStringLiteral("demonstration data")), c.messages);
        EXPECT_FALSE(File::IsLoadingSampleData);
    }
    // The last row leaves cloud sync switched on, and the fixture should not be taken down in that
    // state.
    app->Prefs->WinPrefSyncCloud = false;
}

// The shipped file is made by the program's own writer: writing the sample
// afresh gives a file that reads back as demonstration data with no record
// left off the list. BELLWICK_WRITE_DEMO_DATA names where to put a copy
// (the resources folder, when the sample changes).
TEST_F(FirstRun, TheSampleWriterMakesAFileWhoseRecordsAreAllOnTheList) {
    const QString written = dir->path() + QStringLiteral("/Sample.bwd");
    ASSERT_TRUE(DemoData::WriteSample(FolderItem(written)));
    const QString target = qEnvironmentVariable("BELLWICK_WRITE_DEMO_DATA");
    if (!target.isEmpty()) {
        // `QFile::copy` fails when the target exists, so an older copy has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(written, target));
    }
    // Memory is emptied so that the sessions counted at the end can only come from reading the
    // file back.
    File::EraseAllData();
    // With a user name set, a sample that carried somebody else's name could raise the ownership
    // question that the last check rules out.
    app->Prefs->UserName = QStringLiteral("Ann Smith");
    qputenv("BELLWICK_RESOURCES", dir->path().toUtf8());
    // The sample is looked up in the resources folder under this name, so the written file takes
    // it before `NewUser()` runs.
    ASSERT_TRUE(QFile::rename(written, dir->path() + QStringLiteral("/Bellwick Data Sample.bwd")));
    LogCapture log;
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(app->NewUser());
    EXPECT_TRUE(log.debugLog().filter(QStringLiteral("not in our list of guids")).isEmpty());
    EXPECT_GE(sessionCount(), 5);
    EXPECT_TRUE(dialogs.asked.filter(QStringLiteral("belongs to")).isEmpty()) << "the sample is nobody's file";
}

}  // namespace

namespace {

// Ends a run as a quit does. Closing is asked for first, while the records are still there; only
// then are they erased. `FileLoaded` is static and outlives the `Shell`, so without the reset the
// next one would start as if a file were open.
void endRun(Shell& app) {
    EXPECT_FALSE(app.Event_CancelClose());
    if (app.SessionKeeper)
        app.SessionKeeper->EraseAll();
    if (app.ProjectKeeper)
        app.ProjectKeeper->EraseAll();
    if (app.CatKeeper)
        app.CatKeeper->EraseAll();
    File::FileLoaded = false;
}

TEST(FirstRunEndToEnd, DemonstrationChoiceThenQuitThenTheNextLaunchOpensThatFile) {
    ScopedHome home;
    // A preferences file already in the home folder would make the first launch look like a later
    // one.
    ASSERT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    QString dataFile;
    {
        // The inner block destroys this `Shell` before the second is built, so the second can
        // learn of the file only from what was saved under the home folder.
        Shell first;
        first.Init(Shell::Options{false});
        ASSERT_TRUE(first.Prefs->NewUser) << "no preferences file yet";
        dialogs.answers = {UserDialogs::Answer::Action};
        first.Event_NewDocument();
        ASSERT_EQ(dialogs.dialogs.size(), 1);
        ASSERT_TRUE(File::FileLoaded);
        dataFile = first.Prefs->FilePath.nativePath();
        EXPECT_TRUE(dataFile.startsWith(home.path()));
        EXPECT_TRUE(first.ProjectKeeper->FindProject(QStringLiteral("Website Redesign")));
        endRun(first);
    }
    ASSERT_TRUE(QFile::exists(dataFile));
    // `scoped` holds the address of this object, so the script is renewed by assignment and the
    // pointer stays good. No answer is scripted, as no question is expected.
    dialogs = ScriptedUserDialogs();
    {
        Shell second;
        second.Init(Shell::Options{false});
        EXPECT_FALSE(second.Prefs->NewUser) << "the preferences file was read";
        second.Event_NewDocument();
        EXPECT_TRUE(dialogs.dialogs.isEmpty()) << "no welcome the second time";
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(second.Prefs->FilePath.nativePath(), dataFile);
        EXPECT_TRUE(second.ProjectKeeper->FindProject(QStringLiteral("Website Redesign")));
        endRun(second);
    }
}

}  // namespace
