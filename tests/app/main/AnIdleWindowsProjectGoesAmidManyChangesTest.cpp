// The idle main window's project goes while many other records change in the
// same moment, as one cloud sync cycle brings the other computer's work: a
// project of a hundred and more sessions merged into another moves every one
// of them, or a hundred and more sessions of another project change beside
// the deletion, and each changed session asks for its own delivery step,
// more deferred calls than one firing makes one by one. The window must still
// leave its deleted entry, as it does when the project goes alone.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/MenuText.h"

#include "core/MenuBarItems.h"
#include "core/bus/CallLater.h"
#include "model/stores/LiveRecord.h"

#include <QAction>

namespace {

class AnIdleWindowsProjectGoesAmidManyChanges : public EntryFields {
protected:
    QString startCaption() {
        w->EnableMenuItems();
        QAction* a = app->MenuBar->Lookup(QStringLiteral("EditStartPause"));
        return a ? shownText(a) : QStringLiteral("(no item)");
    }
};

// L3: Design holds `inDesign` sessions, Beta `inBeta`, and the idle window
// waits on Design; Design is merged into Beta, or deleted while every one of
// Beta's sessions changes in the same turn. The window stands on a project
// that is there (Beta after the merge), its Start item names that project,
// and Start times work there.
TEST_F(AnIdleWindowsProjectGoesAmidManyChanges, TheWindowMovesOnWhateverTheNumberOfSessionsMoved) {
    const struct {
        const char* name;
        int inDesign, inBeta;
        bool merge;
        const char* windowProject;  // "" any project that is there, other than Design
    } rows[] = {
        {"merged into Beta, 3 sessions", 3, 0, true, "Beta"},
        {"merged into Beta, 120 sessions", 120, 0, true, "Beta"},
        {"deleted alone", 3, 3, false, ""},
        {"deleted as 120 sessions of Beta change", 3, 120, false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        closeWindows();
        File::CloseWithoutSaving(false);
        app->CreateDefaultData();
        auto made = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(made, true, false);
        auto madeBeta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
        app->ProjectKeeper->AddNewProject(madeBeta, true, false);
        clock->setNow(localTextMs(QStringLiteral("2026-06-09 09:00:00 +02:00")));
        for (const auto& [project, count] : {std::pair{made, r.inDesign}, std::pair{madeBeta, r.inBeta}})
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(project->AddSession(Date::now(), 60, QStringLiteral("work %1").arg(i), nullptr,
                                                Currency(), Currency(), QString(), true, false, nullptr, false,
                                                QString(), true, false));
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        const auto beta = app->ProjectKeeper->FindProject(QStringLiteral("Beta"));
        ASSERT_TRUE(beta);
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 10:00:00 +02:00"));
        ASSERT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 3000));
        ASSERT_EQ(w->CurrentProject, design);
        const auto gone = design;

        for (const auto& s : beta->GetAllSessions())
            if (s && !s->Invisible())
                s->SetComment(s->Comment() + QStringLiteral(" (checked)"));
        app->ProjectKeeper->Delete(gone, std::nullopt, true, r.merge ? beta : nullptr);
        EXPECT_TRUE(waitUntil(
            [&] { return w->CurrentProject && w->CurrentProject != gone && LiveRecord::IsLive(w->CurrentProject); },
            3000))
            << "the window stands on a project that is there";
        ASSERT_TRUE(w->CurrentProject);
        if (*r.windowProject)
            EXPECT_EQ(w->CurrentProject->Name(), QString::fromLatin1(r.windowProject));
        EXPECT_EQ(startCaption(), QStringLiteral("Start ") + w->CurrentProject->Name() + QStringLiteral("        space"));
        w->StartStop();
        const auto timer = w->CurrentSession();
        ASSERT_TRUE(timer);
        EXPECT_TRUE(timer->IsTiming()) << "Start times work";
        EXPECT_TRUE(LiveRecord::IsLive(timer->myProject())) << "in a project that is there";
        w->StopTiming(std::shared_ptr<Session>());
    }
}

}  // namespace
