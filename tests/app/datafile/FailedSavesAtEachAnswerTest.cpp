// A quit whose save the disk itself refuses (a folder or a file nobody may
// change, a file-size limit standing in for a full disk), answered with each
// button of its question; and Move File into the backups folder, onto a new
// name or onto one of the automatic copies. Whatever the user answers, the
// work typed since the last save ends in the file the next start opens, or
// the user let it go and the file on disk is the one saved before.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ImmutableMark.h"

#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

using Answer = UserDialogs::Answer;

const QString kCouldNotSave = QStringLiteral("Your data could not be saved.");

class FailedSavesAtEachAnswer : public LifeCycleFixture {
protected:
    // The data file saved with the preferences (so that the next start opens
    // it) and then one session typed that is not on disk yet.
    void savedThenTyped() {
        web = loadNewFile();
        ASSERT_TRUE(File::SaveFileAndPrefs());
        addSession(web, 2700, QStringLiteral("typed since the save"));
    }
    // The next start, opening the file its preferences name.
    void nextStart() {
        startAgain();
        File::FileLoaded = false;
        dialogs.asked.clear();
        app->Event_NewDocument();
    }
    int timesAsked(const QString& start) const {
        int n = 0;
        for (const QString& q : dialogs.asked)
            n += q.startsWith(start) ? 1 : 0;
        return n;
    }
    static QStringList temporaries(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("Bellwick Temp*")}, QDir::Files | QDir::Hidden);
    }
    std::shared_ptr<Project> web;
};

// A1 to A7: the quit's question after a save the disk refused. Each row says
// what refuses, the answers, and whether the work typed since the last save
// is then in the file the next start opens (and which file that is).
TEST_F(FailedSavesAtEachAnswer, AQuitsFailedSaveKeepsTheWorkUnlessTheUserLetsItGo) {
    enum class Refusal { Folder, File, SizeLimit };
    struct Row {
        const char* name;
        Refusal refusal;
        QList<Answer> answers;
        int questionThatFrees;  // the question (from 1) before whose answer the disk takes writes; 0 never
        bool moveElsewhere;     // the save dialog of Move File... names the other folder
        bool workKept;
        int questions;
    };
    const Row rows[] = {
        {"folder refuses, Try Again once it takes writes", Refusal::Folder, {Answer::Action}, 1, false, true, 1},
        {"file refuses, Try Again once it takes writes", Refusal::File, {Answer::Action}, 1, false, true, 1},
        {"disk full, Try Again while still full, then with room", Refusal::SizeLimit,
         {Answer::Action, Answer::Action}, 2, false, true, 2},
        {"folder refuses, Move File... to another folder", Refusal::Folder, {Answer::Alternate}, 0, true, true, 1},
        {"file refuses, Move File... cancelled at its dialog, then Try Again", Refusal::File,
         {Answer::Alternate, Answer::Action}, 2, false, true, 2},
        {"disk full, Escape at the question asks again, then Try Again", Refusal::SizeLimit,
         {Answer::Cancel, Answer::Action}, 2, false, true, 2},
        {"disk full, Close Without Saving", Refusal::SizeLimit, {Answer::Other}, 0, false, false, 1},
        {"folder refuses, Close Without Saving", Refusal::Folder, {Answer::Other}, 0, false, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString moved = elsewhere + QStringLiteral("/Moved.bwd");
        ASSERT_NO_FATAL_FAILURE(savedThenTyped());
        const QByteArray saved = bytesOf(dataPath());
        ASSERT_FALSE(saved.contains("typed since the save"));

        std::unique_ptr<FileSizeLimit> limit;
        bool marked = false;
        const QString markedPath = row.refusal == Refusal::Folder ? dir->path() : dataPath();
        if (row.refusal == Refusal::SizeLimit) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(saved.size() / 2));
            ASSERT_TRUE(limit->ok());
        } else {
            marked = setImmutable(markedPath, true);
            if (!marked)
                GTEST_SKIP() << "this file system has no immutable mark";
        }
        const auto free = [&] {
            limit.reset();
            if (marked)
                marked = !setImmutable(markedPath, false);
        };
        int question = 0;
        dialogs.onQuestion = [&](const QString& text) {
            if (text.startsWith(kCouldNotSave) && ++question == row.questionThatFrees)
                free();
        };
        dialogs.answers = row.answers;
        if (row.moveElsewhere)
            dialogs.files = {FolderItem(moved)};

        EXPECT_FALSE(app->Event_CancelClose());
        dialogs.onQuestion = nullptr;
        free();
        EXPECT_EQ(timesAsked(kCouldNotSave), row.questions) << dialogs.asked.join(" | ").toStdString();
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_TRUE(temporaries(dir->path()).isEmpty());
        EXPECT_TRUE(temporaries(elsewhere).isEmpty());
        if (row.moveElsewhere)
            EXPECT_EQ(bytesOf(dataPath()), saved) << "the file the disk refused changed";
        else
            EXPECT_EQ(bytesOf(dataPath()).contains("typed since the save"), row.workKept);
        if (!row.workKept)
            EXPECT_EQ(bytesOf(dataPath()), saved) << "letting the work go spoilt the file saved before";

        nextStart();
        ASSERT_TRUE(File::FileLoaded) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(loadedPath(), row.moveElsewhere ? moved : dataPath());
        const QStringList expected = row.workKept
                                         ? QStringList{QStringLiteral("typed since the save"), QStringLiteral("work")}
                                         : QStringList{QStringLiteral("work")};
        EXPECT_EQ(visibleNotes(), expected);
    }
}

