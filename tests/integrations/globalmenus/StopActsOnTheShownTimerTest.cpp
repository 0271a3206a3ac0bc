// A Stop or Resume item that names its session acts on that session, when
// the project has another session too: a paused one held by a main window in
// front, or a running one started after the menu was built.
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"

#include "tests/support/MenuText.h"

namespace {

struct CommandRow {
    const char* name;  // case id and what is chosen
    const char* caption;
    const char* keyword;
    bool carriesRunning;  // the status face's item of the running session, else a held item of the paused one
    const char* running;  // the two sessions' states afterwards
    const char* paused;
};

void PrintTo(const CommandRow& row, std::ostream* os) {
    *os << row.name;
}

class StopActsOnTheShownTimer : public GlobalMenuFixture, public ::testing::WithParamInterface<CommandRow> {
protected:
    static QString stateOf(const std::shared_ptr<Session>& s) {
        return s->IsTiming() ? "timing" : s->IsPaused() ? "paused" : "stopped";
    }
};

TEST_P(StopActsOnTheShownTimer, CommandReachesTheSessionItsItemNames) {
    const CommandRow& row = GetParam();
    app->Prefs->StopOthers = 0;  // both timers of Acme live side by side
    auto acme = project("Acme");
    auto paused = timing(acme, 300);
    paused->Pause(true, false);
    auto running = timing(acme, 600);
    flush();
    // In front a window that shows Acme with its paused session; behind it
    // the one that times.
    auto front = window("Front", acme);
    front->IsPaused = true;
    front->Holds = paused;
    auto back = window("Back", acme);
    back->IsRunning = true;
    back->Holds = running;
    if (row.carriesRunning) {
        // The status face's item of its current session.
        app->GlobalMenu->ClearCache();
        app->GlobalMenu->UpdateMenus();
        ASSERT_TRUE(app->GlobalMenu->MenuLet);
        QAction* item = nullptr;
        for (QAction* a : app->GlobalMenu->MenuLet->menu->actions())
            if (shownText(a) == QLatin1String(row.caption))
                item = a;
        ASSERT_NE(item, nullptr) << listing(app->GlobalMenu->MenuLet->menu.get()).join(" / ").toStdString();
        item->trigger();
    } else {
        // An item built while the paused session was the current one, as
        // the menus build it: its caption and its tag.
        app->GlobalMenu->MenuItemAction(QString::fromLatin1(row.caption),
                                        MenuTag::Of(QString::fromLatin1(row.keyword), paused));
    }
    EXPECT_FALSE(calls.contains("Front.StopTiming")) << calls.join(", ").toStdString();
    // A window asked to stop stops the session it holds.
    if (calls.contains("Back.StopTiming"))
        running->StopTiming(true, false);
    EXPECT_EQ(stateOf(running), row.running) << calls.join(", ").toStdString();
    EXPECT_EQ(stateOf(paused), row.paused);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StopActsOnTheShownTimer,
    ::testing::Values(
        // M8: the status face's Stop of the current (running) session.
        CommandRow{"M8_StopOfTheRunningSession", "Stop Acme", "STOP", true, "stopped", "paused"},
        // M8: a Resume item of the paused session, chosen after another
        // session of Acme started.
        CommandRow{"M8_ResumeOfThePausedSession", "Resume Acme", "RESUME", false, "timing", "timing"}),
    [](const ::testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

}  // namespace
