// An amount typed for a New Expense and left in the field while a timer is
// started on the entry (the Start menu item, a quick start, the global
// menus) or while a listed session is taken up from the list, and the timer
// then ended by one of the program's routes (the start button, the global
// menus, a stop of the session outside the window, Done on a pause, Done and add
// more, Stop As Of, Switch As Of, the window's close, Cancel). In a project
// whose owner gave the member no right to its money the timed work stays and
// bills no amount, with the permission message once; where the member may
// bill at the stop, the amount is billed as an expense.
#include "tests/app/main/EntryFieldsFixture.h"

#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartBut_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <functional>

namespace {

class AnAmountTimedByEveryRoute : public EntryFields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EntryFields::SetUp());
        shared = std::make_shared<Project>(QStringLiteral("Shared"), QString());
        app->ProjectKeeper->AddNewProject(shared, true, false);
        shared->AllowedToSeeMoney = false;
    }

    // A New Expense in the front window on `project` at 09:00, `typed` typed
    // into its amount field and the field still focused. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void amountTypedIn(const std::shared_ptr<Project>& project, const QString& typed = QStringLiteral("12.50")) {
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 09:00:00 +01:00"));
        ASSERT_TRUE(w->FileNewExpense_Action());
        ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAddExpense; }));
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(project->Name()));
        entry = w->CurrentSession();
        ASSERT_TRUE(entry);
        ASSERT_EQ(entry->myProject(), project);
        auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
        field = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(display && field);
        ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
        display->TabInto();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        dialogs.asked.clear();
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
        app->SessionBroadcaster->ProcessQueue(true);
    }
    int permissionMessages() const {
        return int(dialogs.asked.filter(MainWindow::ExpensePermissionMessage()).size());
    }
    // The visible records of the project: "plain <seconds>s <amount>" or
    // "expense <seconds>s <amount>", joined by "; ".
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
    void globalMenu(const QString& caption) {
        app->GlobalMenu->MenuItemAction(caption, MenuTag::Of(caption));
        settle();
    }

    template <class R>
    void routeLeavesOnlyTime(const R& r) {
        for (const auto& s : shared->GetAllSessions())
            s->Delete(false, nullptr, false, false);
        ASSERT_NO_FATAL_FAILURE(amountTypedIn(shared));
        const QString uid = entry->UID;
        r.start();
        const auto timer = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(timer && timer->IsTiming()) << "the typed entry is the one timed";
        advance(20 * 60);
        r.stop();
        const QString expected = QStringLiteral("plain %1s 0.00").arg(r.seconds);
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        EXPECT_EQ(recordsOf(shared).toStdString(), expected.toStdString());
        waitUntil([&] { return permissionMessages() >= 1; }, 2000);
        settle();
        EXPECT_EQ(permissionMessages(), 1) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(File::SaveFile());
        closeWindows();
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        shared = app->ProjectKeeper->FindProject(QStringLiteral("Shared"));
        ASSERT_TRUE(shared);
        EXPECT_EQ(recordsOf(shared).toStdString(), expected.toStdString()) << "the saved file holds the same";
        ASSERT_FALSE(shared->AllowedToSeeMoney) << "the saved file keeps the member's want of the right";
        closeWindows();
    }

    std::shared_ptr<Project> shared;
    MainDurationEditing* field = nullptr;
};

using Step = std::function<void()>;

struct Route {
    const char* id;
    const char* name;
    Step start;  // starts the timer on the typed entry at 09:00
    Step stop;   // ends it at 09:20
    int64_t seconds;  // what the stop leaves timed
};

}  // namespace

