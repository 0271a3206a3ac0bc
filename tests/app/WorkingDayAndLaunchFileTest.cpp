// The working day the running program moves on to, in zones with summer
// time and far from GMT, and the data file a launch or the desktop leaves
// in use: a temporary or backup launch file never makes the next save land
// on a file the user already has, and a file handed over never loses the
// unsaved work of the one open.

#include "app/Shell.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/Date.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "windows/support/Open_Quit_win.h"

#include <QDir>
#include <QFile>

namespace {

// Whether a new working day begins, for moments written in local time of a
// zone with summer time (Berlin: 29 March 2026 02:00 → 03:00, 25 October
// 2026 03:00 → 02:00).
TEST(WorkingDay, BeginsAtFourInTheMorningThroughTheYearsTurnLeapDayAndSummerTime) {
    const ScopedTZ berlin("Europe/Berlin");
    auto at = [](int y, int mo, int d, int h, int mi) { return wallClockDate(QDate(y, mo, d), QTime(h, mi)); };
    // A moment given in GMT, read at the offset the zone has then.
    auto utc = [](int y, int mo, int d, int h, int mi, int offsetHours) {
        return Date::fromUnixSeconds(double(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch()),
                                     offsetHours);
    };
    const struct {
        const char* name;  // case id
        Date last;
        Date now;
        bool begun;
    } rows[] = {
        {"A7 new year's night before 04:00", at(2026, 12, 31, 23, 0), at(2027, 1, 1, 3, 30), false},
        {"A8 29 February", at(2028, 2, 28, 12, 0), at(2028, 2, 29, 4, 0), true},
        {"A8 the day after 29 February", at(2028, 2, 29, 12, 0), at(2028, 3, 1, 4, 0), true},
        {"A8 same day of the year a leap year later", at(2028, 3, 1, 12, 0), at(2029, 3, 1, 4, 0), true},
        {"A9 spring night, 03:30", at(2026, 3, 28, 12, 0), at(2026, 3, 29, 3, 30), false},
        {"A9 spring night, 04:00", at(2026, 3, 28, 12, 0), at(2026, 3, 29, 4, 0), true},
        {"A10 autumn night, 02:30", at(2026, 10, 24, 12, 0), at(2026, 10, 25, 2, 30), false},
        {"A10 autumn night, 04:00", at(2026, 10, 24, 12, 0), at(2026, 10, 25, 4, 0), true},
        // 09r5-02: each pass of the hour the clocks repeat, and the last
        // minutes before 04:00 after the hour they skip.
        {"09r5-02 autumn night, 02:30 summer time", at(2026, 10, 24, 22, 0), utc(2026, 10, 25, 0, 30, 2), false},
        {"09r5-02 autumn night, 02:30 winter time", at(2026, 10, 24, 22, 0), utc(2026, 10, 25, 1, 30, 1), false},
        {"09r5-02 autumn night, 03:59 winter time", at(2026, 10, 24, 22, 0), utc(2026, 10, 25, 2, 59, 1), false},
        {"09r5-02 spring night, 01:59 winter time", at(2026, 3, 28, 21, 0), utc(2026, 3, 29, 0, 59, 1), false},
        {"09r5-02 spring night, 03:00 summer time", at(2026, 3, 28, 21, 0), utc(2026, 3, 29, 1, 0, 2), false},
        {"09r5-02 spring night, 03:59 summer time", at(2026, 3, 28, 21, 0), utc(2026, 3, 29, 1, 59, 2), false},
        {"09r5-02 spring night, 04:00 summer time", at(2026, 3, 28, 21, 0), utc(2026, 3, 29, 2, 0, 2), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shell::NewDayBegun(row.last, row.now), row.begun) << row.name;
}

class LaunchRun : public LifeCycleFixture {
protected:
    // A launch of a user of some runs, on a shell of its own.
    static void startLaunch(Shell& launch) {
        launch.Prefs = std::make_shared<Preferences_o>();
        launch.Init(Shell::Options{false});
        launch.Prefs->NewUser = false;
    }
    // Saves to `path` a data file whose one session is an hour and a half
    // of "kept work" on "Web", and closes it.
    void saveKeptWork(Shell& launch, const QString& path) {
        launch.Prefs->FilePath = FolderItem(path);
        launch.CreateDefaultData();
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        launch.ProjectKeeper->AddNewProject(web, true, false);
        launch.AfterDataCreated();
        addSession(web, 5400, QStringLiteral("kept work"));
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
    }
    static qsizetype keptWorkSessions(Shell& launch) {
        qsizetype kept = 0;
        for (const auto& s : launch.SessionKeeper->GetAllSessions())
            kept += s->Comment() == QStringLiteral("kept work") && s->DurationNotIncludingRunningTimer() == 5400;
        return kept;
    }
    static void forget(Shell& launch) {
        launch.ProjectKeeper->EraseAll();
        launch.CatKeeper->EraseAll();
        launch.SessionKeeper->EraseAll();
    }
    static void closeAndForget(Shell& launch) {
        File::CloseWithoutSaving(false);
        forget(launch);
    }
};

// B1-B3: the running program rolls over at 04:00 on the local wall clock,
// once, wherever the computer is.
TEST_F(LaunchRun, TheRollOverComesAtFourOnTheLocalClockOnce) {
    for (const char* zone : {"Australia/Sydney", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        const ScopedTZ tz(zone);
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
        app->NewDay_LastDayBroadcast = Date::now();
        const Date userEnd = Date::now();
        app->Prefs->LastSessionUserCreatedEndDate = userEnd;

        clock->setNow(wallClockMs(QDate(2026, 3, 11), QTime(3, 59)));
        app->NewDayCheck();
        ASSERT_TRUE(app->Prefs->LastSessionUserCreatedEndDate.has_value()) << "B3 03:59 is still yesterday";
        ASSERT_TRUE(app->NewDay_LastDayBroadcast.has_value());
        EXPECT_EQ(app->NewDay_LastDayBroadcast->Day(), 10);

        clock->setNow(wallClockMs(QDate(2026, 3, 11), QTime(4, 0)));
        app->NewDayCheck();
        EXPECT_FALSE(app->Prefs->LastSessionUserCreatedEndDate.has_value()) << "B1";
        ASSERT_TRUE(app->NewDay_LastDayBroadcast.has_value());
        EXPECT_EQ(app->NewDay_LastDayBroadcast->Day(), 11) << "B1";
        EXPECT_EQ(app->NewDay_LastDayBroadcast->Hour(), 4) << "B1";

        app->Prefs->LastSessionUserCreatedEndDate = userEnd;
        clock->setNow(wallClockMs(QDate(2026, 3, 11), QTime(23, 0)));
        app->NewDayCheck();
        EXPECT_TRUE(app->Prefs->LastSessionUserCreatedEndDate.has_value()) << "B2 once a day";
    }
}

// C1-C2: a launch file that is a temporary or backup file is opened, and
// the next save goes to the first "Bellwick Data" name of the data folder
// no file has yet: the user's files there stay as they were.
TEST_F(LaunchRun, ATemporaryLaunchFileSavesToTheFirstFreeName) {
    const struct {
        const char* name;  // case id
        const char* launchFile;
        QStringList taken;
        const char* fresh;
    } rows[] = {
        {"C1 a temporary file, two names taken", "Bellwick Temp (1).bwd",
         {QStringLiteral("Bellwick Data.bwd"), QStringLiteral("Bellwick Data1.bwd")}, "Bellwick Data2.bwd"},
        {"C2 a backup, no name taken", "Work (Manual AutoBackup) 2026-03-10.bwd", {}, "Bellwick Data.bwd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shell launch;
        startLaunch(launch);
        const QString folder = launch.Prefs->GetDefaultSaveFolder().nativePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : row.taken)
            writeText(folder + QLatin1Char('/') + name, "the user's own file " + name.toUtf8());

        const QString path = dir->path() + QLatin1Char('/') + QLatin1String(row.launchFile);
        saveKeptWork(launch, path);
        if (HasFatalFailure())
            return;

        launch.Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        const QString fresh = folder + QLatin1Char('/') + QLatin1String(row.fresh);
        EXPECT_EQ(QDir::cleanPath(launch.Prefs->FilePath.nativePath()), QDir::cleanPath(fresh));
        ASSERT_TRUE(File::SaveFile());
        for (const QString& name : row.taken)
            EXPECT_EQ(bytesOf(folder + QLatin1Char('/') + name), "the user's own file " + name.toUtf8()) << name.toStdString();
        closeAndForget(launch);

        ASSERT_TRUE(File::OpenThisDocument(FolderItem(fresh)));
        EXPECT_EQ(keptWorkSessions(launch), 1) << "the fresh file holds the loaded work";
        closeAndForget(launch);
        // The next row starts with none of these names taken.
        for (const QString& name : QStringList{QStringLiteral("Bellwick Data.bwd"), QStringLiteral("Bellwick Data1.bwd"),
                                               QStringLiteral("Bellwick Data2.bwd")})
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

// C3 (added): only the file's own name marks a temporary or a backup: a
// data file in folders named like them is the file the launch opens and
// goes on saving.
TEST_F(LaunchRun, AFileInFoldersNamedLikeCopiesStaysTheFileInUse) {
    for (const char* folderName : {"Temp (2026)", "Old (Current AutoBackup) files"}) {
        SCOPED_TRACE(folderName);
        Shell launch;
        startLaunch(launch);
        const QString folder = dir->path() + QLatin1Char('/') + QLatin1String(folderName);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Work.bwd");
        saveKeptWork(launch, path);
        if (HasFatalFailure())
            return;
        forget(launch);

        launch.Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(QDir::cleanPath(launch.Prefs->FilePath.nativePath()), QDir::cleanPath(path));
        EXPECT_EQ(keptWorkSessions(launch), 1) << "the launch read the file in use";
        auto reopened = launch.ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        ASSERT_TRUE(reopened);
        addSession(reopened, 60, QStringLiteral("after the launch"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_TRUE(bytesOf(path).contains("\nafter the launch\n")) << "the next save writes the file in use";
        closeAndForget(launch);
    }
}

// D1: the file already open handed over again keeps the work not yet saved.
TEST_F(LaunchRun, TheOpenFileHandedOverAgainKeepsTheUnsavedWork) {
    auto web = loadNewFile();
    addSession(web, 600, QStringLiteral("not yet saved"));
    app->Event_OpenDocument(FolderItem(dataPath()));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet saved"), QStringLiteral("work")}));
}

// D2: another file handed over saves the open one first.
TEST_F(LaunchRun, AnotherFileHandedOverSavesTheOpenOneFirst) {
    auto web = loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in the other file"));
    addSession(web, 600, QStringLiteral("not yet saved"));
    app->Event_OpenDocument(FolderItem(other));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), other);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("only in the other file"), QStringLiteral("work")}));
    File::CloseWithoutSaving(false);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet saved"), QStringLiteral("work")}));
}

// 09r5-38: a file handed over is the file open only when it is that very
// file: another whose name differs only in letter case (a file of its own on
// this system) is opened, the open one saved first; a link to the open file
// and the same path written another way are the file open.
TEST_F(LaunchRun, AFileHandedOverIsTheOpenOneOnlyWhenItIsThatFile) {
    auto web = loadNewFile();
    const QString twin = otherFile(QStringLiteral("work.bwd"), QStringLiteral("only in the lower-case file"));
    ASSERT_NE(twin, dataPath());
    const QString link = dir->path() + QStringLiteral("/Link to Work.bwd");
    ASSERT_TRUE(QFile::link(dataPath(), link));
    const QString roundabout = dir->path() + QStringLiteral("/./sub/../Work.bwd");
    ASSERT_TRUE(QDir(dir->path()).mkpath(QStringLiteral("sub")));
    addSession(web, 600, QStringLiteral("not yet saved"));

    for (const QString& same : {link, roundabout}) {
        SCOPED_TRACE(same.toStdString());
        app->Event_OpenDocument(FolderItem(same));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet saved"), QStringLiteral("work")}))
            << "the open file goes on, its unsaved work with it";
    }

    app->Event_OpenDocument(FolderItem(twin));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), twin);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("only in the lower-case file"), QStringLiteral("work")}));
    EXPECT_TRUE(bytesOf(dataPath()).contains("not yet saved")) << "the file left was saved";
    EXPECT_FALSE(bytesOf(twin).contains("not yet saved"));
}

