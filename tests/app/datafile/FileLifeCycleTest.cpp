// Opening, saving, closing and erasing the working data file: the refusals
// and questions of an open, the order of erasing, and saves that fail.
#include "app/Shell.h"
#include "storage/datafile/FileChecks.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QLocale>

#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/wDebug.h"
#include "core/utils/UtilsFiles.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/HeaderReader.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/TimerKeeper.h"
#include "windows/support/Open_Quit_win.h"

#include <QAbstractButton>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// The bytes this process has taken from files and pipes so far, as the
// kernel counts them.
qint64 bytesReadSoFar() {
    // The kernel's rchar counter grows with each read call, even when the data comes from the page
    // cache, so a file that was just written still counts in full when it is read back. Reading
    // this file adds its own few bytes to the next result.
    QFile io(QStringLiteral("/proc/self/io"));
    // A count of -1 means there is no counter to read. Callers must check for it before
    // subtracting, or the difference means nothing.
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read to its end and then split. A line
    // such as "rchar: 4096" loses its six leading characters, then the blank, and gives 4096.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

using Answer = UserDialogs::Answer;

// Adds one helper to the fixture. The tests below share the fixture's folder, its app, and the
// dialogs object, which takes queued answers and records what was asked.
class LifeCycle : public LifeCycleFixture {
protected:
    // Another data file holding the same records, owned by owner.
    QString makeFileOwnedBy(const QString& name, const QString& owner) {
        // The records in memory are saved a second time under another path and another employee,
        // so a file must be loaded before the call. The save is checked with EXPECT because a
        // fatal ASSERT can't be used in a function that returns a value.
        const QString path = dir->path() + QLatin1Char('/') + name;
        File::SetCurrentEmployee(owner, QStringLiteral("XX"));
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        // The path goes back at once. Otherwise the app would go on treating the copy as its own
        // data file, and the later comparisons with dataPath() would fail.
        app->Prefs->FilePath = FolderItem(dataPath());
        File::SetCurrentEmployee(QString(), QString());
        return path;
    }
};

// ---- opening ----

TEST_F(LifeCycle, OpenRefusesOrAsksBeforeAnythingIsClosed) {
    // A file must be open beforehand, since the point is that a refused open leaves it alone. It
    // brings exactly one session, which the last check of each row counts.
    loadNewFile();
    const QString bobs = makeFileOwnedBy(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"));
    const FolderItem trash = Utils::GetTrashFolder();
    // QFile::copy creates no folders, so the Trash's files folder has to exist before the copy is
    // put there.
    QDir().mkpath(trash.nativePath() + QStringLiteral("/files"));
    const QString trashed = trash.nativePath() + QStringLiteral("/files/Work.bwd");
    QFile::copy(dataPath(), trashed);
    // One attempt to open a file: which file, the two conditions that can stand in the way, the
    // answers queued for the dialogs, and the question expected.
    struct Row {
        const char* name;
        QString file;
        bool cloud;
        bool readOnly;
        QList<Answer> answers;
        const char* question;  // start of the question asked, or ""
    };
    // Bob's file appears in three rows on purpose. The last row shows that it raises the owner
    // question, so the silence of the cloud row proves that the cloud refusal comes before that
    // question.
    const Row rows[] = {
        {"cloud sync on", bobs, true, false, {}, ""},
        {"missing", dir->path() + QStringLiteral("/gone.bwd"), false, false, {}, ""},
        {"in the Trash", trashed, false, false, {}, "Your data file is in the Trash/Recycle Bin."},
        {"read-only folder, No", bobs, false, true, {Answer::No}, "Open Read-Only File?"},
        {"other owner, Cancel", bobs, false, false, {Answer::Cancel}, "Opening a file that belongs to Bob Jones."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Questions and answers outlast a row. Without clearing them, a question from an earlier
        // row could satisfy or spoil the check of this one.
        dialogs.asked.clear();
        dialogs.answers = row.answers;
        app->Prefs->WinPrefSyncCloud = row.cloud;
        // The folder itself stays writable; only the probe's answer is replaced. This gives the
        // same result whatever rights the account running the tests has.
        if (row.readOnly)
            File::SetWritableProbeForTests([](const FolderItem&) { return std::optional<bool>(false); });
        EXPECT_FALSE(File::OpenThisDocument(FolderItem(row.file)));
        // Both conditions are taken back before the checks. A probe left over from the read-only
        // row would bring up that question in the next row too, where Cancel is meant for the
        // owner question.
        File::SetWritableProbeForTests({});
        app->Prefs->WinPrefSyncCloud = false;
        // A row without a question demands that nothing at all was asked, which is stricter than
        // the absence of one particular text.
        if (QString::fromLatin1(row.question).isEmpty())
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join("|").toStdString();
        else
            EXPECT_TRUE(askedAbout(QString::fromLatin1(row.question))) << dialogs.asked.join("|").toStdString();
        // Nothing changed: the loaded file, its records and its path.
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(sessionCount(), 1);
    }
}

// The folder beside the Trash has a name that begins with the Trash's full path: for a Trash at
// /t/Trash it is /t/Trash-old. A plain starts-with comparison would count /t/Trash-old/a.bwd as
// inside, so the match must end at a folder boundary.
TEST_F(LifeCycle, TrashIsAWholeFolderNotAPieceOfText) {
    const FolderItem trash = Utils::GetTrashFolder();
    QDir().mkpath(trash.nativePath() + QStringLiteral("/files"));
    const QString beside = trash.nativePath() + QStringLiteral("-old");
    QDir().mkpath(beside);
    struct Row {
        QString path;
        bool inside;
    };
    const Row rows[] = {{trash.nativePath() + QStringLiteral("/files/a.bwd"), true},
                        {beside + QStringLiteral("/a.bwd"), false},
                        {dataPath(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // The files are really written, as the link below needs the one from the first row as its
        // target. The third row puts an "x" at dataPath(), which is harmless because this test
        // loads no data file.
        writeText(row.path, "x");
        EXPECT_EQ(File::IsInTrash(FolderItem(row.path), trash), row.inside);
    }
    // A link into the Trash counts by where it leads.
    const QString link = dir->path() + QStringLiteral("/link.bwd");
    // On this platform QFile::link makes a symbolic link. Its own path lies outside the Trash, so
    // only following it can give true.
    QFile::link(trash.nativePath() + QStringLiteral("/files/a.bwd"), link);
    EXPECT_TRUE(File::IsInTrash(FolderItem(link), trash));
}

// An empty memberAfter means the team members keep their names, which is checked by looking for
// Carl. A name there means each member must carry it after the open.
TEST_F(LifeCycle, OwnerDecidesTheQuestionAndWhoseSessionsTheyBecome) {
    struct Row {
        const char* name;
        QString owner;
        QList<Answer> answers;
        bool asked;
        QString memberAfter;  // the name of every team member after the open
    };
    // The current user is Ann Smith, so the first row shows that owners are compared without
    // regard to case. A Template file asks nothing, yet its sessions become the user's. For Bob's
    // file the answer decides: Action opens it as it is, Alternate takes the sessions over.
    const Row rows[] = {
        {"own file, other letter case", QStringLiteral("ann SMITH"), {}, false, QString()},
        {"Template", QStringLiteral("Template"), {}, false, QStringLiteral("Ann Smith")},
        {"other owner, Open", QStringLiteral("Bob Jones"), {Answer::Action}, true, QString()},
        {"other owner, Make This My File", QStringLiteral("Bob Jones"), {Answer::Alternate}, true,
         QStringLiteral("Ann Smith")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Carl's session makes the takeover visible. With a single member, renaming just the owner
        // would look the same as renaming everyone. It also brings the number of sessions to two,
        // one from loading and this one, and both must survive the open.
        auto web = loadNewFile();
        // A session of a second team member.
        auto carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        addSession(web, 60, QStringLiteral("Carl's"))->SetEmployee(carl);
        const QString other = makeFileOwnedBy(QStringLiteral("Other.bwd"), row.owner);
        dialogs.asked.clear();
        dialogs.answers = row.answers;
        // The remaining checks look at the opened file, so they make sense only if the open
        // succeeded; ASSERT ends the test here otherwise.
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to")), row.asked);
        EXPECT_EQ(loadedPath(), other);
        EXPECT_EQ(sessionCount(), 2);
        if (!row.memberAfter.isEmpty()) {
            for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
                EXPECT_EQ(m->GetName(), row.memberAfter);
        } else {
            EXPECT_TRUE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Carl Doe")));
        }
        // Each row starts again from an empty app, so that Carl and the renamed members of one row
        // don't reach the next.
        File::EraseAllData();
    }
}

// The dialogs object answers without showing a window but keeps what it was given. A real message
// box is then built from that record, so the captions and texts are checked as the user would see
// them.
TEST_F(LifeCycle, OwnerQuestionOffersOpenMakeThisMyFileAndCancel) {
    loadNewFile();
    const QString bobs = makeFileOwnedBy(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"));
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(File::OpenThisDocument(FolderItem(bobs)));
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    const auto box = UserDialogs::MakeMessageBox(dialogs.dialogs[0]);
    QStringList captions;
    for (auto* b : box->buttons())
        captions << b->text();
    EXPECT_EQ(captions.size(), 3);
    EXPECT_TRUE(captions.contains(QStringLiteral("Open")) && captions.contains(QStringLiteral("Make This My File")));
    // The default button is the one that Return presses. Here it opens the file and leaves its
    // sessions with their owner, rather than taking them over.
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Open"));
    EXPECT_EQ(box->text(), QStringLiteral("Opening a file that belongs to Bob Jones."));
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("You may view and modify Bob Jones's sessions.")));
    // Saves a picture of the box when the variable names a folder. No check depends on it.
    if (qEnvironmentVariableIsSet("BELLWICK_SHOTS")) {
        box->show();
        box->grab().save(qEnvironmentVariable("BELLWICK_SHOTS") + QStringLiteral("/owner-question.png"));
    }
}

TEST_F(LifeCycle, ReadOnlyFolderOpensAfterYes) {
    loadNewFile();
    // The owner is the current user, so no owner question comes up and the single queued answer
    // can only go to the read-only question. The probe is replaced after this save, not before it.
    const QString bobs = makeFileOwnedBy(QStringLiteral("Mine.bwd"), QStringLiteral("Ann Smith"));
    File::SetWritableProbeForTests([](const FolderItem&) { return std::optional<bool>(false); });
    dialogs.answers = {Answer::Yes};
    EXPECT_TRUE(File::OpenThisDocument(FolderItem(bobs)));
    EXPECT_EQ(loadedPath(), bobs);
}

// The lines are read in the order version, marker, owner. Version 13.5 gives no owner and leaves a
// warning, 13.7 itself is already new enough, and a wrong marker gives no owner even with a good
// version. An empty name here means that no owner could be told.
TEST_F(LifeCycle, OldFormatOwnerIsNotAskedAbout) {
    const QString old = dir->path() + QStringLiteral("/old.bwd");
    writeText(old, "13.5\nBellwickDataFile\nBob Jones\nBJ\n");
    LogCapture log;
    EXPECT_EQ(File::GetUserName(FolderItem(old)), QString());
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("Getusername lower than 13.7.")));
    writeText(old, "13.7\nBellwickDataFile\nBob Jones\nBJ\n");
    EXPECT_EQ(File::GetUserName(FolderItem(old)), QStringLiteral("Bob Jones"));
    writeText(old, "13.7\nSomethingElse\nBob Jones\nBJ\n");
    EXPECT_EQ(File::GetUserName(FolderItem(old)), QString());
}

// The owner is read as the file holds it: a name that looks like a comment
// comes back whole, and a file cut before its owner belongs to no one.
TEST_F(LifeCycle, TheOwnerIsReadAsWrittenAndACutFileHasNone) {
    const QString file = dir->path() + QStringLiteral("/owner.bwd");
    // Stored text is escaped: in "#^!##Bob^rJones" the "^!" vanishes, which leaves "###Bob", and
    // "^r" becomes a line break. The escape keeps a name from looking like a "###" line in the
    // file. "NIL" must come back as those three letters, not as an empty name.
    const struct {
        const char* row;
        QByteArray text;
        QString owner;
    } rows[] = {{"a name with a comment mark and a line break", "24\nBellwickDataFile\n#^!##Bob^rJones\nBJ\n",
                 QStringLiteral("###Bob\nJones")},
                {"a stored NIL", "24\nBellwickDataFile\nNIL\nNI\n", QStringLiteral("NIL")},
                {"cut before the owner", "24\nBellwickDataFile\n", QString()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        writeText(file, r.text);
        EXPECT_EQ(File::GetUserName(FolderItem(file)), r.owner);
    }
}

// A file whose first lines never end (100 MB without a line break here) is
// refused as no data file from its first bytes, through the whole opening
// path (the owner's name, then the read): it is never read whole.
TEST_F(LifeCycle, AFileWhoseFirstLineNeverEndsIsRefusedFromItsFirstBytes) {
    loadNewFile();
    // The first row never gets past the version. The second has a good version and the right
    // marker text, but the marker's line runs on, so the limit has to hold for each line of the
    // head and not just the first.
    const struct {
        const char* name;
        QByteArray head;
    } rows[] = {
        {"the version's line", "24"},
        {"the marker's line", "24\nBellwickDataFile"},
    };
    const QString huge = dir->path() + QStringLiteral("/huge.bwd");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // truncate lengthens the file with zero bytes. None of them is a line feed, so the line
        // begun by the head goes on to the end of the file.
        writeText(huge, row.head);
        // The rest of the line is a hole: 100 MB that take no room on disk.
        ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 100LL * 1024 * 1024), 0);
        fileMessages.clear();
        // The counter is taken right before and right after the open, so that the writing and
        // setting up above stay out of the difference.
        const qint64 before = bytesReadSoFar();
        ASSERT_GE(before, 0);
        EXPECT_FALSE(File::OpenThisDocument(FolderItem(huge)));
        const qint64 read = bytesReadSoFar() - before;
        // Reading the file whole would add 104857600 bytes. The bound is a multiple of the header
        // reader's own limit, which leaves room for reading the head more than once and for
        // reading the counter.
        EXPECT_LT(read, 3 * HeaderReader::kReadLimit) << "bytes read";
        // The whole list is compared, so the user must be told exactly once although the head is
        // looked at in more than one step.
        EXPECT_EQ(fileMessages, QStringList{QStringLiteral("That file is not a valid Bellwick file.")});
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
    }
}

// The copy is cut in the middle of a session's text. Its head is intact, so the open gets past the
// early refusals and fails only while reading records, when simply leaving the old data alone may
// no longer be enough. Both sessions must be there afterwards: the one from loading and the one
// added here.
TEST_F(LifeCycle, AFailedReadGivesTheUserTheOldDataBack) {
    auto web = loadNewFile();
    addSession(web, 120, QStringLiteral("saved before the open"));
    ASSERT_TRUE(File::SaveFile());
    const QString broken = dir->path() + QStringLiteral("/broken.bwd");
    const QByteArray whole = bytesOf(dataPath());
    writeText(broken, whole.left(whole.indexOf("saved before the open")));
    EXPECT_FALSE(File::OpenThisDocument(FolderItem(broken)));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(sessionCount(), 2);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web")));
}

// ---- erasing ----

class FailingTimerKeeper : public TimerKeeper {
public:
    // Stands in for a step that fails partway through erasing. TimerKeeper is the 14th of 21
    // steps, so there are steps before and after it to look at.
    void EraseAll() override { throw IOException(QStringLiteral("disk went away")); }
};

// The observer notes each step by name. The full list shows both the order and that the seven
// steps after the failing one still run. The exception reaches the caller only once they are done,
// so a caller that catches it finds the app emptied.
TEST_F(LifeCycle, ErasingRunsEveryStepInOrderEvenPastAFailure) {
    loadNewFile();
    // The client belongs to a keeper erased after the failing step. If erasing stopped at the
    // exception, it would still be there.
    app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    QStringList steps;
    File::SetEraseObserverForTests([&](const QString& step) { steps << step; });
    // Two windows are open so that closing can be told apart: an ordinary window must go, while
    // the debug window stays.
    QWidget document;
    document.show();
    wDebug debugWindow;
    debugWindow.show();
    // Swapped in after loading, so that only the erasing meets the failing keeper.
    app->TimerKeeper = std::make_shared<FailingTimerKeeper>();
    EXPECT_THROW(File::EraseAllData(), IOException);
    EXPECT_EQ(steps, (QStringList{"StopThreads", "CloseAllWindows", "ProjectKeeper", "CatKeeper", "CalendarKeeper",
                                  "SessionBroadcaster", "SessionKeeper", "EmployeeKeeper", "Prefs", "CurrentFile",
                                  "SyncKeyKeeper", "DeletedItems", "ChangeKeeper", "TimerKeeper", "Dravik",
                                  "RecentProjects", "ClientKeeper", "SyncKeeper", "GlobalMenu", "IdleKeeper",
                                  "ThreadKeeper"}));
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("File.EraseAllData TimerKeeper")));
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), 0);
    EXPECT_EQ(sessionCount(), 0);
    EXPECT_TRUE(app->ClientKeeper->GetAll().empty()) << "steps after the failure still ran";
    EXPECT_FALSE(document.isVisible());
    EXPECT_TRUE(debugWindow.isVisible());
}

