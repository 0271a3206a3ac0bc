// The user's own file from another computer merged while a timer runs here
// on one of its sessions: the copy in the file, edited there later than the
// timer started here, brings its edit, but the timing here goes on and the
// time it has counted stays the session's.
#include "tests/app/journal/JournalFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

namespace {

class MergeBesideARunningTimer : public JournalFixture {
protected:
    void TearDown() override {
        delete win.data();
        JournalFixture::TearDown();
    }
    // "work" (1 h) is copied to the laptop's file; on the laptop its notes
    // are edited at 10 minutes; here its timer starts at 5 minutes, and at
    // 15 minutes the laptop's file is merged. The one session of its UID
    // afterwards, and the time it had counted just before the merge.
    std::shared_ptr<Session> mergeTheLaptopsEdit(int64_t& countedBefore) {
        loadNewFile();
        const QString uid = sessionNoted(QStringLiteral("work"))->UID;
        const QString laptop = dir->path() + QStringLiteral("/Laptop.bwd");
        EXPECT_TRUE(QFile::copy(dataPath(), laptop));
        startNewShell();

        advance(600);
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(laptop)));
        auto there = sessionNoted(QStringLiteral("work"));
        if (!there)
            return nullptr;
        there->SetComment(QStringLiteral("work, noted on the laptop"));
        EXPECT_TRUE(File::SaveFile());
        startNewShell();

        advance(-300);
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        auto here = sessionNoted(QStringLiteral("work"));
        if (!here)
            return nullptr;
        here->StartTiming(false);
        advance(600);
        countedBefore = here->GetTimeDisplay();
        EXPECT_EQ(countedBefore, 3600 + 600) << "1 h, and the 10 minutes timed since 5 minutes";

        dialogs = ScriptedUserDialogs();
        win = MergeWin::ShowShared();
        win->DragBox->ReceiveFolder(FolderItem(laptop));
        EXPECT_EQ(win->DragBox->count(), 1) << dialogs.asked.join(" | ").toStdString();
        win->MergeBut_Action();
        EXPECT_TRUE(win.isNull() || !win->isVisible()) << dialogs.asked.join(" | ").toStdString();
        std::vector<std::shared_ptr<Session>> withUid;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->UID == uid && !s->Deleted())
                withUid.push_back(s);
        EXPECT_EQ(withUid.size(), 1u);
        return withUid.empty() ? nullptr : withUid.front();
    }
    QPointer<MergeWin> win;
};

}  // namespace

// M17 (added after the first cases ran).
TEST_F(MergeBesideARunningTimer, KeepsTimingAndTheTimeCounted) {
    int64_t countedBefore = 0;
    const auto after = mergeTheLaptopsEdit(countedBefore);
    ASSERT_TRUE(after);
    const QString uid = after->UID;
    EXPECT_TRUE(after->IsTiming()) << "the timer runs on";
    EXPECT_EQ(after->GetTimeDisplay(), countedBefore) << "no timed minute lost";
    advance(600);
    EXPECT_EQ(after->GetTimeDisplay(), countedBefore + 600) << "and it still counts";
    after->StopTiming(true, true);
    EXPECT_EQ(after->GetTimeDisplay(), 3600 + 1200);
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    int found = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->UID == uid && ++found)
            EXPECT_EQ(s->GetTimeDisplay(), 3600 + 1200) << "after a save and reopen";
    EXPECT_EQ(found, 1);
}

// M17b: the laptop's later edit of the notes comes in while the timing here
// goes on, and stays after a save and reopen.
TEST_F(MergeBesideARunningTimer, TakesTheLaterEditOfItsNotes) {
    int64_t countedBefore = 0;
    const auto after = mergeTheLaptopsEdit(countedBefore);
    ASSERT_TRUE(after);
    const QString uid = after->UID;
    EXPECT_TRUE(after->IsTiming());
    EXPECT_EQ(after->Comment(), QStringLiteral("work, noted on the laptop"));
    EXPECT_EQ(after->GetTimeDisplay(), countedBefore);
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const auto reopened = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Comment(), QStringLiteral("work, noted on the laptop"));
}
