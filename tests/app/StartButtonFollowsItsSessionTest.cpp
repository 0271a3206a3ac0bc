// The start button of the real program while its session is changed from
// elsewhere: paused by another menu, then resumed by a click on the same
// session; deleted while the button holds it, after which a click times no
// deleted work. The data file is saved and read back each time.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"

#include "model/stores/cSessionKeeper.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/KeyState.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/StartBut_o.h"

#include <QTest>

namespace {

class StartButtonFollowsItsSession : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    static void click(StartBut_o* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    // Every post waiting on the session buses delivered.
    void deliver(const std::shared_ptr<Session>& s) {
        app->SessionBroadcaster->ProcessQueue(true);
        if (s)
            s->Bus()->ProcessQueue(true);
        QCoreApplication::processEvents();
    }
    // The file with Design open, its window in front and a Design timer
    // started by a click on the start button. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void timedFromTheButton(MainWindow*& w) {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        click(w->StartBut());
        ASSERT_TRUE(waitUntil([&] { return w->Running(); }));
    }
    int designSessions() const {
        int n = 0;
        for (const auto& s : design->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
};

// Case 15-3.04.
TEST_F(StartButtonFollowsItsSession, APauseMadeElsewhereIsResumedByAClickOnTheSameSession) {
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(timedFromTheButton(w));
    StartBut_o* b = w->StartBut();
    const auto timed = w->CurrentSession();
    const int before = designSessions();
    advance(600);

    // Paused from another menu: straight on the record.
    timed->Pause(true, true);
    ASSERT_TRUE(waitUntil([&] {
        deliver(timed);
        return b->Paused;
    }));
    EXPECT_FALSE(b->Timing);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_pause"));
    advance(300);  // paused time is not work

    click(b);
    ASSERT_TRUE(waitUntil([&] {
        deliver(timed);
        return timed->IsTiming();
    }));
    EXPECT_EQ(w->CurrentSession(), timed) << "the click resumes the paused session, it starts no other";
    EXPECT_EQ(designSessions(), before);
    EXPECT_TRUE(b->Timing);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_stop"));
    advance(120);
    click(b);
    ASSERT_TRUE(waitUntil([&] { return !timed->IsTiming(); }));
    EXPECT_FALSE(timed->IsPaused());

    const QString uid = timed->UID;
    const auto back = readBackDesignSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTimeUnrounded(), 720) << "600 s before the pause and 120 s after it";
}

// Case 15-3.05.
TEST_F(StartButtonFollowsItsSession, ASessionDeletedWhileTheButtonHoldsItStaysDeleted) {
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(timedFromTheButton(w));
    StartBut_o* b = w->StartBut();
    const auto timed = w->CurrentSession();
    const QString uid = timed->UID;
    advance(600);
    const QStringList strayBefore = strayedSessions();

    // Deleted from the session list while it times.
    timed->Delete(true, nullptr, true, false);
    ASSERT_TRUE(waitUntil([&] {
        deliver(timed);
        return b->CurrentSession() != timed;
    }));
    EXPECT_FALSE(b->Timing);
    EXPECT_FALSE(b->Paused);
    EXPECT_EQ(b->CurrentPicName, QStringLiteral("main_play"));

    // A click now times something else, never the deleted session.
    click(b);
    waitUntil([&] {
        deliver(w->CurrentSession());
        return w->Running();
    });
    EXPECT_TRUE(timed->Deleted());
    EXPECT_FALSE(timed->IsTiming());
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
    advance(60);
    if (w->Running()) {
        click(b);
        waitUntil([&] { return !w->Running(); });
    }
    EXPECT_EQ(strayedSince(strayBefore), QString());

    EXPECT_EQ(readBackDesignSession(uid), nullptr) << "the deleted session came back with the file";
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
}

// Case 15-3.03: both contextual presses, on the idle panel's play button
// and on a ready and a running start button. The help tags tell the user to
// Control-click: that is the Control key of the keyboard in use.
TEST_F(StartButtonFollowsItsSession, AContextualClickNeitherStartsNorStopsNorPauses) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    StartBut_o* b = w->StartBut();
    int menus = 0;
    RetroactiveEditMenu::PopUp = [&](QMenu&) -> QAction* {
        ++menus;
        return nullptr;
    };
    const struct {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
    } presses[] = {{"right button", Qt::RightButton, {}},
                   {"Control with the left button", Qt::LeftButton, KeyState::kControlKey}};
    const struct {
        const char* name;
        bool running;
        QWidget* target;
    } places[] = {{"the idle panel's play button", false, w->IdlePanel()->PlayButton},
                  {"a ready start button", false, b},
                  {"a running start button", true, b}};
    for (const auto& place : places) {
        if (place.running && !w->Running()) {
            click(b);
            ASSERT_TRUE(waitUntil([&] { return w->Running(); }));
        }
        for (const auto& p : presses) {
            SCOPED_TRACE(std::string(place.name) + ", " + p.name);
            const int before = menus;
            QTest::mouseClick(place.target, p.button, p.keys, place.target->rect().center());
            deliver(w->CurrentSession());
            EXPECT_EQ(menus, before + 1) << "the retroactive menu opens";
            EXPECT_EQ(w->Running(), place.running);
            EXPECT_FALSE(w->Paused());
        }
    }
    RetroactiveEditMenu::PopUp = nullptr;
}

}  // namespace
