// The main window's "Stop as of..." and "Switch as of..." panel left showing
// while the timer it is about changes by another way: the other computer of
// the account stops or pauses it (and starts a timer of its own), the menu
// bar's Start/Pause or the tray's Pause or Stop acts on it, or the user types
// a blank into the time. What the user then confirms ends the timer at the
// moment typed and touches no other timer; a stop made elsewhere closes the
// panel as the window's own stop does. The next run reads the same.
#include "tests/app/main/EntryFieldsFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

namespace {

enum class Meanwhile {
    Nothing,
    StoppedElsewhere,             // the other computer stops it at 09:50
    PausedElsewhere,              // the other computer pauses it at 09:50
    StoppedAndNewTimerElsewhere,  // ... stops it at 09:50 and starts a timer of its own then
    PausedFromTheMenuBar,         // Edit > Start/Pause
    PausedFromTheTray,
    StoppedFromTheTray,
    BlankTyped,                   // "9 40" typed in place of "9:40"
};

struct Row {
    const char* name;
    const char* tag;  // "Stop At" or "Switch"
    Meanwhile meanwhile;
    // 0: the panel stays and its Return ends the timer at 09:40. Else a stop
    // made elsewhere closed the panel, as the window's own stop does, and
    // the timer keeps that many seconds from that stop: the user's Return
    // then (the key they were about to press) changes nothing.
    int64_t stoppedWith = 0;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The program with Design, a timer's rows from the other computer, and the
// bus of the changes delivered.
class RetroactivePanelBase : public EntryFields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EntryFields::SetUp());
        // A timer started elsewhere runs beside the one here.
        app->Prefs->StopOthers = 0;
    }
    static qint64 unixAt(const char* local) {
        return qint64(Utils::GetUnixTimeFromDate(localDate(QString::fromLatin1(local))));
    }
    // The other computer's row of a session of the user's own on Design,
    // changed at 09:50.
    std::shared_ptr<DataToFromSync> row(const QString& uid, const char* start, qint64 duration, bool timing,
                                        bool paused, const QString& notes) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", design->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(unixAt(start)));
        r->AddDataPublic("duration", duration ? QVariant(QString::number(duration)) : QVariant());
        r->AddDataPublic("last_modified", QString::number(unixAt("2026-03-10 09:50:00 +01:00")));
        r->AddDataPublic("notes", notes);
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", timing ? QVariant(QString::number(unixAt("2026-03-10 09:50:00 +01:00")))
                                               : QVariant());
        r->AddDataPublic("paused", paused ? QStringLiteral("1") : QStringLiteral("0"));
        return r;
    }
    // The rows handed over as the inbound sync hands them: queued on the
    // controller's bus, delivered behind the windows' freeze.
    void deliverSync(const std::vector<std::shared_ptr<DataToFromSync>>& rows) {
        auto bus = app->Dravik->MyBroadcaster;
        bus->Freeze(true);
        for (const auto& r : rows)
            bus->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        bus->Freeze(false);
        app->Freeze = true;
        bus->ProcessQueue(true);
        app->Unfreeze(100);
        settle();
    }
    // The posts of a change delivered, as the program's loop delivers them.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }
    // The visible sessions of Design but `except`, as "start|seconds|timing".
    QStringList othersThan(const QStringList& except) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && !except.contains(s->UID))
                out << localText(s->TheDate()) + QLatin1Char('|') + QString::number(s->GetTimeUnrounded()) +
                           (s->IsTiming() ? QStringLiteral("|timing") : QString());
        out.sort();
        return out;
    }
    std::shared_ptr<Project> design_() const { return design; }
};

class RetroactivePanelWhileTheTimerMovesOn : public RetroactivePanelBase, public ::testing::WithParamInterface<Row> {};

}  // namespace

