// The retroactive timing menu: what it lists for a timing, paused or stopped
// session with and without recent projects, what each entry does, "Start
// where stopped...", its button, and a real pop-up driven through exec().
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/ui/ShellRecorder.h"

#include "core/diagnostics/Debug.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "platform/Date.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/TimerKeeper.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

class RetroMenu : public WithShellRecorder<GlobalMenuFixture> {
protected:
    void SetUp() override {
        GlobalMenuFixture::SetUp();
        // Timers of other projects keep running beside the window's.
        app->Prefs->StopOthers = 0;
        design = project(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
        window = new MainWindow(design);
        flush();
    }
    void TearDown() override {
        RetroactiveEditMenu::PopUp = nullptr;
        ButtonAddMenu::PopUp = nullptr;
        QList<QPointer<QWidget>> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                mains << w;
        for (const QPointer<QWidget>& w : mains)
            delete w.data();
        GlobalMenuFixture::TearDown();
    }
    // One line per entry: text|tag|on/off; "---" for a separator; a recent
    // entry's tag is empty (it carries a record, not a text).
    static QStringList lines(const QMenu& menu) {
        QStringList out;
        for (const QAction* a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("---")
                                     : a->text() + QLatin1Char('|') + RetroactiveEditMenu::TagText(a) +
                                           (a->isEnabled() ? QStringLiteral("|on") : QStringLiteral("|off")));
        return out;
    }
    QStringList built() {
        QMenu menu;
        RetroactiveEditMenu::ShowMenu(window, &menu);
        return lines(menu);
    }
    // Builds the menu and chooses the entry of that text.
    bool choose(const QString& text) {
        QMenu menu;
        RetroactiveEditMenu::ShowMenu(window, &menu);
        QAction* a = item(&menu, text);
        EXPECT_TRUE(a) << text.toStdString();
        const bool done = RetroactiveEditMenu::HandleMenuItemChosen(a);
        // The window follows its session through the session's own bus.
        flush();
        if (window && window->CurrentSession())
            window->CurrentSession()->Bus()->ProcessQueue(true);
        return done;
    }

    // The add menu built and the entry of that text carried out.
    bool chooseAdd(const QString& text) {
        QMenu menu;
        ButtonAddMenu::Build(window, menu);
        QAction* a = item(&menu, text);
        EXPECT_TRUE(a) << text.toStdString();
        const bool done = ButtonAddMenu::HandleMenuItemChosen(window, a);
        flush();
        return done;
    }
    // A finished session of Design from that local time, lasting seconds.
    std::shared_ptr<Session> endedAt(int hour, int minute, int64_t seconds) {
        const Date now = Date::now();
        return design->AddSession(Date::fromLocalFields(now.Year(), now.Month(), now.Day(), hour, minute, 0),
                                  seconds, QStringLiteral("earlier"), nullptr, Currency(), Currency(), QString(),
                                  true, false, nullptr, false, QString(), true, false);
    }
    // Sets the clock to that local time today, with milliseconds.
    void clockAt(int hour, int minute, int second, int msec) {
        const Date now = Date::now();
        const QDateTime local(QDate(now.Year(), now.Month(), now.Day()), QTime(hour, minute, second, msec));
        clock->setNow(local.toMSecsSinceEpoch());
    }
    static QString clockTime(const Date& d) { return d.toQDateTime().time().toString(QStringLiteral("HH:mm:ss")); }

    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
};

TEST_F(RetroMenu, EntriesFollowTheSessionStateAndTheRecentProjects) {
    const QStringList timingRows = {"Stop|Stop|on", "Pause|Pause|on", "---", "Stop as of...|Stop At|on",
                                    "Switch as of...|Switch|on"};
    const QStringList pausedRows = {"Resume|Start|on", "Stop|Stop|on", "---", "Stop as of...|Stop At|on",
                                    "Switch as of...|Switch|on"};
    const QStringList stoppedRows = {"Start|Start|on", "Start as of...|Start At|on",
                                     "Start where stopped...|Start From Last|on"};
    const QStringList recentHead = {"---", "START RECENT:||off", "---"};

    // No recent project: the fixed entries only.
    EXPECT_EQ(built(), stoppedRows);

    // One plain recent project, its name shown literally.
    auto rd = project(QStringLiteral("R&D"));
    app->RecentProjects->AddProject(rd);
    EXPECT_EQ(built(), stoppedRows + recentHead + QStringList{"R&&D||on"});

    // Many: a timing one with its time, a paused one, a plain one.
    auto travel = project(QStringLiteral("Travel"));
    auto support = project(QStringLiteral("Support"));
    auto paused = timing(support, 3900);
    paused->Pause(true, true);
    auto running = timing(travel, 3900);
    app->RecentProjects->AddMultipleProjects({rd, support, travel});
    const QStringList many = recentHead + QStringList{"Travel ...TIMING... [1:05]||on",
                                                      "Support ...PAUSED... [1:05]||on", "R&&D||on"};
    EXPECT_EQ(built(), stoppedRows + many);

    window->StartTiming(std::shared_ptr<Session>());
    flush();
    ASSERT_TRUE(window->CurrentSession()->IsTiming());
    app->RecentProjects->AddMultipleProjects({rd, support, travel});
    EXPECT_EQ(built().mid(0, 5), timingRows);

    window->CurrentSession()->Pause(true, true);
    flush();
    EXPECT_EQ(built().mid(0, 5), pausedRows);

    // A project that says it times without a session: no entry, one warning.
    travel->SessionsTiming.clear();
    const QString before = Debug::WarningHistory();
    const QStringList withGhost = built();
    EXPECT_FALSE(withGhost.join(QLatin1Char('\n')).contains(QStringLiteral("Travel")));
    EXPECT_EQ(Debug::WarningHistory().mid(before.size())
                  .count(QStringLiteral("RetroactiveEditMenu.AddRecent thought a session was timing but it wasn't.")),
              1);
    travel->SessionsTiming.push_back(running);
}

TEST_F(RetroMenu, EachEntryIsCarriedOutAndWritesItsModeFirst) {
    UIState* state = window->TheUIState();
    ASSERT_TRUE(state);
    // An editor entry only shows the retroactive editor in its mode.
    EXPECT_TRUE(choose(QStringLiteral("Start as of...")));
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("Start At"));
    EXPECT_TRUE(state->MainAreaShowRetroactiveEdit());
    EXPECT_FALSE(window->CurrentSession()->IsTiming());
    state->SetMainAreaShowRetroactiveEdit(false);

