// An amount typed for a New Expense in a project whose owner gave the member
// no right to its money, then timed, and the timer ended or cut away from the
// window that started it: a second main window on the same file, the away
// window's answers, a change of the zone while it runs. The time stays and no
// amount is billed (nor carried to another project), with the permission
// message once; no window is left in the add-expense state, so the next entry
// typed is a session. And the right given back or taken away while the add
// area holds the amount decides what Done does with it. A start from the
// global menus with two windows on the project times once; so do its Pause,
// Resume, Stop and new session, the other computer's stop, pause or start,
// and the away window's answers with two or three windows on the project,
// and an entry typed in one of them stays its own.
#include "tests/app/main/EntryFieldsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/employee/cEmployee.h"
#include "model/stores/Stores.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "windows/away/Away_win.h"

#include <QSet>

#include <functional>

namespace {

class AnAmountTimerEndedAwayFromItsWindow : public EntryFields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EntryFields::SetUp());
        shared = std::make_shared<Project>(QStringLiteral("Shared"), QString());
        app->ProjectKeeper->AddNewProject(shared, true, false);
        shared->AllowedToSeeMoney = false;
    }
    void TearDown() override {
        for (const auto& a : away)
            delete a.data();
        EntryFields::TearDown();
    }

    // `typed` typed into the duration field of a new entry in `win` on `on`
    // (Shared when none; a New Expense, or a New Session), the field still
    // focused.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void typeEntry(MainWindow* win, bool expense, const QString& typed, std::shared_ptr<Project> on = nullptr) {
        if (!on)
            on = shared;
        win->raise();
        QApplication::setActiveWindow(win);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == win; }));
        ASSERT_TRUE(expense ? win->FileNewExpense_Action() : win->FileNewSession_Action());
        ASSERT_TRUE(waitUntil([&] {
            return win->TheUIState()->MainAreaShowingAdd() && win->TheUIState()->MainAreaShowingAddExpense == expense;
        }));
        ASSERT_TRUE(win->MainProjectsMenu()->Choose(on->Name()));
        entry = win->CurrentSession();
        ASSERT_TRUE(entry);
        auto* display = win->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
        auto* field = win->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(display && field);
        ASSERT_TRUE(waitUntil([&] { return display->isVisible() || field->isVisible(); }));
        // As a user who clicks into the amount or the duration, again when
        // the area's showing took the focus back.
        ASSERT_TRUE(waitUntil([&] {
            if (!field->hasFocus()) {
                if (display->isVisible())
                    display->TabInto();
                else
                    field->setFocus();
            }
            return field->hasFocus();
        }));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
        app->SessionBroadcaster->ProcessQueue(true);
    }
    int permissionMessages() const {
        return int(dialogs.asked.filter(MainWindow::ExpensePermissionMessage()).size());
    }
    // "plain <seconds>s <amount>" or "expense <seconds>s <amount>" for each
    // visible record of the project, sorted, joined by "; ".
    static QString recordsOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out << QStringLiteral("%1 %2s %3")
                           .arg(s->IsExpense() ? QStringLiteral("expense") : QStringLiteral("plain"))
                           .arg(s->GetTimeUnrounded())
                           .arg(s->GetMoney(false, true).toDouble(), 0, 'f', 2);
        out.sort();
        return out.join(QStringLiteral("; "));
    }
    void clearProjects() {
        for (const auto& p : {shared, design})
            for (const auto& s : p->GetAllSessions())
                s->Delete(false, nullptr, false, false);
    }
    // A second main window on the same file, beside `w`.
    MainWindow* secondWindow() {
        EXPECT_TRUE(w->FileNewWindow_Action());
        MainWindow* other = nullptr;
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<MainWindow*>(top); m && m != w && m->isVisible() && m->TheUIState())
                    other = m;
            return other != nullptr;
        });
        EXPECT_NE(other, nullptr);
        return other;
    }
    // The away window over the timer: the last five minutes away, answered
    // by Subtract, or by Move into `moveTo`.
    void answerAway(const std::shared_ptr<Session>& timer, const std::shared_ptr<Project>& moveTo) {
        Date wentIdle = Date::now();
        wentIdle.SetTotalSeconds(wentIdle.TotalSeconds() - 5 * 60);
        auto* a = new Away_win(wentIdle, timer);
        away << QPointer<Away_win>(a);
        a->show();
        if (moveTo)
            a->SetCurrentProject(moveTo);
        ASSERT_EQ(a->myMinutes, 5);
        a->OK_Action();
        settle();
    }

    std::shared_ptr<Project> shared;
    QList<QPointer<Away_win>> away;
};

using Step = std::function<void(const std::shared_ptr<Session>& timer)>;

}  // namespace