// With the quitting flag set, erasing clears FileLoaded and does nothing else: no step is reported
// and the session stays in memory. The flag is set after loading, so there is something that could
// have been erased.
TEST_F(LifeCycle, ErasingWhileQuittingOnlyMarksTheFileClosed) {
    loadNewFile();
    QStringList steps;
    File::SetEraseObserverForTests([&](const QString& step) { steps << step; });
    app->SetQuiting();
    File::EraseAllData();
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(sessionCount(), 1);
}

TEST_F(LifeCycle, TemporaryFilesGoToTheTrashAndTheDataFileStays) {
    // The data file's own name begins like a temporary file's. Only being the current FilePath
    // saves it, so the path must be set before the removal runs.
    app->Prefs->FilePath = FolderItem(dir->path() + QStringLiteral("/Bellwick Temp data.bwd"));
    // The lower-case name shows that the match ignores case, and Notes.txt that other files in the
    // folder are left alone.
    const QStringList names = {"Bellwick Temp data.bwd", "Bellwick Temp 1", "bellwick temp 2", "Notes.txt"};
    for (const QString& n : names)
        writeText(dir->path() + QLatin1Char('/') + n, "x");
    LogCapture log;
    File::RemoveTempFiles();
    EXPECT_TRUE(QFile::exists(dir->path() + QStringLiteral("/Bellwick Temp data.bwd")));
    EXPECT_TRUE(QFile::exists(dir->path() + QStringLiteral("/Notes.txt")));
    EXPECT_FALSE(QFile::exists(dir->path() + QStringLiteral("/Bellwick Temp 1")));
    EXPECT_FALSE(QFile::exists(dir->path() + QStringLiteral("/bellwick temp 2")));
    const QString trashFiles = Utils::GetTrashFolder().nativePath() + QStringLiteral("/files/");
    // Being gone from the folder isn't enough. The file has to turn up in the Trash, where the
    // user can still get it back.
    EXPECT_TRUE(QFile::exists(trashFiles + QStringLiteral("Bellwick Temp 1")));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Ignored Notes.txt")));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Removed Bellwick Temp 1")));
}

