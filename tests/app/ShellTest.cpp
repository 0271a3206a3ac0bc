// The application shell: start-up order and the second copy, quit decisions,
// errors nobody caught, the window registry and restoration, activation and
// the new-day roll-over.
#include "app/Shell.h"
#include "tests/app/MainWindows.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/bus/RuntimeExceptionPlus.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/DupeAppDetector.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalParser.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/MessageServer.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/support/BugReporter.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Answer = UserDialogs::Answer;

// Deletes the windows at once. close() would only leave each one waiting for the event loop to
// destroy it, and a window closed that way is still counted by mainWindows(). Pointers a test took
// from mainWindows() earlier are dangling after this call.
void closeMainWindows() {
    for (MainWindow* w : mainWindows())
        delete w;
}

// A record whose change the sync writer queues.
class QueuedRecord : public SyncableData {
public:
    // One fixed UID is enough, since a test queues a single record of this class. SyncExport()
    // writes the same value as the row's guid.
    QString GetUID() override { return QStringLiteral("S-queued"); }
    // Builds a new row on each call. syncRunningWithQueue() checks only that one change is
    // waiting, so the row carries a guid and no other session fields.
    std::shared_ptr<DataToFromSync> SyncExport() override {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->ForCloud = true;
        row->AddDataPublic(QStringLiteral("guid"), GetUID());
        return row;
    }
    // The record exists to be sent out, so a row coming in leaves it unchanged.
    void SyncImport(const std::shared_ptr<DataToFromSync>&) override {}
    // Has to agree with the "Session" name that SyncExport() gives its row.
    SyncableKind SyncKind() const override { return SyncableKind::Session; }
};

// ---------------------------------------------------------------- start-up

TEST(StartUp, ServicesAreMadeInTheOrderTheyDependOn) {
    Shell app;
    app.Init(Shell::Options{false});
    // The whole list is compared, names and order, so a service added to Init, dropped from it or
    // moved within it fails here until this list is changed to match.
    const QStringList expected{"GetRandom",      "WaitAndUpdateTimer", "SetCPU",        "ChangeKeeper",
                               "Dravik",         "TimeFormatter",      "SessionBroadcaster", "EmployeeKeeper",
                               "CatKeeper",      "ProjectKeeper",      "GlobalMenu",    "CalendarKeeper", "SessionKeeper",
                               "DeletedItems",   "CurrentFile",        "SyncKeyKeeper", "FileKeeper",
                               "RecentProjects", "IdleKeeper",         "ClientKeeper",  "TimerKeeper",
                               "Prefs",          "Server",             "MenuBar",       "NewDayTimer",
                               "TheDarkModeWatcher"};
    EXPECT_EQ(app.StartUpOrder, expected);
    EXPECT_TRUE(app.Dravik && app.TimeFormatter && app.GlobalMenu && app.Server && app.MenuBar &&
                app.TheDarkModeWatcher && app.TimerKeeper && app.IdleKeeper);
    // An ASSERT rather than an EXPECT, because the next two lines dereference the timer.
    ASSERT_NE(app.NewDayTimer, nullptr);
    EXPECT_TRUE(app.NewDayTimer->isActive());
    // QTimer counts in milliseconds, so the timer fires every three seconds.
    EXPECT_EQ(app.NewDayTimer->interval(), 3000);
    EXPECT_TRUE(app.NewDay_LastDayBroadcast.has_value()) << "start-up counts as the day's announcement";
    EXPECT_FALSE(app.SafeMode);
    // The stores are emptied while the shell that owns them still exists. The tests here that run
    // a whole Init on a shell of their own end in the same way.
    app.CatKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
}

TEST(StartUp, SafeModeIsAnnouncedAndKeepsDeviceSyncOff) {
    Shell app;
    Shell::Options options(false);
    options.safeMode = true;
    // The warning history is one text that grows through the whole process, so its length is noted
    // first and only what Init adds is searched. Without this, a line logged by an earlier test
    // could satisfy the checks.
    const QString before = Debug::WarningHistory();
    app.Init(options);
    EXPECT_TRUE(app.SafeMode);
    const QString logged = Debug::WarningHistory().mid(before.size());
    EXPECT_TRUE(logged.contains("NOTE: Booted in safe mode")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("iPhone sync is off due to safemode."));
    // The Server object is made in safe mode too, it just does not listen, so code that asks it
    // for its state needs no null check for this mode.
    EXPECT_FALSE(app.Server->Listening());
    app.CatKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
}

TEST(StartUp, ASecondCopyStopsAtTheSingleInstanceCheck) {
    // Declared before the shells, so it is destroyed after them and the folder outlasts both
    // holders of the single-instance check. A folder of its own also keeps a copy of the program
    // running elsewhere on the machine from being taken for the first one.
    QTemporaryDir lockFolder;
    Shell first;
    Shell::Options options(false);
    options.singleInstance = true;
    options.singleInstanceFolder = lockFolder.path();
    first.Init(options);
    EXPECT_FALSE(first.IsSecondCopy());
    {
        // The inner block ends the second shell while the first is still running, which is the
        // order in which a real second copy comes and goes.
        Shell second;
        second.Init(options);
        EXPECT_TRUE(second.IsSecondCopy());
        // Start-up ends at its second step. In ServicesAreMadeInTheOrderTheyDependOn, where
        // singleInstance is not set, WaitAndUpdateTimer stands in this place and the keepers
        // follow it.
        EXPECT_EQ(second.StartUpOrder, (QStringList{"GetRandom", "mDupeAppDetector"}));
        EXPECT_EQ(second.Prefs, nullptr) << "no preferences are read";
        EXPECT_EQ(second.ProjectKeeper, nullptr) << "no store is made";
        // Event_CancelClose answers true to hold the quit and false to let it go on. Here it has
        // to answer without touching the preferences or the project store, as both are null.
        EXPECT_FALSE(second.Event_CancelClose()) << "its quit goes on at once";
        EXPECT_TRUE(second.QuitSequenceDone());
    }
    // Only the first shell has stores to empty; the second one stopped before any were made.
    first.CatKeeper->EraseAll();
    first.ProjectKeeper->EraseAll();
}

TEST(StartUp, TheFailureTextCarriesTheErrorOnItsOwnLines) {
    // The number given with the message comes back in brackets at the start of the description:
    // "index 7" with 12 is printed as "(12) Description: index 7".
    const auto error = std::make_exception_ptr(OutOfBoundsException(QStringLiteral("index 7"), 12));
    const QString text = Shell::StartupFailureText(error);
    EXPECT_TRUE(text.startsWith("Bellwick was unable to start. Please report this to ")) << text.toStdString();
    // The match is exact down to the two spaces before "The" and before "was", and to the single
    // space that opens the Type and Trace lines.
    EXPECT_TRUE(text.contains(".  The error  was: \n(12) Description: index 7\n Type: OutOfBoundsException\n Trace: "))
        << text.toStdString();
    // With no error to describe, the text stops straight after its lead-in, with no empty
    // Description or Type lines.
    EXPECT_TRUE(Shell::StartupFailureText(nullptr).endsWith(".  The error  was: "));
}

