// Shrinking the version-1 window to its strip and growing it back, the
// top bar's placement, the splitter drags and cursors, zoom and moves.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "storage/datafile/FileKeeper.h"
#include "ui/controls/Button.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/DisplayTotalV2.h"
#include "windows/projectwin/ProjectDisplay.h"

#include <QLineEdit>

namespace {

// Drives a real window through shrinking, growing, dragging and moving, and compares the resulting
// frames with figures worked out in points. Tests that change the window's form go through
// toggle(), which returns only once the change has happened, so the frames read afterwards belong
// to the new form. The recorded fields (RegCommentY, RegCommentHeight, WindowSmallX and the like)
// link the two forms: shrinking fills them and growing back lays the window out from them. Some
// tests therefore write these fields or FullWindow directly to set up a case.
class ProjectWinStrip : public ProjectWinFixture {
protected:
    // Runs the zoom control and waits for the deferred toggle.
    bool toggle(ProjectWin* w) {
        // Taken before the call, since the wait looks for a change from this value; that lets one
        // helper serve both directions.
        const bool before = w->FullWindow;
        w->MyMaximize();
        return waitUntil([&] { return w->FullWindow != before && w->isVisible(); });
    }
};

}  // namespace

TEST_F(ProjectWinStrip, ButtonPositionsFollowTheWidth) {
    ProjectWin* w = open();
    // Each left edge is half the content width plus a fixed offset, cut to a whole number: -76,
    // -36, +3, +41 and +72. For 771 the half is 385.5, so the session button is at 309.5, cut to
    // 309; for 1000 it is at 424.
    const struct {
        int width;
        int session, expense, notes, report, label;
    } rows[] = {{771, 309, 349, 388, 426, 457}, {1000, 424, 464, 503, 541, 572}};
    for (const auto& row : rows) {
        // The rows give content widths but resize() takes the window's, so the window is changed
        // by the difference between the wanted and the present content width.
        w->resize(w->width() + row.width - w->ContentSize().width(), w->height());
        flushAll();
        ASSERT_EQ(w->ContentSize().width(), row.width);
        EXPECT_EQ(w->FrameOf("ButtonNewSession").left(), row.session) << row.width;
        EXPECT_EQ(w->FrameOf("ButtonNewExpense").left(), row.expense) << row.width;
        EXPECT_EQ(w->FrameOf("ButtonNotes").left(), row.notes) << row.width;
        EXPECT_EQ(w->FrameOf("ButtonReport").left(), row.report) << row.width;
        const QRect label = w->FrameOf("lProjectDisplay");
        EXPECT_EQ(label.left(), row.label) << row.width;
        // QRect::right() is left + width - 1, so the 1 is added back to get the true edge: 748 for
        // a width of 771.
        EXPECT_EQ(label.right() + 1, row.width - 23) << row.width << ": the right edge keeps its distance";
        EXPECT_EQ(w->FrameOf("Dot").left(), int(row.width / 2.0 - w->Dot()->width() / 2.0)) << row.width;
    }
}

TEST_F(ProjectWinStrip, ShrinkAndGrowBack) {
    ProjectWin* w = open();
    // A place away from 0, so that keeping the regular position can be told from moving to the
    // unrecorded strip position of 0.
    w->move(10, 40);
    flushAll();
    const QPoint regular = w->pos();
    const QSize full = w->size();
    const QRect notes = w->FrameOf("Comment_f");
    const QRect totals = w->FrameOf("DisplayTotal");
    ASSERT_EQ(w->WindowSmallX, 0);

    ASSERT_TRUE(toggle(w));
    EXPECT_FALSE(w->FullWindow);
    EXPECT_EQ(w->ContentSize(), QSize(240, 110));
    EXPECT_EQ(w->pos(), regular) << "no strip position recorded yet (0): the regular one";
    EXPECT_EQ(w->RegWidth, full.width());
    EXPECT_EQ(w->RegCommentY, notes.top());
    EXPECT_TRUE(w->SessionBox()->isHidden());
    EXPECT_TRUE(w->Dot()->isHidden());
    for (const char* name : {"ButtonNotes", "ButtonReport", "ButtonNewSession", "ButtonNewExpense"})
        EXPECT_TRUE(qobject_cast<QWidget*>(w->Control(name))->isHidden()) << name;
    EXPECT_EQ(w->FrameOf("Comment_f").top(), 52);
    EXPECT_EQ(w->FrameOf("Comment_f").height(), 32);
    EXPECT_EQ(w->FrameOf("DisplayTotal").top(), 110 - 28 + 3) << "3 lower in the strip";
    EXPECT_FALSE(w->DisplayTotal()->ShowTotalSuffix);
    EXPECT_EQ(w->lProjectDisplay()->font().pointSize(), 11);
    const QRect total = w->FrameOf("SessionTotal");
    EXPECT_EQ(w->FrameOf("lProjectDisplay").left(), total.right() + 1 + 20);

    ASSERT_TRUE(toggle(w));
    EXPECT_TRUE(w->FullWindow);
    EXPECT_EQ(w->size(), full);
    EXPECT_EQ(w->pos(), regular);
    EXPECT_EQ(w->FrameOf("Comment_f"), notes);
    EXPECT_EQ(w->FrameOf("DisplayTotal"), totals) << "back exactly";
    EXPECT_TRUE(w->DisplayTotal()->ShowTotalSuffix);
    EXPECT_FALSE(w->SessionBox()->isHidden());
    EXPECT_EQ(w->lProjectDisplay()->font().pointSize(), 13);
}