// ---- saving and closing ----

TEST_F(LifeCycle, SaveWithPreferencesWritesOnlyWhatIsDue) {
    // The first four flags set the scene, result is what the call returns, and the last three say
    // which of the files it writes.
    struct Row {
        const char* name;
        bool loaded, dontSave, cloud, quitting;
        bool result;
        bool dataWritten, backups, timersWritten;
    };
    // The result isn't the same as "data written": with cloud sync on, the data file is skipped
    // and the answer is still true. Quitting writes the data and the timers but makes no backup.
    // With saving off or no file loaded, nothing is written and the answer is false.
    const Row rows[] = {
        {"plain", true, false, false, false, true, true, true, true},
        {"saving off", true, true, false, false, false, false, false, false},
        {"cloud sync on", true, false, true, false, true, false, true, true},
        {"no file loaded", false, false, false, false, false, false, false, false},
        {"quitting", true, false, false, true, true, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework sets the fixture up once per test, not per row. It is rebuilt by hand
        // because the quitting flag, DontSave and the backups of one row would otherwise decide
        // the next.
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        // Added after the file was written by loading, so "fresh" on disk can only come from the
        // save under test.
        addSession(web, 60, QStringLiteral("fresh"));
        File::FileLoaded = row.loaded;
        File::DontSave = row.dontSave;
        app->Prefs->WinPrefSyncCloud = row.cloud;
        if (row.quitting)
            app->SetQuiting();
        // Only the difference counts, as loading may already have written the timers.
        const int writesBefore = app->TimerKeeper->Writes;
        EXPECT_EQ(File::SaveFileAndPrefs(), row.result);
        EXPECT_EQ(bytesOf(dataPath()).contains("fresh"), row.dataWritten);
        EXPECT_EQ(!backups().isEmpty(), row.backups);
        EXPECT_EQ(app->TimerKeeper->Writes > writesBefore, row.timersWritten);
    }
}

// Preferences that can't be written (a folder stands where the file goes):
// the save says so and answers false, the data file is saved all the same,
// and a close asks nothing about the data file, which is on disk.
TEST_F(LifeCycle, PreferencesThatCanNotBeWrittenAreToldAndTheDataIsStillSaved) {
    auto web = loadNewFile();
    const QString prefsPath = app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    // A file can't take the place of a folder, so the write fails even for an account that may
    // write anywhere. The old file has to go first, or the folder couldn't be made under its name.
    QFile::remove(prefsPath);
    ASSERT_TRUE(QDir().mkpath(prefsPath));
    addSession(web, 60, QStringLiteral("fresh"));
    const int timerWrites = app->TimerKeeper->Writes;
    // The return value covers the preferences too, so on its own it can't tell whether the data is
    // on disk. The flag does, and here the two differ: false for the whole, true for the data
    // file.
    bool dataFileSaved = false;
    EXPECT_FALSE(File::SaveFileAndPrefs(&dataFileSaved));
    EXPECT_TRUE(dataFileSaved);
    EXPECT_TRUE(bytesOf(dataPath()).contains("fresh"));
    EXPECT_GT(app->TimerKeeper->Writes, timerWrites) << "the recent timers are still written";
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].message, Preferences_o::kNotWrittenMessage);
    EXPECT_TRUE(dialogs.dialogs[0].explanation.contains(prefsPath));

    // A further change gives the close something new to write, so its save can be told from the
    // one above.
    addSession(web, 60, QStringLiteral("before the close"));
    EXPECT_TRUE(File::SaveAndClose(false));
    EXPECT_FALSE(askedAbout(QStringLiteral("Your data could not be saved.")));
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_TRUE(bytesOf(dataPath()).contains("before the close"));
    QDir(prefsPath).removeRecursively();
}