// ---------------------------------------------------------------- fixture

class ShellRun : public LifeCycleFixture {
protected:
    // The windows go first, while the shell and the data they show still exist. The sync state
    // that syncRunningWithQueue() and the quit tests leave behind is then put back before the base
    // class takes the rest down. This runs after every test of the fixture, including those that
    // opened no sync database.
    void TearDown() override {
        closeMainWindows();
        app->Dravik->SyncInProgress = false;
        app->Dravik->ShouldQuit = false;
        app->Dravik->DB.close();
        app->Prefs->WinPrefSyncCloud = false;
        LifeCycleFixture::TearDown();
    }
    // A cloud sync cycle running with one record change waiting for it.
    void syncRunningWithQueue() {
        const QString path = dir->path() + QStringLiteral("/sync.sqlite");
        // The database file is made first and then opened by path, as a sync database left by an
        // earlier run would be.
        syncdb::make(path);
        // A failing ASSERT in this method leaves only the method; the calling test goes on with
        // its next line.
        ASSERT_TRUE(app->Dravik->DB.open(path, nullptr, 300));
        app->Dravik->CurrentUserID = 77;
        app->Prefs->WinPrefSyncCloud = true;
        // Set by hand: no cycle is really running, so nothing sends the queued change and nothing
        // clears this flag either. Whoever calls this method has to reset it, as TearDown() and
        // the end of each QuitDecisions row do.
        app->Dravik->SyncInProgress = true;
        // The template argument is spelled out because a QVariant is read back by its exact type.
        // A shared_ptr<QueuedRecord> stored as such would not be found by a receiver that asks for
        // a shared_ptr<SyncableData>.
        ASSERT_TRUE(app->Dravik->ReceiveBC(QVariant::fromValue<std::shared_ptr<SyncableData>>(
            std::make_shared<QueuedRecord>())));
        ASSERT_EQ(app->Dravik->QueueSnapshot().size(), 1u);
    }
};

// A second copy of the real program, started with a data file, hands it to
// this one, which opens it; the second copy then ends by itself.
TEST_F(ShellRun, ASecondCopyHandsItsDocumentToTheFirstWhichOpensIt) {
    // The first copy already has a file of its own open, so the hand-over has to replace it and
    // not just fill an empty program.
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("from the second copy"));
    // The first copy takes its place before the second process starts. The other way round, the
    // second would find nobody to hand its document to and would run on as the first.
    app->StartSingleInstance(QString());
    ASSERT_FALSE(app->IsSecondCopy());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In a build with the address sanitizer, leaks reported at exit would turn the exit code into
    // a failure and break the check for 0 below. Other builds ignore the variable.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    second.setProcessEnvironment(env);
    second.start(TestFiles::binaryDir() + QStringLiteral("/Bellwick"), {other});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The first copy lives in this very process, so it can take the document only while the wait
    // lets events run. The limit of 60 seconds leaves room for a slow start of the real program.
    EXPECT_TRUE(waitUntil([&] { return app->Prefs->FilePath.nativePath() == other; }, 60000))
        << "the first copy opens the handed-over file";
    EXPECT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(File::FileLoaded);
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    bool found = false;
    // The project name proves little, as the file open before may have a project called Web as
    // well. The session's note exists only in the handed-over file, so that is what is looked for.
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        found = found || s->Comment() == QStringLiteral("from the second copy");
    EXPECT_TRUE(found);
    EXPECT_FALSE(app->IsQuiting()) << "the first copy goes on";
}

