// Work the user does while one of the data file's questions or dialogs
// waits on screen (a session entered, one deleted, a timer stopped from the
// tray) belongs to the file the user is working on. Whatever the answer,
// that work is in that file once it has been saved and opened again, unless
// the user chose to give it up.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include <QDir>

namespace {

using Answer = UserDialogs::Answer;

class WorkDoneWhileTheFilesQuestionsWait : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        UserDialogs::setInstance(&workDialogs);
        app->FileKeeper->SetSchedulerForTests([](int, std::function<void()>) {});
    }
    void TearDown() override {
        UserDialogs::setInstance(nullptr);
        LifeCycleFixture::TearDown();
    }
    void again() {
        TearDown();
        SetUp();
        workDialogs = SaveDialogsWithWork();
        UserDialogs::setInstance(&workDialogs);
    }
    // A session of "Web" entered as the user would while a question waits.
    void enter(const QString& notes) {
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        addSession(web, 1200, notes);
    }
    int countIn(const QString& path, const QByteArray& notes) const {
        return int(bytesOf(path).count("\n" + notes + "\n"));
    }
    bool asked(const QString& start) const {
        for (const QString& q : workDialogs.asked)
            if (q.startsWith(start))
                return true;
        return false;
    }
    QString trail() const { return (fileMessages + workDialogs.asked).join(QStringLiteral(" | ")); }
    // A copy of the loaded file owned by owner, beside it.
    QString copyOwnedBy(const QString& name, const QString& owner) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        File::SetCurrentEmployee(owner, QStringLiteral("BR"));
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        app->Prefs->FilePath = FolderItem(dataPath());
        File::SetCurrentEmployee(QString(), QString());
        return path;
    }
    SaveDialogsWithWork workDialogs;
};

// A1, A4: the owner question of File > Open answered Cancel (Escape answers
// the same button). A session entered and the first one deleted while it
// waited stand in the file left, once, after a save and the next open.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, TheOwnerQuestionCancelledKeepsTheWorkDoneMeanwhile) {
    loadNewFile();
    const QString bobs = copyOwnedBy(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Roe"));
    workDialogs.answers = {Answer::Cancel};
    bool done = false;
    workDialogs.onQuestion = [&](const QString& q) {
        if (done || !q.startsWith(QLatin1String("Opening a file that belongs to")))
            return;
        done = true;
        enter(QStringLiteral("entered while the owner was asked"));
        byNotes(QStringLiteral("work"))->Delete(false, nullptr, false, false);
    };
    EXPECT_FALSE(app->mFileOpen(FolderItem(bobs)));
    workDialogs.onQuestion = {};
    ASSERT_TRUE(done) << trail().toStdString();
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("entered while the owner was asked")});
}

// E1, E2: Move File's save dialog. Work entered while it stands open is in
// the moved file; with the dialog cancelled the user is told and the work is
// in the file at its old place.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, MoveFilesDialogKeepsTheWorkEnteredBehindIt) {
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "a place chosen" : "the dialog cancelled");
        again();
        loadNewFile();
        const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
        workDialogs.answers = {Answer::Ok};
        if (chosen)
            workDialogs.files = {FolderItem(moved)};
        workDialogs.whileSaveDialogOpen = [&] { enter(QStringLiteral("entered during the move")); };
        app->fileSaveAs_Action();
        workDialogs.whileSaveDialogOpen = {};
        const QString now = chosen ? moved : dataPath();
        EXPECT_EQ(loadedPath(), now) << trail().toStdString();
        if (chosen) {
            EXPECT_EQ(countIn(moved, "entered during the move"), 1) << trail().toStdString();
        } else {
            EXPECT_TRUE(asked(QStringLiteral("Sorry.  Your data couldn't be moved to that location.")))
                << trail().toStdString();
            ASSERT_TRUE(File::SaveFile());
            EXPECT_EQ(countIn(dataPath(), "entered during the move"), 1);
        }
    }
}

// E3, E4: New's save dialog. Work entered while it stands open is saved into
// the file left when a new one is made, and stays with the loaded file when
// the dialog is cancelled.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, NewsDialogKeepsTheWorkEnteredBehindIt) {
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "a place chosen" : "the dialog cancelled");
        again();
        loadNewFile();
        const QString fresh = dir->path() + QStringLiteral("/New.bwd");
        if (chosen)
            workDialogs.files = {FolderItem(fresh)};
        workDialogs.whileSaveDialogOpen = [&] { enter(QStringLiteral("entered during New")); };
        EXPECT_EQ(app->mFileNew(true), chosen) << trail().toStdString();
        workDialogs.whileSaveDialogOpen = {};
        if (chosen) {
            EXPECT_EQ(loadedPath(), fresh);
            EXPECT_EQ(sessionCount(), 0);
            EXPECT_EQ(countIn(dataPath(), "entered during New"), 1) << trail().toStdString();
        } else {
            EXPECT_EQ(loadedPath(), dataPath());
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            EXPECT_EQ(visibleNotes(),
                      (QStringList{QStringLiteral("entered during New"), QStringLiteral("work")}));
        }
    }
}

