// The main window: construction, its control table, timing through the
// window and its start button, the running duration, the editing area, the
// layout pass and boundary drag, activation, title, new day and closing.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/Date.h"
#include "platform/desktop/ColourScheme.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/DateTextField.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/FavoritesContainer.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/NavBar.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/main/StartBut_o.h"
#include "ui/main/StartEndTimeTextField.h"
#include "windows/projectwin/ProjectNotes_o.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// Counts the window's StartTiming calls, so an echo that never ends shows.
class CountingWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    // Counts the call before passing it on, so calls that come back from the start button through
    // the virtual method are counted as well as the test's own. The using declaration below keeps
    // other base overloads callable, which this override would otherwise hide.
    void StartTiming(const std::shared_ptr<Session>& session) override {
        ++startCalls;
        MainWindow::StartTiming(session);
    }
    using MainWindow::StartTiming;
    // Tests set this to 0 before an action and accept at most 3 afterwards. The bound catches an
    // endless echo without fixing the exact number of calls.
    int startCalls = 0;
};

// Gives a control's frame in the coordinates of the window's content. A plain geometry() would be
// relative to the direct parent, which differs for controls inside MouseDetectionArea. The control
// must be a descendant of Content(), as mapTo requires.
QRect frameInContent(const MainWindow& w, const QWidget* control) {
    return QRect(control->mapTo(w.Content(), QPoint(0, 0)), control->size());
}

}  // namespace

// Opens real main windows over the cloud records fixture, with the desktop's appearance and the
// steady clock replaced by sources the test sets. Changes reach the windows as posts, so most
// tests follow the pattern of acting, calling flushAll and then checking. Checks made before
// flushAll are deliberate: they demand that the effect is there at once.
class MainWindowTest : public CloudRecordsFixture {
protected:
    // The base must come first, since newProject and app depend on it. Both sources are in place
    // before a test can open a window, and the default project is set because a window built with
    // a null project falls back to it.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        // Reads micros on each call, so a test moves the steady clock by assigning the member.
        // This clock is separate from the one that advance() moves.
        SteadyClock::setSource([this] { return micros; });
        design = newProject(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        // Deletes the windows a test left open, also after a failed assertion, while the app and
        // the sources they use still exist. Tests may therefore drop the pointer they got from
        // open().
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w))
                delete main;
        // The installed lambda points at this fixture, so it has to be released before the fixture
        // is destroyed.
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        CloudRecordsFixture::TearDown();
    }
    // Returns a window on the Design project whose opening posts have already been delivered, so a
    // test's first check does not race with them. The caller may delete it; otherwise TearDown
    // does.
    CountingWindow* open() {
        auto* w = new CountingWindow(design);
        flushAll();
        return w;
    }
    // Lets the buses deliver (posts arrive on the main thread, later).
    void flushAll() {
        // One round is not enough, because handling a post can cause another one: the button tells
        // the window, and the window tells the button. Each round flushes and then lets the event
        // loop run for 80 ms.
        for (int i = 0; i < 3; ++i) {
            flush();
            QTest::qWait(80);
        }
    }
    static void clickCentre(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w, button, {}, w->rect().center());
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::shared_ptr<Project> design;
    // In microseconds, so the clock starts at 10 s.
    qint64 micros = 10'000'000;
};

TEST_F(MainWindowTest, ConstructionFromSavedAttributes) {
    struct Row {
        const char* name;
        int width, height, mode, segment;
        bool nilProject;
        QSize size;
        int expectMode, expectSegment;
    };
    // Width and height have separate floors, 655 and 120: 100 by 50 becomes 655 by 120, while 800
    // by 50 keeps its width and becomes 800 by 120. Mode 0 turns into 1 and segment 5 into 1, but
    // segment 0 is kept as it is.
    const Row rows[] = {
        {"too small", 100, 50, 1, 1, false, {655, 120}, 1, 1},
        {"too low", 800, 50, 1, 2, false, {800, 120}, 1, 2},
        {"mode 0", 700, 300, 0, 3, false, {700, 300}, 1, 3},
        {"segment 5", 700, 300, 1, 5, true, {700, 300}, 1, 1},
        {"segment 0 passed on", 700, 300, 1, 0, false, {700, 300}, 1, 0},
    };
    for (const Row& row : rows) {
        auto* w = new MainWindow(10, 40, row.width, row.height, row.mode, row.segment,
                                 row.nilProject ? nullptr : design);
        flushAll();
        EXPECT_EQ(QSize(w->ContentWidth(), w->ContentHeight()), row.size) << row.name;
        EXPECT_EQ(w->Mode(), row.expectMode) << row.name;
        EXPECT_EQ(w->Segment(), row.expectSegment) << row.name;
        EXPECT_EQ(w->CurrentProject, design) << row.name << ": a nil project opens the default one";
        EXPECT_EQ(w->MainProjectsMenu()->Text(), QStringLiteral("Design")) << row.name;
        // Asserted and not just expected, because the next check dereferences the session.
        ASSERT_TRUE(w->CurrentSession()) << row.name;
        EXPECT_TRUE(w->CurrentSession()->Invisible()) << row.name << ": a placeholder";
        EXPECT_FALSE(w->Freeze);
        EXPECT_TRUE(w->FullWindow);
        if (row.segment == 0)
            EXPECT_EQ(w->GetTitle(), QStringLiteral("Bellwick")) << "a damaged segment names no view";
        delete w;
    }

    // A frame off the screen comes back inside with its size kept.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Starts 3000 pixels beyond the right and bottom edges. Only an overlap with the screen is
    // required, so the exact place the window is moved to stays open.
    auto* far = new MainWindow(screen.right() + 3000, screen.bottom() + 3000, 700, 300, 1, 1, design);
    flushAll();
    EXPECT_TRUE(screen.intersects(far->geometry()));
    EXPECT_EQ(QSize(far->ContentWidth(), far->ContentHeight()), QSize(700, 300));
    delete far;
}

