// The version-1 project window: construction against its control table,
// the timing state (with the window following its own session), titles,
// broadcasts, keys and closing.
#include "app/Shell.h"
#include "tests/windows/projectwin/ProjectWinFixture.h"
#include "tests/app/WithShell.h"
#include "ui/controls/ChangeArrows.h"

#include "core/bus/cWaitAndUpdateMenus.h"
#include "core/diagnostics/Debug.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/controls/Button.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/DurationField.h"
#include "windows/projectwin/ExpandWindowTimer_o.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/StartBut_o.h"
#include "windows/projectwin/ProjectDisplay.h"
#include "windows/projectwin/ProjectNotes_o.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>

namespace {

QString parentName(const ProjectWin& w, const QString& name) {
    auto* control = qobject_cast<QWidget*>(w.Control(name));
    return control && control->parentWidget() ? control->parentWidget()->objectName() : QString();
}

}  // namespace

using ProjectWinTest = WithShell<ProjectWinFixture>;

TEST_F(ProjectWinTest, ConstructionFollowsTheControlTable) {
    LogCapture log;
    ProjectWin* w = open();
    struct Row {
        const char* name;
        const char* cls;
        const char* parent;  // after the Open handlers
        bool visible;
    };
    const Row rows[] = {
        {"TopBackground", "QWidget", "Content", true},
        {"lProjectDisplay", "ProjectDisplay", "TopBackground", true},
        {"ProjectPopupArrows", "CanvasRetina", "TopBackground", true},
        {"ButtonReport", "Button", "TopBackground", true},
        {"ButtonNotes", "Button", "TopBackground", true},
        {"ButtonNewSession", "Button", "TopBackground", true},
        {"ButtonNewExpense", "Button", "TopBackground", true},
        {"StartBut", "StartBut_o", "TopBackground", true},
        {"Highlight", "QWidget", "TopBackground", false},
        {"SessionTotal", "DurationField::Number", "TopBackground", true},
        {"SessionBox", "SessionBox_o", "Content", true},
        {"ProjectNotesHeader", "QLineEdit", "Content", false},
        {"Rectangle1", "QWidget", "ProjectNotesHeader", true},
        {"ProjectNotes", "ProjectNotes_o", "Content", false},
        {"LittleArrows1", "ChangeArrows", "Content", false},
        {"Dot", "QLabel", "Content", true},
        {"Comment_f", "CommentOldVersion1", "Content", true},
        {"BottomBar", "CanvasGradient", "Content", true},
        // Made visible; the session list it is bound to hides it until two
        // rows are selected.
        {"DisplayTotal", "DisplayTotalV2", "Content", false},
    };
    ASSERT_EQ(ProjectWin::ControlTable().size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < ProjectWin::ControlTable().size(); ++i) {
        const auto& design = ProjectWin::ControlTable()[i];
        const Row& row = rows[i];
        const QString name = QString::fromLatin1(row.name);
        ASSERT_EQ(QString::fromLatin1(design.name), name);
        auto* control = qobject_cast<QWidget*>(w->Control(name));
        ASSERT_TRUE(control) << row.name;
        EXPECT_STREQ(control->metaObject()->className(), row.cls) << row.name;
        EXPECT_EQ(parentName(*w, name), QString::fromLatin1(row.parent)) << row.name;
        EXPECT_EQ(!control->isHidden(), row.visible) << row.name;
        const QRect frame = w->FrameOf(name);
        if (name == QLatin1String("Dot")) {
            // Its size comes from its picture, its top from the notes field;
            // the placement pass centres it.
            EXPECT_EQ(frame.top(), 393);
            EXPECT_EQ(frame.left(), int(771 / 2.0 - frame.width() / 2.0));
        } else if (name == QLatin1String("lProjectDisplay")) {
            // The label takes its text's height, centred on the top bar; the
            // placement pass moves its left edge and keeps its right one.
            EXPECT_EQ(frame.right(), design.frame.right());
            EXPECT_NEAR(frame.center().y(), w->TopBackground()->geometry().center().y(), 1);
        } else if (QString::fromLatin1(row.name).startsWith(QLatin1String("Button"))) {
            // Centred as a group by the placement pass (tested with the strip).
            EXPECT_EQ(frame.top(), design.frame.top());
            EXPECT_EQ(frame.size(), design.frame.size());
        } else if (name == QLatin1String("SessionTotal")) {
            // The duration field keeps its own least width.
            EXPECT_EQ(frame.topLeft(), design.frame.topLeft());
            EXPECT_EQ(frame.height(), design.frame.height());
        } else {
            EXPECT_EQ(frame, design.frame) << row.name;
        }
    }
    EXPECT_EQ(w->CurrentProject, design) << "no project given: the default one";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design "));
    EXPECT_EQ(w->lProjectDisplay()->text(), QStringLiteral("Design"));
    EXPECT_EQ(w->ProjectDisplayWin::CurrentProject, nullptr) << "the base's pair stays empty";
    EXPECT_TRUE(w->FullWindow);
    EXPECT_FALSE(w->Freeze);
    EXPECT_FALSE(w->Running || w->Paused);
    EXPECT_EQ(w->RegMinHeight, ProjectWin::kMinimumHeight);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->BCClicks && w->ChangeBroadcaster && w->ExpandWindowTimer);
    EXPECT_EQ(w->ControlAs<Button>(QStringLiteral("ButtonNotes"))->Sticky, true);
    EXPECT_FALSE(w->Comment_f()->isEnabled());
    EXPECT_FALSE(log.debugLog().join('\n').contains(QStringLiteral("nil project")));
}