TEST_F(ShellRun, OpeningTheFileAlreadyOpenDoesNothing) {
    loadNewFile();
    const QByteArray before = bytesOf(dataPath());
    // The path is that of the loaded file. Equal bytes show that it was not saved again on the
    // way, and the empty list of questions shows that the user was not asked anything.
    app->Event_OpenDocument(FolderItem(dataPath()));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(bytesOf(dataPath()), before);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// Each row runs a launch in a shell of its own beside the fixture's. The File state is static and
// shared by them all, so every row has to end with the file closed.
TEST_F(ShellRun, TheLaunchDocumentIsTheFileThePreferencesName) {
    struct Row {
        const char* name;
        bool newUser;
        bool fileExists;
        bool loaded;
        bool noFileWindow;
    };
    const Row rows[] = {
        {"a first run chosen empty makes an empty file", true, false, true, false},
        {"a known file is opened", false, true, true, false},
        {"a missing file leaves nothing loaded", false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell launch;
        launch.Prefs = std::make_shared<Preferences_o>();
        launch.Init(Shell::Options{false});
        // The row's name is part of the file name, so no row finds the file of another. The third
        // row depends on that, as its file must not exist.
        const QString path = dir->path() + QStringLiteral("/Launch ") + QLatin1String(row.name) + ".bwd";
        launch.Prefs->FilePath = FolderItem(path);
        launch.Prefs->NewUser = row.newUser;
        // The list is assigned and not added to, so an answer that no dialog asked for in one row
        // is not carried into the next. Only the first row is a new user's.
        dialogs.answers = {Answer::Alternate};  // "Start Empty File" when welcomed
        // The file is made by the program's own create and save steps and closed again, so that
        // the launch below starts with a file on disk and nothing in memory.
        if (row.fileExists) {
            launch.CreateDefaultData();
            launch.AfterDataCreated();
            ASSERT_TRUE(File::SaveFile());
            File::CloseWithoutSaving(false);
        }
        launch.Event_NewDocument();
        EXPECT_EQ(bool(File::FileLoaded), row.loaded);
        // The same flag serves for the disk. The empty file of the first row is written during the
        // launch itself, and the missing file of the third is not created by looking for it.
        EXPECT_EQ(QFile::exists(path), row.loaded);
        EXPECT_EQ(launch.NoFileWindow->isVisible(), row.noFileWindow);
        EXPECT_FALSE(launch.Prefs->NewUser) << "a first run happens once";
        // A second call must change nothing. In the third row it also must not go on to create a
        // file now that NewUser is false.
        const bool loadedBefore = File::FileLoaded;
        launch.Event_NewDocument();
        EXPECT_EQ(bool(File::FileLoaded), loadedBefore) << "the launch document is decided once per run";
        File::CloseWithoutSaving(false);
        launch.ProjectKeeper->EraseAll();
        launch.CatKeeper->EraseAll();
    }
}

// What the safe writes of a killed earlier run left goes at start-up: the
// temporaries of the data file, of the backup copies and of the program's
// own files. The user's files and the temporary a running copy is writing
// (which it holds locked) stay.
TEST_F(ShellRun, TheStartUpRemovesWhatKilledWritesLeft) {
    // This puts a real data file on disk and its path into the preferences. It is closed again at
    // once because the leftovers are removed by the launch, which has to find nothing loaded.
    loadNewFile();
    File::CloseWithoutSaving(false);
    app->Prefs->NewUser = false;
    const QString support = UserFolders::applicationSupport();
    // A file goes when its name is a dot, the name of one of the program's own files and a .tmp-
    // ending, and nobody holds it locked. So .Work.bwd.tmp-1 goes, .notes.txt.tmp-7 stays because
    // notes.txt is not the program's, and Work.bwd.tmp-9 stays because it has no leading dot.
    const struct {
        const char* name;
        QString path;
        bool removed;
    } rows[] = {
        {"the data file's", dir->path() + "/.Work.bwd.tmp-1", true},
        {"a backup's", backupPath() + "/.Work (Daily AutoBackup) 10 Mar 2026 12-00.bwd.tmp-2", true},
        {"the crash-recovery copy's", backupPath() + "/.Work (Recovery AutoBackup).bwd.tmp-3", true},
        {"the preferences'", support + "/.Bellwick Version 2 Preferences.plist.tmp-4", true},
        {"a view file's", support + "/Views/.Day.json.tmp-5", true},
        {"one a running copy writes", support + "/.Recent Timers.txt.tmp-6", false},
        {"another file's beside the data file", dir->path() + "/.notes.txt.tmp-7", false},
        {"another file's in the backup folder", backupPath() + "/.notes.txt.tmp-8", false},
        {"the data file's own backup made by hand", dir->path() + "/Work.bwd.tmp-9", false},
    };
    for (const auto& row : rows)
        TestFiles::writeFile(row.path, "part of a save");
    // The index picks the row "one a running copy writes", so it has to follow any change in the
    // table's order. A lock taken with flock belongs to this open descriptor and conflicts with
    // one opened elsewhere in the same process, which lets the test play the running copy itself.
    const int held = ::open(QFile::encodeName(rows[5].path).constData(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes the call fail at once if the lock is taken, where a plain LOCK_EX would hang
    // the test.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    app->Event_NewDocument();
    EXPECT_TRUE(File::FileLoaded);
    // Checked while the lock is still held, since closing the descriptor gives it up.
    for (const auto& row : rows)
        EXPECT_EQ(QFileInfo::exists(row.path), !row.removed) << row.name;
    ::close(held);
    // Removes what was meant to stay, so that a later test does not come across it. For files
    // already gone QFile::remove just returns false.
    for (const auto& row : rows)
        QFile::remove(row.path);
}

// A launch file that is one of the safe writer's temporary files or an
// automatic backup is opened, but the next save goes to a fresh name; a file
// that merely lies in a folder named like one stays the file in use.
TEST_F(ShellRun, ATemporaryLaunchFileIsToldByItsNameNotItsFolder) {
    struct Row {
        const char* name;
        const char* relative;
        bool movedAway;
    };
    // The second and third rows carry the telling words in the folder and the last two in the file
    // name. Only the last two may move the data to another name.
    const Row rows[] = {
        {"a plain file", "Plain/Data.bwd", false},
        {"in a folder named like a temporary file", "Temp (2)/Data.bwd", false},
        {"in a folder named like a backup", "Old AutoBackup)/Data.bwd", false},
        {"a temporary file", "Plain/Bellwick Temp (3).bwd", true},
        {"an automatic backup", "Plain/Data (AutoBackup).bwd", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell launch;
        launch.Prefs = std::make_shared<Preferences_o>();
        launch.Init(Shell::Options{false});
        const QString path = dir->path() + QLatin1Char('/') + QLatin1String(row.relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        launch.Prefs->FilePath = FolderItem(path);
        launch.Prefs->NewUser = false;
        launch.CreateDefaultData();
        launch.AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        // Taken after the file is saved and closed, so it holds exactly what the launch is about
        // to read.
        const QByteArray launchBytes = bytesOf(path);
        launch.Event_NewDocument();
        EXPECT_TRUE(File::FileLoaded);
        const QString now = launch.Prefs->FilePath.nativePath();
        if (row.movedAway) {
            // At this point the data is loaded from the old path while the preferences already
            // name the new one, and the new file is not on disk until the next save.
            EXPECT_NE(now, path);
            EXPECT_TRUE(launch.Prefs->FilePath.name().startsWith(QLatin1String("Bellwick Data"))) << now.toStdString();
            EXPECT_FALSE(launch.Prefs->FilePath.exists()) << "a fresh name, not an existing file";
            // 09r8-B2: the next save writes the fresh name; the temporary
            // or backup the data came from stays as it was.
            ASSERT_TRUE(File::SaveFile());
            EXPECT_FALSE(bytesOf(now).isEmpty()) << "the fresh file is written";
            EXPECT_EQ(bytesOf(path), launchBytes) << "the file opened at launch is not written over";
            // Removes the file this row's save has written, so the next row that is moved away
            // does not start with it there.
            QFile::remove(now);
        } else {
            EXPECT_EQ(now, path);
        }
        File::CloseWithoutSaving(false);
        launch.ProjectKeeper->EraseAll();
        launch.CatKeeper->EraseAll();
    }
}

// An error during the launch leaves cloud sync on: the user stays signed in
// and the next launch tries again. Here the sign-in does not happen, the
// launch opens no file, and the close of what the open began fails.
TEST_F(ShellRun, ALaunchErrorDoesNotSignTheUserOut) {
    const QString path = dir->path() + QStringLiteral("/launch-sync.sqlite");
    syncdb::make(path);
    ASSERT_TRUE(app->Dravik->DB.open(path, nullptr, 300));
    app->Prefs->WinPrefSyncCloud = true;
    app->Prefs->NewUser = false;
    bool thrown = false;
    // The sink sees every debug message as it is written, so throwing from it makes the launch
    // fail at the very step that logs " Closing file". The flag limits this to one throw; a later
    // close that logs the same words goes through.
    Debug::setMsgSink([&](const QString& text) {
        if (!thrown && text.endsWith(QLatin1String(" Closing file"))) {
            thrown = true;
            throw RuntimeException(QStringLiteral("failure late in the launch"));
        }
    });
    const QString before = Debug::WarningHistory();
    // Event_NewDocument has to deal with the error itself. If it let the exception out, the test
    // would end here as failed.
    app->Event_NewDocument();
    // The sink refers to locals of this test, so it is taken out before any ASSERT can return
    // early and leave it behind.
    Debug::setMsgSink(nullptr);
    ASSERT_TRUE(thrown) << "the launch reached the step that fails";
    // The error is not swallowed: the part of the log written since the launch began names the
    // method that caught it.
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(QLatin1String("App.NewDocument")));
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "cloud sync stays on";
}

// ---------------------------------------------------------------- quit

// The real start-up makes the calendar registry and installs the money
// formatter; a loaded file's links start watching (and import what another
// program wrote meanwhile), and the quit stops them before the data closes.
TEST_F(ShellRun, CalendarLinksWatchOnceDataIsLoadedAndStopAtQuit) {
    // A store in memory stands in for the system's calendars, so the test neither needs permission
    // to read them nor changes them. It has to be in use before the project is linked to Work.
    auto store = MemoryCalendarStore::Create();
    store->PutCalendar("K-WORK", "Work");
    store->SetCalendarTakes("K-WORK", true, false);
    ALCalendarKit::detail::UseStoreForTests(store);
    // The destructor puts the real store back on every way out, including a failed ASSERT, which
    // returns from the middle of the test.
    struct Restore {
        ~Restore() { ALCalendarKit::detail::UseStoreForTests(nullptr); }
    } restore;

    ASSERT_NE(dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get()), nullptr) << "made by Init";
    // German writes a dot between thousands and a comma before the decimals. 123450 cents are
    // 1234.50, so the expected text is $1.234,50; a formatter that ignores the default locale
    // would not give this.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CalParser::FormatMoney(Currency::fromCents(123450)), "$1.234,50")
        << "the number formatter's grouping and decimal point, not the bare fallback";
    // The default locale belongs to the whole process, so it is put back straight after the one
    // check that needs it.
    QLocale::setDefault(QLocale::c());

    // A file whose project reads from and writes to Work, loaded as the
    // program loads it; an event another program wrote is waiting.
    MemoryCalendarStore::EventValues ev;
    ev.uid = "EV-OUTSIDE";
    ev.calendarUid = "K-WORK";
    ev.title = "Site call";
    // The event began three hours ago and lasts 1800 seconds, so it is over by now. The same 1800
    // is expected further down as the imported session's duration.
    ev.start = Date::fromUnixSeconds(Date::now().UnixSeconds() - 3 * 3600.0, 0);
    ev.end = Date::fromUnixSeconds(ev.start->UnixSeconds() + 1800.0, 0);
    store->PutEvent(ev);
    // loadNewFile() is not used here because the test needs to look between the two halves of a
    // load: CreateDefaultData begins it and AfterDataCreated ends it.
    app->CreateDefaultData();
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(web, true, false);
    web->SetCalendar("Work", QString(), true, true, true, Date::now());
    const auto keeper = std::dynamic_pointer_cast<CalendarKeeper>(app->CalendarKeeper);
    const auto work = keeper->GetiCal("Work");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->ReadRecentTimer(), nullptr) << "nothing watches while the data is loading";
    app->AfterDataCreated();
    ASSERT_NE(work->ReadRecentTimer(), nullptr) << "watching once the data is loaded";
    EXPECT_TRUE(work->ReadRecentTimer()->isActive());
    // The read may have finished already, in which case there is no thread to wait for. wait()
    // blocks without running events, so the import itself is awaited separately with waitUntil().
    if (auto* t = work->ReadThread())
        ASSERT_TRUE(t->wait(10000));
    std::shared_ptr<Session> imported;
    ASSERT_TRUE(waitUntil([&] {
        imported = app->SessionKeeper->GetSessionbyCalUID("EV-OUTSIDE");
        return imported != nullptr;
    })) << "the load's read imports the event written meanwhile";
    EXPECT_EQ(imported->DurationNotIncludingRunningTimer(), 1800);
    ASSERT_TRUE(File::SaveFile());

    // A QPointer turns null when its timer is destroyed, so the check after the quit works whether
    // the quit deletes the timer or only stops it.
    const QPointer<QTimer> timer = work->ReadRecentTimer();
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(timer.isNull() || !timer->isActive()) << "the quit stops the link";
}

TEST_F(ShellRun, QuitDecisions) {
    struct Row {
        const char* name;
        bool change;
        bool diskFull;
        bool syncWithQueue;
        bool cancelled;
        bool savedChange;
    };
    // The last row is the only quit that is held. It is put off before anything is saved, so its
    // change is not in the file yet although the session was added.
    const Row rows[] = {
        {"file unchanged", false, false, false, false, false},
        {"file changed", true, false, false, false, true},
        {"save fails, then works on retry", true, true, false, false, true},
        {"sync running with queued changes", true, false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        const QByteArray before = bytesOf(dataPath());
        if (row.change)
            addSession(web, 60, QStringLiteral("changed before the quit"));
        if (row.diskFull) {
            // The writer fails while writing the data until the question about it is put. The
            // handler then lifts the failure, so the answer given next, a retry, finds a disk that
            // works: one failed save, one question, one good save.
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
            dialogs.onQuestion = [](const QString&) {
                SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
            };
            dialogs.answers = {Answer::Action};
        }
        // Comes after the session was added, as the helper expects exactly one change in the queue
        // and turns cloud sync on itself.
        if (row.syncWithQueue)
            syncRunningWithQueue();

        EXPECT_EQ(app->Event_CancelClose(), row.cancelled);
        // Reads the file on disk, not the data in memory, so it tells whether the quit really
        // wrote the change.
        EXPECT_EQ(bytesOf(dataPath()).contains("changed before the quit"), row.savedChange);
        if (!row.change)
            EXPECT_EQ(bytesOf(dataPath()), before) << "nothing changed, nothing rewritten";
        EXPECT_EQ(bool(File::FileLoaded), row.cancelled) << "a quit that goes on closes the data";
        EXPECT_EQ(app->IsQuiting(), !row.cancelled) << "a cancelled quit leaves the program working";
        EXPECT_EQ(app->QuitSequenceDone(), !row.cancelled);
        EXPECT_EQ(bool(app->Dravik->ShouldQuit), row.cancelled) << "the sync quits for us when it ends";
        EXPECT_EQ(askedAbout(QStringLiteral("Your data could not be saved.")), row.diskFull);

        // Back to a working program for the next row.
        dialogs.onQuestion = {};
        // askedAbout() looks through this list, so a question left from the disk-full row would
        // count against the next one.
        dialogs.asked.clear();
        app->Dravik->SyncInProgress = false;
        app->Dravik->ShouldQuit = false;
        app->Dravik->DB.close();
        app->Prefs->WinPrefSyncCloud = false;
        File::CloseWithoutSaving(false);
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        // The old shell is destroyed before the next is made. Assigning the new one directly would
        // construct it first and have both alive for a moment.
        app.reset();
        app = std::make_unique<Shell>();
        app->Prefs = std::make_shared<Preferences_o>();
        app->Init(Shell::Options{false});
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Prefs->BackupPath = backupPath().toUtf8();
        // The next row's loadNewFile() then starts without a file, and no saved change from this
        // row can be found in it.
        QFile::remove(dataPath());
    }
}

// 09r7-X1: a quit with cloud sync off stops the timers and keeps what they
// timed: one running from 09:00 and quit at 09:45 holds 45 minutes, one timed
// 09:00 to 09:20 and paused since holds 20, as the next start reads them.
TEST_F(ShellRun, AQuitStopsTheTimersAndKeepsWhatTheyTimed) {
    auto web = loadNewFile();
    // Starting one timer leaves the other as it is.
    app->Prefs->StopOthers = 0;
    // Both sessions start at zero seconds, so the time read back later comes from the timers
    // alone.
    auto running = addSession(web, 0, QStringLiteral("running at the quit"));
    auto paused = addSession(web, 0, QStringLiteral("paused at the quit"));
    running->StartTiming(false);
    paused->StartTiming(false);
    // Both timers run for these 20 minutes. After the pause only the first goes on for another 25,
    // which gives 20 + 25 = 45 minutes for it and 20 for the paused one.
    advance(20 * 60);
    paused->Pause(true, false);
    ASSERT_TRUE(paused->IsPaused());
    advance(25 * 60);
    const QString runningUID = running->UID;
    const QString pausedUID = paused->UID;

    EXPECT_FALSE(app->Event_CancelClose());

    startNewShell();
    // The flag is static and outlives the shell it was set under, so it is cleared by hand for the
    // next run to read the file from disk.
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const struct {
        QString uid;
        int64_t seconds;
    } rows[] = {{runningUID, 45 * 60}, {pausedUID, 20 * 60}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uid.toStdString());
        const auto s = app->SessionKeeper->GetSession(row.uid);
        ASSERT_TRUE(s);
        // Neither state may survive the quit. A session still marked as timing would go on
        // counting the hours in which the program was closed.
        EXPECT_FALSE(s->IsTiming());
        EXPECT_FALSE(s->IsPaused());
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
    }
}

// The crash report goes only once the quit saved and closed everything: a
// run killed during its quit save starts next time as one that did not end
// well.
TEST_F(ShellRun, TheCrashReportOutlivesTheQuitSave) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("changed before the quit"));
    // Static, so that the stage hook can use both without capturing anything. They therefore live
    // on after the test and are emptied by hand, the list before its use and the report at the
    // end.
    static std::shared_ptr<CrashLogger> report;
    static QList<bool> reportAtEachSave;
    report = std::make_shared<CrashLogger>(dir->path() + QStringLiteral("/crash report"));
    // Gives the report something to hold, so that it exists on disk before the quit begins.
    report->Append(QStringLiteral("EVENT: an earlier warning"));
    ASSERT_TRUE(report->Exists());
    app->CrashLogger = report;
    reportAtEachSave.clear();
    // Notes at each finished save whether the report is still there. Renamed is the moment the new
    // file takes the old one's place, so each file saved gives one entry.
    SafeFileWriter::detail::OnStageForTests([](SafeFileWriter::detail::Stage stage) {
        if (stage == SafeFileWriter::detail::Stage::Renamed)
            reportAtEachSave << report->Exists();
    });
    EXPECT_FALSE(app->Event_CancelClose());
    SafeFileWriter::detail::OnStageForTests(nullptr);
    EXPECT_TRUE(bytesOf(dataPath()).contains("changed before the quit"));
    EXPECT_GE(reportAtEachSave.size(), 2) << "the data file and the preferences";
    EXPECT_FALSE(reportAtEachSave.contains(false)) << "the report was there at every save of the quit";
    // The order is the point: present at every save, gone once the quit has returned. Deleted
    // earlier, a run killed in between would look like one that ended well.
    EXPECT_FALSE(report->Exists()) << "a quit that ran to its end deletes it";
    app->CrashLogger.reset();
    report.reset();
}

TEST_F(ShellRun, AfterAFailedOrUnsentSyncTheNextStartIsToldToSync) {
    loadNewFile();
    // Unlike the held row of QuitDecisions, no sync is running here, so the quit goes on and
    // leaves the outstanding work to the next start through the preferences.
    app->Dravik->LastSyncFailed = true;
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(app->Prefs->SyncNeededOnStartup);
    app->Dravik->LastSyncFailed = false;
}

// ---------------------------------------------------------------- errors

TEST_F(ShellRun, AnUnhandledErrorSavesTheFileOnceReportsItAndEndsTheRun) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("kept despite the error"));
    const auto error = std::make_exception_ptr(NilObjectException(QStringLiteral("no window"), 5));
    // The report window waits modally; its Quit ends the run.
    QString heading;
    QString location;
    bool savedBeforeTheReport = false;
    // The answer is bound to this test: when the report never waits (state a
    // test before left behind), it is dropped with the test instead of firing
    // into a later one with this test's locals gone.
    QObject thisTest;
    // The call under test does not return until the report is closed, so everything done to the
    // report has to come from its own event loop. A timer of zero milliseconds fires as soon as
    // that loop begins to run.
    QTimer::singleShot(0, &thisTest, [&] {
        BugReporter* report = BugReporter::Shared();
        heading = report->Label3->text();
        location = report->Location;
        // Read while the report is still waiting, which is what shows that the save came before it
        // and not on the way out.
        savedBeforeTheReport = bytesOf(dataPath()).contains("kept despite the error");
        report->cancel->click();
    });
    EXPECT_TRUE(app->Event_UnhandledException(error));
    EXPECT_TRUE(savedBeforeTheReport) << "the file was saved before the report";
    EXPECT_EQ(heading, "Help us fix this bug!");
    EXPECT_TRUE(location.contains("(5) Description: no window")) << location.toStdString();
    EXPECT_TRUE(app->BuginProgress.load());
    EXPECT_TRUE(app->IsQuiting()) << "the run ends";
    EXPECT_TRUE(File::DontSave) << "nothing is written after the report";
    // A further change and an outright call to save leave the file as it was, since DontSave holds
    // for the rest of the run.
    addSession(web, 60, QStringLiteral("after the report"));
    File::SaveFile();
    EXPECT_FALSE(bytesOf(dataPath()).contains("after the report"));
    app->BuginProgress = false;
}

