// File > Move File and File > New where the data file and the new place lie
// on different file systems (the disk and a memory file system): the old
// file cannot simply be renamed into place, so each write is a copy. The new
// place may be small and fill up part way, or stop taking writes between the
// user's answer and the write. Whatever happens, the records are whole in the
// file the preferences name, a failure is told as one, and a file the command
// did not finish writing never takes the place of one that was whole.
#include "tests/app/journal/JournalFixture.h"
#include "tests/support/ImmutableMark.h"
#include "tests/support/FileSizeLimit.h"

#include "settings/Preferences_o.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using Answer = UserDialogs::Answer;

dev_t deviceOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

// A memory file system of a few pages mounted over a folder for the
// object's life (the tests run as the superuser; elsewhere it is not held).
class SmallTmpfs {
public:
    SmallTmpfs(QString path, int kib) : path_(std::move(path)), options_(QStringLiteral("size=%1k").arg(kib).toUtf8()) {
        QDir().mkpath(path_);
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, options_.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool setReadOnly(bool ro) const {
        const unsigned long flags = MS_REMOUNT | (ro ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(path_).constData(), nullptr, flags, options_.constData()) == 0;
    }
    const QString& path() const { return path_; }

private:
    QString path_;
    QByteArray options_;
    bool mounted_ = false;
};

// The scripted dialogs, with a step run as the save dialog gives its answer.
class DialogsWithAStep : public ScriptedUserDialogs {
public:
    FolderItem ChooseSave(const SaveFile& request) override {
        FolderItem chosen = ScriptedUserDialogs::ChooseSave(request);
        if (onChosen)
            onChosen();
        return chosen;
    }
    std::function<void()> onChosen;
};

using Records = QMap<QString, QStringList>;

class MoveFileAcrossFileSystems : public JournalFixture {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/bellwick-move-XXXXXX"));
        ASSERT_TRUE(shm->isValid());
        ASSERT_NE(deviceOf(shm->path()), deviceOf(dir->path())) << "the two folders share a file system";
    }
    void TearDown() override {
        UserDialogs::setInstance(&dialogs);
        JournalFixture::TearDown();
        shm.reset();
    }

    // Two projects whose names differ in letter case, notes with a CR LF, a
    // tab and a character outside the BMP, saved; then one more session
    // typed and not yet saved (only the journal holds it).
    void loadTheWork(const QString& at) {
        app->Prefs->FilePath = FolderItem(at);
        auto web = loadNewFile();
        for (const auto& [name, notes] : {std::pair{"Design", "a\r\nb"}, std::pair{"design", "\U0001D11E\tend"}}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            addSession(p, 5400, QString::fromUtf8(notes));
        }
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(app->Prefs->Write());
        addSession(web, 1200, QStringLiteral("Late"));
        ASSERT_NO_FATAL_FAILURE(flush());
    }
    static Records theWork() {
        return {{QStringLiteral("Design"), {QStringLiteral("a\r\nb")}},
                {QStringLiteral("design"), {QString::fromUtf8("\U0001D11E\tend")}},
                {QStringLiteral("No Project"), {}},
                {QStringLiteral("Web"), {QStringLiteral("Late"), QStringLiteral("work")}}};
    }
    Records records() const {
        Records out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            QStringList notes;
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible())
                    notes << s->Comment();
            notes.sort();
            out.insert(p->GetName(), notes);
        }
        return out;
    }
    static std::string shown(const Records& r) {
        QStringList out;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
        {
            QStringList notes;
            for (const QString& n : it.value())
                notes << (n.size() > 40 ? n.left(40) + QStringLiteral("…(%1)").arg(n.size()) : n);
            out << it.key() + QStringLiteral(": ") + notes.join(QLatin1Char(','));
        }
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    // The next start: the preferences the last run wrote are read and the
    // file they name is opened.
    void startAgainAndOpen(const QString& expectedPath) {
        startAgain();
        File::FileLoaded = false;
        dialogs.asked.clear();
        ASSERT_EQ(app->Prefs->FilePath.nativePath(), expectedPath) << "the preferences on disk name another file";
        ASSERT_TRUE(File::OpenThisDocument(app->Prefs->FilePath));
    }
    void moveTo(const QString& path) {
        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(path)};
        app->fileSaveAs_Action();
    }
    static QStringList temporaries(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("Bellwick Temp*")}, QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> shm;
};

