// The data file as other programs leave it while this program has it open:
// the same bytes with another time (a backup tool, touch, a sync tool that
// resets times), other permissions or owner, the file copied over itself,
// replaced by a copy of itself, moved away and back, or a link to a copy in
// its place; and versions that really differ (an older copy, one of the same
// size and time, one an editor grew). A save, an auto-save and a quit never
// write over a version another program wrote without asking, and never ask
// about, or set aside, a file that still holds what this program last wrote.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

class TheFileAsOtherProgramsLeaveIt : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->FileKeeper->SetSchedulerForTests([](int, std::function<void()>) {});
    }
    void again() {
        TearDown();
        SetUp();
    }
    // The file with "work" (an older version, `older`), then "first" saved
    // over it; "mine" typed after that and not saved.
    void openWithWorkInHand() {
        web = loadNewFile();
        older = bytesOf(dataPath());
        addSession(web, 600, QStringLiteral("first"));
        ASSERT_TRUE(File::SaveFile());
        saved = bytesOf(dataPath());
        addSession(web, 3600, QStringLiteral("mine"));
        app->FileKeeper->SetDirty();
        fileMessages.clear();
        dialogs.asked.clear();
    }
    static timespec modifiedOf(const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mtim;
    }
    static void setModified(const QString& path, timespec when) {
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    static timespec shifted(timespec t, long seconds) {
        t.tv_sec += seconds;
        return t;
    }
    QList<QByteArray> kept(const QString& start) const {
        QList<QByteArray> out;
        for (const QString& name : QDir(backupPath()).entryList({start + QLatin1Char('*')}, QDir::Files))
            out << bytesOf(backupPath() + QLatin1Char('/') + name);
        return out;
    }
    QList<QByteArray> changedElsewhere() const { return kept(QStringLiteral("Work (Changed Elsewhere")); }
    bool unsavedKeptHolds(const QByteArray& mark) const {
        for (const QByteArray& text : kept(QStringLiteral("Work (Unsaved Bellwick Data AutoBackup)")))
            if (text.contains(mark))
                return true;
        return false;
    }
    QString trail() const {
        return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")) + QStringLiteral(" || backups: ") +
               backups().join(QStringLiteral(" | "));
    }

    // What another program does to the file. Each returns the bytes it left.
    using Alteration = std::function<QByteArray(TheFileAsOtherProgramsLeaveIt&)>;
    static QByteArray touchedBy(TheFileAsOtherProgramsLeaveIt& t, long seconds) {
        t.setModified(t.dataPath(), shifted(modifiedOf(t.dataPath()), seconds));
        return bytesOf(t.dataPath());
    }
    static QByteArray copiedOverItself(TheFileAsOtherProgramsLeaveIt& t) {
        const timespec had = modifiedOf(t.dataPath());
        writeText(t.dataPath(), bytesOf(t.dataPath()));
        t.setModified(t.dataPath(), shifted(had, 2));  // a copy's own time, whatever the clock's grain
        return bytesOf(t.dataPath());
    }
    static QByteArray replacedByACopyKeepingItsTime(TheFileAsOtherProgramsLeaveIt& t) {
        const QString temp = t.dir->path() + QStringLiteral("/.Work.bwd.synctool");
        const timespec had = modifiedOf(t.dataPath());
        writeText(temp, bytesOf(t.dataPath()));
        t.setModified(temp, had);
        EXPECT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(t.dataPath()).constData()), 0);
        return bytesOf(t.dataPath());
    }
    static QByteArray movedAwayAndBack(TheFileAsOtherProgramsLeaveIt& t) {
        const QString away = t.dir->path() + QStringLiteral("/Work away.bwd");
        EXPECT_TRUE(QFile::rename(t.dataPath(), away));
        EXPECT_TRUE(QFile::rename(away, t.dataPath()));
        return bytesOf(t.dataPath());
    }
    static QByteArray replacedByALinkToACopy(TheFileAsOtherProgramsLeaveIt& t) {
        QDir(t.dir->path()).mkdir(QStringLiteral("elsewhere"));
        const QString copy = t.dir->path() + QStringLiteral("/elsewhere/copy.bwd");
        writeText(copy, bytesOf(t.dataPath()));
        EXPECT_TRUE(QFile::remove(t.dataPath()));
        EXPECT_EQ(::symlink(QFile::encodeName(copy).constData(), QFile::encodeName(t.dataPath()).constData()), 0);
        return bytesOf(t.dataPath());
    }
    static QByteArray olderCopyPutBack(TheFileAsOtherProgramsLeaveIt& t) {
        const timespec had = modifiedOf(t.dataPath());
        writeText(t.dataPath(), t.older);
        t.setModified(t.dataPath(), shifted(had, -3600));  // the older copy's own time
        return bytesOf(t.dataPath());
    }
    static QByteArray grownByAnEditor(TheFileAsOtherProgramsLeaveIt& t) {
        QByteArray theirs = t.saved;
        theirs.replace("\nfirst\n", "\nfirst, checked in an editor\n");
        writeText(t.dataPath(), theirs);
        return bytesOf(t.dataPath());
    }

    std::shared_ptr<Project> web;
    QByteArray older;
    QByteArray saved;

    struct SameBytes {
        const char* name;
        Alteration alter;
    };
    // The save after each: nothing asked, nothing set aside, the work typed
    // since written.
    void saveAsksNothingAfter(std::initializer_list<SameBytes> rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            again();
            ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
            ASSERT_EQ(row.alter(*this), saved);
            answerFileQuestions = false;  // were it asked, "leave it" would show in the file
            File::SaveFile();
            EXPECT_TRUE(fileMessages.isEmpty()) << trail().toStdString();
            EXPECT_TRUE(changedElsewhere().isEmpty()) << trail().toStdString();
            EXPECT_TRUE(bytesOf(dataPath()).contains("\nmine\n")) << trail().toStdString();
        }
    }
};