TEST_F(ShellRun, ErrorReportsAndTheErrorsThatAreOnlyLogged) {
    try {
        try {
            throw OutOfBoundsException(QStringLiteral("row 9"), 3);
        } catch (const RuntimeException& e) {
            // Cascade adds the name of the place to the error and throws it on. The outer handler,
            // and with it the check of the report, is reached only through that throw.
            RuntimeExceptionPlus::Cascade(e, QStringLiteral("SessionBox.Paint"));
        }
    } catch (...) {
        const QString report = Shell::UnhandledExceptionReport(std::current_exception());
        EXPECT_EQ(report, "(3) Description: row 9\n Type: OutOfBoundsException\n\nNotes trace:\nSessionBox.Paint\n"
                          "\nFull stack trace:\n\n\nVerbose stack trace:\n");
    }
    const QString plain =
        Shell::UnhandledExceptionReport(std::make_exception_ptr(NilObjectException(QStringLiteral("x"), 1)));
    // With a note, the name and a line end stand between the two headings; without one, just a
    // single empty line does.
    EXPECT_TRUE(plain.contains("\nNotes trace:\n\nFull stack trace:")) << "no notes: the line ends at once";

    // The report names the class of the error, also where the kind table
    // has no entry for it.
    const struct {
        std::exception_ptr error;
        const char* type;
    } classes[] = {
        {std::make_exception_ptr(RuntimeException(QStringLiteral("plain"), 4)), "RuntimeException"},
        {std::make_exception_ptr(InvalidArgumentException(QStringLiteral("bad"))), "InvalidArgumentException"},
        {std::make_exception_ptr(NilObjectException(QStringLiteral("nil"))), "NilObjectException"},
        {std::make_exception_ptr(std::runtime_error("library")), "std::runtime_error"},
        {std::make_exception_ptr(42), "int"},
    };
    // The list goes from the program's own classes to a library exception and a plain int, so the
    // name has to be found for a thrown value of a type that has no description to offer.
    for (const auto& c : classes) {
        const QString report = Shell::UnhandledExceptionReport(c.error);
        // The line end on both sides makes the match cover the whole name, so a longer class name
        // that merely begins the same way does not pass.
        EXPECT_TRUE(report.contains(QStringLiteral("\n Type: ") + QLatin1String(c.type) + QLatin1Char('\n')))
            << report.toStdString();
    }

    const QString before = Debug::WarningHistory();
    // A null error and an EndException are both reported as handled and both only logged, so
    // BuginProgress stays false and no dialog opens.
    EXPECT_TRUE(app->Event_UnhandledException(nullptr));
    EXPECT_TRUE(app->Event_UnhandledException(std::make_exception_ptr(EndException())));
    const QString logged = Debug::WarningHistory().mid(before.size());
    EXPECT_TRUE(logged.contains("App.UnhandledException Error was NIL!"));
    EXPECT_TRUE(logged.contains("End exception raised: "));
    EXPECT_FALSE(app->BuginProgress.load()) << "neither brings up a report";
    EXPECT_TRUE(dialogs.dialogs.isEmpty());
}

