// The data file where the disk itself refuses writes: a folder or a file that
// nobody may change (the immutable mark holds even for the superuser the
// tests run as, so the real check of the folder is what is tested, not a
// stand-in), the last file left empty, made a folder or a dangling link
// before the next start, and a folder whose name has a dot over a file
// without an extension.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/ImmutableMark.h"

#include "windows/support/Open_Quit_win.h"

#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Answer = UserDialogs::Answer;

class PlacesThatRefuseWrites : public LifeCycleFixture {
protected:
    // A copy of the loaded data with one more session, saved at path; the
    // loaded file stays as it was.
    void copyTo(const QString& path, const QString& notes) {
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        auto s = addSession(web, 60, notes);
        app->Prefs->FilePath = FolderItem(path);
        ASSERT_TRUE(File::SaveFile());
        s->Delete(false, nullptr, false, false);
        app->Prefs->FilePath = FolderItem(dataPath());
        ASSERT_TRUE(File::SaveFile());
    }
    static QStringList temporaries(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("Bellwick Temp*")}, QDir::Files | QDir::Hidden);
    }
};

// B1, B2: a file in a folder nobody may write to is opened only after the
// read-only question; No keeps the loaded file, Yes opens it, and a save of
// it then says it failed and leaves its bytes alone.
TEST_F(PlacesThatRefuseWrites, AFolderNobodyMayWriteToIsAskedAboutAndNeverWritten) {
    loadNewFile();
    const QString folder = dir->path() + QStringLiteral("/Locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locked = folder + QStringLiteral("/Shared.bwd");
    copyTo(locked, QStringLiteral("in the locked folder"));
    const QByteArray lockedBytes = bytesOf(locked);
    ImmutableMark guard(folder);
    if (!guard.held())
        GTEST_SKIP() << "this file system has no immutable mark";

    dialogs.answers = {Answer::No};
    EXPECT_FALSE(File::OpenThisDocument(FolderItem(locked)));
    EXPECT_TRUE(askedAbout(QStringLiteral("Open Read-Only File?")))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});

    dialogs.asked.clear();
    dialogs.answers = {Answer::Yes};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(locked)));
    EXPECT_TRUE(askedAbout(QStringLiteral("Open Read-Only File?")));
    EXPECT_EQ(loadedPath(), locked);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("in the locked folder"), QStringLiteral("work")}));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("typed after Yes"));
    EXPECT_FALSE(File::SaveFile()) << "a save into the locked folder can not have succeeded";
    EXPECT_EQ(bytesOf(locked), lockedBytes);
    EXPECT_TRUE(temporaries(folder).isEmpty());
}

// Round 34, D3: a file in a folder nobody may write to, opened after Yes and
// worked on, then moved with File > Move File to a folder that takes writes,
// as the read-only question tells the user to: the new place holds every
// session with the one typed after Yes, the program works on it from now
// on, and the file in the locked folder keeps its bytes.
TEST_F(PlacesThatRefuseWrites, AFileOfALockedFolderMovedElsewhereTakesTheWorkAlong) {
    loadNewFile();
    const QString folder = dir->path() + QStringLiteral("/Locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locked = folder + QStringLiteral("/Shared.bwd");
    copyTo(locked, QStringLiteral("in the locked folder"));
    const QByteArray lockedBytes = bytesOf(locked);
    ImmutableMark guard(folder);
    if (!guard.held())
        GTEST_SKIP() << "this file system has no immutable mark";

    dialogs.answers = {Answer::Yes};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(locked)));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("typed after Yes"));
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.asked.clear();
    dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    app->fileSaveAs_Action();
    EXPECT_EQ(loadedPath(), moved) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(bytesOf(locked), lockedBytes);
    EXPECT_TRUE(temporaries(folder).isEmpty());

    const QStringList expected{QStringLiteral("in the locked folder"), QStringLiteral("typed after Yes"),
                               QStringLiteral("work")};
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(moved)));
    EXPECT_EQ(visibleNotes(), expected);
}

// A7: a data file nobody may replace, in a folder that takes writes: every
// save says it failed, the file keeps its bytes, and the auto-save keeps the
// change owed for its next tick.
TEST_F(PlacesThatRefuseWrites, AFileNobodyMayReplaceKeepsItsBytesAndTheChangeOwed) {
    loadNewFile();
    const QByteArray before = bytesOf(dataPath());
    ImmutableMark guard(dataPath());
    if (!guard.held())
        GTEST_SKIP() << "this file system has no immutable mark";
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("not yet on disk"));

    EXPECT_FALSE(File::SaveFile());
    EXPECT_EQ(bytesOf(dataPath()), before);
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(app->FileKeeper->Dirty) << "the change is still owed";
    EXPECT_EQ(bytesOf(dataPath()), before);
    EXPECT_EQ(QFileInfo(dataPath()).size(), before.size());
}

