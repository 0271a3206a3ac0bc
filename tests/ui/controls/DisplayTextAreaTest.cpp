// The display text area with its editing twin: when it hands over (pointer
// entry once per entry, focus, tabbing in), where the twin stands and what it
// gives back, a display without a twin staying shown, and a twin without a
// display.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/controls/TextAreaEditing.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Holds a display, an editing twin and a plain line edit in one window. SetUp leaves the display
// and the twin unpaired, so a test that wants a handover calls SetTextField first.
class DisplayTextArea : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        display = new TextAreaDisplay(window.get());
        display->setGeometry(40, 50, 200, 60);
        display->setPlainText(QStringLiteral("current notes"));
        // Gets no geometry, because the twin takes its place from the display at the handover.
        twin = new TextAreaEditing(window.get());
        other = new QLineEdit(window.get());
        other->setGeometry(40, 200, 100, 24);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Widgets gain the focus only in an active window, so this wait comes before setFocus.
        // Parking the focus in the line edit makes a later setFocus on the display a real change.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus();
    }
    // Sends the event directly and leaves the real pointer alone. The three positions name one
    // point: (10, 10) in the display is (50, 60) in the window.
    void enter() {
        const QPoint at(10, 10);
        QEnterEvent e(at, display->mapTo(window.get(), at), display->mapToGlobal(at));
        QCoreApplication::sendEvent(display, &e);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(display, &e);
    }
    // The twin gives the place back.
    void finishEditing() {
        // The focus moves away first, then the twin is told to hide. The display may come back
        // with a delay, so its return is waited for.
        other->setFocus();
        twin->HideControl();
        ASSERT_TRUE(waitUntil([this] { return display->isVisible(); }, 1000));
    }

    std::unique_ptr<QWidget> window;
    TextAreaDisplay* display = nullptr;
    TextAreaEditing* twin = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DisplayTextArea, HandsOverOncePerPointerEntry) {
    display->SetTextField(twin);
    QSignalSpy handed(display, &TextAreaDisplay::DisplayingChildField);
    enter();
    EXPECT_EQ(handed.count(), 1);
    EXPECT_FALSE(display->isVisible());
    EXPECT_TRUE(twin->isVisible());
    // One point further left and up than the display at (40, 50), five points wider than its 200,
    // and equally high.
    EXPECT_EQ(twin->geometry(), QRect(39, 49, 205, 60));
    EXPECT_EQ(twin->toPlainText(), QStringLiteral("current notes"));
    EXPECT_TRUE(display->MouseInside);

    // Entering again without leaving hands over no more.
    display->show();
    // The display was shown again by hand with no leave event, so MouseInside is still true and
    // holds this entry back.
    enter();
    EXPECT_EQ(handed.count(), 1);
    // Focus still does.
    display->setFocus();
    EXPECT_EQ(handed.count(), 2);
    // After leaving, the next entry hands over again.
    display->show();
    // Clears MouseInside, which is what lets the next entry count as a new one.
    leave();
    EXPECT_FALSE(display->MouseInside);
    enter();
    EXPECT_EQ(handed.count(), 3);
}

TEST_F(DisplayTextArea, TabIntoLeavesTheFocusInTheTwinAndTheTwinGivesTheTextBack) {
    display->SetTextField(twin);
    display->TabInto();
    EXPECT_TRUE(twin->hasFocus());
    EXPECT_FALSE(display->hasFocus());
    // Typing goes in at the cursor, which stands at the start after a handover; without this move
    // the words would land before "current notes".
    twin->moveCursor(QTextCursor::End);
    QTest::keyClicks(twin, QStringLiteral(" and more"));
    other->setFocus();  // the twin loses the focus
    EXPECT_TRUE(twin->isVisible()) << "hidden only 100 ms later";
    EXPECT_TRUE(display->MouseInside) << "the pointer over the returning display doesn't hand over at once";
    ASSERT_TRUE(waitUntil([this] { return display->isVisible(); }, 1000));
    EXPECT_FALSE(twin->isVisible());
    EXPECT_EQ(display->toPlainText(), QStringLiteral("current notes and more"));
    // The guard lasts only until the display is back, so a later pointer entry can hand over
    // again.
    EXPECT_FALSE(display->MouseInside);
}

TEST_F(DisplayTextArea, WithoutTwinTheDisplayStaysShown) {
    QSignalSpy handed(display, &TextAreaDisplay::DisplayingChildField);
    enter();
    display->setFocus();
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(handed.count(), 0);
    // Entry and focus pass quietly over a missing twin, but a direct call needs one and throws;
    // the display must not be hidden before that happens.
    EXPECT_THROW(display->ShowChildControl(), NilObjectException);
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(display->toPlainText(), QStringLiteral("current notes"));

    // A twin that goes away leaves the display shown as well.
    display->SetTextField(twin);
    // Deleting a child also takes it out of the window's list of children, so the window won't
    // delete it again.
    delete twin;
    twin = nullptr;
    // Makes the next entry a fresh one, so that MouseInside can't be the reason why nothing is
    // handed over.
    leave();
    enter();
    EXPECT_TRUE(display->isVisible());
}

TEST_F(DisplayTextArea, ATwinWithoutADisplaySaysSoWhenAskedToHide) {
    twin->show();
    // The history keeps growing, so its earlier length is used to look at just the text added by
    // this call.
    const QString before = Debug::WarningHistory();
    twin->HideControl();
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("TextAreaEditing.HideControl"));
    EXPECT_TRUE(twin->isVisible());
}

TEST_F(DisplayTextArea, OneTwinForTwoDisplays) {
    auto* second = new TextAreaDisplay(window.get());
    second->setGeometry(40, 120, 200, 60);
    second->setPlainText(QStringLiteral("second"));
    // Children added to a window that is already shown stay hidden until they are shown
    // themselves.
    second->show();
    display->SetTextField(twin);
    second->SetTextField(twin);
    display->TabInto();
    QTest::keyClicks(twin, QStringLiteral("!"));
    // Called while the twin still edits for the first display. The text has to go back there
    // before the twin loads "second", or the "!" would be lost; this is checked at once, without a
    // wait.
    second->ShowChildControl();
    EXPECT_TRUE(display->isVisible()) << "the first display is back";
    EXPECT_EQ(display->toPlainText(), QStringLiteral("!current notes"));
    EXPECT_EQ(twin->toPlainText(), QStringLiteral("second"));
    EXPECT_EQ(twin->Display(), second);
    finishEditing();
    EXPECT_EQ(second->toPlainText(), QStringLiteral("second"));
}

}  // namespace