    EXPECT_TRUE(choose(QStringLiteral("Start")));
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("Start"));
    auto session = window->CurrentSession();
    EXPECT_TRUE(session->IsTiming());

    for (const char* text : {"Stop as of...", "Switch as of..."}) {
        SCOPED_TRACE(text);
        state->SetMainAreaShowRetroactiveEdit(false);
        EXPECT_TRUE(choose(QString::fromLatin1(text)));
        EXPECT_TRUE(state->MainAreaShowRetroactiveEdit());
        EXPECT_TRUE(session->IsTiming()) << "the editor does the rest";
    }
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("Switch"));

    EXPECT_TRUE(choose(QStringLiteral("Pause")));
    EXPECT_TRUE(session->IsPaused());
    EXPECT_TRUE(choose(QStringLiteral("Resume")));
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("Start"));
    EXPECT_TRUE(session->IsTiming());
    EXPECT_TRUE(choose(QStringLiteral("Stop")));
    EXPECT_FALSE(session->IsTiming() || session->IsPaused());

    // An entry of a caller's own menu: its tag is written, nothing is done.
    QAction own(QStringLiteral("Add Expense"));
    own.setData(QStringLiteral("Add Expense"));
    EXPECT_FALSE(RetroactiveEditMenu::HandleMenuItemChosen(&own));
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("Add Expense"));
    EXPECT_FALSE(RetroactiveEditMenu::HandleMenuItemChosen(nullptr)) << "a dismissed menu";

    // Recent entries go to the dispatcher: a timing entry pauses, a paused
    // one resumes, a plain one quick-starts the project (the shell resumes
    // and starts them in a main window).
    auto travel = project(QStringLiteral("Travel"));
    auto other = timing(travel, 60);
    app->RecentProjects->AddProject(travel);
    const QString mode = state->RetroActiveTimerMode;
    asked.clear();
    EXPECT_TRUE(choose(QStringLiteral("Travel ...TIMING... [0:01]")));
    EXPECT_TRUE(other->IsPaused());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(choose(QStringLiteral("Travel ...PAUSED... [0:01]")));
    EXPECT_EQ(asked, QStringList{"QuickStartProject session Travel"});
    EXPECT_EQ(state->RetroActiveTimerMode, mode) << "recent entries write no mode";
    other->StopTiming(true, true);
    flush();
    other->Bus()->ProcessQueue(true);
    asked.clear();
    EXPECT_TRUE(choose(QStringLiteral("Travel")));
    EXPECT_EQ(asked, QStringList{"QuickStartProject Travel"});
}

