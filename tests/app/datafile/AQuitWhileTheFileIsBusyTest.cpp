// A quit from outside (a shutdown's signal, the end of the desktop session)
// arrives while the program is in the middle of writing or reading the data
// file, one of whose questions waits for the user. The quit must neither tell
// the user the data could not be saved while a save is merely waiting, nor
// save or close what is half done; what the user answers decides what is on
// disk, and the next start opens the same records.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace {

class AQuitWhileTheFileIsBusy : public LifeCycleFixture {
protected:
    // Delivers what the program left for its event loop (a quit or an open
    // put off until a save or an open ends).
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The notes of the sessions the next start opens from the file the
    // preferences name.
    QStringList nextStartOpens() {
        startAgain();
        File::FileLoaded = false;
        if (!File::OpenThisDocument(app->Prefs->FilePath))
            return {QStringLiteral("<not opened>"), fileMessages.join(QStringLiteral(" | ")),
                    dialogs.asked.join(QStringLiteral(" | "))};
        return visibleNotes();
    }
};

// Cases C2 and C3: a save asks whether to write over the version another
// program put in place, and a quit comes while it asks. The quit is no reason
// for "Your data could not be saved." (the data is being saved); whatever the
// user answers, the quit then goes through, and the file holds what the answer
// said: the work typed here, or the other program's version with the work kept
// in the backups.
TEST_F(AQuitWhileTheFileIsBusy, ASaveAskingAboutAnotherProgramsVersionIsAnsweredBeforeTheQuitSaves) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "write over it" : "leave it");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        // An earlier run's preferences, naming the file.
        ASSERT_TRUE(app->Prefs->WriteForUser());
        addSession(web, 120, QStringLiteral("typed here"));
        web.reset();
        const QString theirs = dir->path() + QStringLiteral("/theirs.bwd");
        writeText(theirs, bytesOf(dataPath()).replace("work", "THEIR VERSION"));
        ASSERT_TRUE(QFile::remove(dataPath()));
        ASSERT_TRUE(QFile::rename(theirs, dataPath()));
        {
            QFile moved(dataPath());
            ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
            ASSERT_TRUE(moved.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        const QByteArray theirVersion = bytesOf(dataPath());
        int questions = 0;
        File::SetAskerForTests([&](const QString& message, bool) {
            fileMessages << message;
            if (++questions == 1)
                app->Event_CancelClose();
            return replace;
        });
        // Left, the quit's own save meets the same version: closing without
        // saving is the user's answer then.
        dialogs.answers = {UserDialogs::Answer::Other};

        File::SaveFile();
        EXPECT_FALSE(askedAbout(QStringLiteral("Your data could not be saved."))) << "while the save asks";
        settle();

        EXPECT_TRUE(app->QuitSequenceDone()) << "the quit was dropped";
        EXPECT_FALSE(File::FileLoaded);
        const QByteArray work = bytesOf(dataPath());
        if (replace) {
            EXPECT_TRUE(work.contains("typed here"));
        } else {
            EXPECT_EQ(work, theirVersion);
            QByteArrayList kept;
            for (const QString& name : backups())
                kept << bytesOf(backupPath() + QLatin1Char('/') + name);
            EXPECT_TRUE(std::any_of(kept.cbegin(), kept.cend(),
                                    [](const QByteArray& b) { return b.contains("typed here"); }))
                << backups().join("|").toStdString();
        }
        EXPECT_EQ(app->Prefs->FilePath.nativePath(), QDir::toNativeSeparators(dataPath()));
        const QStringList opened = nextStartOpens();
        EXPECT_EQ(opened.contains(QStringLiteral("typed here")), replace) << opened.join(" | ").toStdString();
        EXPECT_EQ(opened.contains(QStringLiteral("THEIR VERSION")), !replace) << opened.join(" | ").toStdString();
        File::CloseWithoutSaving(false);
    }
}