TEST_F(MainWindowTest, TwoWindowsHaveTheirOwnStateAndUnregisterWhenClosed) {
    // Taken before a window opens, as the baseline for both the growth and the return to it after
    // closing. An absolute number would also count listeners that have nothing to do with these
    // windows.
    const int projectListeners = app->ProjectKeeper->myBroadcaster->MemberCount();
    // QPointer becomes null when the window is deleted, so the test can ask about a window after
    // close() without touching freed memory.
    QPointer<CountingWindow> one = open();
    QPointer<CountingWindow> two = open();
    ASSERT_NE(one->TheUIState(), nullptr);
    EXPECT_NE(one->TheUIState(), two->TheUIState());
    EXPECT_NE(one->BCClicks, two->BCClicks);
    // Two windows with four listeners each make 8. A further control that listens to the project
    // broadcaster changes this number.
    EXPECT_EQ(app->ProjectKeeper->myBroadcaster->MemberCount(), projectListeners + 8)
        << "each window, its project popup, its session list and its filter bar";
    app->Dravik->NotifyObservers(0, QString(), std::nullopt);
    EXPECT_EQ(one->SyncNoticesSeen, 1);
    EXPECT_EQ(two->SyncNoticesSeen, 1);

    one->close();
    two->close();
    // Checked straight after close(), with no flush in between: a window has to leave the
    // broadcaster when it closes and not only when its deferred deletion runs.
    EXPECT_EQ(app->ProjectKeeper->myBroadcaster->MemberCount(), projectListeners);
    const int seenBefore = one ? one->SyncNoticesSeen : 1;
    app->Dravik->NotifyObservers(0, QString(), std::nullopt);
    if (one)
        EXPECT_EQ(one->SyncNoticesSeen, seenBefore) << "no longer a sync observer";
    ASSERT_TRUE(waitUntil([&] { return !one && !two; }));  // deleted on close
}

TEST_F(MainWindowTest, ControlsAreMadeFromTheDesignTables) {
    struct Expected {
        const char* name;
        const char* cls;
        QRect frame;
        bool hidden;
    };
    // The design, in content coordinates; table A's frames are the window's
    // although those controls lie in MouseDetectionArea.
    const Expected expected[] = {
        {"MouseDetectionArea", "QWidget", {0, -1, 1035, 113}, true},
        {"tStartEndTime", "StartEndTimeTextField", {521, 71, 145, 24}, false},
        {"MainProjectsMenu", "ProjectsMenu_o", {57, 71, 172, 20}, false},
        {"MainCategoryMenu", "CatChanger_o", {286, 71, 172, 20}, false},
        {"cStartEndTime", "CanvasRetina", {493, 74, 22, 22}, false},
        {"cProjectIcon", "CanvasRetina", {32, 74, 22, 22}, false},
        {"cCategoryIcon", "CanvasRetina", {262, 74, 22, 22}, false},
        {"tDate", "DateTextField", {711, 71, 144, 24}, false},
        {"cDate", "CanvasRetina", {686, 76, 22, 22}, false},
        {"SessionTotal", "MainDuration", {102, 20, 139, 34}, false},
        {"ButtonRetroactiveTimerEdit", "ButtonRetroactiveEditMenu", {62, 22, 28, 32}, false},
        {"taMainComment", "MainComment", {262, 23, 593, 23}, false},
        {"bDone", "Button", {884, 19, 30, 30}, false},
        {"bDoneAddMore", "Button", {933, 19, 30, 30}, false},
        {"bCancel", "Button", {985, 21, 30, 30}, false},
        {"StartBut", "StartBut_o", {30, 22, 32, 32}, false},
        {"TheReportsContainer", "ReportsContainer", {32, 150, 986, 72}, true},
        {"TheGraphAndLegend", "GraphAndLegend", {798, 206, 217, 301}, false},
        {"SessionBox", "SessionBox_o", {7, 278, 770, 191}, false},
        {"LittleArrows1", "ChangeArrows", {86, 344, 13, 23}, true},
        {"ProjectNotes", "ProjectNotes_o", {-3, 691, 1035, 344}, true},
        {"BevelButton1", "QPushButton", {-75, 816, 60, 22}, false},
        {"Seperator1", "QWidget", {780, 624, 1037, 1}, false},
        {"Comment_f", "CommentOldVersion1", {-512, 587, 494, 65}, true},
        {"BottomBar", "CanvasGradient", {-512, 651, 497, 28}, false},
        {"LeftNavBar", "NavBar", {-157, 5, 70, 534}, false},
        {"ProjectNotesHeader", "QLineEdit", {-512, 553, 486, 19}, true},
        {"DurationAdjustment", "DurationAdjustmentArrows", {45, -53, 13, 23}, false},
        {"MainAreaNothingTimingContainer", "MainAreaNothingTiming", {47, -175, 968, 110}, false},
        {"theListBoxScrollbar", "ListBoxScrollbar", {1018, 165, 16, 368}, true},
        {"NewTimerButtonContainer1", "NewTimerButtonContainer", {-512, 161, 404, 50}, true},
        {"ccRetroactiveTimeEdit", "RetroactiveTimeEdit", {45, -365, 968, 110}, true},
        {"taMainCommentEditing", "MainCommentEditing", {433, -48, 287, 25}, true},
        {"tfDurationEditing", "MainDurationEditing", {219, -51, 99, 22}, true},
        {"DisplayTotal", "DisplayTotalV2", {32, 506, 747, 28}, true},
        {"NewTimerContainer1", "NewTimerContainer", {-446, -243, 660, 42}, true},
        {"lbheader", "ListboxHeader", {82, 258, 650, 22}, false},
        {"SegmentedChooser", "SegmentedLabel", {34, 116, 981, 33}, false},
        {"Sync_Spinner", "SyncSpinner", {7, 118, 20, 20}, true},
        {"lHintNotes1", "QLabel", {547, 48, 35, 20}, true},
        {"lHintNotes", "QLabel", {586, 48, 69, 20}, true},
        {"lHintNotes2", "QLabel", {650, 48, 83, 20}, true},
        {"lHintNotes3", "QLabel", {737, 48, 100, 20}, true},
        {"LineDisplayTotal", "LineStraight", {0, 506, 1018, 1}, true},
    };
    // This constructor leaves the controls at their design frames, at the design size of 1035 by
    // 534. The windows from open() would not do here, because the layout pass moves their
    // controls.
    MainWindow w(QStringLiteral("design"));
    EXPECT_EQ(MainWindow::ControlTable().size(), 54);
    EXPECT_EQ(QSize(w.ContentWidth(), w.ContentHeight()), QSize(1035, 534));
    for (const Expected& e : expected) {
        auto* control = w.ControlAs<QWidget>(QString::fromLatin1(e.name));
        ASSERT_NE(control, nullptr) << e.name;
        // Asks the meta object for the class, since the cast to QWidget would accept any control.
        // A class without Q_OBJECT would report its base class's name here.
        EXPECT_STREQ(control->metaObject()->className(), e.cls) << e.name;
        EXPECT_EQ(frameInContent(w, control), e.frame) << e.name;
        // isHidden looks at the control's own flag, whereas isVisible also depends on its
        // ancestors. This is how StartBut can be expected as not hidden although the area around
        // it is.
        EXPECT_EQ(control->isHidden(), e.hidden) << e.name;
    }
    EXPECT_FALSE(w.ControlAs<QWidget>(QStringLiteral("NewTimerContainer1"))->isEnabled());
    EXPECT_FALSE(w.ControlAs<QWidget>(QStringLiteral("Comment_f"))->isEnabled());
    EXPECT_EQ(w.ControlAs<QPlainTextEdit>(QStringLiteral("ProjectNotes"))->toPlainText(),
              QStringLiteral("   Project notes..."));
    EXPECT_NE(w.Control(QStringLiteral("WindowMoveTimer")), nullptr);

    // Table A lives in the editing area: hiding it hides all 15.
    auto* area = w.ControlAs<QWidget>(QStringLiteral("MouseDetectionArea"));
    // Direct children only, so that widgets which the controls make for themselves are not
    // counted. The 15 are the rows from tStartEndTime to StartBut in the table above.
    EXPECT_EQ(area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 15);
    w.show();
    EXPECT_FALSE(w.ControlAs<QWidget>(QStringLiteral("StartBut"))->isVisible());
    area->show();
    EXPECT_TRUE(w.ControlAs<QWidget>(QStringLiteral("StartBut"))->isVisible());

    EXPECT_EQ(w.ControlAs<Button>(QStringLiteral("bDone"))->toolTip(), QStringLiteral("Done.\nShortcut: Enter"));
    EXPECT_EQ(w.ControlAs<Button>(QStringLiteral("bDoneAddMore"))->toolTip(),
              QStringLiteral("Add Another.\nShortcut: Shift Enter or Control Enter"));
    EXPECT_EQ(w.ControlAs<Button>(QStringLiteral("bCancel"))->toolTip(), QStringLiteral("Cancel. \nShortcut: ESC"));

    // An odd width must not add a pixel: 15 halved and cut off gives 7, the same as 14 halved.
    for (int width : {14, 15}) {
        QImage image(width, 7, QImage::Format_ARGB32);
        image.fill(Qt::black);
        w.Dot_Open(image);
        EXPECT_EQ(w.ControlAs<QLabel>(QStringLiteral("Dot"))->size(), QSize(7, 7)) << width;
    }

    // Anchors: widening by 100 moves right-anchored controls and stretches
    // left-and-right ones.
    w.resize(w.width() + 100, w.height() + 50);
    // The right-anchored button moves from 985 to 1085 and keeps its size, the chooser anchored on
    // both sides grows from 981 to 1081, and the graph does one in each direction: its left edge
    // goes from 798 to 898 and its height from 301 to 351, with the top staying at 206.
    EXPECT_EQ(frameInContent(w, w.ControlAs<QWidget>(QStringLiteral("bCancel"))), QRect(1085, 21, 30, 30));
    EXPECT_EQ(w.ControlAs<QWidget>(QStringLiteral("SegmentedChooser"))->width(), 1081);
    EXPECT_EQ(frameInContent(w, w.ControlAs<QWidget>(QStringLiteral("TheGraphAndLegend"))),
              QRect(898, 206, 217, 351));
}

