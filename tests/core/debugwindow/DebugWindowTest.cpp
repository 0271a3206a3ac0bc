/*
 * Runs the debug window against a recording desktop shell and checks what warnings do to it. A
 * message is queued first and shown by a deferred step on the main thread, so the tests send
 * messages, call settle and then look at the widgets. The stage code decides whether warnings
 * reach the window at all, which is why nearly every test sets it first. Beeps and opened links
 * are read from the shell instead of happening on the desktop.
 */
#include "core/App.h"
#include "core/bus/CallLater.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/wDebug.h"
#include "platform/desktop/DesktopShell.h"
#include "tests/support/TestHome.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

#include <thread>

namespace {

class DebugWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell is in place before the window is built and is taken out again in TearDown,
        // before the member it points to is destroyed.
        DesktopShell::setInstance(&shell);
        window = std::make_shared<wDebug>();
        window->Init();
        // Debug::Warning finds the window through the App; the fixture keeps its own pointer to
        // look at the widgets.
        app.DebugWindow = window;
    }
    void TearDown() override {
        app.DebugWindow.reset();
        DesktopShell::setInstance(nullptr);
    }
    // The display step comes through the deferred calls, about 50 ms later:
    // wait until none is waiting any more (a busy machine may take long).
    void settle() {
        // A failed ASSERT leaves settle but not the test that called it, so later checks may fail
        // as a consequence of this one.
        ASSERT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 20000))
            << "the deferred display step never ran";
        QCoreApplication::processEvents();  // what the step itself posted (show, layout)
    }

    App app;
    RecordingDesktopShell shell;
    std::shared_ptr<wDebug> window;
};

}  // namespace

TEST_F(DebugWindow, FinalStageNeverShowsIt) {
    app.SetStageCode(App::kFinalStage);
    Debug::Warning("Store.Load", 4);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Label1()->text(), "Beta Minor Issue Log Window");
    // isHidden asks about the button itself; isVisible would be false in any case while its window
    // is not shown.
    EXPECT_TRUE(window->PushButton1()->isHidden());
    EXPECT_TRUE(window->taMessages()->toPlainText().isEmpty());
}

TEST_F(DebugWindow, FirstWarningOfAPreReleaseShowsTheReportRequest) {
    app.SetStageCode(1);
    EXPECT_EQ(window->windowTitle(), "Bellwick Beta - Minor Issue Reporter");
    EXPECT_TRUE(window->Autoscroll()->isChecked());
    Debug::Warning("Session list note", 2);
    settle();
    EXPECT_FALSE(window->isVisible()) << "notes never reach the window";

    Debug::Warning("CallLater.ProcessQueue", 3);
    settle();
    ASSERT_TRUE(window->isVisible());
    // QRect::right() is the last column inside the rectangle, hence the + 1: a window ending at
    // the edge of a 1920 pixel screen has right() 1919.
    EXPECT_EQ(window->frameGeometry().right() + 1, QGuiApplication::primaryScreen()->geometry().width())
        << "placed at the right edge of the main screen";
    EXPECT_EQ(window->Label1()->text(), "<b>An unusual event has happened. Please report this.</b>");
    EXPECT_FALSE(window->PushButton1()->isHidden());
    EXPECT_EQ(shell.beeps, 1);
    // The time, ": ", an empty line, the entry and an empty line.
    EXPECT_TRUE(window->taMessages()->toPlainText().endsWith(": \nEVENT: CallLater.ProcessQueue\n\n"))
        << window->taMessages()->toPlainText().toStdString();

    Debug::Warning("Second", 4);
    settle();
    EXPECT_EQ(shell.beeps, 1) << "only the first warning of the run beeps";

    // Look at it: the screenshot stays in the test home for a person to check.
    window->resize(393, 358);
    settle();
    EXPECT_TRUE(window->grab().save(TestHome::path() + "/debug-window.png"));
}

