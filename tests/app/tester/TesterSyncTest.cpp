// The sync probes: rows posted on the sync controller's bus, the preloaded
// announcement, the cloud-sync box, the pause flags and the stress test.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"

#include "core/bus/BroadcastListener.h"
#include "core/changes/DataToFromSync.h"
#include "devtools/wCloudStressTest.h"
#include "sync/cloud/DravikBase.h"

namespace {

// The fixture puts a listener of its own on the sync controller's bus, and it collects each row
// posted there. A test presses a button, calls deliver() to run the queue and then inspects rows;
// without deliver() an empty list would prove nothing. Nothing here talks to a server: being
// signed in is only a matter of a few fields.
class TesterSync : public TesterFixture {
protected:
    void SetUp() override {
        TesterFixture::SetUp();
        // Values of other kinds on the bus convert to a null pointer and are passed over. The
        // lambda holds this, so the listener must leave the bus before the fixture is destroyed.
        rowsSeen = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (auto row = v.value<std::shared_ptr<DataToFromSync>>())
                rows.push_back(row);
            return false;
        });
        app->Dravik->MyBroadcaster->Register(rowsSeen);
    }
    void TearDown() override {
        // Taken off the bus first, while app and its controller still exist. The sign-in is then
        // cleared and syncing paused, so that no sync can start while the base takes the rest
        // down.
        app->Dravik->MyBroadcaster->DeRegister(rowsSeen.get());
        app->Dravik->CurrentUserID = 0;
        app->Dravik->mCurrentUserName.clear();
        app->Dravik->mCurrentUserPassword.clear();
        app->Dravik->PauseSyncing = true;
        app->Dravik->PauseOutboundSyncing = false;
        TesterFixture::TearDown();
    }
    // Widens the base's answer by the stress-test window, which only some of these tests open; for
    // other windows the base decides.
    bool closesAtEnd(QWidget* w) const override {
        return TesterFixture::closesAtEnd(w) || qobject_cast<wCloudStressTest*>(w);
    }
    void deliver() { app->Dravik->MyBroadcaster->ProcessQueue(true); }
    // Fills in the sign-in by hand, with no request sent. A fatal assertion leaves only the
    // function it stands in, so callers wrap this in ASSERT_NO_FATAL_FAILURE to stop as well.
    void signIn() {
        app->Prefs->WinPrefSyncCloud = true;
        app->Dravik->CurrentUserID = 7;
        app->Dravik->mCurrentUserName = "ann@example.org";
        app->Dravik->mCurrentUserPassword = "pw";
        ASSERT_TRUE(app->Dravik->isLoggedIn());
    }
    // Sorted, so that the expected lists can be written alphabetically whatever order the row
    // keeps its keys in.
    QStringList keysOf(const DataToFromSync& row) const {
        QStringList keys = row.GetPublicData()->keys();
        keys.sort();
        return keys;
    }

    std::shared_ptr<FunctionListener> rowsSeen;
    std::vector<std::shared_ptr<DataToFromSync>> rows;
};

}  // namespace

TEST_F(TesterSync, NotifyObserversPostsTheLastSessionOnceAPress) {
    // A project without sessions (not even the invisible one every stored
    // project starts with): a beep, nothing posted.
    auto empty = std::make_shared<Project>(QStringLiteral("Empty"), QString());
    app->ProjectKeeper->AddNewProject(empty, true, false);
    ASSERT_EQ(app->ProjectKeeper->GetAProject(), empty);
    // The invisible session has to go as well, or the probe would find a last session to post.
    empty->RemoveSession(empty->GetLastSession(nullptr));
    ASSERT_FALSE(empty->GetLastSession(nullptr));
    press("PushButton7");
    deliver();
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(rows.empty());
    // Otherwise GetAProject() below could still return "Empty" instead of the loaded project.
    app->ProjectKeeper->EraseAll();

    ASSERT_NO_FATAL_FAILURE(loadDesign());
    const auto project = app->ProjectKeeper->GetAProject();
    ASSERT_TRUE(project);
    const auto last = addSession(project, 60, "typed notes");
    // Moves now past the time the session was added, so that the lastModified check below can tell
    // the time of posting from the session's own.
    advance(10);
    press("PushButton7");
    press("PushButton7");
    // Both rows wait in the queue together. They concern the same session, so a queue keyed by
    // session would keep only one of them.
    deliver();
    ASSERT_EQ(rows.size(), 2u) << "each post has its own key";
    for (const auto& row : rows) {
        EXPECT_EQ(row->Kind, "Session");
        EXPECT_FALSE(row->Deleted);
        EXPECT_EQ(keysOf(*row), (QStringList{"guid", "lastModified", "notes", "project_guid", "uid"}));
        EXPECT_EQ(row->GetPublicDataElement("uid").toString(), last->GetUID());
        EXPECT_EQ(row->GetPublicDataElement("guid").toString(), last->GetUID());
        EXPECT_EQ(row->GetPublicDataElement("project_guid").toString(), project->GetUID());
        // An exact comparison of doubles works because the test clock stands still between the
        // press and this line.
        EXPECT_EQ(row->GetPublicDataElement("lastModified").toDouble(), Date::now().TotalSeconds());
        EXPECT_TRUE(row->GetPrivateData()->isEmpty());
    }
    const QString second = rows[1]->GetPublicDataElement("notes").toString();
    EXPECT_NE(rows[0]->GetPublicDataElement("notes").toString(), second) << "a random text each";
    // The rows are applied in the order they were posted, so the notes of the second one remain.
    EXPECT_EQ(last->Comment(), second) << "the session store took both rows";
}