// c01, c02, c04 to c08, c15: whichever way the timer starts and whichever way it
// ends, the time stays in Shared and no amount is billed there, with the
// permission message once; the saved file holds the same.
TEST_F(AnAmountTimedByEveryRoute, InAProjectWithoutMoneyRightsEveryRouteKeepsTheTimeAndBillsNoAmount) {
    const Step menuStart = [this] {
        w->EditStartPause_Action();
        settle();
    };
    const Step quickStart = [this] {
        app->QuickStartProject(shared);
        settle();
    };
    const Step globalStart = [this] { globalMenu(QStringLiteral("Start Shared")); };
    const Step startButton = [this] {
        QTest::mouseClick(w->StartBut(), Qt::LeftButton);
        settle();
    };
    const Step stopAt10Ago = [this] {
        choose(QStringLiteral("Stop At"));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        settle();
    };
    const Step globalStop = [this] { globalMenu(QStringLiteral("Stop Shared")); };
    const Step windowStop = [this] {
        w->EditStop_Action();
        settle();
    };
    const Step sessionStops = [this] {
        w->CurrentSession()->StopTiming(true, false);
        settle();
    };
    const Step pauseThenDone = [this] {
        w->StartStop();
        settle();
        EXPECT_TRUE(w->CurrentSession()->IsPaused());
        w->bDone_ButtonPushed();
        settle();
    };
    const Step pauseResumeStop = [this] {
        globalMenu(QStringLiteral("Pause Shared"));
        globalMenu(QStringLiteral("Resume Shared"));
        w->EditStop_Action();
        settle();
    };
    const Step doneAddMoreThenStop = [this] {
        w->bDoneAddMore_ButtonPushed();
        settle();
        globalMenu(QStringLiteral("Stop Shared"));
    };
    const Step closeWindow = [this] {
        w->close();
        settle();
    };
    const Route routes[] = {
        {"c01", "Start, Stop As Of 10 minutes ago", menuStart, stopAt10Ago, 10 * 60},
        {"c02a", "quick start of the entry's project, Stop", quickStart, windowStop, 20 * 60},
        {"c02b", "Start from the global menus, the start button", globalStart, startButton, 20 * 60},
        {"c04", "Start, Stop from the global menus", menuStart, globalStop, 20 * 60},
        {"c05", "Start, the session stopped outside the window", menuStart, sessionStops, 20 * 60},
        {"c06", "Start, pause, Done", menuStart, pauseThenDone, 20 * 60},
        {"c07", "Start, pause and resume from the global menus, Stop", menuStart, pauseResumeStop, 20 * 60},
        {"c08", "Start, Done and add more, Stop from the global menus", menuStart, doneAddMoreThenStop, 20 * 60},
        {"c15", "Start, the window closed", menuStart, closeWindow, 20 * 60},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(std::string(r.id) + ": " + r.name);
        routeLeavesOnlyTime(r);
    }
}

namespace {

struct RightsRow {
    const char* id;
    const char* name;
    bool rightAtStart;
    Step whileItRuns;  // at 09:20, before the stop steps
    Step stop;
    const char* records;  // what the project holds after the stop
    int messages;
};

}  // namespace

// c01b, c09 to c12, c16, c17: the right the member holds at the stop decides, however
// it changed while the timer ran; a timer cancelled leaves nothing; the day
// turning changes nothing of it.
TEST_F(AnAmountTimedByEveryRoute, TheRightAtTheStopDecidesWhatTheTimerBills) {
    const Step nothing = [] {};
    const Step takeRight = [this] {
        shared->AllowedToSeeMoney = false;
        shared->Update(true);
        settle();
    };
    const Step giveRight = [this] {
        shared->AllowedToSeeMoney = true;
        shared->Update(true);
        settle();
    };
    const Step newDay = [this] {
        clock->setNow(localTextMs(QStringLiteral("2026-03-11 00:00:30 +01:00")));
        w->NewDay();
        settle();
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 09:20:00 +01:00")));
    };
    const Step stop = [this] {
        w->EditStop_Action();
        settle();
    };
    const Step pauseThenDone = [this] {
        w->StartStop();
        settle();
        w->bDone_ButtonPushed();
        settle();
    };
    const Step doneAddMoreThenStop = [this] {
        w->bDoneAddMore_ButtonPushed();
        settle();
        globalMenu(QStringLiteral("Stop Shared"));
    };
    const Step cancel = [this] {
        w->bCancel_ButtonPushed();
        settle();
    };
    const Step stopAt10Ago = [this] {
        choose(QStringLiteral("Stop At"));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        settle();
    };
    const Step switchThenStop = [this] {
        choose(QStringLiteral("Switch"));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        settle();
        ASSERT_TRUE(shared->GetTimingSession());
        w->EditStop_Action();
        settle();
    };
    const RightsRow rows[] = {
        {"c10a", "with the right, Stop", true, nothing, stop, "expense 1200s 12.50", 0},
        {"c10b", "with the right, pause, Done", true, nothing, pauseThenDone, "expense 1200s 12.50", 0},
        {"c10c", "with the right, Done and add more while it runs", true, nothing, doneAddMoreThenStop,
         "expense 1200s 12.50", 0},
        {"c11a", "the right taken away while it runs, Stop", true, takeRight, stop, "plain 1200s 0.00", 1},
        {"c11b", "the right taken away while it runs, pause, Done", true, takeRight, pauseThenDone,
         "plain 1200s 0.00", 1},
        {"c12", "the right given back while it runs, Stop", false, giveRight, stop, "expense 1200s 12.50", 0},
        {"c09", "Cancel on the running timer", false, nothing, cancel, "", 0},
        {"c01b", "with the right, Stop As Of 10 minutes ago", true, nothing, stopAt10Ago, "expense 600s 12.50", 0},
        {"c17a", "with the right, Switch As Of 10 minutes ago, Stop", true, nothing, switchThenStop,
         "expense 600s 12.50; plain 600s 0.00", 0},
        {"c17b", "Switch As Of 10 minutes ago, Stop", false, nothing, switchThenStop,
         "plain 600s 0.00; plain 600s 0.00", 1},
        {"c16", "the day turns while it runs, Stop", false, newDay, stop, "plain 1200s 0.00", 1},
    };
    for (const RightsRow& r : rows) {
        SCOPED_TRACE(std::string(r.id) + ": " + r.name);
        for (const auto& s : shared->GetAllSessions())
            s->Delete(false, nullptr, false, false);
        shared->AllowedToSeeMoney = r.rightAtStart;
        ASSERT_NO_FATAL_FAILURE(amountTypedIn(shared));
        const QString uid = entry->UID;
        w->EditStartPause_Action();
        settle();
        const auto timer = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(timer && timer->IsTiming()) << "the typed entry is the one timed";
        advance(20 * 60);
        r.whileItRuns();
        r.stop();
        EXPECT_EQ(shared->GetTimingSession(), nullptr) << "no timer is left running";
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        if (r.messages > 0)
            waitUntil([&] { return permissionMessages() >= r.messages; }, 2000);
        settle();
        EXPECT_EQ(permissionMessages(), r.messages) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        closeWindows();
    }
}