// c02 to c08, c10, c15, with c07 after each: a timer on a typed amount ended
// with a second window in front, by closing its window while a second one
// stays open, after the away window's Subtract or Move or with it left open,
// or after the zone changed. In Shared only the time stays, with the message once; minutes
// moved away carry no amount into the other project; where the member may
// bill at the stop the amount is billed. No main window stays in the
// add-expense state, and a New Session of 0:45 typed next is a session of
// 2700 s. The saved file holds the same.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, TheTimeStaysNoAmountIsBilledAndTheNextEntryIsASession) {
    MainWindow* other = nullptr;
    const Step stopHere = [this](const std::shared_ptr<Session>&) {
        w->EditStop_Action();
        settle();
    };
    // "Stop Shared" (or Design) from the global menus with a second window
    // on the file in front.
    const Step secondWindowStops = [&](const std::shared_ptr<Session>& timer) {
        other = secondWindow();
        ASSERT_TRUE(other);
        QApplication::setActiveWindow(other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(other));
        app->UpdateMenusAndDock();
        const QString caption = QStringLiteral("Stop ") + timer->myProject()->Name();
        app->GlobalMenu->MenuItemAction(caption, MenuTag::Of(caption));
        settle();
    };
    const Step firstClosedSecondStops = [&](const std::shared_ptr<Session>&) {
        other = secondWindow();
        ASSERT_TRUE(other);
        w->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = other;
    };
    const Step subtractThenStop = [&](const std::shared_ptr<Session>& timer) {
        ASSERT_NO_FATAL_FAILURE(answerAway(timer, nullptr));
        stopHere(timer);
    };
    const Step moveToDesignThenStop = [&](const std::shared_ptr<Session>& timer) {
        ASSERT_NO_FATAL_FAILURE(answerAway(timer, design));
        stopHere(timer);
    };
    const Step awayLeftOpenThenStop = [&](const std::shared_ptr<Session>& timer) {
        Date wentIdle = Date::now();
        wentIdle.SetTotalSeconds(wentIdle.TotalSeconds() - 5 * 60);
        auto* a = new Away_win(wentIdle, timer);
        away << QPointer<Away_win>(a);
        a->show();
        const QPointer<Away_win> shown(a);
        stopHere(timer);
        EXPECT_TRUE(waitUntil([&] { return !shown || shown->isHidden(); })) << "the away window closes with its timer";
    };
    const Step rightBackThenSecondWindowStops = [&](const std::shared_ptr<Session>& timer) {
        shared->AllowedToSeeMoney = true;
        shared->Update(true);
        settle();
        secondWindowStops(timer);
    };
    const Step moveToSharedThenStop = [&](const std::shared_ptr<Session>& timer) {
        ASSERT_NO_FATAL_FAILURE(answerAway(timer, shared));
        stopHere(timer);
    };
    const Step zoneChangesThenStop = [&](const std::shared_ptr<Session>& timer) {
        zone.emplace("America/New_York");
        clock->followSystemZone();
        settle();
        stopHere(timer);
    };
    const struct {
        const char* id;
        const char* name;
        Step stop;
        const char* shared;  // Shared's records after the stop
        const char* design;  // Design's
        bool onDesign;       // the amount typed and timed on Design, whose money the member may bill
        int messages;
    } rows[] = {
        {"c02", "Stop from the global menus, a second window on the file in front", secondWindowStops, "plain 1200s 0.00", "", false, 1},
        {"c02b", "the timing window closed, a second one on the file left open", firstClosedSecondStops,
         "plain 1200s 0.00", "", false, 1},
        {"c03", "the away window subtracts five minutes, then Stop", subtractThenStop, "plain 900s 0.00", "", false,
         1},
        {"c04", "the away window moves five minutes to Design, then Stop", moveToDesignThenStop, "plain 900s 0.00",
         "plain 300s 0.00", false, 1},
        {"c06", "on Design, the away window moves five minutes to Shared, then Stop", moveToSharedThenStop,
         "plain 300s 0.00", "expense 900s 12.50", true, 0},
        {"c08", "the away window left open, Stop", awayLeftOpenThenStop, "plain 1200s 0.00", "", false, 1},
        {"c10", "on Design, Stop from the global menus, a second window in front", secondWindowStops, "", "expense 1200s 12.50", true,
         0},
        {"c05", "the right given back while it runs, Stop from the global menus, a second window in front", rightBackThenSecondWindowStops,
         "expense 1200s 12.50", "", false, 0},
        {"c15", "the zone changes while it runs, then Stop", zoneChangesThenStop, "plain 1200s 0.00", "", false, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.id) + ": " + r.name);
        zone.emplace("Europe/Berlin");
        clock->followSystemZone();
        clearProjects();
        shared->AllowedToSeeMoney = false;
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, true, QStringLiteral("12.50"), r.onDesign ? design : shared));
        dialogs.asked.clear();
        w->EditStartPause_Action();
        settle();
        const auto timer = app->SessionKeeper->GetSession(entry->UID);
        ASSERT_TRUE(timer && timer->IsTiming()) << "the typed entry is the one timed";
        advance(20 * 60);
        ASSERT_NO_FATAL_FAILURE(r.stop(timer));
        ASSERT_FALSE(timer->IsTiming() || timer->IsPaused());
        EXPECT_EQ(recordsOf(shared).toStdString(), r.shared);
        EXPECT_EQ(recordsOf(design).toStdString(), r.design);
        if (r.messages > 0)
            waitUntil([&] { return permissionMessages() >= r.messages; }, 2000);
        settle();
        EXPECT_EQ(permissionMessages(), r.messages) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<MainWindow*>(top); m && m->isVisible() && m->TheUIState())
                EXPECT_FALSE(m->TheUIState()->MainAreaShowingAddExpense) << "no window is left adding an expense";

        // The next entry, typed in the window the user is left with, the
        // away window gone.
        for (const auto& a : away)
            delete a.data();
        away.clear();
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, false, QStringLiteral("0:45")));
        w->bDone_ButtonPushed();
        settle();
        QStringList after = QString::fromLatin1(r.shared).split(QStringLiteral("; "), Qt::SkipEmptyParts);
        after << QStringLiteral("plain 2700s 0.00");
        after.sort();
        const std::string expected = after.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(recordsOf(shared).toStdString(), expected) << "the next entry is a session";

        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        shared = app->ProjectKeeper->FindProject(QStringLiteral("Shared"));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(shared && design);
        EXPECT_EQ(recordsOf(shared).toStdString(), expected) << "the saved file holds the same";
        EXPECT_EQ(recordsOf(design).toStdString(), r.design) << "the saved file holds the same";
        closeWindows();
        other = nullptr;
    }
}