TEST_F(LifeCycle, CloseStopsTimersNotesTheIdleMomentSavesAndErases) {
    // The session starts with no time and is still running when the close begins. It has to be
    // stopped before the data is saved and erased, and is asked through the variable held here
    // because the keeper has no sessions left afterwards.
    auto web = loadNewFile();
    auto running = addSession(web, 0, QStringLiteral("running"));
    running->StartTiming(false);
    advance(600);
    ASSERT_TRUE(File::SaveAndClose());
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_EQ(sessionCount(), 0);
    EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904, qint64(Date::now().TotalSeconds()));
    EXPECT_FALSE(running->IsTiming());
    EXPECT_TRUE(bytesOf(dataPath()).contains("running"));
}

// A save that fails (read-only folder, full disk) never lets closing erase
// the data: the user retries, moves the file, or lets it go.
TEST_F(LifeCycle, AFailedSaveBeforeClosingAsksAndKeepsTheData) {
    // Closing is allowed in just two rows: the user gives up the change, or saves it elsewhere.
    // Cancel leaves the file open.
    struct Row {
        const char* name;
        bool readOnlyFolder;  // else a full disk
        QList<Answer> answers;
        bool closed;
        bool savedSomewhere;
    };
    const Row rows[] = {
        {"read-only folder, cancel", true, {Answer::Cancel}, false, false},
        {"full disk, cancel", false, {Answer::Cancel}, false, false},
        {"full disk, close without saving", false, {Answer::Other}, true, false},
        {"read-only folder, move the file", true, {Answer::Alternate}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        const QByteArray onDisk = bytesOf(dataPath());
        addSession(web, 60, QStringLiteral("unsaved change"));
        // Nothing can create a file in /sys, whatever the account's rights, so it serves as the
        // read-only folder. The full disk is played by making the writer fail while it writes the
        // data.
        if (row.readOnlyFolder)
            app->Prefs->FilePath = FolderItem(QStringLiteral("/sys/Work.bwd"));
        else
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        dialogs.answers = row.answers;
        // The place the file dialog will give when asked. It matters only in the row that moves
        // the file; in the others nothing may appear there.
        const QString movedTo = dir->path() + QStringLiteral("/Moved.bwd");
        dialogs.files = {FolderItem(movedTo)};
        const bool closed = File::SaveAndClose(true);
        // Switched off before any check, so that a failing check or the next row never meets a
        // writer that is still set to fail.
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        EXPECT_EQ(closed, row.closed);
        EXPECT_TRUE(askedAbout(QStringLiteral("Your data could not be saved.")));
        // Holds for each row, even the two that close: a failed save must not leave a partly
        // written file in place of the old one.
        EXPECT_EQ(bytesOf(dataPath()), onDisk) << "the file on disk is the old one";
        if (!row.closed) {
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_EQ(sessionCount(), 2) << "the data in memory survives";
        }
        EXPECT_EQ(bytesOf(movedTo).contains("unsaved change"), row.savedSomewhere);
    }
}

TEST_F(LifeCycle, SaveAsFailureKeepsTheOldPlace) {
    // No file is queued for the dialog, which stands for the user cancelling it.
    loadNewFile();
    // Cancelled: nothing changes.
    EXPECT_FALSE(File::SaveAs(QString()));
    EXPECT_EQ(loadedPath(), dataPath());
    // A place whose save fails: told, and the old place stays.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::Rename);
    dialogs.files = {FolderItem(dir->path() + QStringLiteral("/New.bwd"))};
    EXPECT_FALSE(File::SaveAs(QString()));
    EXPECT_TRUE(askedAbout(QStringLiteral("Your file could not be saved to that location.")));
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_FALSE(QFile::exists(dir->path() + QStringLiteral("/New.bwd")));
}

// Without CurrentFile the data in memory is incomplete, and saving it would replace a whole file
// with one that lacks the record. The save has to refuse before it touches the disk.
TEST_F(LifeCycle, ASaveWithoutTheFileRecordWritesNothing) {
    loadNewFile();
    const QByteArray onDisk = bytesOf(dataPath());
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("not whole"));
    // This copy keeps the record alive while the app lets go of it, so that it can be put back
    // before the last save.
    const auto record = app->CurrentFile;
    app->CurrentFile.reset();
    LogCapture log;
    EXPECT_FALSE(File::SaveFile());
    app->CurrentFile = record;
    EXPECT_EQ(bytesOf(dataPath()), onDisk);
    EXPECT_TRUE(log.debugLog().join(QLatin1Char('\n')).contains(QStringLiteral("nothing was written")));
    EXPECT_TRUE(File::SaveFile()) << "whole again, it saves";
}