TEST_F(MainWindowTest, TimingThroughTheWindowButtonKeysAndElsewhere) {
    CountingWindow* w = open();
    ASSERT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming()) << "opens idle";
    // Kept so that the test can tell that starting reuses this very object and does not put a new
    // session in its place.
    auto placeholder = w->CurrentSession();

    // The start button starts; its echo ends at once.
    clickCentre(w->StartBut());
    flushAll();
    EXPECT_TRUE(w->Running());
    EXPECT_FALSE(w->Paused());
    EXPECT_EQ(w->CurrentSession(), placeholder);
    EXPECT_FALSE(placeholder->Invisible()) << "the placeholder became a session dated now";
    EXPECT_TRUE(placeholder->IsTiming());
    // The window updates its button and the button reports back to the window, so a few calls are
    // normal. Without an end to this echo the count would keep growing during flushAll.
    EXPECT_LE(w->startCalls, 3) << "the echo between button and window ends";
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Design ...TIMING..."));
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingPlay());

    CountingWindow* other = open();
    struct Step {
        const char* name;
        std::function<void()> act;
        bool running, paused;
        const char* title;
    };
    // The steps form one story and cannot be reordered: each starts from the state the one before
    // it left. The lambdas ask for w->CurrentSession() when they run, so "started elsewhere" times
    // the fresh placeholder that the window took after "stopped elsewhere", not the session that
    // was stopped.
    const Step steps[] = {
        {"space pauses", [&] { QTest::keyClick(w, Qt::Key_Space); }, false, true, "Design ...PAUSED..."},
        {"space resumes", [&] { QTest::keyClick(w, Qt::Key_Space); }, true, false, "Design ...TIMING..."},
        {"paused elsewhere", [&] { w->CurrentSession()->Pause(true, true); }, false, true, "Design ...PAUSED..."},
        {"resumed elsewhere", [&] { w->CurrentSession()->Resume(true, true); }, true, false, "Design ...TIMING..."},
        {"stopped elsewhere", [&] { w->CurrentSession()->StopTiming(true, true); }, false, false, "Timesheet"},
        {"started elsewhere", [&] { w->CurrentSession()->StartTiming(false); }, true, false, "Design ...TIMING..."},
        {"paused in another window",
         [&] {
             // Both windows now hold the same session. StartStop on a session that is timing
             // pauses it, and the first window has to follow although nothing was done to it
             // directly.
             other->SetCurrentSession(w->CurrentSession());
             other->StartStop();
         },
         false, true, "Design ...PAUSED..."},
        {"stopped in another window", [&] { other->StopTiming(nullptr); }, false, false, "Timesheet"},
        {"started in another window", [&] { other->StartTiming(w->CurrentSession()); }, true, false,
         "Design ...TIMING..."},
        {"stop button", [&] { clickCentre(w->StartBut()); }, false, false, "Timesheet"},
    };
    for (const Step& step : steps) {
        const auto before = w->CurrentSession();
        // Reset for each step, so the limit of 3 applies to one action and not to the whole run.
        w->startCalls = 0;
        step.act();
        flushAll();
        EXPECT_EQ(w->Running(), step.running) << step.name;
        EXPECT_EQ(w->Paused(), step.paused) << step.name;
        EXPECT_EQ(w->GetTitle(), QString::fromLatin1(step.title)) << step.name;
        EXPECT_LE(w->startCalls, 3) << step.name;
        // Only a full stop makes the window let go of its session. The old one, held in before, is
        // stopped and the window moves on to an invisible placeholder, whereas a pause keeps the
        // session in place.
        if (!step.running && !step.paused) {
            EXPECT_NE(w->CurrentSession(), before) << step.name << ": a fresh placeholder";
            EXPECT_TRUE(w->CurrentSession()->Invisible()) << step.name;
            EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming()) << step.name;
            EXPECT_TRUE(before->isStopped()) << step.name;
        }
    }

    // A deleted current session gives way to a fresh placeholder.
    QTest::keyClick(w, Qt::Key_Space);
    flushAll();
    ASSERT_TRUE(w->Running());
    auto timed = w->CurrentSession();
    // Deleted while it is running, so the window has to stop showing it as timed as well as
    // replace it.
    timed->Delete(true, nullptr, true, false);
    flushAll();
    EXPECT_NE(w->CurrentSession(), timed);
    EXPECT_TRUE(w->CurrentSession()->Invisible());
    EXPECT_FALSE(w->Running());
}

