// Timers running or paused while the user leaves the data file for another
// one (Open, New, going back to a backup, a second copy handing a file over),
// and the new-document event raised again while the launch still asks or
// could not open its file. The file left keeps exactly the time timed in it,
// on the day it was timed; what the program shows afterwards is the other
// file's; a file the launch could not read is never written over.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"

#include "app/WindowMenu.h"
#include "app/menubar/MenuBar1.h"
#include "model/stores/Stores.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TestFiles.h"
#include "platform/files/SafeFileWriter.h"
#include "windows/support/Open_Quit_win.h"

#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class TimersThroughTheFileCommands : public MainWindowProgram {
public:
    // On screen the loads also open the update check's hidden window and
    // other small ones: every window goes with the test but the
    // application's own no-file window and the menus.
    bool closesAtEnd(QWidget* w) const override {
        return !qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get());
    }
    // The visible session of the store with these notes; null when none.
    std::shared_ptr<Session> withNotes(const QString& notes) const {
        std::shared_ptr<Session> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                found = s;
        return found;
    }
    // Every main window's title that claims a timer of that project.
    static QStringList titlesClaiming(const QString& project) {
        QStringList out;
        for (MainWindow* w : mainWindows())
            if (!w->WindowWasClosed && w->GetTitle().startsWith(project + QStringLiteral(" ...")))
                out << w->GetTitle();
        return out;
    }
    static QDate dayOf(const Date& d) { return QDate(d.Year(), d.Month(), d.Day()); }
    // The program as it starts on screen, its windows shown, over the same
    // home and preferences.
    void startOnScreen() {
        closeWindows();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app.reset();
        File::FileLoaded = false;
        app = std::make_unique<Shell>();
        app->Prefs = std::make_shared<Preferences_o>();
        Shell::Options options(false);
        options.showWindows = true;
        app->Init(options);
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Prefs->BackupPath = backupPath().toUtf8();
    }
    // The Window menu's window entries after an enabling pass.
    QStringList windowEntries() {
        MenuBar1* bar = MenuBar1::OfApp(app.get());
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return {};
        bar->EnableMenuItems();
        QStringList entries;
        for (QAction* a : bar->MenuNamed("theWindowMenu")->actions())
            if (auto* entry = qobject_cast<WindowMenu*>(a))
                entries << entry->text();
        return entries;
    }
    static QStringList liveMainTitles() {
        QStringList out;
        for (MainWindow* w : mainWindows())
            if (!w->WindowWasClosed)
                out << w->GetTitle();
        return out;
    }
};