TEST_F(ProjectWinStrip, ShrinkingClosesTheDrawerAndGrowingSeparatesListAndNotes) {
    ProjectWin* w = open();
    w->ButtonNotes()->Press();
    // The drawer has to be open here, or the closed state expected after shrinking would prove
    // nothing.
    ASSERT_TRUE(w->NotesDrawerOpen);
    ASSERT_TRUE(toggle(w));
    EXPECT_FALSE(w->NotesDrawerOpen);
    EXPECT_FALSE(w->ButtonNotes()->Stuck);

    // A recorded notes top above the list's end: the list ends 5 above it.
    w->RegCommentY = 200;
    w->RegCommentHeight = 50;
    ASSERT_TRUE(toggle(w));
    const QRect list = w->FrameOf("SessionBox");
    EXPECT_EQ(list.bottom() + 1, 195);
    EXPECT_EQ(w->FrameOf("Comment_f").top(), 200);
}

TEST_F(ProjectWinStrip, TheTitleBarZoomTogglesAndTheZoomItemDoesNot) {
    ProjectWin* w = open();
    w->showMaximized();
    // Waits by hand because toggle() would call MyMaximize() itself, and here the maximize request
    // alone must cause the shrinking.
    EXPECT_TRUE(waitUntil([&] { return !w->FullWindow && w->isVisible(); }));
    EXPECT_FALSE(w->isMaximized());
    ASSERT_TRUE(toggle(w));
    EXPECT_TRUE(w->WindowZoom_Action());
    flushAll();
    EXPECT_TRUE(w->FullWindow);
}

TEST_F(ProjectWinStrip, SplitterDrags) {
    ProjectWin* w = open();
    CommentOldVersion1* notes = w->Comment_f();
    SessionBox_o* list = w->SessionBox();
    const int contentHeight = w->ContentSize().height();
    // Every row presses exactly on the notes' top, so ClickDistance is 0 and an applied drag puts
    // that top at the drag's y. Dragging from 300 to 312 takes 12 from a height of 10, giving -2,
    // which is held at 0; 313 would give -3 and nothing moves.
    struct Row {
        const char* what;
        QRect notesBefore;
        int press, drag;
        bool applied;
        int notesHeightAfter;
    };
    const Row rows[] = {
        {"notes -2 applied as 0", {0, 300, 771, 10}, 300, 312, true, 0},
        {"notes -3 refused", {0, 300, 771, 10}, 300, 313, false, 10},
        {"the 2-point rule at its edge", {0, 300, 771, 200}, 300, contentHeight - 30, true, 200 - (contentHeight - 330)},
        {"one past it", {0, 300, 771, 200}, 300, contentHeight - 29, false, 200},
        {"above the list", {0, 300, 771, 50}, 300, 40, false, 50},
    };
    for (const Row& row : rows) {
        // An applied row leaves the notes and the list moved, so both are laid out afresh, with
        // the list ending 5 above the notes.
        notes->setGeometry(row.notesBefore);
        list->resize(list->width(), row.notesBefore.top() - 5 - list->y());
        const int listHeight = list->height();
        // Read anew for each row, because an applied drag changes the minimum height and the next
        // row starts from what is left.
        const int minHeight = w->minimumHeight();
        EXPECT_TRUE(w->MouseDown(10, row.press)) << row.what;
        EXPECT_EQ(w->ClickDistance, row.notesBefore.top() - row.press) << row.what;
        w->MouseDrag(10, row.drag);
        EXPECT_EQ(notes->height(), row.notesHeightAfter) << row.what;
        if (row.applied) {
            EXPECT_EQ(notes->y(), row.drag) << row.what;
            // What the notes lose the list gains: 12 more for the drag to 312, with the dot at
            // 309.5 cut to 309 and the minimum height 12 less, but not below 0.
            EXPECT_EQ(list->height(), listHeight + row.drag - row.notesBefore.top()) << row.what;
            EXPECT_EQ(w->Dot()->y(), int(row.drag - 2.5)) << row.what;
            EXPECT_EQ(w->minimumHeight(), std::max(0, minHeight - (row.drag - row.notesBefore.top()))) << row.what;
        } else {
            EXPECT_EQ(notes->y(), row.notesBefore.top()) << row.what;
            EXPECT_EQ(list->height(), listHeight) << row.what;
        }
    }

    // In the strip a press still records, a drag does nothing.
    ASSERT_TRUE(toggle(w));
    const QRect stripNotes = notes->geometry();
    w->MouseDown(10, 40);
    EXPECT_EQ(w->ClickDistance, stripNotes.top() - 40);
    w->MouseDrag(10, 60);
    EXPECT_EQ(notes->geometry(), stripNotes);
}