// C5, C6: Move File into the backups folder, under a new name or onto the
// automatic copy the last backup run made. The data then lives among the
// copies that pruning deletes; after more backup runs than are kept, a quit
// and a new start, the work typed after the move is in the file the program
// opens, and that file is where the user moved it, or the move was refused
// with the data file left in use where it was.
TEST_F(FailedSavesAtEachAnswer, MoveFileIntoTheBackupsFolderKeepsTheWorkWhereTheUserPutIt) {
    struct Row {
        const char* name;
        bool ontoACopy;
    };
    const Row rows[] = {{"a new name in the backups folder", false}, {"onto the last automatic copy", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(savedThenTyped());
        Preferences_o& p = *app->Prefs;
        p.Backup = true;
        p.BackupDaily = false;
        p.BackupWeekly = false;
        p.BackupMonthly = false;
        p.BackupNumberToKeep = 1;
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        const QStringList copies = backups();
        ASSERT_EQ(copies.size(), 1) << copies.join(" | ").toStdString();
        const QString target =
            backupPath() + QLatin1Char('/') + (row.ontoACopy ? copies.first() : QStringLiteral("Moved.bwd"));

        advance(3600);
        dialogs.answers = {Answer::Ok, Answer::Yes, Answer::Ok, Answer::Ok};
        dialogs.files = {FolderItem(target)};
        EXPECT_TRUE(app->fileSaveAs_Action());
        const bool moved = loadedPath() == target;
        if (!moved) {
            EXPECT_EQ(loadedPath(), dataPath()) << "neither moved nor left where it was";
            EXPECT_TRUE(QFile::exists(dataPath()));
        }
        addSession(web, 900, QStringLiteral("typed after the move"));
        for (int run = 0; run < 3; ++run) {
            advance(3600);
            app->FileKeeper->SetDirty();
            app->FileKeeper->Event_Action();
        }
        EXPECT_FALSE(app->Event_CancelClose());

        nextStart();
        ASSERT_TRUE(File::FileLoaded) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(loadedPath(), moved ? target : dataPath())
            << "the next start works on another file than the one the data was moved to";
        EXPECT_TRUE(QFile::exists(loadedPath()));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed after the move"),
                                               QStringLiteral("typed since the save"), QStringLiteral("work")}));
    }
}

// C5 beside it: File > New named as one of the automatic copies. The new
// file would be left for a fresh name at the next start and pruned with the
// copies; it is refused as the name is chosen, and the file in use stays
// open with its work.
TEST_F(FailedSavesAtEachAnswer, ANewFileNamedAsAnAutomaticCopyIsRefused) {
    ASSERT_NO_FATAL_FAILURE(savedThenTyped());
    app->Prefs->Backup = true;
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    const QStringList copies = backups();
    ASSERT_FALSE(copies.isEmpty());
    const QString names[] = {backupPath() + QStringLiteral("/Work (Daily AutoBackup) 2026-03-11 09-00.bwd"),
                             dir->path() + QStringLiteral("/Bellwick Temp (4821).bwd")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes, Answer::Ok};
        dialogs.files = {FolderItem(name)};
        EXPECT_FALSE(app->mFileNew(true));
        EXPECT_TRUE(askedAbout(QStringLiteral("That name is one Bellwick gives")))
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_FALSE(QFile::exists(name));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed since the save"), QStringLiteral("work")}));
    }
}