// T3, T5, T6, W1: the timer of the file left stops at the moment the file is
// left, with the time it had timed, on its own day, and nothing of it is
// still shown as timing in the other file.
TEST_F(TimersThroughTheFileCommands, TheFileLeftKeepsItsTimerStoppedWithTheTimeTimedOnItsDay) {
    enum class Leave { Open, OpenBackup, New };
    const struct {
        const char* name;  // case id
        QDate day;
        QTime start;
        int64_t timedBeforePause;  // -1: never paused
        int64_t waitAfter;         // seconds between the pause (or start) and leaving
        Leave leave;
        int64_t expected;
        QDate expectedDay;
    } rows[] = {
        {"T3 paused after an hour, left half an hour later", QDate(2026, 3, 10), QTime(9, 0), 3600, 1800,
         Leave::Open, 3600, QDate(2026, 3, 10)},
        {"T6 started at 23:50, left at 00:20", QDate(2026, 3, 9), QTime(23, 50), -1, 1800, Leave::Open, 1800,
         QDate(2026, 3, 9)},
        {"T6 started at 23:50 on 28 February of a leap year, left at 00:20 on the 29th", QDate(2028, 2, 28),
         QTime(23, 50), -1, 1800, Leave::Open, 1800, QDate(2028, 2, 28)},
        {"T5 gone back to a backup after an hour and a half", QDate(2026, 3, 10), QTime(9, 0), -1, 5400,
         Leave::OpenBackup, 5400, QDate(2026, 3, 10)},
        {"W1 a new file made after an hour and a half", QDate(2026, 3, 10), QTime(9, 0), -1, 5400, Leave::New,
         5400, QDate(2026, 3, 10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        startNewShell();
        const QString folder = app->Prefs->GetDefaultSaveFolder().nativePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        clock->setNow(wallClockMs(row.day, row.start) - 3600 * 1000);
        auto web = loadNewFile();
        QString other;
        if (row.leave == Leave::Open) {
            other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in Other"));
        } else if (row.leave == Leave::OpenBackup) {
            app->FileKeeper->DoBackups();
            ASSERT_FALSE(backups().isEmpty());
            other = backupPath() + QLatin1Char('/') + backups().first();
        } else {
            other = dir->path() + QStringLiteral("/New & Co ") + QString::number(int(&row - rows)) + ".bwd";
            dialogs.files = {FolderItem(other)};
        }
        clock->setNow(wallClockMs(row.day, row.start));
        auto timed = addSession(web, 0, QStringLiteral("timed"));
        timed->StartTiming(false);
        ASSERT_TRUE(timed->IsTiming());
        if (row.timedBeforePause >= 0) {
            advance(row.timedBeforePause);
            timed->Pause(true, true);
            ASSERT_TRUE(timed->IsPaused());
        }
        advance(row.waitAfter);

        if (row.leave == Leave::New)
            ASSERT_TRUE(app->mFileNew(true));
        else
            ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_NE(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
        EXPECT_FALSE(withNotes(QStringLiteral("timed"))) << "the left file's timer is not in the other";
        std::shared_ptr<Session> none;
        EXPECT_EQ(Stores::TimingStatus(*app, none), 0) << "nothing is timing in the file opened";

        advance(7200);
        ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
        ASSERT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
        auto back = withNotes(QStringLiteral("timed"));
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->IsTiming());
        EXPECT_FALSE(back->IsPaused());
        EXPECT_EQ(back->GetTimeUnrounded(), row.expected);
        EXPECT_EQ(dayOf(back->TheDate()), row.expectedDay);
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("timed"), QStringLiteral("work")}))
            << "the file left holds its work once";

        for (const QString& name : QDir(folder).entryList({QStringLiteral("Bellwick Data*.bwd")}, QDir::Files))
            QFile::remove(folder + QLatin1Char('/') + name);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
    }
}

// T2, W2: another file opened while the main window times: no window goes
// on showing the left file's timer, the window times the opened file's
// project on its own, and each file keeps only its own work.
TEST_F(TimersThroughTheFileCommands, AFileOpenedOverATimerShowsOnlyItsOwnTimers) {
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(8, 0)));
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    // Beta.bwd: this file and a project Beta.
    const QString betaPath = dir->path() + QStringLiteral("/Beta.bwd");
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Beta"), QString()), true, false);
    app->Prefs->FilePath = FolderItem(betaPath);
    ASSERT_TRUE(File::SaveFile());
    closeWindows();
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
    ASSERT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Beta")));
    design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));

    advance(3600);  // 09:00
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    w->StartTiming(design);
    ASSERT_TRUE(w->Running());
    ASSERT_EQ(w->GetTitle(), QStringLiteral("Design ...TIMING..."));
    advance(5400);  // 10:30

    ASSERT_TRUE(app->mFileOpen(FolderItem(betaPath)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::shared_ptr<Session> status;
    EXPECT_EQ(Stores::TimingStatus(*app, status), 0);
    EXPECT_EQ(titlesClaiming(QStringLiteral("Design")), QStringList()) << "no window shows the left file's timer";
    for (MainWindow* m : mainWindows())
        if (!m->WindowWasClosed)
            EXPECT_FALSE(m->Running() || m->Paused()) << m->GetTitle().toStdString();

    w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    auto beta = app->ProjectKeeper->FindProject(QStringLiteral("Beta"));
    ASSERT_TRUE(beta);
    w->StartTiming(beta);
    ASSERT_TRUE(w->Running());
    advance(600);
    ASSERT_EQ(Stores::TimingStatus(*app, status), 1);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->myProject(), beta);
    EXPECT_EQ(status->GetTimeUnrounded(), 600);
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Beta ...TIMING..."));
    w->StopTiming(nullptr);

    closeWindows();
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    QStringList designTimes;
    for (const auto& s : app->ProjectKeeper->FindProject(QStringLiteral("Design"))->GetAllSessions())
        if (!s->Invisible())
            designTimes << QString::number(s->GetTimeUnrounded()) + (s->IsTiming() ? " timing" : "");
    EXPECT_EQ(designTimes, QStringList{QStringLiteral("5400")});
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Beta"))) << "nothing of Beta.bwd in Work.bwd";
    ASSERT_TRUE(app->mFileOpen(FolderItem(betaPath)));
    QStringList betaTimes;
    for (const auto& s : app->ProjectKeeper->FindProject(QStringLiteral("Beta"))->GetAllSessions())
        if (!s->Invisible())
            betaTimes << QString::number(s->GetTimeUnrounded());
    EXPECT_EQ(betaTimes, QStringList{QStringLiteral("600")});
}

