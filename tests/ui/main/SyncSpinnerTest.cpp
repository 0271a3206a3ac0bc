// The sync spinner of the main window: shown from outside, turning while a
// sync runs, hiding itself at its first tick after the sync.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "ui/main/MainWindow.h"
#include "ui/main/SyncSpinner.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

// Drives a real spinner on a small parent window, and later those inside two main windows, by
// flipping the application's sync flag. A tick comes either from the spinner's own timer, with
// waitUntil giving it time, or from calling Animate by hand once the timer is stopped. Each tick
// reads the flag: while it is set the picture turns, and once it is clear the spinner hides. Tests
// that count degrees must therefore stop the timer first, or stray ticks would spoil the sums.
class SyncSpinnerTest : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        parent.resize(60, 60);
        parent.show();
        spinner = new SyncSpinner(&parent);
        spinner->setGeometry(7, 7, 20, 20);
        spinner->setHidden(true);
    }
    void TearDown() override {
        // The flag is cleared and leftover main windows are deleted before the base fixture takes
        // down the application state they were built on. Tests that create windows rely on this
        // and do not delete them.
        app->Dravik->SyncInProgress = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w))
                delete main;
        CloudRecordsFixture::TearDown();
    }
    void syncing(bool on) { app->Dravik->SyncInProgress = on; }
    QImage picture() {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Only DrawChildren is passed, so the widget background is left out and a pixel with any
        // alpha was painted by the spinner itself.
        spinner->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static int opaquePixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return n;
    }
    // Compares alpha alone, and a step of 64 or less does not count, so slightly different edge
    // smoothing is not taken for a turn. Both images must have the same size.
    static int differingPixels(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64 ? 1 : 0;
        return n;
    }

    // Owns the spinner as its Qt child, so no test deletes the spinner.
    QWidget parent;
    SyncSpinner* spinner = nullptr;
};

}  // namespace

TEST_F(SyncSpinnerTest, OpenStartsTheTimerAndATickWithoutASyncHides) {
    EXPECT_FALSE(spinner->HasShape());
    EXPECT_EQ(opaquePixels(picture()), 0) << "a paint before Open draws nothing";

    spinner->Open();
    ASSERT_NE(spinner->Timer(), nullptr);
    EXPECT_EQ(spinner->Timer()->interval(), 100);
    EXPECT_TRUE(spinner->Timer()->isActive()) << "runs from Open, shown or not";
    EXPECT_EQ(spinner->toolTip(), "Syncing in changes from your other devices...");

    // Show without a sync: visible until the next tick, which hides it and
    // stops the timer.
    spinner->Show();
    // No events are handled between Show and this check, so the timer cannot have ticked yet.
    EXPECT_FALSE(spinner->isHidden());
    ASSERT_TRUE(waitUntil([&] { return spinner->isHidden(); }, 2000));
    EXPECT_FALSE(spinner->Timer()->isActive());
    // The tick that hides returns before it turns, so the angle stays at its start.
    EXPECT_EQ(spinner->Rotation, 0);

    // Hide on a hidden spinner keeps it so; Show twice keeps it turning.
    spinner->Hide();
    EXPECT_TRUE(spinner->isHidden());
    syncing(true);
    spinner->Show();
    spinner->Show();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->Timer()->isActive());
}

TEST_F(SyncSpinnerTest, TurnsFiveDegreesATickAndWrapsAfterAFullTurn) {
    spinner->Open();
    spinner->Timer()->stop();  // ticks by hand
    syncing(true);
    spinner->Show();
    // Show starts the timer again, so the stop after Open is not enough.
    spinner->Timer()->stop();
    // 72 ticks of 5 degrees make 360. That value is kept, and the wrap comes with the next tick,
    // which gives 5 and not 365.
    for (int i = 0; i < 72; ++i)
        spinner->Animate();
    EXPECT_EQ(spinner->Rotation, 360);
    EXPECT_NEAR(spinner->ShapeRotation(), 2 * 3.14159265359, 1e-9);
    spinner->Animate();
    EXPECT_EQ(spinner->Rotation, 5);
    EXPECT_FALSE(spinner->isHidden());
    syncing(false);
    spinner->Animate();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->Rotation, 5) << "the hiding tick does not turn";
}

TEST_F(SyncSpinnerTest, ThePictureTurnsAboutItsCentre) {
    spinner->Open();
    spinner->Timer()->stop();
    syncing(true);
    spinner->Show();
    spinner->Timer()->stop();
    spinner->Rotation = 0;
    QImage at[3];
    for (int i = 0; i < 3; ++i) {
        at[i] = picture();
        if (!qEnvironmentVariableIsEmpty("BELLWICK_SCREENSHOTS"))
            spinner->grab().save(QStringLiteral("%1/sync-spinner-%2.png")
                                     .arg(qEnvironmentVariable("BELLWICK_SCREENSHOTS"))
                                     .arg(i * 90));
        // 18 ticks of 5 degrees are a quarter turn, so the three pictures are taken at 0, 90 and
        // 180 degrees.
        for (int t = 0; t < 18; ++t)
            spinner->Animate();
    }
    EXPECT_GT(opaquePixels(at[0]), 40) << "the picture is drawn";
    EXPECT_GT(differingPixels(at[0], at[1]), 12) << "a quarter turn shows";
    // The two arrows make the picture the same after half a turn.
    EXPECT_LT(differingPixels(at[0], at[2]), 6);
}

TEST_F(SyncSpinnerTest, EveryMainWindowShowsItsSpinnerAndHidesAtItsOwnTick) {
    auto project = newProject(QStringLiteral("Design"));
    auto* first = new MainWindow(project);
    auto* second = new MainWindow(project);
    flush();
    auto* a = first->ControlAs<SyncSpinner>(QStringLiteral("Sync_Spinner"));
    auto* b = second->ControlAs<SyncSpinner>(QStringLiteral("Sync_Spinner"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(a->HasShape()) << "opened with the window's controls";

    syncing(true);
    app->ShowSyncSpinner();
    EXPECT_FALSE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    // 10 degrees mean at least two ticks for each spinner, so both timers keep running.
    ASSERT_TRUE(waitUntil([&] { return a->Rotation >= 10 && b->Rotation >= 10; }, 3000)) << "both turn";

    // Each hides at its own next tick once the sync ended.
    b->Timer()->stop();
    // The timer of b is already stopped, so only a can notice the end of the sync; b stays up
    // until it is ticked by hand.
    syncing(false);
    ASSERT_TRUE(waitUntil([&] { return a->isHidden(); }, 2000));
    EXPECT_FALSE(b->isHidden()) << "no tick of its own yet";
    b->Animate();
    EXPECT_TRUE(b->isHidden());

    // From another thread the call reaches the main thread.
    syncing(true);
    // The main thread is blocked in join, so the call must return without waiting for it. The
    // spinners appear only when the main thread handles events again, hence the wait below.
    std::thread([&] { app->ShowSyncSpinner(); }).join();
    ASSERT_TRUE(waitUntil([&] { return !a->isHidden() && !b->isHidden(); }, 2000));
}