TEST_F(ProjectWinTest, EdgesAreKeptOnResize) {
    ProjectWin* w = open();
    w->resize(w->width() + 100, w->height() + 50);
    flushAll();
    const struct {
        const char* name;
        QRect frame;
    } rows[] = {
        {"TopBackground", {0, 0, 871, 56}},        // L T R: widens
        {"StartBut", {13, 8, 42, 44}},             // L T: stays
        {"SessionBox", {0, 56, 871, 385}},         // all four: grows
        {"Comment_f", {0, 446, 871, 33}},          // L R B: widens and moves down
        {"BottomBar", {0, 478, 871, 28}},
        {"DisplayTotal", {7, 478, 858, 28}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(w->FrameOf(QString::fromLatin1(row.name)), row.frame) << row.name;
}

TEST_F(ProjectWinTest, AnEmptyProjectStoreOpensAWindowWithoutProject) {
    // The project store answers "No Project" when it is empty; without
    // preferences there is no default project at all.
    auto prefs = app->Prefs;
    app->Prefs.reset();
    LogCapture log;
    ProjectWin* w = open();
    app->Prefs = prefs;
    EXPECT_EQ(w->CurrentProject, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("..."));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("ProjectWin.SetCurrentProject received nil project")))
        << log.debugLog().join('\n').toStdString();
    EXPECT_TRUE(w->isVisible());
    // Timing without a project beeps and changes nothing.
    w->StartStop();
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_FALSE(w->Running);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("..."));
}

TEST_F(ProjectWinTest, TitleTable) {
    ProjectWin* w = open();
    struct Row {
        const char* name;
        QString member;  // the loaded file's team member
        QString state;
        QString title;
    };
    const Row rows[] = {
        {"idle", QString(), QString(), QStringLiteral("Design ")},
        {"timing", QString(), QStringLiteral("...Timing..."), QStringLiteral("Design ...Timing...")},
        {"same member, other case", QStringLiteral("ann SMITH"), QStringLiteral("...PAUSED..."),
         QStringLiteral("Design ...PAUSED...")},
        {"another member, idle", QStringLiteral("Bob"), QString(), QStringLiteral("Design  (Bob)")},
        {"another member, timing", QStringLiteral("Bob"), QStringLiteral("...Timing..."),
         QStringLiteral("Design ...Timing... (Bob)")},
    };
    for (const Row& row : rows) {
        File::SetCurrentEmployee(row.member.isEmpty() ? QStringLiteral("Ann Smith") : row.member, QString());
        w->SetTitle(row.state);
        EXPECT_EQ(w->windowTitle(), row.title) << row.name;
    }
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    w->CurrentProject = nullptr;
    for (const QString& state : {QString(), QStringLiteral("...Timing...")}) {
        w->SetTitle(state);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("...")) << "no project";
    }
}