// W3, W6, W7, W8: File commands that keep the file in use (Move File, Backup
// Now, New and Open cancelled at their dialogs, the same file handed over
// again) while the main window times: the timer runs on in the same record,
// the title still says so, and the time reaches the file at the quit; the
// next start opens the file in use after the command.
TEST_F(TimersThroughTheFileCommands, CommandsThatKeepTheFileLeaveItsTimerRunning) {
    const struct {
        const char* name;  // case id
        std::function<void(TimersThroughTheFileCommands&)> command;
        QString inUseAfter;  // a name in the test's folder
    } rows[] = {
        {"W3 Move File to a new place",
         [](TimersThroughTheFileCommands& t) {
             t.dialogs.answers = {Answer::Ok};
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/Moved & Kept.bwd"))};
             t.app->fileSaveAs_Action();
         },
         QStringLiteral("Moved & Kept.bwd")},
        {"W6 Backup Now",
         [](TimersThroughTheFileCommands& t) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/Copy.bwd"))};
             t.dialogs.answers = {Answer::No};
             t.app->mBackupNow();
         },
         QStringLiteral("Work.bwd")},
        {"W7 New with its save dialog cancelled",
         [](TimersThroughTheFileCommands& t) { EXPECT_FALSE(t.app->mFileNew(true)); }, QStringLiteral("Work.bwd")},
        {"W7 Open with its dialog cancelled",
         [](TimersThroughTheFileCommands& t) { EXPECT_FALSE(t.app->mFileOpen(FolderItem())); },
         QStringLiteral("Work.bwd")},
        {"W8 the file in use handed over by the desktop",
         [](TimersThroughTheFileCommands& t) { t.app->Event_OpenDocument(FolderItem(t.dataPath())); },
         QStringLiteral("Work.bwd")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        startNewShell();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(9, 0)));
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartTiming(design);
        ASSERT_TRUE(w->Running());
        auto timer = w->CurrentSession();
        advance(1800);

        row.command(*this);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString inUse = dir->path() + QLatin1Char('/') + row.inUseAfter;
        EXPECT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(inUse));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_TRUE(timer->IsTiming());
        EXPECT_EQ(app->SessionKeeper->GetSession(timer->UID), timer) << "the same record runs on";
        std::shared_ptr<Session> status;
        EXPECT_EQ(Stores::TimingStatus(*app, status), 1);
        EXPECT_EQ(status, timer);
        EXPECT_EQ(titlesClaiming(QStringLiteral("Design")), QStringList{QStringLiteral("Design ...TIMING...")});
        advance(1800);

        EXPECT_FALSE(app->Event_CancelClose());
        closeWindows();
        startAgain();
        EXPECT_EQ(QDir::cleanPath(app->Prefs->FilePath.nativePath()), QDir::cleanPath(inUse))
            << "the next start opens the file in use";
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(inUse)));
        auto back = app->SessionKeeper->GetSession(timer->UID);
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->IsTiming());
        EXPECT_EQ(back->GetTimeUnrounded(), 3600) << "the hour timed across the command";
        app->Prefs->FilePath = FolderItem(dataPath());
        QFile::remove(dir->path() + QStringLiteral("/Moved & Kept.bwd"));
    }
}