// M1, M2, M3, S1: the data file moved from the disk to the memory file
// system and back, with a session typed since the last save (added after
// the first run: the old file a Trash refuses is told of).
TEST_F(MoveFileAcrossFileSystems, EveryRecordArrivesAndTheOldFileIsTrashedOrToldOf) {
    const struct {
        const char* row;
        bool fromTheDisk;
    } rows[] = {{"disk to memory", true}, {"memory to disk", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        TearDown();
        SetUp();
        const QString disk = dataPath();
        const QString memory = shm->path() + QStringLiteral("/Work.bwd");
        const QString from = row.fromTheDisk ? disk : memory;
        const QString to = row.fromTheDisk ? shm->path() + QStringLiteral("/Moved.bwd")
                                           : dir->path() + QStringLiteral("/Moved.bwd");
        ASSERT_NO_FATAL_FAILURE(loadTheWork(from));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray before = bytesOf(from);

        moveTo(to);
        EXPECT_FALSE(askedAbout(QStringLiteral("Sorry."))) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(loadedPath(), to);
        // The old file goes to the Trash; where that Trash can't take a file
        // of another file system, it stays whole and the user is told.
        const bool oldLeft = QFile::exists(from);
        EXPECT_EQ(askedAbout(QStringLiteral("Your data was moved, but the file at the old place couldn't be put in the Trash")),
                  oldLeft)
            << dialogs.asked.join(" | ").toStdString();
        if (oldLeft)
            EXPECT_EQ(bytesOf(from), before);
        EXPECT_FALSE(QFile::exists(RecoveryJournal::PathFor(from)));
        EXPECT_TRUE(temporaries(QFileInfo(to).path()).isEmpty());

        // Later saves go to the new place.
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("after the move"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        EXPECT_FALSE(app->FileKeeper->Dirty);
        EXPECT_TRUE(bytesOf(to).contains("after the move"));
        if (oldLeft)
            EXPECT_EQ(bytesOf(from), before) << "a save went to the old place";
        else
            EXPECT_FALSE(QFile::exists(from)) << "a save made the old place again";

        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(to));
        Records expected = theWork();
        expected[QStringLiteral("Web")] = QStringList{"Late", "after the move", "work"};
        EXPECT_EQ(records(), expected) << shown(records());
        File::EraseAllData();
    }
}

// M4, M5, S2: the new place fills up while the file is written: a memory
// file system of 64 KiB, and the process's file-size limit; into a new name
// and over another data file there that the user agreed to replace.
TEST_F(MoveFileAcrossFileSystems, APlaceThatFillsUpLeavesBothFilesAsTheyWere) {
    const struct {
        const char* row;
        bool smallFileSystem;  // otherwise the file-size limit
        bool overAnotherFile;
    } rows[] = {
        {"small file system, new name", true, false},
        {"small file system, over another data file", true, true},
        {"file-size limit, new name", false, false},
        {"file-size limit, over another data file", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        TearDown();
        SetUp();
        std::unique_ptr<SmallTmpfs> small;
        QString folder = shm->path();
        if (row.smallFileSystem) {
            small = std::make_unique<SmallTmpfs>(shm->path() + QStringLiteral("/small"), 64);
            if (!small->mounted())
                GTEST_SKIP() << "a file system can't be mounted here";
            folder = small->path();
        }
        ASSERT_NO_FATAL_FAILURE(loadTheWork(dataPath()));
        const QString to = folder + QStringLiteral("/Moved.bwd");
        QByteArray theirs;
        if (row.overAnotherFile) {
            // Another person's data file, small enough for the place.
            theirs = bytesOf(dataPath());
            theirs.replace("\nwork\n", "\ntheir work\n");
            writeText(to, theirs);
            ASSERT_EQ(bytesOf(to), theirs);
        }
        // 3 × 30,000 characters of notes: far more than the place takes.
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        for (char c : {'x', 'y', 'z'})
            addSession(web, 60, QString(30000, QLatin1Char(c)));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray before = bytesOf(dataPath());
        ASSERT_GT(before.size(), 90000);
        dialogs.asked.clear();
        {
            std::optional<FileSizeLimit> limit;
            if (!row.smallFileSystem) {
                limit.emplace(rlim_t(before.size() / 2));
                ASSERT_TRUE(limit->ok());
            }
            moveTo(to);
        }
        EXPECT_TRUE(askedAbout(QStringLiteral("Your file could not be saved to that location.")))
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(askedAbout(QStringLiteral("Sorry.  Your data couldn't be moved to that location.")));
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(bytesOf(dataPath()), before) << "the old file was changed or thrown away";
        if (row.overAnotherFile)
            EXPECT_EQ(bytesOf(to), theirs) << "the other file was replaced by a piece of this one";
        else
            EXPECT_FALSE(QFile::exists(to)) << bytesOf(to).size() << " bytes left under the chosen name";
        EXPECT_TRUE(temporaries(folder).isEmpty()) << temporaries(folder).join(", ").toStdString();

        // The next save goes to the old place, and so does the next start.
        addSession(web, 60, QStringLiteral("after the failed move"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        EXPECT_FALSE(app->FileKeeper->Dirty);
        EXPECT_FALSE(askedAbout(QStringLiteral("Bellwick is having trouble saving your data.")));
        EXPECT_TRUE(bytesOf(dataPath()).contains("after the failed move"));
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(dataPath()));
        EXPECT_EQ(records()[QStringLiteral("Web")].size(), 6) << shown(records());
        File::EraseAllData();
    }
}

// M7: the chosen folder stops taking writes after the user answered, at the
// question and as the save dialog gives its place; once it takes writes
// again, the move is made.
TEST_F(MoveFileAcrossFileSystems, AFolderMadeReadOnlyMeanwhileMovesNothing) {
    const struct {
        const char* row;
        bool atTheQuestion;  // otherwise as the save dialog answers
    } rows[] = {{"at the question", true}, {"as the save dialog answers", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        TearDown();
        SetUp();
        SmallTmpfs place(shm->path() + QStringLiteral("/place"), 1024);
        if (!place.mounted())
            GTEST_SKIP() << "a file system can't be mounted here";
        ASSERT_NO_FATAL_FAILURE(loadTheWork(dataPath()));
        const QByteArray before = bytesOf(dataPath());
        const QString to = place.path() + QStringLiteral("/Moved.bwd");

        DialogsWithAStep stepped;
        stepped.answers = {Answer::Ok};
        stepped.files = {FolderItem(to)};
        const auto lock = [&] { EXPECT_TRUE(place.setReadOnly(true)); };
        if (row.atTheQuestion)
            stepped.onQuestion = [&](const QString& q) {
                if (q.startsWith(QStringLiteral("Move your data file?")))
                    lock();
            };
        else
            stepped.onChosen = lock;
        UserDialogs::setInstance(&stepped);
        app->fileSaveAs_Action();
        UserDialogs::setInstance(&dialogs);

        const QString told = stepped.asked.join(QStringLiteral(" | "));
        EXPECT_TRUE(told.contains(QStringLiteral("Sorry.  Your data couldn't be moved to that location.")))
            << told.toStdString();
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(bytesOf(dataPath()), before);
        EXPECT_FALSE(QFile::exists(to));

        ASSERT_TRUE(place.setReadOnly(false));
        moveTo(to);
        EXPECT_EQ(loadedPath(), to);
        EXPECT_FALSE(QFile::exists(dataPath()));
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(to));
        EXPECT_EQ(records(), theWork()) << shown(records());
        File::EraseAllData();
    }
}

// M6: a name another program's file holds, typed without the data file's
// extension: the data goes to that name completed with ".bwd", and the
// other program's file keeps its bytes.
TEST_F(MoveFileAcrossFileSystems, AnotherProgramsFileOfTheTypedNameKeepsItsBytes) {
    ASSERT_NO_FATAL_FAILURE(loadTheWork(dataPath()));
    const QString theirs = shm->path() + QStringLiteral("/notes.txt");
    writeText(theirs, "x,y\n");
    moveTo(theirs);
    const QString completed = theirs + QStringLiteral(".bwd");
    EXPECT_FALSE(askedAbout(QStringLiteral("Sorry."))) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(bytesOf(theirs), QByteArray("x,y\n"));
    EXPECT_EQ(loadedPath(), completed);
    ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(completed));
    EXPECT_EQ(records(), theWork()) << shown(records());
    File::EraseAllData();
}

// Q1 (added after reading the tests): the data file moved to a small file
// system that another program then fills; the next quit can't save the
// session typed since. Asked, the user moves the data back to the disk, or
// frees room and tries again: the next start has the session either way.
TEST_F(MoveFileAcrossFileSystems, AQuitOnAPlaceFilledMeanwhileKeepsTheWork) {
    const struct {
        const char* row;
        UserDialogs::Answer answer;
    } rows[] = {{"Move File... to the disk", Answer::Alternate}, {"room made, Try Again", Answer::Action}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        TearDown();
        SetUp();
        SmallTmpfs small(shm->path() + QStringLiteral("/small"), 256);
        if (!small.mounted())
            GTEST_SKIP() << "a file system can't be mounted here";
        ASSERT_NO_FATAL_FAILURE(loadTheWork(dataPath()));
        const QString onSmall = small.path() + QStringLiteral("/Work.bwd");
        moveTo(onSmall);
        ASSERT_EQ(loadedPath(), onSmall) << dialogs.asked.join(" | ").toStdString();
        const QString fillerPath = small.path() + QStringLiteral("/filler");
        {
            QFile filler(fillerPath);
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
            }
        }
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 900,
                   QStringLiteral("typed once the place was full ") + QString(8000, QLatin1Char('q')));

        const QString back = dir->path() + QStringLiteral("/Back.bwd");
        dialogs.asked.clear();
        dialogs.answers = {row.answer};
        dialogs.files = {FolderItem(back)};
        dialogs.onQuestion = [&](const QString& q) {
            if (q.startsWith(QStringLiteral("Your data could not be saved.")) && row.answer == Answer::Action)
                QFile::remove(fillerPath);
        };
        File::SaveAndClose(false);
        dialogs.onQuestion = {};
        EXPECT_TRUE(askedAbout(QStringLiteral("Your data could not be saved.")))
            << dialogs.asked.join(" | ").toStdString();

        const QString expectedPath = row.answer == Answer::Alternate ? back : onSmall;
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(expectedPath));
        const QStringList web = records()[QStringLiteral("Web")];
        ASSERT_EQ(web.size(), 3) << shown(records());
        EXPECT_EQ(web[0], QStringLiteral("Late"));
        EXPECT_EQ(web[1], QStringLiteral("typed once the place was full ") + QString(8000, QLatin1Char('q')));
        EXPECT_EQ(web[2], QStringLiteral("work"));
        File::EraseAllData();
    }
}