// A window handed a session that already times shows it running at once,
// also when its start button already showed a running timer (the button then
// has no state to enter and never calls back).
TEST_F(MainWindowTest, ASessionHandedOverWhileItTimesShowsRunning) {
    using Hand = std::function<void(CountingWindow*, const std::shared_ptr<Session>&)>;
    const struct {
        const char* name;
        Hand hand;
    } rows[] = {
        {"made current", [](CountingWindow* w, const std::shared_ptr<Session>& s) { w->SetCurrentSession(s); }},
        {"timed through the window", [](CountingWindow* w, const std::shared_ptr<Session>& s) { w->StartTiming(s); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CountingWindow* w = open();
        clickCentre(w->StartBut());
        flushAll();
        ASSERT_TRUE(w->Running());
        // Makes sure of the hard case: the button already shows the running picture before the
        // handover, so it cannot be what brings the window to Running().
        ASSERT_EQ(w->StartBut()->CurrentPicName, QStringLiteral("main_stop"));
        auto elsewhere = newSession(design, 600, QStringLiteral("timed elsewhere"));
        elsewhere->StartTiming(true);  // reported by sync: the window's own timer runs on
        w->startCalls = 0;
        r.hand(w, elsewhere);
        // These checks come before flushAll on purpose. The window must have taken over the
        // session within the call itself, without waiting for a post.
        EXPECT_EQ(w->CurrentSession(), elsewhere);
        EXPECT_TRUE(w->Running()) << "at once";
        EXPECT_FALSE(w->Paused());
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingPlay());
        EXPECT_EQ(w->GetTitle(), QStringLiteral("Design ...TIMING..."));
        flushAll();
        EXPECT_TRUE(w->Running()) << "and after the posts";
        EXPECT_EQ(w->CurrentSession(), elsewhere);
        EXPECT_LE(w->startCalls, 3);
    }
}

TEST_F(MainWindowTest, StartButtonClicksEdgesDragsAndPictures) {
    CountingWindow* w = open();
    StartBut_o* b = w->StartBut();
    // The start button lies in this area, and a child of a hidden widget is not visible.
    w->ControlAs<QWidget>(QStringLiteral("MouseDetectionArea"))->show();
    // The border does not count as part of the button: x and y of 0 are outside, and so are x
    // equal to the width and y equal to the height. The first two points lie within the widget's
    // rectangle, so the button itself has to turn them down.
    const QPoint edges[] = {{0, 16}, {16, 0}, {b->width(), 16}, {16, b->height()}};
    for (const QPoint& p : edges) {
        QTest::mouseClick(b, Qt::LeftButton, {}, p);
        flushAll();
        EXPECT_FALSE(w->Running()) << p.x() << "," << p.y() << " is outside";
    }
    // Press inside, drag out, release outside: nothing runs.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_play"));
    // Built by hand so that the event says the left button is held during the move. Qt reports
    // that in the buttons argument, while the button argument of a move is NoButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 60), b->mapToGlobal(QPointF(60, 60)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(b, &move);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(60, 60));
    flushAll();
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_play"));

    // A right click, on the button or on the idle panel's play button, asks
    // for the retroactive menu of this window and times nothing.
    int menus = 0;
    // Takes the place of showing the menu, which would wait for a user. Returning null means that
    // nothing was chosen. The lambda refers to the local counter, so the hook is cleared before
    // the test ends.
    RetroactiveEditMenu::PopUp = [&](QMenu&) -> QAction* {
        ++menus;
        return nullptr;
    };
    clickCentre(b, Qt::RightButton);
    flushAll();
    EXPECT_EQ(b->ContextClicks, 1);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(RetroactiveEditMenu::ParentWindow, w);
    EXPECT_FALSE(w->Running());
    QWidget* play = w->IdlePanel()->PlayButton;
    QTest::mouseClick(play, Qt::RightButton, {}, play->rect().center());
    flushAll();
    EXPECT_EQ(menus, 2);
    EXPECT_FALSE(w->Running());
    RetroactiveEditMenu::PopUp = nullptr;

    // Pictures and tags by state: hover, press, leave.
    clickCentre(b);
    flushAll();
    ASSERT_TRUE(w->Running());
    // Sent by hand, so that the hover states do not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_stop"));
    EXPECT_EQ(b->toolTip(), StartBut_o::TagRunning1());
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_stop"));
    QTest::keyClick(w, Qt::Key_Space);
    flushAll();
    ASSERT_TRUE(w->Paused());
    // At rest a paused button shows the pause picture, and under the pointer the play picture,
    // which is what a click would do next. The leave event has to bring the pause picture back.
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_play")) << "hover over paused shows play";
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_pause"));
    EXPECT_EQ(b->toolTip(), StartBut_o::TagPaused());
    clickCentre(b);
    flushAll();
    EXPECT_TRUE(w->Running()) << "a click on a paused button resumes";
    clickCentre(b);
    flushAll();
    EXPECT_FALSE(w->Running()) << "a click on a running button stops, never pauses";
    EXPECT_FALSE(w->Paused());
    EXPECT_EQ(b->toolTip(), StartBut_o::TagStart2());
}

TEST_F(MainWindowTest, RunningDurationTextsWidthTicksAndExpenses) {
    // Parts that are zero are left out, and hours and minutes bring their own trailing space, so
    // 3600 gives "1h " and 3900 gives "1h 5m ". Seconds end the text without a space: 3661 is 3600
    // + 60 + 1 and gives "1h 1m 1s". Zero alone falls back to "0m".
    const struct {
        int64_t seconds;
        const char* text;
    } rows[] = {{0, "0m"}, {45, "45s"}, {59, "59s"}, {60, "1m "}, {3600, "1h "}, {3601, "1h 1s"},
                {3605, "1h 5s"}, {3661, "1h 1m 1s"}, {3900, "1h 5m "}, {5400, "1h 30m "}};
    for (const auto& r : rows)
        EXPECT_EQ(MainDuration::FormatTime(r.seconds), QString::fromLatin1(r.text)) << r.seconds;

    CountingWindow* w = open();
    MainDuration* d = w->SessionTotal();
    EXPECT_EQ(d->text(), QStringLiteral("0m"));
    EXPECT_GE(d->width(), MainDuration::kMinimumWidth);
    clickCentre(w->StartBut());
    flushAll();
    EXPECT_TRUE(d->TimerRunning());
    advance(90 * 60);
    // Called by hand, because advance() moves the clock without making the timer fire. A single
    // tick must show all 5400 seconds, so the duration has to come from the clock and not from a
    // count of ticks.
    d->TimerAction();  // one tick of its one-second timer
    EXPECT_EQ(d->text(), QStringLiteral("1h 30m "));
    QTest::keyClick(w, Qt::Key_Space);
    flushAll();
    EXPECT_FALSE(d->TimerRunning()) << "pausing stops the ticks";

    // The entry also carries 3600 seconds, which must not appear as "1h " beside the amount. 1550
    // cents are shown as $15.50.
    auto expense = design->AddSession(Date::now(), 3600, QString(), nullptr, Currency::fromCents(1550), Currency(),
                                      QString(), true, false, nullptr, false, QString(), true, true);
    MainDuration lone;
    lone.SetSession(expense);
    EXPECT_EQ(lone.text(), QStringLiteral("$15.50")) << "an expense shows its amount only";
    // The minus sign stands after the dollar sign, and whole units still get two decimals.
    EXPECT_EQ(MainDuration::FormatMoney(Currency::fromUnits(-3), true), QStringLiteral("$-3.00"));
    EXPECT_GE(lone.width(), MainDuration::kMinimumWidth);
}

TEST_F(MainWindowTest, EditingAreaCommandsPerState) {
    struct Row {
        const char* name;
        std::function<void(MainWindow*)> into;
        const char* button;
        bool sessionKept;       // the entry stays in the project, visible
        bool addStateAfter;     // add state with a new placeholder after
        bool expenseAfter;
    };
    // Enters the add state the way a user does, through the idle panel, and gives the placeholder
    // half an hour so that there is something to keep.
    auto intoAdd = [](MainWindow* w) {
        w->IdlePanel()->AddSession();
        w->CurrentSession()->SetTime(1800);
    };
    // Sets the flags first and calls Update afterwards, so that the post announces the finished
    // state. The amount goes on the current placeholder.
    auto intoExpense = [](MainWindow* w) {
        w->TheUIState()->SetMainAreaShowingAdd(true);
        w->TheUIState()->MainAreaShowingAddExpense = true;
        w->TheUIState()->Update(false);
        w->CurrentSession()->SetExpenseAmount(Currency::fromUnits(12));
    };
    auto intoPlay = [](MainWindow* w) { w->StartStop(); };
    auto idle = [](MainWindow* w) { w->TheUIState()->MainAreaIsEditing = true; };
    // Done keeps the entry and returns to idle, and Cancel leaves no visible entry. "Done and add
    // more" opens a new entry of the same kind, an expense after an expense, but after timing it
    // ends idle just as Done does.
    const Row rows[] = {
        {"add, Done", intoAdd, "bDone", true, false, false},
        {"add, Done and add more", intoAdd, "bDoneAddMore", true, true, false},
        {"add, Cancel", intoAdd, "bCancel", false, false, false},
        {"expense, Done", intoExpense, "bDone", true, false, false},
        {"expense, Done and add more", intoExpense, "bDoneAddMore", true, true, true},
        {"expense, Cancel", intoExpense, "bCancel", false, false, false},
        {"play, Done", intoPlay, "bDone", true, false, false},
        {"play, Done and add more", intoPlay, "bDoneAddMore", true, false, false},
        {"play, Cancel", intoPlay, "bCancel", false, false, false},
        {"idle, Cancel", idle, "bCancel", false, false, false},
    };
    for (const Row& row : rows) {
        CountingWindow* w = open();
        row.into(w);
        flushAll();
        const auto entry = w->CurrentSession();
        // Read before the button is pressed. Committing an expense puts another object under the
        // same UID, so the entry has to be looked up again and cannot be judged by the old
        // pointer.
        const QString uid = entry->GetUID();
        w->ControlAs<Button>(QString::fromLatin1(row.button))->Press();
        flushAll();
        auto kept = app->SessionKeeper->GetSession(uid);
        // An entry counts as gone in three ways: it is no longer found, it is marked deleted, or
        // it is still an invisible placeholder.
        EXPECT_EQ(kept != nullptr && !kept->Deleted() && !kept->Invisible(), row.sessionKept) << row.name;
        EXPECT_NE(w->CurrentSession(), entry) << row.name;
        EXPECT_TRUE(w->CurrentSession()->Invisible()) << row.name << ": a new placeholder";
        EXPECT_FALSE(w->Running()) << row.name;
        EXPECT_EQ(w->TheUIState()->MainAreaShowingAdd(), row.addStateAfter) << row.name;
        EXPECT_EQ(w->TheUIState()->MainAreaShowingNothingTiming(), !row.addStateAfter) << row.name;
        EXPECT_EQ(w->TheUIState()->MainAreaShowingAddExpense, row.expenseAfter) << row.name;
        // Closes this row's window, so that the next row does not run beside one that may still be
        // in the add state.
        delete w;
    }
}

// Done does not turn the placeholder into the expense. It adds a new expense that takes over the
// placeholder's UID and then deletes the placeholder. That deletion must not be recorded under the
// shared UID, which now belongs to a live entry.
TEST_F(MainWindowTest, AnExpenseCommitKeepsItsUidOutOfTheDeletedItems) {
    CountingWindow* w = open();
    w->TheUIState()->SetMainAreaShowingAdd(true);
    w->TheUIState()->MainAreaShowingAddExpense = true;
    w->TheUIState()->Update(false);
    flushAll();
    auto placeholder = w->CurrentSession();
    placeholder->SetExpenseAmount(Currency::fromUnits(12));
    const QString uid = placeholder->GetUID();
    w->ControlAs<Button>(QStringLiteral("bDone"))->Press();
    flushAll();
    auto expense = app->SessionKeeper->GetSession(uid);
    ASSERT_NE(expense, nullptr);
    EXPECT_TRUE(expense->IsExpense());
    EXPECT_EQ(expense->ExpenseAmount(), Currency::fromUnits(12));
    // The same UID, yet a different object: anything that still holds the placeholder is holding
    // the deleted one.
    EXPECT_NE(expense, placeholder);
    EXPECT_TRUE(placeholder->Deleted()) << "the placeholder is gone";
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << "the live expense's UID is not a deletion";
    EXPECT_EQ(sounds.played.back(), TimerSound::Kachink);
}

TEST_F(MainWindowTest, PauseThenDoneAndAnotherMembersExpense) {
    CountingWindow* w = open();
    // The first StartStop starts the idle window's timer and the second, further down, pauses it.
    w->StartStop();
    flushAll();
    w->StartStop();
    flushAll();
    ASSERT_TRUE(w->Paused());
    auto paused = w->CurrentSession();
    // Drops the sounds of starting and pausing, so that the first one recorded afterwards belongs
    // to Done.
    sounds.played.clear();
    w->ControlAs<Button>(QStringLiteral("bDone"))->Press();
    flushAll();
    EXPECT_TRUE(paused->isStopped());
    EXPECT_FALSE(paused->Deleted());
    EXPECT_FALSE(paused->Invisible()) << "kept";
    ASSERT_FALSE(sounds.played.empty());
    EXPECT_EQ(sounds.played.front(), TimerSound::Stop);

    QStringList shown;
    ModuleMsgBoxThreadSafe::setPresenter([&](const QString& m) { shown << m; });
    auto other = std::make_shared<cEmployee>();
    // The refusal needs both halves: the user may not see money in this project, and the expense
    // belongs to another member.
    design->AllowedToSeeMoney = false;
    auto expense = design->AddExpense(Date::now(), 0, QString(), nullptr, Currency::fromUnits(5), Currency(), QString(),
                                      true, false, other, false, QString(), true);
    w->SetCurrentSession(expense);
    w->TheUIState()->MainAreaIsEditing = true;
    w->AddSessionFromUI();
    // Waits because the message may be presented after AddSessionFromUI has returned. Comparing
    // the whole list also proves that it is shown once.
    ASSERT_TRUE(waitUntil([&] { return shown == QStringList{MainWindow::ExpensePermissionMessage()}; }));
    EXPECT_EQ(w->CurrentSession(), expense) << "nothing changed";
    ModuleMsgBoxThreadSafe::setPresenter({});
}

TEST_F(MainWindowTest, LayoutPassAndBoundaryDrag) {
    CountingWindow* w = open();
    // The window's size can differ from its content's, so the missing difference is added to the
    // window. The content ends at exactly 1035 by 534, the size the numbers below are worked out
    // for.
    w->resize(w->width() + 1035 - w->ContentWidth(), w->height() + 534 - w->ContentHeight());
    ::ViewData* view = w->TheUIState()->GetCurrentState()->ViewData();
    QWidget* graph = w->ControlAs<QWidget>(QStringLiteral("TheGraphAndLegend"));
    QWidget* list = w->SessionBox();
    struct Row {
        bool filters, details;
        int graphTop, listTop, graphHeight, listWidth;
        bool graphShown;
    };
    // The filter bar pushes the graph's top from 169 to 241 while its bottom stays: 169 + 336 and
    // 241 + 264 are both 505. The list's top goes from 166 to 241. With details the graph is
    // hidden and the list widens from 771 to 1008.
    const Row rows[] = {{false, false, 169, 166, 336, 771, true},
                        {true, false, 241, 241, 264, 771, true},
                        {false, true, 169, 166, 336, 1008, false}};
    for (const Row& r : rows) {
        view->ShowFilters = r.filters;
        view->SetShowDetails(r.details);
        // Hidden before each pass, so the check at the end proves that this pass showed it and not
        // an earlier one.
        w->ControlAs<QWidget>(QStringLiteral("lbheader"))->hide();
        w->MoveControls();
        EXPECT_EQ(graph->y(), r.graphTop);
        EXPECT_EQ(list->y(), r.listTop);
        EXPECT_EQ(graph->height(), r.graphHeight);
        EXPECT_EQ(list->width(), r.listWidth);
        EXPECT_EQ(!graph->isHidden(), r.graphShown);
        EXPECT_EQ(!w->ControlAs<QWidget>(QStringLiteral("TheReportsContainer"))->isHidden(), r.filters);
        EXPECT_FALSE(w->ControlAs<QWidget>(QStringLiteral("lbheader"))->isHidden()) << "header shown after a pass";
    }
    // No view: nothing moves.
    w->TheUIState()->GetCurrentState()->SetSegmentedLabelState(0);
    const int passes = w->LayoutPasses;
    // Put where no layout would leave it. If the pass ran after all, the graph would jump away
    // from 300.
    graph->move(graph->x(), 300);
    w->MoveControls();
    EXPECT_EQ(graph->y(), 300);
    EXPECT_EQ(w->LayoutPasses, passes);

    // Boundary drag: the notes field below the list.
    QWidget* notes = w->ControlAs<QWidget>(QStringLiteral("Comment_f"));
    struct Drag {
        const char* name;
        int listTop, listHeight, notesTop, notesHeight, y;
        bool full;
        bool applies;
    };
    // The limits are inclusive. Dragging to 100 moves the boundary by 100 - 320 = -220, which
    // takes a list of 220 to exactly 0 and is allowed, while a list of 219 would end at -1 and is
    // refused. Downwards, 372 leaves the notes 50 - 52 = -2 high and still applies, but 373 would
    // leave -3 and does not.
    const Drag drags[] = {
        {"one above the list top", 100, 220, 320, 50, 99, true, false},
        {"at the list top: list height exactly 0", 100, 220, 320, 50, 100, true, true},
        {"list height below 0", 100, 219, 320, 50, 100, true, false},
        {"notes left -2 high", 100, 220, 320, 50, 372, true, true},
        {"notes left -3 high", 100, 220, 320, 50, 373, true, false},
        {"down by 10", 100, 220, 320, 50, 330, true, true},
        {"small layout", 100, 220, 320, 50, 330, false, false},
    };
    for (const Drag& d : drags) {
        // Set again for each row, because a drag that applies changes both frames and the minimum
        // height.
        list->setGeometry(list->x(), d.listTop, list->width(), d.listHeight);
        notes->setGeometry(notes->x(), d.notesTop, notes->width(), d.notesHeight);
        w->FullWindow = d.full;
        w->Content()->setMinimumHeight(120);
        // Pressing exactly on the notes' top edge makes the grip offset zero, so the drag's y is
        // the new top itself.
        w->Event_MouseDown(10, 320);  // ClickDistance 0
        w->Event_MouseDrag(10, d.y);
        // The moved top serves as the sign that the drag applied. This works because no row drags
        // to 320, where the notes already are.
        EXPECT_EQ(notes->y() != d.notesTop, d.applies) << d.name;
        if (d.applies) {
            // For "down by 10" this is 330 - 320 = 10: the list grows from 220 to 230, the
            // content's minimum height falls from 120 to 110, and the dot lands at int(327.5) =
            // 327.
            const int moved = d.y - d.notesTop;
            EXPECT_EQ(list->height(), d.listHeight + moved) << d.name;
            EXPECT_EQ(w->Content()->minimumHeight(), 120 - moved) << d.name;
            EXPECT_EQ(w->ControlAs<QWidget>(QStringLiteral("Dot"))->y(), int(d.y - 2.5)) << d.name;
        }
    }

    // Dark turns the window's own background off, light on again.
    scheme->dark = true;
    w->AppearanceChange();
    EXPECT_FALSE(w->BackgroundOn());
    scheme->dark = false;
    w->AppearanceChange();
    EXPECT_TRUE(w->BackgroundOn());
}

TEST_F(MainWindowTest, ActivationTitleNewDayAndClosing) {
    CountingWindow* w = open();
    // Ticks of 1/60 s from the steady clock.
    auto atTick = [&](qint64 tick) { micros = tick * 1000000 / 60; };
    atTick(1000);
    w->Event_Deactivate();
    // An activation counts only when more than 30 ticks, half a second, have passed since the
    // window was deactivated at tick 1000. 1030 is exactly 30 later and is still ignored, and 1031
    // counts. The ignored ones do not restart the measurement, since all three are taken from the
    // same deactivation.
    for (const auto& [tick, effective] : {std::pair{1020, false}, {1030, false}, {1031, true}}) {
        const int before = w->Activations;
        atTick(tick);
        w->Event_Activate();
        EXPECT_EQ(w->Activations - before, effective ? 1 : 0) << tick;
    }
    EXPECT_EQ(w->WindowLastActivatedTime, double(micros));
    // The click that brought the window to the front is not one for the
    // session list's cells; one 30 ms later is.
    micros += 10000;
    EXPECT_TRUE(w->ClickFollowsActivation()) << "10 ms after";
    micros += 20000;
    EXPECT_FALSE(w->ClickFollowsActivation()) << "30 ms after";

    struct Title {
        int segment;
        const char* title;
    };
    // Segments 1 to 5 name their view; the other values tried here, with 0 among them, fall back
    // to the program's name.
    for (const Title& t : {Title{1, "Timesheet"}, {2, "Clients"}, {3, "Projects"}, {4, "Categories"}, {5, "Reports"},
                           {7, "Bellwick"}, {22, "Bellwick"}, {0, "Bellwick"}}) {
        w->TheUIState()->GetCurrentState()->SetSegmentedLabelState(t.segment);
        EXPECT_EQ(w->GetTitle(), QString::fromLatin1(t.title)) << t.segment;
    }
    // The loop ended on segment 0, which has no view data. The new day checks below read
    // ViewData(), so a real segment has to be selected first.
    w->TheUIState()->GetCurrentState()->SetSegmentedLabelState(1);

    // New day: the views follow; only an untouched placeholder moves.
    struct Day {
        const char* name;
        std::function<void()> prepare;
        bool moves;
    };
    // A placeholder that nobody has touched takes the new day's date. A session that is timing
    // keeps its start, also while the retroactive editor is open, or the time already measured
    // would be lost.
    const Day days[] = {
        {"idle placeholder", [] {}, true},
        {"timing", [&] { w->StartStop(); }, false},
        {"timing with the retroactive editor open",
         [&] {
             w->StartStop();
             flushAll();
             w->TheUIState()->RetroActiveTimerMode = QStringLiteral("Stop At");
             w->TheUIState()->SetMainAreaShowRetroactiveEdit(true);
             w->TheUIState()->Update(true);
         },
         false},
    };
    for (const Day& d : days) {
        d.prepare();
        flushAll();
        auto s = w->CurrentSession();
        const double start = s->TheDate().TotalSeconds();
        advance(86400);
        // Taken after the clock has moved but before NewDay, so the increase of one belongs to
        // this call alone.
        const int newDays = w->TheUIState()->GetCurrentState()->ViewData()->NewDayCount;
        w->NewDay();
        EXPECT_EQ(w->TheUIState()->GetCurrentState()->ViewData()->NewDayCount, newDays + 1) << d.name;
        EXPECT_EQ(s->TheDate().TotalSeconds() != start, d.moves) << d.name;
        // Brings the window back to idle for the next row, whose StartStop would otherwise pause
        // the running session instead of starting one.
        if (w->Running() || w->Paused())
            w->StopTiming(nullptr);
        w->TheUIState()->SetMainAreaShowRetroactiveEdit(false);
        flushAll();
    }

    // Closing: with the program running the session stops; quitting keeps
    // it timing with cloud sync on and stops it with cloud sync off.
    app->Prefs->StopOthers = 0;  // three timers at once
    auto* running = open();
    auto* cloudOn = open();
    auto* cloudOff = open();
    for (MainWindow* m : {running, cloudOn, cloudOff})
        m->StartStop();
    flushAll();
    // Held here because a window gives up its session when it closes, so CurrentSession() could
    // not be asked afterwards.
    const auto s1 = running->CurrentSession(), s2 = cloudOn->CurrentSession(), s3 = cloudOff->CurrentSession();
    ASSERT_TRUE(s1->IsTiming() && s2->IsTiming() && s3->IsTiming());
    // PrepareToClose is called directly and not through close(), so the window object is still
    // there for the checks that follow.
    running->PrepareToClose();
    running->PrepareToClose();  // the second does nothing
    EXPECT_TRUE(running->isClosing);
    EXPECT_FALSE(s1->IsTiming()) << "app running: stops";
    EXPECT_EQ(running->CurrentSession(), nullptr);
    EXPECT_EQ(running->GetTitle(), QString()) << "closing: no title";
    // From here on a closing window counts as part of quitting, which is why the case with the
    // program running had to come first.
    app->SetQuiting();
    app->Prefs->WinPrefSyncCloud = true;
    cloudOn->PrepareToClose();
    EXPECT_TRUE(s2->IsTiming()) << "quitting with cloud sync on: keeps timing";
    app->Prefs->WinPrefSyncCloud = false;
    cloudOff->PrepareToClose();
    EXPECT_FALSE(s3->IsTiming()) << "quitting with cloud sync off: stops";
    // Its window has let it run on, so the test stops it to leave no timer running at the end.
    s2->StopTiming(true, true);
}

// The start button on a window that times projects but is no main window:
// a right click opens no menu there and nothing breaks; a click hands the
// session to that window.
// A window opened while the desktop is dark takes the dark look when it
// opens, not at the next switch of the appearance; its opening runs once.
TEST_F(MainWindowTest, AWindowOpensInTheDesktopsCurrentAppearance) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the window opens and with no call to AppearanceChange, so the look can only
        // come from the opening itself.
        scheme->dark = dark;
        const QString before = Debug::WarningHistory();
        CountingWindow* w = open();
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(w->BackgroundOn(), !dark);
        // Hiding and showing gives the window a second show event. The opening work must not run
        // again for it.
        w->hide();
        w->show();
        // Only what was logged since the window was opened. The warning counted below is used as a
        // trace of the opening, so it has to occur exactly once.
        const QString logged = Debug::WarningHistory().mid(before.size());
        EXPECT_EQ(logged.count(QStringLiteral("Failed to set Mac unified toolbars")), 1) << "opened once";
        delete w;
    }
}