TEST_F(RetroMenu, StartWhereStoppedBeginsAtTheLastStopMoment) {
    UIState* state = window->TheUIState();
    // Nothing has ever ended: a warning and nothing starts.
    EXPECT_TRUE(choose(QStringLiteral("Start where stopped...")));
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("RetroactiveEditMenu.StartFromLastSession Ack!")));
    EXPECT_FALSE(window->CurrentSession()->IsTiming());

    // 40 minutes after the last stop.
    auto earlier = timing(project(QStringLiteral("Earlier")), 600);
    earlier->StopTiming(true, true);
    flush();
    const auto stoppedAt = app->SessionKeeper->GetDateLastSessionStopped();
    ASSERT_TRUE(stoppedAt.has_value());
    advance(2400);
    EXPECT_TRUE(choose(QStringLiteral("Start where stopped...")));
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("Start From Last"));
    auto session = window->CurrentSession();
    EXPECT_TRUE(session->IsTiming());
    EXPECT_EQ(session->TheDate(), *stoppedAt);
    EXPECT_EQ(session->GetTimeUnrounded(), 2400);
    advance(5);
    EXPECT_EQ(session->GetTimeUnrounded(), 2405) << "and it keeps running";
}

TEST_F(RetroMenu, AStopMomentAheadOfNowStartsNowWithNothingElapsed) {
    // A session from another device that ends ten minutes from now.
    newSession(project(QStringLiteral("Elsewhere")), 600);
    const auto stop = app->SessionKeeper->GetDateLastSessionStopped();
    ASSERT_TRUE(stop.has_value());
    ASSERT_GT(*stop, Date::now());
    const QString before = Debug::WarningHistory();
    EXPECT_TRUE(choose(QStringLiteral("Start where stopped...")));
    auto session = window->CurrentSession();
    EXPECT_TRUE(session->IsTiming());
    EXPECT_EQ(session->TheDate(), Date::now());
    EXPECT_EQ(session->GetTimeUnrounded(), 0);
    EXPECT_FALSE(Debug::WarningHistory().mid(before.size()).contains(QStringLiteral("Duration was")));
}

TEST_F(RetroMenu, TheButtonAndAPopUpThroughExec) {
    // The button of the window's band opens the menu for that window; the
    // real pop-up is answered by a timer that picks "Start".
    auto* button = window->findChild<ButtonRetroactiveEditMenu*>(QStringLiteral("ButtonRetroactiveTimerEdit"));
    ASSERT_TRUE(button);
    window->show();
    bool chosen = false;
    // Should the pop-up not be found, it is closed so the test cannot hang.
    QTimer::singleShot(3000, [] {
        if (QWidget* p = QApplication::activePopupWidget())
            p->close();
    });
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        QAction* start = item(popup, QStringLiteral("Start"));
        ASSERT_TRUE(start);
        chosen = true;
        popup->setActiveAction(start);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    button->PushButton();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(RetroactiveEditMenu::ParentWindow, window.data());
    EXPECT_TRUE(window->CurrentSession()->IsTiming());
    window->CurrentSession()->StopTiming(true, true);

    // On another kind of window: a warning and no menu.
    int menus = 0;
    RetroactiveEditMenu::PopUp = [&](QMenu&) -> QAction* {
        ++menus;
        return nullptr;
    };
    QWidget plain;
    ButtonRetroactiveEditMenu stray(&plain);
    stray.PushButton();
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(Debug::WarningHistory().contains(
        QStringLiteral("ButtonRetroactiveEditMenu.PushButton needs to be on a MainWindow")));

    // A window that closed while its menu was up: the choice does nothing.
    QAction* start = nullptr;
    QMenu kept;
    RetroactiveEditMenu::ShowMenu(window, &kept);
    start = item(&kept, QStringLiteral("Start"));
    delete window.data();
    EXPECT_FALSE(RetroactiveEditMenu::HandleMenuItemChosen(start));
}