TEST_F(ProjectWinStrip, CursorTable) {
    ProjectWin* w = open();
    QWidget* body = w->centralWidget();
    const int top = w->Comment_f()->y();
    // d is how far the pointer is above the notes' top, negative inside the notes. From 0 to 5 is
    // the splitter band; the split cursor expected at -21 and 20 is the one already set before the
    // move, left alone.
    const struct {
        int d;
        Qt::CursorShape fromSplit;
    } rows[] = {{-21, Qt::SplitVCursor}, {-1, Qt::IBeamCursor}, {0, Qt::SplitVCursor}, {5, Qt::SplitVCursor},
                {6, Qt::ArrowCursor},    {19, Qt::ArrowCursor}, {20, Qt::SplitVCursor}};
    for (const auto& row : rows) {
        // The outcome depends on the cursor held before the move, so each row starts again from
        // the splitter cursor.
        w->MouseMove(10, top);  // d = 0: the splitter cursor
        ASSERT_EQ(body->cursor().shape(), Qt::SplitVCursor);
        w->MouseMove(10, top - row.d);
        EXPECT_EQ(body->cursor().shape(), row.fromSplit) << row.d;
    }
    // Away from the splitter cursor, only the splitter band changes it.
    body->setCursor(Qt::ArrowCursor);
    // The same spot as d = -1, which gave the I-beam when coming from the splitter cursor; coming
    // from the arrow it changes nothing.
    w->MouseMove(10, top + 1);
    EXPECT_EQ(body->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ProjectWinStrip, RecordedPositionsAndMoves) {
    ProjectWin* w = open();
    app->FileKeeper = std::make_shared<FileKeeper>();
    w->Comment_f()->setGeometry(0, 350, 771, 79);
    w->ShowHideRecordPositions();
    EXPECT_EQ(w->RegCommentY, 350);
    EXPECT_EQ(w->RegCommentHeight, 79);
    EXPECT_EQ(w->WindowRegularX, w->x());

    w->FullWindow = false;  // as a strip: only the strip's position is taken
    // A marker value: recording as a full window would overwrite it with the notes' real top, 350.
    w->RegCommentY = 1;
    w->move(w->x() + 10, w->y() + 10);
    w->ShowHideRecordPositions();
    EXPECT_EQ(w->WindowSmallX, w->x());
    EXPECT_EQ(w->RegCommentY, 1);
    w->FullWindow = true;

    // Cleared after the moves above, so that a mark found later can come only from the
    // Event_Moved() calls below.
    app->FileKeeper->Dirty = false;
    w->Freeze = true;
    w->Event_Moved();
    EXPECT_FALSE(app->FileKeeper->Dirty) << "a move while frozen";
    w->Freeze = false;
    w->Event_Moved();
    EXPECT_TRUE(app->FileKeeper->Dirty) << "a move marks the file changed";
    app->FileKeeper.reset();
}
