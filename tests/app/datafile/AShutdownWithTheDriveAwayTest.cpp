// A shutdown (a signal from outside, the end of the desktop session) asks the
// program to quit while the drive that holds the data file is unplugged,
// with work done after the drive went. The quit's save is refused and it asks
// what to do; a shutdown ends the program after a bounded time whether or
// not anyone answers. The work must then be on disk somewhere the user and
// the next start can find, not only in the memory the end takes away.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

using Answer = UserDialogs::Answer;

class AShutdownWithTheDriveAway : public LifeCycleFixture {
protected:
    // The files under `root` whose bytes hold `text`.
    static QStringList filesHolding(const QString& root, const QByteArray& text) {
        QStringList found;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (bytesOf(path).contains(text))
                found << path;
        }
        return found;
    }
};

// 07r47-C2: 45 minutes typed after the drive went; the question of the
// quit, and of File > Open (which a shutdown's quit waits for), is where an
// unanswered shutdown ends the run.
TEST_F(AShutdownWithTheDriveAway, TheWorkIsOnDiskWhileTheSaveAsks) {
    struct Row {
        const char* name;
        bool open;  // File > Open of another file, else the quit
    };
    for (const Row& row : {Row{"the quit", false}, Row{"File > Open", true}}) {
        SCOPED_TRACE(row.name);
        if (File::FileLoaded || app->IsQuiting())
            startNewShell();
        QDir(backupPath()).removeRecursively();
        QDir().mkpath(backupPath());
        const QString folder = dir->path() + QStringLiteral("/Drive");
        const QString away = dir->path() + QStringLiteral("/Drive unplugged");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        auto web = loadNewFile();
        app->Prefs->FilePath = FolderItem(folder + QStringLiteral("/Work.bwd"));
        ASSERT_TRUE(File::SaveFile());
        const QString other = dir->path() + QStringLiteral("/Other.bwd");
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/Work.bwd"), other));
        ASSERT_TRUE(QDir().rename(folder, away));
        addSession(web, 2700, QStringLiteral("typed after the drive went"));
        QCoreApplication::processEvents();

        QStringList heldWhileAsked;
        QString question;
        bool asked = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (asked)
                return;
            asked = true;
            question = text;
            // Everything on disk the program can reach but the unplugged drive.
            for (const QString& path : filesHolding(TestHome::path(), "typed after the drive went"))
                if (!path.startsWith(away + QLatin1Char('/')))
                    heldWhileAsked << path;
            QDir().rename(away, folder);
        };
        dialogs.answers = {Answer::Action};  // "Try Again", once the drive is back
        if (row.open)
            app->mFileOpen(FolderItem(other));
        else
            EXPECT_FALSE(app->Event_CancelClose());
        dialogs.onQuestion = {};
        ASSERT_TRUE(asked) << "a save was claimed";
        ASSERT_EQ(heldWhileAsked.size(), 1)
            << "the 45 minutes typed were only in memory while the save asked; an unanswered shutdown loses them";
        const QString copy = heldWhileAsked.front();
        EXPECT_TRUE(copy.startsWith(backupPath() + QLatin1Char('/'))) << copy.toStdString();
        EXPECT_TRUE(question.contains(QLatin1Char('"') + copy + QLatin1Char('"'))) << "the user is told where it is";
        EXPECT_TRUE(bytesOf(folder + QStringLiteral("/Work.bwd")).contains("typed after the drive went"))
            << "Try Again with the drive back saved the file";

        // The copy opens as a data file with all the work: the user who comes
        // back after an unanswered shutdown has it.
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy)));
        QMap<QString, int64_t> seconds;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                seconds[s->Comment()] = s->DurationNotIncludingRunningTimer();
        EXPECT_EQ(seconds, (QMap<QString, int64_t>{{"work", 3600}, {"typed after the drive went", 2700}}));
        QDir(folder).removeRecursively();
    }
}

// Beside it: a quit whose save goes through asks nothing and keeps no copy.
TEST_F(AShutdownWithTheDriveAway, AQuitThatSavesKeepsNoCopy) {
    auto web = loadNewFile();
    addSession(web, 2700, QStringLiteral("typed before the quit"));
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed before the quit"));
    EXPECT_EQ(filesHolding(TestHome::path(), "typed before the quit"), QStringList{dataPath()});
}

}  // namespace