// c09, c11 to c14, with c17 after each: the right given back or taken away
// while the add area holds a typed amount of 12.50 (no timer), or the day
// turning meanwhile. Done and "Done and add more" store the expense where the
// member may bill at that moment and refuse it with the message once where
// not; either way a New Session of 0:45 typed next is a session of 2700 s.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, TheRightAtTheCommitDecidesWhatATypedAmountBecomes) {
    const struct {
        const char* id;
        bool rightWhenTyped;
        bool rightAtCommit;
        bool dayTurns;
        bool addMore;
        const char* records;
        int messages;
    } rows[] = {
        {"c11", false, true, false, false, "expense 0s 12.50", 0},
        {"c12", true, false, false, false, "", 1},
        {"c13", true, false, false, true, "", 1},
        {"c14", false, true, false, true, "expense 0s 12.50", 0},
        {"c09", false, false, true, false, "", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        clearProjects();
        shared->AllowedToSeeMoney = r.rightWhenTyped;
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 23:58:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, true, QStringLiteral("12.50")));
        dialogs.asked.clear();
        shared->AllowedToSeeMoney = r.rightAtCommit;
        shared->Update(true);
        settle();
        if (r.dayTurns) {
            clock->setNow(localTextMs(QStringLiteral("2026-03-11 00:00:30 +01:00")));
            w->NewDay();
            settle();
        }
        if (r.addMore)
            w->bDoneAddMore_ButtonPushed();
        else
            w->bDone_ButtonPushed();
        settle();
        if (r.messages > 0)
            waitUntil([&] { return permissionMessages() >= r.messages; }, 2000);
        settle();
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        EXPECT_EQ(permissionMessages(), r.messages) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(shared->GetTimingSession()) << "nothing was timed";

        // A refused entry (or the next one "Done and add more" gives) is
        // left by Cancel before the user asks for a New Session.
        if (w->TheUIState()->MainAreaShowingAdd()) {
            w->bCancel_ButtonPushed();
            settle();
        }
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records) << "Cancel takes away nothing stored";
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, false, QStringLiteral("0:45")));
        w->bDone_ButtonPushed();
        settle();
        QStringList after = QString::fromLatin1(r.records).split(QStringLiteral("; "), Qt::SkipEmptyParts);
        after << QStringLiteral("plain 2700s 0.00");
        after.sort();
        EXPECT_EQ(recordsOf(shared).toStdString(), after.join(QStringLiteral("; ")).toStdString())
            << "the next entry is a session";
        closeWindows();
    }
}

// c16: a New Expense of 12.50 typed in Shared and cancelled, then a plain
// Start and Stop 20 minutes later: the timer is a session of 1200 s with no
// amount and no message; the cancelled amount never comes back.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, AStartAfterACancelledAmountTimesASession) {
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
    ASSERT_NO_FATAL_FAILURE(typeEntry(w, true, QStringLiteral("12.50")));
    dialogs.asked.clear();
    w->bCancel_ButtonPushed();
    settle();
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(shared->Name()));
    w->EditStartPause_Action();
    settle();
    const auto timer = shared->GetTimingSession();
    ASSERT_TRUE(timer);
    EXPECT_FALSE(w->TheUIState()->MainAreaShowingAddExpense);
    advance(20 * 60);
    w->EditStop_Action();
    settle();
    EXPECT_EQ(recordsOf(shared).toStdString(), "plain 1200s 0.00");
    EXPECT_EQ(permissionMessages(), 0) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
}