// Cases C1, C5, C6, C16, C17 and their neighbours: a timer of Design from
// 09:00; at 10:00 the panel shows with 9:40 typed, then the row's change
// comes, then Return. The timer ends at 09:40 after 40 minutes; a switch
// starts the next timer at 09:40, 20 minutes run. A stop made elsewhere ends
// the timer there and closes the panel; the Return that follows does nothing
// more. A timer the other computer started keeps its own start and runs on.
TEST_P(RetroactivePanelWhileTheTimerMovesOn, TheTimerEndsAtTheMomentTyped) {
    const Row& r = GetParam();
    std::shared_ptr<Session> s;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2026-03-10 09:00:00 +01:00", "2026-03-10 10:00:00 +01:00", s));
    s->SetComment(QStringLiteral("here"));
    const QString uid = s->UID;
    ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(r.tag)));
    panel->tfStartTime->setFocus();
    RetypeText(panel->tfStartTime,
               r.meanwhile == Meanwhile::BlankTyped ? QStringLiteral("9 40") : QStringLiteral("9:40"));

    const QString otherUid = QStringLiteral("S-started-on-the-other-computer");
    switch (r.meanwhile) {
    case Meanwhile::Nothing:
    case Meanwhile::BlankTyped: break;
    case Meanwhile::StoppedElsewhere:
        deliverSync({row(uid, "2026-03-10 09:00:00 +01:00", 3000, false, false, QStringLiteral("here"))});
        ASSERT_FALSE(s->IsTiming()) << "the other computer's stop was taken";
        break;
    case Meanwhile::PausedElsewhere:
        deliverSync({row(uid, "2026-03-10 09:00:00 +01:00", 3000, false, true, QStringLiteral("here"))});
        ASSERT_TRUE(s->IsPaused()) << "the other computer's pause was taken";
        break;
    case Meanwhile::StoppedAndNewTimerElsewhere:
        deliverSync({row(uid, "2026-03-10 09:00:00 +01:00", 3000, false, false, QStringLiteral("here")),
                     row(otherUid, "2026-03-10 09:50:00 +01:00", 0, true, false, QStringLiteral("there"))});
        ASSERT_FALSE(s->IsTiming());
        ASSERT_TRUE(app->SessionKeeper->GetSession(otherUid) &&
                    app->SessionKeeper->GetSession(otherUid)->IsTiming());
        break;
    case Meanwhile::PausedFromTheMenuBar:
        ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditStartPause")));
        settle();
        ASSERT_TRUE(s->IsPaused());
        break;
    case Meanwhile::PausedFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Pause Design"), MenuTag::Of(QStringLiteral("PAUSE"), s));
        settle();
        ASSERT_TRUE(s->IsPaused());
        break;
    case Meanwhile::StoppedFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Design"), MenuTag::Of(QStringLiteral("STOP"), s));
        settle();
        ASSERT_FALSE(s->IsTiming());
        break;
    }
    settle();
    QStringList others;
    if (r.meanwhile == Meanwhile::StoppedAndNewTimerElsewhere)
        others << QStringLiteral("2026-03-10 09:50:00 +01:00|600|timing");
    const int64_t kept = r.stoppedWith ? r.stoppedWith : 40 * 60;
    QString nextUid;
    if (r.stoppedWith) {
        EXPECT_FALSE(panel->isVisible()) << "the timer it was to end has ended";
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(w), Qt::Key_Return);
        settle();
        // The idle window's own Return may open an entry; it times nothing.
        EXPECT_FALSE(w->CurrentSession() && w->CurrentSession()->IsTiming());
    } else {
        ASSERT_TRUE(panel->isVisible()) << "the panel with the moment typed is still there to confirm";
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        settle();
        if (QString::fromLatin1(r.tag) == QLatin1String("Switch")) {
            const auto next = w->CurrentSession();
            ASSERT_TRUE(next && next != s);
            nextUid = next->UID;
            EXPECT_TRUE(next->IsTiming());
            EXPECT_EQ(localText(next->TheDate()), QStringLiteral("2026-03-10 09:40:00 +01:00"));
            EXPECT_EQ(next->GetTimeUnrounded(), 20 * 60);
        }
    }
    EXPECT_FALSE(s->IsTiming());
    EXPECT_FALSE(s->IsPaused());
    EXPECT_EQ(localText(s->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"));
    EXPECT_EQ(s->GetTimeUnrounded(), kept);
    EXPECT_EQ(othersThan({uid, nextUid}), others);
    EXPECT_EQ(strayedSessions(), QStringList());

    const auto back = afterQuitAndNextRun(uid);
    ASSERT_TRUE(back) << "the next run keeps the timer";
    EXPECT_EQ(localText(back->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"));
    EXPECT_EQ(back->GetTimeUnrounded(), kept);
    if (!nextUid.isEmpty()) {
        const auto next = app->SessionKeeper->GetSession(nextUid);
        ASSERT_TRUE(next && !next->Deleted()) << "the next run keeps the timer switched to";
        EXPECT_EQ(localText(next->TheDate()), QStringLiteral("2026-03-10 09:40:00 +01:00"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChangesWhileItShows, RetroactivePanelWhileTheTimerMovesOn,
    ::testing::Values(Row{"StopAsOf", "Stop At", Meanwhile::Nothing},
                      Row{"StopAsOfAfterAStopElsewhere", "Stop At", Meanwhile::StoppedElsewhere, 3000},
                      Row{"StopAsOfAfterAPauseElsewhere", "Stop At", Meanwhile::PausedElsewhere},
                      Row{"StopAsOfBesideATimerStartedElsewhere", "Stop At", Meanwhile::StoppedAndNewTimerElsewhere,
                          3000},
                      Row{"StopAsOfAfterAPauseFromTheMenuBar", "Stop At", Meanwhile::PausedFromTheMenuBar},
                      Row{"StopAsOfAfterAPauseFromTheTray", "Stop At", Meanwhile::PausedFromTheTray},
                      Row{"StopAsOfAfterAStopFromTheTray", "Stop At", Meanwhile::StoppedFromTheTray, 3600},
                      Row{"StopAsOfWithABlankInTheTime", "Stop At", Meanwhile::BlankTyped},
                      Row{"SwitchAsOf", "Switch", Meanwhile::Nothing},
                      Row{"SwitchAsOfAfterAStopElsewhere", "Switch", Meanwhile::StoppedElsewhere, 3000},
                      Row{"SwitchAsOfAfterAPauseElsewhere", "Switch", Meanwhile::PausedElsewhere},
                      Row{"SwitchAsOfAfterAPauseFromTheMenuBar", "Switch", Meanwhile::PausedFromTheMenuBar},
                      Row{"SwitchAsOfAfterAPauseFromTheTray", "Switch", Meanwhile::PausedFromTheTray},
                      Row{"SwitchAsOfBesideATimerStartedElsewhere", "Switch", Meanwhile::StoppedAndNewTimerElsewhere,
                          3000},
                      Row{"SwitchAsOfAfterAStopFromTheTray", "Switch", Meanwhile::StoppedFromTheTray, 3600},
                      Row{"SwitchAsOfWithABlankInTheTime", "Switch", Meanwhile::BlankTyped}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

namespace {

enum class StartedMeanwhile {
    Nothing,
    SupportFromTheTray,         // the tray's quick start of Support, at 10:00
    SupportOnTheOtherComputer,  // the other computer's timer of Support, from 09:50
    ThisWindowFromTheMenuBar,   // Edit > Start/Pause times the window's own entry at 10:00
};

struct StartRow {
    const char* name;
    StartedMeanwhile meanwhile;
    // A start that the window itself took closes the panel, as starting
    // timing does; the Return the user was about to press then moves
    // nothing. Design's timer afterwards, and the timers beside it, as
    // "start|seconds|timing".
    bool closes;
    const char* design;
    const char* others;
};
void PrintTo(const StartRow& r, std::ostream* os) { *os << r.name; }

class StartAsOfWhileATimerStarts : public RetroactivePanelBase, public ::testing::WithParamInterface<StartRow> {};

// Cases C10's neighbours: nothing timing; at 10:00 "Start as of..." shows on
// Design with 9:40 typed when a timer starts another way; then Return. One
// timer of Design runs from 09:40, 20 minutes on; a timer of Support started
// on the other computer keeps its own start and runs beside it. A timer the
// window itself took up (its own entry from the menu bar, Support from the
// tray) closed the panel and keeps starting now.
TEST_P(StartAsOfWhileATimerStarts, DesignRunsFromTheMomentTypedAndNothingElseMoves) {
    const StartRow& r = GetParam();
    auto support = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(support, true, false);
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 10:00:00 +01:00"));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
    panel->tfStartTime->setFocus();
    RetypeText(panel->tfStartTime, QStringLiteral("9:40"));

    switch (r.meanwhile) {
    case StartedMeanwhile::Nothing: break;
    case StartedMeanwhile::SupportFromTheTray:
        app->GlobalMenu->MenuItemAction(QStringLiteral("Support"), MenuTag::Of(support));
        break;
    case StartedMeanwhile::SupportOnTheOtherComputer: {
        auto other = row(QStringLiteral("S-support-elsewhere"), "2026-03-10 09:50:00 +01:00", 0, true, false,
                         QStringLiteral("there"));
        other->AddDataPublic("project_guid", support->UID());
        deliverSync({other});
        break;
    }
    case StartedMeanwhile::ThisWindowFromTheMenuBar:
        ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditStartPause")));
        break;
    }
    settle();
    int timing = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        timing += s && !s->Deleted() && s->IsTiming();
    ASSERT_EQ(timing, r.meanwhile == StartedMeanwhile::Nothing ? 0 : 1) << "the timer started meanwhile runs";
    if (r.closes) {
        EXPECT_FALSE(panel->isVisible()) << "the window times now";
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(w), Qt::Key_Return);
    } else {
        ASSERT_TRUE(panel->isVisible());
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
    }
    settle();

    QStringList design, others;
    for (const auto& s : app->SessionKeeper->GetAllSessions()) {
        if (!s || s->Deleted() || s->Invisible())
            continue;
        const QString line = localText(s->TheDate()) + QLatin1Char('|') + QString::number(s->GetTimeUnrounded()) +
                             (s->IsTiming() ? QStringLiteral("|timing") : QString());
        (s->myProject() == design_() ? design : others) << line;
    }
    EXPECT_EQ(design.join(QStringLiteral("; ")), QString::fromLatin1(r.design));
    EXPECT_EQ(others.join(QStringLiteral("; ")), QString::fromLatin1(r.others));
    EXPECT_EQ(strayedSessions(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    TimersStartedWhileItShows, StartAsOfWhileATimerStarts,
    ::testing::Values(StartRow{"Alone", StartedMeanwhile::Nothing, false, "2026-03-10 09:40:00 +01:00|1200|timing",
                               ""},
                      StartRow{"AfterSupportStartedFromTheTray", StartedMeanwhile::SupportFromTheTray, true, "",
                               "2026-03-10 10:00:00 +01:00|0|timing"},
                      StartRow{"BesideSupportStartedOnTheOtherComputer", StartedMeanwhile::SupportOnTheOtherComputer,
                               false, "2026-03-10 09:40:00 +01:00|1200|timing",
                               "2026-03-10 09:50:00 +01:00|600|timing"},
                      StartRow{"AfterTheMenuBarStartedTheWindowsEntry", StartedMeanwhile::ThisWindowFromTheMenuBar,
                               true, "2026-03-10 10:00:00 +01:00|0|timing", ""}),
    [](const ::testing::TestParamInfo<StartRow>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

enum class DeletedBy {
    TheOtherComputer,  // the other computer's deletion of the timer, at 09:50
    ThisWindowsList,   // the timer deleted here by another path, with the panel still up
};

struct DeletedRow {
    const char* name;
    const char* tag;  // "Stop At" or "Switch"
    DeletedBy by;
    // A timer running here outlives a deletion from the other computer (the
    // time tracked since its start would go with it): the panel then ends it
    // at 09:40 as typed. Else the deletion stands.
    bool kept;
};
void PrintTo(const DeletedRow& r, std::ostream* os) { *os << r.name; }

class RetroactivePanelWhenItsTimerIsDeleted : public RetroactivePanelBase,
                                              public ::testing::WithParamInterface<DeletedRow> {};

}  // namespace

// Case C2 and its neighbours: a timer of Design from 09:00; at 10:00 the
// panel shows with 9:40 typed when the timer is deleted; then the Return the
// user was about to press. A deletion that stands is not undone by ending
// the timer at 09:40 and writing it back: it stays deleted, also in the next
// run, and nothing of the deleted timer's stands. A timer kept against the
// other computer's deletion ends at 09:40 after 40 minutes.
TEST_P(RetroactivePanelWhenItsTimerIsDeleted, TheDeletedTimerStaysDeletedOrEndsAsTyped) {
    const DeletedRow& r = GetParam();
    std::shared_ptr<Session> s;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2026-03-10 09:00:00 +01:00", "2026-03-10 10:00:00 +01:00", s));
    const QString uid = s->UID;
    ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(r.tag)));
    panel->tfStartTime->setFocus();
    RetypeText(panel->tfStartTime, QStringLiteral("9:40"));

    switch (r.by) {
    case DeletedBy::TheOtherComputer: {
        auto gone = std::make_shared<DataToFromSync>(QStringLiteral("Session"), true);
        gone->AddDataPublic("guid", uid);
        deliverSync({gone});
        break;
    }
    case DeletedBy::ThisWindowsList:
        s->Delete(false, nullptr, false, false);
        settle();
        break;
    }
    ASSERT_EQ(s->Deleted(), !r.kept);

    QWidget* focus = panel->isVisible() ? static_cast<QWidget*>(panel->tfStartTime) : QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(w), Qt::Key_Return);
    settle();

    EXPECT_FALSE(s->IsTiming());
    EXPECT_EQ(strayedSessions(), QStringList());
    if (r.kept) {
        EXPECT_EQ(localText(s->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"));
        EXPECT_EQ(s->GetTimeUnrounded(), 40 * 60);
        const auto back = afterQuitAndNextRun(uid);
        ASSERT_TRUE(back) << "the next run keeps the timer";
        EXPECT_EQ(back->GetTimeUnrounded(), 40 * 60);
        return;
    }
    EXPECT_TRUE(s->Deleted());
    const auto here = app->SessionKeeper->GetSession(uid);
    EXPECT_TRUE(!here || here->Deleted()) << "the deleted timer is back";
    for (const auto& other : app->SessionKeeper->GetAllSessions())
        if (other && !other->Deleted() && !other->Invisible())
            EXPECT_NE(localText(other->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"))
                << "a session of the deleted timer's start stands";
    if (QString::fromLatin1(r.tag) == QLatin1String("Stop At"))
        EXPECT_EQ(othersThan({}), QStringList()) << "a stop leaves no session behind";
    EXPECT_FALSE(afterQuitAndNextRun(uid)) << "the next run has the deleted timer back";
}

INSTANTIATE_TEST_SUITE_P(
    TimerDeletedWhileItShows, RetroactivePanelWhenItsTimerIsDeleted,
    ::testing::Values(DeletedRow{"StopAsOfDeletedOnTheOtherComputer", "Stop At", DeletedBy::TheOtherComputer, true},
                      DeletedRow{"StopAsOfDeletedHere", "Stop At", DeletedBy::ThisWindowsList, false},
                      DeletedRow{"SwitchAsOfDeletedOnTheOtherComputer", "Switch", DeletedBy::TheOtherComputer, true},
                      DeletedRow{"SwitchAsOfDeletedHere", "Switch", DeletedBy::ThisWindowsList, false}),
    [](const ::testing::TestParamInfo<DeletedRow>& i) { return std::string(i.param.name); });