// W2, W4, W5: on screen, the Window menu after each File command that
// changes the file lists the main windows open now, titled as they are now,
// none of the file left; the File items stay shown; a timer of the file
// left is named by no title.
TEST_F(TimersThroughTheFileCommands, TheWindowMenuAfterEachFileCommandListsTheWindowsOpenNow) {
    startOnScreen();
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in Other"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(liveMainTitles().size(), 1);
    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    w->StartTiming(web);
    ASSERT_TRUE(w->Running());
    EXPECT_EQ(windowEntries(), QStringList{QStringLiteral("Web ...TIMING...")});
    advance(600);

    const struct {
        const char* name;  // case id
        std::function<bool(TimersThroughTheFileCommands&)> command;
    } rows[] = {
        {"W2 Open another file", [&](TimersThroughTheFileCommands& t) { return t.app->mFileOpen(FolderItem(other)); }},
        {"W2 the file handed over by the desktop",
         [&](TimersThroughTheFileCommands& t) {
             t.app->Event_OpenDocument(FolderItem(t.dataPath()));
             return QDir::cleanPath(t.loadedPath()) == QDir::cleanPath(t.dataPath());
         }},
        {"W4 Open of a file that does not read",
         [&](TimersThroughTheFileCommands& t) {
             const QString junk = t.dir->path() + QStringLiteral("/junk.bwd");
             t.writeText(junk, "not a data file\r\n");
             EXPECT_FALSE(t.app->mFileOpen(FolderItem(junk)));
             return QDir::cleanPath(t.loadedPath()) == QDir::cleanPath(t.dataPath());
         }},
        {"W5 New File",
         [&](TimersThroughTheFileCommands& t) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/Fresh.bwd"))};
             return t.app->mFileNew(true);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.command(*this));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_TRUE(File::FileLoaded);
        const QStringList titles = liveMainTitles();
        EXPECT_FALSE(titles.isEmpty()) << "a main window is open on the file";
        EXPECT_EQ(windowEntries(), titles);
        EXPECT_FALSE(titles.join('|').contains(QStringLiteral("TIMING"))) << titles.join('|').toStdString();
        MenuBar1* bar = MenuBar1::OfApp(app.get());
        for (const char* item : {"FileNew", "FileOpen", "FileSaveAs"})
            EXPECT_TRUE(bar->Lookup(QLatin1String(item))->isVisible() && bar->Lookup(QLatin1String(item))->isEnabled())
                << item;
    }
}

