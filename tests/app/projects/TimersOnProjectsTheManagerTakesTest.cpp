// A timer running on a project that the project manager merges into another
// or deletes: a merge carries the running session to the receiving project,
// where it goes on and stops with its time; a deletion stops it with the
// project, and no running session is left on a project that is gone.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "windows/projects/ManagerBox.h"

namespace {

using Answer = UserDialogs::Answer;

class TimersOnProjectsTheManagerTakes : public ProjectWindowsFixture {
protected:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->ProjectKeeper->EraseAll();
    }
    void TearDown() override {
        delete window.data();
        ProjectWindowsFixture::TearDown();
    }
    static void select(ManagerBox* list, const QStringList& names) {
        list->clearSelection();
        for (int i = 0; i < list->RowCount(); ++i)
            if (names.contains(list->Row(i)->text(1)))
                list->topLevelItem(i)->setSelected(true);
    }
    // Each project that times, with the number of its running sessions.
    QStringList timing() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetTimingProjects())
            out << QStringLiteral("%1 %2").arg(p->Name()).arg(p->SessionsTiming.size());
        out.sort();
        return out;
    }
    QPointer<ProjectManager_w> window;
};

TEST_F(TimersOnProjectsTheManagerTakes, TheRunningSessionFollowsAMergeAndStopsWithADeletion) {
    const struct {
        const char* id;
        bool merge;  // else delete Beta and OK
        QStringList timingAfter;
        const char* sessionIn;  // the running session's project afterwards; "" gone
    } cases[] = {
        {"Beta merged into Alpha", true, {"Alpha 1"}, "Alpha"},
        {"Beta deleted", false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        auto alpha = add(QStringLiteral("Alpha"));
        alpha->SetMenuOrder(0);
        auto beta = add(QStringLiteral("Beta"));
        beta->SetMenuOrder(1);
        add(QStringLiteral("Gamma"))->SetMenuOrder(2);
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        addSession(alpha, 3600);
        auto running = addSession(beta, 0);
        running->StartTiming(false);
        flush();
        ASSERT_EQ(timing(), QStringList{"Beta 1"});

        window = new ProjectManager_w;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->ActiveBoxFocus = true;
        dialogs.answers = {Answer::Yes};
        if (c.merge) {
            select(window->ActiveBox, {"Alpha", "Beta"});
            window->ActiveBox->MergeSelected();
        } else {
            select(window->ActiveBox, {"Beta"});
            window->ActiveBox->Delete();
        }
        window->OKBut_Action();
        flush();
        EXPECT_EQ(timing(), c.timingAfter);
        EXPECT_FALSE(beta->isTiming());
        const auto owner = running->myProject();
        if (*c.sessionIn) {
            ASSERT_TRUE(owner);
            EXPECT_EQ(owner->Name(), QString::fromLatin1(c.sessionIn));
            EXPECT_TRUE(running->IsTiming());
        } else {
            EXPECT_FALSE(running->IsTiming());
        }
        delete window.data();
    }
}

}  // namespace