TEST_F(RetroMenu, TheAddMenuListsItsEntriesAboveTheTimingOnes) {
    QMenu menu;
    ButtonAddMenu::Build(window, menu);
    EXPECT_EQ(lines(menu), (QStringList{"Add Expense...|kAddExpense|on", "---", "Add Now...|kAddNow|on",
                                        "Add From Last Entry...|kAddAtEndOfLastSession|on",
                                        "Add From Last to Now...|kAddAtEndOfLastSessionToNow|on", "---",
                                        "New Client...|kAddClient|on", "New Project...|kAddProject|on",
                                        "New Category...|kAddCategory|on", "---", "Start|Start|on",
                                        "Start as of...|Start At|on", "Start where stopped...|Start From Last|on"}));

    UIState* state = window->TheUIState();
    EXPECT_TRUE(chooseAdd(QStringLiteral("Add Now...")));
    EXPECT_TRUE(state->MainAreaShowingAdd());
    EXPECT_TRUE(state->MainAreaShowingAddAsOfNow);
    EXPECT_EQ(state->RetroActiveTimerMode, QStringLiteral("kAddNow"));
    state->SetMainAreaShowingNothingTiming(true);

    EXPECT_TRUE(chooseAdd(QStringLiteral("Add Expense...")));
    EXPECT_TRUE(state->MainAreaShowingAdd());
    EXPECT_TRUE(state->MainAreaShowingAddExpense) << "set after the add state, which clears it";
    state->SetMainAreaShowingNothingTiming(true);

    // A timing entry is carried out by the timing menu alone.
    EXPECT_TRUE(chooseAdd(QStringLiteral("Start")));
    EXPECT_TRUE(window->CurrentSession()->IsTiming());
    EXPECT_FALSE(state->MainAreaShowingAdd());
    EXPECT_FALSE(ButtonAddMenu::HandleMenuItemChosen(window, nullptr)) << "a dismissed menu";
}

