// File > New and File > Open with a timer running: what the old file keeps
// on disk, what the new one starts with, and what a Cancel at each of the
// questions leaves (nothing erased, the timer still running).
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

using Answer = UserDialogs::Answer;

class EraseAtNewAndOpenWithWorkInHand : public LifeCycleFixture {
protected:
    QString in(const char* name) const { return dir->path() + QLatin1Char('/') + QString::fromUtf8(name); }
    std::shared_ptr<Session> runningTimer(const std::shared_ptr<Project>& web) {
        auto s = addSession(web, 0, QStringLiteral("timing"));
        s->StartTiming(false);
        advance(1200);
        return s;
    }
};

// E1: New with a session timing: the old file holds it stopped with the 20
// minutes it ran; the new file has no sessions and nothing timing.
TEST_F(EraseAtNewAndOpenWithWorkInHand, NewStopsTheTimerIntoTheOldFile) {
    auto web = loadNewFile();
    auto timing = runningTimer(web);
    ASSERT_TRUE(timing->IsTiming());
    timing.reset();
    dialogs.files = {FolderItem(in("Fresh"))};
    ASSERT_TRUE(app->mFileNew(true)) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(loadedPath(), in("Fresh.bwd"));
    EXPECT_EQ(sessionCount(), 0);
    EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());

    File::CloseWithoutSaving(false);
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto back = byNotes(QStringLiteral("timing"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->IsTiming());
    EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 1200);
    EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());
}

// E3, E4: Cancel at New's save dialog, at the owner question of Open, at the
// read-only question, at Move File's question: the loaded file, its records,
// its place and the running timer are as they were.
TEST_F(EraseAtNewAndOpenWithWorkInHand, ACancelAtEachQuestionErasesNothing) {
    struct Row {
        const char* id;
        void (*run)(EraseAtNewAndOpenWithWorkInHand&, const QString& bobs);
    };
    const Row rows[] = {
        {"E3 New, save dialog cancelled",
         [](EraseAtNewAndOpenWithWorkInHand& t, const QString&) {
             t.dialogs.files = {FolderItem()};
             EXPECT_FALSE(t.app->mFileNew(true));
         }},
        {"E4 Open, owner question cancelled",
         [](EraseAtNewAndOpenWithWorkInHand& t, const QString& bobs) {
             t.dialogs.answers = {Answer::Cancel};
             EXPECT_FALSE(t.app->mFileOpen(FolderItem(bobs)));
             EXPECT_EQ(t.dialogs.dialogs.size(), 1);
         }},
        {"E4 Open dialog cancelled",
         [](EraseAtNewAndOpenWithWorkInHand& t, const QString&) {
             t.dialogs.files = {FolderItem()};
             EXPECT_FALSE(t.app->mFileOpen(FolderItem()));
         }},
        {"E4 Move File, first question cancelled",
         [](EraseAtNewAndOpenWithWorkInHand& t, const QString&) {
             t.dialogs.answers = {Answer::Cancel};
             t.app->fileSaveAs_Action();
             EXPECT_TRUE(t.dialogs.saveRequests.isEmpty());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        app->Prefs->UserName = QStringLiteral("Bob Jones");
        app->Prefs->UserInitials = QStringLiteral("BJ");
        const QString bobs = anotherPersonsFile(in("Bobs.bwd"), QStringLiteral("Bob's"), 3600);
        app->Prefs->FilePath = FolderItem(dataPath());
        auto web = loadNewFile();
        auto timing = runningTimer(web);
        const QByteArray bobsBytes = bytesOf(bobs);

        row.run(*this, bobs);

        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("timing"), QStringLiteral("work")}));
        EXPECT_TRUE(timing->IsTiming());
        EXPECT_EQ(bytesOf(bobs), bobsBytes);
        EXPECT_FALSE(QFile::exists(in("Bellwick Data.bwd")));
    }
}

}  // namespace