// D2 and beside it: the file the preferences name was emptied, replaced by a
// folder, or left as a link to a file that went away before this start. It
// is not loaded, what stands at its path stays as it was, and the user gets
// the window for no open file.
TEST_F(PlacesThatRefuseWrites, TheLastFileSpoiltBeforeTheStartIsLeftAsItIs) {
    enum class Spoilt { Emptied, AFolder, ADanglingLink };
    const struct {
        const char* name;
        Spoilt how;
    } rows[] = {{"emptied", Spoilt::Emptied}, {"a folder", Spoilt::AFolder},
                {"a link to a file gone", Spoilt::ADanglingLink}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir->path() + QStringLiteral("/Last ") + QLatin1String(row.name) + ".bwd";
        switch (row.how) {
        case Spoilt::Emptied:
            writeText(path, QByteArray());
            break;
        case Spoilt::AFolder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Spoilt::ADanglingLink:
            ASSERT_TRUE(QFile::link(dir->path() + QStringLiteral("/gone.bwd"), path));
            break;
        }
        Shell launch;
        launch.Prefs = std::make_shared<Preferences_o>();
        launch.Init(Shell::Options{false});
        launch.Prefs->FilePath = FolderItem(path);
        launch.Prefs->NewUser = false;
        dialogs.answers = {Answer::Cancel, Answer::Cancel, Answer::Cancel};
        launch.Event_NewDocument();
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_TRUE(launch.NoFileWindow && launch.NoFileWindow->isVisible());
        const QFileInfo after(path);
        switch (row.how) {
        case Spoilt::Emptied:
            EXPECT_TRUE(after.isFile());
            EXPECT_EQ(after.size(), 0);
            break;
        case Spoilt::AFolder:
            EXPECT_TRUE(after.isDir());
            break;
        case Spoilt::ADanglingLink:
            EXPECT_TRUE(after.isSymLink());
            EXPECT_FALSE(QFile::exists(dir->path() + QStringLiteral("/gone.bwd")));
            break;
        }
        EXPECT_TRUE(temporaries(dir->path()).isEmpty());
        File::CloseWithoutSaving(false);
        launch.ProjectKeeper->EraseAll();
        launch.CatKeeper->EraseAll();
    }
}

// A4: a data file without an extension in folders whose names hold dots is
// saved in its own folder, leaves no temporary anywhere, and opens again.
TEST_F(PlacesThatRefuseWrites, AFileWithoutAnExtensionInADottedFolderIsSavedInPlace) {
    loadNewFile();
    const QStringList places = {QStringLiteral("/My.Files/Timesheet"), QStringLiteral("/v2.5 (old)/Work.d/Hours"),
                                QStringLiteral("/Dots.../.hidden")};
    for (const QString& place : places) {
        SCOPED_TRACE(place.toStdString());
        const QString path = dir->path() + place;
        const QString folder = QFileInfo(path).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        copyTo(path, QStringLiteral("kept in ") + place);
        EXPECT_TRUE(temporaries(folder).isEmpty());
        EXPECT_TRUE(temporaries(QFileInfo(folder).absolutePath()).isEmpty());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("kept in ") + place));
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
}

}  // namespace