// c18, c19: a timer on a refused amount started at 23:50 and, at 00:20 the
// next day, ended by Stop As Of 00:05 or switched by Switch As Of 00:05 (the
// new timer stopped at 00:20). The end typed after midnight is on the new
// day: 900 s before it stay in Shared with no amount and the message once.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, TheAsOfRoutesOverMidnightKeepTheTimeTypedAndNoAmount) {
    const struct {
        const char* id;
        const char* tag;
        const char* records;
        const char* end;  // the refused timer's end
    } rows[] = {
        {"c18", "Stop At", "plain 900s 0.00", "2026-03-11 00:05:00 +01:00"},
        {"c19", "Switch", "plain 900s 0.00; plain 900s 0.00", "2026-03-11 00:05:00 +01:00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        clearProjects();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 23:50:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, true, QStringLiteral("12.50")));
        dialogs.asked.clear();
        w->EditStartPause_Action();
        settle();
        const auto timer = app->SessionKeeper->GetSession(entry->UID);
        ASSERT_TRUE(timer && timer->IsTiming());
        clock->setNow(localTextMs(QStringLiteral("2026-03-11 00:20:00 +01:00")));
        w->NewDay();
        settle();
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(r.tag)));
        RetypeText(panel->tfStartTime, QStringLiteral("00:05"));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        settle();
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        EXPECT_EQ(localText(timer->GetEndTimeUnrounded()).toStdString(), r.end);
        if (shared->GetTimingSession()) {
            w->EditStop_Action();
            settle();
        }
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        waitUntil([&] { return permissionMessages() >= 1; }, 2000);
        settle();
        EXPECT_EQ(permissionMessages(), 1) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        closeWindows();
    }
}

// c20: while the first window times a refused amount in Shared, a second
// window holds a New Expense of 30.00 typed for Design. "Stop Shared" from
// the global menus with the second window in front ends only the timer: the
// second window's entry is neither stored nor dropped by it, and its own
// Done then stores the expense of 30.00 in Design.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, AStopLeavesTheEntryTypedInAnotherWindow) {
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
    ASSERT_NO_FATAL_FAILURE(typeEntry(w, true, QStringLiteral("12.50")));
    w->EditStartPause_Action();
    settle();
    const auto timer = shared->GetTimingSession();
    ASSERT_TRUE(timer);
    MainWindow* other = secondWindow();
    ASSERT_TRUE(other);
    ASSERT_NO_FATAL_FAILURE(typeEntry(other, true, QStringLiteral("30.00"), design));
    const auto typedThere = other->CurrentSession();
    dialogs.asked.clear();
    advance(20 * 60);
    app->UpdateMenusAndDock();
    app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Shared"), MenuTag::Of(QStringLiteral("Stop Shared")));
    settle();
    EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
    EXPECT_EQ(recordsOf(shared).toStdString(), "plain 1200s 0.00");
    EXPECT_EQ(recordsOf(design).toStdString(), "") << "the other window's entry is not stored by the stop";
    waitUntil([&] { return permissionMessages() >= 1; }, 2000);
    settle();
    EXPECT_EQ(permissionMessages(), 1) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(other->TheUIState()->MainAreaShowingAddExpense) << "the other window still adds its expense";
    EXPECT_EQ(other->CurrentSession(), typedThere);
    QApplication::setActiveWindow(other);
    other->bDone_ButtonPushed();
    settle();
    EXPECT_EQ(recordsOf(design).toStdString(), "expense 0s 30.00");
    EXPECT_EQ(recordsOf(shared).toStdString(), "plain 1200s 0.00");
}

