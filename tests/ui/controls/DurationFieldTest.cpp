// The version-1 window's duration field over real sessions: its text and
// width, which clicks start editing, its help tags and outline, the keys and
// posts it takes, and the warnings of a window that gives it no editor or
// border.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "core/utils/UtilsDrawing.h"
#include "model/money/Number.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/DurationField.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

#include <QApplication>

namespace {

// The widgets are children of the window, so Qt deletes them with it: the raw pointers below are
// valid only between SetUp and TearDown. A test picks its own set-up by calling initVersion1 or
// initWithEditor first; editor, durationArrows and border stay null unless initWithEditor ran.
class DurationFieldTest : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // This is the Number of model/money, set as the app's time formatter, not the widget
        // DurationField::Number created below.
        app->TimeFormatter = std::make_shared<Number>();
        acme = newProject(QStringLiteral("Acme"));
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        field = new DurationField::Number(window.get());
        // Position and height are fixed because tests calculate from them: the arrows, 23 high,
        // are centred at 60 + 30 / 2 - 23 / 2 = 63.5 and land at y 63.
        field->move(40, 60);
        field->setFixedHeight(30);
        highlight = new QWidget(window.get());
        arrows = new ChangeArrows(window.get());
        clicks = std::make_shared<Broadcaster>();
        window->show();
        QApplication::setActiveWindow(window.get());
        // Activation is answered by the window system later, so this waits up to two seconds. The
        // help tag depends on which window is frontmost, so a test must not start before this one
        // is.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window.get(); }, 2000));
    }
    void TearDown() override {
        // The field may still hold a session and the clicks bus, so the widgets go first, while
        // the base fixture's objects still exist.
        window.reset();
        CloudRecordsFixture::TearDown();
    }
    // The field as the version-1 window sets it up: no editor, no border.
    void initVersion1() { field->InitOldVersion1(arrows, clicks, highlight, nullptr, nullptr); }
    // The field with the newer editing controls.
    void initWithEditor() {
        editor = new MainDurationEditing(window.get());
        editor->hide();
        durationArrows = new DurationAdjustmentArrows(window.get());
        durationArrows->setFixedSize(14, 23);
        durationArrows->hide();
        border = new QWidget(window.get());
        border->hide();
        // The field gets the address of state, a member of the fixture, so the field must be gone
        // before the fixture is; resetting the window in TearDown sees to that.
        field->Init(durationArrows, clicks, editor, border, &state);
    }
    std::shared_ptr<Session> paused() {
        auto s = newSession(acme, 0);
        s->StartTiming(false);
        s->Pause(true, true);
        return s;
    }
    std::shared_ptr<Session> timing() {
        auto s = newSession(acme, 0);
        s->StartTiming(false);
        return s;
    }
    static QString logged(const LogCapture& log) { return (log.debugLog() + log.systemLog(3)).join('\n'); }
    int textWidth() const {
        const QFont f = field->font();
        return Utils::GetStringWidth(field->text(), f.family(), f.pointSize(), false, false, false);
    }

    std::shared_ptr<Project> acme;
    std::unique_ptr<QWidget> window;
    DurationField::Number* field = nullptr;
    QWidget* highlight = nullptr;
    ChangeArrows* arrows = nullptr;
    MainDurationEditing* editor = nullptr;
    DurationAdjustmentArrows* durationArrows = nullptr;
    QWidget* border = nullptr;
    UIState state;
    std::shared_ptr<Broadcaster> clicks;
};

TEST_F(DurationFieldTest, TextAndWidthOfBoundAndUnboundFields) {
    initVersion1();
    EXPECT_EQ(field->objectName(), QStringLiteral("Number"));
    EXPECT_EQ(field->font().pointSize(), 22);
    struct Row {
        qint64 seconds;
        const char* text;
    };
    // Parts that are zero are left out: 3605 is 1 h, 0 min, 5 s and gives "1h 5s"; 4443000 is 1234
    // * 3600 + 600 and gives "1234h 10m". Zero itself shows as "0m", while 59 shows seconds only.
    const Row rows[] = {{0, "0m"}, {59, "59s"}, {3605, "1h 5s"}, {5405, "1h 30m 5s"}, {4443000, "1234h 10m"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        field->SetSession(newSession(acme, row.seconds));
        EXPECT_EQ(field->text(), QString::fromLatin1(row.text));
        // The width is the text plus 15, but at least 80: a text 60 wide gives 75 and so 80, one
        // 100 wide gives 115.
        EXPECT_EQ(field->width(), std::max(80, textWidth() + 15));
    }
    EXPECT_GT(field->width(), 80) << "a long duration widens the field";

    field->SetSession(newSession(acme, 0));
    EXPECT_EQ(field->width(), 80) << "never below 80, even for 0m";

    // A timing session: the text follows its announcements.
    auto running = timing();
    field->SetSession(running);
    EXPECT_EQ(field->text(), QStringLiteral("0m"));
    advance(65);
    // Update makes the session announce its new time, and ProcessQueue delivers the queued
    // announcement to the field; 65 seconds then read "1m 5s".
    running->Update(false, false, std::nullopt, false);
    running->Bus()->ProcessQueue(true);
    EXPECT_EQ(field->text(), QStringLiteral("1m 5s"));

    // Unbinding empties the field and takes the highlight down.
    highlight->show();
    field->SetSession(nullptr);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->width(), 80);
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_FALSE(field->mySession);
    // The field has let go of the session but the session is still timing, so the test stops it
    // before the fixture is torn down.
    running->StopTiming(true, true);
}

