// A merge in the project manager whose question waits while a sync or
// another window changes the projects it names: the message box runs its
// own event loop, so the store can change before the answer. Yes merges
// what is still there, asked about afresh when the projects changed; no hour
// goes into a project that is gone.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

using Answer = UserDialogs::Answer;

using ProjectManagerMergeWhileTheQuestionWaits = ProjectManagerFixture;

TEST_F(ProjectManagerMergeWhileTheQuestionWaits, YesMergesOnlyWhatIsStillThere) {
    struct Case {
        const char* id;
        QStringList picked;
        // Done to the store while the first question waits.
        std::function<void(ProjectKeeper_o&)> meanwhile;
        QStringList asked;
        QStringList after;   // stored, after OK, a save and a reopen
        QStringList active;  // rows once the merge has run
    };
    const auto named = [](ProjectKeeper_o& store, const char* name) { return store.FindProject(name, true); };
    const std::vector<Case> cases = {
        {"K26 the receiver merged elsewhere into D",
         {"A", "B"},
         [&](ProjectKeeper_o& s) { s.MergeProjects(named(s, "D"), named(s, "A")); },
         {"Merge Selected Projects?\n\nAll sessions will be moved into A", "Please select two or more projects to merge"},
         {"B 3h", "C 1h", "D 6h"},
         {"B", "C", "D"}},
        {"K27 the receiver deleted elsewhere",
         {"A", "B"},
         [&](ProjectKeeper_o& s) { s.Delete(named(s, "A"), std::nullopt, true, nullptr); },
         {"Merge Selected Projects?\n\nAll sessions will be moved into A", "Please select two or more projects to merge"},
         {"B 3h", "C 1h", "D 4h"},
         {"B", "C", "D"}},
        {"K28 a merged project deleted elsewhere: asked again about the rest",
         {"A", "B", "C"},
         [&](ProjectKeeper_o& s) { s.Delete(named(s, "C"), std::nullopt, true, nullptr); },
         {"Merge Selected Projects?\n\nAll sessions will be moved into A",
          "Merge Selected Projects?\n\nAll sessions will be moved into A"},
         {"A 5h", "D 4h"},
         {"A", "D"}},
        {"K29 a merged project merged elsewhere into D: its hours stay in D",
         {"A", "B", "C"},
         [&](ProjectKeeper_o& s) { s.MergeProjects(named(s, "D"), named(s, "C")); },
         {"Merge Selected Projects?\n\nAll sessions will be moved into A",
          "Merge Selected Projects?\n\nAll sessions will be moved into A"},
         {"A 5h", "D 5h"},
         {"A", "D"}},
        {"K30 a project not picked renamed elsewhere: one question",
         {"A", "B"},
         [&](ProjectKeeper_o& s) { named(s, "D")->SetName("Dee"); },
         {"Merge Selected Projects?\n\nAll sessions will be moved into A"},
         {"A 5h", "C 1h", "Dee 4h"},
         {"A", "C", "Dee"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"A", 2}, {"B", 3}, {"C", 1}, {"D", 4}});
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, c.picked);
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes, Answer::Yes};
        whileTheNextQuestionWaits([&] { c.meanwhile(*app->ProjectKeeper); });
        w->Merge_Action();
        dialogs.onQuestion = nullptr;
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), c.asked.join(" | ").toStdString());
        EXPECT_EQ(rows(w->ActiveBox).join(", ").toStdString(), c.active.join(", ").toStdString());
        w->OKBut->click();
        flush();
        saveAndReopen();
        EXPECT_EQ(stored().join(", ").toStdString(), c.after.join(", ").toStdString());
    }
}

}  // namespace

namespace {

// K15 (in one program): a merge in the manager hands every moved session
// and the merged project to the change keeper, as a merge from a sync does,
// so that the other copies move the sessions rather than lose them with the
// project.
TEST_F(ProjectManagerMergeWhileTheQuestionWaits, AMergeRecordsEveryMovedSessionAndTheMergedProject) {
    make({{"A", 2}, {"B", 3}});
    auto a = app->ProjectKeeper->FindProject("A", true);
    auto b = app->ProjectKeeper->FindProject("B", true);
    QStringList moved;
    for (const auto& s : b->GetAllSessions())
        if (!s->Invisible())
            moved << s->GetUID();
    ASSERT_EQ(moved.size(), 3);
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {"A", "B"});
    flush();
    recorded.clear();
    dialogs.answers = {Answer::Yes};
    w->Merge_Action();
    flush();
    for (const QString& uid : moved)
        EXPECT_EQ(recorded.count(uid), 1) << "session " << uid.toStdString();
    EXPECT_GE(recorded.count(b->UID()), 1) << "the merged project";
    EXPECT_TRUE(b->Deleted());
    EXPECT_TRUE(app->DeletedItems->HaveUID(b->UID()));
    for (const auto& s : a->GetAllSessions())
        EXPECT_EQ(s->myProject(), a);
    EXPECT_EQ(stored(), (QStringList{"A 5h"}));
}

}  // namespace