// c21: two main windows on Shared, A holding nothing typed or a New Expense
// of 12.50, B in front. "Start Shared" from the global menus, then "Stop
// Shared" 20 minutes later: one timer ran, so Shared holds the 1200 s timed
// and nothing else (no stopped session of no time from the other window),
// and no amount is billed. The saved file holds the same.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, AStartFromTheGlobalMenusTimesOnceWithTwoWindowsOnTheProject) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "c21b: 12.50 typed in A" : "c21a: nothing typed in A");
        clearProjects();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        MainWindow* first = w;
        if (typed)
            ASSERT_NO_FATAL_FAILURE(typeEntry(first, true, QStringLiteral("12.50")));
        else
            ASSERT_TRUE(first->MainProjectsMenu()->Choose(shared->Name()));
        MainWindow* other = secondWindow();
        ASSERT_TRUE(other);
        ASSERT_EQ(other->CurrentProject, shared);
        QApplication::setActiveWindow(other);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == other; }));
        app->UpdateMenusAndDock();
        app->GlobalMenu->MenuItemAction(QStringLiteral("Start Shared"), MenuTag::Of(QStringLiteral("Start Shared")));
        settle();
        const auto timer = shared->GetTimingSession();
        ASSERT_TRUE(timer);
        advance(20 * 60);
        app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Shared"), MenuTag::Of(QStringLiteral("Stop Shared")));
        settle();
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        EXPECT_EQ(recordsOf(shared).toStdString(), "plain 1200s 0.00");
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        shared = app->ProjectKeeper->FindProject(QStringLiteral("Shared"));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(shared && design);
        EXPECT_EQ(recordsOf(shared).toStdString(), "plain 1200s 0.00") << "the saved file holds the same";
        closeWindows();
    }
}

// c01 to c03, c13, c14: a timer in Shared driven from the global menus with
// two or three main windows on the project. Started in A at 09:00, paused at
// 09:10, resumed at 09:15 and stopped at 09:35, it is one session of 1200 s;
// no other window starts, pauses or stops a session of its own, so nothing of
// no time is left, and an entry B holds stays B's until its own Done. A quick
// start after a refused Done in A times one session, with no amount. The
// saved file holds the same.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, CommandsFromTheGlobalMenusActOnOneTimerWithSeveralWindowsOnTheProject) {
    // How the item names its timer: by the caption alone (the menu bar's
    // Window menu), by a caption carrying the session (the dock's), or as the
    // session's own item (the tray's Pause and Resume; its Stop carries it).
    enum Item { ByName, Carried, SessionItem };
    Item item = ByName;
    std::shared_ptr<Session> timer;
    const auto menu = [&](const QString& caption) {
        app->UpdateMenusAndDock();
        const bool turn = !caption.startsWith(QLatin1String("Stop")) && !caption.startsWith(QLatin1String("Start"));
        const MenuTag tag = item == SessionItem && turn ? MenuTag::Of(timer)
                            : item != ByName && timer ? MenuTag::Of(caption, timer)
                                                       : MenuTag::Of(caption);
        app->GlobalMenu->MenuItemAction(caption, tag);
        settle();
    };
    const struct {
        const char* id;
        int windows;        // main windows on Shared
        bool bHoldsEntry;   // B holds a New Session of 0:45 typed for Shared
        bool refusedFirst;  // A's Done on a typed 12.50 was refused; the timer comes from "Start Shared"
        Item item;
        const char* records;
    } rows[] = {
        {"c01", 2, false, false, ByName, "plain 1200s 0.00"},
        {"c01b", 2, false, false, SessionItem, "plain 1200s 0.00"},
        {"c02", 3, false, false, SessionItem, "plain 1200s 0.00"},
        {"c02b", 3, false, false, Carried, "plain 1200s 0.00"},
        {"c03", 2, true, false, SessionItem, "plain 1200s 0.00; plain 2700s 0.00"},
        {"c03b", 2, true, false, ByName, "plain 1200s 0.00; plain 2700s 0.00"},
        {"c03c", 3, true, false, Carried, "plain 1200s 0.00; plain 2700s 0.00"},
        {"c13", 2, false, true, ByName, "plain 1200s 0.00"},
        {"c14", 3, true, true, SessionItem, "plain 1200s 0.00; plain 2700s 0.00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        item = r.item;
        timer = nullptr;
        clearProjects();
        shared->AllowedToSeeMoney = false;
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        MainWindow* first = w;
        if (r.refusedFirst) {
            shared->AllowedToSeeMoney = true;
            ASSERT_NO_FATAL_FAILURE(typeEntry(first, true, QStringLiteral("12.50")));
            shared->AllowedToSeeMoney = false;
            shared->Update(true);
            settle();
            first->bDone_ButtonPushed();
            settle();
            ASSERT_TRUE(first->TheUIState()->MainAreaShowingAdd()) << "the refused entry stays open";
        } else {
            ASSERT_TRUE(first->MainProjectsMenu()->Choose(shared->Name()));
        }
        QList<MainWindow*> others;
        for (int i = 1; i < r.windows; ++i) {
            QSet<MainWindow*> before(others.begin(), others.end());
            before << first;
            ASSERT_TRUE(w->FileNewWindow_Action());
            MainWindow* made = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* m = qobject_cast<MainWindow*>(top);
                        m && !before.contains(m) && m->isVisible() && m->TheUIState())
                        made = m;
                return made != nullptr;
            }));
            ASSERT_EQ(made->CurrentProject, shared);
            others << made;
        }
        std::shared_ptr<Session> held;
        if (r.bHoldsEntry) {
            ASSERT_NO_FATAL_FAILURE(typeEntry(others.front(), false, QStringLiteral("0:45")));
            held = others.front()->CurrentSession();
        }
        QApplication::setActiveWindow(others.back());
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == others.back(); }));
        dialogs.asked.clear();
        if (r.refusedFirst) {
            menu(QStringLiteral("Start Shared"));
        } else {
            QApplication::setActiveWindow(first);
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == first; }));
            first->EditStartPause_Action();
            settle();
            QApplication::setActiveWindow(others.back());
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == others.back(); }));
        }
        timer = shared->GetTimingSession();
        ASSERT_TRUE(timer);
        if (held)
            ASSERT_NE(timer, held) << "B's typed entry is not the one timed";
        advance(10 * 60);
        menu(QStringLiteral("Pause Shared"));
        EXPECT_TRUE(timer->IsPaused());
        advance(5 * 60);
        menu(QStringLiteral("Resume Shared"));
        EXPECT_TRUE(timer->IsTiming() && !timer->IsPaused());
        EXPECT_EQ(shared->GetTimingSession(), timer) << "the resume times the same session";
        advance(10 * 60);
        menu(QStringLiteral("Stop Shared"));
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        EXPECT_EQ(timer->GetTimeUnrounded(), 1200);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<MainWindow*>(top); m && m->isVisible() && m->TheUIState())
                EXPECT_FALSE(m->Running() || m->Paused()) << "no window is left timing";
        if (held) {
            EXPECT_EQ(recordsOf(shared).toStdString(), "plain 1200s 0.00") << "B's entry is not added unasked";
            EXPECT_TRUE(others.front()->TheUIState()->MainAreaShowingAdd()) << "B still holds its entry";
            EXPECT_EQ(others.front()->CurrentSession(), held);
            if (others.front()->TheUIState()->MainAreaShowingAdd()) {
                QApplication::setActiveWindow(others.front());
                others.front()->bDone_ButtonPushed();
                settle();
            }
        }
        if (first->TheUIState()->MainAreaShowingAdd()) {
            first->bCancel_ButtonPushed();
            settle();
        }
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        shared = app->ProjectKeeper->FindProject(QStringLiteral("Shared"));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(shared && design);
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records) << "the saved file holds the same";
        closeWindows();
    }
}

