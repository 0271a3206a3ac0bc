// The main window end to end in the real program: a data file with project
// "Design", the window opening idle, timing 90 minutes from the idle panel,
// stopping with the start button, saving, and the saved session read back.
#include "tests/support/LocalTimeText.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/MainWindowProgramFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainWindow.h"
#include "platform/Date.h"
#include "ui/main/StartBut_o.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"

#include <QDir>
#include <QTest>

namespace {

// Grabs the window into <name>.png under the test home (or
// BELLWICK_SHOTS_DIR, to keep it after the run).
QImage shot(QWidget* window, const QString& name) {
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(shotsFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

}  // namespace

using MainWindowEndToEnd = MainWindowProgram;

TEST_F(MainWindowEndToEnd, TimeNinetyMinutesOfDesignSaveAndReadItBack) {
    // Timed from noon on the wall, so that the session is today's.
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    // The data file holding project "Design".
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());

    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState() && w->TheUIState()->MainAreaShowingNothingTiming(); }));
    ASSERT_TRUE(waitUntil([&] { return w->IdlePanel()->isVisible(); }));
    EXPECT_FALSE(w->Running());
    shot(w, QStringLiteral("main-idle"));

    ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Design")));
    EXPECT_EQ(w->CurrentProject, design);
    QTest::mouseClick(w->IdlePanel()->PlayButton, Qt::LeftButton, {}, QPoint(16, 16));
    ASSERT_TRUE(waitUntil([&] { return w->Running(); }));
    const auto timed = w->CurrentSession();
    ASSERT_EQ(timed->myProject(), design);

    advance(90 * 60);
    // The display's own one-second timer picks up the moved clock.
    ASSERT_TRUE(waitUntil([&] { return w->SessionTotal()->text() == QStringLiteral("1h 30m "); }, 3000)) << w->SessionTotal()->text().toStdString();
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Design ...TIMING..."));
    ASSERT_TRUE(waitUntil([&] { return w->StartBut()->isVisible(); }));
    shot(w, QStringLiteral("main-play"));

    QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, QPoint(16, 16));
    ASSERT_TRUE(waitUntil([&] { return !w->Running(); }));
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingNothingTiming(); }));
    EXPECT_NE(w->CurrentSession(), timed);
    EXPECT_TRUE(w->CurrentSession()->Invisible()) << "a fresh placeholder";
    EXPECT_EQ(timed->GetTimeUnrounded(), 5400);

    // Every placeholder the window showed: after the stop, in the add state
    // (cancelled, so deleted) and the one current at the save.
    QStringList placeholders{w->CurrentSession()->GetUID()};
    w->IdlePanel()->AddSession();
    placeholders << w->CurrentSession()->GetUID();
    ASSERT_TRUE(waitUntil([&] { return w->ControlAs<QWidget>(QStringLiteral("bDone"))->isVisible(); }));
    shot(w, QStringLiteral("main-add"));
    w->bCancel_ButtonPushed();
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingNothingTiming(); }));
    const QString livePlaceholder = w->CurrentSession()->GetUID();
    placeholders << livePlaceholder;
    ASSERT_TRUE(w->CurrentSession()->Invisible());

    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    EXPECT_FALSE(saved.contains(livePlaceholder.toUtf8())) << "the live placeholder is not saved";
    // A cancelled placeholder is only a recorded deletion, never a session.
    const qsizetype deletions = saved.indexOf("###Recently Deleted Items:");
    ASSERT_GE(deletions, 0);
    for (const QString& uid : placeholders) {
        const qsizetype at = saved.indexOf(uid.toUtf8());
        EXPECT_TRUE(at < 0 || (at > deletions && saved.indexOf(uid.toUtf8(), at + 1) < 0))
            << uid.toStdString() << " is saved outside the deleted items";
    }
    delete w;

    // The next run on the saved file.
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    ASSERT_EQ(visible.size(), 1u);
    for (const QString& uid : placeholders)
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr) << uid.toStdString() << " came back";
    EXPECT_EQ(visible[0]->GetTimeUnrounded(), 5400);
    const Date today = Date::now();
    EXPECT_EQ(visible[0]->TheDate().Year(), today.Year());
    EXPECT_EQ(visible[0]->TheDate().DayOfYear(), today.DayOfYear());
}
