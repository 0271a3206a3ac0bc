/*
 * Checks that message requests return before anything is shown and that the boxes appear later,
 * while waitUntil lets the main thread process its events. The first three tests put a recording
 * presenter in place for their own scope; the last two leave it out, so a request reaches a real
 * QMessageBox or the program's scripted dialogs. The presenter is shared by the whole process, so
 * a fake has to withdraw itself before the next test begins.
 */
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/MainThread.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <thread>

using ModuleMsgBoxThreadSafe::MsgBoxThreadSafe;

namespace {

// Records the boxes instead of showing them; `during` runs while a box is
// "open", with the main thread's events processed as a modal box would.
class FakeBoxes {
public:
    // The presenter captures this object's address, so the object must stay where it is until the
    // destructor withdraws the presenter.
    FakeBoxes() {
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            shown << m;
            onMain = onMain && MainThread::isCurrent();
            if (during) {
                // Taking the callback out before calling it makes it run for the first box only.
                // Left in place, it would run again for the message it posts itself.
                auto once = std::move(during);
                during = nullptr;
                once();
                // The condition never holds, so the wait runs to its limit. A box wrongly opened
                // on top would appear here, while depth is still 1.
                waitUntil([] { return false; }, 30);
            }
            --depth;
        });
    }
    ~FakeBoxes() { ModuleMsgBoxThreadSafe::setPresenter({}); }

    QStringList shown;
    std::function<void()> during;
    int depth = 0;
    int maxDepth = 0;
    bool onMain = true;
};

}  // namespace

TEST(MsgBoxThreadSafe, MessagesWaitingTogetherAreShownNewestFirst) {
    FakeBoxes boxes;
    MsgBoxThreadSafe("first");
    MsgBoxThreadSafe("second");
    MsgBoxThreadSafe("");
    EXPECT_TRUE(boxes.shown.isEmpty()) << "nothing is shown before the caller returns";
    EXPECT_TRUE(waitUntil([&] { return boxes.shown.size() == 3; }));
    // The empty message counts like the others: requested last, it is shown first.
    EXPECT_EQ(boxes.shown, (QStringList{"", "second", "first"}));
}

TEST(MsgBoxThreadSafe, AMessageArrivingWhileABoxIsOpenIsShownAfterIt) {
    FakeBoxes boxes;
    boxes.during = [] { MsgBoxThreadSafe("while open"); };
    MsgBoxThreadSafe("opened");
    EXPECT_TRUE(waitUntil([&] { return boxes.shown.size() == 2; }));
    EXPECT_EQ(boxes.shown, (QStringList{"opened", "while open"}));
    EXPECT_EQ(boxes.maxDepth, 1) << "no second box on top of the open one";
}

TEST(MsgBoxThreadSafe, ARequestFromAWorkerIsShownOnTheMainThread) {
    FakeBoxes boxes;
    std::thread worker([] { MsgBoxThreadSafe("from a worker"); });
    // Joining before events are processed shows that the request does not wait for its box;
    // otherwise the join would never return.
    worker.join();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return boxes.shown.size() == 1; }));
    EXPECT_EQ(boxes.shown, QStringList{"from a worker"});
    EXPECT_TRUE(boxes.onMain);
}

TEST(MsgBoxThreadSafe, TheRealBoxIsPlainWithTheTextAndOneButton) {
    // The box runs its own event loop; a timer inside that loop looks at it
    // and closes it.
    QString text;
    // -1 means that no box has been seen, so even a box with 0 buttons ends the wait.
    int buttons = -1;
    QMessageBox::StandardButtons standard;
    QTimer inspector;
    inspector.setInterval(5);
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            buttons = int(box->buttons().size());
            standard = box->standardButtons();
            box->accept();
        }
    });
    inspector.start();
    MsgBoxThreadSafe("Sync failed.");
    EXPECT_TRUE(waitUntil([&] { return buttons >= 0; }));
    EXPECT_EQ(text, "Sync failed.");
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(standard, QMessageBox::Ok);
}

TEST(MsgBoxThreadSafe, WithoutAPresenterTheProgramsDialogsShowIt) {
    // Scripted dialogs answer at once: no box waits for a person.
    ScriptedUserDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and never outlives the object it points to.
    ScopedUserDialogs scoped(&dialogs);
    MsgBoxThreadSafe("Bellwick was unable to correctly read your database and must quit now.");
    EXPECT_TRUE(waitUntil([&] { return dialogs.asked.size() == 1; }));
    EXPECT_EQ(dialogs.asked, QStringList{"Bellwick was unable to correctly read your database and must quit now."});
    EXPECT_EQ(dialogs.boxButtons, QList<UserDialogs::Buttons>{UserDialogs::Buttons::Ok});
}