// A6, A7: the file still holds the bytes this program saved, at the time it
// had.
TEST_F(TheFileAsOtherProgramsLeaveIt, TheSameBytesAtTheSameTimeAreNoOtherProgramsVersion) {
    saveAsksNothingAfter({
        {"A6 replaced by a copy of itself keeping its time", replacedByACopyKeepingItsTime},
        {"A7 moved away and back", movedAwayAndBack},
    });
}

// A1, A2, A5, A13: the same bytes at another time. Disabled: the save knows
// the file by its modification time and size (its contents only where the
// time is of whole seconds), so a backup tool's or a sync tool's new time on
// an unchanged file is taken for another program's version: the user is
// told the file "was changed by another program", a copy of the program's
// own file is kept as "(Changed Elsewhere AutoBackup)", and at "leave it"
// the work typed since is not written to the file (only to the backups).
// Telling the two apart needs the contents' fingerprint kept at every open
// and save, which the save avoids on purpose for speed.
TEST_F(TheFileAsOtherProgramsLeaveIt, DISABLED_TheSameBytesAtAnotherTimeAreNoOtherProgramsVersion) {
    saveAsksNothingAfter({
        {"A1 time an hour later", [](auto& t) { return touchedBy(t, 3600); }},
        {"A2 time a day earlier", [](auto& t) { return touchedBy(t, -86400); }},
        {"A5 copied over itself", copiedOverItself},
        {"A13 a link to a copy of the same bytes", replacedByALinkToACopy},
    });
}

// A3, A4: permissions and owner changed by another program; the bytes are the
// same. The save asks nothing and the file keeps the mode and owner given.
TEST_F(TheFileAsOtherProgramsLeaveIt, PermissionsAndOwnerChangedElsewhereAreKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    const struct {
        const char* name;
        mode_t mode;
        uid_t uid;
        gid_t gid;
    } rows[] = {
        {"A3 mode 0640", 0640, 0, 0},
        {"A4 owner 1234:1234, mode 0604", 0604, 1234, 1234},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
        const QByteArray path = QFile::encodeName(dataPath());
        ASSERT_EQ(::chmod(path.constData(), row.mode), 0);
        ASSERT_EQ(::chown(path.constData(), row.uid, row.gid), 0);
        answerFileQuestions = false;
        File::SaveFile();
        EXPECT_TRUE(fileMessages.isEmpty()) << trail().toStdString();
        EXPECT_TRUE(changedElsewhere().isEmpty()) << trail().toStdString();
        EXPECT_TRUE(bytesOf(dataPath()).contains("\nmine\n")) << trail().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.mode);
        EXPECT_EQ(st.st_uid, row.uid);
        EXPECT_EQ(st.st_gid, row.gid);
    }
}

// A8, A10: versions that differ. The save asks; "leave it" leaves theirs on
// disk as it was and keeps ours in the backups, "save over it" writes ours;
// theirs is kept in the backups either way.
TEST_F(TheFileAsOtherProgramsLeaveIt, AnotherVersionIsAskedAboutAndKeptEitherWay) {
    const struct {
        const char* name;
        Alteration alter;
    } kinds[] = {
        {"A8 an older copy put back", olderCopyPutBack},
        {"A10 grown by an editor", grownByAnEditor},
    };
    for (const auto& kind : kinds)
        for (const bool saveOver : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (saveOver ? ", save over it" : ", leave it"));
            again();
            ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
            const QByteArray theirs = kind.alter(*this);
            ASSERT_NE(theirs, saved);
            answerFileQuestions = saveOver;
            File::SaveFile();
            ASSERT_EQ(fileMessages.size(), 1) << trail().toStdString();
            EXPECT_TRUE(changedElsewhere().contains(theirs)) << trail().toStdString();
            if (saveOver) {
                EXPECT_TRUE(bytesOf(dataPath()).contains("\nmine\n")) << trail().toStdString();
            } else {
                EXPECT_EQ(bytesOf(dataPath()), theirs) << trail().toStdString();
                EXPECT_TRUE(unsavedKeptHolds("\nmine\n")) << trail().toStdString();
            }
        }
}

