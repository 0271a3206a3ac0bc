// What the user did before a quit is in the data file the next run opens:
// the whole time of a timer still running, whatever the clock did meanwhile;
// a change whose auto-save the quiet period held back; and a save that has
// nothing sound to write leaves the file on disk as it was.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"

namespace {

class WorkKeptAtAQuit : public LifeCycleFixture {
protected:
    // The visible session of the store with these notes; null when none.
    std::shared_ptr<Session> sessionWith(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                return s;
        return nullptr;
    }
};

// F1: timers started 90 minutes before each edge of the zone's clock (the
// autumn night's two passes, the skipped spring hour, the year's turn, 29
// February) are stopped by the quit: one still timing with its whole 5,400
// seconds, one paused after 30 minutes with those 1,800 and none of its
// pause; the next run reads both stopped, with that time and their start.
TEST_F(WorkKeptAtAQuit, RunningAndPausedTimersAreSavedWithTheirTimeAtEveryEdgeOfTheClock) {
    QList<ClockEdge> edges = ClockEdges();
    edges.prepend({"an ordinary noon", "2026-06-10 12:00:00 +00:00"});
    const struct {
        const char* notes;
        int64_t seconds;
    } timers[] = {{"timed until the quit", 5400}, {"paused after half an hour", 1800}};
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const qint64 quitAt = localTextMs(QString::fromLatin1(edge.at));
        const qint64 startAt = quitAt - 5400 * 1000;
        clock->setNow(startAt);
        auto web = loadNewFile();
        app->Prefs->StopOthers = 0;  // several timers at once
        auto running = addSession(web, 0, QString::fromLatin1(timers[0].notes));
        auto paused = addSession(web, 0, QString::fromLatin1(timers[1].notes));
        running->StartTiming(false);
        paused->StartTiming(false);
        clock->setNow(startAt + 1800 * 1000);
        paused->Pause(true, true);
        ASSERT_TRUE(paused->IsPaused());
        ASSERT_TRUE(running->IsTiming());
        clock->setNow(quitAt);
        app->Event_CancelClose();
        EXPECT_FALSE(File::FileLoaded);

        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        for (const auto& timer : timers) {
            SCOPED_TRACE(timer.notes);
            const auto back = sessionWith(QString::fromLatin1(timer.notes));
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->isStopped());
            EXPECT_EQ(back->DurationNotIncludingRunningTimer(), timer.seconds);
            EXPECT_EQ(qint64(back->TheDate().UnixSeconds()) * 1000, startAt);
        }
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

// F2: a change made while the quiet period of typing holds the auto-save
// back is written by the quit, and the next run reads it.
TEST_F(WorkKeptAtAQuit, AChangeTheQuietPeriodHeldBackIsSavedByTheQuit) {
    auto web = loadNewFile();
    addSession(web, 1800, QStringLiteral("typed during the quiet period"));
    app->SetAvoidCPU(true);
    app->FileKeeper->Event_Action();
    ASSERT_FALSE(bytesOf(dataPath()).contains("typed during the quiet period"))
        << "the quiet period holds the auto-save back";
    app->Event_CancelClose();

    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const auto back = sessionWith(QStringLiteral("typed during the quiet period"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 1800);
}

// B4: with no project in memory every path that saves (the save itself, the
// auto-save, the save with the preferences and the quit) says so at most
// and leaves the data file on disk byte for byte as it was: a file without
// projects would hold none of the user's sessions.
TEST_F(WorkKeptAtAQuit, NoProjectInMemoryLeavesTheFileOnDiskAsItWas) {
    auto web = loadNewFile();
    addSession(web, 600, QStringLiteral("saved before"));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray onDisk = bytesOf(dataPath());
    ASSERT_TRUE(onDisk.contains("saved before"));
    app->ProjectKeeper->EraseAll();
    ASSERT_EQ(app->ProjectKeeper->GetNumberofProjects(), 0);

    const QString warning = QStringLiteral(
        "Bellwick encountered an error. (No projects loaded.)  Please relaunch Bellwick or restore your save "
        "file from backup if you get this message again.");
    EXPECT_FALSE(File::SaveFile());
    EXPECT_TRUE(dialogs.asked.contains(warning) || fileMessages.contains(warning))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString() << " / "
        << fileMessages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(bytesOf(dataPath()), onDisk);

    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    EXPECT_EQ(bytesOf(dataPath()), onDisk);
    EXPECT_FALSE(File::SaveFileAndPrefs());
    EXPECT_EQ(bytesOf(dataPath()), onDisk);
}

// Added: the moment the next start measures time away from is the quit's,
// also when the data was closed once before in this run (File > New closes
// the loaded file the way a quit does): three hours of work in the new file
// are never offered as time away.
TEST_F(WorkKeptAtAQuit, TheNextStartMeasuresTimeAwayFromTheQuit) {
    const struct {
        const char* name;
        bool newFileFirst;
    } rows[] = {{"a quit", false}, {"a quit three hours after File > New", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        if (row.newFileFirst) {
            dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Fresh"))};
            ASSERT_TRUE(app->mFileNew(true));
            ASSERT_TRUE(File::FileLoaded);
            advance(3 * 3600);
            auto noProject = app->ProjectKeeper->FindProject(QStringLiteral("No Project"));
            ASSERT_TRUE(noProject);
            addSession(noProject, 3 * 3600, QStringLiteral("three hours in the new file"));
        }
        const qint64 quitAt = clock->nowMSecsSinceEpoch();
        app->Event_CancelClose();
        const auto away = app->Prefs->DateWentIdle();
        ASSERT_TRUE(away.has_value());
        EXPECT_EQ(qint64(away->UnixSeconds()), quitAt / 1000);
    }
}

}  // namespace