// Case C3: the quit's own save asks whether to write over another program's
// version, and a second quit comes while it asks (a shutdown after the end of
// the desktop session). The user is asked once, the work is written over it
// as answered, and the quit runs once.
TEST_F(AQuitWhileTheFileIsBusy, ASecondQuitWhileTheQuitsSaveAsksIsTheSameQuit) {
    auto web = loadNewFile();
    ASSERT_TRUE(app->Prefs->WriteForUser());
    addSession(web, 120, QStringLiteral("typed here"));
    web.reset();
    writeText(dataPath() + QStringLiteral(".theirs"), bytesOf(dataPath()).replace("work", "THEIR VERSION"));
    ASSERT_TRUE(QFile::remove(dataPath()));
    ASSERT_TRUE(QFile::rename(dataPath() + QStringLiteral(".theirs"), dataPath()));
    {
        QFile moved(dataPath());
        ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
        ASSERT_TRUE(moved.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    int questions = 0;
    bool secondQuitEnded = false;
    File::SetAskerForTests([&](const QString& message, bool) {
        fileMessages << message;
        if (++questions == 1) {
            app->Event_CancelClose();
            secondQuitEnded = true;
        }
        return true;
    });

    EXPECT_FALSE(app->Event_CancelClose());
    settle();

    EXPECT_TRUE(secondQuitEnded);
    EXPECT_EQ(questions, 1) << fileMessages.join(" | ").toStdString();
    EXPECT_FALSE(askedAbout(QStringLiteral("Your data could not be saved.")));
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
    const QStringList opened = nextStartOpens();
    EXPECT_TRUE(opened.contains(QStringLiteral("typed here"))) << opened.join(" | ").toStdString();
    File::CloseWithoutSaving(false);
}

// Case C1: File > New closes the file, its save fails (the disk full for a
// moment) and "Your data could not be saved." waits; the quit comes then, and
// its own save finds room. The work is in the file, the quit runs to its end,
// the question the quit took away (answered as the end of its loop answers
// it, Cancel) leaves nothing loaded, and the next start opens the work.
TEST_F(AQuitWhileTheFileIsBusy, AQuitWhileTheClosesFailedSaveAsksKeepsTheWork) {
    auto web = loadNewFile();
    ASSERT_TRUE(app->Prefs->WriteForUser());
    addSession(web, 120, QStringLiteral("typed here"));
    web.reset();
    int quits = 0;
    dialogs.onQuestion = [&](const QString& text) {
        if (text.startsWith(QLatin1String("Your data could not be saved.")) && quits++ == 0) {
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
            EXPECT_FALSE(app->Event_CancelClose());
        }
    };
    dialogs.answers = {UserDialogs::Answer::Cancel};
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);

    EXPECT_FALSE(File::SaveAndClose(true));
    settle();

    EXPECT_EQ(quits, 1) << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(app->QuitSequenceDone());
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
    const QStringList opened = nextStartOpens();
    EXPECT_TRUE(opened.contains(QStringLiteral("typed here"))) << opened.join(" | ").toStdString();
    File::CloseWithoutSaving(false);
}

// Case D9 (the open's side of B1): opening a file of an older format asks
// first whether to update it, and a quit comes while it asks. Neither the
// file in use nor the older file may be written with the other's records, and
// the next start opens one file's records alone.
TEST_F(AQuitWhileTheFileIsBusy, AnOpenAskingToUpdateAnOlderFileLeavesEachFileItsOwn) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "update it" : "don't");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        ASSERT_TRUE(app->Prefs->WriteForUser());
        addSession(web, 600, QStringLiteral("kept in Work"));
        auto older = addSession(web, 60, QStringLiteral("kept in Older"));
        const QString olderPath = dir->path() + QStringLiteral("/Older.bwd");
        ASSERT_TRUE(File::SaveFileAsVersion1(olderPath));
        older->Delete(false, nullptr, false, false);
        older.reset();
        web.reset();
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 120, QStringLiteral("typed in Work"));
        const QByteArray olderOnDisk = bytesOf(olderPath);

        bool quit = false;
        File::SetAskerForTests([&](const QString& message, bool) {
            fileMessages << message;
            if (!quit && message.startsWith(QLatin1String("Your data is ready to be updated"))) {
                quit = true;
                app->Event_CancelClose();
            }
            return agree;
        });
        dialogs.answers = {UserDialogs::Answer::Other};
        app->Event_OpenDocument(FolderItem(olderPath));
        ASSERT_TRUE(quit) << fileMessages.join(QStringLiteral(" | ")).toStdString();
        settle();

        EXPECT_TRUE(app->QuitSequenceDone());
        const QByteArray work = bytesOf(dataPath());
        EXPECT_TRUE(work.contains("typed in Work")) << "the work typed before the open is lost";
        EXPECT_FALSE(work.contains("kept in Older"));
        const QByteArray olderNow = bytesOf(olderPath);
        EXPECT_FALSE(olderNow.contains("typed in Work")) << "the older file holds the other file's work";
        if (!agree)
            EXPECT_EQ(olderNow, olderOnDisk);
        const QStringList opened = nextStartOpens();
        const QStringList works = {"kept in Work", "typed in Work", "work"};
        const QStringList olders = {"kept in Older", "kept in Work", "work"};
        EXPECT_TRUE(opened == works || opened == olders) << opened.join(" | ").toStdString();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