// The timing states, driven through the window's operations, the space key
// and the start button; each step checks the flags, the title and the
// session's own state.
TEST_F(ProjectWinTest, TimingStateTable) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    ProjectWin* w = open();
    LogCapture log;
    std::shared_ptr<Session> first;
    enum State { Idle, Timing, Paused };
    struct Step {
        const char* name;
        std::function<void()> act;
        State state;
        // the session the window holds afterwards: its own state
        State sessionState;
    };
    auto sessionState = [](const std::shared_ptr<Session>& s) {
        return !s ? Idle : s->IsTiming() ? Timing : s->IsPaused() ? Paused : Idle;
    };
    const Step steps[] = {
        {"StartStop on idle starts a new session", [&] { w->StartStop(); first = w->CurrentSession; }, Timing, Timing},
        {"StartTiming while timing does nothing", [&] { w->StartTiming(nullptr); }, Timing, Timing},
        {"space pauses", [&] { EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); }, Paused, Paused},
        {"Pause without session on a paused window does nothing", [&] { w->Pause(nullptr); }, Paused, Paused},
        {"space resumes", [&] { EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); }, Timing, Timing},
        {"Resume on a timing window only shows it", [&] { w->Resume(nullptr); }, Timing, Timing},
        {"StopTiming with another session changes nothing",
         [&] {
             auto other = design->AddSession(Date::now(), 60, QString(), nullptr, Currency(), Currency(), QString(),
                                             true, false, nullptr, false, QString(), true, false);
             w->StopTiming(other);
         },
         Timing, Timing},
        {"Stop item stops", [&] { EXPECT_TRUE(w->EditStop_Action()); }, Idle, Idle},
        {"StopTiming on idle does nothing", [&] { w->StopTiming(nullptr); }, Idle, Idle},
        {"Pause with a session binds it on an idle window",
         [&] {
             first->Resume(true, true);
             first->Pause(true, true);
             flushAll();
             w->Pause(first);
         },
         Paused, Paused},
        {"StartTiming on a paused window starts a new session",
         [&] {
             w->StartTiming(nullptr);
             EXPECT_NE(w->CurrentSession, first);
         },
         Timing, Timing},
    };
    for (const Step& step : steps) {
        step.act();
        flushAll();
        EXPECT_EQ(w->Running, step.state == Timing) << step.name;
        EXPECT_EQ(w->Paused, step.state == Paused) << step.name;
        const QString suffix = step.state == Timing   ? QStringLiteral("...Timing...")
                               : step.state == Paused ? QStringLiteral("...PAUSED...")
                                                      : QString();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ") + suffix) << step.name;
        EXPECT_EQ(sessionState(w->CurrentSession), step.sessionState) << step.name;
        EXPECT_EQ(w->StartBut()->Timing, step.state == Timing) << step.name;
    }
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Session stopped successfully")));
    EXPECT_TRUE(std::find(sounds.played.begin(), sounds.played.end(), TimerSound::Stop) != sounds.played.end());
}

// The list's arrows are tied to the window's duration field: when they lose
// the focus the field stops editing and its highlight goes.
TEST_F(ProjectWinTest, TheArrowsLosingTheFocusEndTheDurationFieldsEditing) {
    ProjectWin* w = open();
    w->StartStop();
    flushAll();
    DurationField::Number* field = w->SessionTotal();
    auto* arrows = w->ControlAs<ChangeArrows>(QStringLiteral("LittleArrows1"));
    ASSERT_TRUE(field && arrows && field->Highlight);
    ASSERT_TRUE(field->Event_MouseDown(10, 5));
    ASSERT_TRUE(field->Editing);
    field->Highlight->show();
    arrows->GetFocus();
    ASSERT_TRUE(arrows->isVisible());
    arrows->LoseFocus();
    EXPECT_FALSE(arrows->isVisible());
    EXPECT_FALSE(field->Editing);
    EXPECT_FALSE(field->hasFocus);
    EXPECT_FALSE(field->Highlight->isVisible());
}