TEST_F(TesterSync, NotifyNewSessionNamesTheProjectOnly) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    press("PushButton50");
    deliver();
    ASSERT_EQ(rows.size(), 1u);
    // Unlike the row of PushButton7, this one has no guid and names its project under projectID,
    // not project_guid.
    EXPECT_EQ(keysOf(*rows[0]), (QStringList{"lastModified", "notes", "projectID", "uid"}));
    EXPECT_EQ(rows[0]->GetPublicDataElement("projectID").toString(), app->ProjectKeeper->GetAProject()->GetUID());
}

TEST_F(TesterSync, SendAllToDBWithNothingPreloadedAnnouncesNothing) {
    std::vector<QVariant> announced;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        announced.push_back(v);
        return false;
    });
    app->ChangeKeeper->BroadcastToMe(listener);
    press("PushButton51");
    // The queue is run before the check, since an announcement still waiting in it would leave the
    // list empty too.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    EXPECT_EQ(dialogs.asked, QStringList{"Will only work if you've preloaded data into changekeeper"});
    EXPECT_TRUE(announced.empty());
}

TEST_F(TesterSync, TheCloudSyncBoxSetsThePreferenceInMemoryOnly) {
    // A press toggles the box, so the test fixes the starting state; the first press then means on
    // and the second off.
    app->Prefs->WinPrefSyncCloud = false;
    press("cbWinPrefSyncCloud");
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(app->Dravik->isLoggedIn()) << "no sign-in";
    press("cbWinPrefSyncCloud");
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
}

TEST_F(TesterSync, PauseAndResumeOnlyWhileSignedIn) {
    // The pointer to member lets one loop cover both flags. Buttons 74 and 75 set theirs, 76 and
    // 77 clear them, and each round starts from the opposite value so that a change, or its
    // absence, can be seen.
    struct Button {
        const char* name;
        std::atomic<bool> DravikBase::*flag;
        bool value;
    } buttons[] = {{"PushButton74", &DravikBase::PauseOutboundSyncing, true},
                   {"PushButton75", &DravikBase::PauseSyncing, true},
                   {"PushButton76", &DravikBase::PauseOutboundSyncing, false},
                   {"PushButton77", &DravikBase::PauseSyncing, false}};
    DravikBase& d = *app->Dravik;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        // No data file: a beep, the flag unchanged.
        File::FileLoaded = false;
        (d.*b.flag) = !b.value;
        const int beeps = dialogs.beeps;
        press(b.name);
        EXPECT_EQ(dialogs.beeps, beeps + 1);
        EXPECT_EQ((d.*b.flag).load(), !b.value);
        File::FileLoaded = true;
        // No sync controller, or signed out: nothing at all.
        const auto controller = app->Dravik;
        // The local shared pointer keeps the controller alive, so the reference d stays valid
        // while app has none.
        app->Dravik.reset();
        press(b.name);
        app->Dravik = controller;
        press(b.name);
        // Covers both presses above: only the missing data file beeps, while a missing controller
        // or sign-in is passed over silently.
        EXPECT_EQ(dialogs.beeps, beeps + 1);
        EXPECT_EQ((d.*b.flag).load(), !b.value);
        // Signed in: the flag.
        ASSERT_NO_FATAL_FAILURE(signIn());
        press(b.name);
        EXPECT_EQ((d.*b.flag).load(), b.value);
        // Signed out again, because the next round's press before signIn() relies on it.
        d.CurrentUserID = 0;
        File::FileLoaded = false;
    }
    // The next cycle honours the pause: no sync starts.
    File::FileLoaded = true;
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The loop ended with PushButton77, which cleared PauseSyncing, so it has to be set again
    // here.
    press("PushButton75");
    d.SyncStart();
    EXPECT_FALSE(d.SyncThreadRunning());
    // A start time still at 0 shows that the cycle was never begun, not merely that its thread had
    // already finished.
    EXPECT_EQ(d.mSyncProcessStartTime.load(), 0);
    File::FileLoaded = false;
}

TEST_F(TesterSync, StressTestKeepsOneWindowAndNeedsAFile) {
    File::FileLoaded = false;
    press("PushButton78");
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(openCount<wCloudStressTest>(), 0);
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    press("PushButton78");
    press("PushButton78");
    EXPECT_EQ(openCount<wCloudStressTest>(), 1);
    // Still the one beep from the press without a file; asking for a window that is already open
    // does not beep.
    EXPECT_EQ(dialogs.beeps, 1);
}