// S1, S2, S3: a second copy of the real program started while this one
// times and holds work not yet saved. Without a file it changes nothing
// here; with a file (whatever its name) this copy opens that very file, and
// the file left keeps the unsaved work and the time timed.
TEST_F(TimersThroughTheFileCommands, ASecondCopyLeavesTheTimerAndTheUnsavedWork) {
    const struct {
        const char* name;  // case id
        const char* fileName;  // null: started without a file
    } rows[] = {
        {"S2 without a file", nullptr},
        {"S1 S3 with a file named with &, an emoji and Arabic digits",
         "Zeit & Geld \xF0\x9F\x98\x80 \xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA6.bwd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        startNewShell();
        auto web = loadNewFile();
        QString other;
        if (row.fileName)
            other = otherFile(QString::fromUtf8(row.fileName), QStringLiteral("only in the other file"));
        auto timer = addSession(web, 0, QStringLiteral("timing"));
        timer->StartTiming(false);
        addSession(web, 600, QStringLiteral("not yet saved"));
        advance(1800);
        const QByteArray before = bytesOf(dataPath());
        app->StartSingleInstance(QString());
        ASSERT_FALSE(app->IsSecondCopy());

        LogCapture log;
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        second.setProcessEnvironment(env);
        second.start(TestFiles::binaryDir() + QStringLiteral("/Bellwick"),
                     row.fileName ? QStringList{other} : QStringList{});
        ASSERT_TRUE(second.waitForStarted(10000));
        if (row.fileName)
            EXPECT_TRUE(waitUntil([&] { return QDir::cleanPath(loadedPath()) == QDir::cleanPath(other); }, 60000))
                << loadedPath().toStdString();
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        QCoreApplication::processEvents();
        ASSERT_TRUE(File::FileLoaded);

        if (!row.fileName) {
            EXPECT_TRUE(waitUntil([&] { return log.msgs().contains(QStringLiteral("Data: ?front?")); }, 10000))
                << "the first copy was asked to come to the front: " << log.msgs().join("|").toStdString();
            EXPECT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
            EXPECT_EQ(withNotes(QStringLiteral("timing")), timer) << "the same record, not a reload";
            EXPECT_TRUE(timer->IsTiming());
            EXPECT_TRUE(withNotes(QStringLiteral("not yet saved")));
            EXPECT_EQ(bytesOf(dataPath()), before) << "the second copy wrote the data file";
            EXPECT_TRUE(dialogs.asked.isEmpty());
        } else {
            EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("only in the other file"), QStringLiteral("work")}));
            advance(600);
            app->mDupeAppDetector.reset();
            EXPECT_FALSE(app->Event_CancelClose());
            closeWindows();
            startAgain();
            EXPECT_EQ(QDir::cleanPath(app->Prefs->FilePath.nativePath()), QDir::cleanPath(other))
                << "the next start opens the file handed over";
            File::FileLoaded = false;
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            auto back = withNotes(QStringLiteral("timing"));
            ASSERT_TRUE(back);
            EXPECT_FALSE(back->IsTiming());
            EXPECT_EQ(back->GetTimeUnrounded(), 1800);
            EXPECT_TRUE(withNotes(QStringLiteral("not yet saved"))) << "the unsaved work reached the file left";
        }
        app->mDupeAppDetector.reset();
    }
}

// S5, S7: how a shell names the file for a second copy: a path relative to
// the folder the second copy was started in, and a path whose folder is
// reached through "..". The first copy, started elsewhere, opens that very
// file.
TEST_F(TimersThroughTheFileCommands, ASecondCopyHandsOverTheFileAsAShellNamesIt) {
    auto web = loadNewFile();
    const QString other = otherFile(QStringLiteral("Other & Mine.bwd"), QStringLiteral("only in the other file"));
    QDir().mkpath(dir->path() + QStringLiteral("/sub"));
    const struct {
        const char* name;  // case id
        QString argument;
        QString workingFolder;
    } rows[] = {
        {"S5 relative to where the second copy started", QStringLiteral("Other & Mine.bwd"), dir->path()},
        {"S7 a path through ..", dir->path() + QStringLiteral("/sub/../Other & Mine.bwd"), TestHome::path()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(row.argument.toStdString());
        if (QDir::cleanPath(loadedPath()) != QDir::cleanPath(dataPath()))
            ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
        app->StartSingleInstance(QString());
        ASSERT_FALSE(app->IsSecondCopy());
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(row.workingFolder);
        second.start(TestFiles::binaryDir() + QStringLiteral("/Bellwick"), {row.argument});
        ASSERT_TRUE(second.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(waitUntil([&] { return QDir::cleanPath(loadedPath()) == QDir::cleanPath(other); }, 10000))
            << loadedPath().toStdString();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("only in the other file"), QStringLiteral("work")}));
        app->mDupeAppDetector.reset();
    }
}