// c09 to c12: the other computer of the account stops, pauses or starts a
// timer while two main windows are on Shared. A times a refused amount of
// 12.50 from 09:00 (or, for the start, holds a New Session of 0:45 typed);
// the row comes in at 09:20 as the cloud sync's inbound detection posts it.
// A stop there leaves 1200 s with no amount; a pause there resumed from the
// global menus at 09:25 and stopped at 09:35 is one session of 1800 s; a
// timer started there at 09:00 and stopped from the global menus at 09:20 is
// 1200 s, and A's typed entry stays A's, a session of 2700 s at its Done. No
// window is left timing or adding an expense, and no session of no time is
// stored; the saved file holds the same.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, TheOtherComputersStopOrStartReachesOneTimerWithTwoWindowsOnTheProject) {
    enum Change { Stopped, Paused, Started };
    const auto deliver = [this] {
        for (int pass = 0; pass < 3; ++pass) {
            if (app->Dravik)
                app->Dravik->MyBroadcaster->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
        settle();
    };
    const auto unix = [](const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); };
    const auto arrive = [&](const QString& uid, qint64 date, qint64 duration, std::optional<qint64> timerStart,
                            bool paused) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", shared->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(date));
        r->AddDataPublic("duration", duration == 0 ? QVariant() : QVariant(QString::number(duration)));
        r->AddDataPublic("last_modified", QString::number(unix(Date::now()) + 60));
        r->AddDataPublic("notes", QStringLiteral("there"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", timerStart ? QVariant(QString::number(*timerStart)) : QVariant());
        r->AddDataPublic("paused", paused ? QStringLiteral("1") : QStringLiteral("0"));
        app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        deliver();
    };
    const auto menu = [&](const QString& caption) {
        app->UpdateMenusAndDock();
        app->GlobalMenu->MenuItemAction(caption, MenuTag::Of(caption));
        deliver();
    };
    const struct {
        const char* id;
        Change change;
        bool bHoldsEntry;  // B holds a New Session of 0:45 typed for Shared meanwhile
        const char* records;
        int messages;
    } rows[] = {
        {"c10", Stopped, false, "plain 1200s 0.00", 1},
        {"c11", Stopped, true, "plain 1200s 0.00; plain 2700s 0.00", 1},
        {"c12", Paused, false, "plain 1800s 0.00", 1},
        {"c09", Started, false, "plain 1200s 0.00; plain 2700s 0.00", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        clearProjects();
        shared->AllowedToSeeMoney = false;
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        MainWindow* first = w;
        const qint64 nine = unix(Date::now());
        std::shared_ptr<Session> timer, typedInA;
        if (r.change == Started) {
            ASSERT_NO_FATAL_FAILURE(typeEntry(first, false, QStringLiteral("0:45")));
            typedInA = first->CurrentSession();
        } else {
            ASSERT_NO_FATAL_FAILURE(typeEntry(first, true, QStringLiteral("12.50")));
            first->EditStartPause_Action();
            settle();
            timer = app->SessionKeeper->GetSession(entry->UID);
            ASSERT_TRUE(timer && timer->IsTiming());
        }
        MainWindow* other = secondWindow();
        ASSERT_TRUE(other);
        ASSERT_EQ(other->CurrentProject, shared);
        std::shared_ptr<Session> typedInB;
        if (r.bHoldsEntry) {
            ASSERT_NO_FATAL_FAILURE(typeEntry(other, false, QStringLiteral("0:45")));
            typedInB = other->CurrentSession();
        }
        dialogs.asked.clear();
        advance(20 * 60);
        switch (r.change) {
        case Stopped: arrive(timer->UID, nine, 1200, std::nullopt, false); break;
        case Paused: arrive(timer->UID, nine, 1200, std::nullopt, true); break;
        case Started:
            arrive(QStringLiteral("S-there-timer"), nine, 0, nine, false);
            timer = app->SessionKeeper->GetSession(QStringLiteral("S-there-timer"));
            ASSERT_TRUE(timer && timer->IsTiming());
            break;
        }
        if (r.change == Paused) {
            ASSERT_TRUE(timer->IsPaused());
            advance(5 * 60);
            menu(QStringLiteral("Resume Shared"));
            ASSERT_TRUE(timer->IsTiming());
            advance(10 * 60);
            menu(QStringLiteral("Stop Shared"));
        } else if (r.change == Started) {
            menu(QStringLiteral("Stop Shared"));
        }
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        for (MainWindow* m : {first, other}) {
            EXPECT_FALSE(m->Running() || m->Paused()) << "no window is left timing";
            EXPECT_FALSE(m->TheUIState()->MainAreaShowingAddExpense) << "no window is left adding an expense";
        }
        if (typedInA) {
            EXPECT_EQ(first->CurrentSession(), typedInA) << "A still holds its entry";
            first->bDone_ButtonPushed();
            settle();
        }
        if (typedInB) {
            EXPECT_EQ(other->CurrentSession(), typedInB) << "B still holds its entry";
            other->bDone_ButtonPushed();
            settle();
        }
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        if (r.messages > 0)
            waitUntil([&] { return permissionMessages() >= r.messages; }, 2000);
        settle();
        EXPECT_EQ(permissionMessages(), r.messages) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        shared = app->ProjectKeeper->FindProject(QStringLiteral("Shared"));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(shared && design);
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records) << "the saved file holds the same";
        closeWindows();
    }
}