// M10: the old file's folder stops taking changes after the file was read,
// so the file can't be taken away: the move to the other file system is
// still made and told as done, and the old file stays whole where it was.
TEST_F(MoveFileAcrossFileSystems, AnOldPlaceThatKeepsItsFileStillMovesTheWork) {
    const QString folder = dir->path() + QStringLiteral("/old");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString from = folder + QStringLiteral("/Work.bwd");
    ASSERT_NO_FATAL_FAILURE(loadTheWork(from));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray before = bytesOf(from);
    if (!setImmutable(folder, true))
        GTEST_SKIP() << "no immutable mark on this file system";

    const QString to = shm->path() + QStringLiteral("/Moved.bwd");
    moveTo(to);
    setImmutable(folder, false);
    EXPECT_FALSE(askedAbout(QStringLiteral("Sorry."))) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(loadedPath(), to);
    EXPECT_EQ(bytesOf(from), before);
    ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(to));
    EXPECT_EQ(records(), theWork()) << shown(records());
    File::EraseAllData();
}

// N1, N2: File > New at a place on the other file system, and at one that
// fills up on the new file's first save. The old file keeps the work typed
// in it; the next start opens the new file, or the old one when New failed.
TEST_F(MoveFileAcrossFileSystems, NewFileOnAnotherFileSystem) {
    const struct {
        const char* row;
        bool fillsUp;
    } rows[] = {{"a place with room", false}, {"a place that fills up", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(loadTheWork(dataPath()));
        std::unique_ptr<SmallTmpfs> small;
        QString folder = shm->path();
        if (row.fillsUp) {
            small = std::make_unique<SmallTmpfs>(shm->path() + QStringLiteral("/small"), 16);
            if (!small->mounted())
                GTEST_SKIP() << "a file system can't be mounted here";
            folder = small->path();
            // Another program's file takes all but a few bytes of the place.
            QFile filler(folder + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(512, 'f')) == 512 && filler.flush()) {
            }
        }
        const QString fresh = folder + QStringLiteral("/Fresh.bwd");
        dialogs.files = {FolderItem(fresh)};
        dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
        const bool made = app->mFileNew(true);
        EXPECT_EQ(made, !row.fillsUp) << dialogs.asked.join(" | ").toStdString();
        File::EraseAllData();
        if (row.fillsUp) {
            EXPECT_FALSE(QFile::exists(fresh) && bytesOf(fresh).isEmpty()) << "an empty file was left";
            ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(dataPath()));
        } else {
            ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(fresh));
            EXPECT_EQ(records(), Records({{QStringLiteral("No Project"), {}}})) << shown(records());
            File::EraseAllData();
            startNewShell();
            File::FileLoaded = false;
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        }
        // The old file holds everything, the session not yet saved too.
        EXPECT_EQ(records(), theWork()) << shown(records());
        File::EraseAllData();
    }
}