// G1, G2, G3: Backup Now. Work entered while its save dialog stands open is in
// the copy; work entered while it asks whether to use that folder for the
// automatic backups is in the data file at the next save, whatever the
// answer, and only Yes changes the backup folder.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, BackupNowsQuestionsKeepTheWorkEnteredBehindThem) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        again();
        loadNewFile();
        const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString copy = elsewhere + QStringLiteral("/B.bwd");
        workDialogs.files = {FolderItem(copy)};
        workDialogs.answers = {answer};
        workDialogs.whileSaveDialogOpen = [&] { enter(QStringLiteral("entered during the backup")); };
        bool done = false;
        workDialogs.onQuestion = [&](const QString& q) {
            if (!done && q.startsWith(QLatin1String("Use this location for automatic backups"))) {
                done = true;
                enter(QStringLiteral("entered while asked about the folder"));
            }
        };
        EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made) << trail().toStdString();
        workDialogs.whileSaveDialogOpen = {};
        workDialogs.onQuestion = {};
        ASSERT_TRUE(done) << trail().toStdString();
        EXPECT_EQ(countIn(copy, "entered during the backup"), 1);
        EXPECT_EQ(QDir(app->Prefs->GetBackupPath().nativePath()) == QDir(elsewhere), answer == Answer::Yes);
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("entered during the backup"),
                                               QStringLiteral("entered while asked about the folder"),
                                               QStringLiteral("work")}));
    }
}

// H1, H2: the export for older versions. Work entered while its question and
// its save dialog wait is in the export; the file in use stays the file in
// use, and the work reaches it at its next save, also when the question is
// cancelled.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, TheExportForOlderVersionsKeepsTheWorkEnteredBehindIt) {
    for (const bool exported : {true, false}) {
        SCOPED_TRACE(exported ? "exported" : "the question cancelled");
        again();
        loadNewFile();
        const QString older = dir->path() + QStringLiteral("/Older.bwd");
        workDialogs.answers = {exported ? Answer::Action : Answer::Cancel};
        workDialogs.files = {FolderItem(older)};
        bool done = false;
        workDialogs.onQuestion = [&](const QString& q) {
            if (!done && q.startsWith(QLatin1String("Export for Older Versions"))) {
                done = true;
                enter(QStringLiteral("entered while the export asked"));
            }
        };
        workDialogs.whileSaveDialogOpen = [&] { enter(QStringLiteral("entered during the export")); };
        app->ExportExportasVersion1_Action();
        workDialogs.onQuestion = {};
        workDialogs.whileSaveDialogOpen = {};
        ASSERT_TRUE(done) << trail().toStdString();
        EXPECT_EQ(loadedPath(), dataPath());
        if (exported) {
            EXPECT_TRUE(bytesOf(older).contains("\n22\nBellwickDataFile\n")) << trail().toStdString();
            EXPECT_EQ(countIn(older, "entered while the export asked"), 1);
            EXPECT_EQ(countIn(older, "entered during the export"), 1);
        } else {
            EXPECT_FALSE(QFile::exists(older));
        }
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        QStringList expected{QStringLiteral("entered while the export asked"), QStringLiteral("work")};
        if (exported)
            expected.insert(0, QStringLiteral("entered during the export"));
        EXPECT_EQ(visibleNotes(), expected);
    }
}

// F1, F2: the auto-save's trouble message. Work entered while it is on screen
// (the place writable again meanwhile) is saved by the next tick; while the
// message stands, later failures stack no second message.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, TheTroubleSavingMessageKeepsTheWorkEnteredBehindIt) {
    loadNewFile();
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    int troubles = 0;
    workDialogs.onQuestion = [&](const QString& q) {
        if (!q.startsWith(QLatin1String("Bellwick is having trouble saving your data.")))
            return;
        if (++troubles > 1)
            return;
        enter(QStringLiteral("entered during the trouble"));
        // More ticks while the message stands: they fail too.
        for (int i = 0; i < 3; ++i) {
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
        }
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    };
    for (int i = 0; i < 3; ++i) {
        app->FileKeeper->SetDirty();
        app->FileKeeper->SaveChangesIfNeeded();
    }
    workDialogs.onQuestion = {};
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    EXPECT_EQ(troubles, 1) << trail().toStdString();
    EXPECT_EQ(countIn(dataPath(), "entered during the trouble"), 0);
    app->FileKeeper->SaveChangesIfNeeded();  // the next tick
    EXPECT_EQ(countIn(dataPath(), "entered during the trouble"), 1) << trail().toStdString();
}