// The duration's editor takes the display's place, two points left and
// three up so that its text stays put, and says when it shows and hides.
TEST_F(MainWindowTest, TheDurationEditorTakesTheDisplaysPlaceAndSaysWhenItComesAndGoes) {
    CountingWindow* w = open();
    auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
    auto* editor = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    w->ControlAs<QWidget>(QStringLiteral("MouseDetectionArea"))->show();  // the editing area
    LogCapture log;
    display->ShowChildControl();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), display->parentWidget());
    // Both geometries are relative to the parent, so they can be compared only because the two
    // widgets share one, as checked just before.
    EXPECT_EQ(editor->geometry(), display->geometry().translated(-2, -3));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Showing textfield")));

    // Focus events are sent directly, so the test does not depend on the desktop really making
    // this window active.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(editor, &focusIn);
    QEvent leave(QEvent::Leave);
    // While the editor has the focus, the pointer leaving must not hide it, or it would vanish
    // while someone is typing.
    QApplication::sendEvent(editor, &leave);
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Not hiding Textfield. Got focus")));
    EXPECT_FALSE(log.msgs().contains(QStringLiteral("Hiding Textfield")));
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(editor, &focusOut);
    // Asks for the editor once more, so that it is showing when the pointer leaves, now without
    // the focus.
    display->ShowChildControl();
    QApplication::sendEvent(editor, &leave);
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Hiding Textfield")));
    // The log entry may come before the widget is really hidden, so this waits for up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 2000));
    EXPECT_TRUE(display->isVisible());
}