// B1 to B4: File > New and File > Open over work their save could not write,
// the disk refusing for real, answered with each button of the question.
// Each row says which file is open afterwards and whether the work typed
// since the last save reached the data file; a Cancel keeps it on screen.
TEST_F(FailedSavesAtEachAnswer, NewAndOpenOverAFailedSaveLeaveTheWorkWhereTheAnswerSays) {
    enum class Command { New, Open };
    enum class After { SameFile, NewFile, OtherFile };
    struct Row {
        const char* name;
        Command command;
        bool sizeLimit;  // else the data file's folder refuses
        QList<Answer> answers;
        int questionThatFrees;  // 0: the disk refuses until the command ends
        After after;
        bool workInTheDataFile;
    };
    const Row rows[] = {
        {"New, folder refuses, Cancel", Command::New, false, {Answer::Cancel}, 0, After::SameFile, false},
        {"New, folder refuses, Try Again once it takes writes", Command::New, false, {Answer::Action}, 1,
         After::NewFile, true},
        {"New, disk full, room made, Close Without Saving", Command::New, true, {Answer::Other}, 1, After::NewFile,
         false},
        {"New, folder refuses, Move File... elsewhere", Command::New, false, {Answer::Alternate}, 0, After::NewFile,
         false},
        {"Open, folder refuses, Cancel", Command::Open, false, {Answer::Cancel}, 0, After::SameFile, false},
        {"Open, disk full, Try Again while full, then with room", Command::Open, true,
         {Answer::Action, Answer::Action}, 2, After::OtherFile, true},
        {"Open, folder refuses, Open Without Saving", Command::Open, false, {Answer::Alternate}, 0,
         After::OtherFile, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString moved = elsewhere + QStringLiteral("/Moved.bwd");
        const QString fresh = elsewhere + QStringLiteral("/Fresh.bwd");
        web = loadNewFile();
        const QString other = otherFile(QStringLiteral("Elsewhere/Other.bwd"), QStringLiteral("other's"));
        ASSERT_TRUE(File::SaveFileAndPrefs());
        addSession(web, 2700, QStringLiteral("typed since the save"));
        const QByteArray saved = bytesOf(dataPath());

        std::unique_ptr<FileSizeLimit> limit;
        bool marked = false;
        if (row.sizeLimit) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(saved.size() / 2));
            ASSERT_TRUE(limit->ok());
        } else {
            marked = setImmutable(dir->path(), true);
            if (!marked)
                GTEST_SKIP() << "this file system has no immutable mark";
        }
        const auto free = [&] {
            limit.reset();
            if (marked)
                marked = !setImmutable(dir->path(), false);
        };
        int question = 0;
        dialogs.onQuestion = [&](const QString& text) {
            if (text.startsWith(kCouldNotSave) && ++question == row.questionThatFrees)
                free();
        };
        dialogs.answers = row.answers;
        if (row.command == Command::New) {
            dialogs.files = {FolderItem(fresh), FolderItem(moved)};
            app->mFileNew(true);
        } else {
            dialogs.files = {FolderItem(moved)};
            app->mFileOpen(FolderItem(other));
        }
        dialogs.onQuestion = nullptr;
        free();
        EXPECT_GE(timesAsked(kCouldNotSave), 1) << dialogs.asked.join(" | ").toStdString();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(bytesOf(dataPath()).contains("typed since the save"), row.workInTheDataFile);
        if (!row.workInTheDataFile)
            EXPECT_EQ(bytesOf(dataPath()), saved);
        switch (row.after) {
        case After::SameFile:
            EXPECT_EQ(loadedPath(), dataPath());
            EXPECT_EQ(visibleNotes(),
                      (QStringList{QStringLiteral("typed since the save"), QStringLiteral("work")}));
            EXPECT_FALSE(QFile::exists(fresh));
            break;
        case After::NewFile:
            EXPECT_EQ(loadedPath(), fresh);
            EXPECT_TRUE(QFile::exists(fresh));
            EXPECT_TRUE(visibleNotes().isEmpty());
            break;
        case After::OtherFile:
            EXPECT_EQ(loadedPath(), other);
            EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("other's"), QStringLiteral("work")}));
            break;
        }
        const bool movedThere = row.answers.contains(Answer::Alternate) && row.command == Command::New;
        EXPECT_EQ(bytesOf(moved).contains("typed since the save"), movedThere);
    }
}

}  // namespace