TEST_F(LifeCycle, QuitWithoutSavingWritesNothingMore) {
    loadNewFile();
    const QByteArray onDisk = bytesOf(dataPath());
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    addSession(web, 60, QStringLiteral("never written"));
    // Passing true gives up the unsaved change. The close event that follows is the one that saves
    // in the next test; here it must neither write nor ask.
    File::QuitNow(true);
    EXPECT_TRUE(app->IsQuiting());
    app->Event_CancelClose();
    EXPECT_EQ(bytesOf(dataPath()), onDisk);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(LifeCycle, QuitWithAFullDiskAsksAndSavesOnRetry) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("written at quit"));
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    // The disk has room again by the time the user answers.
    dialogs.onQuestion = [](const QString&) {
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    };
    dialogs.answers = {Answer::Action};
    app->Event_CancelClose();
    EXPECT_TRUE(askedAbout(QStringLiteral("Your data could not be saved.")));
    EXPECT_TRUE(bytesOf(dataPath()).contains("written at quit"));
    EXPECT_FALSE(File::FileLoaded);
}

// The line named is the one on or before which the read stopped: the line
// before the read position, in digit groups of three.
TEST_F(LifeCycle, ReadErrorNamesTheLineBeforeTheReadPosition) {
    // Without the fixture's own asker the read error goes to the dialogs object, where its text
    // and captions can be checked.
    File::SetAskerForTests({});
    const QString broken = dir->path() + QStringLiteral("/long.bwd");
    loadNewFile();
    const QByteArray whole = bytesOf(dataPath());
    // The file keeps its head up to the first project, then gets 1500 padding lines and a project
    // that breaks off after its name. The padding pushes the line number past 1000, so that the
    // digit grouping shows.
    QByteArray text = whole.left(whole.indexOf("###Project"));
    for (int i = 0; i < 1500; ++i)
        text += "### padding\n";
    text += "###Project 1\nWeb\n";
    writeText(broken, text);
    // The read stops at the end of the text, so the number of line breaks is its position. With a
    // head of 40 lines that is 40 + 1500 + 2 = 1542, and the message names the line before it,
    // "1,541".
    const qint64 lastLineRead = text.count('\n');
    ASSERT_GT(lastLineRead, 1500);
    // ReadFile is called directly here, without the opening path around it, so the loaded records
    // are cleared by hand first.
    File::EraseAllData();
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(File::ReadFile(broken, ImportStyle(), false));
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    // Then where the damaged file is.
    EXPECT_TRUE(dialogs.dialogs[0].explanation.startsWith(
        QStringLiteral("The error occured on or before line: ") + QLocale(QLocale::English).toString(lastLineRead - 1) +
        QStringLiteral("\n\nThe file is ") + broken))
        << dialogs.dialogs[0].explanation.toStdString();
}