namespace {

// A1 for links written as the user's tools write them: relative to the
// link's own folder (also upwards) and a relative link to another link. The
// save goes into the file at the end of the chain, every link keeps its text
// and no temporary is left in any of the folders.
TEST_F(PlacesThatRefuseWrites, RelativeLinksAndChainsAreWrittenThrough) {
    const struct {
        const char* name;
        const char* linkText;      // the text of the data file's link
        const char* middle;        // a second link on the way, "" for none
        const char* middleText;
        const char* real;          // the file at the end, under the test's folder
    } rows[] = {
        {"into a folder below", "Synced/Work.bwd", "", "", "Home/Synced/Work.bwd"},
        {"into a folder beside", "../Shared/Work.bwd", "", "", "Shared/Work.bwd"},
        {"to a link in another folder", "../Hop/Link.bwd", "Hop/Link.bwd", "../Synced Zeit ü/Work.bwd",
         "Synced Zeit ü/Work.bwd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString home = dir->path() + QStringLiteral("/Home");
        ASSERT_TRUE(QDir().mkpath(home));
        app->Prefs->FilePath = FolderItem(home + QStringLiteral("/Work.bwd"));
        auto web = loadNewFile();
        const QString linkPath = home + QStringLiteral("/Work.bwd");
        const QString real = dir->path() + QLatin1Char('/') + QString::fromUtf8(row.real);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(real).absolutePath()));
        ASSERT_TRUE(QFile::rename(linkPath, real));
        QString middle;
        if (*row.middle) {
            middle = dir->path() + QLatin1Char('/') + QString::fromUtf8(row.middle);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(middle).absolutePath()));
            ASSERT_EQ(::symlink(row.middleText, QFile::encodeName(middle).constData()), 0);
        }
        ASSERT_EQ(::symlink(row.linkText, QFile::encodeName(linkPath).constData()), 0);
        ASSERT_TRUE(QFileInfo(linkPath).exists()) << "the chain reaches the file";

        addSession(web, 600, QStringLiteral("through the link"));
        ASSERT_TRUE(File::SaveFile());
        char text[4096] = {};
        ASSERT_GT(::readlink(QFile::encodeName(linkPath).constData(), text, sizeof text - 1), 0);
        EXPECT_STREQ(text, row.linkText) << "the link was rewritten";
        if (!middle.isEmpty()) {
            char mid[4096] = {};
            ASSERT_GT(::readlink(QFile::encodeName(middle).constData(), mid, sizeof mid - 1), 0);
            EXPECT_STREQ(mid, row.middleText);
        }
        EXPECT_TRUE(bytesOf(real).contains("\nthrough the link\n"));
        for (const QString& folder : {home, QFileInfo(real).absolutePath(), dir->path()})
            EXPECT_TRUE(temporaries(folder).isEmpty()) << folder.toStdString();
        // Beside the file it reaches: the file and its recovery journal, which
        // follows the file, not the link, so that either path finds it.
        EXPECT_EQ(QDir(QFileInfo(real).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral(".Work.bwd.journal"), QStringLiteral("Work.bwd")}));
        EXPECT_EQ(QDir(home).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Work.bwd")});

        startNewShell();
        app->Prefs->FilePath = FolderItem(linkPath);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(linkPath)));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("through the link"), QStringLiteral("work")}));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("after the reopen"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        EXPECT_TRUE(bytesOf(real).contains("\nafter the reopen\n")) << "the auto-save after a reopen";
        EXPECT_TRUE(QFileInfo(linkPath).isSymLink());
    }
}

}  // namespace