TEST_F(MainWindowTest, StartButtonOnAnotherProjectWindow) {
    // A project window that is not a MainWindow. It records the sessions it is given and starts
    // nothing, so the test sees exactly what the button passes on.
    class OtherWindow : public ProjectDisplayWin {
    public:
        void StartTiming(const std::shared_ptr<Session>& session) override { given << session; }
        QList<std::shared_ptr<Session>> given;
    } other;
    auto* button = new StartBut_o(&other);
    button->setGeometry(0, 0, 32, 32);
    auto session = newSession(design, 60);
    button->SetSession(session);
    other.show();
    const QString before = Debug::WarningHistory();
    int menus = 0;
    RetroactiveEditMenu::PopUp = [&](QMenu&) -> QAction* {
        ++menus;
        return nullptr;
    };
    clickCentre(button, Qt::RightButton);
    RetroactiveEditMenu::PopUp = nullptr;
    // The right click is still counted, although no menu follows: the button notices it first and
    // finds out afterwards that its window is of another kind.
    EXPECT_EQ(button->ContextClicks, 1);
    EXPECT_EQ(menus, 0) << "no menu outside a main window";
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(QStringLiteral("needs a main window")));
    EXPECT_TRUE(other.given.isEmpty());
    clickCentre(button);
    ASSERT_EQ(other.given.size(), 1);
    // The same object and not a copy, so whatever the window does to it is done to the button's
    // session.
    EXPECT_EQ(other.given.front(), session);
}

