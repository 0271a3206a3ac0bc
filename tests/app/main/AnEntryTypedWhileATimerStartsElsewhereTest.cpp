// A session typed into the main window's add area, not yet added, when a
// timer starts by another way: the tray's quick start (of the window's
// project or another), or the other computer of the account. The timer runs,
// and the entry typed is not lost: it is added as typed, whether the window
// kept its add area up (the user then adds it) or gave its band to the
// timer. The next run reads it.
#include "tests/app/main/EntryFieldsFixture.h"

#include "ui/main/MainComment.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

namespace {

enum class Starts {
    DesignFromTheTray,          // the quick-start entry of Design
    SupportFromTheTray,         // ... of Support
    StartDesignFromTheTray,     // the command "Start Design"
    StartNewFromTheTray,        // the command "Start..."
    SupportOnTheOtherComputer,
    DesignOnTheOtherComputer,
};

struct Row {
    const char* name;
    Starts starts;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The program with Design and Support, and a timer of the other computer.
class EntryTypedBesideATimer : public EntryFields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EntryFields::SetUp());
        app->Prefs->StopOthers = 0;
        support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, true, false);
    }
    // The other computer's timer of the project, from 09:50.
    // With `stoppedAfter` seconds, the other computer's stop of that timer.
    void timerThere(const std::shared_ptr<Project>& project, qint64 stoppedAfter = 0) {
        const qint64 at = qint64(Utils::GetUnixTimeFromDate(localDate(QStringLiteral("2026-03-10 09:50:00 +01:00"))));
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", QStringLiteral("S-timer-there"));
        r->AddDataPublic("project_guid", project->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(at));
        r->AddDataPublic("duration", stoppedAfter ? QVariant(QString::number(stoppedAfter)) : QVariant());
        r->AddDataPublic("last_modified", QString::number(at + stoppedAfter));
        r->AddDataPublic("notes", QStringLiteral("there"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", stoppedAfter ? QVariant() : QVariant(QString::number(at)));
        r->AddDataPublic("paused", QStringLiteral("0"));
        auto bus = app->Dravik->MyBroadcaster;
        bus->Freeze(true);
        bus->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        bus->Freeze(false);
        app->Freeze = true;
        bus->ProcessQueue(true);
        app->Unfreeze(100);
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }

    std::shared_ptr<Project> support;
};

class AnEntryTypedWhileATimerStartsElsewhere : public EntryTypedBesideATimer,
                                               public ::testing::WithParamInterface<Row> {};

}  // namespace

// Added after reading: at 10:00 New Session on Design, 08:00 for an hour
// and the notes "typed entry" being typed, not yet added; then the timer
// starts.
TEST_P(AnEntryTypedWhileATimerStartsElsewhere, TheTimerRunsAndTheEntryIsAddedAsTyped) {
    const Row& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(entryAt("2026-03-10 10:00:00 +01:00", "2026-03-10 08:00:00 +01:00", 3600));
    w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
    ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
    TypeText(notes, QStringLiteral("typed entry"));
    ASSERT_TRUE(entry->Invisible()) << "not yet added";
    const QString uid = entry->UID;

    switch (r.starts) {
    case Starts::DesignFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Design"), MenuTag::Of(design));
        break;
    case Starts::SupportFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Support"), MenuTag::Of(support));
        break;
    case Starts::StartDesignFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Start Design"), MenuTag());
        break;
    case Starts::StartNewFromTheTray: app->GlobalMenu->MenuItemAction(QStringLiteral("Start..."), MenuTag()); break;
    case Starts::SupportOnTheOtherComputer: timerThere(support); break;
    case Starts::DesignOnTheOtherComputer: timerThere(design); break;
    }
    settle();
    int timing = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        timing += s && !s->Deleted() && s->IsTiming() && s->UID != uid;
    EXPECT_EQ(timing, 1) << "the timer started runs";
    if (w->TheUIState()->MainAreaShowingAdd() && w->CurrentSession() && w->CurrentSession()->UID == uid) {
        QApplication::setActiveWindow(w);
        w->AddSessionFromUI();
        settle();
    }

    const auto kept = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(kept && !kept->Deleted() && !kept->Invisible()) << "the entry typed was lost";
    EXPECT_EQ(localText(kept->TheDate()), QStringLiteral("2026-03-10 08:00:00 +01:00"));
    EXPECT_EQ(kept->GetTimeUnrounded(), 3600);
    EXPECT_EQ(kept->Comment(), QStringLiteral("typed entry"));
    EXPECT_FALSE(kept->IsTiming());
    EXPECT_EQ(strayedSessions(), QStringList());
    const auto back = readBackDesignSession(uid);
    ASSERT_TRUE(back) << "the next run has the entry";
    EXPECT_EQ(back->GetTimeUnrounded(), 3600);
    EXPECT_EQ(back->Comment(), QStringLiteral("typed entry"));
}