TEST_F(LifeCycle, ReadErrorOffersTheBackupsAndTheFile) {
    File::SetAskerForTests({});
    const QString broken = dir->path() + QStringLiteral("/broken.bwd");
    loadNewFile();
    const QByteArray whole = bytesOf(dataPath());
    writeText(broken, whole.left(whole.indexOf("###Project")) + "###Project 1\nWeb\n");
    File::EraseAllData();
    // One answer for each of the two reads below: the first opens the backups folder, the second
    // shows the damaged file. Each read must ask once and use up one answer.
    dialogs.answers = {Answer::Action, Answer::Alternate};
    ImportStyle style;
    EXPECT_FALSE(File::ReadFile(broken, style, false));
    File::EraseAllData();
    EXPECT_FALSE(File::ReadFile(broken, style, false));
    ASSERT_EQ(dialogs.dialogs.size(), 2);
    EXPECT_EQ(dialogs.dialogs[0].actionCaption, QStringLiteral("Show Backups"));
    EXPECT_EQ(dialogs.dialogs[0].alternateCaption, QStringLiteral("Show Data File"));
    EXPECT_TRUE(dialogs.dialogs[0].explanation.startsWith(QStringLiteral("The error occured on or before line: ")));
    // Exact lists, so each button does its own job and nothing more.
    EXPECT_EQ(shell.openedFolders, QStringList{backupPath()});
    EXPECT_EQ(shell.revealedFiles, QStringList{broken});
}