// L6: the program started from a shell with a file named relative to that
// shell's folder: the file in use is that file wherever the next start is
// made from.
TEST_F(TimersThroughTheFileCommands, AFileNamedRelativeToTheLaunchFolderIsTheOneTheNextStartOpens) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in the other file"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir->path()));
    app->Event_OpenDocument(FolderItem(QStringLiteral("Other.bwd")));
    ASSERT_TRUE(QDir::setCurrent(before));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("only in the other file"), QStringLiteral("work")}));
    EXPECT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(other));
    EXPECT_FALSE(app->Event_CancelClose());
    closeWindows();
    startAgain();
    EXPECT_EQ(QDir::cleanPath(app->Prefs->FilePath.nativePath()), QDir::cleanPath(other));
}

// N4, W9: after a launch that could not open its file, each way of
// getting a file (a file handed over by the desktop or a second copy, the
// window's Open and New buttons) loads it, closes the no-file window and
// opens a main window on it; the next start opens that file.
TEST_F(TimersThroughTheFileCommands, AFileGotAfterAFailedLaunchEndsTheNoFileWindow) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in the other file"));
    const struct {
        const char* name;  // case id
        std::function<void(TimersThroughTheFileCommands&)> get;
        QString expected;  // a name in the test's folder
        QStringList notes;
    } rows[] = {
        {"N4 handed over", [&](TimersThroughTheFileCommands& t) { t.app->Event_OpenDocument(FolderItem(other)); },
         QStringLiteral("Other.bwd"), {QStringLiteral("only in the other file"), QStringLiteral("work")}},
        {"W9 the window's Open",
         [&](TimersThroughTheFileCommands& t) {
             t.dialogs.files = {FolderItem(other)};
             t.app->NoFileWindow->pbOpen_Action();
         },
         QStringLiteral("Other.bwd"), {QStringLiteral("only in the other file"), QStringLiteral("work")}},
        {"W9 the window's New",
         [&](TimersThroughTheFileCommands& t) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/Started Again.bwd"))};
             t.app->NoFileWindow->pbNew_Action();
         },
         QStringLiteral("Started Again.bwd"), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startOnScreen();
        app->Prefs->NewUser = false;
        app->Prefs->FilePath = FolderItem(dir->path() + QStringLiteral("/Gone.bwd"));
        app->Event_NewDocument();
        ASSERT_FALSE(File::FileLoaded);
        ASSERT_TRUE(app->NoFileWindow && app->NoFileWindow->isVisible());

        row.get(*this);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(File::FileLoaded);
        const QString expected = dir->path() + QLatin1Char('/') + row.expected;
        EXPECT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(expected));
        EXPECT_EQ(visibleNotes(), row.notes);
        EXPECT_FALSE(app->NoFileWindow->isVisible()) << "the no-file window stays over the file";
        EXPECT_EQ(liveMainTitles().size(), 1);
        EXPECT_FALSE(app->Event_CancelClose());
        closeWindows();
        startAgain();
        EXPECT_EQ(QDir::cleanPath(app->Prefs->FilePath.nativePath()), QDir::cleanPath(expected));
    }
}

// L7: a launch on a file in a folder the program may not write (told
// through the probe and the writer's failure, as a root user meets it on a
// read-only mount): the user is asked first; No leaves nothing loaded and
// the file as it was; Yes opens it, and the work done there is never
// reported saved: the quit tells the user, and the file on disk is the one
// the launch read.
TEST_F(TimersThroughTheFileCommands, ALaunchOnAFileThatCanNotBeWrittenAsksAndNeverClaimsASave) {
    loadNewFile();
    const QByteArray onDisk = bytesOf(dataPath());
    const struct {
        const char* name;  // case id
        Answer answer;
        bool loaded;
    } rows[] = {
        {"L7 No", Answer::No, false},
        {"L7 Yes", Answer::Yes, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startOnScreen();
        app->Prefs->NewUser = false;
        dialogs.asked.clear();
        dialogs.answers = {row.answer};
        File::SetWritableProbeForTests([](const FolderItem&) { return std::optional<bool>(false); });
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        app->Event_NewDocument();
        EXPECT_TRUE(askedAbout(QStringLiteral("Open Read-Only File?"))) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(bool(File::FileLoaded), row.loaded);
        EXPECT_EQ(app->NoFileWindow && app->NoFileWindow->isVisible(), !row.loaded);
        if (row.loaded) {
            addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 900, QStringLiteral("typed read-only"));
            dialogs.asked.clear();
        }
        app->Event_CancelClose();
        File::SetWritableProbeForTests({});
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        EXPECT_EQ(bytesOf(dataPath()), onDisk);
        if (row.loaded)
            EXPECT_FALSE(dialogs.asked.isEmpty()) << "the quit told nothing of the work it could not save";
    }
}