namespace {

// A file of another owner, or of a group the user shares with the team: a
// save keeps the owner and the group. A file that came back owned by whoever
// saved it last would lock its owner, or the rest of the team, out of it.
TEST_F(PlacesThatRefuseWrites, ASaveKeepsTheFilesOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file away";
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        unsigned mode;
    } rows[] = {{"another user's private file", 65534, 65534, 0600},
                {"a file shared with a team's group", 0, 65534, 0660}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        const QByteArray path = QFile::encodeName(dataPath());
        ASSERT_EQ(::chown(path.constData(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(path.constData(), row.mode), 0);

        addSession(web, 600, QStringLiteral("saved"));
        ASSERT_TRUE(File::SaveFile());
        addSession(web, 600, QStringLiteral("auto-saved"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_FALSE(app->FileKeeper->Dirty);
        struct stat st {};
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_TRUE(bytesOf(dataPath()).contains("\nauto-saved\n"));
        EXPECT_EQ(st.st_uid, row.owner);
        EXPECT_EQ(st.st_gid, row.group);
        EXPECT_EQ(st.st_mode & 07777, row.mode);
    }
}

}  // namespace

namespace {

// An access list that lets one team member in (the user's tools grant it
// beside the mode), and a file manager's tags: a save keeps both.
TEST_F(PlacesThatRefuseWrites, ASaveKeepsTheAccessListAndTagsOfTheFile) {
    auto web = loadNewFile();
    const QByteArray path = QFile::encodeName(dataPath());
    ASSERT_EQ(::chmod(path.constData(), 0660), 0);
    // owner rw, user 65534 rw, group r, mask rw, others nothing
    QByteArray acl;
    const auto put32 = [&acl](quint32 v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(reinterpret_cast<const char*>(&tag), 2);
        acl.append(reinterpret_cast<const char*>(&perm), 2);
        put32(id);
    };
    put32(2);
    entry(0x01, 6, 0xffffffffu);
    entry(0x02, 6, 65534);
    entry(0x04, 4, 0xffffffffu);
    entry(0x10, 6, 0xffffffffu);
    entry(0x20, 0, 0xffffffffu);
    if (::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0 ||
        ::setxattr(path.constData(), "user.xdg.tags", "billing", 7, 0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists or tags";
    const auto attribute = [&](const char* name) {
        char value[256] = {};
        const ssize_t n = ::getxattr(path.constData(), name, value, sizeof value);
        return n < 0 ? QByteArray() : QByteArray(value, int(n));
    };
    const QByteArray aclBefore = attribute("system.posix_acl_access");
    ASSERT_FALSE(aclBefore.isEmpty());

    addSession(web, 600, QStringLiteral("saved"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nsaved\n"));
    EXPECT_EQ(attribute("system.posix_acl_access"), aclBefore) << "the team member's access went";
    EXPECT_EQ(attribute("user.xdg.tags"), QByteArray("billing"));
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

}  // namespace

namespace {

// Names a user's world gives a folder and a file: a Mac's decomposed letters
// ("e" and a combining accent; the same name composed is another file here),
// a line break, the data file's own marks. The file opened is the file saved
// and backed up, and the one opened at the next start from the preferences:
// no twin is made beside it and it never goes stale.
TEST_F(PlacesThatRefuseWrites, AnOddlyNamedFileIsTheFileSavedAndOpenedAgain) {
    const QString decomposed = QStringLiteral("Cafe\u0301 Ru\u0308ckblick");
    ASSERT_NE(decomposed, decomposed.normalized(QString::NormalizationForm_C));
    const QString names[] = {decomposed, QStringLiteral("Line\nBreak"), QStringLiteral("### [EMPTY_LINE] NIL"),
                             QStringLiteral("-rf ~ $HOME 'q' \"d\"")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString folder = dir->path() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".bwd");
        loadNewFile();
        copyTo(path, QStringLiteral("from elsewhere"));
        ASSERT_TRUE(QFile::exists(path));

        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("typed here"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_TRUE(File::SaveFileAndPrefs());
        EXPECT_TRUE(bytesOf(path).contains("\ntyped here\n"));
        EXPECT_EQ(QDir(dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(name.left(3)),
                  QStringList{name});
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name + QStringLiteral(".bwd")});
        EXPECT_TRUE(temporaries(folder).isEmpty());

        startAgain();
        File::FileLoaded = false;
        EXPECT_EQ(loadedPath(), path);
        app->Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), path);
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("typed here")));
    }
}

}  // namespace

namespace {

// File > Move File of a data file the user made private, or shares with a
// team's group, to a new place: there it is as private, or as shared with
// that group, as it was.
TEST_F(PlacesThatRefuseWrites, AMovedFileKeepsItsPermissions) {
    for (const unsigned mode : {0600u, 0660u}) {
        SCOPED_TRACE(mode);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        ASSERT_EQ(::chmod(QFile::encodeName(dataPath()).constData(), mode), 0);
        const bool teamGroup = mode == 0660u && ::geteuid() == 0;
        if (teamGroup)
            ASSERT_EQ(::chown(QFile::encodeName(dataPath()).constData(), uid_t(-1), 65534), 0);
        const QString moved = dir->path() + QStringLiteral("/Moved/Work.bwd");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).absolutePath()));
        addSession(web, 600, QStringLiteral("moved work"));
        dialogs.answers = {UserDialogs::Answer::Ok};
        dialogs.files = {FolderItem(moved)};
        ASSERT_TRUE(app->fileSaveAs_Action());
        ASSERT_EQ(loadedPath(), moved);
        EXPECT_TRUE(bytesOf(moved).contains("\nmoved work\n"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(moved).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << "the moved file is open to others";
        if (teamGroup)
            EXPECT_EQ(st.st_gid, gid_t(65534)) << "the team's group lost the moved file";
    }
}

}  // namespace

namespace {

// The export for older versions and Backup Now put a whole copy of the data
// at a place the user picks: a copy of a private data file is private too.
TEST_F(PlacesThatRefuseWrites, CopiesOfAPrivateFileArePrivate) {
    const struct {
        const char* name;
        bool (*command)(Shell&);
        QList<UserDialogs::Answer> answers;
    } rows[] = {
        {"the export for older versions", [](Shell& a) { return a.ExportExportasVersion1_Action(); },
         {UserDialogs::Answer::Action}},
        {"Backup Now", [](Shell& a) { return a.FileBackupNow_Action(); }, {UserDialogs::Answer::No}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        ASSERT_EQ(::chmod(QFile::encodeName(dataPath()).constData(), 0600), 0);
        const QString copy = dir->path() + QStringLiteral("/Elsewhere/Copy.bwd");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        dialogs.answers = row.answers;
        dialogs.files = {FolderItem(copy)};
        row.command(*app);
        ASSERT_TRUE(QFile::exists(copy)) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "the copy is open to others";
    }
}

}  // namespace