// c03: the play button of a listed session pressed while an amount waits in
// the add area, or the pause of one timing in the background (the other
// click). The listed session times or pauses as it was, with no amount; the
// typed expense is kept where the member may bill and refused with the
// message where not, as a quick start does with it; nothing else is billed,
// and the listed session stays a session when the New Expense was empty.
TEST_F(AnAmountTimedByEveryRoute, APlayButtonInTheListWhileAnAmountWaitsInTheAddArea) {
    const struct {
        const char* id;
        bool right;
        bool pauseARunningOne;  // the listed session times; the other click pauses it
        const char* typed;
        const char* records;  // Shared's after the stop at 09:20
        int messages;
    } rows[] = {
        {"c03a", true, false, "12.50", "expense 0s 12.50; plain 1800s 0.00", 0},
        {"c03b", false, false, "12.50", "plain 1800s 0.00", 1},
        {"c03c", true, true, "12.50", "expense 0s 12.50; plain 600s 0.00", 0},
        {"c03d", true, true, "", "plain 600s 0.00", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        for (const auto& s : shared->GetAllSessions())
            s->Delete(false, nullptr, false, false);
        shared->AllowedToSeeMoney = r.right;
        const auto listed =
            shared->AddSession(localDate(QStringLiteral("2026-03-10 07:00:00 +01:00")), 600, QStringLiteral("listed"),
                               nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                               true, false);
        ASSERT_TRUE(listed);
        ASSERT_NO_FATAL_FAILURE(amountTypedIn(shared, QString::fromLatin1(r.typed)));
        if (r.pauseARunningOne) {
            listed->StartTiming(false);
            settle();
            ASSERT_TRUE(listed->IsTiming());
            ASSERT_NE(w->CurrentSession(), listed);
        }
        SessionBox_o* list = w->SessionBox();
        ASSERT_TRUE(waitUntil([&] {
            for (int row = 0; row < list->RowCount(); ++row)
                if (list->GetSession(row) == listed)
                    return true;
            return false;
        }));
        int row = 0;
        while (list->GetSession(row) != listed)
            ++row;
        list->ClickedRow = row;
        list->ClickedColumn = int(list->ColumnList->Resume);
        list->ResumeButtonRow = row;
        list->ClickResume(r.pauseARunningOne);
        settle();
        EXPECT_EQ(listed->IsTiming(), !r.pauseARunningOne);
        EXPECT_EQ(listed->IsPaused(), r.pauseARunningOne);
        EXPECT_EQ(w->CurrentSession(), listed);
        advance(20 * 60);
        w->EditStop_Action();
        settle();
        EXPECT_FALSE(listed->IsTiming() || listed->IsPaused());
        EXPECT_EQ(recordsOf(shared).toStdString(), r.records);
        if (r.messages > 0)
            waitUntil([&] { return permissionMessages() >= r.messages; }, 2000);
        settle();
        EXPECT_EQ(permissionMessages(), r.messages) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        closeWindows();
    }
}