// What a kill at one point of a command's writes leaves of each watched
// file: its bytes and time, or its absence.
struct LeftOnDisk {
    struct One {
        bool exists = false;
        QByteArray bytes;
        timespec modified{};
    };
    std::map<QString, One> files;
};
std::vector<QString> gWatched;
std::vector<LeftOnDisk> gPoints;
LeftOnDisk captureWatched() {
    LeftOnDisk at;
    for (const QString& path : gWatched) {
        LeftOnDisk::One one;
        QFile f(path);
        one.exists = f.exists();
        if (one.exists && f.open(QIODevice::ReadOnly))
            one.bytes = f.readAll();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            one.modified = st.st_mtim;
        at.files[path] = one;
    }
    return at;
}
void atEveryStage(SafeFileWriter::detail::Stage) { gPoints.push_back(captureWatched()); }
void leaveAsTheKillDid(const LeftOnDisk& at) {
    for (const auto& [path, one] : at.files) {
        QFile::remove(path);
        if (!one.exists)
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(one.bytes);
        f.close();
        const timespec times[2] = {one.modified, one.modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
}

// M11, M12, M13, N3: Move File and File > New to the other file system,
// killed before, at every stage of every write of theirs (the new file,
// the journals, the preferences) and after. The next start opens the file
// the preferences name, and it holds the work once, the session typed
// since the last save too; a New's old file always holds it.
TEST_F(MoveFileAcrossFileSystems, AKillAtAnyWriteOpensTheWorkOnce) {
    const struct {
        const char* row;
        bool move;  // otherwise File > New
    } rows[] = {{"Move File", true}, {"File > New", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(loadTheWork(dataPath()));
        const QString to = shm->path() + (row.move ? QStringLiteral("/Moved.bwd") : QStringLiteral("/Fresh.bwd"));
        const QString prefs = app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
        gWatched = {dataPath(), RecoveryJournal::PathFor(dataPath()), to, RecoveryJournal::PathFor(to), prefs};
        gPoints = {captureWatched()};
        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(to)};
        SafeFileWriter::detail::OnStageForTests(&atEveryStage);
        const bool done = row.move ? app->fileSaveAs_Action() : app->mFileNew(true);
        SafeFileWriter::detail::OnStageForTests(nullptr);
        ASSERT_TRUE(done);
        ASSERT_FALSE(askedAbout(QStringLiteral("Sorry."))) << dialogs.asked.join(" | ").toStdString();
        gPoints.push_back(captureWatched());
        const std::vector<LeftOnDisk> points = std::move(gPoints);
        ASSERT_GE(points.size(), 6u);
        File::EraseAllData();

        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("kill point %1 of %2").arg(i).arg(points.size()).toStdString());
            ASSERT_NO_FATAL_FAILURE(leaveAsTheKillDid(points[i]));
            startAgain();
            File::FileLoaded = false;
            const QString named = app->Prefs->FilePath.nativePath();
            ASSERT_TRUE(named == dataPath() || named == to) << named.toStdString();
            ASSERT_TRUE(File::OpenThisDocument(app->Prefs->FilePath)) << named.toStdString();
            if (row.move || named == dataPath())
                EXPECT_EQ(records(), theWork()) << named.toStdString() << ": " << shown(records());
            else
                EXPECT_EQ(records(), Records({{QStringLiteral("No Project"), {}}})) << shown(records());
            File::EraseAllData();
            if (!row.move) {
                ASSERT_NO_FATAL_FAILURE(leaveAsTheKillDid(points[i]));
                startNewShell();
                File::FileLoaded = false;
                ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
                EXPECT_EQ(records(), theWork()) << "the old file: " << shown(records());
                File::EraseAllData();
            }
        }
    }
}

}  // namespace