// N1: the new-document event raised again (a click on the Dock icon) while
// the first-run welcome still asks: one question, one file, one main window.
TEST_F(TimersThroughTheFileCommands, TheLaunchDocumentRaisedAgainWhileTheWelcomeAsks) {
    startOnScreen();
    app->Prefs->NewUser = true;
    int raisedInside = 0;
    dialogs.onQuestion = [&](const QString&) {
        if (raisedInside++ == 0) {
            app->Event_NewDocument();
            app->Event_NewDocument();
        }
    };
    dialogs.answers = {Answer::Alternate};  // "Start Empty File"
    app->Event_NewDocument();
    dialogs.onQuestion = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs.dialogs.size(), 1) << "one welcome";
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(QFile::exists(app->Prefs->FilePath.nativePath()));
    EXPECT_EQ(mainWindows().size(), 1);
    EXPECT_FALSE(app->Prefs->NewUser);
    EXPECT_EQ(visibleNotes(), QStringList()) << "an empty file, not the demonstration entries";
    app->Event_NewDocument();
    EXPECT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(mainWindows().size(), 1);
}

// N2: the new-document event raised again (a click on the Dock icon) while
// the launch's open of the data file asks its question: the file is read
// once, one question, one main window.
TEST_F(TimersThroughTheFileCommands, TheLaunchDocumentRaisedAgainWhileTheLaunchOpenAsks) {
    loadNewFile();
    File::CloseWithoutSaving(false);
    const struct {
        const char* name;  // case id
        const char* question;
        bool readOnly;
        const char* userName;
        Answer answer;
    } rows[] = {
        {"N2 a folder that can not be written", "Open Read-Only File?", true, "Ann Smith", Answer::Yes},
        {"N2 another person's file, opened as theirs", "Opening a file that belongs to Ann Smith.", false,
         "Bob Jones", Answer::Action},
        {"N2 another person's file, made mine", "Opening a file that belongs to Ann Smith.", false, "Bob Jones",
         Answer::Alternate},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startOnScreen();
        app->Prefs->NewUser = false;
        app->Prefs->UserName = QString::fromUtf8(row.userName);
        dialogs = ScriptedUserDialogs();
        int raised = 0;
        dialogs.onQuestion = [&](const QString& text) {
            if (!text.startsWith(QLatin1String(row.question)) || raised++ > 0)
                return;
            app->Event_NewDocument();
            app->Event_NewDocument();
            dialogs.answers.prepend(row.answer);
        };
        if (row.readOnly)
            File::SetWritableProbeForTests([](const FolderItem&) { return std::optional<bool>(false); });
        app->Event_NewDocument();
        File::SetWritableProbeForTests({});
        dialogs.onQuestion = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(raised, 1) << dialogs.asked.join("|").toStdString();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(dataPath()));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")}) << "read once";
        EXPECT_EQ(liveMainTitles().size(), 1);
        EXPECT_FALSE(app->NoFileWindow && app->NoFileWindow->isVisible());
        File::CloseWithoutSaving(false);
    }
}