// Stops made outside the window's own operations: the window follows its
// session, and a later start really times.
TEST_F(ProjectWinTest, TheWindowFollowsItsSessionStoppedElsewhere) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    ProjectWin* w = open();
    StartBut_o* button = w->StartBut();
    auto click = [&] {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        flushAll();
    };
    click();
    ASSERT_TRUE(w->CurrentSession);
    const auto first = w->CurrentSession;
    EXPECT_TRUE(first->IsTiming());
    EXPECT_TRUE(w->Running);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ...Timing..."));

    click();  // the button stops its session directly
    EXPECT_TRUE(first->isStopped());
    EXPECT_TRUE(waitUntil([&] { return !w->Running && !w->Paused; })) << "the window follows the stop";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design "));

    click();  // and a new start times a new session
    ASSERT_TRUE(w->CurrentSession);
    const auto second = w->CurrentSession;
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsTiming()) << "the window never shows timing for a session that does not time";
    EXPECT_TRUE(w->Running);
    EXPECT_TRUE(button->Timing);

    // A stop from elsewhere (the tray menus, another window).
    second->StopTiming(true, false);
    EXPECT_TRUE(waitUntil([&] { return !w->Running && !w->Paused; }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design "));
    EXPECT_FALSE(button->Timing);

    // A resume from elsewhere is taken up as well.
    second->Resume(true, false);
    EXPECT_TRUE(waitUntil([&] { return w->Running; }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ...Timing..."));
    second->Pause(true, false);
    EXPECT_TRUE(waitUntil([&] { return w->Paused; }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ...PAUSED..."));
}

TEST_F(ProjectWinTest, ResumeWithoutAnySessionChangesNothing) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    ProjectWin* w = open();
    LogCapture log;
    w->Resume(nullptr);
    flushAll();
    EXPECT_FALSE(w->Running || w->Paused);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design "));
    EXPECT_FALSE(w->StartBut()->Timing);
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("ProjectWin.Resume has no session to resume")));
}

TEST_F(ProjectWinTest, AProjectSwitchWhileTimingStopsFirst) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    ProjectWin* w = open();
    w->StartStop();
    const auto session = w->CurrentSession;
    LogCapture log;
    w->SetCurrentProject(design);
    EXPECT_TRUE(w->Running) << "the shown project changes nothing";
    w->SetCurrentProject(support);
    flushAll();
    EXPECT_TRUE(session->isStopped());
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Session stopped successfully")));
    EXPECT_EQ(w->CurrentProject, support);
    EXPECT_EQ(w->CurrentSession, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Support "));
    EXPECT_EQ(w->lProjectDisplay()->text(), QStringLiteral("Support"));
    w->SetCurrentProject(nullptr);
    EXPECT_EQ(w->CurrentProject, support);
}

TEST_F(ProjectWinTest, Broadcasts) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    ProjectWin* w = open();
    w->StartStop();
    LogCapture log;
    design->SetName(QStringLiteral("Design 2"));
    app->ProjectKeeper->myBroadcaster->Broadcast(QVariant::fromValue(app->ProjectKeeper), nullptr, QString());
    flushAll();
    EXPECT_TRUE(w->Running);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design 2 ...Timing...")) << "a rename while timing keeps the state";
    EXPECT_EQ(w->lProjectDisplay()->text(), QStringLiteral("Design 2"));

    EXPECT_FALSE(w->ReceiveBC(QVariant(5)));
    EXPECT_TRUE(log.debugLog().join('\n').contains(
        QStringLiteral("Projectwin.ReceiveBC received unknown data of type") + QString::number(QMetaType::Int)));

    w->PrepareToClose();
    w->SetTitle(QStringLiteral("x"));
    EXPECT_FALSE(w->ReceiveBC(QVariant::fromValue(app->ProjectKeeper)));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Design 2 x")) << "a closing window ignores posts";
}

TEST_F(ProjectWinTest, WindowsClosingTogetherRefreshTheMenusOnceAfterAPause) {
    // The headless records world has no countdown of its own; the real App
    // makes this one at start.
    shellApp().WaitAndUpdateTimer = std::make_unique<cWaitAndUpdateMenus>();
    QSignalSpy refreshed(app.get(), &Shell::menusAndDockUpdateRequested);
    // The refresh only goes out while some window is shown.
    ProjectWin* stays = open(design);
    stays->show();
    const std::vector<ProjectWin*> closing{open(design), open(support), open(support)};
    LogCapture log;
    // One after another without the event loop running in between, as when
    // the file's windows close together; the menu's Close and a plain close.
    closing[0]->Close_Action();
    closing[1]->close();
    closing[2]->Close_Action();
    for (ProjectWin* w : closing)
        EXPECT_TRUE(w->isClosing) << "each window went through its close";
    EXPECT_FALSE(app->IsQuiting()) << "closing windows leaves the program running";
    ASSERT_TRUE(shellApp().WaitAndUpdateTimer->isActive()) << "the refresh is asked for";
    EXPECT_TRUE(shellApp().WaitAndUpdateTimer->isSingleShot());
    EXPECT_EQ(shellApp().WaitAndUpdateTimer->interval(), 200);
    EXPECT_EQ(refreshed.count(), 0) << "nothing refreshed before the pause";

    EXPECT_TRUE(waitUntil([&] { return refreshed.count() > 0; }));
    EXPECT_FALSE(shellApp().WaitAndUpdateTimer->isActive());
    EXPECT_FALSE(waitUntil([&] { return refreshed.count() > 1; }, 500)) << "three closes, one refresh";
    EXPECT_EQ(log.msgs().count(QStringLiteral("UpdateMenusAndDock after pause")), 1);
    EXPECT_TRUE(stays->isVisible());
}

// Kept hidden, every closed window held its controls and its place on the
// session bus for the rest of the run (one more for each old-format file
// opened).
TEST_F(ProjectWinTest, AClosedWindowGoesAway) {
    for (const bool byMenu : {true, false}) {
        QPointer<ProjectWin> w(open(design));
        if (byMenu)
            w->Close_Action();
        else
            w->close();
        flushAll();
        EXPECT_TRUE(w.isNull()) << (byMenu ? "Close Window" : "a plain close");
    }
}

// Pictures of the window for a look by eye: set BELLWICK_SCREENSHOTS to a
// folder to have them written there.
TEST_F(ProjectWinTest, Screenshots) {
    const QString folder = qEnvironmentVariable("BELLWICK_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "BELLWICK_SCREENSHOTS not set";
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    ProjectWin* w = open();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/projectwin-idle.png")));
    w->StartStop();
    flushAll();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/projectwin-timing.png")));
    design->SetNotes(QStringLiteral("Brief from the client:\nthree pages, two rounds of changes."));
    w->ShowHideNotes();
    flushAll();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/projectwin-drawer.png")));
    w->MyMaximize();
    EXPECT_TRUE(waitUntil([&] { return !w->FullWindow && w->isVisible(); }));
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/projectwin-strip.png")));
}

namespace {

// With "show all team members" off the window lists, totals and offers for
// deleting or duplicating only the current member's sessions; on, everyone's.
TEST_F(ProjectWinTest, TheListHoldsOnlyTheCurrentMembersSessionsUnlessAllAreShown) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    const auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lee"), QStringLiteral("BL"));
    app->EmployeeKeeper->AddEmployee(bo);
    newSession(design, 600)->SetEmployee(ann);
    newSession(design, 1200)->SetEmployee(ann);
    newSession(design, 3600)->SetEmployee(bo);
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all shown" : "current member only");
        app->Prefs->ShowAllEmployeesInProjectWindow = all;
        ProjectWin* w = open(design);
        SessionBox_o* list = w->SessionBox();
        int64_t listed = 0;
        QSet<QString> members;
        for (int row = 0; row < list->RowCount(); ++row)
            if (const auto s = list->RowSession(row)) {
                listed += s->GetTimeUnrounded();
                members << s->Employee()->GetName();
            }
        EXPECT_EQ(listed, all ? 5400 : 1800);
        const QSet<QString> expected = all ? QSet<QString>{"Ann Smith", "Bo Lee"} : QSet<QString>{"Ann Smith"};
        EXPECT_EQ(members, expected);
        delete w;
    }
}

// The start button's new session bills at what the rate rules give the
// current member in the window's project: the member's own rate there (0
// included), else the category's.
TEST_F(ProjectWinTest, TheStartButtonsSessionTakesTheMembersProjectRate) {
    auto consulting = newCategory(QStringLiteral("Consulting"), Currency::fromCents(8550));
    me()->Email = QStringLiteral("ann@example.com");
    auto plain = newProject(QStringLiteral("Plain"));
    design->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
    support->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency(), false);
    const struct {
        std::shared_ptr<Project> project;
        Currency rate;
    } rows[] = {{design, Currency::fromCents(5525)}, {support, Currency()}, {plain, Currency::fromCents(8550)}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.project->Name().toStdString());
        r.project->SetDefaultCategory(consulting);
        ProjectWin* w = open(r.project);
        w->StartStop();
        flushAll();
        ASSERT_TRUE(w->CurrentSession);
        EXPECT_EQ(w->CurrentSession->CategoryField(), consulting);
        EXPECT_EQ(w->CurrentSession->StoredRate(), r.rate);
        w->StartStop();
        delete w;
        flushAll();
    }
}

}  // namespace