// L7: the data file is away at a launch (its drive not mounted): the user
// quits from the window that offers to open another, and the next start,
// with the drive back, opens that same file. The quit made no file in its
// place and the preferences kept naming it.
TEST_F(LaunchRun, AFileAwayAtALaunchIsTheOneTheNextStartOpens) {
    loadNewFile();
    const QString away = otherFile(QStringLiteral("Away.bwd"), QStringLiteral("on the drive that went away"));
    File::CloseWithoutSaving(false);
    app->Prefs->FilePath = FolderItem(away);
    app->Prefs->NewUser = false;
    ASSERT_TRUE(app->Prefs->Write());
    ASSERT_TRUE(QFile::rename(away, away + QStringLiteral(".unmounted")));

    startAgain();
    ASSERT_EQ(app->Prefs->FilePath.nativePath(), away);
    app->Event_NewDocument();
    ASSERT_FALSE(File::FileLoaded);
    ASSERT_TRUE(app->NoFileWindow && app->NoFileWindow->isVisible()) << "the window that offers another file";
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_FALSE(QFile::exists(away)) << "the quit made no file in the user's file's place";

    ASSERT_TRUE(QFile::rename(away + QStringLiteral(".unmounted"), away));
    startAgain();
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), away);
    app->Event_NewDocument();
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), away);
    EXPECT_TRUE(visibleNotes().contains(QStringLiteral("on the drive that went away")));
}