// c04, c05, c15: "Start..." from the tray (a new session now, in the front
// main window) with two windows on Shared. A times from 09:00; at 09:20 the
// command ends A's timer at 1200 s and times one new session, stopped at
// 09:30 (600 s). An entry of 0:45 typed in the front window is kept as a
// session of 2700 s, never timed over. After a refused Done of 12.50 in the
// front window (no timer), whatever the command does bills no amount and
// leaves no session of no time. The saved file holds the same.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, ANewSessionFromTheTrayEndsOneTimerAndTimesOne) {
    const auto menu = [this](const QString& caption) {
        app->UpdateMenusAndDock();
        app->GlobalMenu->MenuItemAction(caption, MenuTag::Of(caption));
        settle();
    };
    const struct {
        const char* id;
        bool aTimes;       // A times Shared from 09:00
        bool frontIsA;     // else the second window is in front
        bool frontHolds;   // the front window holds a New Session of 0:45 typed
        bool frontRefused; // the front window's Done on a typed 12.50 was refused
        const char* records;  // after the Stop at 09:30 (and the front window's Done where it still adds)
    } rows[] = {
        {"c04", true, false, false, false, "plain 1200s 0.00; plain 600s 0.00"},
        {"c04b", true, true, false, false, "plain 1200s 0.00; plain 600s 0.00"},
        {"c05", true, false, true, false, "plain 1200s 0.00; plain 2700s 0.00; plain 600s 0.00"},
        {"c15", false, true, false, true, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        clearProjects();
        shared->AllowedToSeeMoney = !r.frontRefused;
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        MainWindow* first = w;
        std::shared_ptr<Session> timer;
        if (r.aTimes) {
            ASSERT_TRUE(first->MainProjectsMenu()->Choose(shared->Name()));
            first->EditStartPause_Action();
            settle();
            timer = shared->GetTimingSession();
            ASSERT_TRUE(timer);
        }
        MainWindow* other = secondWindow();
        ASSERT_TRUE(other);
        MainWindow* front = r.frontIsA ? first : other;
        if (r.frontHolds)
            ASSERT_NO_FATAL_FAILURE(typeEntry(front, false, QStringLiteral("0:45")));
        if (r.frontRefused) {
            ASSERT_NO_FATAL_FAILURE(typeEntry(front, true, QStringLiteral("12.50")));
            shared->AllowedToSeeMoney = false;
            shared->Update(true);
            settle();
            front->bDone_ButtonPushed();
            settle();
            ASSERT_TRUE(front->TheUIState()->MainAreaShowingAdd()) << "the refused entry stays open";
        }
        front->raise();
        QApplication::setActiveWindow(front);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == front; }));
        advance(20 * 60);
        menu(QStringLiteral("Start..."));
        if (timer) {
            EXPECT_FALSE(timer->IsTiming() || timer->IsPaused()) << "A's timer ends";
            EXPECT_EQ(timer->GetTimeUnrounded(), 1200);
        }
        int timing = 0;
        for (MainWindow* m : {first, other})
            timing += m->Running() ? 1 : 0;
        if (r.records)
            EXPECT_EQ(timing, 1) << "one window times the new session";
        else
            EXPECT_LE(timing, 1);
        advance(10 * 60);
        menu(QStringLiteral("Stop Shared"));
        for (MainWindow* m : {first, other})
            if (m->TheUIState()->MainAreaShowingAdd()) {
                if (r.frontRefused) {
                    m->bCancel_ButtonPushed();
                } else {
                    QApplication::setActiveWindow(m);
                    m->bDone_ButtonPushed();
                }
                settle();
            }
        if (r.records) {
            EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        } else {
            for (const auto& s : shared->GetAllSessions())
                if (!s->Invisible() && !s->Deleted()) {
                    EXPECT_GT(s->GetTimeUnrounded(), 0) << "no session of no time";
                    EXPECT_EQ(s->GetMoney(false, true).toDouble(), 0.0) << "no amount billed";
                }
        }
        const std::string held = recordsOf(shared).toStdString();
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        shared = app->ProjectKeeper->FindProject(QStringLiteral("Shared"));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(shared && design);
        EXPECT_EQ(recordsOf(shared).toStdString(), held) << "the saved file holds the same";
        closeWindows();
    }
}