// ---------------------------------------------------------------- windows

TEST_F(ShellRun, SavedWindowsAreRestoredWithDefaultsTakenAfreshForEach) {
    auto web = loadNewFile();
    // A reference to the map in the preferences, so clearing it and filling it changes what
    // CreateWindowsFromPreferences() reads.
    auto& a = app->Prefs->WindowAttributes;
    a.clear();
    // Each key is the window's number followed by the attribute's name. Windows are read from 0
    // upwards until a number has no entry.
    a.insert("0left", 10);
    a.insert("0top", 20);
    a.insert("0width", 700);
    a.insert("0height", 400);
    a.insert("0segment", 7);
    a.insert("0mode", 3);
    a.insert("0projectUID", web->GetUID());
    // Window 1 has only a position and a project. If the values read for window 0 were kept for
    // the next window, this one would come out at 700 by 400 and not at the default size.
    a.insert("1left", 30);
    a.insert("1projectUID", "P-00000000-0000-0000-0000-00000000dead");
    a.insert("3left", 50);  // no window 2: window 3 is never reached
    app->CreateWindowsFromPreferences();
    QList<MainWindow*> windows = mainWindows();
    ASSERT_EQ(windows.size(), 2);
    // The order in which mainWindows() lists the windows is not relied on; the one with the Web
    // project is put first so that the indexes below mean the same windows throughout.
    if (windows[0]->CurrentProject != web)
        std::swap(windows[0], windows[1]);
    // A window's saved size is its own, below the menu bar.
    auto ownSize = [](const MainWindow* w) { return QSize(w->ContentWidth(), w->ContentHeight()); };
    EXPECT_EQ(ownSize(windows[0]), QSize(700, 400));
    EXPECT_EQ(windows[0]->Segment(), 1) << "segment 7 becomes 1";
    EXPECT_EQ(windows[0]->Mode(), 1) << "the saved mode has no effect";
    EXPECT_EQ(windows[0]->CurrentProject, web);
    EXPECT_EQ(windows[0]->MainProjectsMenu()->Text(), "Web");
    EXPECT_EQ(ownSize(windows[1]), QSize(900, 534)) << "window 1's missing size is the default, not window 0's";
    EXPECT_EQ(windows[1]->CurrentProject, app->Prefs->GetDefaultProject()) << "an unknown project: the default";
    EXPECT_TRUE(windows[0]->isVisible() && windows[1]->isVisible());

    // Saving them again writes them rearmost first.
    QMap<QString, QVariant> saved;
    // Windows are numbered from the back to the front, so that making them again in number order
    // leaves the same one on top.
    MainWindow::WriteAllWindowAttributes(saved);
    EXPECT_EQ(saved.value("0projectUID").toString(), web->GetUID()) << "window 0 was made first, so it is rearmost";
    EXPECT_TRUE(saved.contains("1left"));
    EXPECT_FALSE(saved.contains("2left"));

    // Rounds of saving and reopening keep each window's frame.
    const QRect frame0 = windows[0]->geometry();
    // An error such as counting the menu bar into the saved height would add up from round to
    // round. The second round shows that what was written by the first reads back the same.
    for (int round = 0; round < 2; ++round) {
        // The closed windows are made again from the map written just before, not from the values
        // typed in above.
        a = saved;
        closeMainWindows();
        app->CreateWindowsFromPreferences();
        windows = mainWindows();
        ASSERT_EQ(windows.size(), 2) << round;
        if (windows[0]->CurrentProject != web)
            std::swap(windows[0], windows[1]);
        EXPECT_EQ(ownSize(windows[0]), QSize(700, 400)) << round;
        EXPECT_EQ(ownSize(windows[1]), QSize(900, 534)) << round;
        EXPECT_EQ(windows[0]->geometry().topLeft(), frame0.topLeft()) << round;
        // Emptied first, so the height checked next cannot be one left from the round before.
        saved.clear();
        MainWindow::WriteAllWindowAttributes(saved);
        EXPECT_EQ(saved.value("0height").toInt(), 400) << round;
    }
}