// L8: an automatic copy that the user opens later, from the desktop or with
// File > Open, to get back what it holds, is read, but like a launch file of
// that kind it does not stay the file in use: the work done after opening a
// periodic backup is saved under a fresh name, and the copies the backups
// later prune take none of it with them. The crash-recovery copy is opened
// as the data file it stands for, which keeps the work.
TEST_F(LaunchRun, AnAutomaticCopyOpenedLaterSavesItsNewWorkToAFreshName) {
    const struct {
        const char* name;  // case id
        bool recoveryCopy;
        bool fromTheDesktop;
    } rows[] = {
        {"L8a a backup double-clicked", false, true},
        {"L8b a backup chosen in File > Open", false, false},
        {"L8c the crash-recovery copy double-clicked, the data file in use", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startNewShell();
        app->Prefs->BackupNumberToKeep = 2;
        const QString folder = app->Prefs->GetDefaultSaveFolder().nativePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        auto web = loadNewFile();
        QString copy;
        if (row.recoveryCopy) {
            copy = backupPath() + QStringLiteral("/Work (Recovery AutoBackup).bwd");
            ASSERT_TRUE(QFile::copy(dataPath(), copy));
        } else {
            app->FileKeeper->DoBackups();
            ASSERT_EQ(backups().size(), 1);
            copy = backupPath() + QLatin1Char('/') + backups().first();
        }
        advance(61);

        const QStringList freshNamesBefore = QDir(folder).entryList({QStringLiteral("Bellwick Data*.bwd")}, QDir::Files);
        if (row.fromTheDesktop)
            app->Event_OpenDocument(FolderItem(copy));
        else
            ASSERT_TRUE(app->mFileOpen(FolderItem(copy)));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")}) << "the copy's records are read";
        const QString inUse = app->Prefs->FilePath.nativePath();
        EXPECT_NE(QDir::cleanPath(inUse), QDir::cleanPath(copy));
        if (row.recoveryCopy) {
            EXPECT_EQ(QDir::cleanPath(inUse), QDir::cleanPath(dataPath()));
        } else {
            EXPECT_EQ(QDir::cleanPath(QFileInfo(inUse).path()), QDir::cleanPath(folder));
            EXPECT_TRUE(app->Prefs->FilePath.name().startsWith(QLatin1String("Bellwick Data"))) << inUse.toStdString();
            EXPECT_FALSE(freshNamesBefore.contains(app->Prefs->FilePath.name()))
                << "a fresh name, not an existing file";
            EXPECT_TRUE(bytesOf(inUse).contains("work")) << "written there at once";
        }
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600,
                   QStringLiteral("work done after opening the copy"));
        ASSERT_TRUE(File::SaveFile());

        // Back to the data file, whose backups go on and prune its copies,
        // and whose close deletes its crash-recovery copy.
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_EQ(loadedPath(), dataPath());
        for (const char* run : {"run 1", "run 2", "run 3"}) {
            addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QLatin1String(run));
            ASSERT_TRUE(File::SaveFile());
            app->FileKeeper->DoBackups();
            advance(61);
        }
        EXPECT_FALSE(app->Event_CancelClose());
        EXPECT_TRUE(bytesOf(inUse).contains("work done after opening the copy"))
            << "the work is kept in " << inUse.toStdString();

        for (const QString& name : QDir(folder).entryList({QStringLiteral("Bellwick Data*.bwd")}, QDir::Files))
            QFile::remove(folder + QLatin1Char('/') + name);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
    }
}

// L9: the program is killed after such a copy was opened and before anything
// was saved: the next start opens a file holding what the copy held, and
// the work added after opening it that the journal kept.
TEST_F(LaunchRun, AnAutomaticCopyOpenedThenKilledIsWhatTheNextStartOpens) {
    const QString folder = app->Prefs->GetDefaultSaveFolder().nativePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    app->Prefs->NewUser = false;  // a user of some runs
    loadNewFile();
    app->FileKeeper->DoBackups();
    ASSERT_EQ(backups().size(), 1);
    const QString copy = backupPath() + QLatin1Char('/') + backups().first();
    advance(61);
    app->Event_OpenDocument(FolderItem(copy));
    ASSERT_TRUE(File::FileLoaded);

    startAgain();  // killed: no quit, nothing saved
    File::FileLoaded = false;  // a new process
    app->Event_NewDocument();
    ASSERT_TRUE(File::FileLoaded) << "the next start finds its file";
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
    File::CloseWithoutSaving(false);
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Bellwick Data*.bwd")}, QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + name);
}

}  // namespace