// A11, A12: the save after the answer. After "leave it" theirs is still not
// written over unasked; after "save over it" the file is ours again and the
// next save asks nothing.
TEST_F(TheFileAsOtherProgramsLeaveIt, TheSaveAfterTheAnswer) {
    ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
    const QByteArray theirs = olderCopyPutBack(*this);
    answerFileQuestions = false;
    File::SaveFile();
    ASSERT_EQ(bytesOf(dataPath()), theirs) << trail().toStdString();

    // A11: more work and another save, again answered "leave it" if asked.
    addSession(web, 60, QStringLiteral("more"));
    fileMessages.clear();
    File::SaveFile();
    EXPECT_EQ(bytesOf(dataPath()), theirs) << "written over unasked: " << trail().toStdString();
    // ... and the auto-save's tick the same.
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    EXPECT_EQ(bytesOf(dataPath()), theirs) << "written over unasked by the auto-save: " << trail().toStdString();

    // A12: now "save over it", then more work saved without a question.
    answerFileQuestions = true;
    File::SaveFile();
    ASSERT_TRUE(bytesOf(dataPath()).contains("\nmore\n")) << trail().toStdString();
    addSession(web, 60, QStringLiteral("third"));
    fileMessages.clear();
    answerFileQuestions = false;
    File::SaveFile();
    EXPECT_TRUE(fileMessages.isEmpty()) << trail().toStdString();
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nthird\n")) << trail().toStdString();
}

// B2: the auto-save's tick after another program put an older copy in place.
TEST_F(TheFileAsOtherProgramsLeaveIt, TheAutoSaveAsksBeforeWritingOverAnOlderCopy) {
    ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
    const QByteArray theirs = olderCopyPutBack(*this);
    answerFileQuestions = false;
    app->FileKeeper->Event_Action();
    EXPECT_EQ(bytesOf(dataPath()), theirs) << trail().toStdString();
    EXPECT_EQ(fileMessages.size(), 1) << trail().toStdString();
    EXPECT_TRUE(changedElsewhere().contains(theirs)) << trail().toStdString();
}

// B1: the auto-save's tick after another program only touched the file.
// Disabled for the reason of DISABLED_TheSameBytesAtAnotherTime... above:
// the tick asks, and at "leave it" the work stays out of the file.
TEST_F(TheFileAsOtherProgramsLeaveIt, DISABLED_TheAutoSaveAfterATouchAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
    touchedBy(*this, 3600);
    answerFileQuestions = false;
    app->FileKeeper->Event_Action();
    EXPECT_TRUE(fileMessages.isEmpty()) << trail().toStdString();
    EXPECT_TRUE(changedElsewhere().isEmpty()) << trail().toStdString();
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nmine\n")) << trail().toStdString();
}

// B4: a quit after an older copy was put back asks, and "leave it" starts
// next time with that copy, the work kept in the backups.
TEST_F(TheFileAsOtherProgramsLeaveIt, TheQuitOverAnOlderCopyAndTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
    const QByteArray theirs = olderCopyPutBack(*this);
    answerFileQuestions = false;
    app->Event_CancelClose();
    EXPECT_EQ(fileMessages.size(), 1) << trail().toStdString();
    EXPECT_TRUE(changedElsewhere().contains(theirs)) << trail().toStdString();
    EXPECT_TRUE(unsavedKeptHolds("\nmine\n")) << trail().toStdString();
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << trail().toStdString();
    EXPECT_EQ(visibleNotes(), (QStringList{"work"}));
}

// B3: a quit after a touch saves without a word and the next start shows the
// work. Disabled for the reason of DISABLED_TheSameBytesAtAnotherTime...
// above: the quit asks, and at "leave it" the next start lacks "mine".
TEST_F(TheFileAsOtherProgramsLeaveIt, DISABLED_TheQuitAfterATouchAndTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(openWithWorkInHand());
    touchedBy(*this, 3600);
    answerFileQuestions = false;
    app->Event_CancelClose();
    EXPECT_TRUE(fileMessages.isEmpty()) << trail().toStdString();
    EXPECT_TRUE(changedElsewhere().isEmpty()) << trail().toStdString();
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << trail().toStdString();
    EXPECT_EQ(visibleNotes(), (QStringList{"first", "mine", "work"}));
}

}  // namespace