TEST_F(ShellRun, TheTopWindowIsTheFrontmostMainWindowOrANewOne) {
    loadNewFile();
    // A plain widget that is not a main window, there to show that GetTopWindow() looks at the
    // kind of window and not only at what is in front.
    QWidget other;
    other.show();
    EXPECT_TRUE(mainWindows().isEmpty());
    MainWindow* made = app->GetTopWindow();
    ASSERT_NE(made, nullptr) << "none open: one is made";
    EXPECT_TRUE(made->isVisible());
    auto* second = new MainWindow(std::shared_ptr<Project>());
    second->show();
    EXPECT_EQ(app->GetTopWindow(), second) << "the one shown last is in front";
    made->activateWindow();
    QApplication::processEvents();
    QWidget* front = app->WindowList().value(0);
    // Whether activation really brings a window forward depends on the window system, so either
    // main window is accepted as the front one.
    EXPECT_TRUE(front == made || front == second);
    other.raise();
    EXPECT_EQ(app->WindowList().value(0), &other);
    EXPECT_TRUE(app->GetTopWindow() == made || app->GetTopWindow() == second) << "other windows are passed over";
    delete second;
    // The list must drop a window when it is destroyed, not only when it is closed, as the delete
    // above sends no close.
    EXPECT_FALSE(app->WindowList().contains(nullptr)) << "a window that went leaves no entry";
    EXPECT_EQ(mainWindows().size(), 1);
}