// Another program rewrites the data file after it was read (a second
// machine on a shared folder, a sync tool, an editor). Neither the automatic
// save nor Save writes over that version unseen: it is kept in the backups
// and the user is asked; leaving it keeps this program's data there too.
TEST_F(LifeCycle, ASaveNeverWritesOverAFileAnotherProgramChanged) {
    // Both ways of saving are crossed with both answers, since the automatic save must be as
    // careful as the one the user asks for.
    const struct {
        const char* name;
        bool autoSave;
        bool replace;
    } rows[] = {
        {"auto-save, replace it", true, true},
        {"auto-save, leave it", true, false},
        {"Save, replace it", false, true},
        {"Save, leave it", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 120, QStringLiteral("typed here"));
        // Marks the data as changed, so that the automatic save has something to do.
        app->FileKeeper->SetDirty();
        // The other program's save: a whole new file put in place by
        // another process, a little later.
        const QString theirs = dir->path() + QStringLiteral("/theirs.bwd");
        // A file that reads like the loaded one except for the replaced word, so either version
        // can be recognised by its content.
        writeText(theirs, bytesOf(dataPath()).replace("work", "THEIR VERSION"));
        // Both paths are in one folder, so mv simply renames: the data file becomes a different
        // file rather than the same one with new content.
        ASSERT_EQ(QProcess::execute(QStringLiteral("mv"), {theirs, dataPath()}), 0);
        QFile moved(dataPath());
        ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
        // The save under test may come within the same clock tick as the load. Five seconds ahead
        // makes the times differ even where file times are coarse.
        ASSERT_TRUE(moved.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        moved.close();
        const QByteArray otherVersion = bytesOf(dataPath());

        // Sets the answer before the save, as the question is put while the save is still running.
        answerFileQuestions = row.replace;
        fileMessages.clear();
        // The automatic save gives no result to check here, so its effect is judged from the files
        // below. Save returns true only if it really wrote the data file.
        if (row.autoSave)
            app->FileKeeper->SaveChangesIfNeeded();
        else
            EXPECT_EQ(File::SaveFile(), row.replace);
        ASSERT_EQ(fileMessages.size(), 1) << fileMessages.join("|").toStdString();
        EXPECT_TRUE(fileMessages[0].contains(QStringLiteral("was changed by another program")));

        // This backup is expected with either answer: the other program's version is kept before
        // the user's choice can overwrite it.
        const QStringList kept = QDir(backupPath()).entryList({QStringLiteral("Work (Changed Elsewhere AutoBackup)*")});
        ASSERT_EQ(kept.size(), 1) << backups().join("|").toStdString();
        EXPECT_EQ(bytesOf(backupPath() + QLatin1Char('/') + kept[0]), otherVersion);
        if (row.replace) {
            EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
        } else {
            EXPECT_EQ(bytesOf(dataPath()), otherVersion) << "the other version stays where it is";
            const QStringList ours =
                QDir(backupPath()).entryList({QStringLiteral("Work (Unsaved Bellwick Data AutoBackup)*")});
            ASSERT_EQ(ours.size(), 1);
            EXPECT_TRUE(bytesOf(backupPath() + QLatin1Char('/') + ours[0]).contains("typed here"));
            // A backup doesn't count as a save. If the flag were cleared, the automatic save would
            // take the changes as written and they would never reach the data file.
            EXPECT_TRUE(app->FileKeeper->Dirty) << "the changes are still to be saved";
        }
        // Once saved over, the next save writes without asking again.
        if (row.replace) {
            // Replacing the file must also renew what the app remembers about it. Otherwise its
            // own write would look like another program's, and each later save would ask again.
            fileMessages.clear();
            addSession(web, 60, QStringLiteral("later"));
            EXPECT_TRUE(File::SaveFile());
            EXPECT_TRUE(fileMessages.isEmpty());
        }
    }
}

}  // namespace