TEST_F(RetroMenu, AddFromTheLastEntryStartsWhereItEnded) {
    struct Row {
        const char* name;
        int lastHour, lastMinute;
        int64_t lastSeconds;
        bool toNow;
        QString start;  // "" for no change at all
        int64_t duration;
    };
    // Now is 14:30:45.7 throughout.
    const Row rows[] = {
        {"from last to now", 13, 0, 3600, true, "14:00:00", 1845},
        {"from last entry", 13, 0, 3600, false, "14:00:00", 0},
        {"an end ten minutes ahead starts now", 14, 0, 2400, true, "14:30:45", 0},
        {"the rounded end counts", 13, 0, 20 * 60, false, "13:30:00", 0},
        {"no last session", -1, 0, 0, true, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        clockAt(14, 30, 45, 700);
        if (QString::fromLatin1(row.name) == QLatin1String("the rounded end counts")) {
            app->Prefs->Rounding = QStringLiteral("up");
            app->Prefs->RoundIncr = 30;
        }
        if (row.lastHour >= 0)
            endedAt(row.lastHour, row.lastMinute, row.lastSeconds)->SetDoNotRound(false);
        UIState* state = window->TheUIState();
        const Date before = window->CurrentSession()->TheDate();
        ButtonAddMenu::AddToEndOfLastSession(window, row.toNow);
        if (row.start.isEmpty()) {
            EXPECT_TRUE(state->MainAreaShowingNothingTiming());
            EXPECT_EQ(window->CurrentSession()->TheDate(), before);
            continue;
        }
        EXPECT_TRUE(state->MainAreaShowingAdd());
        EXPECT_FALSE(state->MainAreaShowingAddAsOfNow);
        EXPECT_EQ(clockTime(window->CurrentSession()->TheDate()), row.start);
        EXPECT_EQ(window->CurrentSession()->GetTimeUnrounded(), row.duration);
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 1;
    }
}

TEST_F(RetroMenu, TheAddMenuOpensAtTheAddButtonForClickAndKeyAlike) {
    window->move(120, 90);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QList<QPoint> places;
    ButtonAddMenu::PopUp = [&](QMenu&, const QPoint& at) -> QAction* {
        places << at;
        return nullptr;
    };
    MainAreaNothingTiming* panel = window->IdlePanel();
    QTest::mousePress(panel->bMore, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(panel->bMore, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window->Event_KeyDown(QStringLiteral("."), Qt::NoModifier));
    ASSERT_EQ(places.size(), 2) << "one menu per press, and one for the key";
    EXPECT_EQ(places[0], panel->bAdd->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(places[1], places[0]);
    EXPECT_TRUE(window->TheUIState()->MainAreaShowingNothingTiming()) << "dismissed: nothing changes";
}

// The add-timer panel, opened through its strip's event as the window
// does: Done hands the panel's session to the keeper, Cancel deletes it, and
// the session list rebuilds again whichever way the panel closes.
TEST_F(RetroMenu, TheAddTimerPanelHandsItsSessionToTheKeeper) {
    app->TimerKeeper = std::make_shared<TimerKeeper>();
    auto travel = project(QStringLiteral("Travel"));
    auto meeting = Category::make(QStringLiteral("Meeting"), Currency(), 0, QString());
    app->CatKeeper->AddNewCategory(meeting, false);
    travel->SetDefaultCategory(meeting);
    window->show();
    auto* strip = window->ControlAs<NewTimerButtonContainer>(QStringLiteral("NewTimerButtonContainer1"));
    auto* panel = window->ControlAs<NewTimerContainer>(QStringLiteral("NewTimerContainer1"));
    SessionBox_o* list = window->SessionBox();
    ASSERT_TRUE(strip && panel && list);
    EXPECT_FALSE(strip->isVisible()) << "nothing offers the strip";
    const int count = list->OKToUpdate;
    auto open = [&] {
        strip->ShowNewTimerControls();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(list->OKToUpdate, count - 1) << "the list holds still while the panel is open";
        return panel->TheSession;
    };
    auto kept = [&](const std::shared_ptr<Session>& s) {
        const auto all = app->TimerKeeper->RecentSessionsInOrder();
        return std::find(all.begin(), all.end(), s) != all.end();
    };

    // Done untouched: "No Project" with the popup's default category.
    auto first = open();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Invisible());
    EXPECT_EQ(first->myProject(), app->ProjectKeeper->GetNoProject());
    panel->bDone->Press();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(list->OKToUpdate, count);
    EXPECT_TRUE(kept(first));
    EXPECT_EQ(first->TheCategory(), panel->MainCategoryMenu->GetCategory());
    EXPECT_TRUE(first->Invisible());

    // After choosing a project: that project, the popup's category, not the
    // project's default one.
    auto second = open();
    EXPECT_NE(second, first);
    ASSERT_TRUE(panel->MainProjectsMenu->Choose(QStringLiteral("Travel")));
    panel->bDone->Press();
    EXPECT_EQ(second->myProject(), travel);
    EXPECT_NE(second->TheCategory(), meeting);
    EXPECT_TRUE(kept(second));
    EXPECT_EQ(list->OKToUpdate, count);

    // Cancel: the session leaves the store and never reaches the keeper.
    auto third = open();
    const QString uid = third->GetUID();
    panel->bCancel->Press();
    EXPECT_FALSE(panel->TheSession);
    EXPECT_FALSE(app->SessionKeeper->GetSession(uid));
    EXPECT_FALSE(kept(third));
    EXPECT_EQ(list->OKToUpdate, count);

    // The list hiding the panel lets it rebuild too.
    open();
    panel->hide();
    EXPECT_EQ(list->OKToUpdate, count);
    app->TimerKeeper.reset();
}

TEST_F(RetroMenu, ATimerPairMakesItsSessionOnce) {
    auto meeting = Category::make(QStringLiteral("Meeting"), Currency(), 0, QString());
    app->CatKeeper->AddNewCategory(meeting, false);
    TimerClass pair(design, meeting);
    flush();
    const auto posts = onBus.posted.size();
    auto s = pair.GetSession();
    EXPECT_EQ(pair.GetSession(), s);
    EXPECT_TRUE(s->Invisible());
    EXPECT_EQ(s->myProject(), design);
    EXPECT_EQ(s->TheCategory(), meeting);
    flush();
    EXPECT_EQ(onBus.posted.size(), posts) << "the category is set without a post";
}

}  // namespace