// B1, B2, B3: the question about a file another program changed, asked by an
// auto-save. Work entered while it waits is in the file written over theirs,
// or, when theirs is left in place (Escape leaves it too), in Bellwick's own
// copy beside the backups or still owed to the next save; their version is
// never lost.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, TheChangedElsewhereQuestionKeepsTheWorkEnteredBehindIt) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "save over theirs" : "leave theirs");
        again();
        loadNewFile();
        enter(QStringLiteral("ours"));
        QByteArray theirs = bytesOf(dataPath());
        theirs.replace("\nwork\n", "\nwork THEIRS\n");
        const QString tmp = dir->path() + QStringLiteral("/their.tmp");
        writeText(tmp, theirs);
        QFile f(tmp);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(7), QFileDevice::FileModificationTime));
        f.close();
        ASSERT_TRUE(QFile::remove(dataPath()));
        ASSERT_TRUE(QFile::rename(tmp, dataPath()));

        bool done = false;
        File::SetAskerForTests([&](const QString& message, bool) {
            fileMessages << message;
            if (!done && message.contains(QStringLiteral("changed by another program"))) {
                done = true;
                enter(QStringLiteral("entered while asked"));
            }
            return replace;
        });
        app->FileKeeper->SetDirty();
        app->FileKeeper->SaveChangesIfNeeded();
        ASSERT_TRUE(done) << trail().toStdString();

        QByteArray kept;
        for (const QString& name : backups())
            kept += bytesOf(backupPath() + QLatin1Char('/') + name);
        EXPECT_TRUE(bytesOf(dataPath()).contains("work THEIRS") || kept.contains("work THEIRS"));
        if (replace) {
            const bool inFile = countIn(dataPath(), "entered while asked") == 1;
            EXPECT_TRUE(inFile || app->FileKeeper->Dirty) << "entered while asked: neither saved nor owed";
            app->Event_CancelClose();
            EXPECT_EQ(countIn(dataPath(), "entered while asked"), 1) << trail().toStdString();
            EXPECT_EQ(countIn(dataPath(), "ours"), 1);
        } else {
            EXPECT_TRUE(bytesOf(dataPath()).contains("work THEIRS"));
            EXPECT_TRUE(kept.contains("\nentered while asked\n") ||
                        (byNotes(QStringLiteral("entered while asked")) && app->FileKeeper->Dirty))
                << trail().toStdString();
        }
    }
}

// C1, C2, C3: the update question of an older file opened with File > Open.
// Work entered before the open (not saved by hand) is in the file left
// either way; Cancel gives that file back loaded, OK loads the older file,
// whose save is in the current format with its own sessions once.
TEST_F(WorkDoneWhileTheFilesQuestionsWait, TheUpdateQuestionOfAnOlderFileKeepsTheFileLeftWhole) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "OK" : "Cancel");
        again();
        loadNewFile();
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        auto inOlder = addSession(web, 60, QStringLiteral("kept in Older"));
        const QString olderPath = dir->path() + QStringLiteral("/Older.bwd");
        ASSERT_TRUE(File::SaveFileAsVersion1(olderPath));
        inOlder->Delete(false, nullptr, false, false);
        inOlder.reset();
        web.reset();
        ASSERT_TRUE(File::SaveFile());
        enter(QStringLiteral("entered before the open"));

        bool asked = false;
        File::SetAskerForTests([&](const QString& message, bool) {
            fileMessages << message;
            if (message.startsWith(QLatin1String("Your data is ready to be updated")))
                asked = true;
            return agree;
        });
        EXPECT_EQ(app->mFileOpen(FolderItem(olderPath)), agree) << trail().toStdString();
        ASSERT_TRUE(asked) << trail().toStdString();
        EXPECT_EQ(countIn(dataPath(), "entered before the open"), 1);
        ASSERT_TRUE(File::FileLoaded) << trail().toStdString();
        if (agree) {
            EXPECT_EQ(loadedPath(), olderPath);
            EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("kept in Older"), QStringLiteral("work")}));
            ASSERT_TRUE(File::SaveFile());
            EXPECT_TRUE(bytesOf(olderPath).contains("\n24\nBellwickDataFile\n"));
            EXPECT_EQ(countIn(olderPath, "kept in Older"), 1);
        } else {
            EXPECT_EQ(loadedPath(), dataPath());
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            EXPECT_EQ(visibleNotes(),
                      (QStringList{QStringLiteral("entered before the open"), QStringLiteral("work")}));
        }
    }
}

}  // namespace