TEST_F(DurationFieldTest, ClicksEditTimingAndStoppedSessionsOnly) {
    initWithEditor();
    struct Row {
        const char* name;
        int kind;  // 0 stopped, 1 timing, 2 paused
        bool edits;
    };
    const Row rows[] = {{"stopped", 0, true}, {"timing", 1, true}, {"paused", 2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto s = row.kind == 0 ? newSession(acme, 600) : row.kind == 1 ? timing() : paused();
        field->SetSession(s);
        // One field serves all the rows, so what an earlier click set is put back by hand. The
        // border is shown first because the paused row must leave it visible, while the editing
        // rows must hide it.
        field->Editing = false;
        state.MainAreaIsEditing = false;
        durationArrows->hide();
        border->show();
        EXPECT_TRUE(field->Event_MouseDown(5, 5)) << "the click is always taken";
        EXPECT_TRUE(field->hasFocus);
        EXPECT_EQ(field->Editing, row.edits);
        EXPECT_EQ(field->GotFocus, row.edits);
        EXPECT_EQ(state.MainAreaIsEditing, row.edits);
        EXPECT_EQ(durationArrows->isVisible(), row.edits);
        EXPECT_EQ(border->isVisible(), !row.edits) << "editing hides the outline";
        if (row.edits) {
            EXPECT_EQ(editor->TheSession, s) << "the editor is bound to the field's session";
            EXPECT_EQ(durationArrows->x(), field->x() + field->width()) << "the arrows touch the right edge";
            EXPECT_EQ(durationArrows->y(), 63) << "centred on the field: 60 + 15 - 11.5, truncated";
        }
        if (s->IsTiming() || s->IsPaused())
            s->StopTiming(true, true);
    }

    // Without a session a click starts nothing.
    field->Reset();
    field->Editing = false;
    field->Event_MouseDown(1, 1);
    EXPECT_FALSE(field->Editing);
}

TEST_F(DurationFieldTest, HelpTagsAndOutline) {
    initWithEditor();
    field->Event_MouseEnter();
    EXPECT_EQ(field->toolTip(), QStringLiteral("This will display the time of the next session you start."));
    EXPECT_FALSE(border->isVisible()) << "no outline without a session";

    app->Prefs->MoneySymbol = QStringLiteral("€");
    field->SetSession(newSession(acme, 600));
    field->Event_MouseEnter();
    const QStringList lines = field->toolTip().split('\n');
    // Eleven lines, each ended by a line end.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Enter duration or expense. "));
    EXPECT_EQ(lines[1], QStringLiteral("Try: 1.5  1h30  1:30   90   90m"));
    EXPECT_EQ(lines[2], QStringLiteral("Try: €15.99"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[5], QStringLiteral("Add time: +90m  +1:30 "));
    // The joined text is empty only if both lines are.
    EXPECT_EQ(lines[6] + lines[7], QString());
    EXPECT_EQ(lines[8], QStringLiteral("Shortcuts"));
    EXPECT_EQ(lines[10], QStringLiteral("Hours: Hold Shift "));
    EXPECT_EQ(lines[11], QString());
    EXPECT_TRUE(border->isVisible());
    // For a field at x 40 that is 80 wide, the outline runs from 36 for 76, so it starts 4 left of
    // the field and ends at 112, 8 short of the field's right edge.
    EXPECT_EQ(border->geometry(), QRect(field->x() - 4, field->y(), field->width() - 4, field->height()));
    field->Event_MouseExit();
    EXPECT_FALSE(border->isVisible());

    // In a window that is not the frontmost: outlined, help tag unchanged.
    const QString before = field->toolTip();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }, 2000));
    // Reset takes the session away, which in the frontmost window would bring the next-session
    // tag; here the entry must leave the tag alone.
    field->Reset();
    field->Event_MouseEnter();
    EXPECT_EQ(field->toolTip(), before) << "not turned into the next-session tag";
    field->SetSession(newSession(acme, 60));
    field->Event_MouseEnter();
    EXPECT_TRUE(border->isVisible());
}