// 09r5-40: a main window the user has just closed, still waiting to be
// destroyed, is never the window a report command is shown in: the front
// main window is one that is open, or a new one.
TEST_F(ShellRun, TheTopWindowIsNeverAWindowAlreadyClosed) {
    loadNewFile();
    auto* open = new MainWindow(std::shared_ptr<Project>());
    open->show();
    auto* closing = new MainWindow(std::shared_ptr<Project>());
    closing->show();
    const QPointer<MainWindow> closed(closing);
    // Closing only marks the window and schedules its destruction. No events are processed until
    // the end of this test, so the closed window stays in memory and in the list all the while.
    ASSERT_TRUE(closing->close());
    ASSERT_FALSE(closed.isNull()) << "not yet destroyed";
    ASSERT_TRUE(closed->WindowWasClosed);
    MainWindow* top = app->GetTopWindow();
    EXPECT_EQ(top, open) << "the open one, not the one closed in front of it";

    // Leaves the closed window as the only main window. Returning it would show the user nothing,
    // so a new one has to be made.
    delete open;
    ASSERT_FALSE(closed.isNull());
    top = app->GetTopWindow();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top, closed.data()) << "only a closed one left: a new one";
    EXPECT_FALSE(top->WindowWasClosed);
    EXPECT_TRUE(top->isVisible());

    // A report chosen while the window just closed is the only other one:
    // an open window shows it.
    delete top;
    ASSERT_FALSE(closed.isNull());
    bool answered = false;
    EXPECT_NO_THROW(answered = app->RunReportCommand(QStringLiteral("ReportsThisMonth")));
    EXPECT_TRUE(answered);
    int showing = 0;
    // Counts only windows the user can see, so a report shown in the closed one does not pass. The
    // report command puts its window on segment 5.
    for (MainWindow* w : mainWindows())
        showing += !w->WindowWasClosed && w->isVisible() && w->Segment() == 5;
    EXPECT_EQ(showing, 1) << "one open window shows the month's report";
    // Carries out the scheduled destruction now, so that TearDown() does not meet the closed
    // window among the main windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ShellRun, OnlyAMissingMainWindowIsOpenedAndCommandsNeedAFile) {
    ASSERT_FALSE(File::FileLoaded);
    // The commands answer true, meaning that they were handled, although without a file they do
    // nothing but beep.
    EXPECT_TRUE(app->FileNewWindow_Action());
    EXPECT_TRUE(app->WindowBringAlltoFront_Action());
    EXPECT_EQ(dialogs.beeps, 2) << "without a file both only beep";
    EXPECT_TRUE(mainWindows().isEmpty());

    loadNewFile();
    app->ShowWindowIfNoneOpen();
    ASSERT_EQ(mainWindows().size(), 1);
    app->ShowWindowIfNoneOpen();
    EXPECT_EQ(mainWindows().size(), 1) << "one is open: nothing more";
    // The flag is set by hand where close() would also schedule the window's destruction. The
    // window stays in the list, which is why the count goes from 1 to 2 below.
    mainWindows().first()->WindowWasClosed = true;
    app->ShowWindowIfNoneOpen();
    EXPECT_EQ(mainWindows().size(), 2) << "a closed window does not count";
    // Unlike ShowWindowIfNoneOpen(), this command adds a window whether or not one is open, hence
    // 3.
    EXPECT_TRUE(app->FileNewWindow_Action());
    EXPECT_EQ(mainWindows().size(), 3);
}

TEST_F(ShellRun, ClosingTheLastMainWindowLeavesTheProgramRunning) {
    loadNewFile();
    app->mNewProjectsWindow();
    ASSERT_EQ(mainWindows().size(), 1);
    QPointer<MainWindow> window = mainWindows().first();
    window->close();
    // The destruction happens in the event loop, so it is awaited. The QPointer turning null is
    // the proof that the window was deleted and not only hidden.
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }, 5000)) << "a closed main window goes";
    EXPECT_FALSE(app->IsQuiting());
    EXPECT_TRUE(File::FileLoaded);
}

TEST_F(ShellRun, ActivationOpensAWindowAndReportsTheTimeAway) {
    // The other tests run with windows held back, so this one needs a shell started with
    // showWindows set. The old shell is destroyed before its successor is made.
    Shell::Options options(false);
    options.showWindows = true;
    app.reset();
    app = std::make_unique<Shell>();
    app->Prefs = std::make_shared<Preferences_o>();
    app->Init(options);
    app->Prefs->FilePath = FolderItem(dataPath());

    app->Event_Activate();
    EXPECT_TRUE(mainWindows().isEmpty()) << "no file loaded: no window";
    loadNewFile();
    // Loading may open a window of its own now that showWindows is set, so any there are removed
    // for the next activation to find none.
    closeMainWindows();
    app->Event_Activate();
    EXPECT_EQ(mainWindows().size(), 1) << "a file and no main window: one opens";
    // -1 stands for no measured absence, which keeps it apart from an absence of 0 seconds.
    EXPECT_EQ(app->LastTimeAwaySeconds, -1) << "never deactivated: no time away";
    app->Event_Deactivate();
    // This moves the test's clock, so the 95 seconds pass without a real wait and the result can
    // be compared exactly.
    advance(95);
    app->Event_Activate();
    EXPECT_EQ(app->LastTimeAwaySeconds, 95);
    EXPECT_EQ(mainWindows().size(), 1);
}

// ---------------------------------------------------------------- new day