// c07, c07b: the away window answered over A's timer (Shared, from 09:00, the
// last five of its 20 minutes away) while B, on Shared too, holds a New
// Session of 0:45 typed. Subtract leaves 900 s; Move books the five minutes
// in Design. The timer goes on in A alone, B's entry stays B's until its own
// Done, and the Stop at 09:30 ends one timer: no session of no time.
TEST_F(AnAmountTimerEndedAwayFromItsWindow, TheAwayAnswerReachesOnlyTheTimerWithAnEntryTypedInAnotherWindow) {
    const struct {
        const char* id;
        bool move;
        const char* shared;
        const char* design;
    } rows[] = {
        {"c07", false, "plain 1500s 0.00; plain 2700s 0.00", ""},
        {"c07b", true, "plain 1500s 0.00; plain 2700s 0.00", "plain 300s 0.00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        clearProjects();
        shared->AllowedToSeeMoney = true;
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        MainWindow* first = w;
        ASSERT_TRUE(first->MainProjectsMenu()->Choose(shared->Name()));
        first->EditStartPause_Action();
        settle();
        const auto timer = shared->GetTimingSession();
        ASSERT_TRUE(timer);
        MainWindow* other = secondWindow();
        ASSERT_TRUE(other);
        ASSERT_NO_FATAL_FAILURE(typeEntry(other, false, QStringLiteral("0:45")));
        const auto held = other->CurrentSession();
        advance(20 * 60);
        ASSERT_NO_FATAL_FAILURE(answerAway(timer, r.move ? design : nullptr));
        EXPECT_TRUE(timer->IsTiming()) << "the timer goes on";
        EXPECT_TRUE(first->Running());
        EXPECT_FALSE(other->Running() || other->Paused());
        EXPECT_TRUE(other->TheUIState()->MainAreaShowingAdd()) << "B still holds its entry";
        EXPECT_EQ(other->CurrentSession(), held);
        advance(10 * 60);
        app->UpdateMenusAndDock();
        app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Shared"), MenuTag::Of(QStringLiteral("Stop Shared")));
        settle();
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        if (other->TheUIState()->MainAreaShowingAdd()) {
            QApplication::setActiveWindow(other);
            other->bDone_ButtonPushed();
            settle();
        }
        EXPECT_EQ(recordsOf(shared).toStdString(), r.shared);
        EXPECT_EQ(recordsOf(design).toStdString(), r.design);
        for (const auto& a : away)
            delete a.data();
        away.clear();
        closeWindows();
    }
}