// N5: a first run whose welcome still asks when a data file is handed over
// (double-clicked, or by a second copy): that file is the one worked on,
// whatever the welcome is answered, and it is what the next start opens,
// with no welcome again and the work done in it.
TEST_F(TimersThroughTheFileCommands, AFileHandedOverBehindTheWelcomeIsTheNextStartsFile) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Mine.bwd"), QStringLiteral("my hour"));
    File::CloseWithoutSaving(false);
    const struct {
        const char* name;  // case id
        Answer answer;
    } rows[] = {
        {"N5 then Start Empty File", Answer::Alternate},
        {"N5 then Start With Demo Entries", Answer::Action},
        {"N5 then Cancel", Answer::Cancel},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(dataPath());
        startOnScreen();
        app->Prefs->NewUser = true;
        dialogs = ScriptedUserDialogs();
        bool behind = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (behind || !text.startsWith(QLatin1String("Do you want to start")))
                return;
            behind = true;
            app->Event_OpenDocument(FolderItem(other));
            dialogs.answers = {row.answer};
        };
        app->Event_NewDocument();
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(behind);
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(other));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("done after"));
        EXPECT_FALSE(app->Event_CancelClose());
        closeWindows();

        startAgain();
        EXPECT_FALSE(app->Prefs->NewUser) << "the next start welcomes a user who has worked in a file";
        EXPECT_EQ(QDir::cleanPath(app->Prefs->FilePath.nativePath()), QDir::cleanPath(other));
        QStringList notes;
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("done after"), QStringLiteral("my hour"),
                                               QStringLiteral("work")}));
        // Mine.bwd as it was, for the next row.
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QStringLiteral("done after"))
                s->Delete(false, nullptr, false, false);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
    }
}

// N3, L4: a launch on a path that can not be read as data, whatever the
// user's rights (a folder in its place, garbage, a file cut before its
// records): nothing is loaded, the event raised again loads nothing, and
// the quit leaves the path exactly as it was, for the next start to try.
TEST_F(TimersThroughTheFileCommands, ALaunchOnAPathThatDoesNotReadLeavesItUntouched) {
    loadNewFile();
    const QByteArray whole = bytesOf(dataPath());
    File::CloseWithoutSaving(false);
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    const struct {
        const char* name;  // case id
        bool folder;
        QByteArray bytes;
    } rows[] = {
        {"L4 a folder where the data file was", true, QByteArray()},
        {"L4 garbage with CR LF and a NUL", false, QByteArray("\x00garbage\r\n=1+2\r\n", 16)},
        {"L4 the data file cut in its first line", false, whole.left(5)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir->path() + QStringLiteral("/Launch ") + QString::number(int(&row - rows)) + ".bwd";
        if (row.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            writeText(path + QStringLiteral("/inside.txt"), "kept");
        } else {
            writeText(path, row.bytes);
        }
        Shell launch;
        launch.Prefs = std::make_shared<Preferences_o>();
        launch.Init(Shell::Options{false});
        launch.Prefs->NewUser = false;
        launch.Prefs->FilePath = FolderItem(path);
        launch.Prefs->BackupPath = backupPath().toUtf8();
        launch.Event_NewDocument();
        EXPECT_FALSE(File::FileLoaded);
        ASSERT_TRUE(launch.NoFileWindow);
        EXPECT_TRUE(launch.NoFileWindow->isVisible());
        launch.Event_NewDocument();
        EXPECT_FALSE(File::FileLoaded) << "raised again, it loads nothing";
        EXPECT_FALSE(launch.Event_CancelClose());
        if (row.folder) {
            EXPECT_TRUE(QFileInfo(path).isDir());
            EXPECT_EQ(bytesOf(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
        } else {
            EXPECT_EQ(bytesOf(path), row.bytes) << "the file the launch refused was written";
        }
        EXPECT_EQ(QDir::cleanPath(launch.Prefs->FilePath.nativePath()), QDir::cleanPath(path));
        for (MainWindow* w : mainWindows())
            delete w;
        launch.ProjectKeeper->EraseAll();
        launch.CatKeeper->EraseAll();
        launch.SessionKeeper->EraseAll();
    }
}

}  // namespace