namespace {

// C1 with the preferences file refusing writes (a folder stands where it
// goes): Move File saves the data at the new place and tells the user that
// where the data file is will not be remembered past the quit; the quit
// saves there too. The next start, with the preferences writable again and
// naming the old place, never works on an older copy of the data: it opens
// the file that holds all the work, or none (the old file went to the
// Trash, and the user was told where the data went).
TEST_F(FailedSavesAtEachAnswer, AMoveWhosePreferencesCanNotBeWrittenNeverReopensOlderData) {
    ASSERT_NO_FATAL_FAILURE(savedThenTyped());
    const QString prefsPath = app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    const QByteArray prefsBefore = bytesOf(prefsPath);
    ASSERT_FALSE(prefsBefore.isEmpty());
    ASSERT_TRUE(QFile::remove(prefsPath));
    ASSERT_TRUE(QDir().mkpath(prefsPath));
    const QString moved = dir->path() + QStringLiteral("/Elsewhere/Moved.bwd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).absolutePath()));
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    EXPECT_TRUE(app->fileSaveAs_Action());
    EXPECT_TRUE(bytesOf(moved).contains("typed since the save"));
    EXPECT_TRUE(askedAbout(Preferences_o::kNotWrittenMessage)) << dialogs.asked.join(" | ").toStdString();
    addSession(web, 600, QStringLiteral("typed after the move"));
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(bytesOf(moved).contains("typed after the move"));
    QDir(prefsPath).removeRecursively();
    writeText(prefsPath, prefsBefore);

    nextStart();
    if (File::FileLoaded)
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed after the move"),
                                               QStringLiteral("typed since the save"), QStringLiteral("work")}))
            << "the next start works on an older copy of the data: " << loadedPath().toStdString();
}

}  // namespace

namespace {

// B5 (added after reading the code): File > New to a place, its close's save
// refused, and Move File... in the question given the very place the new
// file was to go. The work moved there is the only copy of what was typed
// since the last save; the empty new file must not take its place.
TEST_F(FailedSavesAtEachAnswer, MoveFileOntoThePlaceOfTheNewFileKeepsTheWork) {
    ASSERT_NO_FATAL_FAILURE(savedThenTyped());
    const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString fresh = elsewhere + QStringLiteral("/Fresh.bwd");
    if (!setImmutable(dir->path(), true))
        GTEST_SKIP() << "this file system has no immutable mark";
    dialogs.answers = {Answer::Alternate, Answer::Yes, Answer::Ok, Answer::Ok, Answer::Ok};
    dialogs.files = {FolderItem(fresh), FolderItem(fresh)};
    app->mFileNew(true);
    setImmutable(dir->path(), false);
    EXPECT_TRUE(askedAbout(kCouldNotSave));
    ASSERT_TRUE(File::FileLoaded) << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(bytesOf(fresh).contains("typed since the save"))
        << "the new empty file took the place of the moved work; asked: "
        << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed since the save"), QStringLiteral("work")}))
        << loadedPath().toStdString();
    EXPECT_EQ(loadedPath(), fresh);
    EXPECT_TRUE(askedAbout(QStringLiteral("Your data file was moved to"))) << "no new file, and nothing said";
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(bytesOf(fresh).contains("typed since the save"));
}

}  // namespace

namespace {

// C8: Move File to names a user's world gives (letters outside the basic
// plane, right-to-left text and its marks, a no-break space, marks a shell
// or a spreadsheet reads): the file is at exactly that name, later saves
// and the quit write it, and the next start opens it with all the work.
TEST_F(FailedSavesAtEachAnswer, MoveFileToAnOddNameKeepsThatNameAcrossAStart) {
    const QString names[] = {
        QStringLiteral("Zeit \U0001F4C5 \u05E2\u05D1\u05E8\u05D9\u05EA.bwd"),
        QStringLiteral("\u202Edwb.txt"),
        QStringLiteral("Kunde\u00A0A & <b>B.bwd"),
        QStringLiteral("-=+@ 100%.bwd"),
        QStringLiteral("\U0001D49C\U0001D49D.bwd"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(savedThenTyped());
        const QString folder = dir->path() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString moved = folder + QLatin1Char('/') + name;
        dialogs.answers = {Answer::Ok, Answer::Yes, Answer::Ok};
        dialogs.files = {FolderItem(moved)};
        EXPECT_TRUE(app->fileSaveAs_Action());
        const QStringList there = QDir(folder).entryList(QDir::Files);
        ASSERT_EQ(there.size(), 1) << there.join(" | ").toStdString();
        const QString madeAt = folder + QLatin1Char('/') + there.first();
        EXPECT_EQ(loadedPath(), madeAt);
        EXPECT_TRUE(there.first().startsWith(name)) << there.first().toStdString();
        EXPECT_FALSE(QFile::exists(dataPath())) << "the old place still holds a file";
        addSession(web, 600, QStringLiteral("typed after the move"));
        EXPECT_FALSE(app->Event_CancelClose());
        EXPECT_TRUE(bytesOf(madeAt).contains("typed after the move"));
        EXPECT_TRUE(temporaries(folder).isEmpty());

        nextStart();
        ASSERT_TRUE(File::FileLoaded) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(loadedPath(), madeAt);
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed after the move"),
                                               QStringLiteral("typed since the save"), QStringLiteral("work")}));
    }
}

}  // namespace