TEST_F(DebugWindow, BurstFromAWorkerThreadIsShownInOrderByOneStep) {
    app.SetStageCode(1);
    std::thread worker([] {
        for (int i = 0; i < 10; ++i)
            Debug::Warning(QString("Sync line %1").arg(i), 3);
    });
    // Waiting here runs no events on the main thread, so all ten lines are queued and the display
    // step cannot have run yet.
    worker.join();
    EXPECT_TRUE(window->taMessages()->toPlainText().isEmpty()) << "nothing is shown off the main thread";
    EXPECT_EQ(CallLater::WaitingCount(), 1) << "one display step for the whole burst";
    settle();
    const QString shown = window->taMessages()->toPlainText();
    qsizetype at = 0;
    for (int i = 0; i < 10; ++i) {
        // Each search starts at the previous match, so a line out of order is not found; indexOf
        // then gives -1, which is below at and fails the check.
        const qsizetype next = shown.indexOf(QString("EVENT: Sync line %1\n").arg(i), at);
        ASSERT_GE(next, at) << i;
        at = next;
    }
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DebugWindow, PausedDropsLinesAndClearKeepsPendingOnes) {
    app.SetStageCode(1);
    QTest::mouseClick(window->Pause(), Qt::LeftButton);
    EXPECT_EQ(window->Pause()->text(), "Resume");
    window->DisplayMessage("lost while paused", true);
    settle();
    EXPECT_TRUE(window->taMessages()->toPlainText().isEmpty());
    QTest::mouseClick(window->Pause(), Qt::LeftButton);
    EXPECT_EQ(window->Pause()->text(), "Pause");

    window->DisplayMessage("first", false);
    settle();
    // There is no settle before the click: the line must still be queued when Clear empties the
    // view, and then appear with the next display step.
    window->DisplayMessage("pending", false);
    QTest::mouseClick(window->Clear(), Qt::LeftButton);
    EXPECT_TRUE(window->taMessages()->toPlainText().isEmpty());
    settle();
    EXPECT_TRUE(window->taMessages()->toPlainText().endsWith(": pending\n"));
    EXPECT_FALSE(window->taMessages()->toPlainText().contains("first"));
}

TEST_F(DebugWindow, ScrolledBackViewStaysWhereTheUserLeftIt) {
    app.SetStageCode(1);
    window->show();
    // Enough lines to overfill the view. Without a scroll range, 0 would be both the top and the
    // end, and the last check would prove nothing.
    for (int i = 0; i < 60; ++i)
        window->DisplayMessage(QString("line %1").arg(i), false);
    settle();
    QScrollBar* bar = window->taMessages()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the end, the view follows";
    bar->setValue(0);
    window->DisplayMessage("one more", false);
    settle();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(DebugWindow, SendEmailOpensTheMailLinkAndHides) {
    app.SetStageCode(1);
    // The & and = are there because they separate the parts of a URL query: left unencoded, the
    // body would end at the &.
    Debug::Warning("Store.Load & save = failed", 3);
    settle();
    // Taken before the click, because sending also empties the view.
    const QString shown = window->taMessages()->toPlainText();
    QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
    ASSERT_EQ(shell.openedUrls.size(), 1);
    const QUrl link = shell.openedUrls.first();
    EXPECT_EQ(link.scheme(), "mailto");
    const QUrlQuery query(link);
    EXPECT_TRUE(query.queryItemValue("subject", QUrl::FullyDecoded).startsWith("BUG REPORT " + app.GetVersion()));
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), shown);
    EXPECT_TRUE(window->taMessages()->toPlainText().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->PushButton1()->isHidden()) << "the button stays for later warnings";
}

TEST_F(DebugWindow, ClosingHidesUntilTheNextWarning) {
    app.SetStageCode(1);
    Debug::Warning("one", 3);
    settle();
    // A refused close still hides the window and keeps its text, so the next warning can show it
    // again.
    EXPECT_FALSE(window->close()) << "the close is refused while the program runs";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->taMessages()->toPlainText().contains("one"));
    Debug::Warning("two", 3);
    settle();
    EXPECT_TRUE(window->isVisible());

    // Once the program is quitting, the close is accepted and new lines are no longer displayed.
    app.SetQuiting();
    window->DisplayMessage("dropped", true);
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_FALSE(window->taMessages()->toPlainText().contains("dropped"));
}
