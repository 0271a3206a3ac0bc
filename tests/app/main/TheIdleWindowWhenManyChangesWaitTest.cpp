// The idle main window's project goes in the same moment as many other
// records change (its own many sessions going with it, or a bulk command on
// another project's rows): so many calls then wait to be made a moment later
// that the program refreshes every window in place of most of them. The
// window must still leave the project that went, as it does when few
// changes wait: its menus name a project that is there and Start times work.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/MenuText.h"

#include "core/MenuBarItems.h"
#include "core/bus/CallLater.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/Stores.h"

#include <QAction>

namespace {

class TheIdleWindowWhenManyChangesWait : public EntryFields {
protected:
    QString caption(const char* item) {
        w->EnableMenuItems();
        QAction* a = app->MenuBar->Lookup(QString::fromLatin1(item));
        return a ? shownText(a) : QStringLiteral("(no item)");
    }
    std::shared_ptr<Session> addSession(const std::shared_ptr<Project>& p, int i) {
        return p->AddSession(Date::now(), 600 + i, QStringLiteral("row %1").arg(i), nullptr, Currency(), Currency(),
                             QString(), true, false, nullptr, false, QString(), true, false);
    }
};

// C8: Design deleted from the project manager while the window waits idle on
// it; Design holds `ownSessions` sessions, and `betaEdited` of Beta's rows
// are changed by one command in the same moment.
TEST_F(TheIdleWindowWhenManyChangesWait, TheWindowLeavesTheProjectThatWent) {
    const struct {
        const char* name;
        int ownSessions;
        int betaEdited;
    } rows[] = {
        {"few changes", 2, 0},
        {"Design's 150 sessions go with it", 150, 0},
        {"150 of Beta's rows ticked in the same moment", 2, 150},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        closeWindows();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto beta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
        app->ProjectKeeper->AddNewProject(beta, true, false);
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:00:00 +02:00")));
        for (int i = 0; i < r.ownSessions; ++i)
            ASSERT_TRUE(addSession(design, i));
        std::vector<std::shared_ptr<Session>> betaRows;
        for (int i = 0; i < r.betaEdited; ++i)
            betaRows.push_back(addSession(beta, i));
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 10:00:00 +02:00"));
        ASSERT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }));
        ASSERT_EQ(w->CurrentProject, design);
        const auto gone = design;

        for (const auto& s : betaRows) {
            s->SetTicked(true);
            s->Update(false, false, std::nullopt, false);
        }
        app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr);
        // The ticked rows' calls wait in every build. How many of the deleted
        // sessions' own calls still wait at this point differs between
        // builds (a few in an optimised one), so only the ticked rows' count
        // is a condition of the case.
        const int waiting = CallLater::WaitingCount();
        if (r.betaEdited > 101)
            EXPECT_GT(waiting, 101) << "the case needs more calls waiting than are made one by one";
        EXPECT_TRUE(waitUntil([&] { return w->CurrentProject && LiveRecord::IsLive(w->CurrentProject); }, 3000))
            << "the window stands on a project that is there";
        ASSERT_TRUE(w->CurrentProject);
        EXPECT_NE(w->CurrentProject, gone);
        const QString there = LiveRecord::IsLive(w->CurrentProject) ? w->CurrentProject->Name()
                                                                     : QStringLiteral("(a project gone)");
        EXPECT_EQ(caption("EditStartPause"), QStringLiteral("Start ") + there + QStringLiteral("        space"));

        w->StartStop();
        const auto timer = w->CurrentSession();
        EXPECT_TRUE(timer && timer->IsTiming()) << "the space key starts a timer";
        if (timer && timer->IsTiming()) {
            EXPECT_TRUE(LiveRecord::IsLive(timer->myProject())) << "the timer runs in a project that is there";
            w->StopTiming(std::shared_ptr<Session>());
        }
    }
}

}  // namespace