TEST(NewDay, TheWorkingDayChangesAtFourInTheMorning) {
    struct Row {
        const char* name;
        Date last;
        Date now;
        bool begun;
    };
    auto at = [](int y, int mo, int d, int h, int mi) { return Date::fromFields(y, mo, d, h, mi, 0, 0); };
    // From 04:00 on, a date other than the last one begins a new day, even an earlier date. Before
    // 04:00 the night still belongs to the date before, and a day has begun only if that date is
    // later than the last one: 12 March 02:00 counts as the 11th, later than the 10th, so true; 11
    // March 03:59 counts as the 10th, so false.
    const Row rows[] = {
        {"same day", at(2026, 3, 10, 12, 0), at(2026, 3, 10, 23, 59), false},
        {"after midnight, before 04:00", at(2026, 3, 10, 12, 0), at(2026, 3, 11, 3, 59), false},
        {"04:00 the next day", at(2026, 3, 10, 12, 0), at(2026, 3, 11, 4, 0), true},
        {"launched at 02:00, 04:00 that day", at(2026, 3, 11, 2, 0), at(2026, 3, 11, 4, 0), false},
        {"launched at 02:00, 04:00 the day after", at(2026, 3, 11, 2, 0), at(2026, 3, 12, 4, 0), true},
        {"turn of the year", at(2025, 12, 31, 23, 0), at(2026, 1, 1, 4, 30), true},
        {"clock set back within the year: the earlier day is today", at(2026, 3, 10, 12, 0), at(2026, 3, 5, 9, 0),
         true},
        {"clock set back within the day", at(2026, 3, 10, 12, 0), at(2026, 3, 10, 9, 0), false},
        {"clock set back into an earlier year, later day of that year", at(2026, 3, 10, 12, 0),
         at(2025, 6, 1, 9, 0), true},
        {"clock set back into an earlier year, earlier day of that year", at(2026, 3, 10, 12, 0),
         at(2025, 2, 1, 9, 0), true},
        {"clock set back a day, before 04:00", at(2026, 3, 10, 12, 0), at(2026, 3, 9, 2, 0), false},
        // 09r12-N5: asleep over a whole working day, woken before 04:00. The
        // working day of 11 March began at 04:00 on the 11th, long past, and
        // the windows still show the 10th.
        {"woken at 02:00 two days later", at(2026, 3, 10, 12, 0), at(2026, 3, 12, 2, 0), true},
        {"woken at 00:01 two days later", at(2026, 3, 10, 23, 0), at(2026, 3, 12, 0, 1), true},
        {"woken at 03:59 on new year's day after a day asleep", at(2025, 12, 30, 18, 0), at(2026, 1, 1, 3, 59),
         true},
        {"woken at 01:00 after 29 February asleep", at(2028, 2, 28, 20, 0), at(2028, 3, 1, 1, 0), true},
        {"woken at 03:59 the next day", at(2026, 3, 10, 12, 0), at(2026, 3, 11, 3, 59), false},
    };
    // An EXPECT with the row's name, so one wrong row is reported and the others are still tried.
    for (const Row& row : rows)
        EXPECT_EQ(Shell::NewDayBegun(row.last, row.now), row.begun) << row.name;
}

TEST_F(ShellRun, TheRollOverMovesEveryMainWindowOnOnce) {
    loadNewFile();
    app->mNewProjectsWindow();
    app->mNewProjectsWindow();
    // The clock is set to a wall time because the 04:00 limit is one of local time; a fixed count
    // of seconds would fall on another hour in another time zone.
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    app->NewDay_LastDayBroadcast = Date::now();  // 2026-03-10 12:00 on the wall
    app->Prefs->LastSessionUserCreatedEndDate = Date::now();
    advance(15 * 3600);  // 03:00 the next day
    app->NewDayCheck();
    // ShownDay stays empty until a roll-over reaches the window, so an empty value proves that
    // none did.
    for (MainWindow* w : mainWindows())
        EXPECT_FALSE(w->ShownDay.has_value()) << "before 04:00 nothing happens";
    advance(3600);  // 04:00
    // Capturing starts just before the 04:00 check, so the count at the end covers that check and
    // the one three seconds later.
    LogCapture logs;
    app->NewDayCheck();
    for (MainWindow* w : mainWindows()) {
        ASSERT_TRUE(w->ShownDay.has_value());
        EXPECT_EQ(w->ShownDay->Day(), 11);
    }
    // The roll-over also clears the end time of the last session the user made, which belonged to
    // the day before.
    EXPECT_FALSE(app->Prefs->LastSessionUserCreatedEndDate.has_value());
    EXPECT_EQ(app->NewDay_LastDayBroadcast->Day(), 11);
    // Three seconds are the timer's interval, so this is the next tick, at 04:00:03. The broadcast
    // date is now the 11th and nothing more may happen.
    advance(3);
    app->NewDayCheck();
    EXPECT_EQ(logs.msgs().count("New Day! Updating windows"), 1) << "one roll-over per day";
}

// 09r12-N5 (added after reading the area's tests): the computer slept from
// Tuesday noon to Thursday 02:00. Wednesday's working day came and went
// while it slept, so the first tick after waking moves the windows on; the
// 04:00 that follows is the same day and brings no second roll-over.
TEST_F(ShellRun, AComputerWokenBeforeFourAfterAWholeDayAsleepMovesTheWindowsOn) {
    loadNewFile();
    app->mNewProjectsWindow();
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    app->NewDay_LastDayBroadcast = Date::now();
    app->Prefs->LastSessionUserCreatedEndDate = Date::now();
    // The clock jumps with no check in between, as it does for a computer asleep. At 02:00 on the
    // 12th the working day is still the 11th, which is later than the 10th last announced, so a
    // roll-over is due.
    clock->setNow(wallClockMs(QDate(2026, 3, 12), QTime(2, 0)));
    LogCapture logs;
    app->NewDayCheck();
    // Without a window the loop below would check nothing and still pass.
    ASSERT_FALSE(mainWindows().isEmpty());
    for (MainWindow* w : mainWindows()) {
        ASSERT_TRUE(w->ShownDay.has_value()) << "the windows moved on at the first tick after waking";
        // The windows show the date of waking, the 12th, although the hour is before 04:00. That
        // is why the check at 04:00 finds the day already announced.
        EXPECT_EQ(w->ShownDay->Day(), 12);
    }
    EXPECT_FALSE(app->Prefs->LastSessionUserCreatedEndDate.has_value());
    clock->setNow(wallClockMs(QDate(2026, 3, 12), QTime(4, 0)));
    app->NewDayCheck();
    EXPECT_EQ(logs.msgs().count("New Day! Updating windows"), 1) << "04:00 on the day woken is no second roll-over";
}

}  // namespace