TEST_F(DurationFieldTest, KeysPostsAndDeletions) {
    initVersion1();
    auto mine = newSession(acme, 600, QStringLiteral("mine"));
    auto other = newSession(acme, 60, QStringLiteral("someone else's"));
    field->SetSession(mine);

    // A tab counts only once a mouse-down gave the field the focus.
    EXPECT_FALSE(field->ReceiveBC(QStringLiteral("\t")));
    EXPECT_FALSE(field->Editing);
    // Set directly, since a real mouse-down would already turn Editing on and hide what the tab
    // does.
    field->hasFocus = true;
    EXPECT_TRUE(field->ReceiveBC(QStringLiteral("\t")));
    EXPECT_TRUE(field->Editing) << "the tab repeats the click";
    EXPECT_FALSE(field->ReceiveBC(QStringLiteral("x")));
    {
        LogCapture log;
        // An int is neither a key text nor a session, the two kinds sent elsewhere in this test,
        // so it is refused with a warning.
        EXPECT_FALSE(field->ReceiveBC(QVariant(42)));
        EXPECT_TRUE(logged(log).contains(QStringLiteral("Sessionbox ReceiveBC received a variant of type ")));
    }

    // Keys posted on the clicks bus reach it.
    field->Editing = false;
    // Unlike the direct calls above, this goes through the subscription made at set-up. hasFocus
    // is still true from before, so the tab counts once the queue has run.
    clicks->Broadcast(QStringLiteral("\t"), nullptr, QString());
    clicks->ProcessQueue(true);
    EXPECT_TRUE(field->Editing);

    // Another session's announcement: a warning, then its own text.
    {
        LogCapture log;
        // The call is answered with true although the session is not the field's own; the text
        // still shows mySession, whose 600 seconds give "10m".
        EXPECT_TRUE(field->ReceiveBC(QVariant::fromValue(other)));
        EXPECT_TRUE(logged(log).contains(QStringLiteral(
            "Number.SessionChanged got broadcast from session other than ours with comment someone else's")));
        EXPECT_EQ(field->text(), QStringLiteral("10m"));
    }

    // Deleting another session leaves the field; deleting its own empties it.
    other->Delete(false, nullptr, false, false);
    // The queues are emptied before the text is read; otherwise an unchanged text could just mean
    // that the deletion notice had not arrived.
    flush();
    other->Bus()->ProcessQueue(true);
    EXPECT_EQ(field->text(), QStringLiteral("10m"));
    mine->Delete(false, nullptr, false, false);
    flush();
    mine->Bus()->ProcessQueue(true);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(field->mySession);
}

TEST_F(DurationFieldTest, WarningsOfAFieldWithoutEditorBorderOrHighlight) {
    field->InitOldVersion1(arrows, clicks, nullptr, nullptr, nullptr);
    field->SetSession(newSession(acme, 600));
    LogCapture log;
    field->Event_MouseEnter();
    field->Event_MouseExit();
    field->Event_MouseDown(3, 3);
    const QString all = logged(log);
    EXPECT_TRUE(all.contains(QStringLiteral("Number.BorderDisplay nil")));
    EXPECT_TRUE(all.contains(QStringLiteral("Number.BorderHide nil")));
    EXPECT_TRUE(all.contains(QStringLiteral("Number.DisplayTextField nil textfield")));
    EXPECT_TRUE(field->GotFocus && field->Editing) << "they stay set without an editor";

    field->LoseFocus();
    EXPECT_TRUE(logged(log).contains(QStringLiteral("Number.LoseFocus")));
    EXPECT_TRUE(field->Editing && field->hasFocus) << "kept without a highlight";
}

TEST_F(DurationFieldTest, ClosingReleasesUnlessQuitting) {
    initVersion1();
    auto s = newSession(acme, 600);
    field->SetSession(s);
    {
        LogCapture log;
        // Quitting has to be set before the close: Event_Close then leaves session and bus bound
        // and logs nothing.
        app->SetQuiting();
        field->Event_Close();
        EXPECT_EQ(field->mySession, s) << "nothing released while quitting";
        EXPECT_TRUE(field->BCClicks);
        EXPECT_EQ(logged(log), QString());
    }
}

TEST_F(DurationFieldTest, ClosingLetsGoOfEverything) {
    initVersion1();
    auto s = newSession(acme, 600);
    field->SetSession(s);
    field->Event_Close();
    EXPECT_FALSE(field->mySession);
    EXPECT_FALSE(field->BCClicks);
    EXPECT_FALSE(field->myLittleArrows);
    // The session's later announcements no longer reach it.
    s->SetDurationNotIncludingRunningTimer(120);
    s->Bus()->ProcessQueue(true);
    // 120 seconds would read "2m" if the field still listened. The old text also shows that
    // closing, unlike SetSession(nullptr), doesn't empty the field.
    EXPECT_EQ(field->text(), QStringLiteral("10m"));
}

}  // namespace