INSTANTIATE_TEST_SUITE_P(TimersStartedWhileItIsTyped, AnEntryTypedWhileATimerStartsElsewhere,
                         ::testing::Values(Row{"DesignFromTheTray", Starts::DesignFromTheTray},
                                           Row{"SupportFromTheTray", Starts::SupportFromTheTray},
                                           Row{"StartDesignFromTheTray", Starts::StartDesignFromTheTray},
                                           Row{"StartNewFromTheTray", Starts::StartNewFromTheTray},
                                           Row{"SupportOnTheOtherComputer", Starts::SupportOnTheOtherComputer},
                                           Row{"DesignOnTheOtherComputer", Starts::DesignOnTheOtherComputer}),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

namespace {

enum class Ends {
    PausedFromTheTray,   // the tray's Pause of Support's timer
    StoppedFromTheTray,  // ... its Stop
    StoppedOnTheOtherComputer,
};

struct EndsRow {
    const char* name;
    Ends ends;
    bool timingAfter;  // Support's timer still counts on, paused or not
};
void PrintTo(const EndsRow& r, std::ostream* os) { *os << r.name; }

class AnEntryTypedWhileATimerEndsElsewhere : public EntryTypedBesideATimer,
                                             public ::testing::WithParamInterface<EndsRow> {};

}  // namespace

// Case C10's neighbours, the other way round: a timer of Support runs from
// 09:50 (the other computer's); at 10:00 New Session on Design, 08:00 for an
// hour and the notes "typed entry" being typed, not yet added; then Support's
// timer is paused or stopped elsewhere. The entry typed is not lost or timed:
// it is added as typed, and the next run reads it.
TEST_P(AnEntryTypedWhileATimerEndsElsewhere, TheEntryIsAddedAsTyped) {
    const EndsRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(entryAt("2026-03-10 10:00:00 +01:00", "2026-03-10 08:00:00 +01:00", 3600));
    timerThere(support);
    settle();
    const auto timer = app->SessionKeeper->GetSession(QStringLiteral("S-timer-there"));
    ASSERT_TRUE(timer && timer->IsTiming());
    w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
    ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
    TypeText(notes, QStringLiteral("typed entry"));
    ASSERT_TRUE(entry->Invisible()) << "not yet added";
    const QString uid = entry->UID;

    switch (r.ends) {
    case Ends::PausedFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Pause Support"), MenuTag::Of(QStringLiteral("PAUSE"), timer));
        break;
    case Ends::StoppedFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Support"), MenuTag::Of(QStringLiteral("STOP"), timer));
        break;
    case Ends::StoppedOnTheOtherComputer: timerThere(support, 300); break;
    }
    settle();
    EXPECT_FALSE(timer->IsTiming());
    EXPECT_EQ(timer->IsPaused(), r.timingAfter);
    if (w->TheUIState()->MainAreaShowingAdd() && w->CurrentSession() && w->CurrentSession()->UID == uid) {
        QApplication::setActiveWindow(w);
        w->AddSessionFromUI();
        settle();
    }

    const auto kept = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(kept && !kept->Deleted() && !kept->Invisible()) << "the entry typed was lost";
    EXPECT_EQ(localText(kept->TheDate()), QStringLiteral("2026-03-10 08:00:00 +01:00"));
    EXPECT_EQ(kept->GetTimeUnrounded(), 3600);
    EXPECT_EQ(kept->Comment(), QStringLiteral("typed entry"));
    EXPECT_FALSE(kept->IsTiming());
    EXPECT_EQ(kept->myProject(), design);
    EXPECT_EQ(strayedSessions(), QStringList());
    const auto back = readBackDesignSession(uid);
    ASSERT_TRUE(back) << "the next run has the entry";
    EXPECT_EQ(back->GetTimeUnrounded(), 3600);
    EXPECT_EQ(back->Comment(), QStringLiteral("typed entry"));
}

INSTANTIATE_TEST_SUITE_P(TimersEndedWhileItIsTyped, AnEntryTypedWhileATimerEndsElsewhere,
                         ::testing::Values(EndsRow{"PausedFromTheTray", Ends::PausedFromTheTray, true},
                                           EndsRow{"StoppedFromTheTray", Ends::StoppedFromTheTray, false},
                                           EndsRow{"StoppedOnTheOtherComputer", Ends::StoppedOnTheOtherComputer,
                                                   false}),
                         [](const ::testing::TestParamInfo<EndsRow>& i) { return std::string(i.param.name); });