// The navigation bar and the favourites panel in the window: the bar,
// outside the visible area, follows the window's mode; the panel, never
// bound, stays hidden in every mode.
TEST_F(MainWindowTest, NavigationBarFollowsTheModeAndTheFavouritesPanelStaysHidden) {
    CountingWindow* w = open();
    auto* bar = w->ControlAs<NavBar>(QStringLiteral("LeftNavBar"));
    auto* panel = w->ControlAs<FavoritesContainer>(QStringLiteral("TheFavoritesContainer"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(bar->TheUIState(), w->TheUIState());
    EXPECT_EQ(panel->UISTate(), nullptr);
    // Ends on 1 again, so that a return to an earlier mode is covered as well.
    for (int mode : {1, 2, 3, 5, 1}) {
        SCOPED_TRACE(mode);
        w->TheUIState()->SetMode(mode, true);
        flushAll();
        EXPECT_EQ(bar->ButtonDepressed(), mode);
        EXPECT_TRUE(panel->isHidden());
        // The panel ends at -512 + 399 = -113, above the content's top edge, so it would not be
        // seen even if it were shown.
        EXPECT_EQ(frameInContent(*w, panel), QRect(1070, -512, 988, 399));
    }
    w->PrepareToClose();
    EXPECT_EQ(bar->TheUIState(), nullptr) << "closing lets the window's view state go";
}

// Showing a session in the editing area leaves what it bills alone: a rate
// of its own is not replaced by the one its category would give.
TEST_F(MainWindowTest, ShowingASessionKeepsItsCategoryAndRate) {
    // The two rates differ, 85.50 for the category and 99.50 for the session, so a replaced rate
    // shows. The session lasts 3600 seconds, one hour, so its money equals its rate: 99.50 if the
    // session's own rate is kept and 85.50 if the category's had been applied.
    auto consulting = newCategory(QStringLiteral("Consulting"), Currency::fromCents(8550));
    CountingWindow* w = open();
    auto custom = design->AddSession(Date::now(), 3600, QStringLiteral("custom"), consulting, Currency(),
                                     Currency::fromCents(9950), QString(), true, false, nullptr, false, QString(),
                                     true, false);
    w->SetCurrentSession(custom);
    flushAll();
    EXPECT_EQ(w->CurrentSession(), custom);
    EXPECT_EQ(custom->CategoryField(), consulting);
    EXPECT_EQ(custom->StoredRate(), Currency::fromCents(9950));
    EXPECT_EQ(custom->GetMoney(true, true), Currency::fromCents(9950));
}