namespace {

// A saved file whose version line another program changed: a version that is
// no finite number is no frame of ours, and the file open stays open.
TEST_F(LifeCycle, AVersionLineThatIsNoFiniteNumberIsNoDataFile) {
    // This file stays loaded through all the rows, so each of them also shows that a refused open
    // leaves it untouched.
    loadNewFile();
    const QByteArray whole = bytesOf(dataPath());
    // Starts at the first line break and includes it, so joining a version to it gives the saved
    // file with nothing but the version line changed. A refusal can then have no other cause.
    const QByteArray rest = whole.mid(whole.indexOf('\n'));
    const QString path = dir->path() + QStringLiteral("/version.bwd");
    // These are texts that a lenient number parser accepts. NaN is false in every ordering
    // comparison, so a check for "too old" or "too new" alone would let it pass. "0x18" would be
    // read as 24, so it has to be refused for its form and not for its value.
    const struct {
        const char* name;
        QByteArray version;
    } rows[] = {
        {"nan", "nan"},
        {"NaN with blanks", " NaN "},
        {"infinity", "inf"},
        {"minus infinity", "-inf"},
        {"hexadecimal", "0x18"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(path, row.version + rest);
        fileMessages.clear();
        EXPECT_FALSE(File::OpenThisDocument(FolderItem(path)));
        // Joining the list makes the check cover the number of messages as well: a second one
        // would add a bar and more text.
        EXPECT_EQ(fileMessages.join(u'|').toStdString(), "That file is not a valid Bellwick file.");
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(sessionCount(), 1);
    }
}

}  // namespace
